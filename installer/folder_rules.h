// The decisions of the installation folder's guard (folder_guard.cpp) that need no system: which names a
// removal waiting for the next restart touches, what a drive without permissions means, whose entries
// are in the folder, and the refusal's message in English or German. Plain C++, so that the host tests
// check them; both installers reach them only through the guard.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace folder_rules {

// --- Removals waiting for the next restart -------------------------------------------------------------

// One component of the installation folder's path ("C:", "Program Files", ...) as Windows may name it: its
// long name and, where the file system gave it one, its short (8.3) name; empty where it has none.
struct PathComponent {
    std::wstring longName;
    std::wstring shortName;
};

// Splits a path at its backslashes; empty components (doubled backslashes) are dropped.
std::vector<std::wstring> Components(const std::wstring& path);

// True when `name`, a name of PendingFileRenameOperations, is the folder or anything in it. The name may
// carry the "!" of a replacement and the NT prefix "\??\" (or "\DosDevices\", "\GLOBAL??\"); its
// components are compared one by one, case-insensitively, with the folder's long or short ones.
bool NamesFolder(const std::wstring& name, const std::vector<PathComponent>& folder);

// True when `name` is a folder above the installation folder that may be moved (C:\Program Files or the
// maker's folder, not the drive), in the spellings NamesFolder takes.
bool NamesFolderAbove(const std::wstring& name, const std::vector<PathComponent>& folder);

// True when a pair of the list touches the folder. The list is the value's data: pairs of names, a source
// and its destination (empty: the source is deleted), each ending in a NUL, as `count` UTF-16 units, which
// need not end in a NUL. A pair touches the folder where either name is the folder or in it, or where its
// source is a folder above it that is moved (the restart would carry the installation away with it). A
// folder above that is only deleted does not count: its deletion fails at the restart while it holds the
// installation, and an uninstaller schedules one for the maker's folder.
bool ListTouchesFolder(const wchar_t* list, std::size_t count, const std::vector<PathComponent>& folder);

// --- Drives ----------------------------------------------------------------------------------------------

enum class DriveRule {
    CheckPermissions,  // the folder's drive keeps owners and permissions: they are checked and set
    Refuse,            // it keeps none while the system drive does: every user could change the files
    NoPermissions,     // neither keeps any (the system itself is unprotected): only names and links count
};
DriveRule ForDrives(bool folderDriveKeepsPermissions, bool systemDriveKeepsPermissions);

// --- The installation folder where it is there before the installation -----------------------------------

// A handle keeps the rights it was opened with: whoever made a folder may have kept one open with the right
// to change its permissions, and no owner or permissions set later take that back. So only the folder that
// an installation of Optivue made is used as it is.
enum class ExistingFolder {
    Adopt,    // the registered installation's own (an upgrade, a repeat, a repair): locked, then looked at
    Replace,  // empty, and no registered installation's: removed and created anew (a new folder has no
              // earlier handles; a removal that a held handle blocks or delays is the refusal)
    Refuse,   // holds something, and no registered installation's
};
ExistingFolder ForExistingFolder(bool registered, bool empty);

// --- Entries of the installation folder ------------------------------------------------------------------

// An entry is the installed version's own when its name is one of `own` (case-insensitively) and it is a
// plain file: no folder and no link. Everything else is foreign.
bool IsOwnEntry(const std::wstring& name, bool folderOrLink, const std::vector<std::wstring>& own);

// --- Refusals ---------------------------------------------------------------------------------------------

enum class Refusal {
    None,
    HoldsOthers,              // an entry neither version put there (`entry`)
    IsLink,                   // the folder is a junction or another reparse point
    NotAdministrators,        // a folder above is owned or changeable by others
    NotLocked,                // the owner and permissions could not be set, or a folder not created
    Unreadable,               // the folder, an entry, or their owner and permissions could not be read
    RemovalPending,           // a removal waiting for the restart names the folder or something in it
    PendingUnreadable,        // the list of those removals could not be read whole
    DriveWithoutPermissions,  // the folder's drive keeps no permissions, the system drive does
    ProgramRunning,           // an installed file (`entry`) is in use
    MadeByOthers,             // the installation folder was there, not the registered installation's, and not empty
    NotReplaced,              // that folder was empty, but could not be removed and created anew
    NotAFolder,               // a file stands where a folder should be
    RollbackDisabled,         // an upgrade by the package while Windows Installer's rollback is turned off
    AnotherInstallation,      // another installation or removal runs
};

// The setup program's exit code for a refusal (0 for None): 7 for the folders, 8 for the removals at the
// restart, 9 for a program in use, 10 for another installation.
int SetupExitCode(Refusal refusal);

enum class Installer { SetupProgram, Package };

// --- The Application event log -----------------------------------------------------------------------------

// The type (EVENTLOG_INFORMATION_TYPE 4, EVENTLOG_WARNING_TYPE 2, EVENTLOG_ERROR_TYPE 1) and id of a run's
// one event. The setup program: 1000 installed, 1002 installed with a restart due (3010), 1004 cancelled,
// 1100 + its exit code for a refusal or an error; its uninstaller: 1001 removed, 1003 removed with a
// restart due, 1005 cancelled, 1200 + its exit code. The package's refusals: 1300 + the setup program's
// code of the same refusal (1307 to 1310), 1311 where rollback is turned off.
struct Event {
    unsigned short type;
    unsigned id;
};
Event SetupEvent(bool removal, int exitCode);
Event PackageEvent(Refusal refusal);

// What the message says besides the refusal: who reads it, what was changed and what stays installed.
struct MessageFacts {
    Refusal refusal = Refusal::None;
    Installer installer = Installer::SetupProgram;
    bool german = false;
    std::wstring product;           // "Optivue"
    std::wstring version;           // the version being installed
    std::wstring installedVersion;  // the version that is installed and stays; empty: none
    std::wstring folder;            // the folder the refusal is about
    std::wstring entry;             // the entry in it, where the refusal names one
    std::wstring drive;             // the folder's drive ("C:") and the system drive
    std::wstring systemDrive;
    bool folderLocked = false;  // the folder's owner and permissions were set before the refusal
};

// The refusal's message in the reader's language; empty for Refusal::None.
std::wstring Message(const MessageFacts& facts);

// German where the language identifier's primary language is German (any country).
bool IsGerman(unsigned languageId);

}  // namespace folder_rules
