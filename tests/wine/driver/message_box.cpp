/*
 * Walks top-level windows looking for a "#32770" dialog that has a child with ID 0xFFFF, reads
 * that child's text, and answers the box by posting a button command to it.
 */
#include "tests/wine/driver/message_box.h"

#include "tests/wine/driver/window_reading.h"

namespace e2e {
namespace {

constexpr int kMessageTextId = 0xFFFF;

}  // namespace

bool IsMessageBox(HWND window) {
    return ClassName(window) == "#32770" && GetDlgItem(window, kMessageTextId) != nullptr;
}

HWND MessageBoxUp(DWORD processId, const char* caption) {
    // Top-level windows come in Z order, topmost first, so the first match is the box nearest the
    // front.
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if ((processId == 0 || owner == processId) && IsWindowVisible(window) && IsMessageBox(window) &&
            (!caption || Text(window) == caption))
            return window;
    }
    return nullptr;
}

std::string MessageText(HWND box) {
    char text[4096] = "";
    GetWindowTextA(GetDlgItem(box, kMessageTextId), text, sizeof text);
    return text;
}

std::wstring WideMessageText(HWND box) { return WideText(GetDlgItem(box, kMessageTextId)); }

void AnswerMessageBox(HWND box, int button) {
    // The button's own handle goes as lParam, as a real BN_CLICKED notification carries it.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
}

}  // namespace e2e
