// The stored colours' write-back seen through the simulated platform's journal: what each way of writing
// back opens the key for, which values it writes, and which failures it reports.
#include "settings/preserved_colors.h"
#include "tests/support/journal_steps.h"
#include "tests/support/registry_keys.h"

#include <simwin/sim.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using simwin::machine;

// These tests check how a saved copy of the user's stored colours is written back to the registry,
// by watching the calls the simulated platform records. SaveStoredColors fills a
// ColorValueSnapshot, the test changes the key, then WriteBackStoredColors runs in one of two
// modes. Every writes back each saved value; Changed writes back only those that now differ or are
// gone. Each case checks which access the key was opened with, which values were set, whether a
// failure was reported, and that no registry handle is left open.
const std::string kColorsKey = test_keys::InCurrentUser(test_keys::kColors);

// Each case calls SetUp again inside its loop, so every case starts from a reset machine with the
// same three REG_SZ values.
class PreservedColorsJournalTest : public testing::Test {
protected:
    void SetUp() override {
        simwin::Reset();
        machine().registry.SetString(kColorsKey, "ButtonFace", "236 233 216");
        machine().registry.SetString(kColorsKey, "ButtonText", "0 0 0");
        machine().registry.SetString(kColorsKey, "Window", "255 255 255");
    }
};

TEST_F(PreservedColorsJournalTest, EachWayOfWritingBackOpensTheKeyForWhatItNeedsAndWritesWhatItSays) {
    // Each case names a write-back mode, the change made after the snapshot, the access the key
    // must be opened with, and the values that must then be set, in order.
    const struct {
        const char* label;
        ColorWriteBack which;
        std::function<void()> change;
        std::string access;  // the write-back's RegOpenKeyExA access
        std::vector<std::string> written;
    } cases[] = {
        {"every value, nothing changed",
         ColorWriteBack::Every,
         [] {},
         "0x20006",
         {"ButtonFace", "ButtonText", "Window"}},
        {"every value, one changed",
         ColorWriteBack::Every,
         [] { machine().registry.SetString(kColorsKey, "ButtonText", "1 2 3"); },
         "0x20006",
         {"ButtonFace", "ButtonText", "Window"}},
        {"changed, nothing changed", ColorWriteBack::Changed, [] {}, "0x3", {}},
        {"changed, one rewritten",
         ColorWriteBack::Changed,
         [] { machine().registry.SetString(kColorsKey, "ButtonText", "1 2 3"); },
         "0x3",
         {"ButtonText"}},
        {"changed, one of another type",
         ColorWriteBack::Changed,
         [] {
             // The text is the same as before and only the type differs, yet Changed still writes
             // the value back, so the type is part of the comparison.
             machine().registry.SetValue(kColorsKey, "ButtonText", REG_EXPAND_SZ, {'0', ' ', '0', ' ', '0', 0});
         },
         "0x3",
         {"ButtonText"}},
        {"changed, one grown past its entry",
         ColorWriteBack::Changed,
         [] { machine().registry.SetString(kColorsKey, "Window", std::string(40, '9')); },
         "0x3",
         {"Window"}},
        {"changed, one removed",
         ColorWriteBack::Changed,
         [] { machine().registry.Find(kColorsKey)->values.erase(machine().registry.Find(kColorsKey)->values.begin()); },
         "0x3",
         {"ButtonFace"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        ColorValueSnapshot snapshot;
        ASSERT_TRUE(SaveStoredColors(&snapshot));
        // The change comes after the snapshot, so the snapshot always holds the three values as
        // SetUp wrote them.
        c.change();
        // The journal is cleared here, so the open and set lines checked below come only from the
        // write-back.
        machine().journal.Clear();

        EXPECT_TRUE(WriteBackStoredColors(snapshot, c.which));

        // Every (0x20006) needs only write access; Changed (0x3, query and set value) must also
        // read the key to compare it.
        EXPECT_EQ(std::vector<std::string>{R"(RegOpenKeyExA(HKCU, "Control Panel\\Colors", 0, )" + c.access +
                                           " => hkey#2) -> 0"},
                  machine().journal.LinesOf("RegOpenKeyExA"));
        std::vector<std::string> expected;
        for (const std::string& name : c.written) expected.push_back(R"(set Control Panel\Colors [)" + name + "]");
        std::vector<std::string> seen;
        // Only the part up to the closing bracket of each set line is kept, so the type and size
        // also logged there are ignored.
        for (const std::string& line : journal_steps::StepsStartingWith({"set "}))
            seen.push_back(line.substr(0, line.find(']') + 1));
        EXPECT_EQ(expected, seen);
        // This holds in every case, including those where nothing is written.
        EXPECT_EQ(0u, machine().registry.OpenHandleCount());
    }
}

TEST_F(PreservedColorsJournalTest, AWriteBackThatCannotWriteAValueItShouldSaysSoAndGoesOnWithTheOthers) {
    const struct {
        const char* label;
        ColorWriteBack which;
        std::function<void()> arrange;
        bool result;
        size_t writes;  // RegSetValueExA calls
    } cases[] = {
        {"every value, the key cannot be opened for writing", ColorWriteBack::Every,
         [] { machine().registry.SetAccess(kColorsKey, true, false); }, false, 0},
        {"changed, the key cannot be opened for writing", ColorWriteBack::Changed,
         [] { machine().registry.SetAccess(kColorsKey, true, false); }, false, 0},
        {"every value, the first write refused", ColorWriteBack::Every,
         [] { machine().faults.FailNth("RegSetValueExA", 1, ERROR_ACCESS_DENIED); }, false, 3},
        {"changed, the first write refused", ColorWriteBack::Changed,
         [] { machine().faults.FailNth("RegSetValueExA", 1, ERROR_ACCESS_DENIED); }, false, 3},
        // Whether it is as saved cannot be told: it is written, and the write tells.
        {"changed, the values cannot be read", ColorWriteBack::Changed,
         [] { machine().faults.FailAll("RegQueryValueExA"); }, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        ColorValueSnapshot snapshot;
        ASSERT_TRUE(SaveStoredColors(&snapshot));
        // Every value changed, so that each way writes all three.
        for (const char* name : {"ButtonFace", "ButtonText", "Window"})
            machine().registry.SetString(kColorsKey, name, "1 2 3");
        // The fault is arranged after the snapshot is taken, so it only affects the write-back.
        c.arrange();
        machine().journal.Clear();

        // A refused first write still gives three RegSetValueExA lines: the write-back reports
        // false but goes on to the other values.
        EXPECT_EQ(c.result, WriteBackStoredColors(snapshot, c.which));
        EXPECT_EQ(c.writes, machine().journal.LinesOf("RegSetValueExA").size());
        EXPECT_EQ(0u, machine().registry.OpenHandleCount());
    }
    // Nothing saved, nothing to write: a key that cannot be opened then is no failure.
    SetUp();
    // Reading is still allowed and writing is denied, as in the first two cases above.
    machine().registry.SetAccess(kColorsKey, true, false);
    ColorValueSnapshot empty;
    // The count is set explicitly, so the result does not depend on what a default-built snapshot
    // holds.
    empty.count = 0;
    EXPECT_TRUE(WriteBackStoredColors(empty, ColorWriteBack::Changed));
    EXPECT_TRUE(WriteBackStoredColors(empty, ColorWriteBack::Every));
}

}  // namespace
