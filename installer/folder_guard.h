// The installation folder's guard, which both installers call (folder_guard_entries.cpp): it brings the
// installation folder and the two above it (C:\Program Files and the maker's folder) to the state an
// installation needs, or refuses, saying why. It fails closed: a folder, an entry, a security descriptor,
// a volume or a registry value that cannot be read is a refusal, never "nothing there".
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "installer/folder_rules.h"

namespace folder_guard {

struct Request {
    std::wstring folder;         // the installation folder (the fixed one)
    std::wstring administrator;  // the SID of the administrator who installs, as text; empty: none
    // The names of the installed version's own files, where a version is installed (an upgrade or a
    // repeat): they may be in the folder as plain files owned by a trusted account, and not in use.
    std::vector<std::wstring> own;
    // False: only looked at, nothing changed (a folder that is not there counts as ready). True: every
    // folder that is not there is created with its owner and permissions in one step, and the installation
    // folder that was there gets them before its entries are listed.
    bool change = false;
};

struct Result {
    folder_rules::Refusal refusal = folder_rules::Refusal::None;
    std::wstring folder;  // the folder the refusal is about
    std::wstring entry;   // the entry in it, where the refusal names one
    std::wstring drive;   // the folder's drive and the system drive, as "C:"
    std::wstring systemDrive;
    bool folderLocked = false;  // the installation folder's owner and permissions were set
};

Result Guard(const Request& request);

// What an installation changes in the folders, as the look before it saw them, so that a rollback can put it
// back: the folders that were missing, and the installation folder's security descriptor where it was there
// (SDDL; empty where it was missing or its drive keeps none).
struct Before {
    std::vector<std::wstring> missing;
    std::wstring folderSecurity;
};
Before Remember(const std::wstring& folder);
// Deletes the folders that were missing (where they are empty again), deepest first, and gives the
// installation folder its descriptor back.
void Restore(const std::wstring& folder, const Before& before);

// Makes Administrators the owner of an installed file (nothing on a drive that keeps no owners).
bool OwnInstalledFile(const std::wstring& path);

// The SID of the user this process runs as, as text; empty when it cannot be told.
std::wstring ProcessUserSid();

}  // namespace folder_guard
