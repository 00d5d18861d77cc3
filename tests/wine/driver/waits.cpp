/*
 * Polling and blocking waits, each bounded by kWaitMs or kProcessEndBoundMs and reporting whether
 * the state arrived in time; Sync works by a WM_NULL round trip.
 */
#include "tests/wine/driver/waits.h"

namespace e2e {

bool WaitUntil(const std::function<bool()>& condition) {
    for (DWORD waited = 0; waited < kWaitMs; waited += kPollMs) {
        if (condition()) return true;
        Sleep(kPollMs);
    }
    // One last look after the final sleep, so a condition met during it still counts.
    return condition();
}

bool WaitUntilGone(HWND window) {
    return WaitUntil([window] { return !IsWindow(window); });
}

bool WaitForForeground(HWND window) {
    return WaitUntil([window] { return GetForegroundWindow() == window; });
}

bool WaitForProcessEnd(HANDLE process) { return WaitForSingleObject(process, kProcessEndBoundMs) == WAIT_OBJECT_0; }

void Sync(HWND window) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, kWaitMs, &result);
}

}  // namespace e2e
