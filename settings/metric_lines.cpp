/*
 * Parses the string table's comma-separated metric lines into the system's NONCLIENTMETRICSA and
 * LOGFONTA records. Each parser copies the text into a 256-byte local buffer, splits and trims its
 * fields, and checks the end marker. It gets the number reader only after those checks, so the
 * caller's record is written only once every check has passed.
 */
#include "settings/metric_lines.h"

#include "settings/string_rows.h"
#include "settings/text_trim.h"

#include <shlwapi.h>

#include <cstring>

// ParseNonClientLine stores this size in cbSize, so a build whose record has another layout fails
// to compile here.
static_assert(sizeof(NONCLIENTMETRICSA) == 340, "the program hands the system the 340-byte record");

namespace {

constexpr size_t kLineBufferSize = 256;
constexpr int kNonClientFields = 10;
constexpr int kLogFontFields = 5;

// Splits `text` (copied into `work`) on commas into at most `capacity` fields. Returns the field count,
// or -1 when the text is too long or has more fields than there are places.
int SplitFields(const char* text, char (&work)[kLineBufferSize], char** fields, int capacity) {
    const size_t length = std::strlen(text);
    // The copy needs room for its NUL: 255 characters plus the NUL fill the 256 bytes exactly, and
    // 256 characters are refused.
    if (length >= kLineBufferSize) return -1;
    std::memcpy(work, text, length + 1);
    int count = 0;
    char* p = work;
    while (true) {
        while (*p == ',') ++p;
        if (!*p) break;
        // A field found after the places are full refuses the whole line, so "1,2,3,4,5,6" with
        // five places returns -1 rather than five fields.
        if (count == capacity) return -1;
        fields[count++] = p;
        while (*p && *p != ',') ++p;
        // The comma that ends a field becomes its NUL and p steps past it; at the end of the text
        // p stays on the NUL and the outer loop stops.
        if (*p) *p++ = '\0';
    }
    return count;
}

}  // namespace

bool ParseNonClientLine(NONCLIENTMETRICSA* record, const char* text) {
    char work[kLineBufferSize];
    char* fields[kNonClientFields];
    if (SplitFields(text, work, fields, kNonClientFields) != kNonClientFields) return false;
    for (char*& field : fields) field = Trim(field);
    // Checked only after trimming, so "NONCLIENTEND " with a trailing blank still matches.
    if (std::strcmp(fields[9], "NONCLIENTEND") != 0) return false;
    const RowNumberReader number = RowNumbers();
    if (!number) return false;

    record->cbSize = sizeof(NONCLIENTMETRICSA);
    record->iBorderWidth = number(fields[0]);
    record->iScrollWidth = number(fields[1]);
    record->iScrollHeight = number(fields[2]);
    record->iCaptionWidth = number(fields[3]);
    record->iCaptionHeight = number(fields[4]);
    record->iSmCaptionWidth = number(fields[5]);
    record->iSmCaptionHeight = number(fields[6]);
    record->iMenuWidth = number(fields[7]);
    record->iMenuHeight = number(fields[8]);
    return true;
}

bool ParseLogFontLine(LOGFONTA* record, const char* text) {
    char work[kLineBufferSize];
    char* fields[kLogFontFields];
    if (SplitFields(text, work, fields, kLogFontFields) != kLogFontFields) return false;
    // The numbers are trimmed on the left only; the face name and the marker on both sides, so a name
    // keeps its inner blanks.
    for (int i = 0; i < 3; ++i) fields[i] = TrimLeft(fields[i]);
    const char* faceName = Trim(fields[3]);
    if (std::strcmp(Trim(fields[4]), "LOGFONTEND") != 0) return false;
    const size_t faceLength = std::strlen(faceName);
    // lfFaceName has 32 bytes: 31 characters and the NUL fit, and 32 characters are refused.
    if (faceLength >= sizeof record->lfFaceName) return false;
    const RowNumberReader number = RowNumbers();
    if (!number) return false;

    record->lfHeight = number(fields[0]);
    record->lfWidth = 0;
    record->lfEscapement = 0;
    record->lfOrientation = 0;
    record->lfWeight = number(fields[1]);
    record->lfItalic = 0;
    record->lfUnderline = 0;
    record->lfStrikeOut = 0;
    // Only the low byte is kept, so 0x1FF becomes 0xFF.
    record->lfCharSet = static_cast<BYTE>(number(fields[2]) & 0xFF);
    record->lfOutPrecision = 0;
    record->lfClipPrecision = 0;
    record->lfQuality = 0;
    record->lfPitchAndFamily = 0;
    // The field is zero-filled first, so every byte after the name's NUL is 0.
    std::memset(record->lfFaceName, 0, sizeof record->lfFaceName);
    std::memcpy(record->lfFaceName, faceName, faceLength + 1);
    return true;
}
