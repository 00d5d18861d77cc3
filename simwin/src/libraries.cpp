// The simulated system folder and its libraries: a library is loaded by its full path there, and hands out
// the simulated platform's own functions.
#include <simwin/sim.h>

#include <cstring>
#include <string>

namespace simwin {

// Only the file name is matched, without regard to case; the folder is LoadLibraryExA's concern.
// The pointer returned points into libraries.
Kernel::Library* Kernel::FindLibrary(const std::string& fileName) {
    for (Library& library : libraries)
        if (SameTextIgnoringCase(library.fileName, fileName)) return &library;
    return nullptr;
}

// Removes the first library of that name, if there is one. Nothing happens when none matches.
void Kernel::RemoveLibrary(const std::string& fileName) {
    for (auto library = libraries.begin(); library != libraries.end(); ++library) {
        if (SameTextIgnoringCase(library->fileName, fileName)) {
            libraries.erase(library);
            return;
        }
    }
}

}  // namespace simwin

using simwin::machine;
using simwin::Quote;

namespace {

// The library a loaded module's handle stands for, or null.
simwin::Kernel::Library* LoadedLibrary(HMODULE module) {
    // Only a library that has been loaded answers to its base. A handle equal to the base of a
    // library never loaded gives null, so GetProcAddress fails with ERROR_INVALID_HANDLE.
    for (simwin::Kernel::Library& library : machine().kernel.libraries)
        if (library.loaded && library.base == reinterpret_cast<uintptr_t>(module)) return &library;
    return nullptr;
}

}  // namespace

UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size) {
    const std::string& folder = machine().kernel.systemFolder;
    const std::string args = std::string(buffer ? "buffer" : "NULL") + ", " + std::to_string(size);
    simwin::JournalEntry entry;
    entry.call = "GetSystemDirectoryA";
    entry.args = args;
    if (auto fault = machine().faults.Check("GetSystemDirectoryA", ERROR_INVALID_PARAMETER)) {
        machine().lastError = static_cast<DWORD>(*fault);
        entry.result = 0;
    } else if (!buffer || size <= folder.size()) {
        entry.result = static_cast<long long>(folder.size() + 1);
    } else {
        std::memcpy(buffer, folder.c_str(), folder.size() + 1);
        entry.result = static_cast<long long>(folder.size());
        entry.found = Quote(folder.c_str());
    }
    const UINT result = static_cast<UINT>(entry.result);
    machine().journal.Record(std::move(entry));
    return result;
}

HMODULE WINAPI LoadLibraryExA(LPCSTR path, HANDLE file, DWORD flags) {
    simwin::Kernel& kernel = machine().kernel;
    const std::string name = path ? path : "";
    // Either slash separates the folder from the file name.
    const size_t separator = name.find_last_of("\\/");
    const std::string fileName = separator == std::string::npos ? name : name.substr(separator + 1);
    // The library is looked up before the fault check, so a fault is keyed by the library's own
    // spelling of the name when there is one.
    simwin::Kernel::Library* library = kernel.FindLibrary(fileName);
    simwin::JournalEntry entry;
    entry.call = "LoadLibraryExA";
    entry.args = Quote(path) + ", " + (file ? "file" : "NULL") + ", " + simwin::Hex(flags);
    entry.result = 0;
    if (auto fault =
            machine().faults.Check("LoadLibraryExA", ERROR_MOD_NOT_FOUND, library ? library->fileName : fileName)) {
        machine().lastError = static_cast<DWORD>(*fault);
    } else if (!library || separator == std::string::npos ||
               !simwin::SameTextIgnoringCase(name.substr(0, separator), kernel.systemFolder)) {
        machine().lastError = ERROR_MOD_NOT_FOUND;
    } else {
        // Loading only sets a flag. There is no count, so every later load returns the same base,
        // and `file` and `flags` change nothing.
        library->loaded = true;
        entry.result = static_cast<long long>(library->base);
        entry.found = simwin::Hex(library->base);
    }
    const HMODULE module = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(entry.result));
    machine().journal.Record(std::move(entry));
    return module;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name) {
    // An ordinal is a number in the name's place: its high word is 0.
    const bool byName = reinterpret_cast<uintptr_t>(name) > 0xFFFF;
    simwin::JournalEntry entry;
    entry.call = "GetProcAddress";
    entry.args = simwin::Hex(reinterpret_cast<uintptr_t>(module)) + ", " +
                 (byName ? Quote(name) : "#" + std::to_string(reinterpret_cast<uintptr_t>(name)));
    FARPROC function = nullptr;
    // An ordinal has no name to key a fault by, so the empty string is used.
    if (auto fault = machine().faults.Check("GetProcAddress", ERROR_PROC_NOT_FOUND, byName ? name : "")) {
        machine().lastError = static_cast<DWORD>(*fault);
    } else if (simwin::Kernel::Library* library = LoadedLibrary(module); !library) {
        machine().lastError = ERROR_INVALID_HANDLE;
    } else if (const auto exported = byName ? library->exports.find(name) : library->exports.end();
               exported == library->exports.end()) {
        machine().lastError = ERROR_PROC_NOT_FOUND;
    } else {
        function = exported->second;
    }
    // The address differs from one build to the next: the journal says whether there was one.
    entry.result = function != nullptr;
    machine().journal.Record(std::move(entry));
    return function;
}
