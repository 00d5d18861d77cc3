// The user's colours that a size change keeps, shared by the visual-style switch and the style tool
// chgtheme: whatever the style's size variant brings, the live system colours and the values stored under
// "Control Panel\Colors" stay as the user had them.
#pragma once

#include <windows.h>

#include <iterator>

// In the order of their Win32 names. The style's own menu colours (COLOR_MENUHILIGHT, COLOR_MENUBAR) and
// index 25 are left to the style.
// clang-format off
constexpr int PreservedColorIndices[] = {
    COLOR_3DDKSHADOW,      COLOR_3DFACE,       COLOR_3DHIGHLIGHT,
    COLOR_3DLIGHT,         COLOR_3DSHADOW,     COLOR_ACTIVEBORDER,
    COLOR_ACTIVECAPTION,   COLOR_APPWORKSPACE, COLOR_BACKGROUND,
    COLOR_BTNTEXT,         COLOR_CAPTIONTEXT,  COLOR_GRADIENTACTIVECAPTION,
    COLOR_GRADIENTINACTIVECAPTION, COLOR_GRAYTEXT, COLOR_HIGHLIGHT,
    COLOR_HIGHLIGHTTEXT,   COLOR_HOTLIGHT,     COLOR_INACTIVEBORDER,
    COLOR_INACTIVECAPTION, COLOR_INACTIVECAPTIONTEXT, COLOR_INFOBK,
    COLOR_INFOTEXT,        COLOR_MENU,         COLOR_MENUTEXT,
    COLOR_SCROLLBAR,       COLOR_WINDOW,       COLOR_WINDOWFRAME,
    COLOR_WINDOWTEXT,
};
// clang-format on
constexpr int kPreservedColorCount = static_cast<int>(std::size(PreservedColorIndices));
static_assert(kPreservedColorCount == 28, "28 colours are kept");

// Where the system keeps the user's colours for the next logon.
constexpr char kStoredColorsKey[] = "Control Panel\\Colors";

// The kept colours as they are live, in the form SetSysColors takes: the indices and their colours as two
// parallel arrays. An index the system has no brush for is not kept.
struct LiveColorSnapshot {
    INT indices[kPreservedColorCount];
    COLORREF colors[kPreservedColorCount];
    int count;
};

void SaveLiveColors(LiveColorSnapshot* snapshot);

// Every saved colour is set again when any of them changed, all at once, so that they stay consistent with
// each other. False when one had changed and they could not be set again.
bool RestoreChangedLiveColors(const LiveColorSnapshot& snapshot);

// ---- The stored colours ----
// A value under kStoredColorsKey is kept when it fits an entry: a name under 60 characters and data of at
// most 30 bytes. Windows keeps 31 values there, each a short text, so all of them fit.
constexpr DWORD kColorValueNameCapacity = 60;  // characters, the NUL included
constexpr DWORD kColorValueDataCapacity = 30;  // bytes
constexpr DWORD kColorValueCapacity = 50;

struct ColorValue {
    char name[kColorValueNameCapacity];
    DWORD type;
    // The enumeration fills at most kColorValueDataCapacity bytes. The byte after them stays 0: writing a
    // text back, the system looks at the byte after its data for a NUL that the size left out, so a text of
    // 30 bytes stored without its NUL is written back with one, as a shorter one is, whose NUL the
    // enumeration supplies, and nothing outside the entry is looked at.
    BYTE data[kColorValueDataCapacity + 1];
    DWORD dataSize;
};

// The stored values that fit, in the order the key lists them, each with its type and size as listed.
struct ColorValueSnapshot {
    ColorValue values[kColorValueCapacity];
    DWORD count;
};

// Saves the stored values that fit an entry. The key is enumerated until as many values fitted as it
// reports having, or until the snapshot is full (the values beyond it are left alone), or, when some values
// do not fit, up to index 1001; a key that does not tell how many values it has is not enumerated at all.
// False when the colours there could not all be saved: the key is there but cannot be opened for reading
// or does not tell its count, or a value that would fit was not enumerated. A value that does not fit is
// left alone by design and counts for nothing; a missing key holds nothing to keep.
bool SaveStoredColors(ColorValueSnapshot* snapshot);

enum class ColorWriteBack {
    Every,    // every saved value, whatever is there now
    Changed,  // only a saved value that is no longer as saved, or went; one that is as saved is not touched
};

// Writes saved values back, each with its own name, type and size; a value that was not saved is left as
// it is. False when a saved value that was to be written could not be: the key cannot be opened for it,
// or the write fails. No failure stops the values after it.
bool WriteBackStoredColors(const ColorValueSnapshot& snapshot, ColorWriteBack which);
