// The stored colours as the visual-style switch and the style tool keep them, against the platform: a value
// is saved when it fits an entry (a name under 60 characters, at most 30 bytes) and 50 values at the most;
// after a change, every saved value is written back (ColorWriteBack::Every, the switch's) or only those
// that are no longer as saved (Changed, the tool's), and a value that was not saved stays as the change
// left it.
#include "settings/preserved_colors.h"
#include "tests/support/color_value_cases.h"
#include "tests/support/registry_keys.h"
#include "tests/support/test_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using test_platform::StoredValue;

const char* const kColorsKey = test_keys::kColors;

// What a change does to each value it meets.
enum class Change { kLeaves, kRewrites, kRemoves };

class PreservedColorsTest : public testing::Test {
protected:
    void SetUp() override { test_platform::ResetScratch(); }

    // The key holds exactly `values` (the key itself stays: the system may hold it open).
    static void UseOnly(const std::vector<std::pair<std::string, StoredValue>>& values) {
        test_platform::EnsureStoredColors();
        for (const std::string& name : test_platform::ValueNames(kColorsKey))
            test_platform::DeleteValue(kColorsKey, name.c_str());
        for (const auto& [name, value] : values)
            test_platform::PutValue(kColorsKey, name.c_str(), value.type, value.data);
    }

    static void Apply(Change change, const std::string& name) {
        if (change == Change::kRewrites)
            test_platform::PutValue(kColorsKey, name.c_str(), REG_BINARY, std::vector<BYTE>(31, 0x11));
        else if (change == Change::kRemoves)
            test_platform::DeleteValue(kColorsKey, name.c_str());
    }

    test_platform::SavedUserSettings saved_{{kColorsKey}};
};

TEST_F(PreservedColorsTest, AValueThatFitsIsPutBackAsSavedAndOneThatDoesNotStaysAsTheChangeLeftIt) {
    const StoredValue buttonFace{true, REG_SZ, test_platform::TextWithNul("236 233 216")};
    const StoredValue window{true, REG_SZ, test_platform::TextWithNul("255 255 255")};
    for (const ColorWriteBack which : {ColorWriteBack::Every, ColorWriteBack::Changed}) {
        for (const Change change : {Change::kRewrites, Change::kRemoves}) {
            for (const color_value_cases::Case& c : color_value_cases::AtTheBounds()) {
                SCOPED_TRACE(std::string(c.label) + (which == ColorWriteBack::Every ? ", every value" : ", changed") +
                             (change == Change::kRewrites ? ", rewritten" : ", removed"));
                const StoredValue value{true, c.type, c.data};
                UseOnly({{"ButtonFace", buttonFace}, {c.name, value}, {"Window", window}});

                ColorValueSnapshot snapshot;
                EXPECT_TRUE(SaveStoredColors(&snapshot)) << "a value that does not fit counts for nothing";
                EXPECT_EQ(c.fits ? 3u : 2u, snapshot.count);
                for (const char* name : {"ButtonFace", c.name.c_str(), "Window"}) Apply(change, name);
                const StoredValue changed = test_platform::GetValue(kColorsKey, c.name.c_str());

                EXPECT_TRUE(WriteBackStoredColors(snapshot, which));

                for (const auto& [name, before] : {std::pair{"ButtonFace", buttonFace}, std::pair{"Window", window}}) {
                    const StoredValue after = test_platform::GetValue(kColorsKey, name);
                    EXPECT_EQ(before.type, after.type) << name;
                    EXPECT_EQ(before.data, after.data) << name;
                }
                const StoredValue after = test_platform::GetValue(kColorsKey, c.name.c_str());
                const StoredValue& expected = c.fits ? value : changed;
                EXPECT_EQ(expected.exists, after.exists);
                EXPECT_EQ(expected.type, after.type);
                EXPECT_EQ(expected.data, after.data);
            }
        }
    }
}

// A text of 30 bytes stored without its NUL fits; written back, it gets the NUL that the system adds to a
// text whose size left it out, and nothing outside the entry is read for it. Only Every writes it when
// nothing changed it.
TEST_F(PreservedColorsTest, ATextOf30BytesWithoutItsNulIsWrittenBackWithOneWhereItIsWritten) {
    const std::string thirty(30, 't');
    const std::vector<BYTE> bare(thirty.begin(), thirty.end());
    const std::vector<BYTE> withNul = test_platform::TextWithNul(thirty);
    const struct {
        const char* label;
        ColorWriteBack which;
        Change change;
        std::vector<BYTE> after;
    } cases[] = {
        {"every value, left as it was", ColorWriteBack::Every, Change::kLeaves, withNul},
        {"every value, rewritten", ColorWriteBack::Every, Change::kRewrites, withNul},
        {"changed, left as it was", ColorWriteBack::Changed, Change::kLeaves, bare},
        {"changed, rewritten", ColorWriteBack::Changed, Change::kRewrites, withNul},
        {"changed, removed", ColorWriteBack::Changed, Change::kRemoves, withNul},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        UseOnly({{"Bare", StoredValue{true, REG_SZ, bare}}});

        ColorValueSnapshot snapshot;
        ASSERT_TRUE(SaveStoredColors(&snapshot));
        ASSERT_EQ(1u, snapshot.count);
        Apply(c.change, "Bare");
        EXPECT_TRUE(WriteBackStoredColors(snapshot, c.which));

        const StoredValue after = test_platform::GetValue(kColorsKey, "Bare");
        EXPECT_EQ(DWORD(REG_SZ), after.type);
        EXPECT_EQ(c.after, after.data);
    }
}

// 50 values are saved at the most; the values beyond them are left as the change left them, and a key with
// more values than that is saved as fully as the storage allows.
TEST_F(PreservedColorsTest, FiftyValuesAreSavedAtTheMostAndTheRestStayAsTheChangeLeftThem) {
    for (const ColorWriteBack which : {ColorWriteBack::Every, ColorWriteBack::Changed}) {
        for (const int valueCount : {49, 50, 51, 60}) {
            SCOPED_TRACE(std::to_string(valueCount) +
                         (which == ColorWriteBack::Every ? " values, every value" : " values, changed"));
            std::vector<std::pair<std::string, StoredValue>> values;
            for (int i = 0; i < valueCount; ++i)
                values.push_back({"Value" + std::to_string(100 + i),
                                  StoredValue{true, REG_SZ, test_platform::TextWithNul(std::to_string(i))}});
            UseOnly(values);

            ColorValueSnapshot snapshot;
            EXPECT_TRUE(SaveStoredColors(&snapshot));
            EXPECT_EQ(DWORD(std::min(valueCount, 50)), snapshot.count);
            for (const auto& value : values) Apply(Change::kRewrites, value.first);
            EXPECT_TRUE(WriteBackStoredColors(snapshot, which));

            // Which of them the enumeration lists first is the registry's business; how many are back is not.
            int putBack = 0, leftAsChanged = 0;
            for (const auto& [name, before] : values) {
                const StoredValue after = test_platform::GetValue(kColorsKey, name.c_str());
                if (after.type == before.type && after.data == before.data) ++putBack;
                if (after.type == DWORD(REG_BINARY) && after.data == std::vector<BYTE>(31, 0x11)) ++leftAsChanged;
            }
            EXPECT_EQ(std::min(valueCount, 50), putBack);
            EXPECT_EQ(valueCount - std::min(valueCount, 50), leftAsChanged);
        }
    }
}

}  // namespace
