/*
 * Loads rows from the program's own string table and finds shlwapi's number reader.
 */
#include "settings/string_rows.h"

#include "settings/system_library.h"

bool LoadRow(UINT row, RowText* out) {
    // Cleared first, so a row that does not load leaves the text empty.
    out->text[0] = '\0';
    return LoadStringA(GetModuleHandleA(nullptr), row, out->text, kRowTextSize) > 0;
}

RowNumberReader RowNumbers() { return SystemFunction<RowNumberReader>(kShellUtilitiesLibrary, "StrToIntA"); }
