// The size variant of the active visual style, switched by the external tool chgtheme while the user's
// system colours are kept: the live colours are put back whenever the tool changes them during a watch of
// about six seconds, and the stored colours under "Control Panel\Colors" are written back afterwards.
#pragma once

#include <windows.h>

#include "res/product.h"

// The tool, started only from the fixed installation folder by its full path, so that no other program
// of that name found along a search path can run in its place.
constexpr char kStyleToolPath[] = OPTIVUE_INSTALLATION_FOLDER "\\" OPTIVUE_TOOL_FILE;

// What became of the style's size.
enum class StyleSwitch {
    NotAsked,     // the row is none of the three or does not load: nothing was done
    Switched,     // the tool switched the size, or recorded it for the next logon
    ToolMissing,  // the tool is not installed, or could not be started (the shell's library too)
    NotSwitched,  // the tool refused, failed, or had not ended within kStyleToolBoundMs
    // The tool ended saying that the active style does not offer the size: another style is what helps.
    SizeNotOffered,
};

// How long after its start the tool may take to end; one whose message box is still up then is left to
// the user, and the size counts as not changed.
constexpr DWORD kStyleToolBoundMs = 120000;

// Switches the style to the size variant that `row` names (IDS_STYLE_SIZE_NORMAL, _LARGE or _EXTRA_LARGE,
// whose text is the tool's one argument), keeping the user's colours. A row that is none of these or does not
// load: StyleSwitch::NotAsked, and nothing is done.
//
// Otherwise, in this order: saves the kept colours (preserved_colors.h: the live ones that have a brush, and
// the stored values that fit its storage; a value that does not fit is neither saved nor written back);
// starts the tool when it is there, keeping its process handle, through the shell's ShellExecuteExA, whose
// library is loaded then (nothing is started when the library cannot be loaded); watches the live colours, answering
// sent messages, and sets them all again whenever one differs; writes every saved stored value back; repaints every
// window; then awaits a started tool's end on its handle (answering sent messages, at most until kStyleToolBoundMs
// after its start) and closes the handle. The result is what the tool's exit code says of the size. No failure on the
// way stops the sequence.
//
// `colorsKept`, when given, receives whether the user's colours are as they were: false when a live colour
// still differed after the last watch cycle and could not be set again, when the stored colours were there
// but could not be read (the key, its value count, or a value that fits), or when a saved value could not
// be written back. A value that does not fit the storage is left alone by design and counts for nothing.
// True when nothing was asked.
StyleSwitch SwitchVisualStyleSize(int row, bool* colorsKept = nullptr);
