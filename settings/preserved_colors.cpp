#include "settings/preserved_colors.h"

#include "settings/registry_key.h"

#include <cstring>

namespace {

// A key whose values the enumeration cannot count up to (a value that does not fit an entry, or fewer values
// than it reported) is given up after this index.
constexpr DWORD kLastColorValueIndex = 1001;

// Whether the value is there as it was saved: its type, its size and its bytes. One that has grown beyond
// the entry is not.
bool IsAsSaved(HKEY key, const ColorValue& saved) {
    BYTE data[kColorValueDataCapacity];
    DWORD type = REG_NONE;
    DWORD size = sizeof data;
    return RegQueryValueExA(key, saved.name, nullptr, &type, data, &size) == ERROR_SUCCESS && type == saved.type &&
           size == saved.dataSize && std::memcmp(data, saved.data, size) == 0;
}

}  // namespace

void SaveLiveColors(LiveColorSnapshot* snapshot) {
    snapshot->count = 0;
    for (int index : PreservedColorIndices) {
        if (!GetSysColorBrush(index)) continue;
        snapshot->indices[snapshot->count] = index;
        snapshot->colors[snapshot->count] = GetSysColor(index);
        ++snapshot->count;
    }
}

bool RestoreChangedLiveColors(const LiveColorSnapshot& snapshot) {
    if (snapshot.count == 0) return true;
    bool changed = false;
    for (int i = 0; i < snapshot.count; ++i)
        if (GetSysColorBrush(snapshot.indices[i]) && GetSysColor(snapshot.indices[i]) != snapshot.colors[i])
            changed = true;
    return !changed || SetSysColors(snapshot.count, snapshot.indices, snapshot.colors);
}

bool SaveStoredColors(ColorValueSnapshot* snapshot) {
    snapshot->count = 0;
    OpenKey key;
    const LONG opened = RegOpenKeyExA(HKEY_CURRENT_USER, kStoredColorsKey, 0, KEY_READ, key.Receive());
    if (opened != ERROR_SUCCESS) return opened == ERROR_FILE_NOT_FOUND;
    DWORD valueCount = 0;
    if (RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &valueCount, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    DWORD notFitting = 0;
    for (DWORD index = 0;
         snapshot->count < valueCount && snapshot->count < kColorValueCapacity && index <= kLastColorValueIndex;
         ++index) {
        // A failed call leaves the entry to the next one; whatever it wrote there counts for nothing.
        ColorValue& value = snapshot->values[snapshot->count];
        DWORD nameSize = kColorValueNameCapacity;
        value.data[kColorValueDataCapacity] = 0;
        value.dataSize = kColorValueDataCapacity;
        const LONG found =
            RegEnumValueA(key.Get(), index, value.name, &nameSize, nullptr, &value.type, value.data, &value.dataSize);
        if (found == ERROR_SUCCESS)
            ++snapshot->count;
        else if (found == ERROR_MORE_DATA)
            ++notFitting;
    }
    return snapshot->count == kColorValueCapacity || snapshot->count + notFitting >= valueCount;
}

bool WriteBackStoredColors(const ColorValueSnapshot& snapshot, ColorWriteBack which) {
    // Writing every value needs no look at what is there.
    const REGSAM access = which == ColorWriteBack::Every ? KEY_WRITE : KEY_QUERY_VALUE | KEY_SET_VALUE;
    OpenKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kStoredColorsKey, 0, access, key.Receive()) != ERROR_SUCCESS)
        return snapshot.count == 0;
    bool written = true;
    for (DWORD i = 0; i < snapshot.count; ++i) {
        const ColorValue& value = snapshot.values[i];
        if (which == ColorWriteBack::Changed && IsAsSaved(key.Get(), value)) continue;
        written &= RegSetValueExA(key.Get(), value.name, 0, value.type, value.data, value.dataSize) == ERROR_SUCCESS;
    }
    return written;
}
