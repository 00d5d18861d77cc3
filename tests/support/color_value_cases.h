// Stored colour values at the bounds of a kept entry (a name under 60 characters, data of at most 30
// bytes), each with whether it fits, for the tests of the stored colours' save and write-back and of the
// visual-style switch that uses them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace color_value_cases {

struct Case {
    const char* label;
    std::string name;
    DWORD type;
    std::vector<BYTE> data;
    bool fits;
};

inline std::vector<Case> AtTheBounds() {
    const std::vector<BYTE> shortText = {'1', ' ', '2', ' ', '3', 0};
    auto text = [](size_t characters) {
        std::vector<BYTE> bytes(characters, 't');
        bytes.push_back(0);
        return bytes;
    };
    return {
        {"a name of 59 characters", std::string(59, 'N'), REG_SZ, shortText, true},
        {"a name of 60 characters", std::string(60, 'N'), REG_SZ, shortText, false},
        {"30 bytes", "Thirty", REG_BINARY, std::vector<BYTE>(30, 0xA5), true},
        {"31 bytes", "ThirtyOne", REG_BINARY, std::vector<BYTE>(31, 0xA5), false},
        {"a text of 29 characters and its NUL", "Text30", REG_SZ, text(29), true},
        {"a text of 30 characters and its NUL", "Text31", REG_SZ, text(30), false},
        {"a number", "Number", REG_DWORD, {0x78, 0x56, 0x34, 0x12}, true},
        {"an expandable text", "Expandable", REG_EXPAND_SZ, {'%', 'X', '%', 0}, true},
        {"no data", "Empty", REG_BINARY, {}, true},
    };
}

}  // namespace color_value_cases
