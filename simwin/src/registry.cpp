// The simulated registry's key model: keys and typed values with Windows' semantics, the predefined roots,
// paths below them, and handles with access rights. The REGEDIT4 text is in registry_text.cpp, the
// ADVAPI32 calls over the model in registry_api.cpp.
#include "registry_keys.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace simwin {

// Case is folded through unsigned char so that bytes above 0x7F are passed to toupper safely;
// SplitFullPath compares the uppercased root with the root table's names.
std::string UpperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A null path gives no names and succeeds, so it names the starting key itself. A leading
// backslash is refused. Empty parts are skipped, so "A\\\\B\\" gives {"A", "B"}.
bool SplitKeyPath(const char* path, std::vector<std::string>* names) {
    names->clear();
    if (!path) return true;
    if (path[0] == '\\') return false;
    std::string current;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\') {
            if (!current.empty()) names->push_back(current);
            current.clear();
        } else {
            current += *p;
        }
    }
    if (!current.empty()) names->push_back(current);
    return true;
}

// Names are matched ignoring case, starting from `from`. Stop fails at the first missing key.
// CreateIfAllowed refuses to add below a key that denies writing. Any other mode creates every
// missing key. If a later step fails, `created` still reports keys the walk already made.
KeyWalk WalkKeyPath(std::shared_ptr<RegKey> from, const std::vector<std::string>& names, MissingKey missing) {
    KeyWalk walk;
    std::shared_ptr<RegKey> key = std::move(from);
    for (const auto& name : names) {
        auto next = key->FindSubkey(name);
        if (!next) {
            if (missing == MissingKey::Stop) return KeyWalk{ERROR_FILE_NOT_FOUND, nullptr, walk.created};
            if (missing == MissingKey::CreateIfAllowed && key->denyWrite)
                return KeyWalk{ERROR_ACCESS_DENIED, nullptr, walk.created};
            next = std::make_shared<RegKey>();
            next->name = name;
            key->subkeys.push_back(next);
            walk.created = true;
        }
        key = next;
    }
    walk.key = key;
    return walk;
}

// ---- Keys ----
RegValue* RegKey::FindValue(const std::string& valueName) {
    // Names are compared ignoring case and the first match wins. SetValue updates a match in
    // place, which keeps the stored spelling.
    for (RegValue& value : values)
        if (SameTextIgnoringCase(value.name, valueName)) return &value;
    return nullptr;
}

std::shared_ptr<RegKey> RegKey::FindSubkey(const std::string& keyName) const {
    for (const auto& key : subkeys)
        if (SameTextIgnoringCase(key->name, keyName)) return key;
    return nullptr;
}

// Each root key is named by its full name and kept in roots_ under that name.
Registry::Registry() {
    for (const auto& root : kRootKeys) {
        auto key = std::make_shared<RegKey>();
        key->name = root.full;
        roots_[root.full] = key;
    }
}

// Only the predefined handle values match here; a handle from OpenHandle gives nullptr.
std::shared_ptr<RegKey> Registry::Root(HKEY predefined) const {
    for (const auto& root : kRootKeys)
        if (predefined == reinterpret_cast<HKEY>(static_cast<LONG_PTR>(root.handle))) return roots_.at(root.full);
    return nullptr;
}

namespace {
// "HKEY_CURRENT_USER\\A\\B" or "HKCU\\A\\B" into the root's full name and the names below it.
bool SplitFullPath(const std::string& fullPath, std::string* root, std::vector<std::string>* names) {
    // With no backslash, substr(0, npos) takes the whole text and rest stays empty, so "hkcu"
    // names the root itself.
    const size_t slash = fullPath.find('\\');
    const std::string head = UpperCase(fullPath.substr(0, slash));
    const std::string rest = slash == std::string::npos ? "" : fullPath.substr(slash + 1);
    for (const auto& r : kRootKeys)
        if (head == r.full || head == r.shortName) {
            *root = r.full;
            // "HKCU\\A\\B" gives the root's full name and {"A", "B"}. A rest that begins with a
            // backslash, as in "HKCU\\\\A", is refused.
            return SplitKeyPath(rest.c_str(), names);
        }
    return false;
}
}  // namespace

std::shared_ptr<RegKey> Registry::Find(const std::string& fullPath) const {
    std::string root;
    std::vector<std::string> names;
    if (!SplitFullPath(fullPath, &root, &names)) return nullptr;
    return WalkKeyPath(roots_.at(root), names, MissingKey::Stop).key;
}

std::shared_ptr<RegKey> Registry::Ensure(const std::string& fullPath) {
    std::string root;
    std::vector<std::string> names;
    if (!SplitFullPath(fullPath, &root, &names)) return nullptr;
    return WalkKeyPath(roots_.at(root), names, MissingKey::Create).key;
}

// The path is split at its last backslash, so a bare root name gives false. Unlike RegDeleteKeyA,
// this removes a key even when it has subkeys or denies writing.
bool Registry::Remove(const std::string& fullPath) {
    const size_t slash = fullPath.rfind('\\');
    if (slash == std::string::npos) return false;
    auto parent = Find(fullPath.substr(0, slash));
    if (!parent) return false;
    const std::string name = fullPath.substr(slash + 1);
    auto& keys = parent->subkeys;
    const auto it =
        std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return SameTextIgnoringCase(k->name, name); });
    if (it == keys.end()) return false;
    keys.erase(it);
    return true;
}

// Ensure creates missing keys without looking at denyWrite. An unknown root leaves nothing
// changed.
void Registry::SetValue(const std::string& fullPath, const std::string& name, DWORD type, std::vector<BYTE> data) {
    auto key = Ensure(fullPath);
    if (!key) return;
    if (RegValue* value = key->FindValue(name)) {
        value->type = type;
        value->data = std::move(data);
    } else {
        key->values.push_back(RegValue{name, type, std::move(data)});
    }
}

// The terminating NUL is stored, so "ab" becomes 3 bytes.
void Registry::SetString(const std::string& fullPath, const std::string& name, const std::string& text, DWORD type) {
    std::vector<BYTE> data(text.begin(), text.end());
    data.push_back(0);
    SetValue(fullPath, name, type, std::move(data));
}

// The four bytes are copied in host byte order.
void Registry::SetDword(const std::string& fullPath, const std::string& name, DWORD value) {
    std::vector<BYTE> data(4);
    std::memcpy(data.data(), &value, 4);
    SetValue(fullPath, name, REG_DWORD, std::move(data));
}

const RegValue* Registry::Value(const std::string& fullPath, const std::string& name) const {
    auto key = Find(fullPath);
    return key ? key->FindValue(name) : nullptr;
}

// The text stops at the first NUL; data without one is taken whole.
std::optional<std::string> Registry::String(const std::string& fullPath, const std::string& name) const {
    const RegValue* value = Value(fullPath, name);
    if (!value) return std::nullopt;
    const auto end = std::find(value->data.begin(), value->data.end(), 0);
    return std::string(value->data.begin(), end);
}

// The key is created if missing; OpenBelow and RegDeleteKeyA then check these flags.
void Registry::SetAccess(const std::string& fullPath, bool canRead, bool canWrite) {
    auto key = Ensure(fullPath);
    key->denyRead = !canRead;
    key->denyWrite = !canWrite;
}

// ---- Handles ----
HKEY Registry::OpenHandle(std::shared_ptr<RegKey> key, REGSAM access, std::string path) {
    // Ids step by 4. HandleName reads them as counted from 0x1000, so 0x1000 shows as hkey#1 and
    // 0x1004 as hkey#2.
    const uintptr_t id = nextHandle_;
    nextHandle_ += 4;
    handles_[id] = Handle{std::move(key), access, std::move(path)};
    return reinterpret_cast<HKEY>(id);
}

// For a predefined root, a full-access entry with an empty path is built in rootHandles_, so
// PathOf yields just the subkey below it.
const Registry::Handle* Registry::Lookup(HKEY key) const {
    const auto it = handles_.find(reinterpret_cast<uintptr_t>(key));
    if (it != handles_.end()) return &it->second;
    if (auto root = Root(key)) {
        auto& handle = rootHandles_[reinterpret_cast<uintptr_t>(key)];
        handle = Handle{root, KEY_ALL_ACCESS, ""};
        return &handle;
    }
    return nullptr;
}

bool Registry::CloseHandle(HKEY key) {
    if (Root(key)) return true;  // closing a predefined key is allowed and does nothing
    // Only an open handle erases one entry, so closing the same handle twice fails the second
    // time.
    return handles_.erase(reinterpret_cast<uintptr_t>(key)) == 1;
}

std::string Registry::HandleName(HKEY key) const {
    for (const auto& root : kRootKeys)
        if (key == reinterpret_cast<HKEY>(static_cast<LONG_PTR>(root.handle))) return root.shortName;
    if (!key) return "NULL";
    // 0x1008 gives (0x1008 - 0x1000) / 4 + 1 = 3, so the name is "hkey#3".
    return "hkey#" + std::to_string((reinterpret_cast<uintptr_t>(key) - 0x1000) / 4 + 1);
}

}  // namespace simwin
