// The message boxes of the programs the drivers start (optivue.exe, chgtheme.exe, the installers): a
// MessageBox is a "#32770" dialog whose text is the static control 0xFFFF. How a driver finds one, reads
// it and answers it.
#pragma once

#include <windows.h>

#include <string>

namespace e2e {

// A message box: a dialog that holds a message text.
bool IsMessageBox(HWND window);
// A visible message box up now, of the process `processId` (0: of any) titled `caption` (null: any); null
// when there is none.
HWND MessageBoxUp(DWORD processId, const char* caption = nullptr);
// Its message text, as the ANSI calls read it, and as the system keeps it (UTF-16).
std::string MessageText(HWND box);
std::wstring WideMessageText(HWND box);
// Answers the box with `button` as a click on it does; posted, so that a box whose thread is busy gets it
// when it can.
void AnswerMessageBox(HWND box, int button = IDOK);

}  // namespace e2e
