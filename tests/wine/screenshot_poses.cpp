// screenshot_poses.exe: optivue.exe posed under Wine for tests/wine/screenshots, which takes the pictures.
//   screenshot_poses.exe --program=PATH
//                        --pose=main|about|confirm|notice|not-changed|no-answer|style-box|lacks-size
//                        [--version=NAME]
// It starts the program (with the system version NAME reported to it), brings up the main dialog, the About
// box over it, the Large size's confirmation, the notice after it or, without the style tool on Windows XP
// with a visual style, the box that says what did not change (no-answer: on classic Windows XP, with the
// desktop fixture's icon view not answering from the confirmation's OK on), writes "ready" with the posed
// window's place on the screen (WxH+X+Y) and holds the pose until a line arrives on its standard input.
// style-box starts
// the visual-style tool beside the program with Large Size under Wine's own style, which lacks it, and
// poses the tool's message box; lacks-size runs that command as the user does, with the real tool
// installed, answers the tool's box and poses the program's own box after it.
#include "res/resource_ids.h"
#include "settings/visual_style.h"
#include "tests/fixtures/desktop_fixture.h"
#include "tests/support/registry_keys.h"
#include "tests/support/test_platform.h"
#include "tests/wine/driver/input.h"
#include "tests/wine/driver/message_box.h"
#include "tests/wine/driver/program.h"
#include "tests/wine/driver/waits.h"
#include "tests/wine/driver/window_reading.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

void Ready(HWND posed) {
    // Time for the last paint to reach the display.
    Sleep(500);
    RECT rect = {0, 0, 0, 0};
    GetWindowRect(posed, &rect);
    std::cout << "ready " << rect.right - rect.left << "x" << rect.bottom - rect.top << "+" << rect.left << "+"
              << rect.top << std::endl;
    std::string line;
    std::getline(std::cin, line);
}

// The tool as the program starts it, without a standard error output, so that it speaks in a message box.
int PoseStyleToolBox() {
    const std::string kThemeManagerKey = test_keys::kThemeManager;
    test_platform::SavedUserSettings saved({kThemeManagerKey});
    test_platform::PutString(kThemeManagerKey, "ThemeActive", "1");
    test_platform::PutString(kThemeManagerKey, "SizeName", "NormalSize");
    const std::string toolPath =
        e2e::ProgramPath().substr(0, e2e::ProgramPath().find_last_of('\\') + 1) + "chgtheme.exe";
    e2e::Program tool(toolPath, "LargeFonts", e2e::StandardHandles::None);
    if (!tool.Started()) return 1;
    HWND box = nullptr;
    e2e::WaitUntil([&box, &tool] { return (box = e2e::MessageBoxUp(tool.Id())) != nullptr || tool.Ended(); });
    if (box) {
        e2e::Sync(box);
        Ready(box);
        e2e::AnswerMessageBox(box);
    }
    tool.WaitForExit();
    return box ? 0 : 1;
}

int Pose(const std::string& pose, const std::string& version) {
    if (pose == "style-box") return PoseStyleToolBox();
    // The notice comes only after a size is applied: the user's settings are put back when the pose ends.
    test_platform::SavedUserSettings saved({"Control Panel\\Desktop\\WindowMetrics", "Control Panel\\Cursors",
                                            "Control Panel\\Appearance", "Control Panel\\Colors",
                                            "Software\\Microsoft\\Internet Explorer\\International\\Scripts\\3",
                                            test_keys::kThemeManager});
    // The box after a command that could not change everything: Large on Windows XP with a visual style and
    // without the style tool in the installation folder.
    if (pose == "not-changed") {
        test_platform::PutString(test_keys::kThemeManager, "ThemeActive", "1");
        DeleteFileA(kStyleToolPath);
    }
    // The real tool where it belongs, under Wine's own style, which offers only its normal size.
    std::string installedTool;
    std::vector<std::string> madeFolders;
    if (pose == "lacks-size") {
        test_platform::PutString(test_keys::kThemeManager, "ThemeActive", "1");
        test_platform::PutString(test_keys::kThemeManager, "SizeName", "NormalSize");
        test_platform::PutString(test_keys::kThemeManager, "LoadedBefore", "1");
        const std::string tool = kStyleToolPath;
        const std::string brontype = tool.substr(0, tool.find_last_of('\\'));
        const std::string korvani = brontype.substr(0, brontype.find_last_of('\\'));
        for (const std::string& folder : {korvani, brontype})
            if (CreateDirectoryA(folder.c_str(), nullptr)) madeFolders.insert(madeFolders.begin(), folder);
        const std::string built =
            e2e::ProgramPath().substr(0, e2e::ProgramPath().find_last_of('\\') + 1) + "chgtheme.exe";
        if (GetFileAttributesA(tool.c_str()) == INVALID_FILE_ATTRIBUTES && CopyFileA(built.c_str(), tool.c_str(), TRUE))
            installedTool = tool;
    }
    // The notice comes after a command that changed everything: the classic style, which needs no tool; so
    // does the box after a command whose desktop did not answer, which is then its only cause.
    if (pose == "notice" || pose == "no-answer") test_platform::PutString(test_keys::kThemeManager, "ThemeActive", "0");
    // The desktop's icon view, played by the fixture, which is told to stop answering once the confirmation
    // is up, until the pose ends.
    HWND progman = nullptr;
    HANDLE answerAgain = nullptr;
    if (pose == "no-answer") {
        if (!test_platform::DesktopIconView(0)) return 1;
        progman = FindWindowExA(nullptr, nullptr, "Progman", "Program Manager");
        answerAgain = CreateEventA(nullptr, TRUE, FALSE, desktop_fixture::kAnswerAgainEvent);
        if (!progman || !answerAgain) return 1;
    }
    e2e::Program program(version.empty() ? nullptr : version.c_str());
    const HWND dialog = program.WaitForMainDialog();
    if (!dialog) return 1;
    HANDLE frozen = nullptr;
    HWND posed = dialog;
    const bool boxPose = pose == "not-changed" || pose == "no-answer" || pose == "lacks-size";
    if (pose == "confirm" || pose == "notice" || boxPose) {
        e2e::ClickOn(GetDlgItem(dialog, IDC_LARGE_SIZE));
        const HWND confirm = program.WaitForConfirmation();
        if (!confirm) return 1;
        e2e::Sync(confirm);
        posed = confirm;
        if (boxPose) {
            if (!e2e::WaitForForeground(confirm)) return 1;
            constexpr DWORD kHangMs = 240000;
            if (progman && !PostMessageA(progman, desktop_fixture::kStopAnswering, kHangMs, 0)) return 1;
            e2e::ClickOn(GetDlgItem(confirm, IDOK));
            if (pose == "lacks-size") {
                // First the tool's box, answered as the user does; then the program's own.
                HWND toolBox = nullptr;
                e2e::WaitUntil([&toolBox, &program] {
                    toolBox = e2e::MessageBoxUp(0, "Optivue");
                    DWORD owner = 0;
                    if (toolBox) GetWindowThreadProcessId(toolBox, &owner);
                    if (owner == program.Id()) toolBox = nullptr;
                    return toolBox != nullptr;
                });
                if (!toolBox) return 1;
                e2e::AnswerMessageBox(toolBox);
            }
            posed = program.WaitForMessageBox();
            if (!posed) return 1;
            e2e::Sync(posed);
        }
        if (pose == "notice") {
            if (!e2e::WaitForForeground(confirm)) return 1;
            e2e::ClickOn(GetDlgItem(confirm, IDOK));
            const HWND notice = program.WaitForChangedNotice();
            if (!notice) return 1;
            e2e::Sync(notice);
            posed = notice;
            // Held on screen past its two seconds: the program's thread waits until the picture is taken.
            frozen = OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(notice, nullptr));
            if (!frozen || SuspendThread(frozen) == static_cast<DWORD>(-1)) return 1;
        }
    }
    if (pose == "about") {
        e2e::PressKeyWithAlt(VK_SPACE);
        e2e::PressKey(VK_END);
        e2e::PressKey(VK_RETURN);
        const HWND about = program.WaitForWindow([](HWND w) { return e2e::Text(w) == "About Optivue"; });
        if (!about) return 1;
        e2e::Sync(about);
        posed = about;
    }
    Ready(posed);
    if (boxPose) {
        e2e::AnswerMessageBox(posed);
        program.WaitForExit();
    }
    if (answerAgain) {
        SetEvent(answerAgain);
        CloseHandle(answerAgain);
    }
    if (!installedTool.empty()) DeleteFileA(installedTool.c_str());
    for (const std::string& folder : madeFolders) RemoveDirectoryA(folder.c_str());
    if (frozen) {
        ResumeThread(frozen);
        CloseHandle(frozen);
        program.WaitForExit();
    }
    e2e::UseVersion(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    e2e::SetProgramPath(e2e::OptionValue(argc, argv, "--program="));
    const std::string pose = e2e::OptionValue(argc, argv, "--pose=");
    if (e2e::ProgramPath().empty() || pose.empty()) {
        std::fprintf(stderr,
                     "usage: screenshot_poses.exe --program=PATH --pose=main|about|confirm|notice|not-changed|"
                     "no-answer|style-box|lacks-size [--version=NAME]\n");
        return 2;
    }
    return Pose(pose, e2e::OptionValue(argc, argv, "--version="));
}
