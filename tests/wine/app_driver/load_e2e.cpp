// Many starts at once, as a logon with several start entries or an impatient double click gives them:
// twenty copies let go at the same moment show exactly one main window, and every other copy ends at once
// without showing anything; a follow-up run asked for and started twice at once happens once, and the flag
// and the shortcut are gone afterwards. And what a start loads: the shell's libraries only for the steps
// that need them, each asked for by its full path in the system folder (Wine's relay and load traces).
#include "res/product.h"
#include "tests/support/registry_keys.h"
#include "tests/support/style_tool.h"
#include "tests/support/test_platform.h"
#include "tests/wine/driver/program.h"
#include "tests/wine/driver/relay_trace.h"
#include "tests/wine/driver/size_command_steps.h"
#include "tests/wine/driver/waits.h"
#include "tests/wine/driver/window_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using e2e::Program;

// Starts `count` copies held, then lets them all go.
std::vector<std::unique_ptr<Program>> StartTogether(int count) {
    std::vector<std::unique_ptr<Program>> copies;
    for (int i = 0; i < count; ++i) copies.push_back(std::make_unique<Program>(e2e::ProgramPath(), "", nullptr, true));
    for (auto& copy : copies) copy->Resume();
    return copies;
}

TEST(Load, TwentyCopiesStartedTogetherShowOneMainWindowAndTheOthersEndAtOnce) {
    constexpr int kCopies = 20;
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::unique_ptr<Program>> copies = StartTogether(kCopies);
        for (const auto& copy : copies) ASSERT_TRUE(copy->Started());

        // Every copy but one ends by itself; what each shows meanwhile is recorded.
        std::vector<std::vector<std::string>> seen(kCopies);
        const auto ended = [&copies] {
            int count = 0;
            for (const auto& copy : copies) count += copy->Ended();
            return count;
        };
        const bool settled = e2e::WaitUntil([&] {
            for (int i = 0; i < kCopies; ++i)
                for (const std::string& window : copies[i]->VisibleWindows()) seen[i].push_back(window);
            return ended() == kCopies - 1;
        });
        ASSERT_TRUE(settled) << ended() << " copies ended";

        Program* survivor = nullptr;
        for (int i = 0; i < kCopies; ++i) {
            if (!copies[i]->Ended()) {
                survivor = copies[i].get();
                continue;
            }
            DWORD exitCode = 0;
            ASSERT_TRUE(copies[i]->WaitForExit(&exitCode));
            EXPECT_EQ(static_cast<DWORD>(OPTIVUE_EXIT_ALREADY_RUNNING), exitCode) << "copy " << i;
            EXPECT_TRUE(seen[i].empty()) << "copy " << i << ": " << ::testing::PrintToString(seen[i]);
        }
        ASSERT_NE(nullptr, survivor);
        const HWND dialog = survivor->WaitForMainDialog();
        ASSERT_NE(nullptr, dialog) << "the copy left shows no main window";
        EXPECT_EQ(std::vector<std::string>{"#32770 \"Optivue\""}, survivor->VisibleWindows());

        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        DWORD exitCode = 1;
        ASSERT_TRUE(survivor->WaitForExit(&exitCode));
        EXPECT_EQ(0u, exitCode);
    }
}

// Every top-level window of the process, shown or not, for a report.
std::vector<std::string> AllWindowsOf(DWORD processId) {
    std::vector<std::string> windows;
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId)
            windows.push_back(e2e::ClassName(window) + " \"" + e2e::Text(window) + "\"" +
                              (IsWindowVisible(window) ? "" : " hidden"));
    }
    return windows;
}

TEST(Load, AFollowUpRunStartedTwiceAtOnceHappensOnceAndLeavesTheFlagCleared) {
    const std::string shortcut = e2e::StartupFolder() + "\\Optivue.lnk";
    const HWND iconView = test_platform::DesktopIconView(0);
    ASSERT_NE(nullptr, iconView);
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        test_platform::PutValue(test_keys::kProgram, "Changed", REG_DWORD, {1, 0, 0, 0});
        e2e::CreateFileWithText(shortcut);

        std::vector<std::unique_ptr<Program>> copies = StartTogether(2);
        // The copy that finds the other still running ends at once, saying so. One that starts only after the
        // other has done the follow-up run and ended finds the flag cleared: a normal start, with the main
        // window.
        int normalStarts = 0, refused = 0;
        for (const auto& copy : copies) {
            const bool ended = e2e::WaitUntil([&copy] { return copy->Ended() || !copy->VisibleWindows().empty(); });
            ASSERT_TRUE(ended) << "copy " << copy->Id() << " neither ends nor shows a window";
            if (!copy->Ended()) {
                const HWND dialog = copy->WaitForMainDialog();
                ASSERT_NE(nullptr, dialog) << ::testing::PrintToString(AllWindowsOf(copy->Id()));
                ++normalStarts;
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            }
            DWORD exitCode = 1;
            ASSERT_TRUE(copy->WaitForExit(&exitCode))
                << "copy " << copy->Id()
                << " still runs; its windows: " << ::testing::PrintToString(AllWindowsOf(copy->Id()));
            if (exitCode == OPTIVUE_EXIT_ALREADY_RUNNING)
                ++refused;
            else
                EXPECT_EQ(0u, exitCode);
        }
        EXPECT_LE(normalStarts, 1) << "the follow-up run did not happen";
        EXPECT_LE(refused, 1) << "both copies found the other running";
        EXPECT_EQ((std::vector<BYTE>{0, 0, 0, 0}), test_platform::GetValue(test_keys::kProgram, "Changed").data);
        EXPECT_FALSE(e2e::FileExists(shortcut));
    }
}

// ---- The shell's libraries ----
// Every way a library is asked for by name, in whichever library Wine keeps each function.
const std::string kLibraryRequests =
    "kernel32.LoadLibraryA;kernel32.LoadLibraryW;kernel32.LoadLibraryExA;kernel32.LoadLibraryExW;"
    "kernelbase.LoadLibraryA;kernelbase.LoadLibraryW;kernelbase.LoadLibraryExA;kernelbase.LoadLibraryExW";
const std::set<std::string> kShellLibraries = {"shell32.dll", "shlwapi.dll"};
constexpr const char* kAlteredSearchPath = "00000008";  // LOAD_WITH_ALTERED_SEARCH_PATH

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "shell32.dll" of "C:\windows\system32\SHELL32.dll"; the name as given where there is no folder.
std::string FileName(const std::string& path) { return Lower(path.substr(path.find_last_of("\\/") + 1)); }

std::string SystemFolder() {
    char folder[MAX_PATH] = "";
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    return length > 0 && length < MAX_PATH ? folder : "";
}

// What the process asked the loader for, of the shell's libraries: the name as given and, for the Ex
// calls, the flags.
struct Request {
    std::string name;
    std::string flags;  // empty for LoadLibraryA and LoadLibraryW
};

std::vector<Request> ShellLibraryRequests(const e2e::RelayTrace& trace, DWORD processId) {
    std::vector<Request> requests;
    for (const e2e::TracedCall& call : trace.CallsOf(processId)) {
        const std::string function = Lower(call.function);
        if (function.find(".loadlibrary") == std::string::npos) continue;
        const std::string name = call.Text(0);
        if (!kShellLibraries.count(FileName(name))) continue;
        requests.push_back({name, function.find("ex") != std::string::npos ? call.Argument(2) : ""});
    }
    return requests;
}

// The shell's libraries loaded into the process, by the path each was loaded from.
std::vector<std::string> ShellLibrariesLoaded(const e2e::RelayTrace& trace, DWORD processId) {
    std::vector<std::string> loaded;
    for (const std::string& library : trace.LibrariesLoadedBy(processId))
        if (kShellLibraries.count(FileName(library))) loaded.push_back(library);
    return loaded;
}

// Each request names the library by its full path in the system folder, its own imports to be looked for
// from there too; returns the libraries asked for.
std::set<std::string> ExpectFullPaths(const std::vector<Request>& requests, const std::string& folder) {
    std::set<std::string> asked;
    for (const Request& request : requests) {
        const std::string name = FileName(request.name);
        asked.insert(name);
        EXPECT_EQ(Lower(folder + "\\" + name), Lower(request.name)) << "asked for by another name than its full path";
        EXPECT_EQ(kAlteredSearchPath, request.flags) << request.name;
    }
    return asked;
}

// Every library the process loaded of the two came from the system folder.
void ExpectFromTheSystemFolder(const std::vector<std::string>& loaded, const std::string& folder) {
    for (const std::string& library : loaded) EXPECT_EQ(Lower(folder + "\\" + FileName(library)), Lower(library));
}

// The size-command fixture puts back the settings a command changes.
class LoadedLibraries : public size_command::SizeCommand {};

TEST_F(LoadedLibraries, TheShellsLibrariesComeOnlyWithTheStepsThatNeedThemEachByItsFullPath) {
    using namespace size_command;
    const std::string folder = SystemFolder();
    ASSERT_FALSE(folder.empty());
    const e2e::RelayTrace trace(kLibraryRequests);
    ASSERT_TRUE(trace.Available())
        << "no trace file: run the load tests through tests/wine/relay-traced, as ctest does";
    {
        SCOPED_TRACE("a start, then Large on XP with a visual style");
        const System& system = kSystems[0];
        ASSERT_NE(nullptr, Arrange(system));
        test_platform::StyleToolDouble styleTool(test_platform::StyleToolDouble::Place::InstallationFolder);
        ASSERT_TRUE(styleTool.Installed());
        const std::unique_ptr<Program> program = trace.Start(system.version);
        ASSERT_NE(nullptr, program->WaitForMainDialog());
        // Up to the main window, and while it waits for the user, neither library is there.
        EXPECT_TRUE(ShellLibraryRequests(trace, program->Id()).empty());
        EXPECT_EQ(std::vector<std::string>{}, ShellLibrariesLoaded(trace, program->Id()));

        // The rows' numbers and the shell's notice of the icons, and the style tool's start.
        const HWND dialog = ClickSizeButton(*program, kLevels[1]);
        ASSERT_NE(nullptr, dialog);
        ConfirmAndFollowToTheEnd(*program, dialog, kLevels[1], system.variant, nullptr);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(styleTool.Finished()) << "the style tool did not run";
        EXPECT_EQ(kShellLibraries, ExpectFullPaths(ShellLibraryRequests(trace, program->Id()), folder));
        const std::vector<std::string> loaded = ShellLibrariesLoaded(trace, program->Id());
        EXPECT_EQ(kShellLibraries.size(), loaded.size()) << testing::PrintToString(loaded);
        ExpectFromTheSystemFolder(loaded, folder);
    }
    {
        // The Startup folder: the shell's library, which brings its utilities with it.
        SCOPED_TRACE("the follow-up run");
        ASSERT_NE(nullptr, test_platform::DesktopIconView(0));
        const std::string shortcut = e2e::StartupFolder() + "\\Optivue.lnk";
        test_platform::PutValue(test_keys::kProgram, "Changed", REG_DWORD, {1, 0, 0, 0});
        e2e::CreateFileWithText(shortcut);
        const std::unique_ptr<Program> program = trace.Start(nullptr);
        DWORD exitCode = 1;
        ASSERT_TRUE(program->WaitForExit(&exitCode));
        EXPECT_EQ(0u, exitCode);
        EXPECT_FALSE(e2e::FileExists(shortcut));
        EXPECT_EQ(std::set<std::string>{"shell32.dll"},
                  ExpectFullPaths(ShellLibraryRequests(trace, program->Id()), folder));
        ExpectFromTheSystemFolder(ShellLibrariesLoaded(trace, program->Id()), folder);
    }
}

}  // namespace
