// The simulated kernel: the version the system reports, named mutexes, the files of the Startup folder and
// the libraries of the system folder.
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <simwin/sim.h>

#include <cstring>
#include <string>

namespace simwin {

// The reported version is built once, here. The record is zeroed first so every byte past "Service
// Pack 2" in szCSDVersion is NUL, and GetVersionExA copies the whole record out.
Kernel::Kernel() {
    std::memset(&version, 0, sizeof version);
    version.dwOSVersionInfoSize = sizeof version;
    version.dwMajorVersion = 5;
    version.dwMinorVersion = 1;
    version.dwBuildNumber = 2600;
    version.dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::strcpy(version.szCSDVersion, "Service Pack 2");
    // At the bases Windows XP gives them.
    const auto address = [](auto function) {
        // The exported functions have different signatures. Each is cast first to a plain function
        // pointer and then to FARPROC, so that all of them fit one export table.
        return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
    };
    // Each library is a file name, a base and its exports by name. LoadLibraryExA hands out the
    // base as the module handle, and GetProcAddress finds the library again by comparing a handle
    // with these bases.
    libraries.push_back({"shell32.dll",
                         0x7C9C0000,
                         {{"SHChangeNotify", address(&SHChangeNotify)},
                          {"SHGetFolderPathA", address(&SHGetFolderPathA)},
                          {"SHGetFolderPathW", address(&SHGetFolderPathW)},
                          {"ShellExecuteExA", address(&ShellExecuteExA)}}});
    libraries.push_back({"shlwapi.dll", 0x77F60000, {{"StrToIntA", address(&StrToIntA)}}});
}

// Names are compared without regard to case, so "A.LNK" and "a.lnk" are the same file.
bool Kernel::FileExists(const std::string& path) const {
    for (const std::string& file : files)
        if (SameTextIgnoringCase(file, path)) return true;
    return false;
}

// A file is added only once, ignoring case. DeleteNamedFile relies on this and stops at its first
// match.
void Kernel::AddFile(const std::string& path) {
    if (!FileExists(path)) files.push_back(path);
}

}  // namespace simwin

using simwin::machine;
using simwin::Quote;

namespace {

// Journal text for a handle: its value in hex, or "NULL".
std::string HandleName(HANDLE handle) { return handle ? simwin::Hex(reinterpret_cast<uintptr_t>(handle)) : "NULL"; }

}  // namespace

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info) {
    // Built before the record is overwritten, so the journal shows the size the caller passed, not
    // the one written back.
    const std::string args = info ? "OSVERSIONINFOA{size=" + std::to_string(info->dwOSVersionInfoSize) + "}" : "NULL";
    auto finish = [&](BOOL result) {
        machine().journal.Record("GetVersionExA", args, result);
        return result;
    };
    // A fault set for this call fails it before the arguments are looked at. The last error is
    // whatever the fault gives.
    if (auto fault = machine().faults.Check("GetVersionExA", ERROR_INVALID_PARAMETER)) {
        machine().lastError = static_cast<DWORD>(*fault);
        return finish(FALSE);
    }
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
        machine().lastError = ERROR_INVALID_PARAMETER;
        return finish(FALSE);
    }
    *info = machine().kernel.version;
    // Keeps the size field at sizeof(OSVERSIONINFOA) whatever the stored record holds.
    info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    return finish(TRUE);
}

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name) {
    simwin::Kernel& kernel = machine().kernel;
    std::string args =
        std::string(attributes ? "attributes" : "NULL") + ", " + (initialOwner ? "TRUE" : "FALSE") + ", " + Quote(name);
    if (auto fault = machine().faults.Check("CreateMutexA", ERROR_ACCESS_DENIED)) {
        machine().lastError = static_cast<DWORD>(*fault);
        machine().journal.Record("CreateMutexA", args, 0);
        return nullptr;
    }
    // An unnamed mutex is one that no other call can find.
    const std::string key = name ? name : "#unnamed" + std::to_string(kernel.nextHandle);
    // Checked before the operator[] below, which inserts a count of 0 for a new name.
    const bool existed = kernel.mutexOwnership.count(key) != 0;
    int& owned = kernel.mutexOwnership[key];
    // A new mutex starts owned once only with initialOwner. An existing one keeps its count even
    // when initialOwner is TRUE.
    if (!existed && initialOwner) owned = 1;
    // Every call gets a fresh handle, even for a name seen before. Several handles can map to one
    // key and so share one ownership count.
    const uintptr_t handle = kernel.nextHandle;
    kernel.nextHandle += 4;
    kernel.mutexHandles[handle] = key;
    machine().lastError = existed ? ERROR_ALREADY_EXISTS : 0;
    machine().journal.Record("CreateMutexA", args, static_cast<long long>(handle));
    return reinterpret_cast<HANDLE>(handle);
}

BOOL WINAPI ReleaseMutex(HANDLE mutex) {
    simwin::Kernel& kernel = machine().kernel;
    auto finish = [&](BOOL result) {
        machine().journal.Record("ReleaseMutex", HandleName(mutex), result);
        return result;
    };
    const auto handle = kernel.mutexHandles.find(reinterpret_cast<uintptr_t>(mutex));
    if (handle == kernel.mutexHandles.end()) {
        machine().lastError = ERROR_INVALID_HANDLE;
        return finish(FALSE);
    }
    // The key went into mutexOwnership when the handle was made, so this lookup finds the shared
    // count and adds nothing.
    int& owned = kernel.mutexOwnership[handle->second];
    if (owned == 0) {
        machine().lastError = ERROR_NOT_OWNER;
        return finish(FALSE);
    }
    // Ownership is a plain count: two owning creations need two releases before the next one fails
    // with ERROR_NOT_OWNER.
    --owned;
    return finish(TRUE);
}

BOOL WINAPI CloseHandle(HANDLE object) {
    simwin::Kernel& kernel = machine().kernel;
    const uintptr_t handle = reinterpret_cast<uintptr_t>(object);
    // Mutex handles are tried first. The shell's started programs are tried only when no mutex had
    // that handle. Closing a mutex handle leaves its ownership entry, so a later CreateMutexA of
    // that name reports ERROR_ALREADY_EXISTS.
    const BOOL closed = kernel.mutexHandles.erase(handle) || machine().shell.processes.erase(handle) ? TRUE : FALSE;
    if (!closed) machine().lastError = ERROR_INVALID_HANDLE;
    machine().journal.Record("CloseHandle", HandleName(object), closed);
    return closed;
}

namespace {

// Deletes the file of that name (UTF-8); the call's journal entry is the caller's.
BOOL DeleteNamedFile(const char* call, const std::string& name) {
    simwin::Kernel& kernel = machine().kernel;
    // The fault check runs before the search, so a fault set for this call fails even a file that
    // exists.
    if (auto fault = machine().faults.Check(call, ERROR_ACCESS_DENIED)) {
        machine().lastError = static_cast<DWORD>(*fault);
        return FALSE;
    }
    for (auto file = kernel.files.begin(); file != kernel.files.end(); ++file) {
        if (simwin::SameTextIgnoringCase(*file, name)) {
            // The iterator is not valid after erase, so the loop returns at once.
            kernel.files.erase(file);
            return TRUE;
        }
    }
    machine().lastError = ERROR_FILE_NOT_FOUND;
    return FALSE;
}

}  // namespace

BOOL WINAPI DeleteFileA(LPCSTR path) {
    BOOL result = FALSE;
    if (path) {
        // The ANSI bytes become UTF-8, so both calls compare the same form of the name. A null
        // path skips the fault check.
        result = DeleteNamedFile("DeleteFileA", simwin::Utf8FromAnsi(path));
    } else {
        machine().lastError = ERROR_PATH_NOT_FOUND;
    }
    machine().journal.Record("DeleteFileA", Quote(path), result);
    return result;
}

BOOL WINAPI DeleteFileW(LPCWSTR path) {
    BOOL result = FALSE;
    const std::string name = path ? simwin::Utf8FromUtf16(path) : std::string();
    if (path) {
        result = DeleteNamedFile("DeleteFileW", name);
    } else {
        machine().lastError = ERROR_PATH_NOT_FOUND;
    }
    // The journal shows the name as converted, since Quote takes a narrow string.
    machine().journal.Record("DeleteFileW", Quote(path ? name.c_str() : nullptr), result);
    return result;
}

BOOL WINAPI GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
    const auto found = machine().shell.processes.find(reinterpret_cast<uintptr_t>(process));
    BOOL result = FALSE;
    if (found == machine().shell.processes.end()) {
        machine().lastError = ERROR_INVALID_HANDLE;
    } else {
        *exitCode = machine().clock.NowMs() >= found->second.endsAtMs ? found->second.exitCode : STILL_ACTIVE;
        result = TRUE;
    }
    machine().journal.Record("GetExitCodeProcess", HandleName(process),
                             result ? static_cast<long long>(*exitCode) : -1);
    return result;
}
