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
    // An installation of Optivue is registered (an upgrade or a repeat): the installation folder, where it is
    // there, is its own and is used; otherwise a folder that is there is made anew where empty, else refused.
    bool registered = false;
    // The names of the installed version's own files, where a version is installed: they may be in the
    // folder as plain files owned by a trusted account, and not in use.
    std::vector<std::wstring> own;
    // False: only looked at, nothing changed (a folder that is not there counts as ready). True: every
    // folder that is not there is created with its owner and permissions in one step, and the installation
    // folder that was there gets them before its entries are listed.
    bool change = false;
    // Whether the own files must not be in use. False where the caller holds them itself right after, all
    // at once (AsideFiles), which is the check that counts.
    bool checkInUse = true;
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
// `registered` as in Request: a folder that is there and nobody's is made anew, so a rollback deletes it.
Before Remember(const std::wstring& folder, bool registered);
// Deletes the folders that were missing or made anew (where they are empty again), deepest first, and gives
// the installation folder its descriptor back.
void Restore(const std::wstring& folder, const Before& before);

// Makes Administrators the owner of an installed file (nothing on a drive that keeps no owners).
bool OwnInstalledFile(const std::wstring& path);

// The system folder (system32), without a closing backslash; empty when it cannot be told.
std::wstring SystemFolder();
// The library `name` of the system folder, loaded by its full path, its own imports looked for there too;
// null when it cannot be. Windows 2000 and XP look for a bare name in the executable's folder first.
HMODULE LoadSystemLibrary(const wchar_t* name);

// The SID of the user this process runs as, as text; empty when it cannot be told.
std::wstring ProcessUserSid();

// Gives the setup program's working folder (where it extracts its plug-ins and the guard) Administrators as
// its owner and a protected DACL of Administrators and SYSTEM alone (nothing on a drive that keeps none).
bool LockWorkFolder(const std::wstring& folder);

// The installed version's files while an upgrade replaces them, all of them or none: each is held open with
// only its deletion shared (nothing can start, read or write it then) and moved to a name of its own beside
// it in the locked installation folder. Where one is in use or cannot be moved, those moved go back and
// nothing is changed.
class AsideFiles {
public:
    AsideFiles() = default;
    AsideFiles(const AsideFiles&) = delete;
    AsideFiles& operator=(const AsideFiles&) = delete;
    ~AsideFiles();

    // Sets aside each file of `names` that is in `folder`. None; ProgramRunning, with the file in use in
    // *entry; or Unreadable, with the file that could not be opened or moved.
    folder_rules::Refusal SetAside(const std::wstring& folder, const std::vector<std::wstring>& names,
                                   std::wstring* entry);
    // Deletes what was written under the names since, and puts every file back. False where one could not be
    // deleted or put back.
    bool PutBack();
    // Deletes the files set aside: gone when their handles close now; where one cannot be deleted, it is
    // deleted at the next restart, and the result is false.
    bool Drop();

private:
    struct Held {
        std::wstring path;
        std::wstring aside;  // where it was moved; empty: still in its place
        HANDLE handle;
    };
    void Close();

    std::wstring folder_;
    std::vector<std::wstring> names_;
    std::vector<Held> held_;
};

}  // namespace folder_guard
