// The installation folder's guard. The rules, in the order it applies them:
//   - the folder's drive and the system drive must both say whether they keep permissions; where the
//     folder's drive keeps none while the system drive does (an older Windows on a FAT C:, this one on an
//     NTFS D:), every user could change the installed files, and the guard refuses; where the system drive
//     keeps none either, there are no owners or permissions to check or set, and only the rest counts;
//   - no removal waiting for the next restart may name the folder or anything in it, in any spelling
//     Windows takes (folder_rules::NamesFolder), and the list must be readable whole;
//   - from C:\Program Files down: a junction or other reparse point in the place of a folder is refused,
//     and so is a file; a folder that is not there is created with its owner and permissions in one step;
//   - C:\Program Files and the maker's folder, when they were there, must be owned by Administrators,
//     SYSTEM, TrustedInstaller or the administrator who installs, and nobody else (Power Users aside, who
//     have Modify on Windows' own program folder; CREATOR OWNER, which stands for those) may add to them,
//     delete in them or change their permissions or owner, also by an entry that only what is created below
//     inherits;
//   - the installation folder, when it was there, is used only where it is the registered installation's own
//     (an upgrade or a repeat): a handle keeps the rights it was opened with, so whoever made a folder may
//     still change it however it is locked now. That folder first gets the owner and permissions (lock),
//     then its entries are read (look): only the installed version's own files may be there, each a plain
//     file owned by a trusted account and not in use; anything else is refused and named. Any other folder
//     is refused where it holds anything; an empty one is removed and created anew, and a removal that a
//     held handle blocks or delays is the refusal.
// advapi32 loads ntmarta.dll by name at the first call that reads or sets a security descriptor, and a name
// is looked for first in the folder of the executable (where the setup program was downloaded to): the
// guard loads it by its full path in the system folder before its first such call.
#include "installer/folder_guard.h"

#include <aclapi.h>
#include <sddl.h>

namespace folder_guard {
namespace {

using folder_rules::Refusal;

// Owner Administrators; a DACL protected from the parent's: Administrators and SYSTEM full control, Users
// and Power Users read and execute, inherited by everything below. By well-known SID, the same in every
// language of Windows.
const wchar_t kSecurity[] = L"O:BAD:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)(A;OICI;0x1200a9;;;PU)";
// The setup program's working folder: Administrators and SYSTEM alone.
const wchar_t kWorkSecurity[] = L"O:BAD:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";

// Well-known SIDs, the same in every language of Windows.
const wchar_t kAdministrators[] = L"S-1-5-32-544";
const wchar_t kLocalSystem[] = L"S-1-5-18";
const wchar_t kTrustedInstaller[] = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
const wchar_t kPowerUsers[] = L"S-1-5-32-547";
const wchar_t kCreatorOwner[] = L"S-1-3-0";

// The rights that let an account change what a folder holds or who may: add a file or a folder, delete a
// child, delete, change the permissions or the owner, and the generic rights that include them.
constexpr DWORD kWriteRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | DELETE | WRITE_DAC |
                               WRITE_OWNER | GENERIC_ALL | GENERIC_WRITE;
static_assert(kWriteRights == 0x500D0046, "the write rights of a folder");

// Loads ntmarta.dll by its full path before advapi32 asks for it by name (see the head of this file). Kept
// loaded; where it is not there (as under Wine), advapi32 does without it.
void LoadSecurityLibraries() {
    static const HMODULE kLoaded = LoadSystemLibrary(L"ntmarta.dll");
    (void)kLoaded;
}

std::wstring Parent(const std::wstring& folder) { return folder.substr(0, folder.find_last_of(L'\\')); }

bool SidIs(PSID sid, const wchar_t* text) {
    PSID wanted = nullptr;
    if (!text[0] || !ConvertStringSidToSidW(text, &wanted)) return false;
    const bool same = EqualSid(sid, wanted) != FALSE;
    LocalFree(wanted);
    return same;
}

struct Trust {
    std::wstring installer;  // the administrator who installs; empty: none

    bool Owner(PSID sid) const {
        return SidIs(sid, kAdministrators) || SidIs(sid, kLocalSystem) || SidIs(sid, kTrustedInstaller) ||
               SidIs(sid, installer.c_str());
    }
    bool Writer(PSID sid) const { return Owner(sid) || SidIs(sid, kPowerUsers) || SidIs(sid, kCreatorOwner); }
};

// False where the volume does not answer.
bool KeepsPermissions(const std::wstring& root, bool* keeps) {
    DWORD flags = 0;
    if (!GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)) return false;
    *keeps = (flags & FILE_PERSISTENT_ACLS) != 0;
    return true;
}

// The system drive's root, as "C:\"; empty when it cannot be told.
std::wstring SystemRoot() {
    const std::wstring folder = SystemFolder();
    if (folder.size() < 3 || folder[1] != L':') return L"";
    return folder.substr(0, 3);
}

// Frees a descriptor the system allocated, on every path.
struct LocalDescriptor {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ~LocalDescriptor() {
        if (descriptor) LocalFree(descriptor);
    }
};

enum class Safety { Safe, Unsafe, Unreadable };

// A folder above the installation folder: owned by a trusted account, and changeable by trusted ones only.
Safety FolderAboveSafety(const std::wstring& folder, const Trust& trust) {
    PSID owner = nullptr;
    PACL dacl = nullptr;
    LocalDescriptor held;
    if (GetNamedSecurityInfoW(const_cast<wchar_t*>(folder.c_str()), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr, &dacl, nullptr,
                              &held.descriptor) != ERROR_SUCCESS)
        return Safety::Unreadable;
    if (!owner || !trust.Owner(owner) || !dacl) return Safety::Unsafe;  // no DACL: everybody may do everything
    ACL_SIZE_INFORMATION size = {};
    if (!GetAclInformation(dacl, &size, sizeof size, AclSizeInformation)) return Safety::Unreadable;
    for (DWORD i = 0; i < size.AceCount; ++i) {
        ACE_HEADER* header = nullptr;
        if (!GetAce(dacl, i, reinterpret_cast<void**>(&header))) return Safety::Unreadable;
        // A denying or auditing entry grants nothing; an entry of a kind not read here is not trusted.
        if (header->AceType == ACCESS_DENIED_ACE_TYPE || header->AceType == SYSTEM_AUDIT_ACE_TYPE ||
            header->AceType == SYSTEM_ALARM_ACE_TYPE)
            continue;
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) return Safety::Unsafe;
        // Inherit-only entries count: a folder created below would take them.
        auto* ace = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
        if ((ace->Mask & kWriteRights) && !trust.Writer(reinterpret_cast<PSID>(&ace->SidStart))) return Safety::Unsafe;
    }
    return Safety::Safe;
}

// A file's owner, who may always change its permissions: a trusted account.
Safety OwnerSafety(const std::wstring& path, const Trust& trust) {
    PSID owner = nullptr;
    LocalDescriptor held;
    if (GetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                              nullptr, nullptr, nullptr, &held.descriptor) != ERROR_SUCCESS)
        return Safety::Unreadable;
    return owner && trust.Owner(owner) ? Safety::Safe : Safety::Unsafe;
}

// The folder's components with the short (8.3) names of those that are there.
std::vector<folder_rules::PathComponent> FolderComponents(const std::wstring& folder) {
    std::vector<folder_rules::PathComponent> components;
    std::wstring prefix;
    for (const std::wstring& part : folder_rules::Components(folder)) {
        prefix += prefix.empty() ? part : L"\\" + part;
        folder_rules::PathComponent component = {part, L""};
        wchar_t shortPath[MAX_PATH] = L"";
        const DWORD length = components.empty() ? 0 : GetShortPathNameW(prefix.c_str(), shortPath, MAX_PATH);
        if (length > 0 && length < MAX_PATH) {
            const std::wstring text = shortPath;
            component.shortName = text.substr(text.find_last_of(L'\\') + 1);
        }
        components.push_back(component);
    }
    return components;
}

// Reads one list of the Session Manager's removals at the restart whole. None: no refusal; a value that is
// there and cannot be read whole, or is of another type, is a refusal.
Refusal PendingIn(HKEY key, const wchar_t* name, const std::vector<folder_rules::PathComponent>& folder) {
    DWORD type = 0;
    DWORD bytes = 0;
    LONG read = RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes);
    if (read == ERROR_FILE_NOT_FOUND) return Refusal::None;
    // The value may grow between the two reads: a few more tries with the size it then has.
    for (int tries = 0; read == ERROR_SUCCESS && tries < 4; ++tries) {
        // Two zero units more than the value holds: the list ends whatever it holds.
        const SIZE_T size = bytes + 2 * sizeof(wchar_t);
        auto* data = static_cast<wchar_t*>(LocalAlloc(LPTR, size));
        if (!data) return Refusal::PendingUnreadable;
        DWORD got = bytes;
        read = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &got);
        if (read == ERROR_MORE_DATA) {
            LocalFree(data);
            bytes = got;
            read = ERROR_SUCCESS;
            continue;
        }
        Refusal refusal = Refusal::PendingUnreadable;
        if (read == ERROR_SUCCESS && type == REG_MULTI_SZ && got <= bytes)
            refusal = folder_rules::ListTouchesFolder(data, got / sizeof(wchar_t), folder) ? Refusal::RemovalPending
                                                                                           : Refusal::None;
        LocalFree(data);
        return refusal;
    }
    return Refusal::PendingUnreadable;
}

Refusal PendingRemoval(const std::wstring& folder) {
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0,
                                      KEY_QUERY_VALUE, &key);
    if (opened == ERROR_FILE_NOT_FOUND) return Refusal::None;
    if (opened != ERROR_SUCCESS) return Refusal::PendingUnreadable;
    const std::vector<folder_rules::PathComponent> components = FolderComponents(folder);
    // The second list is one that later versions of Windows keep beside the first; read where it is there.
    Refusal refusal = PendingIn(key, L"PendingFileRenameOperations", components);
    if (refusal == Refusal::None) refusal = PendingIn(key, L"PendingFileRenameOperations2", components);
    RegCloseKey(key);
    return refusal;
}

// An installed file that a running program holds: it cannot be opened for writing by anyone else. Opening
// changes nothing.
Refusal InUse(const std::wstring& path) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return Refusal::None;
    }
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? Refusal::ProgramRunning
                                                                             : Refusal::Unreadable;
}

// Every entry of the installation folder is the installed version's own, owned by a trusted account and
// not in use; otherwise the refusal, with the entry in *entry.
Refusal Entries(const std::wstring& folder, const Request& request, const Trust& trust, bool permissions,
                std::wstring* entry) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return Refusal::Unreadable;  // even an empty folder lists "." and ".."
    Refusal refusal = Refusal::None;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        *entry = name;
        const bool folderOrLink =
            (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0;
        if (!folder_rules::IsOwnEntry(name, folderOrLink, request.own)) {
            refusal = Refusal::HoldsOthers;
            break;
        }
        const std::wstring path = folder + L"\\" + name;
        if (permissions) {
            const Safety owner = OwnerSafety(path, trust);
            if (owner != Safety::Safe) {
                refusal = owner == Safety::Unreadable ? Refusal::Unreadable : Refusal::HoldsOthers;
                break;
            }
        }
        if (request.checkInUse) refusal = InUse(path);
        if (refusal != Refusal::None) break;
    } while (FindNextFileW(search, &found));
    if (refusal == Refusal::None && GetLastError() != ERROR_NO_MORE_FILES) {
        entry->clear();
        refusal = Refusal::Unreadable;
    }
    FindClose(search);
    if (refusal == Refusal::None) entry->clear();
    return refusal;
}

}  // namespace

namespace {

// The drives: the folder's and the system's must both answer; one without permissions beside one with them
// is refused. *permissions: whether owners and permissions are checked and set.
Refusal CheckDrives(Result* result, bool* permissions) {
    const std::wstring root = result->folder.substr(0, 3);
    const std::wstring systemRoot = SystemRoot();
    result->drive = root.substr(0, 2);
    result->systemDrive = systemRoot.substr(0, 2);
    bool folderKeeps = false;
    bool systemKeeps = false;
    if (!KeepsPermissions(root, &folderKeeps)) {
        result->folder = root;
        return Refusal::Unreadable;
    }
    if (systemRoot.empty() || !KeepsPermissions(systemRoot, &systemKeeps)) {
        result->folder = systemRoot;
        return Refusal::Unreadable;
    }
    const folder_rules::DriveRule drives = folder_rules::ForDrives(folderKeeps, systemKeeps);
    *permissions = drives == folder_rules::DriveRule::CheckPermissions;
    return drives == folder_rules::DriveRule::Refuse ? Refusal::DriveWithoutPermissions : Refusal::None;
}

// What the guard needs for each folder: the request, whom it trusts, the descriptor a folder is created
// with, and whether the drive keeps permissions.
struct Context {
    const Request& request;
    Trust trust;
    SECURITY_ATTRIBUTES attributes;
    PSECURITY_DESCRIPTOR security;
    bool permissions;
};

// Gives a folder the owner and protected DACL of kSecurity.
bool Lock(const std::wstring& folder, PSECURITY_DESCRIPTOR security) {
    PSID owner = nullptr;
    PACL dacl = nullptr;
    BOOL present = FALSE, defaulted = FALSE;
    GetSecurityDescriptorOwner(security, &owner, &defaulted);
    GetSecurityDescriptorDacl(security, &present, &dacl, &defaulted);
    return SetNamedSecurityInfoW(
               const_cast<wchar_t*>(folder.c_str()), SE_FILE_OBJECT,
               OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, owner,
               nullptr, dacl, nullptr) == ERROR_SUCCESS;
}

// Whether a folder holds no entry; false where it cannot be listed.
bool IsEmpty(const std::wstring& folder, bool* empty) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;  // even an empty folder lists "." and ".."
    *empty = true;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") *empty = false;
    } while (*empty && FindNextFileW(search, &found));
    const bool whole = !*empty || GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    return whole;
}

// A folder above the installation folder that is there: owned and changeable by trusted accounts only.
Refusal CheckFolderAbove(const std::wstring& folder, const Context& context) {
    const Safety safety = context.permissions ? FolderAboveSafety(folder, context.trust) : Safety::Safe;
    if (safety == Safety::Safe) return Refusal::None;
    return safety == Safety::Unreadable ? Refusal::Unreadable : Refusal::NotAdministrators;
}

// The installation folder that is there: the registered installation's is locked, then looked at; an
// empty one of nobody's is made anew; any other is refused.
Refusal CheckInstallationFolder(const std::wstring& folder, const Context& context, Result* result) {
    const Request& request = context.request;
    bool empty = false;
    if (!request.registered && !IsEmpty(folder, &empty)) return Refusal::Unreadable;
    switch (folder_rules::ForExistingFolder(request.registered, empty)) {
        case folder_rules::ExistingFolder::Refuse:
            return Refusal::MadeByOthers;
        case folder_rules::ExistingFolder::Replace:
            if (!request.change) return Refusal::None;
            // A handle held open keeps the folder (or its name, while its deletion waits for the handle).
            if (!RemoveDirectoryW(folder.c_str()) ||
                !CreateDirectoryW(folder.c_str(), const_cast<SECURITY_ATTRIBUTES*>(&context.attributes)))
                return Refusal::NotReplaced;
            return Refusal::None;
        case folder_rules::ExistingFolder::Adopt:
            break;
    }
    // Lock, then look: once the folder is the administrators' alone, nobody else can add an entry, and the
    // entries read then are all there is.
    if (request.change && context.permissions) {
        if (!Lock(folder, context.security)) return Refusal::NotLocked;
        result->folderLocked = true;
    }
    return Entries(folder, request, context.trust, context.permissions, &result->entry);
}

}  // namespace

Result Guard(const Request& request) {
    LoadSecurityLibraries();
    Result result;
    result.folder = request.folder;
    bool permissions = false;
    result.refusal = CheckDrives(&result, &permissions);
    if (result.refusal != Refusal::None) return result;

    result.refusal = PendingRemoval(request.folder);
    if (result.refusal != Refusal::None) return result;

    LocalDescriptor security;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kSecurity, SDDL_REVISION_1, &security.descriptor,
                                                              nullptr)) {
        result.refusal = Refusal::NotLocked;
        return result;
    }
    Context context = {request,
                       Trust{request.administrator},
                       {sizeof(SECURITY_ATTRIBUTES), security.descriptor, FALSE},
                       security.descriptor,
                       permissions};

    const std::wstring levels[] = {Parent(Parent(request.folder)), Parent(request.folder), request.folder};
    for (const std::wstring& level : levels) {
        result.folder = level;
        const DWORD found = GetFileAttributesW(level.c_str());
        if (found == INVALID_FILE_ATTRIBUTES) {
            const DWORD error = GetLastError();
            if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
                result.refusal = Refusal::Unreadable;
                return result;
            }
            if (!request.change) break;  // nor is anything below it
            // A folder that appeared since it was looked for is refused: what it holds was not checked.
            if (!CreateDirectoryW(level.c_str(), &context.attributes)) {
                result.refusal = Refusal::NotLocked;
                return result;
            }
            continue;
        }
        if (found & FILE_ATTRIBUTE_REPARSE_POINT) {
            result.refusal = Refusal::IsLink;
            return result;
        }
        if (!(found & FILE_ATTRIBUTE_DIRECTORY)) {
            result.refusal = Refusal::NotAFolder;
            return result;
        }
        result.refusal = level == request.folder ? CheckInstallationFolder(level, context, &result)
                                                 : CheckFolderAbove(level, context);
        if (result.refusal != Refusal::None) return result;
    }
    result.folder = request.folder;
    return result;
}

Before Remember(const std::wstring& folder, bool registered) {
    LoadSecurityLibraries();
    Before before;
    const std::wstring levels[] = {Parent(Parent(folder)), Parent(folder), folder};
    for (const std::wstring& level : levels)
        if (GetFileAttributesW(level.c_str()) == INVALID_FILE_ATTRIBUTES) before.missing.push_back(level);
    // A folder of nobody's is made anew: a rollback deletes the new one, as a missing one.
    if (before.missing.empty() && !registered) {
        before.missing.push_back(folder);
        return before;
    }
    bool keeps = false;
    if (!before.missing.empty() || !KeepsPermissions(folder.substr(0, 3), &keeps) || !keeps) return before;
    LocalDescriptor held;
    PSID owner = nullptr;
    PACL dacl = nullptr;
    wchar_t* text = nullptr;
    if (GetNamedSecurityInfoW(const_cast<wchar_t*>(folder.c_str()), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr, &dacl, nullptr,
                              &held.descriptor) == ERROR_SUCCESS &&
        ConvertSecurityDescriptorToStringSecurityDescriptorW(
            held.descriptor, SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &text, nullptr)) {
        before.folderSecurity = text;
        LocalFree(text);
    }
    return before;
}

void Restore(const std::wstring& folder, const Before& before) {
    LoadSecurityLibraries();
    LocalDescriptor security;
    if (!before.folderSecurity.empty() &&
        ConvertStringSecurityDescriptorToSecurityDescriptorW(before.folderSecurity.c_str(), SDDL_REVISION_1,
                                                             &security.descriptor, nullptr)) {
        PSID owner = nullptr;
        PACL dacl = nullptr;
        BOOL present = FALSE, defaulted = FALSE;
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        GetSecurityDescriptorOwner(security.descriptor, &owner, &defaulted);
        GetSecurityDescriptorDacl(security.descriptor, &present, &dacl, &defaulted);
        GetSecurityDescriptorControl(security.descriptor, &control, &revision);
        const SECURITY_INFORMATION inheritance =
            (control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION;
        SetNamedSecurityInfoW(const_cast<wchar_t*>(folder.c_str()), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION | inheritance, owner, nullptr,
                              present ? dacl : nullptr, nullptr);
    }
    for (auto level = before.missing.rbegin(); level != before.missing.rend(); ++level)
        RemoveDirectoryW(level->c_str());  // only where it is empty again
}

bool OwnInstalledFile(const std::wstring& path) {
    LoadSecurityLibraries();
    bool keeps = false;
    if (!KeepsPermissions(path.substr(0, 3), &keeps)) return false;
    if (!keeps) return true;
    PSID administrators = nullptr;
    if (!ConvertStringSidToSidW(kAdministrators, &administrators)) return false;
    const bool owned =
        SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                              administrators, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    LocalFree(administrators);
    return owned;
}

std::wstring ProcessUserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return L"";
    std::wstring text;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    void* user = size ? LocalAlloc(LPTR, size) : nullptr;
    wchar_t* sid = nullptr;
    if (user && GetTokenInformation(token, TokenUser, user, size, &size) &&
        ConvertSidToStringSidW(static_cast<TOKEN_USER*>(user)->User.Sid, &sid)) {
        text = sid;
        LocalFree(sid);
    }
    if (user) LocalFree(user);
    CloseHandle(token);
    return text;
}

std::wstring SystemFolder() {
    wchar_t folder[MAX_PATH] = L"";
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return L"";
    return std::wstring(folder, length);
}

HMODULE LoadSystemLibrary(const wchar_t* name) {
    const std::wstring folder = SystemFolder();
    if (folder.empty()) return nullptr;
    return LoadLibraryExW((folder + L"\\" + name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

bool LockWorkFolder(const std::wstring& folder) {
    LoadSecurityLibraries();
    bool keeps = false;
    if (!KeepsPermissions(folder.substr(0, 3), &keeps)) return false;
    if (!keeps) return true;
    LocalDescriptor security;
    return ConvertStringSecurityDescriptorToSecurityDescriptorW(kWorkSecurity, SDDL_REVISION_1, &security.descriptor,
                                                                nullptr) &&
           Lock(folder, security.descriptor);
}

// --- The installed version's files during an upgrade ------------------------------------------------------

AsideFiles::~AsideFiles() { Close(); }

void AsideFiles::Close() {
    for (Held& held : held_)
        if (held.handle != INVALID_HANDLE_VALUE) CloseHandle(held.handle);
    held_.clear();
}

Refusal AsideFiles::SetAside(const std::wstring& folder, const std::vector<std::wstring>& names, std::wstring* entry) {
    Close();
    folder_ = folder;
    names_ = names;
    // First every file is held: writing is what a running program or a scanner that has it open refuses, and
    // sharing only its deletion keeps everybody else out until it is dropped or put back.
    for (const std::wstring& name : names) {
        const std::wstring path = folder + L"\\" + name;
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) continue;
            *entry = name;
            Close();
            return Refusal::Unreadable;
        }
        HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            *entry = name;
            Close();
            return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? Refusal::ProgramRunning
                                                                                     : Refusal::Unreadable;
        }
        held_.push_back({path, L"", handle});
    }
    // Then each moves to a name of its own beside it, in the same locked folder.
    const DWORD stamp = GetTickCount() ^ GetCurrentProcessId();
    for (Held& held : held_) {
        std::wstring suffix = L".00000000.old";
        for (int digit = 0; digit < 8; ++digit) suffix[8 - digit] = L"0123456789abcdef"[(stamp >> (4 * digit)) & 0xF];
        const std::wstring aside = held.path + suffix;
        if (!MoveFileExW(held.path.c_str(), aside.c_str(), 0)) {
            *entry = held.path.substr(folder.size() + 1);
            PutBack();
            return Refusal::Unreadable;
        }
        held.aside = aside;
    }
    entry->clear();
    return Refusal::None;
}

bool AsideFiles::PutBack() {
    bool whole = true;
    // What the installation wrote under the names goes first (a file still in its place stays), then each file
    // goes back.
    for (const std::wstring& name : names_) {
        const std::wstring path = folder_ + L"\\" + name;
        bool inPlace = false;
        for (const Held& held : held_)
            if (held.path == path && held.aside.empty()) inPlace = true;
        if (inPlace || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        if (!DeleteFileW(path.c_str())) whole = false;
    }
    for (Held& held : held_) {
        if (held.aside.empty()) continue;
        if (MoveFileExW(held.aside.c_str(), held.path.c_str(), 0))
            held.aside.clear();
        else
            whole = false;
    }
    Close();
    names_.clear();
    return whole;
}

bool AsideFiles::Drop() {
    bool gone = true;
    for (Held& held : held_) {
        if (held.aside.empty()) continue;
        // Deleted when the handle that holds it closes; where it cannot be, at the next restart.
        if (!DeleteFileW(held.aside.c_str())) {
            MoveFileExW(held.aside.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
            gone = false;
        }
    }
    Close();
    names_.clear();
    return gone;
}

}  // namespace folder_guard
