// What the main window refuses at its start: a system other than Windows 2000 or XP, and a screen smaller
// than 1024 by 768 pixels. Each refusal is a message the user reads and an exit code of its own.
#pragma once

#include <windows.h>

#include "app/os_version.h"

constexpr int kMinimumScreenWidth = 1024;
constexpr int kMinimumScreenHeight = 768;

struct StartRefusals {
    UINT messageRows[2];       // in the order they are shown
    INT_PTR dialogResults[2];  // what each ends the main dialog with
    int count;
    // What the program ends with: the first refusal's code, 0 when there is none.
    int exitCode;
};

// The system first, then the screen: a system that fails both shows both messages.
StartRefusals RefusalsAtStart(OsKind kind, int screenWidth, int screenHeight);
