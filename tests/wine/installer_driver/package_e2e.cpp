// optivue.msi as an administrator rolls it out with msiexec, and optivue-setup.exe beside it: each case puts
// the machine in a state (nothing, the package's installation, an older package's, the setup program's, an
// older setup program's), runs msiexec or a setup program once, and checks the exit code, a message a person confirms
// where the run shows one, and the whole end state: the installation there is (the release's files, Start menu entry
// and one registration, or nothing of the package), the program's own traces (removed by a removal, kept otherwise),
// and the user's appearance settings and another program's key of the maker (always kept). A removal while
// the program runs is followed by an installation before the restart, which the restart must leave alone.
// An upgrade by either installer, over its older version, either finishes or leaves the older version whole
// and registered, and its exit code and message say which.
#include "res/product.h"
#include "tests/support/registry_keys.h"
#include "tests/support/test_platform.h"
#include "tests/wine/driver/input.h"
#include "tests/wine/driver/program.h"
#include "tests/wine/driver/waits.h"
#include "tests/wine/installer_driver/installation.h"

#include <msi.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using e2e::InstallationFolder;
using e2e::Msiexec;
using test_platform::GetValue;
using test_platform::TextWithNul;

const std::string kSetupUninstallKey = test_keys::kSetupUninstall;
const char* const kProgramKey = test_keys::kProgram;
const char* const kOtherKey = "Software\\Korvani\\Other";
constexpr long kInstallFailure = 1603;   // ERROR_INSTALL_FAILURE: a launch condition refused
constexpr long kSetupBesidePackage = 5;  // optivue-setup.exe's exit codes
constexpr long kSetupOverNewerVersion = 6;
constexpr long kSetupStopped = 2;  // stopped by an error
constexpr long kSetupFolderRefused = 7;
constexpr long kSetupRemovalPending = 8;
constexpr long kSetupProgramRunning = 9;

enum class Machine { Empty, Package, OlderPackage, Setup, OlderSetup };
enum class Tool { Msiexec, Setup, OlderSetup };

struct PackageCase {
    const char* name;
    Machine before;
    const char* system;  // what Wine tells msiexec or the setup program it runs on; null: Windows XP
    Tool tool;
    const char* action;  // msiexec's /i or /x, with the package; nothing for the setup program
    const char* ui;      // /qn, /qb; /S or nothing for the setup program
    long exitCode;
    Machine after;        // Empty: nothing of either installer is there; the setup program's is the release's
    bool removesTraces;   // the program's key and its follow-up shortcut (a pending follow-up run) are gone
    const char* english;  // the message the run shows and a person confirms; null: none
    const char* german;
    bool startFromMenu;
};

const char kUnsupportedEn[] =
    "Optivue runs on Windows 2000 and Windows XP only. It cannot be installed on this system.";
const char kUnsupportedDe[] =
    "Optivue l\xE4uft nur unter Windows 2000 und Windows XP. Es kann auf diesem System nicht installiert werden.";
const char kSetupPresentEn[] =
    "Optivue is already installed by its setup program optivue-setup.exe. Remove it under Add or Remove "
    "Programs first, then install this package.";
const char kSetupPresentDe[] =
    "Optivue ist bereits mit seinem Setup-Programm optivue-setup.exe installiert. Entfernen Sie es zuerst unter "
    "Software, dann installieren Sie dieses Paket.";
const char kNewerInstalledEn[] = "A newer version of Optivue is already installed.";
const char kNewerInstalledDe[] = "Eine neuere Version von Optivue ist bereits installiert.";
const char kPackagePresentEn[] =
    "Optivue is already installed from the Windows Installer package optivue.msi. Remove it under Add or "
    "Remove Programs first, then run this setup program.";
const char kPackagePresentDe[] =
    "Optivue ist bereits aus dem Windows-Installer-Paket optivue.msi installiert. Entfernen Sie es zuerst unter "
    "Software, dann starten Sie dieses Setup-Programm.";

const PackageCase kCases[] = {
    {"SilentInstall", Machine::Empty, nullptr, Tool::Msiexec, "/i", "/qn", 0, Machine::Package, false, nullptr, nullptr,
     true},
    {"SilentRemoval", Machine::Package, nullptr, Tool::Msiexec, "/x", "/qn", 0, Machine::Empty, true, nullptr, nullptr,
     false},
    {"SamePackageTwice", Machine::Package, nullptr, Tool::Msiexec, "/i", "/qn", 0, Machine::Package, false, nullptr,
     nullptr, false},
    // A pending follow-up run outlives the upgrade: only a real removal takes it.
    {"UpgradeFromOlderPackage", Machine::OlderPackage, nullptr, Tool::Msiexec, "/i", "/qn", 0, Machine::Package, false,
     nullptr, nullptr, true},
    {"SetupUpgradeFromOlderSetup", Machine::OlderSetup, nullptr, Tool::Setup, "", "/S", 0, Machine::Setup, false,
     nullptr, nullptr, true},
    {"SetupRefusedOverNewerVersion", Machine::Setup, nullptr, Tool::OlderSetup, "", "", kSetupOverNewerVersion,
     Machine::Setup, false, kNewerInstalledEn, kNewerInstalledDe, false},
    {"SetupRefusedSilentlyOverNewerVersion", Machine::Setup, nullptr, Tool::OlderSetup, "", "/S",
     kSetupOverNewerVersion, Machine::Setup, false, nullptr, nullptr, false},
    {"RefusedOnWindows98", Machine::Empty, "win98", Tool::Msiexec, "/i", "/qn", kInstallFailure, Machine::Empty, false,
     nullptr, nullptr, false},
    {"RefusedOnWindows95", Machine::Empty, "win95", Tool::Msiexec, "/i", "/qn", kInstallFailure, Machine::Empty, false,
     nullptr, nullptr, false},
    {"RefusedOnWindowsNt4", Machine::Empty, "nt40", Tool::Msiexec, "/i", "/qn", kInstallFailure, Machine::Empty, false,
     nullptr, nullptr, false},
    // NT 6.0 and 6.1, which the program would take for Windows 2000 or XP.
    {"RefusedOnWindowsVista", Machine::Empty, "vista", Tool::Msiexec, "/i", "/qn", kInstallFailure, Machine::Empty,
     false, nullptr, nullptr, false},
    {"RefusedOnWindows7", Machine::Empty, "win7", Tool::Msiexec, "/i", "/qn", kInstallFailure, Machine::Empty, false,
     nullptr, nullptr, false},
    {"RefusedOnWindows7WithMessage", Machine::Empty, "win7", Tool::Msiexec, "/i", "/qb", kInstallFailure,
     Machine::Empty, false, kUnsupportedEn, kUnsupportedDe, false},
    {"RefusedOnWindows98WithMessage", Machine::Empty, "win98", Tool::Msiexec, "/i", "/qb", kInstallFailure,
     Machine::Empty, false, kUnsupportedEn, kUnsupportedDe, false},
    {"RefusedBesideTheSetupProgramsInstallation", Machine::Setup, nullptr, Tool::Msiexec, "/i", "/qb", kInstallFailure,
     Machine::Setup, false, kSetupPresentEn, kSetupPresentDe, false},
    {"SetupProgramRefusedBesideThePackagesInstallation", Machine::Package, nullptr, Tool::Setup, "", "",
     kSetupBesidePackage, Machine::Package, false, kPackagePresentEn, kPackagePresentDe, false},
    {"SetupProgramRefusedSilentlyBesideThePackagesInstallation", Machine::Package, nullptr, Tool::Setup, "", "/S",
     kSetupBesidePackage, Machine::Package, false, nullptr, nullptr, false},
};

long RunMsiexec(const char* action, const std::string& package, const char* ui) {
    return e2e::RunToTheEnd(Msiexec(), std::string(action) + " \"" + package + "\" " + ui);
}

// The products installed from a package of this upgrade code: the release's and any older one's.
std::vector<std::string> InstalledProducts() {
    std::vector<std::string> products;
    char code[39];
    for (DWORD index = 0; MsiEnumRelatedProductsA(OPTIVUE_PACKAGE_UPGRADE_CODE, 0, index, code) == ERROR_SUCCESS;
         ++index)
        products.push_back(code);
    return products;
}

std::string ProductInfo(const std::string& product, const char* property) {
    char text[MAX_PATH] = "";
    DWORD size = MAX_PATH;
    if (MsiGetProductInfoA(product.c_str(), property, text, &size) != ERROR_SUCCESS) return "(none)";
    return text;
}

bool SetupInstalled() {
    return e2e::FileExists(InstallationFolder() + "\\uninstall.exe") && e2e::MachineKeyExists(kSetupUninstallKey);
}

// The release's installation by the setup program: its files and its registration.
void ExpectSetupInstalled() {
    EXPECT_TRUE(SetupInstalled());
    EXPECT_TRUE(InstalledProducts().empty());
    EXPECT_EQ(OPTIVUE_VERSION_TEXT, e2e::VersionString(InstallationFolder() + "\\optivue.exe", "FileVersion"));
    EXPECT_EQ(OPTIVUE_VERSION_TEXT, e2e::VersionString(InstallationFolder() + "\\chgtheme.exe", "FileVersion"));
    const test_platform::StoredValue version = e2e::MachineValue(kSetupUninstallKey, "DisplayVersion");
    EXPECT_EQ(std::string(OPTIVUE_VERSION_TEXT), std::string(version.data.begin(), version.data.end()).c_str());
}

// The release's installation from the package: its files, its Start menu entry and one registration.
void ExpectPackageInstalled() {
    for (const char* file : {"optivue.exe", "chgtheme.exe"}) {
        const std::string path = InstallationFolder() + "\\" + file;
        SCOPED_TRACE(path);
        EXPECT_EQ(OPTIVUE_PRODUCT_NAME, e2e::VersionString(path, "ProductName"));
        EXPECT_EQ(OPTIVUE_VERSION_TEXT, e2e::VersionString(path, "FileVersion"));
        EXPECT_TRUE(e2e::HasManifest(path));
    }
    EXPECT_FALSE(e2e::FileExists(InstallationFolder() + "\\uninstall.exe")) << "the setup program's uninstaller";
    const e2e::Shortcut entry = e2e::ReadShortcut(e2e::StartMenuEntry());
    EXPECT_EQ(InstallationFolder() + "\\optivue.exe", entry.target);
    // Windows Installer writes a folder's path with its closing backslash.
    EXPECT_EQ(InstallationFolder() + "\\", entry.workingFolder);

    const std::vector<std::string> products = InstalledProducts();
    ASSERT_EQ(1u, products.size()) << "one entry under Add or Remove Programs";
    EXPECT_EQ(OPTIVUE_PRODUCT_NAME, ProductInfo(products[0], INSTALLPROPERTY_INSTALLEDPRODUCTNAME));
    EXPECT_EQ(OPTIVUE_VERSION_TEXT, ProductInfo(products[0], INSTALLPROPERTY_VERSIONSTRING));
    EXPECT_EQ(OPTIVUE_MAKER, ProductInfo(products[0], INSTALLPROPERTY_PUBLISHER));
    EXPECT_EQ(InstallationFolder(), ProductInfo(products[0], INSTALLPROPERTY_INSTALLLOCATION));
    const std::string icon = ProductInfo(products[0], INSTALLPROPERTY_PRODUCTICON);
    EXPECT_TRUE(e2e::FileExists(icon)) << "the icon " << icon;
    EXPECT_FALSE(e2e::MachineKeyExists(kSetupUninstallKey));
}

void ExpectNothingOfThePackage() {
    EXPECT_TRUE(InstalledProducts().empty());
    EXPECT_FALSE(e2e::FileExists(e2e::StartMenuEntry()));
}

// The entries of a folder, sorted; none when it is not there.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> entries;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileA(search, &found))
        if (lstrcmpA(found.cFileName, ".") && lstrcmpA(found.cFileName, "..")) entries.push_back(found.cFileName);
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool InInstallationFolder(const std::string& path) {
    const std::string folder = InstallationFolder() + "\\";
    return !lstrcmpiA(path.c_str(), InstallationFolder().c_str()) ||
           !lstrcmpiA(path.substr(0, folder.size()).c_str(), folder.c_str());
}

// A machine with nothing of either installer on it before and after each test.
class PackageMachine : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(e2e::PackagePath().empty()) << "name the package with --package=PATH";
        ASSERT_FALSE(e2e::OlderPackagePath().empty()) << "name the older package with --older-package=PATH";
        ASSERT_FALSE(e2e::SetupPath().empty()) << "name the setup program with --setup=PATH";
        ASSERT_FALSE(e2e::OlderSetupPath().empty()) << "name the older setup program with --older-setup=PATH";
        CoInitialize(nullptr);
        RemoveEverything();
        ASSERT_TRUE(InstalledProducts().empty());
        ASSERT_FALSE(e2e::FileExists(InstallationFolder()));
    }
    void TearDown() override {
        e2e::UseVersion(nullptr, Msiexec());
        e2e::UseVersion(nullptr, e2e::SetupPath());
        e2e::UseVersion(nullptr, e2e::OlderSetupPath());
        RemoveEverything();
        DeleteFileA(e2e::FollowUpShortcut().c_str());
        CoUninitialize();
    }

    // Whatever either installer left, removed by its own uninstaller.
    static void RemoveEverything() {
        for (const std::string& product : InstalledProducts()) e2e::RunToTheEnd(Msiexec(), "/x " + product + " /qn");
        const std::string uninstaller = InstallationFolder() + "\\uninstall.exe";
        if (e2e::FileExists(uninstaller)) {
            e2e::RunToTheEnd(uninstaller, "/S");
            // The setup program's uninstaller hands the work to a copy of itself and ends.
            e2e::WaitUntil([] { return !e2e::FileExists(InstallationFolder()); });
        }
    }

    void Arrange(Machine machine) {
        switch (machine) {
            case Machine::Empty:
                break;
            case Machine::Package:
                ASSERT_EQ(0, RunMsiexec("/i", e2e::PackagePath(), "/qn"));
                break;
            case Machine::OlderPackage:
                ASSERT_EQ(0, RunMsiexec("/i", e2e::OlderPackagePath(), "/qn"));
                break;
            case Machine::Setup:
                ASSERT_EQ(0, e2e::RunToTheEnd(e2e::SetupPath(), "/S"));
                break;
            case Machine::OlderSetup:
                ASSERT_EQ(0, e2e::RunToTheEnd(e2e::OlderSetupPath(), "/S"));
                break;
        }
    }

    // The user's settings that no installer touches, and the program's traces that a removal takes.
    test_platform::SavedUserSettings saved_{
        {"Software\\Korvani", "Control Panel\\Cursors", "Control Panel\\Desktop\\WindowMetrics"}};
};

class MsiPackage : public PackageMachine, public testing::WithParamInterface<PackageCase> {};

TEST_P(MsiPackage, LeavesTheMachineAsAnAdministratorExpects) {
    const PackageCase& c = GetParam();
    Arrange(c.before);
    if (HasFatalFailure()) return;
    test_platform::PutValue(kProgramKey, "Changed", REG_DWORD, {1, 0, 0, 0});
    test_platform::PutString(kOtherKey, "Kept", "yes");
    e2e::CreateFileWithText(e2e::FollowUpShortcut());
    test_platform::PutString("Control Panel\\Cursors", "", "Optivue test pointers");
    test_platform::PutString("Control Panel\\Desktop\\WindowMetrics", "Shell Icon Size", "48");

    const std::string program = c.tool == Tool::Msiexec ? Msiexec()
                                : c.tool == Tool::Setup ? e2e::SetupPath()
                                                        : e2e::OlderSetupPath();
    std::string arguments = c.ui;
    if (c.tool == Tool::Msiexec) arguments = std::string(c.action) + " \"" + e2e::PackagePath() + "\" " + c.ui;
    e2e::Program run(program, arguments, c.system);
    ASSERT_TRUE(run.Started());
    if (c.english) {
        EXPECT_EQ(test_platform::German() ? c.german : c.english, e2e::ConfirmInstallerMessage(run));
    }
    DWORD exitCode = 0;
    ASSERT_TRUE(run.WaitForExit(&exitCode)) << testing::PrintToString(run.WindowsSeen());
    EXPECT_EQ(c.exitCode, static_cast<long>(exitCode));

    switch (c.after) {
        case Machine::Package:
            ExpectPackageInstalled();
            break;
        case Machine::Setup:
            ExpectSetupInstalled();
            break;
        default:
            ExpectNothingOfThePackage();
            EXPECT_FALSE(e2e::FileExists(InstallationFolder()));
            EXPECT_FALSE(e2e::FileExists(e2e::MakerFolder())) << "the maker's folder was left empty";
            EXPECT_FALSE(e2e::MachineKeyExists(kSetupUninstallKey));
            break;
    }
    EXPECT_EQ(!c.removesTraces, test_platform::KeyExists(kProgramKey));
    EXPECT_EQ(!c.removesTraces, e2e::FileExists(e2e::FollowUpShortcut()));
    EXPECT_TRUE(test_platform::KeyExists(kOtherKey)) << "another program of the maker keeps its key";
    EXPECT_EQ(TextWithNul("Optivue test pointers"), GetValue("Control Panel\\Cursors", "").data);
    EXPECT_EQ(TextWithNul("48"), GetValue("Control Panel\\Desktop\\WindowMetrics", "Shell Icon Size").data);

    if (c.startFromMenu) {
        // A pending follow-up run would end the program before its window opens.
        test_platform::PutValue(kProgramKey, "Changed", REG_DWORD, {0, 0, 0, 0});
        e2e::ExpectStartsFromTheStartMenu();
    }
}

INSTANTIATE_TEST_SUITE_P(Msiexec, MsiPackage, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PackageCase>& info) { return info.param.name; });

// A removal while the program runs (in another session, where nobody closes it), then an installation before
// the restart: what the restart deletes is not the new installation's. The installation goes through where
// the removal left nothing in the folder; it is refused (1603), changing nothing, where a file was left there
// or a deletion at the restart names one. Wine's msiexec leaves the running program in the folder and names
// nothing for the restart: the package is then refused until the folder is deleted, as its message asks.
class MsiPackageRemoval : public PackageMachine {};

TEST_F(MsiPackageRemoval, WhileTheProgramRunsLeavesTheNextInstallationAlone) {
    Arrange(Machine::Package);
    if (HasFatalFailure()) return;
    e2e::Program running(InstallationFolder() + "\\optivue.exe", "");
    const HWND dialog = running.WaitForMainDialog();
    ASSERT_NE(nullptr, dialog);

    // ERROR_SUCCESS_REBOOT_REQUIRED where Windows Installer leaves a file in use for the restart.
    const long removed = RunMsiexec("/x", e2e::PackagePath(), "/qn");
    EXPECT_TRUE(removed == 0 || removed == ERROR_SUCCESS_REBOOT_REQUIRED) << removed;
    ExpectNothingOfThePackage();
    const std::vector<std::string> pending = e2e::DeletedAtRestart();
    const std::vector<std::string> left = Entries(InstallationFolder());
    for (const std::string& path : pending) std::printf("deleted at the restart: %s\n", path.c_str());
    for (const std::string& name : left) std::printf("left in the folder: %s\n", name.c_str());
    const bool pendingInFolder = std::any_of(pending.begin(), pending.end(), InInstallationFolder);

    const long installed = RunMsiexec("/i", e2e::PackagePath(), "/qn");
    if (installed == 0) {
        ExpectPackageInstalled();
        EXPECT_TRUE(left.empty()) << "installed into a folder that holds what the removal left";
        for (const std::string& path : pending) EXPECT_FALSE(InInstallationFolder(path)) << path;
    } else {
        EXPECT_EQ(kInstallFailure, installed);
        EXPECT_TRUE(pendingInFolder || !left.empty()) << "refused with nothing left in the folder or named there";
        ExpectNothingOfThePackage();
        EXPECT_EQ(left, Entries(InstallationFolder())) << "the refusal changed the folder";
    }

    // The program ends; Windows restarts.
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(running.WaitForExit());
    e2e::DeleteAsAtRestart();
    if (installed == 0) {
        ExpectPackageInstalled();
        return;
    }
    // What the refusal's message asks: the folder deleted with what it holds; then the package installs.
    for (const std::string& name : Entries(InstallationFolder()))
        EXPECT_TRUE(DeleteFileA((InstallationFolder() + "\\" + name).c_str())) << name;
    RemoveDirectoryA(InstallationFolder().c_str());
    RemoveDirectoryA(e2e::MakerFolder().c_str());
    EXPECT_EQ(0, RunMsiexec("/i", e2e::PackagePath(), "/qn"));
    ExpectPackageInstalled();
}

// --- Upgrades that finish or leave the older version whole ----------------------------------------------

// The older release of the test build: the major version one lower.
std::string OlderVersion() {
    const std::string version = OPTIVUE_VERSION_TEXT;
    const std::size_t dot = version.find('.');
    return std::to_string(std::stoi(version.substr(0, dot)) - 1) + version.substr(dot);
}

std::string WholeFile(const std::string& path) {
    std::string bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "(missing)";
    char block[4096];
    DWORD read = 0;
    while (ReadFile(file, block, sizeof block, &read, nullptr) && read > 0) bytes.append(block, read);
    CloseHandle(file);
    return bytes;
}

// What disturbs the upgrade: the older program running (in another session, where nobody closes it), a file
// in the folder that neither version put there, a deletion waiting for the restart that names a file of the
// folder in its short (8.3) form, a move of the maker's folder waiting for the restart (which would carry the
// installation away), Windows Installer's rollback turned off (the package only: nothing could bring the
// older version back after its removal), and a file of the older version that comes into use after the setup
// program's look and before its writing (the follow-up run started at another user's logon, a scanner): with
// a page between the two, it comes into use while the page is up.
enum class Disturbance {
    OlderProgramRunning,
    ForeignFile,
    PendingInShortForm,
    MakerFolderMoved,
    RollbackTurnedOff,
    FileComesIntoUse,
    StartMenuEntryUnwritable,  // a folder in the place of the Start menu entry: the writing fails late
};

struct UpgradeCase {
    const char* name;
    Tool tool;  // Tool::Setup over the older setup program's installation, Tool::Msiexec over the older package's
    Disturbance disturbance;
    long exitCode;  // of the refused upgrade
};

const UpgradeCase kUpgradeCases[] = {
    {"SetupWhileTheOlderProgramRuns", Tool::Setup, Disturbance::OlderProgramRunning, kSetupProgramRunning},
    {"SetupOverAForeignFile", Tool::Setup, Disturbance::ForeignFile, kSetupFolderRefused},
    {"SetupWhileARemovalNamesTheFolderInItsShortForm", Tool::Setup, Disturbance::PendingInShortForm,
     kSetupRemovalPending},
    {"PackageWhileTheOlderProgramRuns", Tool::Msiexec, Disturbance::OlderProgramRunning, kInstallFailure},
    {"PackageOverAForeignFile", Tool::Msiexec, Disturbance::ForeignFile, kInstallFailure},
    {"PackageWhileARemovalNamesTheFolderInItsShortForm", Tool::Msiexec, Disturbance::PendingInShortForm,
     kInstallFailure},
    {"SetupWhileTheMakersFolderMovesAtTheRestart", Tool::Setup, Disturbance::MakerFolderMoved, kSetupRemovalPending},
    {"PackageWhileTheMakersFolderMovesAtTheRestart", Tool::Msiexec, Disturbance::MakerFolderMoved, kInstallFailure},
    {"PackageWithRollbackTurnedOff", Tool::Msiexec, Disturbance::RollbackTurnedOff, kInstallFailure},
    {"SetupWithAFileThatComesIntoUseAfterTheLook", Tool::Setup, Disturbance::FileComesIntoUse, kSetupProgramRunning},
    {"SetupThatCannotWriteTheStartMenuEntry", Tool::Setup, Disturbance::StartMenuEntryUnwritable, kSetupStopped},
};

// The first sentence of the refusal's message, in the run's language.
std::string Reason(Disturbance disturbance) {
    const std::string& folder = InstallationFolder();
    switch (disturbance) {
        case Disturbance::OlderProgramRunning:
            return test_platform::German() ? "Optivue wird gerade ausgef\xFChrt: optivue.exe im Ordner " + folder +
                                                 " ist in Gebrauch, vielleicht in der Sitzung eines anderen Benutzers."
                                           : "Optivue is running: optivue.exe in the folder " + folder +
                                                 " is in use, perhaps in another user's session.";
        case Disturbance::StartMenuEntryUnwritable:
            return e2e::StartMenuEntry() +
                   (test_platform::German() ? " konnte nicht geschrieben werden." : " could not be written.");
        case Disturbance::FileComesIntoUse:
            return test_platform::German() ? "Optivue wird gerade ausgef\xFChrt: chgtheme.exe im Ordner " + folder +
                                                 " ist in Gebrauch, vielleicht in der Sitzung eines anderen Benutzers."
                                           : "Optivue is running: chgtheme.exe in the folder " + folder +
                                                 " is in use, perhaps in another user's session.";
        case Disturbance::ForeignFile:
            return test_platform::German()
                       ? "Der Ordner " + folder +
                             " ist bereits vorhanden und enth\xE4lt uxtheme.dll, das nicht von Optivue stammt."
                       : "The folder " + folder +
                             " is already there and holds uxtheme.dll, which Optivue did not put there.";
        case Disturbance::RollbackTurnedOff:
            return test_platform::German()
                       ? "Die R\xFC"
                         "cksetzung (Rollback) von Windows Installer ist auf diesem Computer ausgeschaltet (Richtlinie "
                         "DisableRollback oder Eigenschaft DISABLEROLLBACK): Schl\xFC"
                         "ge das Upgrade nach dem Entfernen von Optivue " +
                             OlderVersion() + " fehl, k\xF6nnte nichts Optivue " + OlderVersion() + " wiederherstellen."
                       : "Windows Installer's rollback is turned off on this computer (the policy DisableRollback or "
                         "the property DISABLEROLLBACK): had the upgrade failed after the removal of Optivue " +
                             OlderVersion() + ", nothing could have brought Optivue " + OlderVersion() + " back.";
        case Disturbance::PendingInShortForm:
        case Disturbance::MakerFolderMoved:
            return test_platform::German()
                       ? "Eine Entfernung wartet auf den n\xE4"
                         "chsten Neustart von Windows, um Dateien im Ordner " +
                             folder + " zu l\xF6schen oder zu verschieben."
                       : "A removal waits for the next restart of Windows to delete or move files in the "
                         "folder " +
                             folder + ".";
    }
    return "";
}

class InstallerUpgrade : public PackageMachine, public testing::WithParamInterface<UpgradeCase> {
protected:
    bool Package() const { return GetParam().tool == Tool::Msiexec; }

    // The older version's files as they are, and its registration.
    std::vector<std::string> OlderFiles() const {
        std::vector<std::string> files;
        for (const char* name : {"optivue.exe", "chgtheme.exe", "uninstall.exe"})
            files.push_back(WholeFile(InstallationFolder() + "\\" + name));
        return files;
    }
    void ExpectOlderVersionWhole(const std::vector<std::string>& files) const {
        EXPECT_TRUE(OlderFiles() == files) << "the older version's files changed";
        if (Package()) {
            const std::vector<std::string> products = InstalledProducts();
            ASSERT_EQ(1u, products.size()) << "the older package is no longer registered";
            EXPECT_EQ(OlderVersion(), ProductInfo(products[0], INSTALLPROPERTY_VERSIONSTRING));
        } else {
            const test_platform::StoredValue version = e2e::MachineValue(kSetupUninstallKey, "DisplayVersion");
            EXPECT_EQ(OlderVersion(), std::string(version.data.begin(), version.data.end()).c_str());
        }
    }
    long Upgrade(const char* ui, std::string* message) const {
        const std::string program = Package() ? Msiexec() : e2e::SetupPath();
        const std::string arguments = Package() ? "/i \"" + e2e::PackagePath() + "\" " + ui + properties_ : ui;
        e2e::Program run(program, arguments);
        if (message) *message = e2e::ConfirmInstallerMessage(run);
        DWORD exitCode = 0;
        if (!run.WaitForExit(&exitCode)) return -1;
        return static_cast<long>(exitCode);
    }

    // The setup program with its pages: the look is done when the first page is up; a file comes into use
    // then where `holdFile`, and Enter on that page begins the installation.
    long UpgradeThroughThePages(std::string* message, bool holdFile) const {
        e2e::Program run(e2e::SetupPath(), "");
        const HWND page = run.WaitForWindow([](HWND) { return true; });
        if (!page) return -1;
        HANDLE held = INVALID_HANDLE_VALUE;
        if (holdFile) {
            held = CreateFileA((InstallationFolder() + "\\chgtheme.exe").c_str(), GENERIC_READ, FILE_SHARE_READ,
                               nullptr, OPEN_EXISTING, 0, nullptr);
            EXPECT_NE(INVALID_HANDLE_VALUE, held);
        }
        SetForegroundWindow(page);
        EXPECT_TRUE(e2e::WaitForForeground(page));
        e2e::PressKey(VK_RETURN);
        *message = e2e::ConfirmInstallerMessage(run);
        DWORD exitCode = 0;
        const bool ended = run.WaitForExit(&exitCode);
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        return ended ? static_cast<long>(exitCode) : -1;
    }

    std::string properties_;  // the package's properties on the command line
};

TEST_P(InstallerUpgrade, FinishesOrLeavesTheOlderVersionWholeAndSaysWhich) {
    const UpgradeCase& c = GetParam();
    Arrange(Package() ? Machine::OlderPackage : Machine::OlderSetup);
    if (HasFatalFailure()) return;
    const std::vector<std::string> older = OlderFiles();

    const std::string foreign = InstallationFolder() + "\\uxtheme.dll";
    std::unique_ptr<e2e::Program> running;
    switch (c.disturbance) {
        case Disturbance::OlderProgramRunning:
            running.reset(new e2e::Program(InstallationFolder() + "\\optivue.exe", ""));
            ASSERT_NE(nullptr, running->WaitForWindow([](HWND) { return true; })) << "the older program did not start";
            break;
        case Disturbance::ForeignFile:
            e2e::CreateFileWithText(foreign);
            break;
        case Disturbance::PendingInShortForm: {
            char shortForm[MAX_PATH] = "";
            ASSERT_NE(0u, GetShortPathNameA(InstallationFolder().c_str(), shortForm, MAX_PATH));
            ASSERT_NE(InstallationFolder(), shortForm) << "the folder has no short form here";
            e2e::PendDeletion(std::string(shortForm) + "\\chgtheme.exe");
            break;
        }
        case Disturbance::MakerFolderMoved:
            e2e::PendMove(e2e::MakerFolder(), "C:\\Korvani-old");
            break;
        case Disturbance::RollbackTurnedOff:
            properties_ = " DISABLEROLLBACK=1";
            break;
        case Disturbance::FileComesIntoUse:
            break;  // while the setup program's page is up
        case Disturbance::StartMenuEntryUnwritable:
            ASSERT_TRUE(DeleteFileA(e2e::StartMenuEntry().c_str()));
            ASSERT_TRUE(CreateDirectoryA(e2e::StartMenuEntry().c_str(), nullptr));
            break;
    }

    // Silent: refused with the older version whole and registered. (A silent run has no page between its
    // look and its writing.)
    const bool comesIntoUse = c.disturbance == Disturbance::FileComesIntoUse;
    if (!comesIntoUse) {
        EXPECT_EQ(c.exitCode, Upgrade(Package() ? "/qn" : "/S", nullptr));
        ExpectOlderVersionWhole(older);
    }

    // With a message: what was refused, that the new version was not installed and the older one stays.
    std::string message;
    const bool undone = c.disturbance == Disturbance::StartMenuEntryUnwritable;
    EXPECT_EQ(c.exitCode, comesIntoUse || undone ? UpgradeThroughThePages(&message, comesIntoUse)
                                                 : Upgrade(Package() ? "/qb" : "", &message));
    const std::string version = OPTIVUE_VERSION_TEXT;
    // Refused once the folder was locked for the writing, the message says so; a writing that failed was undone.
    const std::string outcome =
        undone         ? (test_platform::German()
                              ? "Die Installation wurde r\xFC"
                                "ckg\xE4ngig gemacht: Optivue " +
                            version + " wurde nicht installiert, und Optivue " + OlderVersion() +
                            " bleibt unver\xE4ndert installiert."
                              : "The installation was undone: Optivue " + version + " was not installed, and Optivue " +
                            OlderVersion() + " stays installed as it was.")
        : comesIntoUse ? (test_platform::German()
                              ? "Optivue " + version +
                                    " wurde nicht installiert: Der Ordner geh\xF6rt jetzt den Administratoren, in ihm "
                                    "wurde nichts ge\xE4ndert, und Optivue " +
                                    OlderVersion() + " bleibt installiert."
                              : "Optivue " + version +
                                    " was not installed: the folder now belongs to Administrators, nothing in it was "
                                    "changed, and Optivue " +
                                    OlderVersion() + " stays installed.")
        : test_platform::German()
            ? "Optivue " + version + " wurde nicht installiert, und nichts wurde ge\xE4ndert: Optivue " +
                  OlderVersion() + " bleibt installiert."
            : "Optivue " + version + " was not installed, and nothing was changed: Optivue " + OlderVersion() +
                  " stays installed.";
    EXPECT_EQ(0u, message.find(Reason(c.disturbance) + " " + outcome)) << message;
    ExpectOlderVersionWhole(older);

    // The disturbance gone: the upgrade finishes, the new version complete and registered.
    running.reset();
    DeleteFileA(foreign.c_str());
    if (undone) RemoveDirectoryA(e2e::StartMenuEntry().c_str());
    e2e::ForgetDeletionsAtRestart();
    properties_.clear();
    EXPECT_EQ(0, Upgrade(Package() ? "/qn" : "/S", nullptr));
    if (Package()) {
        ExpectPackageInstalled();
    } else {
        ExpectSetupInstalled();
    }
}

INSTANTIATE_TEST_SUITE_P(Upgrade, InstallerUpgrade, testing::ValuesIn(kUpgradeCases),
                         [](const testing::TestParamInfo<UpgradeCase>& info) { return info.param.name; });

}  // namespace
