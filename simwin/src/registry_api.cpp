// The ADVAPI32 registry calls over the simulated registry, each recorded in the journal with its result.
#include "registry_keys.h"

#include <algorithm>
#include <cstring>

using simwin::Hex;
using simwin::machine;
using simwin::Quote;

namespace {

std::string KeyName(HKEY key) { return machine().registry.HandleName(key); }

std::string SizeArg(const DWORD* size) { return size ? std::to_string(*size) : "NULL"; }

// The key path a call on `key` works on: the opened key's own, with `subKey` below it when there is one.
std::string PathOf(HKEY key, const char* subKey = nullptr) {
    const simwin::Registry::Handle* handle = machine().registry.Lookup(key);
    std::string path = handle ? handle->path : "";
    if (subKey && *subKey) path += (path.empty() ? "" : "\\") + std::string(subKey);
    return path;
}

// One registry call's journal entry, recorded with the call's result and what it found.
struct RegCall {
    const char* call;
    std::string args;
    std::string keyPath;
    std::string valueName;

    LONG Finish(LONG result, std::string found = {}, long long count = -1,
                const std::string* foundValueName = nullptr) const {
        simwin::JournalEntry entry;
        entry.call = call;
        entry.args = args;
        entry.result = result;
        entry.found = std::move(found);
        entry.count = count;
        entry.keyPath = keyPath;
        entry.valueName = foundValueName ? *foundValueName : valueName;
        machine().journal.Record(std::move(entry));
        return result;
    }
};

bool WantsRead(REGSAM access) { return access & (KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY); }
bool WantsWrite(REGSAM access) { return access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK); }

// A key that refuses reading or changing refuses a handle that asks for it.
bool AccessAllowed(const simwin::RegKey& key, REGSAM access) {
    if (key.denyRead && WantsRead(access)) return false;
    if (key.denyWrite && WantsWrite(access)) return false;
    return true;
}

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Checks an open handle for the access an operation needs.
LONG CheckHandle(HKEY key, REGSAM needed, const simwin::Registry::Handle** handle) {
    *handle = machine().registry.Lookup(key);
    if (!*handle) return ERROR_INVALID_HANDLE;
    if (((*handle)->access & needed) != needed) return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

// What RegOpenKeyExA and RegCreateKeyExA share: the key that `subKey` names below the open key `key`,
// walked as `missing` says and opened for `desired` into *result under `path`. A null `subKey` names `key`
// itself, or is a bad path where the call requires one. *created says whether the walk made a key.
LONG OpenBelow(HKEY key, LPCSTR subKey, bool requireSubKey, simwin::MissingKey missing, REGSAM desired,
               const std::string& path, PHKEY result, bool* created = nullptr) {
    const simwin::Registry::Handle* parent = machine().registry.Lookup(key);
    if (!parent) return ERROR_INVALID_HANDLE;
    std::vector<std::string> names;
    if ((requireSubKey && !subKey) || !simwin::SplitKeyPath(subKey, &names)) return ERROR_BAD_PATHNAME;
    const simwin::KeyWalk walk = simwin::WalkKeyPath(parent->key, names, missing);
    if (walk.status) return walk.status;
    if (!AccessAllowed(*walk.key, desired)) return ERROR_ACCESS_DENIED;
    *result = machine().registry.OpenHandle(walk.key, desired, path);
    if (created) *created = walk.created;
    return ERROR_SUCCESS;
}

}  // namespace

LONG WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result) {
    const RegCall reg{"RegOpenKeyExA",
                      KeyName(key) + ", " + Quote(subKey) + ", " + std::to_string(options) + ", " + Hex(desired),
                      PathOf(key, subKey), ""};
    if (auto fault = machine().faults.Check("RegOpenKeyExA", ERROR_FILE_NOT_FOUND)) return reg.Finish(*fault);
    if (!result) return reg.Finish(ERROR_INVALID_PARAMETER);
    if (LONG status = OpenBelow(key, subKey, false, simwin::MissingKey::Stop, desired, reg.keyPath, result))
        return reg.Finish(status);
    return reg.Finish(ERROR_SUCCESS, KeyName(*result));
}

LONG WINAPI RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM desired,
                            const SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition) {
    (void)reserved;
    const RegCall reg{"RegCreateKeyExA",
                      KeyName(key) + ", " + Quote(subKey) + ", " + Quote(keyClass) + ", " + std::to_string(options) +
                          ", " + Hex(desired) + ", " + (security ? "security" : "NULL"),
                      PathOf(key, subKey), ""};
    if (auto fault = machine().faults.Check("RegCreateKeyExA", ERROR_ACCESS_DENIED)) return reg.Finish(*fault);
    if (!result) return reg.Finish(ERROR_INVALID_PARAMETER);
    bool created = false;
    if (LONG status =
            OpenBelow(key, subKey, true, simwin::MissingKey::CreateIfAllowed, desired, reg.keyPath, result, &created))
        return reg.Finish(status);
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return reg.Finish(ERROR_SUCCESS, KeyName(*result));
}

LONG WINAPI RegCloseKey(HKEY key) {
    const RegCall reg{"RegCloseKey", KeyName(key), PathOf(key), ""};
    if (auto fault = machine().faults.Check("RegCloseKey", ERROR_INVALID_HANDLE)) {
        machine().registry.CloseHandle(key);  // a failed close still gives the handle up
        return reg.Finish(*fault);
    }
    return reg.Finish(machine().registry.CloseHandle(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE);
}

LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                             LPDWORD dataSize) {
    const RegCall reg{
        "RegQueryValueExA",
        KeyName(key) + ", " + Quote(valueName) + ", " + (data ? "buffer" : "NULL") + ", " + SizeArg(dataSize),
        PathOf(key), valueName ? valueName : ""};
    if (auto fault = machine().faults.Check("RegQueryValueExA", ERROR_FILE_NOT_FOUND)) return reg.Finish(*fault);
    if (reserved || (data && !dataSize)) return reg.Finish(ERROR_INVALID_PARAMETER);
    const simwin::Registry::Handle* handle;
    if (LONG status = CheckHandle(key, KEY_QUERY_VALUE, &handle)) return reg.Finish(status);
    const simwin::RegValue* value = handle->key->FindValue(valueName ? valueName : "");
    if (!value) return reg.Finish(ERROR_FILE_NOT_FOUND);
    if (type) *type = value->type;
    const DWORD size = static_cast<DWORD>(value->data.size());
    LONG status = ERROR_SUCCESS;
    if (data) {
        // A buffer too small receives nothing; the caller learns the size it needs.
        if (*dataSize < size) {
            status = ERROR_MORE_DATA;
        } else if (size) {
            std::memcpy(data, value->data.data(), size);
            // NT terminates a string stored without its NUL when the buffer has room, without counting it.
            const bool isString = IsStringType(value->type);
            if (isString && data[size - 1] != 0 && *dataSize > size) data[size] = 0;
        }
    }
    if (dataSize) *dataSize = size;
    return reg.Finish(status);
}

LONG WINAPI RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize) {
    (void)reserved;
    const RegCall reg{
        "RegSetValueExA",
        KeyName(key) + ", " + Quote(valueName) + ", " + std::to_string(type) + ", " + std::to_string(dataSize),
        PathOf(key), valueName ? valueName : ""};
    if (auto fault = machine().faults.Check("RegSetValueExA", ERROR_ACCESS_DENIED)) return reg.Finish(*fault);
    if (!data && dataSize) return reg.Finish(ERROR_INVALID_PARAMETER);
    const simwin::Registry::Handle* handle;
    if (LONG status = CheckHandle(key, KEY_SET_VALUE, &handle)) return reg.Finish(status);
    // Windows NT counts a string's NUL that the caller left out of the size when it follows the data
    // directly; it reads the byte after the data to find out, so this does too.
    DWORD stored = dataSize;
    const bool isString = IsStringType(type);
    if (isString && dataSize && data[dataSize - 1] != 0 && data[dataSize] == 0) ++stored;
    std::vector<BYTE> bytes(data, data + stored);
    const std::string name = valueName ? valueName : "";
    if (simwin::RegValue* value = handle->key->FindValue(name)) {
        value->type = type;
        value->data = std::move(bytes);
    } else {
        handle->key->values.push_back(simwin::RegValue{name, type, std::move(bytes)});
    }
    return reg.Finish(ERROR_SUCCESS);
}

LONG WINAPI RegDeleteValueA(HKEY key, LPCSTR valueName) {
    const RegCall reg{"RegDeleteValueA", KeyName(key) + ", " + Quote(valueName), PathOf(key),
                      valueName ? valueName : ""};
    if (auto fault = machine().faults.Check("RegDeleteValueA", ERROR_FILE_NOT_FOUND)) return reg.Finish(*fault);
    const simwin::Registry::Handle* handle;
    if (LONG status = CheckHandle(key, KEY_SET_VALUE, &handle)) return reg.Finish(status);
    auto& values = handle->key->values;
    const std::string name = valueName ? valueName : "";
    const auto it = std::find_if(values.begin(), values.end(),
                                 [&](const simwin::RegValue& v) { return simwin::SameTextIgnoringCase(v.name, name); });
    if (it == values.end()) return reg.Finish(ERROR_FILE_NOT_FOUND);
    values.erase(it);
    return reg.Finish(ERROR_SUCCESS);
}

LONG WINAPI RegDeleteKeyA(HKEY key, LPCSTR subKey) {
    const RegCall reg{"RegDeleteKeyA", KeyName(key) + ", " + Quote(subKey), PathOf(key, subKey), ""};
    if (auto fault = machine().faults.Check("RegDeleteKeyA", ERROR_ACCESS_DENIED)) return reg.Finish(*fault);
    const simwin::Registry::Handle* parent = machine().registry.Lookup(key);
    if (!parent) return reg.Finish(ERROR_INVALID_HANDLE);
    std::vector<std::string> names;
    if (!subKey || !simwin::SplitKeyPath(subKey, &names) || names.empty()) return reg.Finish(ERROR_BAD_PATHNAME);
    const std::string leaf = names.back();
    names.pop_back();
    const simwin::KeyWalk owner = simwin::WalkKeyPath(parent->key, names, simwin::MissingKey::Stop);
    if (owner.status) return reg.Finish(owner.status);
    auto& keys = owner.key->subkeys;
    const auto it = std::find_if(keys.begin(), keys.end(),
                                 [&](const auto& k) { return simwin::SameTextIgnoringCase(k->name, leaf); });
    if (it == keys.end()) return reg.Finish(ERROR_FILE_NOT_FOUND);
    // Windows deletes only a key without subkeys, and only where the key may be changed.
    if (!(*it)->subkeys.empty() || (*it)->denyWrite) return reg.Finish(ERROR_ACCESS_DENIED);
    keys.erase(it);
    return reg.Finish(ERROR_SUCCESS);
}

LONG WINAPI RegEnumValueA(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD reserved, LPDWORD type,
                          LPBYTE data, LPDWORD dataSize) {
    const RegCall reg{"RegEnumValueA",
                      KeyName(key) + ", " + std::to_string(index) + ", " + SizeArg(valueNameSize) + ", " +
                          (data ? "buffer" : "NULL") + ", " + SizeArg(dataSize),
                      PathOf(key), ""};
    if (auto fault = machine().faults.Check("RegEnumValueA", ERROR_NO_MORE_ITEMS)) return reg.Finish(*fault);
    if (reserved || !valueName || !valueNameSize || (data && !dataSize)) return reg.Finish(ERROR_INVALID_PARAMETER);
    const simwin::Registry::Handle* handle;
    if (LONG status = CheckHandle(key, KEY_QUERY_VALUE, &handle)) return reg.Finish(status);
    const auto& values = handle->key->values;
    if (index >= values.size()) return reg.Finish(ERROR_NO_MORE_ITEMS);
    const simwin::RegValue& value = values[index];
    const DWORD size = static_cast<DWORD>(value.data.size());
    // The name needs room for its NUL; neither buffer receives anything when one of them is too small.
    if (value.name.size() >= *valueNameSize || (data && *dataSize < size)) {
        if (dataSize) *dataSize = size;
        return reg.Finish(ERROR_MORE_DATA);
    }
    std::memcpy(valueName, value.name.c_str(), value.name.size() + 1);
    *valueNameSize = static_cast<DWORD>(value.name.size());
    if (type) *type = value.type;
    if (data && size) {
        std::memcpy(data, value.data.data(), size);
        // As the query does: a string stored without its NUL gets one where the buffer has room, uncounted.
        const bool isString = IsStringType(value.type);
        if (isString && data[size - 1] != 0 && *dataSize > size) data[size] = 0;
    }
    if (dataSize) *dataSize = size;
    return reg.Finish(ERROR_SUCCESS, Quote(value.name.c_str()), -1, &value.name);
}

LONG WINAPI RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD keyClassSize, LPDWORD reserved, LPDWORD subKeys,
                             LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                             LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptorSize,
                             PFILETIME lastWriteTime) {
    const RegCall reg{"RegQueryInfoKeyA", KeyName(key), PathOf(key), ""};
    if (auto fault = machine().faults.Check("RegQueryInfoKeyA", ERROR_ACCESS_DENIED)) return reg.Finish(*fault);
    if (reserved) return reg.Finish(ERROR_INVALID_PARAMETER);
    const simwin::Registry::Handle* handle;
    if (LONG status = CheckHandle(key, KEY_QUERY_VALUE, &handle)) return reg.Finish(status);
    const simwin::RegKey& k = *handle->key;
    if (keyClass && keyClassSize && *keyClassSize) keyClass[0] = 0;
    if (keyClassSize) *keyClassSize = 0;
    if (subKeys) *subKeys = static_cast<DWORD>(k.subkeys.size());
    DWORD longestKey = 0, longestName = 0, largestData = 0;
    for (const auto& sub : k.subkeys) longestKey = std::max<DWORD>(longestKey, static_cast<DWORD>(sub->name.size()));
    for (const auto& v : k.values) {
        longestName = std::max<DWORD>(longestName, static_cast<DWORD>(v.name.size()));
        // The registry keeps strings as UTF-16, and the largest size it reports is the stored one, even to
        // the ANSI call: two bytes for every character of an ANSI string.
        const bool isString = IsStringType(v.type);
        largestData = std::max<DWORD>(largestData, static_cast<DWORD>(v.data.size() * (isString ? 2 : 1)));
    }
    if (maxSubKeyLength) *maxSubKeyLength = longestKey;
    if (maxClassLength) *maxClassLength = 0;
    if (values) *values = static_cast<DWORD>(k.values.size());
    if (maxValueNameLength) *maxValueNameLength = longestName;
    if (maxValueLength) *maxValueLength = largestData;
    if (securityDescriptorSize) *securityDescriptorSize = 0;
    if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
    return reg.Finish(ERROR_SUCCESS, std::to_string(k.values.size()) + " values",
                      static_cast<long long>(k.values.size()));
}
