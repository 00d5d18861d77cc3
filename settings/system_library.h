// The system's shell libraries, loaded when a step first needs one of their functions: shell32.dll for the
// user's Startup folder (the follow-up run), the visual-style tool's start and the notice that the icons
// changed, shlwapi.dll for the numbers in the rows a size command reads. Nothing on the way to the main
// window calls them, and imported by the program they were loaded and initialised, with what they load in
// turn, at every start before the window showed.
//
// A library is loaded by its full path in the system folder, never by its bare name, which would leave the
// choice to Windows' search order (the program's folder first, and on Windows 2000 and XP the current
// folder before the system folder), where a file of that name put there by someone else would run in the
// user's name. Its own imports are looked for from the system folder too. A loaded library stays for the
// rest of the process: a later step's load finds it among the process's modules and only counts the
// reference, and nothing frees it.
#pragma once

#include <windows.h>

constexpr const char kShellLibrary[] = "shell32.dll";
constexpr const char kShellUtilitiesLibrary[] = "shlwapi.dll";

// The library `fileName` of the system folder, loaded; null when it cannot be (the folder cannot be read or
// its path leaves no room for the name, or the loader fails).
HMODULE LoadSystemLibrary(const char* fileName);

// The function `name` of `library` as the type of its declaration (decltype(&StrToIntA)); null when the
// library is null, without asking, or when it does not export the name.
template <class Function>
Function LibraryFunction(HMODULE library, const char* name) {
    if (!library) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

// The function `name` of the system library `fileName`, loaded as above.
template <class Function>
Function SystemFunction(const char* fileName, const char* name) {
    return LibraryFunction<Function>(LoadSystemLibrary(fileName), name);
}
