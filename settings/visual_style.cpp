#include "settings/visual_style.h"

#include "res/resource_ids.h"
#include "settings/pause.h"
#include "settings/preserved_colors.h"
#include "settings/string_rows.h"
#include "settings/system_library.h"

#include <shellapi.h>

namespace {

constexpr DWORD kToolStartWaitMs = 1000;
constexpr int kWatchCycles = 50;
constexpr DWORD kWatchCycleMs = 100;

// The tool switches the style on its own while the watch runs; its handle is kept for its end. Null when
// it is not there or does not start, also when the shell's library that starts it cannot be loaded.
HANDLE StartStyleTool(const char* sizeName) {
    const DWORD attributes = GetFileAttributesA(kStyleToolPath);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return nullptr;
    const auto start = SystemFunction<decltype(&ShellExecuteExA)>(kShellLibrary, "ShellExecuteExA");
    if (!start) return nullptr;
    SHELLEXECUTEINFOA tool = {};
    tool.cbSize = sizeof tool;
    // The program tells the user itself when the tool cannot start.
    tool.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    tool.hwnd = GetForegroundWindow();
    tool.lpVerb = "open";
    tool.lpFile = kStyleToolPath;
    tool.lpParameters = sizeName;
    tool.nShow = SW_SHOW;
    if (!start(&tool)) return nullptr;
    return tool.hProcess;
}

// What the tool's exit code says of the size, once it has ended. Where its end could not be awaited,
// STILL_ACTIVE is taken as what it most likely is: a tool still running.
StyleSwitch StyleToolResult(HANDLE tool) {
    DWORD code = STILL_ACTIVE;
    if (!GetExitCodeProcess(tool, &code)) return StyleSwitch::NotSwitched;
    if (code == OPTIVUE_STYLE_TOOL_SWITCHED || code == OPTIVUE_STYLE_TOOL_RECORDED) return StyleSwitch::Switched;
    if (code == OPTIVUE_STYLE_TOOL_SIZE_NOT_OFFERED) return StyleSwitch::SizeNotOffered;
    return StyleSwitch::NotSwitched;
}

// Waits on the tool's process handle for its end, answering the messages other threads send meanwhile (the
// tool's own box among them may broadcast), until kStyleToolBoundMs after `startTick`; then reads what its
// exit code says. The end is the handle's, not the code's: a tool that ends with STILL_ACTIVE (259) as its
// code has ended all the same. Bounded by the time: each round ends the wait or answers what woke it, and
// once the time is up only an end that has come counts.
StyleSwitch StyleToolOutcome(HANDLE tool, DWORD startTick) {
    for (;;) {
        const DWORD elapsed = GetTickCount() - startTick;
        if (elapsed >= kStyleToolBoundMs)
            return MsgWaitForMultipleObjects(1, &tool, FALSE, 0, 0) == WAIT_OBJECT_0 ? StyleToolResult(tool)
                                                                                     : StyleSwitch::NotSwitched;
        const DWORD woke = MsgWaitForMultipleObjects(1, &tool, FALSE, kStyleToolBoundMs - elapsed, QS_SENDMESSAGE);
        if (woke == WAIT_OBJECT_0) return StyleToolResult(tool);
        if (woke == WAIT_TIMEOUT) return StyleSwitch::NotSwitched;
        // A wait that fails cannot see the end: the exit code tells one that has come.
        if (woke != WAIT_OBJECT_0 + 1) return StyleToolResult(tool);
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

}  // namespace

StyleSwitch SwitchVisualStyleSize(int row, bool* colorsKept) {
    if (colorsKept) *colorsKept = true;
    if (row != IDS_STYLE_SIZE_NORMAL && row != IDS_STYLE_SIZE_LARGE && row != IDS_STYLE_SIZE_EXTRA_LARGE)
        return StyleSwitch::NotAsked;
    RowText sizeName;
    if (!LoadRow(static_cast<UINT>(row), &sizeName)) return StyleSwitch::NotAsked;

    LiveColorSnapshot liveColors;
    SaveLiveColors(&liveColors);
    ColorValueSnapshot storedColors;
    const bool storedSaved = SaveStoredColors(&storedColors);

    const DWORD startTick = GetTickCount();
    HANDLE tool = StartStyleTool(sizeName.text);
    PauseAnsweringSentMessages(kToolStartWaitMs);
    // What the last cycle left: the live colours as saved, or set again.
    bool liveKept = true;
    for (int cycle = 0; cycle < kWatchCycles; ++cycle) {
        PauseAnsweringSentMessages(kWatchCycleMs);
        liveKept = RestoreChangedLiveColors(liveColors);
    }

    const bool storedWrittenBack = WriteBackStoredColors(storedColors, ColorWriteBack::Every);
    InvalidateRect(nullptr, nullptr, TRUE);
    if (colorsKept) *colorsKept = liveKept && storedSaved && storedWrittenBack;
    if (!tool) return StyleSwitch::ToolMissing;
    const StyleSwitch result = StyleToolOutcome(tool, startTick);
    CloseHandle(tool);
    return result;
}
