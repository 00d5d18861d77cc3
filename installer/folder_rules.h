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

// True when any name of the list (the value's data: names, each ending in a NUL, as `count` UTF-16 units,
// which need not end in a NUL) is the folder or in it.
bool ListNamesFolder(const wchar_t* list, std::size_t count, const std::vector<PathComponent>& folder);

// --- Drives ----------------------------------------------------------------------------------------------

enum class DriveRule {
    CheckPermissions,  // the folder's drive keeps owners and permissions: they are checked and set
    Refuse,            // it keeps none while the system drive does: every user could change the files
    NoPermissions,     // neither keeps any (the system itself is unprotected): only names and links count
};
DriveRule ForDrives(bool folderDriveKeepsPermissions, bool systemDriveKeepsPermissions);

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
};

// The setup program's exit code for a refusal (0 for None).
int SetupExitCode(Refusal refusal);

enum class Installer { SetupProgram, Package };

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
