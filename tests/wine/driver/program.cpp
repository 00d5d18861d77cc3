/*
 * Starts and follows the processes that the Wine end-to-end drivers test. The path of the program
 * under test is read once from the command line into a global as a Windows path, and every Program
 * built without a path starts that one. Each Program runs its process through Start, which can
 * hold it suspended or pipe its output back. It finds the process's windows by listing the visible
 * top-level windows that belong to its process id, and it terminates the process on destruction.
 * UseVersion writes Wine's per-program version setting, so it has to run before the start it is
 * meant for, as the constructors that take a version do.
 */
#include "tests/wine/driver/program.h"

#include "res/resource_ids.h"
#include "tests/support/test_platform.h"
#include "tests/wine/driver/message_box.h"
#include "tests/wine/driver/waits.h"
#include "tests/wine/driver/window_reading.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace e2e {
namespace {

// Set by SetProgramPath, normally from RunTestsOfProgram, and empty until then; the default
// Program constructor starts whatever it holds.
std::string g_programPath;

constexpr const char* kAppDefaults = "Software\\Wine\\AppDefaults\\";

// Carries the process id into EnumWindows' callback through its LPARAM, and collects the matching
// windows in the order they are enumerated.
struct Search {
    DWORD processId;
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
    Search* search = reinterpret_cast<Search*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window)) search->windows.push_back(window);
    // Returning TRUE keeps the enumeration going, so every top-level window is checked.
    return TRUE;
}

std::vector<HWND> VisibleTopLevel(DWORD processId) {
    Search search{processId, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.windows;
}

std::string Describe(HWND window) { return ClassName(window) + " \"" + Text(window) + "\""; }

}  // namespace

// Example: "/tmp/optivue.exe" becomes "Z:\tmp\optivue.exe"; "C:/x/y.exe" only has its slashes
// turned into backslashes.
std::string WindowsPath(const std::string& path) {
    // A Unix path is found through the drive that Wine maps to the root.
    std::string windows = !path.empty() && path[0] == '/' ? "Z:" + path : path;
    for (char& c : windows)
        if (c == '/') c = '\\';
    return windows;
}

// Matches by prefix, so the first argument that starts with `name` wins and its remainder is
// returned: "--program=/tmp/a.exe" gives "/tmp/a.exe". argv[0] is skipped.
std::string OptionValue(int argc, char** argv, const char* name) {
    const size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, length) == 0) return argv[i] + length;
    return "";
}

void SetProgramPath(const std::string& path) { g_programPath = WindowsPath(path); }
const std::string& ProgramPath() { return g_programPath; }

int RunTestsOfProgram(int argc, char** argv, const char* usage) {
    // GoogleTest takes its own options out of argc and argv first, so the search below sees only
    // what is left.
    testing::InitGoogleTest(&argc, argv);
    SetProgramPath(OptionValue(argc, argv, "--program="));
    if (ProgramPath().empty()) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return 2;
    }
    return RUN_ALL_TESTS();
}

void UseVersion(const char* version, const std::string& programPath) {
    // The key is named after the text after the last backslash. For a path with no backslash,
    // find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is used. Example:
    // "Z:\tmp\optivue.exe" gives "...AppDefaults\optivue.exe".
    const std::string key = kAppDefaults + programPath.substr(programPath.find_last_of('\\') + 1);
    if (version)
        test_platform::PutString(key, "Version", version);
    else
        test_platform::DeleteKeyTree(key);
}

// Delegates with the global path, so SetProgramPath must have run before this constructor.
Program::Program(const char* version) : Program(g_programPath, "", version) {}

Program::Program(const std::string& path, const std::string& arguments, const char* version, bool held) {
    UseVersion(version, path);
    Start(path, arguments, held, StandardHandles::Inherited);
}

Program::Program(const std::string& path, const std::string& arguments, StandardHandles handles) {
    Start(path, arguments, false, handles);
}

void Program::Start(const std::string& path, const std::string& arguments, bool held, StandardHandles handles) {
    // The path is quoted so that spaces in it keep it one argument. CreateProcessA may write into
    // the command-line buffer, so a mutable string is passed.
    std::string commandLine = "\"" + path + "\"" + (arguments.empty() ? "" : " " + arguments);
    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    HANDLE writeEnd = nullptr;
    // STARTF_USESTDHANDLES, with the three handles left zeroed by the memset, hands the child null
    // standard handles.
    if (handles == StandardHandles::None) startup.dwFlags = STARTF_USESTDHANDLES;  // each of them null
    if (handles == StandardHandles::Captured) {
        // The pipe is made inheritable so that the child receives the write end. The read end is
        // then made non-inheritable, so that the child holds no copy of it and the reader can see
        // the pipe end.
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        // When the pipe cannot be made, process_ stays zeroed, so Started() is false and the other
        // members do nothing.
        if (!CreatePipe(&output_, &writeEnd, &inherit, 0)) return;
        SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = writeEnd;
        startup.hStdError = writeEnd;
    }
    const BOOL inheritHandles = handles == StandardHandles::Captured;
    // Handles are inherited only in the captured case. If CreateProcessA fails, process_ is zeroed
    // so that Started() stays false and the destructor closes nothing.
    if (!CreateProcessA(path.c_str(), &commandLine[0], nullptr, nullptr, inheritHandles, held ? CREATE_SUSPENDED : 0,
                        nullptr, nullptr, &startup, &process_))
        std::memset(&process_, 0, sizeof process_);
    // Only the program holds the pipe's write end now: the pipe ends when the program does.
    if (writeEnd) CloseHandle(writeEnd);
    // A process that is not held is let go at once. Resume also closes the thread handle, which
    // nothing else uses.
    if (process_.hProcess && !held) Resume();
}

std::string Program::ReadOutputToTheEnd() {
    std::string output;
    // Returns empty when there is no pipe (any StandardHandles other than Captured) or when no
    // process started.
    if (!output_ || !process_.hProcess) return output;
    char buffer[512];
    DWORD got = 0;
    while (ReadFile(output_, buffer, sizeof buffer, &got, nullptr) && got > 0) output.append(buffer, got);
    return output;
}

void Program::Resume() {
    // Safe to call repeatedly: hThread is cleared after the first call, which lets the destructor
    // call it again.
    if (!process_.hThread) return;
    ResumeThread(process_.hThread);
    CloseHandle(process_.hThread);
    process_.hThread = nullptr;
}

Program::~Program() {
    // A held process is resumed before it is ended, which also releases its thread handle.
    Resume();
    if (output_) CloseHandle(output_);
    if (!process_.hProcess) return;
    // A process that is still running is terminated with exit code 1, and the destructor waits up
    // to kWaitMs for it before closing the handle.
    if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0) {
        TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, kWaitMs);
    }
    CloseHandle(process_.hProcess);
}

HWND Program::WaitForWindow(const std::function<bool(HWND)>& match, DWORD pollMs) const {
    // A poll interval of 0 would never advance the loop, so null is returned at once.
    if (!process_.hProcess || pollMs == 0) return nullptr;
    // Runs about kWaitMs / pollMs rounds. Each round checks the windows, then waits pollMs on the
    // process; that wait returns early and gives null when the process ends.
    for (DWORD waited = 0; waited < kWaitMs; waited += pollMs) {
        for (HWND window : VisibleTopLevel(process_.dwProcessId))
            if (match(window)) return window;
        if (WaitForSingleObject(process_.hProcess, pollMs) == WAIT_OBJECT_0) return nullptr;
    }
    return nullptr;
}

HWND Program::WaitForMainDialog() const {
    // Requires the Normal Size control, so a message box or confirmation with the same class and
    // title is not taken.
    const HWND dialog = WaitForWindow([](HWND window) {
        return ClassName(window) == "#32770" && Text(window) == "Optivue" &&
               GetDlgItem(window, IDC_NORMAL_SIZE) != nullptr;
    });
    // Shown is not yet ready: the first input must find the dialog waiting for it.
    if (dialog) {
        // Waits until the process first waits for input, then hands the dialog to Sync before the
        // caller gets it.
        WaitForInputIdle(process_.hProcess, kWaitMs);
        Sync(dialog);
    }
    return dialog;
}

HWND Program::WaitForMessageBox() const {
    return WaitForWindow([](HWND window) { return IsMessageBox(window) && Text(window) == "Optivue"; });
}

HWND Program::WaitForConfirmation() const {
    return WaitForWindow([](HWND window) {
        // The absence of IDC_NORMAL_SIZE tells the confirmation apart from the main dialog, which
        // has the same class and title.
        return ClassName(window) == "#32770" && Text(window) == "Optivue" &&
               GetDlgItem(window, IDC_CONFIRM_MESSAGE) != nullptr && GetDlgItem(window, IDOK) != nullptr &&
               GetDlgItem(window, IDC_NORMAL_SIZE) == nullptr;
    });
}

HWND Program::WaitForChangedNotice() const {
    return WaitForWindow([](HWND window) {
        // Only the first Static child is compared, so the notice text must be in that control.
        const HWND text = FindWindowExA(window, nullptr, "Static", nullptr);
        return ClassName(window) == "#32770" && Text(window) == "Optivue" && text &&
               Text(text) == "Settings have changed.";
    });
}

bool Program::WaitForExit(DWORD* exitCode, DWORD timeoutMs) {
    if (!process_.hProcess) return false;
    // Each round adds the window descriptions not yet in windowsSeen_, keeping first-seen order
    // with no duplicates, then waits up to kPollMs for the end.
    for (DWORD waited = 0; waited < timeoutMs; waited += kPollMs) {
        for (const std::string& seen : VisibleWindows()) {
            bool known = false;
            for (const std::string& recorded : windowsSeen_) known = known || recorded == seen;
            if (!known) windowsSeen_.push_back(seen);
        }
        if (WaitForSingleObject(process_.hProcess, kPollMs) == WAIT_OBJECT_0) {
            // The exit code is read only when the caller passes a pointer; on timeout it is left
            // as the caller set it.
            if (exitCode) GetExitCodeProcess(process_.hProcess, exitCode);
            return true;
        }
    }
    return false;
}

std::vector<std::string> Program::VisibleWindows() const {
    std::vector<std::string> described;
    // Each entry is the class name, a space and the quoted title.
    for (HWND window : VisibleTopLevel(process_.dwProcessId)) described.push_back(Describe(window));
    return described;
}

std::string StartupFolder() {
    char path[MAX_PATH] = "";
    // CSIDL_FLAG_CREATE makes the folder when it is missing; if the call fails, path stays empty
    // and an empty string is returned.
    SHGetFolderPathA(nullptr, CSIDL_STARTUP | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

// Any attributes count, so a directory at the path also counts as existing.
bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void CreateFileWithText(const std::string& path) {
    // CREATE_ALWAYS replaces an existing file. The ASSERT returns from this function and fails the
    // test when the file cannot be opened.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << path;
    DWORD written = 0;
    // The content is the four bytes of "link".
    WriteFile(file, "link", 4, &written, nullptr);
    CloseHandle(file);
}

}  // namespace e2e
