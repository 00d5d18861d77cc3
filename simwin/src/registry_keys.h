// What the three parts of the simulated registry share: the predefined roots, key paths split into names,
// and the one walk from a key down such a path.
#pragma once

#include <simwin/sim.h>

#include <memory>
#include <string>
#include <vector>

namespace simwin {

struct RootKey {
    const char* full;
    const char* shortName;
    LONG handle;
};

inline const RootKey kRootKeys[] = {
    {"HKEY_CLASSES_ROOT", "HKCR", static_cast<LONG>(0x80000000)},
    {"HKEY_CURRENT_USER", "HKCU", static_cast<LONG>(0x80000001)},
    {"HKEY_LOCAL_MACHINE", "HKLM", static_cast<LONG>(0x80000002)},
    {"HKEY_USERS", "HKU", static_cast<LONG>(0x80000003)},
};

std::string UpperCase(std::string text);

// Splits a key path into its names. Windows refuses a path that begins with a backslash; an empty name
// between two backslashes counts for nothing, as on Wine. A null path has no names.
bool SplitKeyPath(const char* path, std::vector<std::string>* names);

// What a walk does at a name that has no key yet.
enum class MissingKey {
    Stop,             // the walk ends with ERROR_FILE_NOT_FOUND
    Create,           // the key is made, whatever the key above it allows (the machine's own set-up)
    CreateIfAllowed,  // the key is made unless the key above it refuses changes: ERROR_ACCESS_DENIED
};

struct KeyWalk {
    LONG status = ERROR_SUCCESS;
    std::shared_ptr<RegKey> key;  // the key the names lead to; null unless the status is ERROR_SUCCESS
    bool created = false;         // at least one key was made on the way
};

// Follows `names` down from `from`, comparing names as Windows does (case-insensitive). Keys made before a
// refusal stay, as they do on Windows.
KeyWalk WalkKeyPath(std::shared_ptr<RegKey> from, const std::vector<std::string>& names, MissingKey missing);

}  // namespace simwin
