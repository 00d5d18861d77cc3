// The follow-up run: when the flag "Changed" under HKEY_CURRENT_USER\Software\Korvani\optiv has been set
// from outside (with the shortcut "Optivue.lnk" placed in the user's Startup folder), the next start of
// the program only lays the desktop's icons out afresh, clears the flag, removes that shortcut and ends.
#pragma once

#include <windows.h>

#include "res/product.h"

// Reads the flag; when it is set, refreshes the desktop's icon layout, clears the flag, deletes the
// shortcut and ends `dialog` with EndDialog(dialog, 0). In every case it then writes the flag as REG_DWORD
// 0, creating the key where it is missing. Shows nothing and reports nothing: a failed read counts as a
// normal run, a missing Startup folder or shortcut is passed over. The shell's library, which knows the
// Startup folder, is loaded only by a run that deletes the shortcut; one that cannot be loaded leaves the
// folder unknown, as a failed lookup does.
//
// A desktop that does not answer (the shell hung at logon) is left as it is, each message to it bounded in
// time, and the run goes on all the same: the flag is cleared and the shortcut removed, as when there is no
// desktop at all. Kept, the flag would turn every later start into another silent run, also the one the
// user makes from the Start menu to choose a size; and the shell lays its icons out by itself when it
// starts again, with the icon metrics the size command stored.
void CheckFollowUpRun(HWND dialog);
