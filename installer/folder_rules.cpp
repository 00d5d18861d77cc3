/*
 * Decides, from facts the guard has gathered, what the installers do and say. Names are matched
 * against the installation folder's components by long or short name, so that a
 * PendingFileRenameOperations list can be searched for moves in or above the folder. Small rule
 * functions choose how an existing folder and its drive are treated, and refusals are mapped to
 * setup exit codes and Application log events. Message builds a refusal's text in English or
 * German from three templates (what, outcome, remedy) whose placeholders are filled from
 * MessageFacts. Every function here is stateless; the tables are constants.
 */
#include "installer/folder_rules.h"

#include "res/product.h"

namespace folder_rules {
namespace {

// Windows compares file names through the file system's upper-case table; the folder's names are ASCII,
// and no character outside ASCII is the same as an ASCII one there, so folding ASCII letters decides.
wchar_t Fold(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// Lengths must match, then each character is compared after folding ASCII letters, so
// "optivue.EXE" and "OPTIVUE.exe" are the same name.
bool SameName(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

// The size check comes first, so a text shorter than the prefix is false and substr never cuts
// short.
bool StartsWithFolded(const std::wstring& text, const std::wstring& prefix) {
    return text.size() >= prefix.size() && SameName(text.substr(0, prefix.size()), prefix);
}

}  // namespace

// Splits at backslashes and drops empty pieces, so leading, doubled or closing backslashes add
// nothing: "C:\\Program Files\\X\\" gives {"C:", "Program Files", "X"}, and an empty path gives
// none. The loop runs while start <= size so that the piece after the last backslash is taken.
std::vector<std::wstring> Components(const std::wstring& path) {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(L'\\', start);
        if (end == std::wstring::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

namespace {

// How many leading components of `name` (a name of PendingFileRenameOperations, with the "!" of a replacement
// and an NT prefix taken off) match the folder's long or short ones, and how many it has.
struct Match {
    // Leading components of the name that equal the folder's, in order.
    std::size_t matching = 0;
    // All components of the name, matching or not.
    std::size_t components = 0;
};

Match MatchFolder(const std::wstring& name, const std::vector<PathComponent>& folder) {
    std::wstring path = name;
    if (!path.empty() && path[0] == L'!') path.erase(0, 1);
    // The prefixes are compared with folded case, and the break keeps a second prefix from being
    // removed.
    for (const wchar_t* prefix : {L"\\??\\", L"\\DosDevices\\", L"\\GLOBAL??\\"}) {
        if (StartsWithFolded(path, prefix)) {
            path.erase(0, std::wstring(prefix).size());
            break;
        }
    }
    const std::vector<std::wstring> parts = Components(path);
    Match match;
    match.components = parts.size();
    while (match.matching < parts.size() && match.matching < folder.size()) {
        const PathComponent& component = folder[match.matching];
        const std::wstring& part = parts[match.matching];
        // A component without a short name matches only by its long name.
        if (!SameName(part, component.longName) &&
            (component.shortName.empty() || !SameName(part, component.shortName)))
            break;
        ++match.matching;
    }
    return match;
}

}  // namespace

// True where the name's first components cover the whole folder: the folder itself or anything
// inside it. An empty folder is false, since zero matches would otherwise fit every name.
bool NamesFolder(const std::wstring& name, const std::vector<PathComponent>& folder) {
    const Match match = MatchFolder(name, folder);
    return !folder.empty() && match.matching == folder.size();
}

// True where the name is a strict ancestor of the folder: fewer components than the folder, all of
// them matching. For a four-component folder, "C:\\Program Files" (2 of 2 matching) is true, while
// "C:" alone (1 component) is false.
bool NamesFolderAbove(const std::wstring& name, const std::vector<PathComponent>& folder) {
    const Match match = MatchFolder(name, folder);
    // Two components at least: a drive is not moved.
    return match.components >= 2 && match.components < folder.size() && match.matching == match.components;
}

// The list is a REG_MULTI_SZ of count characters, read as source/destination pairs. It is true
// where a source, or a non-empty destination, is the folder or lies in it, or where a rename
// (non-empty destination) moves a folder above it.
bool ListTouchesFolder(const wchar_t* list, std::size_t count, const std::vector<PathComponent>& folder) {
    // The names in order, empty ones too: they are the destinations of deletions. A name that is only an
    // empty source (the list's closing NUL) ends the pairs.
    std::vector<std::wstring> names;
    std::size_t start = 0;
    // Each name ends at a NUL or at count. Empty names are kept so the pairs stay aligned:
    // "a\0\0b\0c\0\0" gives a, "", b, c, "", that is the pairs (a, "") and (b, c) and a last lone
    // "".
    while (start < count) {
        std::size_t end = start;
        while (end < count && list[end] != L'\0') ++end;
        names.emplace_back(list + start, end - start);
        start = end + 1;
    }
    for (std::size_t i = 0; i < names.size(); i += 2) {
        const std::wstring& source = names[i];
        // An odd last name is paired with an empty destination.
        const std::wstring destination = i + 1 < names.size() ? names[i + 1] : L"";
        if (source.empty()) continue;
        if (NamesFolder(source, folder) || (!destination.empty() && NamesFolder(destination, folder))) return true;
        if (!destination.empty() && NamesFolderAbove(source, folder)) return true;
    }
    return false;
}

// A registered installation adopts the folder whether or not it is empty; otherwise an empty
// folder is replaced and a folder with entries is refused.
ExistingFolder ForExistingFolder(bool registered, bool empty) {
    if (registered) return ExistingFolder::Adopt;
    return empty ? ExistingFolder::Replace : ExistingFolder::Refuse;
}

// Only the folder's drive decides where it keeps permissions; if it keeps none, a system drive
// that does keep them makes this a refusal, and where neither keeps any, permissions are not
// checked.
DriveRule ForDrives(bool folderDriveKeepsPermissions, bool systemDriveKeepsPermissions) {
    if (folderDriveKeepsPermissions) return DriveRule::CheckPermissions;
    return systemDriveKeepsPermissions ? DriveRule::Refuse : DriveRule::NoPermissions;
}

// Folders and links are never own entries, and an empty list matches nothing. Names are compared
// with folded case.
bool IsOwnEntry(const std::wstring& name, bool folderOrLink, const std::vector<std::wstring>& own) {
    if (folderOrLink) return false;
    for (const std::wstring& ownName : own)
        if (SameName(name, ownName)) return true;
    return false;
}

// Both pending-rename refusals share one code, and every refusal not listed here, RollbackDisabled
// included, gets the folder-refused code.
int SetupExitCode(Refusal refusal) {
    switch (refusal) {
        case Refusal::None:
            return 0;
        case Refusal::RemovalPending:
        case Refusal::PendingUnreadable:
            return OPTIVUE_SETUP_EXIT_REMOVAL_PENDING;
        case Refusal::ProgramRunning:
            return OPTIVUE_SETUP_EXIT_PROGRAM_RUNNING;
        case Refusal::AnotherInstallation:
            return OPTIVUE_SETUP_EXIT_ANOTHER_INSTALLATION;
        default:
            return OPTIVUE_SETUP_EXIT_FOLDER_REFUSED;
    }
}

// Types 4, 2 and 1 are the event log's information, warning and error types. Installation IDs
// start at 1000 and removal IDs at 1001, so 0 gives 1000 or 1001, the restart code first + 2, and
// 1 first + 4. Any other code is an error of 1100 or 1200 plus the code; an installation exiting
// with 8 logs 1108.
Event SetupEvent(bool removal, int exitCode) {
    constexpr unsigned short kInformation = 4, kWarning = 2, kError = 1;
    const unsigned first = removal ? 1001 : 1000;
    switch (exitCode) {
        case 0:
            return {kInformation, first};
        case OPTIVUE_SETUP_EXIT_RESTART_NEEDED:
            return {kWarning, first + 2};
        case 1:
            return {kInformation, first + 4};
        default:
            return {kError, (removal ? 1200u : 1100u) + static_cast<unsigned>(exitCode)};
    }
}

// Always the error type, with ID 1300 plus the refusal's setup exit code. RollbackDisabled, which
// has no code of its own there, is set to 11, giving 1311.
Event PackageEvent(Refusal refusal) {
    const unsigned code = refusal == Refusal::RollbackDisabled ? 11u : static_cast<unsigned>(SetupExitCode(refusal));
    return {1, 1300 + code};
}

// The low ten bits of a LANGID are its primary language, 0x07 being German: 1031 (0x407) and 2055
// (0x807) are German, and 1033 (0x409) is not.
bool IsGerman(unsigned languageId) { return (languageId & 0x3FF) == 0x07; }

namespace {

// The three sentences of a refusal: what is wrong, what happened, what to do. %P the product, %N the version
// being installed, %V the installed one, %F the folder, %E the entry, %D and %S the drives, %R running the
// installer again.
struct Texts {
    // Message looks the row up by this refusal and uses the first match.
    Refusal refusal;
    const wchar_t* english;
    // Each remedy ends with %R, the step of running the installer again.
    const wchar_t* englishRemedy;
    const wchar_t* german;
    const wchar_t* germanRemedy;
};

// A refusal with no row here, None among them, gives an empty message.
const Texts kTexts[] = {
    {Refusal::HoldsOthers, L"The folder %F is already there and holds %E, which %P did not put there.",
     L"Look at %E and delete it, then %R.",
     L"Der Ordner %F ist bereits vorhanden und enth\u00e4lt %E, das nicht von %P stammt.",
     L"Sehen Sie sich %E an und l\u00f6schen Sie es, dann %R."},
    {Refusal::IsLink, L"The folder %F is a junction or another link to a different place.",
     L"Delete the link (what it leads to stays), then %R.",
     L"Der Ordner %F ist eine Verbindung (Junction) oder ein anderer Verweis an einen anderen Ort.",
     L"L\u00f6schen Sie den Verweis (sein Ziel bleibt erhalten), dann %R."},
    {Refusal::NotAdministrators,
     L"The folder %F does not belong to Administrators, or users who are no administrators may change it.",
     L"Make Administrators the folder's owner and let only Administrators and SYSTEM change it (its Properties, "
     L"Security), then %R.",
     L"Der Ordner %F geh\u00f6rt nicht den Administratoren, oder Benutzer, die keine Administratoren sind, "
     L"d\u00fcrfen ihn \u00e4ndern.",
     L"Machen Sie die Administratoren zum Besitzer des Ordners und erlauben Sie \u00c4nderungen nur "
     L"Administratoren und SYSTEM (Eigenschaften, Sicherheit), dann %R."},
    {Refusal::NotLocked, L"The owner and permissions of the folder %F could not be set.",
     L"Make Administrators the folder's owner (its Properties, Security, Advanced) or delete the folder, then %R.",
     L"Besitzer und Berechtigungen des Ordners %F konnten nicht gesetzt werden.",
     L"Machen Sie die Administratoren zum Besitzer des Ordners (Eigenschaften, Sicherheit, Erweitert) oder "
     L"l\u00f6schen Sie den Ordner, dann %R."},
    {Refusal::Unreadable, L"The folder %F or its owner and permissions could not be read.",
     L"Let Administrators read it (its Properties, Security), then %R.",
     L"Der Ordner %F oder sein Besitzer und seine Berechtigungen konnten nicht gelesen werden.",
     L"Erlauben Sie den Administratoren, ihn zu lesen (Eigenschaften, Sicherheit), dann %R."},
    {Refusal::RemovalPending,
     L"A removal waits for the next restart of Windows to delete or move files in the folder %F.",
     L"Restart Windows, then %R.",
     L"Eine Entfernung wartet auf den n\u00e4chsten Neustart von Windows, um Dateien im Ordner %F zu l\u00f6schen "
     L"oder zu verschieben.",
     L"Starten Sie Windows neu, dann %R."},
    {Refusal::PendingUnreadable,
     L"The list of files that Windows deletes or moves at the next restart could not be read whole.",
     L"Restart Windows, then %R.",
     L"Die Liste der Dateien, die Windows beim n\u00e4chsten Neustart l\u00f6scht oder verschiebt, konnte nicht "
     L"vollst\u00e4ndig gelesen werden.",
     L"Starten Sie Windows neu, dann %R."},
    {Refusal::DriveWithoutPermissions,
     L"The drive %D keeps no permissions (it is not formatted with NTFS), while the system drive %S does: every "
     L"user could change the files of %P in %F, which administrators then run.",
     L"Convert the drive to NTFS (convert %D /fs:ntfs), then %R.",
     L"Das Laufwerk %D speichert keine Berechtigungen (es ist nicht mit NTFS formatiert), das Systemlaufwerk %S "
     L"aber schon: Jeder Benutzer k\u00f6nnte die Dateien von %P in %F \u00e4ndern, die dann auch Administratoren "
     L"ausf\u00fchren.",
     L"Wandeln Sie das Laufwerk in NTFS um (convert %D /fs:ntfs), dann %R."},
    {Refusal::MadeByOthers,
     L"The folder %F is already there, and no installation of %P made it: whoever made it may still be able to "
     L"change it, whatever its owner and permissions are now.",
     L"Delete the folder once every other user has logged off (or after a restart of Windows), then %R: it then "
     L"creates the folder anew.",
     L"Der Ordner %F ist bereits vorhanden und wurde nicht bei einer Installation von %P angelegt: Wer ihn "
     L"angelegt hat, kann ihn vielleicht weiterhin \u00e4ndern, gleich welchen Besitzer und welche Berechtigungen "
     L"er jetzt hat.",
     L"L\u00f6schen Sie den Ordner, sobald alle anderen Benutzer abgemeldet sind (oder nach einem Neustart von "
     L"Windows), dann %R: Dabei wird der Ordner neu angelegt."},
    {Refusal::NotReplaced,
     L"The folder %F was already there, empty, and no installation of %P made it. It could not be replaced by a "
     L"new one: a program holds it open (perhaps in another user's session), and it goes away only when that "
     L"program ends.",
     L"Restart Windows (or log every other user off), then %R.",
     L"Der Ordner %F war bereits vorhanden, leer und nicht bei einer Installation von %P angelegt. Er konnte "
     L"nicht durch einen neuen ersetzt werden: Ein Programm h\u00e4lt ihn ge\u00f6ffnet (vielleicht in der Sitzung "
     L"eines anderen Benutzers), und er verschwindet erst, wenn dieses Programm endet.",
     L"Starten Sie Windows neu (oder melden Sie alle anderen Benutzer ab), dann %R."},
    {Refusal::NotAFolder, L"%F is a file, not a folder.",
     L"Look at the file and delete it or move it elsewhere, then %R.", L"%F ist eine Datei, kein Ordner.",
     L"Sehen Sie sich die Datei an und l\u00f6schen oder verschieben Sie sie, dann %R."},
    {Refusal::RollbackDisabled,
     L"Windows Installer's rollback is turned off on this computer (the policy DisableRollback or the property "
     L"DISABLEROLLBACK): had the upgrade failed after the removal of %P %V, nothing could have brought %P %V "
     L"back.",
     L"Turn rollback on again, or remove %P %V under Add or Remove Programs first, then %R.",
     L"Die R\u00fccksetzung (Rollback) von Windows Installer ist auf diesem Computer ausgeschaltet (Richtlinie "
     L"DisableRollback oder Eigenschaft DISABLEROLLBACK): Schl\u00fcge das Upgrade nach dem Entfernen von %P %V "
     L"fehl, k\u00f6nnte nichts %P %V wiederherstellen.",
     L"Schalten Sie die R\u00fccksetzung wieder ein, oder entfernen Sie %P %V zuerst unter Software, dann %R."},
    {Refusal::AnotherInstallation,
     L"Another installation or removal of %P is running on this computer, or Windows Installer is installing "
     L"another program.",
     L"Wait until it has finished, then %R.",
     L"Auf diesem Computer l\u00e4uft bereits eine andere Installation oder Entfernung von %P, oder Windows "
     L"Installer installiert gerade ein anderes Programm.",
     L"Warten Sie, bis sie beendet ist, dann %R."},
    {Refusal::ProgramRunning, L"%P is running: %E in the folder %F is in use, perhaps in another user's session.",
     L"Close %P in every session (or log the other users off), then %R.",
     L"%P wird gerade ausgef\u00fchrt: %E im Ordner %F ist in Gebrauch, vielleicht in der Sitzung eines anderen "
     L"Benutzers.",
     L"Beenden Sie %P in jeder Sitzung (oder melden Sie die anderen Benutzer ab), dann %R."},
};

// An entry that could not be read, where the refusal names one.
const wchar_t kUnreadableEntry[] = L"In the folder %F, %E or its owner could not be read.";
// Replaces only the first sentence of Unreadable where an entry is named; its outcome and remedy
// stay.
const wchar_t kUnreadableEntryGerman[] = L"Im Ordner %F konnte %E oder sein Besitzer nicht gelesen werden.";

// What became of the installation: by language, by whether the folder's owner and permissions were set
// before the refusal, and by whether an older version stays installed.
const wchar_t* const kOutcomes[2][2][2] = {
    {{L"%P was not installed, and nothing was changed.",
      L"%P %N was not installed, and nothing was changed: %P %V stays installed."},
     {L"%P was not installed: the folder now belongs to Administrators, and nothing in it was changed.",
      L"%P %N was not installed: the folder now belongs to Administrators, nothing in it was changed, and %P %V "
      L"stays installed."}},
    {{L"%P wurde nicht installiert, und nichts wurde ge\u00e4ndert.",
      L"%P %N wurde nicht installiert, und nichts wurde ge\u00e4ndert: %P %V bleibt installiert."},
     {L"%P wurde nicht installiert: Der Ordner geh\u00f6rt jetzt den Administratoren, und in ihm wurde nichts "
      L"ge\u00e4ndert.",
      L"%P %N wurde nicht installiert: Der Ordner geh\u00f6rt jetzt den Administratoren, in ihm wurde nichts "
      L"ge\u00e4ndert, und %P %V bleibt installiert."}},
};

// Indexed as [german][folderLocked][older], with each bool as 0 or 1. For a German message, a
// locked folder and no installed version, this is kOutcomes[1][1][0].
const wchar_t* Outcome(const MessageFacts& facts) {
    const bool older = !facts.installedVersion.empty();
    return kOutcomes[facts.german][facts.folderLocked][older];
}

// Replaces %R. It is in lower case because it follows "then" or "dann" in every remedy.
const wchar_t* Again(const MessageFacts& facts) {
    if (facts.installer == Installer::Package)
        return facts.german ? L"installieren Sie dieses Paket erneut" : L"install this package again";
    return facts.german ? L"starten Sie dieses Setup-Programm erneut" : L"run this setup program again";
}

// The placeholders of the message texts, each a fact of the refusal; %R is the step that ends each message.
struct Placeholder {
    wchar_t letter;
    // Pointer to the MessageFacts string that the letter stands for.
    std::wstring MessageFacts::*fact;
};
constexpr Placeholder kPlaceholders[] = {
    {L'P', &MessageFacts::product},     {L'N', &MessageFacts::version}, {L'V', &MessageFacts::installedVersion},
    {L'F', &MessageFacts::folder},      {L'E', &MessageFacts::entry},   {L'D', &MessageFacts::drive},
    {L'S', &MessageFacts::systemDrive},
};

// Copies the template once, left to right. "%" and a letter is replaced: R by Again, a letter in
// kPlaceholders by its fact, and any other letter kept as "%X". A "%" at the end is copied as it
// is. Replaced text is not scanned again, so a folder name holding "%E" stays literal.
std::wstring Fill(const wchar_t* text, const MessageFacts& facts) {
    std::wstring filled;
    for (const wchar_t* c = text; *c; ++c) {
        if (c[0] != L'%' || !c[1]) {
            filled += *c;
            continue;
        }
        // Consumes the letter here, so the loop's ++c steps past it.
        const wchar_t letter = *++c;
        if (letter == L'R') {
            filled += Again(facts);
            continue;
        }
        const Placeholder* found = nullptr;
        // Without a break the last match wins, which is the only one, since the letters are
        // distinct.
        for (const Placeholder& placeholder : kPlaceholders)
            if (placeholder.letter == letter) found = &placeholder;
        if (found) {
            filled += facts.*(found->fact);
        } else {
            filled += L'%';
            filled += letter;
        }
    }
    return filled;
}

}  // namespace

// Joins three filled sentences with single spaces. NotAFolder in English with no installed version
// gives "%F is a file, not a folder.", then "%P was not installed, and nothing was changed.", then
// the remedy ending "run this setup program again".
std::wstring Message(const MessageFacts& facts) {
    for (const Texts& texts : kTexts) {
        if (texts.refusal != facts.refusal) continue;
        const wchar_t* what = facts.german ? texts.german : texts.english;
        // Only Unreadable has a variant, and only where an entry is named.
        if (facts.refusal == Refusal::Unreadable && !facts.entry.empty())
            what = facts.german ? kUnreadableEntryGerman : kUnreadableEntry;
        return Fill(what, facts) + L" " + Fill(Outcome(facts), facts) + L" " +
               Fill(facts.german ? texts.germanRemedy : texts.englishRemedy, facts);
    }
    // Reached where no row matches the refusal.
    return L"";
}

}  // namespace folder_rules
