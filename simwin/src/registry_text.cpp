// The simulated registry as REGEDIT4 text, as the registry editor exports and imports it: ANSI, one value
// a line, long hex data continued with a trailing backslash.
#include "registry_keys.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace simwin {
namespace {

// Formats each byte as two lowercase hex digits, joined by commas with no wrapping. For example,
// {0x01, 0xAB} gives "01,ab", and no bytes gives "".
std::string HexBytes(const std::vector<BYTE>& data) {
    std::string out;
    char buf[4];
    for (size_t i = 0; i < data.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02x", data[i]);
        if (i) out += ',';
        out += buf;
    }
    return out;
}

// A REG_SZ value is written in quoted form only if its data ends in one NUL and holds no other
// NUL, CR or LF, so a line break or inner NUL never lands in quoted text. "ab\0" qualifies;
// "a\0b\0" and empty data go out as hex bytes instead.
bool IsPlainString(const RegValue& value) {
    if (value.type != REG_SZ || value.data.empty() || value.data.back() != 0) return false;
    for (size_t i = 0; i + 1 < value.data.size(); ++i)
        if (value.data[i] == 0 || value.data[i] == '\r' || value.data[i] == '\n') return false;
    return true;
}

// Escapes only quotes and backslashes, the two characters that ReadQuoted turns back. The name a"b
// is written as "a\"b".
std::string QuoteRegText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Writes the header, the values in stored order, a blank line, then each subkey. The path is built
// from the root down, so every header names its key in full.
void SaveKey(const RegKey& key, const std::string& path, std::string* out) {
    *out += "[" + path + "]\n";
    for (const RegValue& value : key.values) {
        *out += value.name.empty() ? "@" : QuoteRegText(value.name);
        *out += '=';
        if (IsPlainString(value)) {
            *out += QuoteRegText(std::string(value.data.begin(), value.data.end() - 1));
        } else if (value.type == REG_DWORD && value.data.size() == 4) {
            DWORD number;
            // Reads the four bytes in host byte order. "%08x" always gives the eight digits that
            // LoadRegText requires after "dword:".
            std::memcpy(&number, value.data.data(), 4);
            char buf[16];
            std::snprintf(buf, sizeof buf, "dword:%08x", number);
            *out += buf;
        } else if (value.type == REG_BINARY) {
            *out += "hex:" + HexBytes(value.data);
        } else {
            // This takes every other value, including a REG_SZ that failed IsPlainString and a
            // REG_DWORD whose data is not four bytes. The type goes in hex, so a type of 7 gives
            // "hex(7):".
            char buf[16];
            std::snprintf(buf, sizeof buf, "hex(%x):", value.type);
            *out += buf + HexBytes(value.data);
        }
        *out += '\n';
    }
    *out += '\n';
    // Sorts a copy by uppercased name, so the output is in case-insensitive order whatever order
    // the keys were added in, and the key itself is left unchanged.
    std::vector<std::shared_ptr<RegKey>> sorted = key.subkeys;
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return UpperCase(a->name) < UpperCase(b->name); });
    for (const auto& sub : sorted) SaveKey(*sub, path + "\\" + sub->name, out);
}

// Reads a quoted text at *p (which points at the opening quote); leaves *p after the closing quote.
bool ReadQuoted(const std::string& line, size_t* p, std::string* text) {
    if (*p >= line.size() || line[*p] != '"') return false;
    text->clear();
    for (size_t i = *p + 1; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            *text += line[++i];
        } else if (line[i] == '"') {
            *p = i + 1;
            return true;
        } else {
            *text += line[i];
        }
    }
    return false;
}

// Accepts groups of one or two hex digits split by any run of commas, spaces or tabs. For example,
// "01, ab" gives {0x01, 0xab}, and ",," adds nothing. A three-digit group or any other character
// fails. Empty text succeeds with no bytes.
bool ParseHexBytes(const std::string& text, std::vector<BYTE>* data) {
    data->clear();
    std::string digits;
    for (char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            digits += c;
        } else if (c == ',' || c == ' ' || c == '\t') {
            if (!digits.empty()) {
                if (digits.size() > 2) return false;
                data->push_back(static_cast<BYTE>(std::stoul(digits, nullptr, 16)));
                digits.clear();
            }
        } else {
            return false;
        }
    }
    if (!digits.empty()) {
        if (digits.size() > 2) return false;
        data->push_back(static_cast<BYTE>(std::stoul(digits, nullptr, 16)));
    }
    return true;
}

// Joins lines continued with a trailing backslash, as the registry editor wraps long hex data.
std::vector<std::string> LogicalLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string raw, pending;
    while (std::getline(in, raw)) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // On a continued line, leading blanks are dropped, so the wrapped hex joins the list
        // directly.
        if (!pending.empty()) {
            const size_t start = raw.find_first_not_of(" \t");
            raw = start == std::string::npos ? "" : raw.substr(start);
        }
        pending += raw;
        // Only a line with '=' and no '="' is continued, so a key header or a quoted string ending
        // in a backslash stays whole. The backslash is removed before the next line is appended.
        if (!pending.empty() && pending.back() == '\\' && pending.find('=') != std::string::npos &&
            pending.find("=\"") == std::string::npos) {
            pending.pop_back();
            continue;
        }
        lines.push_back(pending);
        pending.clear();
    }
    if (!pending.empty()) lines.push_back(pending);
    return lines;
}

}  // namespace

// Roots are written in kRootKeys order, each with its whole subtree. A root with no values and no
// subkeys is left out, so an empty registry gives only "REGEDIT4" and a blank line.
std::string Registry::SaveRegText() const {
    std::string out = "REGEDIT4\n\n";
    for (const auto& root : kRootKeys) {
        const auto& key = roots_.at(root.full);
        if (key->values.empty() && key->subkeys.empty()) continue;
        SaveKey(*key, root.full, &out);
    }
    return out;
}

bool Registry::LoadRegText(const std::string& text, std::string* error) {
    auto fail = [&](size_t lineNumber, const std::string& why) {
        if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    const std::vector<std::string> lines = LogicalLines(text);
    if (lines.empty() || lines[0] != "REGEDIT4") return fail(1, "expected REGEDIT4");
    // Holds the current section: each header resets both fields, and the setters below are given
    // keyPath for the values under it.
    std::shared_ptr<RegKey> key;
    std::string keyPath;
    for (size_t n = 1; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            if (line.back() != ']') return fail(n + 1, "unterminated key");
            keyPath = line.substr(1, line.size() - 2);
            // "[-path]" passes the path without the dash to Remove. It also clears the current
            // key, so value lines after it fail until the next header.
            if (!keyPath.empty() && keyPath[0] == '-') {
                Remove(keyPath.substr(1));
                key = nullptr;
                continue;
            }
            key = Ensure(keyPath);
            if (!key) return fail(n + 1, "unknown root in " + keyPath);
            continue;
        }
        if (!key) return fail(n + 1, "value outside a key");
        size_t p = 0;
        std::string name;
        if (line[0] == '@') {
            p = 1;
        } else if (!ReadQuoted(line, &p, &name)) {
            return fail(n + 1, "bad value name");
        }
        if (p >= line.size() || line[p] != '=') return fail(n + 1, "expected =");
        ++p;
        const std::string data = line.substr(p);
        // "name=-" deletes every value whose name matches, ignoring case. A name that matches
        // nothing is not an error.
        if (data == "-") {
            auto& values = key->values;
            values.erase(std::remove_if(values.begin(), values.end(),
                                        [&](const RegValue& v) { return SameTextIgnoringCase(v.name, name); }),
                         values.end());
        } else if (!data.empty() && data[0] == '"') {
            std::string textValue;
            size_t q = 0;
            if (!ReadQuoted(data, &q, &textValue) || q != data.size()) return fail(n + 1, "bad string");
            SetString(keyPath, name, textValue);
        } else if (data.rfind("dword:", 0) == 0) {
            // Needs exactly eight hex digits: dword:0000002a sets 42, and dword:2a fails.
            const std::string digits = data.substr(6);
            if (digits.size() != 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                return fail(n + 1, "bad dword");
            SetDword(keyPath, name, static_cast<DWORD>(std::stoul(digits, nullptr, 16)));
        } else if (data.rfind("hex:", 0) == 0 || data.rfind("hex(", 0) == 0) {
            // colon is the index of the ':' before the bytes. For "hex:01" it stays 3. For
            // "hex(7):61,00", close is 5, the type is 7 and colon becomes 6, so the bytes start at
            // 7.
            DWORD type = REG_BINARY;
            size_t colon = 3;
            if (data[3] == '(') {
                const size_t close = data.find("):");
                if (close == std::string::npos) return fail(n + 1, "bad hex type");
                const std::string typeDigits = data.substr(4, close - 4);
                if (typeDigits.empty() || typeDigits.size() > 8 ||
                    typeDigits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                    return fail(n + 1, "bad hex type");
                type = static_cast<DWORD>(std::stoul(typeDigits, nullptr, 16));
                colon = close + 1;
            }
            std::vector<BYTE> bytes;
            if (!ParseHexBytes(data.substr(colon + 1), &bytes)) return fail(n + 1, "bad hex data");
            SetValue(keyPath, name, type, std::move(bytes));
        } else {
            return fail(n + 1, "unknown data form");
        }
    }
    return true;
}

}  // namespace simwin
