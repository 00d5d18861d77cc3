// The installation folder guard's decisions that need no system (installer/folder_rules.cpp): which names of
// the removals waiting for the restart touch the folder, what a drive without permissions means, which
// entries are the installed version's own, and the refusal's messages in English and German.
#include "installer/folder_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using folder_rules::PathComponent;
using folder_rules::Refusal;

// C:\Program Files\Korvani\Brontype as a machine shows it: Program Files has the short name PROGRA~1.
const std::vector<PathComponent> kFolder = {
    {L"C:", L""}, {L"Program Files", L"PROGRA~1"}, {L"Korvani", L"KORVANI"}, {L"Brontype", L"BRONTYPE"}};

// Copies each wide unit into a char by plain conversion, so non-ASCII units such as the German
// umlauts come out garbled. This is used only to label failures.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// One name as it may appear in the pending removal list, and whether NamesFolder must match it
// against kFolder.
struct PendingName {
    const wchar_t* name;
    bool namesFolder;
};

// Matches must ignore case, accept any of several NT prefixes, a leading '!' or no prefix at all,
// collapse doubled backslashes, allow a closing backslash, and take each component's short name
// from kFolder. "Brontype2" and "Brontyp" show that components are compared whole, not as string
// prefixes. "PROGRA~2" fails because kFolder records only "PROGRA~1".
const PendingName kPendingNames[] = {
    {L"\\??\\C:\\Program Files\\Korvani\\Brontype\\optivue.exe", true},
    {L"\\??\\C:\\Program Files\\Korvani\\Brontype", true},
    {L"!\\??\\C:\\Program Files\\Korvani\\Brontype\\chgtheme.exe", true},
    {L"C:\\Program Files\\Korvani\\Brontype\\optivue.exe", true},
    // Another case, doubled backslashes, a closing backslash.
    {L"\\??\\c:\\PROGRAM FILES\\korvani\\BRONTYPE\\Optivue.EXE", true},
    {L"\\??\\C:\\\\Program Files\\\\Korvani\\Brontype\\\\optivue.exe", true},
    {L"\\??\\C:\\Program Files\\Korvani\\Brontype\\", true},
    // The short (8.3) form, also mixed with the long one, and other NT prefixes.
    {L"\\??\\C:\\PROGRA~1\\Korvani\\Brontype\\optivue.exe", true},
    {L"\\??\\C:\\progra~1\\KORVANI\\brontype", true},
    {L"\\DosDevices\\C:\\Program Files\\Korvani\\Brontype\\optivue.exe", true},
    {L"\\GLOBAL??\\C:\\PROGRA~1\\Korvani\\Brontype\\uninstall.exe", true},
    // Beside the folder, above it, or another drive: not the folder.
    {L"\\??\\C:\\Program Files\\Korvani\\Brontype2\\optivue.exe", false},
    {L"\\??\\C:\\Program Files\\Korvani\\Brontyp", false},
    {L"\\??\\C:\\Program Files\\Korvani", false},
    {L"\\??\\C:\\Program Files\\Korvani\\~DFA1.tmp", false},
    {L"\\??\\D:\\Program Files\\Korvani\\Brontype\\optivue.exe", false},
    {L"\\??\\C:\\PROGRA~2\\Korvani\\Brontype\\optivue.exe", false},
    {L"", false},
};

TEST(PendingRemovals, EveryNameOfTheFolderInLongOrShortFormAnyCaseAndPrefixIsFound) {
    for (const PendingName& c : kPendingNames) {
        // Each case is checked on its own, so one wrong decision does not hide the others.
        EXPECT_EQ(c.namesFolder, folder_rules::NamesFolder(c.name, kFolder)) << Narrow(c.name);
    }
}

// The value's data as the registry gives it: pairs of names, each ending in a NUL (empty: deleted).
std::wstring List(const std::vector<std::wstring>& names) {
    // Appending L'\0' puts a real NUL into the wstring, so the list keeps its separators. For
    // example, List({a, L""}) is "a\0\0": the empty destination adds just a NUL, which marks a
    // deletion.
    std::wstring list;
    for (const std::wstring& name : names) list += name + L'\0';
    return list;
}

// The list is read as source and destination pairs. A pair counts when its source names the
// folder, or names a folder above it and has a non-empty destination. A deleted folder above stays
// in place while the installation is inside it.
TEST(PendingRemovals, EachPairOfTheListCountsAlsoWithoutItsClosingNul) {
    const std::wstring other = L"\\??\\C:\\WINDOWS\\Temp\\a.tmp";
    const std::wstring ours = L"\\??\\C:\\PROGRA~1\\Korvani\\Brontype\\optivue.exe";
    const std::wstring maker = L"\\??\\C:\\Program Files\\KORVANI";
    const std::wstring programFiles = L"\\??\\C:\\PROGRA~1";
    const std::wstring elsewhere = L"\\??\\C:\\Old\\Korvani";
    struct Case {
        const char* name;
        std::wstring list;
        // cut is counted in wchar_t units dropped from the end. A cut of 1 removes only the final
        // NUL.
        std::size_t cut;  // units left off the end
        bool namesFolder;
    } cases[] = {
        {"empty", L"", 0, false},
        {"another file", List({other, L""}), 0, false},
        {"the folder's file deleted", List({other, L"", ours, L""}), 0, true},
        {"a file renamed into the folder", List({other, ours}), 0, true},
        {"the folder's file last, without its NUL", List({other, L"", ours}), 1, true},
        {"a cut name of the folder's file", List({other, L"", ours}), ours.size() - 10 + 1, false},
        // The folders above: moved away at the restart, they take the installation with them; deleted, they
        // stay while the installation is in them.
        {"the maker's folder moved", List({other, L"", maker, elsewhere}), 0, true},
        {"Program Files moved", List({programFiles, elsewhere}), 0, true},
        {"the maker's folder deleted", List({maker, L"", other, L""}), 0, false},
        {"the maker's folder moved, last, without its NUL", List({other, L"", maker, elsewhere}), 1, true},
        {"a folder beside the maker's moved", List({L"\\??\\C:\\Program Files\\Korvan", elsewhere}), 0, false},
        {"a folder above as a destination", List({elsewhere, maker}), 0, false},
        {"the drive's root moved", List({L"\\??\\C:\\", elsewhere}), 0, false},
    };
    for (const Case& c : cases) {
        const std::size_t count = c.list.size() - c.cut;
        // Copied into a buffer of exactly that length, so that reading past it is caught.
        std::vector<wchar_t> data(c.list.begin(), c.list.begin() + static_cast<std::ptrdiff_t>(count));
        EXPECT_EQ(c.namesFolder, folder_rules::ListTouchesFolder(data.data(), data.size(), kFolder)) << c.name;
    }
}

// The bare drive, the installation folder itself, a sibling under Program Files, and Program Files
// on another drive are all not above. A closing backslash and short names still count.
TEST(PendingRemovals, OnlyTheMakersFolderAndProgramFilesAreFoldersAbove) {
    const struct {
        const wchar_t* name;
        bool above;
    } cases[] = {
        {L"\\??\\C:\\Program Files", true},
        {L"\\??\\C:\\PROGRA~1\\korvani", true},
        {L"C:\\Program Files\\Korvani\\", true},
        {L"\\??\\C:", false},
        {L"\\??\\C:\\Program Files\\Korvani\\Brontype", false},
        {L"\\??\\C:\\Program Files\\Other", false},
        {L"\\??\\D:\\Program Files", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.above, folder_rules::NamesFolderAbove(c.name, kFolder)) << Narrow(c.name);
}

// A folder that was there is used as it is only where the registered installation made it; an empty one that
// no installation made is made anew, and any other is refused, however it is locked now.
TEST(ExistingFolders, OnlyTheRegisteredInstallationsFolderIsAdopted) {
    using folder_rules::ExistingFolder;
    // A registered installation's folder is adopted whether or not it is empty. An unregistered
    // folder is replaced only when empty and refused otherwise.
    const struct {
        bool registered;
        bool empty;
        ExistingFolder rule;
    } cases[] = {
        {true, false, ExistingFolder::Adopt},
        {true, true, ExistingFolder::Adopt},
        {false, true, ExistingFolder::Replace},
        {false, false, ExistingFolder::Refuse},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rule, folder_rules::ForExistingFolder(c.registered, c.empty)) << c.registered << c.empty;
}

// With the first argument true the result is CheckPermissions, whatever the second. With it false,
// the second argument picks Refuse (true) or NoPermissions (false).
TEST(Drives, OnlyADriveWithoutPermissionsBesideASystemDriveWithThemIsRefused) {
    EXPECT_EQ(folder_rules::DriveRule::CheckPermissions, folder_rules::ForDrives(true, true));
    EXPECT_EQ(folder_rules::DriveRule::CheckPermissions, folder_rules::ForDrives(true, false));
    EXPECT_EQ(folder_rules::DriveRule::Refuse, folder_rules::ForDrives(false, true));
    EXPECT_EQ(folder_rules::DriveRule::NoPermissions, folder_rules::ForDrives(false, false));
}

// A name counts as the installation's own only when it matches a listed name whole, ignoring case,
// and is neither a folder nor a link. A longer or shorter name does not match, and an empty list
// makes nothing own.
TEST(Entries, OnlyTheInstalledVersionsPlainFilesAreItsOwn) {
    const std::vector<std::wstring> own = {L"optivue.exe", L"chgtheme.exe", L"uninstall.exe"};
    struct Case {
        const wchar_t* name;
        bool folderOrLink;
        const std::vector<std::wstring>* own;
        bool isOwn;
    };
    const std::vector<std::wstring> none;
    const Case cases[] = {
        {L"optivue.exe", false, &own, true},       {L"OPTIVUE.EXE", false, &own, true},
        {L"uninstall.exe", false, &own, true},     {L"optivue.exe", true, &own, false},
        {L"uxtheme.dll", false, &own, false},      {L"optivue.exe.manifest", false, &own, false},
        {L"optivue.exe.local", true, &own, false}, {L"optivue.exe", false, &none, false},
        {L"optivue.ex", false, &own, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.isOwn, folder_rules::IsOwnEntry(c.name, c.folderOrLink, *c.own)) << Narrow(c.name);
    }
}

// None gives 0. Every general refusal gives 7, the two pending-removal refusals give 8, a running
// program gives 9, and another installation gives 10.
TEST(Refusals, EachHasItsExitCode) {
    EXPECT_EQ(0, folder_rules::SetupExitCode(Refusal::None));
    for (Refusal r : {Refusal::HoldsOthers, Refusal::IsLink, Refusal::NotAdministrators, Refusal::NotLocked,
                      Refusal::Unreadable, Refusal::DriveWithoutPermissions, Refusal::MadeByOthers,
                      Refusal::NotReplaced, Refusal::NotAFolder, Refusal::RollbackDisabled})
        EXPECT_EQ(7, folder_rules::SetupExitCode(r)) << static_cast<int>(r);
    EXPECT_EQ(8, folder_rules::SetupExitCode(Refusal::RemovalPending));
    EXPECT_EQ(8, folder_rules::SetupExitCode(Refusal::PendingUnreadable));
    EXPECT_EQ(9, folder_rules::SetupExitCode(Refusal::ProgramRunning));
    EXPECT_EQ(10, folder_rules::SetupExitCode(Refusal::AnotherInstallation));
}

// An administrator tells every outcome from the event's id: each installer and each exit code its own.
TEST(Events, EachOutcomeHasItsTypeAndId) {
    const struct {
        bool removal;
        int exitCode;
        unsigned short type;
        unsigned id;
    } cases[] = {
        {false, 0, 4, 1000},  {true, 0, 4, 1001}, {false, 3010, 2, 1002}, {true, 3010, 2, 1003},
        {false, 1, 4, 1004},  {true, 1, 4, 1005}, {false, 2, 1, 1102},    {false, 7, 1, 1107},
        {false, 10, 1, 1110}, {true, 4, 1, 1204}, {true, 10, 1, 1210},
    };
    for (const auto& c : cases) {
        // The cases show the pattern. Exit codes 0, 3010 and 1 map to ids 1000 to 1005, where the
        // removal's id is one above the setup program's. Other codes give 1100 plus the code for
        // the setup program and 1200 plus the code for the removal.
        const folder_rules::Event event = folder_rules::SetupEvent(c.removal, c.exitCode);
        EXPECT_EQ(c.type, event.type) << c.removal << " " << c.exitCode;
        EXPECT_EQ(c.id, event.id) << c.removal << " " << c.exitCode;
    }
    // Package ids are checked one by one. RollbackDisabled gets 1311 even though its exit code is
    // 7, like MadeByOthers.
    EXPECT_EQ(1307u, folder_rules::PackageEvent(Refusal::MadeByOthers).id);
    EXPECT_EQ(1308u, folder_rules::PackageEvent(Refusal::RemovalPending).id);
    EXPECT_EQ(1309u, folder_rules::PackageEvent(Refusal::ProgramRunning).id);
    EXPECT_EQ(1310u, folder_rules::PackageEvent(Refusal::AnotherInstallation).id);
    EXPECT_EQ(1311u, folder_rules::PackageEvent(Refusal::RollbackDisabled).id);
    // A package refusal carries the same type value, 1, as the failing setup program cases above.
    EXPECT_EQ(1, folder_rules::PackageEvent(Refusal::HoldsOthers).type);
}

TEST(Refusals, GermanIsEveryGermanCountrysLanguage) {
    // Exactly these five values count as German. Zero and the four other values do not.
    for (unsigned language : {1031u, 2055u, 3079u, 4103u, 5127u}) EXPECT_TRUE(folder_rules::IsGerman(language));
    for (unsigned language : {0u, 1033u, 2057u, 1036u, 1043u}) EXPECT_FALSE(folder_rules::IsGerman(language));
}

// Every field gets a fixed value, with a drive different from the system drive so the drive
// message names two distinct drives. An empty installed string stands for no installed version.
// The installer and whether the folder is locked are left to each caller.
folder_rules::MessageFacts Facts(Refusal refusal, bool german, const wchar_t* installed) {
    folder_rules::MessageFacts facts;
    facts.refusal = refusal;
    facts.german = german;
    facts.product = L"Optivue";
    facts.version = L"1.10.0.0";
    facts.installedVersion = installed;
    facts.folder = L"C:\\Program Files\\Korvani\\Brontype";
    facts.entry = L"uxtheme.dll";
    facts.drive = L"C:";
    facts.systemDrive = L"D:";
    return facts;
}

TEST(Refusals, AMessageSaysWhatWasRefusedWhatStaysInstalledAndWhatToDo) {
    using folder_rules::Installer;
    const struct {
        Refusal refusal;
        bool german;
        Installer installer;
        const wchar_t* installed;
        bool folderLocked;
        // Whole expected texts. With no installed version the message says "Optivue was not
        // installed"; with one, it names both versions and says the old one stays. A locked folder
        // replaces "nothing was changed" with the Administrators sentence.
        const wchar_t* message;
    } cases[] = {
        {Refusal::HoldsOthers, false, Installer::SetupProgram, L"0.10.0.0", false,
         L"The folder C:\\Program Files\\Korvani\\Brontype is already there and holds uxtheme.dll, which "
         L"Optivue did not put there. Optivue 1.10.0.0 was not installed, and nothing was changed: Optivue "
         L"0.10.0.0 stays installed. Look at uxtheme.dll and delete it, then run this setup program again."},
        {Refusal::HoldsOthers, true, Installer::Package, L"0.10.0.0", false,
         L"Der Ordner C:\\Program Files\\Korvani\\Brontype ist bereits vorhanden und enth\u00e4lt "
         L"uxtheme.dll, das nicht von Optivue stammt. Optivue 1.10.0.0 wurde nicht installiert, und nichts "
         L"wurde ge\u00e4ndert: Optivue 0.10.0.0 bleibt installiert. Sehen Sie sich uxtheme.dll an und "
         L"l\u00f6schen Sie es, dann installieren Sie dieses Paket erneut."},
        {Refusal::DriveWithoutPermissions, false, Installer::SetupProgram, L"", false,
         L"The drive C: keeps no permissions (it is not formatted with NTFS), while the system drive D: does: "
         L"every user could change the files of Optivue in C:\\Program Files\\Korvani\\Brontype, which "
         L"administrators then run. Optivue was not installed, and nothing was changed. Convert the drive to "
         L"NTFS (convert C: /fs:ntfs), then run this setup program again."},
        {Refusal::MadeByOthers, false, Installer::SetupProgram, L"", false,
         L"The folder C:\\Program Files\\Korvani\\Brontype is already there, and no installation of Optivue made "
         L"it: whoever made it may still be able to change it, whatever its owner and permissions are now. Optivue "
         L"was not installed, and nothing was changed. Delete the folder once every other user has logged off (or "
         L"after a restart of Windows), then run this setup program again: it then creates the folder anew."},
        {Refusal::RollbackDisabled, true, Installer::Package, L"0.10.0.0", false,
         L"Die R\u00fccksetzung (Rollback) von Windows Installer ist auf diesem Computer ausgeschaltet (Richtlinie "
         L"DisableRollback oder Eigenschaft DISABLEROLLBACK): Schl\u00fcge das Upgrade nach dem Entfernen von "
         L"Optivue 0.10.0.0 fehl, k\u00f6nnte nichts Optivue 0.10.0.0 wiederherstellen. Optivue 1.10.0.0 wurde nicht "
         L"installiert, und nichts wurde ge\u00e4ndert: Optivue 0.10.0.0 bleibt installiert. Schalten Sie die "
         L"R\u00fccksetzung wieder ein, oder entfernen Sie Optivue 0.10.0.0 zuerst unter Software, dann "
         L"installieren Sie dieses Paket erneut."},
        {Refusal::HoldsOthers, false, Installer::SetupProgram, L"", true,
         L"The folder C:\\Program Files\\Korvani\\Brontype is already there and holds uxtheme.dll, which "
         L"Optivue did not put there. Optivue was not installed: the folder now belongs to Administrators, "
         L"and nothing in it was changed. Look at uxtheme.dll and delete it, then run this setup program "
         L"again."},
    };
    for (const auto& c : cases) {
        folder_rules::MessageFacts facts = Facts(c.refusal, c.german, c.installed);
        facts.installer = c.installer;
        facts.folderLocked = c.folderLocked;
        // Compared whole, so any change of wording, order or punctuation in either language fails
        // here.
        EXPECT_EQ(c.message, folder_rules::Message(facts));
    }
}

// Every refusal, in both languages, for both installers, with and without an installed version: a message
// that names the folder, is filled in completely, and says what stays installed.
TEST(Refusals, EveryMessageIsWholeInBothLanguages) {
    // All fourteen refusals other than None.
    const Refusal refusals[] = {Refusal::HoldsOthers,       Refusal::IsLink,
                                Refusal::NotAdministrators, Refusal::NotLocked,
                                Refusal::Unreadable,        Refusal::RemovalPending,
                                Refusal::PendingUnreadable, Refusal::DriveWithoutPermissions,
                                Refusal::ProgramRunning,    Refusal::MadeByOthers,
                                Refusal::NotReplaced,       Refusal::NotAFolder,
                                Refusal::RollbackDisabled,  Refusal::AnotherInstallation};
    for (Refusal refusal : refusals) {
        for (bool german : {false, true}) {
            for (const wchar_t* installed : {L"", L"0.10.0.0"}) {
                // Only an upgrade meets a rollback that is turned off.
                if (refusal == Refusal::RollbackDisabled && !installed[0]) continue;
                for (auto installer : {folder_rules::Installer::SetupProgram, folder_rules::Installer::Package}) {
                    folder_rules::MessageFacts facts = Facts(refusal, german, installed);
                    facts.installer = installer;
                    const std::wstring message = folder_rules::Message(facts);
                    SCOPED_TRACE(Narrow(message));
                    // A '%' left in the text would mean a placeholder was not filled in.
                    EXPECT_EQ(std::wstring::npos, message.find(L'%'));
                    // These three messages are not expected to name the folder. All others must.
                    if (refusal != Refusal::PendingUnreadable && refusal != Refusal::RollbackDisabled &&
                        refusal != Refusal::AnotherInstallation)
                        EXPECT_NE(std::wstring::npos, message.find(facts.folder));
                    // Only these two refusals must name the entry that caused them.
                    if (refusal == Refusal::HoldsOthers || refusal == Refusal::ProgramRunning)
                        EXPECT_NE(std::wstring::npos, message.find(L"uxtheme.dll"));
                    EXPECT_EQ(installed[0] != L'\0', message.find(L"Optivue 0.10.0.0 ") != std::wstring::npos);
                    // The closing advice must name the installer in the message's language, e.g.
                    // "Paket" for a German package message.
                    EXPECT_NE(std::wstring::npos, message.find(installer == folder_rules::Installer::Package
                                                                   ? (german ? L"Paket" : L"package")
                                                                   : (german ? L"Setup-Programm" : L"setup program")));
                    // The language is told apart by "nicht installiert", which each German message
                    // contains ("wurde nicht installiert") and no English one may contain.
                    const bool isGerman = message.find(L"nicht installiert") != std::wstring::npos;
                    EXPECT_EQ(german, isGerman);
                }
            }
        }
    }
    // None has no message: the empty string.
    EXPECT_EQ(L"", folder_rules::Message(Facts(Refusal::None, false, L"")));
}

}  // namespace
