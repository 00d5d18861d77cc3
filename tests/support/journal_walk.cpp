/*
 * Replays a writer's journal on the simulated platform step by step, and scripts the calls each
 * settings writer must make. A Walk starts from a copy of the registry as it stood before the run.
 * Begin takes the journal's entries, leaving out module-handle lookups. Each Call must match the
 * next entry's call name and argument text exactly, or the walk is lost and the test fails with
 * the nearby steps shown. The entry's result then picks the branch the writer should have taken,
 * writes the walk expects update its registry copy for later reads, and End requires every step to
 * have been used.
 */
#include "tests/support/journal_walk.h"

#include <shellapi.h>
#include <shlobj.h>

#include "settings/size_procedures.h"
#include "settings/string_rows.h"
#include "settings/system_library.h"
#include "settings/visual_style.h"
#include "tests/support/registry_keys.h"
#include "tests/support/size_rows.h"
#include "tests/support/test_platform.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace journal_walk {
namespace {

using simwin::machine;
using simwin::Quote;

// Root of the walk's registry copy: the constructor copies the key under this name, so key paths
// below HKEY_CURRENT_USER are joined to it before each lookup.
const std::string kCurrentUser = "HKEY_CURRENT_USER\\";
const char* const kBrowserKey = test_keys::kBrowserScripts;
// Joined after "Identities\<identity>" in BrowserTextSize to name the second key that receives the
// text size.
const char kMailKeyBelowIdentity[] = "\\Software\\Microsoft\\Outlook Express\\5.0\\Trident\\International\\1252";
const char* const kCursorsKey = test_keys::kCursors;
const char* const kAppearanceKey = test_keys::kAppearance;
const char* const kNewSchemesKey = test_keys::kNewSchemes;
const char* const kStandardSchemeKey = test_keys::kStandardScheme;
const char* const kWindowMetricsKey = test_keys::kWindowMetrics;
const char* const kColorsKey = test_keys::kColors;

// The number of create, set and close rounds CursorScheme expects for the pointer values.
constexpr int kPointerValues = 14;
// The longest text WriteText will write and the longest TextRead returns when the stored bytes
// hold no NUL.
constexpr size_t kLongestText = 255;
// Entry limits for saved colour values in VisualStyleSwitch: a name must be shorter than 60
// characters and the data at most 30 bytes.
constexpr size_t kColorNameCapacity = 60;
constexpr size_t kColorDataCapacity = 30;
// At most 50 colour values are saved, and enumeration gives up after index 1001.
constexpr DWORD kColorValueCapacity = 50;
constexpr DWORD kLastEnumerationIndex = 1001;
// The number of 100 ms watch rounds VisualStyleSwitch expects after its first 1000 ms pause.
constexpr int kWatchCycles = 50;

// Deep copy: the values at path are replaced by from's values, then each subkey is copied under
// path plus "\" plus its name; Ensure creates any key that is not there yet.
void CopyKey(const simwin::RegKey& from, const std::string& path, simwin::Registry* to) {
    to->Ensure(path)->values = from.values;
    for (const auto& sub : from.subkeys) CopyKey(*sub, path + "\\" + sub->name, to);
}

// Strips blanks at both ends, so "  48 \r\n" gives "48"; empty or all-blank text gives "".
std::string TrimmedText(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    const size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

// A saved colour value as the system stores it written back: a text whose NUL the size leaves out gets it
// (the byte after its data in the saved entry is a NUL), any other value its bytes as they were.
Bytes WrittenBack(const simwin::RegValue& saved) {
    // Example: REG_SZ data "abc" (3 bytes) comes back as "abc\0" (4 bytes). Data that is empty,
    // already ends in NUL, or is not text is returned unchanged.
    Bytes data = saved.data;
    const bool text = saved.type == REG_SZ || saved.type == REG_EXPAND_SZ || saved.type == REG_MULTI_SZ;
    if (text && !data.empty() && data.back() != 0) data.push_back(0);
    return data;
}

// Builds the exact argument text of the expected SetSysColors step: the pair count, then
// "index=colour" pairs joined by single spaces. Two pairs at 5 and 8 give "2, 5=<hex> 8=<hex>", so
// the order must match the order in which the pairs were seen.
std::string SysColorPairs(const StyleSwitchSeen& seen) {
    std::string args = std::to_string(seen.pairIndices.size());
    for (size_t i = 0; i < seen.pairIndices.size(); ++i)
        args += std::string(i == 0 ? ", " : " ") + std::to_string(seen.pairIndices[i]) + "=" +
                simwin::Hex(seen.pairColors[i]);
    return args;
}

}  // namespace

// The system colour indices VisualStyleSwitch probes, in this order; each probe is a journal step,
// so the order is part of the expected sequence.
const int kPreservedColorIndices[28] = {21, 15, 20, 22, 16, 10, 2,  12, 1, 18, 9, 27, 28, 17,
                                        13, 14, 26, 11, 3,  19, 24, 23, 4, 7,  0, 5,  6,  8};

// Empty data or data over 256 bytes reads as nothing. Otherwise the text ends at the first NUL:
// "ab\0cd" gives "ab". With no NUL, the text is capped at 255 bytes, so 256 bytes without a NUL
// give the first 255.
std::optional<std::string> TextRead(const Bytes& stored) {
    if (stored.empty() || stored.size() > 256) return std::nullopt;
    const auto nul = std::find(stored.begin(), stored.end(), 0);
    const size_t length =
        nul != stored.end() ? static_cast<size_t>(nul - stored.begin()) : std::min(stored.size(), kLongestText);
    return std::string(stored.begin(), stored.begin() + static_cast<long>(length));
}

namespace {
// Matches names without regard to case and returns the first match, or null when none is found.
const simwin::RegValue* FindValue(const simwin::RegKey& key, const std::string& name) {
    for (const simwin::RegValue& value : key.values)
        if (simwin::SameTextIgnoringCase(value.name, name)) return &value;
    return nullptr;
}

// A missing side is replaced by an empty key, so a subtree present on only one side reports every
// value in it as missing or unexpected. Each report is a two-space indented line.
void CompareKeys(const simwin::RegKey* actual, const simwin::RegKey* expected, const std::string& path,
                 std::string* lines) {
    const simwin::RegKey none;
    const simwin::RegKey& a = actual ? *actual : none;
    const simwin::RegKey& e = expected ? *expected : none;
    for (const simwin::RegValue& value : a.values) {
        const simwin::RegValue* other = FindValue(e, value.name);
        if (!other)
            *lines += "  not expected: " + path + " [" + value.name + "]\n";
        else if (other->type != value.type || other->data != value.data)
            *lines += "  other type or bytes: " + path + " [" + value.name + "]\n";
    }
    // Values found in both keys were already compared in the loop above; this loop reports only
    // those missing from actual.
    for (const simwin::RegValue& value : e.values)
        if (!FindValue(a, value.name)) *lines += "  missing: " + path + " [" + value.name + "]\n";
    // Subkeys of actual are compared with their namesakes in expected, and subkeys found only in
    // expected are then walked with a null actual.
    for (const auto& sub : a.subkeys)
        CompareKeys(sub.get(), e.FindSubkey(sub->name).get(), path + "\\" + sub->name, lines);
    for (const auto& sub : e.subkeys)
        if (!a.FindSubkey(sub->name)) CompareKeys(nullptr, sub.get(), path + "\\" + sub->name, lines);
}
}  // namespace

// An empty result means the two trees hold the same values with the same types and bytes. Reported
// paths start from actual's name.
std::string Differences(const simwin::RegKey& actual, const simwin::RegKey& expected) {
    std::string lines;
    CompareKeys(&actual, &expected, actual.name, &lines);
    return lines;
}

// ---- Walk ----
Walk::Walk(const simwin::RegKey& before) { CopyKey(before, "HKEY_CURRENT_USER", &registry_); }

// Restarts at the first step. GetModuleHandleA entries are dropped here, which keeps the module
// lookups made while loading rows out of every expected sequence.
void Walk::Begin() {
    steps_.clear();
    for (const simwin::JournalEntry& entry : machine().journal.Entries())
        if (entry.call != "GetModuleHandleA") steps_.push_back(&entry);
    next_ = 0;
}

void Walk::End() {
    // Checked only while the walk is not lost, so a walk reports at most one failure.
    if (!lost_ && next_ != steps_.size()) Lose("no further step");
}

// Shows up to three steps before and three after the current one, marking the current with "  > ".
// With next_ = 5, steps 2 to 8 are listed.
std::string Walk::Context() const {
    std::string lines;
    const size_t from = next_ > 3 ? next_ - 3 : 0;
    for (size_t i = from; i < std::min(steps_.size(), next_ + 4); ++i)
        lines += std::string(i == next_ ? "  > " : "    ") + steps_[i]->Line() + "\n";
    return lines;
}

// Once lost_ is set, every later Call returns 0 without checking, so the writer's remaining steps
// raise no further failures.
void Walk::Lose(const std::string& expected) {
    lost_ = true;
    ADD_FAILURE() << "journal step " << next_ << " of " << steps_.size() << ": expected " << expected << "\n"
                  << Context();
}

// The call name and argument text must equal the next entry's exactly. On a match the walk moves
// on and returns that entry's result, and its found text if asked for. On a mismatch, or past the
// end, it returns 0, which steers callers into their failure branch.
long long Walk::Call(const std::string& call, const std::string& args, std::string* found) {
    if (found) found->clear();
    if (lost_) return 0;
    const simwin::JournalEntry* step = next_ < steps_.size() ? steps_[next_] : nullptr;
    if (!step || step->call != call || step->args != args) {
        Lose(call + "(" + args + ")");
        return 0;
    }
    ++next_;
    if (found) *found = step->found;
    return step->result;
}

// Valid only after at least one step has been taken: with next_ at 0 the index wraps around and
// at() throws.
const simwin::JournalEntry& Walk::LastStep() const { return *steps_.at(next_ - 1); }

bool Walk::NextIs(const std::string& call) const {
    return !lost_ && next_ < steps_.size() && steps_[next_]->call == call;
}

// Accepts the named call with any arguments and hands them to the caller to check; a mismatch
// found that way is reported through Fail.
bool Walk::Take(const std::string& call, std::string* args, long long* result) {
    if (!NextIs(call)) {
        if (!lost_) Lose(call + "(...)");
        return false;
    }
    const simwin::JournalEntry& step = *steps_[next_++];
    *args = step.args;
    if (result) *result = step.result;
    return true;
}

void Walk::Fail(const std::string& expected) {
    if (lost_) return;
    // Stepping back makes the failure context point at the offending step rather than the one
    // after it.
    --next_;  // the step just taken is the one out of place
    Lose(expected);
}

// Example: ms = 500 and the first tick is 1000. The first wait asks for 500; if it wakes at tick
// 1200, the message is peeked, elapsed becomes 200 and the next wait asks for 300. A timeout ends
// the pause, and any other result ends it with a Sleep of the time left.
void Walk::Pause(DWORD ms) {
    const DWORD start = static_cast<DWORD>(Call("GetTickCount", ""));
    // At most one round per millisecond of the pause: the virtual clock moves on with every woken wait.
    for (DWORD elapsed = 0, round = 0; elapsed < ms && round <= ms && !lost_; ++round) {
        const DWORD woke = static_cast<DWORD>(
            Call("MsgWaitForMultipleObjects", "0, NULL, 0, " + std::to_string(ms - elapsed) + ", 0x40"));
        if (woke == WAIT_TIMEOUT) return;
        if (woke != WAIT_OBJECT_0) {
            Call("Sleep", std::to_string(ms - elapsed));
            return;
        }
        Call("PeekMessageA", "MSG, NULL, 0, 0, 0x400000");
        elapsed = static_cast<DWORD>(Call("GetTickCount", "")) - start;
    }
}

// A row counts as loaded when LoadStringA returned a positive length into a buffer of
// kRowTextSize.
bool Walk::Row(UINT row) { return Call("LoadStringA", std::to_string(row) + ", " + std::to_string(kRowTextSize)) > 0; }

// Reads the simulated string table directly and cuts the text to kRowTextSize - 1 characters, as
// the writer's buffer would hold it; a missing row gives "".
std::string Walk::RowText(UINT row) {
    const std::string* text = machine().strings.Row(row);
    return text ? text->substr(0, kRowTextSize - 1) : "";
}

// When the folder length plus a backslash plus the file name reaches MAX_PATH, no load step is
// expected. Example: folder 250 and name 12 give 263, so "" is returned. The quoted path is built
// from the machine's system folder and must match the writer's.
std::string Walk::SystemLibrary(const std::string& fileName) {
    const long long length = Call("GetSystemDirectoryA", "buffer, " + std::to_string(MAX_PATH));
    if (length <= 0 || static_cast<size_t>(length) + 1 + fileName.size() >= MAX_PATH) return "";
    const std::string path = machine().kernel.systemFolder + "\\" + fileName;
    std::string module;
    Call("LoadLibraryExA", Quote(path.c_str()) + ", NULL, " + simwin::Hex(LOAD_WITH_ALTERED_SEARCH_PATH), &module);
    return module;
}

// An empty module expects no lookup step at all.
bool Walk::LibraryFunction(const std::string& module, const std::string& function) {
    return !module.empty() && Call("GetProcAddress", module + ", " + Quote(function.c_str())) != 0;
}

// Reads the walk's registry copy, which reflects only the writes this walk has accepted.
const simwin::RegValue* Walk::Value(const std::string& key, const std::string& name) const {
    return registry_.Value(kCurrentUser + key, name);
}

// Expects create, set, close in that order; the step shows only the value's type and size, not its
// bytes. The copy gains the key once the create succeeds and the value only once the set succeeds,
// so later ReadText calls see what was really written.
bool Walk::WriteValue(const std::string& key, const std::string& name, DWORD type, const Bytes& data) {
    std::string handle;
    if (Call("RegCreateKeyExA", "HKCU, " + Quote(key.c_str()) + ", NULL, 0, 0xF003F, NULL", &handle) != ERROR_SUCCESS)
        return false;
    registry_.Ensure(kCurrentUser + key);
    const long long set = Call("RegSetValueExA", handle + ", " + Quote(name.c_str()) + ", " + std::to_string(type) +
                                                     ", " + std::to_string(data.size()));
    Call("RegCloseKey", handle);
    if (set != ERROR_SUCCESS) return false;
    registry_.SetValue(kCurrentUser + key, name, type, data);
    return true;
}

// Text longer than 255 characters expects no steps at all. Otherwise the text is written with its
// NUL, so "abc" is set with size 4.
bool Walk::WriteText(const std::string& key, const std::string& name, DWORD type, const std::string& text) {
    if (text.size() > kLongestText) return false;
    return WriteValue(key, name, type, test_platform::TextWithNul(text));
}

// After a successful delete, every value whose name matches without regard to case is removed from
// the copy, matching how FindValue looks names up.
bool Walk::DeleteValue(const std::string& key, const std::string& name) {
    std::string handle;
    if (Call("RegCreateKeyExA", "HKCU, " + Quote(key.c_str()) + ", NULL, 0, 0xF003F, NULL", &handle) != ERROR_SUCCESS)
        return false;
    auto stored = registry_.Ensure(kCurrentUser + key);
    const long long deleted = Call("RegDeleteValueA", handle + ", " + Quote(name.c_str()));
    Call("RegCloseKey", handle);
    if (deleted != ERROR_SUCCESS) return false;
    auto& values = stored->values;
    values.erase(std::remove_if(values.begin(), values.end(),
                                [&](const simwin::RegValue& v) { return simwin::SameTextIgnoringCase(v.name, name); }),
                 values.end());
    return true;
}

// refused is set when the open or the query failed for some reason other than the key or value
// being absent. ERROR_MORE_DATA is not a refusal but still reads as nothing.
std::optional<std::string> Walk::ReadText(const std::string& key, const std::string& name, bool* refused) {
    auto absent = [](long long error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; };
    if (refused) *refused = false;
    std::string handle;
    const long long open = Call("RegOpenKeyExA", "HKCU, " + Quote(key.c_str()) + ", 0, 0x1", &handle);
    if (open != ERROR_SUCCESS) {
        if (refused) *refused = !absent(open);
        return std::nullopt;
    }
    const long long query = Call("RegQueryValueExA", handle + ", " + Quote(name.c_str()) + ", buffer, 256");
    Call("RegCloseKey", handle);
    if (refused) *refused = query != ERROR_SUCCESS && query != ERROR_MORE_DATA && !absent(query);
    if (query != ERROR_SUCCESS || lost_) return std::nullopt;
    const simwin::RegValue* value = Value(key, name);
    // A successful query whose value is missing from the copy, or is larger than the buffer, means
    // the journal and the copy disagree, so the walk is lost.
    if (!value || value->data.size() > 256) {
        Lose("a read that fails: the value " + key + " [" + name + "] is missing or larger than 256 bytes");
        return std::nullopt;
    }
    return TextRead(value->data);
}

// Expects the same open, query and close steps as ReadText. Only data of exactly 4 bytes gives a
// number, whatever its type, read in the machine's byte order.
std::optional<DWORD> Walk::ReadDword(const std::string& key, const std::string& name) {
    std::string handle;
    if (Call("RegOpenKeyExA", "HKCU, " + Quote(key.c_str()) + ", 0, 0x1", &handle) != ERROR_SUCCESS)
        return std::nullopt;
    const long long query = Call("RegQueryValueExA", handle + ", " + Quote(name.c_str()) + ", buffer, 256");
    Call("RegCloseKey", handle);
    if (query != ERROR_SUCCESS || lost_) return std::nullopt;
    const simwin::RegValue* value = Value(key, name);
    if (!value || value->data.size() > 256) {
        Lose("a read that fails: the value " + key + " [" + name + "] is missing or larger than 256 bytes");
        return std::nullopt;
    }
    if (value->data.size() != 4) return std::nullopt;
    DWORD number;
    std::memcpy(&number, value->data.data(), 4);
    return number;
}

// ---- The settings writers ----
void BrowserTextSize(Walk& w, int textSize) {
    // The size sits in the first of four bytes, so size 3 is stored as {3, 0, 0, 0}.
    const Bytes stored = {static_cast<BYTE>(textSize), 0, 0, 0};
    w.WriteValue(kBrowserKey, "IEFontSize", REG_BINARY, stored);
    // Without an identity there is no identity's key to write.
    const std::optional<std::string> identity = w.ReadText("Identities", "Default User ID");
    if (identity && !identity->empty())
        w.WriteValue("Identities\\" + *identity + kMailKeyBelowIdentity, "IEFontSize", REG_BINARY, stored);
}

// A name row that does not load writes an empty name.
void CursorScheme(Walk& w, UINT nameRow) {
    const std::string name = w.Row(nameRow) ? Walk::RowText(nameRow) : "";
    w.WriteText(kCursorsKey, "", REG_SZ, name);
    // The pointer values, each written once as an expandable text; which file each names is the cursor
    // tests' business.
    std::set<std::string> pointers;
    // A round whose create fails expects neither a set nor a close.
    for (int i = 0; i < kPointerValues; ++i) {
        std::string handle;
        if (w.Call("RegCreateKeyExA", "HKCU, " + Quote(kCursorsKey) + ", NULL, 0, 0xF003F, NULL", &handle) !=
            ERROR_SUCCESS)
            continue;
        std::string args;  // hkey#N, "Arrow", 2, 33
        // The pointer name is the text between the quote after the handle and the type part. From
        // hkey#N, "Arrow", 2, 33 it is Arrow, and a name that repeats fails the walk.
        const std::string head = handle + ", \"";
        const std::string type = "\", " + std::to_string(REG_EXPAND_SZ) + ", ";
        if (w.Take("RegSetValueExA", &args)) {
            const size_t at = args.find(type);
            if (args.compare(0, head.size(), head) != 0 || at == args.npos ||
                !pointers.insert(args.substr(head.size(), at - head.size())).second)
                w.Fail("a pointer value not written before, as an expandable text, under " + handle);
        }
        w.Call("RegCloseKey", handle);
    }
    // Written after all pointer rounds and before the system is told to reload the cursors.
    w.WriteValue(kCursorsKey, "Scheme Source", REG_DWORD, {2, 0, 0, 0});
    w.Call("SystemParametersInfoA", "SPI_SETCURSORS, 0, NULL, 0x3");
}

// All six rows must load before the metrics are read, or the function returns false with no
// further steps. Each row's Parses step and library lookup alternate, and any failure returns
// false before the set step. The result of the set step is not checked.
bool NonClientMetrics(Walk& w, const UINT (&rows)[6]) {
    for (UINT row : rows)
        if (!w.Row(row)) return false;
    if (w.Call("SystemParametersInfoA", "SPI_GETNONCLIENTMETRICS, 340, NONCLIENTMETRICSA{cbSize=340}, 0x0") != TRUE)
        return false;
    // Each line's numbers are read once its form is right, with the system's conversion loaded for it.
    for (UINT row : rows)
        if (!w.Parses(row) || !w.SystemFunction(kShellUtilitiesLibrary, "StrToIntA")) return false;
    w.Call("SystemParametersInfoA", "SPI_SETNONCLIENTMETRICS, 340, NONCLIENTMETRICSA{cbSize=340}, 0x3");
    return true;
}

// Acts only when SelectedStyle reads exactly "21"; a missing or unreadable value reads as "" and
// nothing is written.
void XpSchemeSize(Walk& w, UINT schemeRow) {
    if (w.ReadText(kNewSchemesKey, "SelectedStyle").value_or("") != "21") return;
    if (!w.Row(schemeRow)) return;
    const std::string name = Walk::RowText(schemeRow);
    w.WriteText(kAppearanceKey, "Current", REG_SZ, name);
    w.WriteText(kAppearanceKey, "NewCurrent", REG_SZ, name);
    // Large is "2", ExtraLarge "1".
    w.WriteText(kStandardSchemeKey, "SelectedSize", REG_SZ,
                schemeRow == IDS_XP_SCHEME_NORMAL  ? "0"
                : schemeRow == IDS_XP_SCHEME_LARGE ? "2"
                                                   : "1");
}

// A row that is not one of the three standard rows deletes the current name without loading
// anything.
void Win2000Scheme(Walk& w, UINT schemeRow) {
    const bool standardRow = schemeRow == IDS_W2K_SCHEME_NORMAL || schemeRow == IDS_W2K_SCHEME_LARGE ||
                             schemeRow == IDS_W2K_SCHEME_EXTRA_LARGE;
    if (!standardRow) {
        w.DeleteValue(kAppearanceKey, "Current");
        return;
    }
    // A row that does not load leaves the name the user has.
    if (!w.Row(schemeRow)) return;
    const std::string name = Walk::RowText(schemeRow);
    bool refused = false;
    bool unknown = false;
    // All three standard rows are loaded in turn, even after a match, and each is a step. Any row
    // that fails to load marks the comparison as incomplete.
    if (const std::optional<std::string> current = w.ReadText(kAppearanceKey, "Current", &refused)) {
        bool standard = false;
        for (UINT row : {IDS_W2K_SCHEME_NORMAL, IDS_W2K_SCHEME_LARGE, IDS_W2K_SCHEME_EXTRA_LARGE}) {
            const bool loaded = w.Row(row);
            if (loaded && Walk::RowText(row) == *current) standard = true;
            unknown |= !loaded;
        }
        if (standard) {
            w.WriteText(kAppearanceKey, "Current", REG_SZ, name);
            return;
        }
    }
    // A name that could not be read, or compared with every standard name, is left as it is.
    if (refused || unknown) return;
    w.DeleteValue(kAppearanceKey, "Current");
}

// All six rows must load, and the conversion function must be found, before anything is written.
void DesktopIcons(Walk& w, const UINT (&rows)[6], ViewSpacing spacing) {
    for (UINT row : rows)
        if (!w.Row(row)) return;
    // Without the system's conversion the rows' numbers cannot be read: nothing is changed.
    if (!w.SystemFunction(kShellUtilitiesLibrary, "StrToIntA")) return;
    // The value name comes from row 0 and its text from row 1, both trimmed of blanks at the ends.
    w.WriteText(kWindowMetricsKey, TrimmedText(Walk::RowText(rows[0])), REG_SZ, TrimmedText(Walk::RowText(rows[1])));
    w.Call("SystemParametersInfoA", "SPI_SETICONS, 0, NULL, 0x3");
    if (w.SystemFunction(kShellLibrary, "SHChangeNotify")) w.Call("SHChangeNotify", "0x8000000, 0x2000, NULL, NULL");
    if (w.Call("SystemParametersInfoA", "SPI_GETICONMETRICS, 76, ICONMETRICSA{cbSize=76}, 0x0") != TRUE) return;
    // Only row 5 is checked again before the icon metrics are set back.
    if (!w.Parses(rows[5]) || !w.SystemFunction(kShellUtilitiesLibrary, "StrToIntA")) return;
    w.Call("SystemParametersInfoA", "SPI_SETICONMETRICS, 76, ICONMETRICSA{cbSize=76}, 0x3");
    w.Pause(500);
    std::string desktop, shellView, iconView;
    // The desktop window chain is found one level at a time; any lookup that finds nothing ends
    // the writer there.
    if (!w.Call("FindWindowExA", R"(NULL, NULL, "Progman", "Program Manager")", &desktop)) return;
    if (!w.Call("FindWindowExA", desktop + R"(, NULL, "SHELLDLL_DefView", NULL)", &shellView)) return;
    if (!w.Call("FindWindowExA", shellView + R"(, NULL, "SysListView32", NULL)", &iconView)) return;
    // Each message to the icon view waits for its answer at most kIconViewAnswerMs.
    const std::string bound = ", 0x2, " + std::to_string(kIconViewAnswerMs);
    const bool answered = w.Call("SendMessageTimeoutA", iconView + ", LVM_GETEXTENDEDLISTVIEWSTYLE, 0x0, 0x0" + bound);
    // The view's extended style is taken from the step's count field and is used only when the
    // message was answered.
    const bool snaps = answered && (w.LastStep().count & LVS_EX_SNAPTOGRID);
    // Without the work area there is no grid to fit: the spacing grows with the icon.
    const bool grid = snaps && w.Call("SystemParametersInfoA", "SPI_GETWORKAREA, 0, RECT, 0x0") == TRUE;
    const DWORD cx = static_cast<DWORD>(grid ? spacing.gridCx : spacing.cx);
    const DWORD cy = static_cast<DWORD>(grid ? spacing.gridCy : spacing.cy);
    // The spacing is packed with cy in the high 16 bits and cx in the low 16, so cx = 78 and cy =
    // 82 give (82 << 16) | 78.
    w.Call("SendMessageTimeoutA", iconView + ", LVM_SETICONSPACING, 0x0, " + simwin::Hex(cy << 16 | cx) + bound);
    // Arranged twice, with a pause in between.
    w.Call("SendMessageTimeoutA", iconView + ", LVM_ARRANGE, 0x1, 0x0" + bound);
    w.Pause(500);
    w.Call("SendMessageTimeoutA", iconView + ", LVM_ARRANGE, 0x5, 0x0" + bound);
}

// A style row that does not load returns NotAsked with no further steps, leaving seen reset.
StyleSwitch VisualStyleSwitch(Walk& w, int row, StyleSwitchSeen* seen) {
    *seen = StyleSwitchSeen();
    if (!w.Row(static_cast<UINT>(row))) return StyleSwitch::NotAsked;
    // Only indices whose brush is returned are paired with a colour; the rest are skipped and not
    // restored later.
    for (int index : kPreservedColorIndices) {
        if (!w.Call("GetSysColorBrush", std::to_string(index))) continue;
        seen->pairIndices.push_back(index);
        seen->pairColors.push_back(static_cast<COLORREF>(w.Call("GetSysColor", std::to_string(index))));
    }

    // The stored values that fit an entry, as many as the key has (or until it lists no more, up to the last
    // index), at most as many as there are entries. A key that is there but cannot be read, or a value
    // that fits but was not enumerated, leaves colours unsaved.
    std::string key, found;
    bool storedSaved = true;
    // A colours key that does not exist leaves nothing to save, so it counts as saved; any other
    // open failure does not.
    const long long opened = w.Call("RegOpenKeyExA", "HKCU, " + Quote(kColorsKey) + ", 0, 0x20019", &key);
    if (opened == ERROR_SUCCESS) {
        if (w.Call("RegQueryInfoKeyA", key) == ERROR_SUCCESS) {
            const DWORD count = static_cast<DWORD>(w.LastStep().count);
            const auto stored = w.Registry().Find(kCurrentUser + kColorsKey);
            DWORD filled = 0, notFitting = 0;
            // Example: the key has 3 values. Index 0 is saved, index 1 returns ERROR_MORE_DATA and
            // is counted as not fitting, and index 2 is saved. That gives filled + notFitting = 3,
            // so the stored colours count as saved. Enumeration stops after 50 saved values or
            // index 1001.
            for (DWORD index = 0; filled < count && filled < kColorValueCapacity && index <= kLastEnumerationIndex;
                 ++index) {
                const long long enumerated =
                    w.Call("RegEnumValueA", key + ", " + std::to_string(index) + ", 60, buffer, 30", &found);
                if (enumerated == ERROR_MORE_DATA) ++notFitting;
                if (enumerated != ERROR_SUCCESS) continue;
                // The enumerated index must name the value at the same position in the copy's
                // value list, so the copy's order must follow the machine's.
                const simwin::RegValue* value =
                    stored && index < stored->values.size() ? &stored->values[index] : nullptr;
                if (!value || found != Quote(value->name.c_str()) || value->name.size() >= kColorNameCapacity ||
                    value->data.size() > kColorDataCapacity) {
                    w.Fail("an enumerated value that is the key's value " + std::to_string(index) +
                           " and fits an entry");
                    break;
                }
                seen->valuesSaved.push_back(value->name);
                ++filled;
            }
            storedSaved = filled == kColorValueCapacity || filled + notFitting >= count;
        } else {
            storedSaved = false;
        }
        w.Call("RegCloseKey", key);
    } else {
        storedSaved = opened == ERROR_FILE_NOT_FOUND;
    }

    // The tool starts with its handle kept, so that its end is known.
    const DWORD startTick = static_cast<DWORD>(w.Call("GetTickCount", ""));
    std::string tool;
    const long long attributes = w.Call("GetFileAttributesA", Quote(kStyleToolPath));
    // The tool is started through the shell's library, loaded for it.
    if (static_cast<DWORD>(attributes) != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        w.SystemFunction(kShellLibrary, "ShellExecuteExA")) {
        const HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(w.Call("GetForegroundWindow", "")));
        w.Call("ShellExecuteExA",
               "cbSize=" + std::to_string(sizeof(SHELLEXECUTEINFOA)) + ", 0x440, " +
                   machine().windows.HandleName(owner) + R"(, "open", )" + Quote(kStyleToolPath) + ", " +
                   Quote(Walk::RowText(static_cast<UINT>(row)).c_str()) + ", NULL, 5",
               &tool);
    }
    w.Pause(1000);
    // Whether the last cycle left the live colours as saved, or set them again.
    bool liveKept = true;
    // Each round re-reads every paired colour and, if any has drifted, sets all the pairs back in
    // one call. liveKept reflects only the last round: a failed reset in round 3 followed by an
    // unchanged round 4 still leaves it true.
    for (int cycle = 0; cycle < kWatchCycles; ++cycle) {
        w.Pause(100);
        liveKept = true;
        if (seen->pairIndices.empty()) continue;
        bool changed = false;
        for (size_t i = 0; i < seen->pairIndices.size(); ++i) {
            const std::string index = std::to_string(seen->pairIndices[i]);
            if (w.Call("GetSysColorBrush", index) &&
                static_cast<COLORREF>(w.Call("GetSysColor", index)) != seen->pairColors[i])
                changed = true;
        }
        if (changed) liveKept = w.Call("SetSysColors", SysColorPairs(*seen)) != 0;
    }

    // A key that cannot be opened for writing leaves unkept only the values that were saved.
    bool writtenBack = seen->valuesSaved.empty();
    if (w.Call("RegOpenKeyExA", "HKCU, " + Quote(kColorsKey) + ", 0, 0x20006", &key) == ERROR_SUCCESS) {
        writtenBack = true;
        for (const std::string& name : seen->valuesSaved) {
            const simwin::RegValue* value = w.Value(kColorsKey, name);
            // A saved value that is missing from the copy shows "?" for its type and size in the
            // expected step.
            const std::string type = value ? std::to_string(value->type) : "?";
            const std::string size = value ? std::to_string(value->data.size()) : "?";
            const bool written =
                w.Call("RegSetValueExA", key + ", " + Quote(name.c_str()) + ", " + type + ", " + size) == ERROR_SUCCESS;
            seen->valuesWrittenBack.push_back(written);
            writtenBack = writtenBack && written;
            if (written && value)
                w.Registry().SetValue(kCurrentUser + kColorsKey, name, value->type, WrittenBack(*value));
        }
        w.Call("RegCloseKey", key);
    }
    // Pads with false so there is one entry for each saved value when the key could not be opened.
    seen->valuesWrittenBack.resize(seen->valuesSaved.size(), false);
    seen->colorsKept = liveKept && storedSaved && writtenBack;
    // Sent whether or not the tool started, before the missing-tool case returns.
    w.Call("InvalidateRect", "NULL, NULL, TRUE");
    if (tool.empty()) return StyleSwitch::ToolMissing;

    // The tool's end, awaited on its process handle until two minutes after its start while answering sent
    // messages; then what its exit code says.
    const auto exitResult = [&w, &tool] {
        const long long code = w.Call("GetExitCodeProcess", tool);
        if (code == OPTIVUE_STYLE_TOOL_SWITCHED || code == OPTIVUE_STYLE_TOOL_RECORDED) return StyleSwitch::Switched;
        if (code == OPTIVUE_STYLE_TOOL_SIZE_NOT_OFFERED) return StyleSwitch::SizeNotOffered;
        return StyleSwitch::NotSwitched;
    };
    StyleSwitch result = StyleSwitch::NotSwitched;
    // A failed wait is treated like the end and reads the exit code. A message wake peeks and
    // loops, and a timeout gives NotSwitched. Once the bound has passed, a zero-length wait
    // decides the result.
    for (int round = 0; round <= 120000 && !w.Lost(); ++round) {
        const DWORD elapsed = static_cast<DWORD>(w.Call("GetTickCount", "")) - startTick;
        if (elapsed >= kStyleToolBoundMs) {
            if (w.Call("MsgWaitForMultipleObjects", "1, {" + tool + "}, 0, 0, 0x0") == WAIT_OBJECT_0)
                result = exitResult();
            break;
        }
        const long long woke =
            w.Call("MsgWaitForMultipleObjects",
                   "1, {" + tool + "}, 0, " + std::to_string(kStyleToolBoundMs - elapsed) + ", 0x40");
        // A wait that fails cannot see the end: the exit code tells one that has come.
        if (woke == WAIT_OBJECT_0 || (woke != WAIT_OBJECT_0 + 1 && woke != WAIT_TIMEOUT)) {
            result = exitResult();
            break;
        }
        if (woke == WAIT_TIMEOUT) break;
        w.Call("PeekMessageA", "MSG, NULL, 0, 0, 0x400000");
    }
    // The handle is closed on every path that follows a started tool.
    w.Call("CloseHandle", tool);
    return result;
}

// ---- The follow-up run ----
void FollowUpRun(Walk& w, const std::string& dialog, const std::string& shortcut, FollowUpSeen* seen) {
    const char* const programKey = test_keys::kProgram;
    const Bytes zero = {0, 0, 0, 0};
    const std::optional<DWORD> changed = w.ReadDword(programKey, "Changed");
    if (changed && *changed != 0) {
        std::string desktop, shellView, iconView;
        if (w.Call("FindWindowExA", R"(NULL, NULL, "Progman", "Program Manager")", &desktop) &&
            w.Call("FindWindowExA", desktop + R"(, NULL, "SHELLDLL_DefView", "")", &shellView) &&
            w.Call("FindWindowExA", shellView + R"(, NULL, "SysListView32", NULL)", &iconView)) {
            // Every message bounded; a style change only right after the view answered; once it does not
            // answer, only drawing is resumed.
            const std::string bound = ", 0x2, " + std::to_string(kIconViewAnswerMs);
            // Once the view fails to answer, no further style change is tried.
            bool answering = w.Call("SendMessageTimeoutA", iconView + ", WM_SETREDRAW, 0x0, 0x0" + bound) != 0;
            w.Call("Sleep", "0");
            // The icon view, the small-icon view, the icon view: each from the style read just before it.
            const struct {
                LONG clear, set;
            } viewTypes[] = {{LVS_TYPEMASK, LVS_ICON}, {LVS_REPORT, LVS_SMALLICON}, {LVS_TYPEMASK, LVS_ICON}};
            for (const auto& type : viewTypes) {
                if (!answering) break;
                answering = w.Call("SendMessageTimeoutA", iconView + ", WM_NULL, 0x0, 0x0" + bound) != 0;
                if (answering) {
                    const LONG style = static_cast<LONG>(w.Call("GetWindowLongA", iconView + ", GWL_STYLE"));
                    // A style that could not be read is not written back.
                    if (style != 0) {
                        // styleWritten keeps the last style whose write returned nonzero.
                        const LONG view = (style & ~type.clear) | type.set;
                        if (w.Call("SetWindowLongA",
                                   iconView + ", GWL_STYLE, " + simwin::Hex(static_cast<DWORD>(view))) != 0)
                            seen->styleWritten = view;
                    }
                }
                w.Call("Sleep", "0");
            }
            if (answering) {
                w.Call("SendMessageTimeoutA", iconView + ", LVM_ARRANGE, 0x0, 0x0" + bound);
                w.Call("Sleep", "0");
            }
            w.Call("SendMessageTimeoutA", iconView + ", WM_SETREDRAW, 0x1, 0x0" + bound);
            w.Call("Sleep", "0");
            w.Call("InvalidateRect", iconView + ", NULL, TRUE");
        }
        // Cleared here after the view work, before the shortcut is deleted.
        w.WriteValue(programKey, "Changed", REG_DWORD, zero);
        // The wide path first: one that the ANSI code page cannot hold, or that could not be converted,
        // names the shortcut by itself; any other, or none, leads to the ANSI path. The shell's library,
        // loaded for them, knows both; without it there is no folder.
        const std::string shell = w.SystemLibrary(kShellLibrary);
        std::string folder;
        bool widePath = false;
        if (w.LibraryFunction(shell, "SHGetFolderPathW") &&
            w.Call("SHGetFolderPathW", "NULL, 0x7, NULL, 0", &folder) == S_OK && folder != "\"\"") {
            bool replaced = false;
            simwin::AnsiFromUtf8(simwin::machine().kernel.startupFolder, &replaced);
            // The conversion the writer should have seen is predicted from the machine's startup
            // folder. A conversion that returns 0, or that had to replace characters, means the
            // wide path.
            widePath = w.Call("WideCharToMultiByte", "0, 0x400, " + folder + ", -1, buffer, 520") == 0 || replaced;
        }
        if (widePath) {
            seen->shortcutDeleted = w.Call("DeleteFileW", Quote(shortcut.c_str())) == TRUE;
        } else if (w.LibraryFunction(shell, "SHGetFolderPathA") &&
                   w.Call("SHGetFolderPathA", "NULL, 0x7, NULL, 0", &folder) == S_OK && folder != "\"\"") {
            seen->shortcutDeleted = w.Call("DeleteFileA", Quote(shortcut.c_str())) == TRUE;
        }
        // The dialog is ended only on this branch, after the shortcut step.
        seen->dialogEnded = w.Call("EndDialog", dialog + ", 0") == TRUE;
    }
    // Written whether Changed was set or not, so every follow-up run ends with this zero write.
    w.WriteValue(programKey, "Changed", REG_DWORD, zero);
}

// ---- The nine size procedures ----
namespace {
// English spacing: grown with the icon, and fitted to a work area of 1024 x 738.
constexpr ViewSpacing kNormalSpacing = {75, 75, 78, 82};
// The extra-large procedures use this spacing too.
constexpr ViewSpacing kLargeSpacing = {107, 107, 93, 92};
}  // namespace

// Level-major order: for each level the XP-styled, XP-classic and Windows 2000 variants, with text
// sizes 2, 3 and 4. Only the XP-styled variants have a style row, and they have no metrics rows
// and no scheme.
const ExpectedProcedure kExpectedProcedures[9] = {
    {.level = SizeLevel::Normal,
     .variant = SizeVariant::XpStyled,
     .textSize = 2,
     .pointerRow = IDS_POINTER_SCHEME_NORMAL,
     .metricsRows = {},
     .scheme = ExpectedProcedure::kNone,
     .schemeRow = 0,
     .iconRows = {DESKTOP_ICON_ROWS(XP_STYLED, NORMAL)},
     .spacing = kNormalSpacing,
     .styleRow = IDS_STYLE_SIZE_NORMAL},
    {.level = SizeLevel::Normal,
     .variant = SizeVariant::XpClassic,
     .textSize = 2,
     .pointerRow = IDS_POINTER_SCHEME_NORMAL,
     .metricsRows = {WINDOW_METRIC_ROWS(XP_CLASSIC, NORMAL)},
     .scheme = ExpectedProcedure::kXp,
     .schemeRow = IDS_XP_SCHEME_NORMAL,
     .iconRows = {DESKTOP_ICON_ROWS(XP_CLASSIC, NORMAL)},
     .spacing = kNormalSpacing,
     .styleRow = 0},
    {.level = SizeLevel::Normal,
     .variant = SizeVariant::Win2000,
     .textSize = 2,
     .pointerRow = IDS_POINTER_SCHEME_NORMAL,
     .metricsRows = {WINDOW_METRIC_ROWS(W2K, NORMAL)},
     .scheme = ExpectedProcedure::kWin2000,
     .schemeRow = IDS_W2K_SCHEME_NORMAL,
     .iconRows = {DESKTOP_ICON_ROWS(W2K, NORMAL)},
     .spacing = kNormalSpacing,
     .styleRow = 0},
    {.level = SizeLevel::Large,
     .variant = SizeVariant::XpStyled,
     .textSize = 3,
     .pointerRow = IDS_POINTER_SCHEME_LARGE,
     .metricsRows = {},
     .scheme = ExpectedProcedure::kNone,
     .schemeRow = 0,
     .iconRows = {DESKTOP_ICON_ROWS(XP_STYLED, LARGE)},
     .spacing = kLargeSpacing,
     .styleRow = IDS_STYLE_SIZE_LARGE},
    {.level = SizeLevel::Large,
     .variant = SizeVariant::XpClassic,
     .textSize = 3,
     .pointerRow = IDS_POINTER_SCHEME_LARGE,
     .metricsRows = {WINDOW_METRIC_ROWS(XP_CLASSIC, LARGE)},
     .scheme = ExpectedProcedure::kXp,
     .schemeRow = IDS_XP_SCHEME_LARGE,
     .iconRows = {DESKTOP_ICON_ROWS(XP_CLASSIC, LARGE)},
     .spacing = kLargeSpacing,
     .styleRow = 0},
    {.level = SizeLevel::Large,
     .variant = SizeVariant::Win2000,
     .textSize = 3,
     .pointerRow = IDS_POINTER_SCHEME_LARGE,
     .metricsRows = {WINDOW_METRIC_ROWS(W2K, LARGE)},
     .scheme = ExpectedProcedure::kWin2000,
     .schemeRow = IDS_W2K_SCHEME_LARGE,
     .iconRows = {DESKTOP_ICON_ROWS(W2K, LARGE)},
     .spacing = kLargeSpacing,
     .styleRow = 0},
    {.level = SizeLevel::ExtraLarge,
     .variant = SizeVariant::XpStyled,
     .textSize = 4,
     .pointerRow = IDS_POINTER_SCHEME_EXTRA_LARGE,
     .metricsRows = {},
     .scheme = ExpectedProcedure::kNone,
     .schemeRow = 0,
     .iconRows = {DESKTOP_ICON_ROWS(XP_STYLED, EXTRA_LARGE)},
     .spacing = kLargeSpacing,
     .styleRow = IDS_STYLE_SIZE_EXTRA_LARGE},
    {.level = SizeLevel::ExtraLarge,
     .variant = SizeVariant::XpClassic,
     .textSize = 4,
     .pointerRow = IDS_POINTER_SCHEME_EXTRA_LARGE,
     .metricsRows = {WINDOW_METRIC_ROWS(XP_CLASSIC, EXTRA_LARGE)},
     .scheme = ExpectedProcedure::kXp,
     .schemeRow = IDS_XP_SCHEME_EXTRA_LARGE,
     .iconRows = {DESKTOP_ICON_ROWS(XP_CLASSIC, EXTRA_LARGE)},
     .spacing = kLargeSpacing,
     .styleRow = 0},
    {.level = SizeLevel::ExtraLarge,
     .variant = SizeVariant::Win2000,
     .textSize = 4,
     .pointerRow = IDS_POINTER_SCHEME_EXTRA_LARGE,
     .metricsRows = {WINDOW_METRIC_ROWS(W2K, EXTRA_LARGE)},
     .scheme = ExpectedProcedure::kWin2000,
     .schemeRow = IDS_W2K_SCHEME_EXTRA_LARGE,
     .iconRows = {DESKTOP_ICON_ROWS(W2K, EXTRA_LARGE)},
     .spacing = kLargeSpacing,
     .styleRow = 0},
};

// Browser text size, then pointers, for every procedure. The XP-styled variant then places the
// icons and switches the style, and the result of the switch is not used here. The others run
// metrics, scheme, icons, metrics, scheme, with each scheme step only after a metrics step that
// succeeded.
void SizeProcedureSteps(Walk& w, const ExpectedProcedure& procedure, StyleSwitchSeen* seen) {
    BrowserTextSize(w, procedure.textSize);
    CursorScheme(w, procedure.pointerRow);
    if (procedure.styleRow) {
        DesktopIcons(w, procedure.iconRows, procedure.spacing);
        VisualStyleSwitch(w, procedure.styleRow, seen);
        return;
    }
    // The metrics twice, around the icons; each scheme step only after the metrics step before it handed
    // its record over.
    for (int pass = 0; pass < 2; ++pass) {
        if (NonClientMetrics(w, procedure.metricsRows)) {
            if (procedure.scheme == ExpectedProcedure::kXp)
                XpSchemeSize(w, procedure.schemeRow);
            else
                Win2000Scheme(w, procedure.schemeRow);
        }
        if (pass == 0) DesktopIcons(w, procedure.iconRows, procedure.spacing);
    }
}

}  // namespace journal_walk
