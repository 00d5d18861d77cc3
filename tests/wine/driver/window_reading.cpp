/*
 * Reads other programs' windows in two ways: directly through user32 calls, and, for what only the
 * owning process can see, by hooking window_probe's procedure into the window's thread, sending it
 * a registered message and reading what it wrote under window_probe::kReportKey. Each probe-based
 * reader deletes that key before and after, so a report left by an earlier read cannot be taken
 * for this one.
 */
#include "tests/wine/driver/window_reading.h"

#include "tests/support/test_platform.h"
#include "tests/wine/driver/waits.h"
#include "tests/wine/driver/window_probe.h"

#include <cstring>

namespace e2e {

std::string Text(HWND window) {
    char text[4096] = "";  // a box may hold several paragraphs
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::wstring WideText(HWND window) {
    WCHAR text[4096] = L"";
    GetWindowTextW(window, text, sizeof text / sizeof *text);
    return text;
}

std::string ClassName(HWND window) {
    char name[256] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

RECT RectIn(HWND window, HWND parent) {
    RECT rect = {0, 0, 0, 0};
    GetWindowRect(window, &rect);
    // Maps both corners at once: RECT's left/top and right/bottom lie in memory as two POINTs.
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

HWND Focus(HWND window) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    // Asks the window's own thread for its focus, since GetFocus would only report the driver's
    // own thread.
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

POINT CloseBoxOf(HWND window) {
    RECT rect = {0, 0, 0, 0};
    GetWindowRect(window, &rect);
    // Assumes a fixed-frame caption: half a close-box width in from the right frame, half a
    // caption height below the top frame.
    return POINT{rect.right - GetSystemMetrics(SM_CXFIXEDFRAME) - GetSystemMetrics(SM_CXSIZE) / 2,
                 rect.top + GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
}

namespace {

// Sends `message` to `window` with the probe hooked into the window's thread; true when it got there.
bool Probe(HWND window, const char* message, WPARAM wParam) {
    // The probe library lies next to the driver.
    const std::string library = test_platform::ProgramFolder() + window_probe::kLibrary;
    HMODULE probe = LoadLibraryA(library.c_str());
    if (!probe) return false;
    auto procedure =
        reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(probe, window_probe::kHookProcedure)));
    // The hook goes only on the window's thread; WH_CALLWNDPROC runs the probe there before the
    // window procedure gets the sent message.
    HHOOK hook = procedure
                     ? SetWindowsHookExA(WH_CALLWNDPROC, procedure, probe, GetWindowThreadProcessId(window, nullptr))
                     : nullptr;
    DWORD_PTR ignored = 0;
    const bool sent =
        hook && SendMessageTimeoutA(window, RegisterWindowMessageA(message), wParam, 0, SMTO_NORMAL, kWaitMs, &ignored);
    // Unhooked once the send returns or times out, so a failed send still removes the hook.
    if (hook) UnhookWindowsHookEx(hook);
    FreeLibrary(probe);
    return sent;
}

std::string ReportedText(const char* name) {
    const test_platform::StoredValue value = test_platform::GetValue(window_probe::kReportKey, name);
    // Drops the last byte, the string's terminating NUL; an absent value gives an empty string.
    return value.data.empty() ? "" : std::string(value.data.begin(), value.data.end() - 1);
}

DWORD ReportedDword(const char* name, bool* found) {
    const test_platform::StoredValue value = test_platform::GetValue(window_probe::kReportKey, name);
    DWORD number = 0;
    *found = *found && value.data.size() == sizeof number;
    if (value.data.size() == sizeof number) std::memcpy(&number, value.data.data(), sizeof number);
    return number;
}

}  // namespace

ControlFont FontOf(HWND dialog, int controlId) {
    ControlFont font;
    test_platform::DeleteKeyTree(window_probe::kReportKey);
    if (Probe(dialog, window_probe::kFontMessage, static_cast<WPARAM>(controlId))) {
        font.found = true;
        font.height = static_cast<LONG>(ReportedDword("Height", &font.found));
        font.handle = ReportedDword("Handle", &font.found);
        font.face = ReportedText("Face");
    }
    test_platform::DeleteKeyTree(window_probe::kReportKey);
    return font;
}

std::vector<std::string> SystemMenuOf(HWND window) {
    std::vector<std::string> items;
    test_platform::DeleteKeyTree(window_probe::kReportKey);
    bool found = Probe(window, window_probe::kSystemMenuMessage, 0);
    const DWORD count = ReportedDword("Count", &found);
    // A missing or malformed Count stops the loop before any item is read, giving an empty list.
    for (DWORD i = 0; found && i < count; ++i) items.push_back(ReportedText(("Item" + std::to_string(i)).c_str()));
    test_platform::DeleteKeyTree(window_probe::kReportKey);
    return items;
}

std::string ControlsLibraryOf(HWND window) {
    test_platform::DeleteKeyTree(window_probe::kReportKey);
    const std::string path = Probe(window, window_probe::kControlsLibraryMessage, 0) ? ReportedText("Path") : "";
    test_platform::DeleteKeyTree(window_probe::kReportKey);
    return path;
}

}  // namespace e2e
