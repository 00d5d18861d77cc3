// The programs the end-to-end drivers start under Wine: optivue.exe, named on the command line, its
// installers and the tools beside it, each process started with the system version Wine reports to it, its windows
// waited for and its end; and the user's Startup folder. What the driver reads of the windows is window_reading.h's,
// its input input.h's and its waits waits.h's.
#pragma once

#include "tests/wine/driver/waits.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace e2e {

// A Unix or a Windows path as Windows names it.
std::string WindowsPath(const std::string& path);

// The value of the command-line option `name` (such as "--program="); empty when it is not given.
std::string OptionValue(int argc, char** argv, const char* name);

// The program under test, named on the driver's command line (--program=).
void SetProgramPath(const std::string& path);
const std::string& ProgramPath();  // as Windows names it

// The whole of a main that is handed the program under test: takes GoogleTest's options and --program=,
// and runs the tests; 2, with `usage` on the standard error output, where no program is named.
int RunTestsOfProgram(int argc, char** argv, const char* usage);

// The version Wine reports to the program at `programPath` alone ("win2k", "win98", ...); null: the run's
// own.
void UseVersion(const char* version, const std::string& programPath = ProgramPath());

// What a started program gets as its standard input, output and error output.
enum class StandardHandles {
    Inherited,  // whatever the driver's process passes on
    None,       // each of them null, as optivue.exe starts the style tool: a refusal goes into a message box
    Captured,   // output and error output into a pipe that ReadOutputToTheEnd reads; input the driver's own
};

// One started process, which ends with the object if it still runs: every driver starts its programs so.
class Program {
public:
    // Starts the program with `version` reported to it (null: the run's own).
    explicit Program(const char* version = nullptr);
    // Starts another program, with its arguments; `held`: stopped before its first instruction until
    // Resume, so that several can be let go at the same moment.
    Program(const std::string& path, const std::string& arguments, const char* version = nullptr, bool held = false);
    // Starts another program with its standard handles set so, and with the system version Wine's
    // per-program setting for it says, which this leaves as it is.
    Program(const std::string& path, const std::string& arguments, StandardHandles handles);
    void Resume();
    // Ends the process if it still runs.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return process_.hProcess != nullptr; }
    DWORD Id() const { return process_.dwProcessId; }
    HANDLE Handle() const { return process_.hProcess; }
    bool Ended() const { return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; }

    // The first visible top-level window of the process that `match` accepts, waited for, looking again every
    // `pollMs` (a benchmark looks every millisecond); null when none came or the process ended first.
    HWND WaitForWindow(const std::function<bool(HWND)>& match, DWORD pollMs = kPollMs) const;
    // The main dialog: "Optivue" with the "Normal Size" button.
    HWND WaitForMainDialog() const;
    // A message box: "Optivue" with the message text (control 0xFFFF).
    HWND WaitForMessageBox() const;
    // The confirmation of a size command: "Optivue" with the message text (IDC_CONFIRM_MESSAGE) and "OK".
    HWND WaitForConfirmation() const;
    // The notice at the end of a size command: "Optivue" saying "Settings have changed.".
    HWND WaitForChangedNotice() const;

    // Waits (up to `timeoutMs`) for the end of the process; false when it did not end. Records the visible
    // top-level windows seen meanwhile.
    bool WaitForExit(DWORD* exitCode = nullptr, DWORD timeoutMs = kWaitMs);
    // With StandardHandles::Captured: all the program writes to its output and error output, read until
    // the program ends (its few lines never fill the pipe).
    std::string ReadOutputToTheEnd();
    const std::vector<std::string>& WindowsSeen() const { return windowsSeen_; }

    // The visible top-level windows of the process now, as "class \"title\"".
    std::vector<std::string> VisibleWindows() const;

private:
    void Start(const std::string& path, const std::string& arguments, bool held, StandardHandles handles);

    PROCESS_INFORMATION process_ = {};
    HANDLE output_ = nullptr;  // the pipe's end this process reads, with StandardHandles::Captured
    std::vector<std::string> windowsSeen_;
};

// The user's Startup folder, made when it is missing, and files in it.
std::string StartupFolder();
bool FileExists(const std::string& path);
void CreateFileWithText(const std::string& path);  // a few bytes; fails the test when it cannot

}  // namespace e2e
