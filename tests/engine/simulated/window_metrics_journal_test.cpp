// The window-metrics and scheme writers seen through the simulated platform's journal: the exact steps on
// the way through and at each failure, and that the system is never handed a record that is not wholly
// built from the rows.
#include "settings/metric_lines.h"
#include "settings/window_metrics.h"
#include "tests/support/journal_steps.h"
#include "tests/support/registry_keys.h"
#include "tests/support/size_rows.h"
#include "tests/support/test_platform.h"

#include <simwin/sim.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using journal_steps::Steps;
using simwin::machine;
using simwin::StringTables;

// Full registry paths under the current user; the journal entries show the same keys relative to
// the hive.
const std::string kAppearance = test_keys::InCurrentUser(test_keys::kAppearance);
const std::string kNewSchemes = kAppearance + "\\New Schemes";

// The exact journal text of the read and set calls; the steps are compared as whole strings, so
// any change in size or flags shows as a mismatch.
const char kGetMetrics[] = "SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, NONCLIENTMETRICSA{cbSize=340}, 0x0)";
const char kSetMetrics[] = "SystemParametersInfoA(SPI_SETNONCLIENTMETRICS, 340, NONCLIENTMETRICSA{cbSize=340}, 0x3)";

class WindowMetricsJournalTest : public testing::Test {
protected:
    // Every test starts from a fresh simulated machine, so rows, registry values, faults and
    // journal entries never carry over from an earlier test.
    void SetUp() override { simwin::Reset(); }

    // Drives the writer with the XP classic large rows, which are the rows all the metrics tests
    // below read.
    static bool ApplyLargeXpClassic() { return ApplyNonClientMetrics(WINDOW_METRIC_ROWS(XP_CLASSIC, LARGE)); }

    // Journal labels of the six rows, in the order the writer reads them: the metrics line first,
    // then the five font lines.
    static std::vector<std::string> LargeXpClassicRows() {
        return {"row 605", "row 542", "row 543", "row 544", "row 545", "row 546"};
    }

    // The rows and the read of the current metrics, then the system's conversion looked up for each of the
    // first `lines` lines, whose form was right.
    static std::vector<std::string> RowsReadAndNumbersOf(int lines) {
        std::vector<std::string> steps = LargeXpClassicRows();
        steps.push_back(std::string(kGetMetrics) + " -> 1");
        // The library is logged before the function on every line, so each line converted adds one
        // pair: for 3 lines, six steps follow the read.
        for (int i = 0; i < lines; ++i) steps.insert(steps.end(), {kConversionLibrary, "function StrToIntA"});
        return steps;
    }

    // The journal shows this library load before each lookup of the conversion, and the failure
    // cases match it verbatim.
    static constexpr const char* kConversionLibrary = "library C:\\WINDOWS\\system32\\shlwapi.dll";
};

// Every font the rows produce uses DEFAULT_CHARSET, so only height and weight vary between the
// expected fonts.
LOGFONTA Tahoma(LONG height, LONG weight) { return test_platform::TahomaFont(height, weight, DEFAULT_CHARSET); }

// The system's metrics are filled with 0x5A and keep only a valid cbSize, so any byte of the set
// record that was not rebuilt from the rows would differ from the expected record and fail the
// final memcmp.
TEST_F(WindowMetricsJournalTest, ApplyNonClientMetricsReadsTheMetricsOnceAndSetsARecordBuiltOnlyFromTheRows) {
    // Whatever the system reported must not survive into the record it gets back.
    std::memset(&machine().parameters.nonClientMetrics, 0x5A, sizeof(NONCLIENTMETRICSA));
    machine().parameters.nonClientMetrics.cbSize = sizeof(NONCLIENTMETRICSA);

    // The journal must show the six rows, then one read of the current metrics, then one
    // library-and-function pair for each of the six lines, then the set call.
    EXPECT_TRUE(ApplyLargeXpClassic());

    std::vector<std::string> expected = RowsReadAndNumbersOf(6);
    expected.push_back(std::string(kSetMetrics) + " -> 1");
    EXPECT_EQ(expected, Steps());

    // The expected record is zeroed first, padding included, so a byte-for-byte memcmp can compare
    // it with what the simulated system was handed.
    NONCLIENTMETRICSA rows;
    std::memset(&rows, 0, sizeof rows);
    rows.cbSize = sizeof rows;
    rows.iBorderWidth = 1;
    rows.iScrollWidth = rows.iScrollHeight = 18;
    rows.iCaptionWidth = rows.iCaptionHeight = 21;
    rows.lfCaptionFont = Tahoma(-16, 700);
    rows.iSmCaptionWidth = rows.iSmCaptionHeight = 18;
    rows.lfSmCaptionFont = Tahoma(-13, 700);
    rows.iMenuWidth = rows.iMenuHeight = 18;
    rows.lfMenuFont = rows.lfStatusFont = rows.lfMessageFont = Tahoma(-13, 400);
    EXPECT_EQ(0, std::memcmp(&rows, &machine().parameters.nonClientMetrics, sizeof rows));
}

// A line whose numbers cannot be read, for want of the system's conversion, is a row that cannot be read.
TEST_F(WindowMetricsJournalTest, ApplyNonClientMetricsStopsBeforeAnyChangeAtTheFirstRowOrReadThatFails) {
    // Each case arranges one fault on a fresh machine and lists the full journal up to the failing
    // step; in every case the system metrics must come out byte-for-byte unchanged, because the
    // set call must never be reached.
    const journal_steps::ArrangedSteps cases[] = {
        {"metrics row missing",
         [] { machine().strings.RemoveRow(StringTables::kEnglish, IDS_XP_CLASSIC_LARGE_METRICS); },
         {"row 605 missing"}},
        {"menu font row missing",
         [] { machine().strings.RemoveRow(StringTables::kEnglish, IDS_XP_CLASSIC_LARGE_MENU_FONT); },
         {"row 605", "row 542", "row 543", "row 544 missing"}},
        {"message font row empty",
         [] { machine().strings.SetRow(StringTables::kEnglish, IDS_XP_CLASSIC_LARGE_MESSAGE_FONT, ""); },
         {"row 605", "row 542", "row 543", "row 544", "row 545", "row 546 missing"}},
        {"current metrics cannot be read",
         [] { machine().faults.FailAll("SystemParametersInfoA:SPI_GETNONCLIENTMETRICS"); },
         [] {
             // The read fails only after all six rows are in hand, and no conversion is looked up,
             // because the lines are parsed only once the read has succeeded.
             std::vector<std::string> steps = LargeXpClassicRows();
             steps.push_back(std::string(kGetMetrics) + " -> 0");
             return steps;
         }()},
        {"metrics row refused",
         [] {
             // The lower-case end word makes this a line of the wrong form, so it is refused
             // before any conversion is looked up, which gives 0 pairs.
             machine().strings.SetRow(StringTables::kEnglish, IDS_XP_CLASSIC_LARGE_METRICS,
                                      "1, 18, 18, 21, 21, 18, 18, 18, 18, nonclientend");
         },
         RowsReadAndNumbersOf(0)},
        {"caption font refused",
         [] {
             // Without its end word the caption font line is refused by form after the metrics
             // line has converted, which gives 1 pair.
             machine().strings.SetRow(StringTables::kEnglish, IDS_XP_CLASSIC_LARGE_CAPTION_FONT,
                                      "  -16, 700,   1, Tahoma");
         },
         RowsReadAndNumbersOf(1)},
        {"message font refused",
         [] {
             // The text after the end word makes the message font line the wrong form, so it is
             // refused after the five earlier lines have each converted.
             machine().strings.SetRow(StringTables::kEnglish, IDS_XP_CLASSIC_LARGE_MESSAGE_FONT,
                                      "  -13, 400,   1, Tahoma, LOGFONTEND, 7");
         },
         RowsReadAndNumbersOf(5)},
        {"the conversion's library cannot be loaded", [] { machine().faults.FailAll("LoadLibraryExA:shlwapi.dll"); },
         [] {
             // The first load fails, so the journal ends with the library step of the metrics line
             // marked as not loaded.
             std::vector<std::string> steps = RowsReadAndNumbersOf(0);
             steps.push_back(std::string(kConversionLibrary) + " not loaded");
             return steps;
         }()},
        {"the conversion's library failing to load for the menu font",
         [] { machine().faults.FailNth("LoadLibraryExA:shlwapi.dll", 4); },
         [] {
             // With the fourth load failing, three lines convert first; the fourth row read, row
             // 544, is the menu font row, so the menu font is the line that fails.
             std::vector<std::string> steps = RowsReadAndNumbersOf(3);
             steps.push_back(std::string(kConversionLibrary) + " not loaded");
             return steps;
         }()},
        {"the library without the conversion", [] { machine().faults.FailAll("GetProcAddress:StrToIntA"); },
         [] {
             // The library loads but the lookup of the function fails, on the very first line.
             std::vector<std::string> steps = RowsReadAndNumbersOf(0);
             steps.insert(steps.end(), {kConversionLibrary, "function StrToIntA missing"});
             return steps;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        simwin::Reset();
        c.arrange();
        const NONCLIENTMETRICSA before = machine().parameters.nonClientMetrics;

        EXPECT_FALSE(ApplyLargeXpClassic());

        EXPECT_EQ(c.steps, Steps());
        EXPECT_EQ(0, std::memcmp(&before, &machine().parameters.nonClientMetrics, sizeof before));
    }
}

// Both parsers read their numbers with the system's conversion, loaded once the line's form is right; a line
// of the right form whose numbers cannot be read is refused, the record as it was.
TEST_F(WindowMetricsJournalTest, ALineWhoseNumbersCannotBeReadIsRefusedAndTheRecordStaysAsItWas) {
    // Each of the three calls on the way to the conversion is failed in turn; the line forms are
    // right, so each parser reaches that call.
    const char* const faults[] = {"LoadLibraryExA:shlwapi.dll", "GetSystemDirectoryA", "GetProcAddress:StrToIntA"};
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        simwin::Reset();
        machine().faults.FailAll(fault);
        // Both records are filled with 0x5A so that any partial write by a parser that then
        // refuses the line would show in the memcmp.
        NONCLIENTMETRICSA metrics, metricsBefore;
        std::memset(&metrics, 0x5A, sizeof metrics);
        metricsBefore = metrics;
        LOGFONTA font, fontBefore;
        std::memset(&font, 0x5A, sizeof font);
        fontBefore = font;

        EXPECT_FALSE(ParseNonClientLine(&metrics, "1, 18, 18, 21, 21, 18, 18, 18, 18, NONCLIENTEND"));
        EXPECT_FALSE(ParseLogFontLine(&font, "  -13, 400,   1, Tahoma, LOGFONTEND"));
        EXPECT_EQ(0, std::memcmp(&metricsBefore, &metrics, sizeof metrics));
        EXPECT_EQ(0, std::memcmp(&fontBefore, &font, sizeof font));
        // Each parser hits the failing call exactly once and stops there, so the count is 2 for
        // every fault.
        EXPECT_EQ(2, machine().faults.FailedCount());
    }
    // A line of the wrong form is refused before the library is asked for.
    simwin::Reset();
    NONCLIENTMETRICSA metrics = {};
    LOGFONTA font = {};
    // The metrics line lacks its end word, and the face name is longer than the 31 letters a
    // LOGFONTA face name can hold.
    EXPECT_FALSE(ParseNonClientLine(&metrics, "1, 18, 18, 21, 21, 18, 18, 18, 18"));
    EXPECT_FALSE(ParseLogFontLine(&font, "  -13, 400,   1, A face name of more than thirty-one letters, LOGFONTEND"));
    // An empty journal proves that neither wrong-form line led to any system call at all.
    EXPECT_TRUE(machine().journal.Entries().empty());
}

TEST_F(WindowMetricsJournalTest, ApplyNonClientMetricsDoesNotExamineTheSetCall) {
    // The set call is made to return 0, yet the writer still reports success; the journal's last
    // step shows the failed set.
    machine().faults.FailAll("SystemParametersInfoA:SPI_SETNONCLIENTMETRICS");
    EXPECT_TRUE(ApplyLargeXpClassic());
    EXPECT_EQ(std::string(kSetMetrics) + " -> 0", Steps().back());
}

TEST_F(WindowMetricsJournalTest, SelectXpSchemeSizeReadsTheStyleThenWritesNameNameAndSizeWhateverTheWritesGive) {
    const std::vector<std::string> writes = {
        R"(set Control Panel\Appearance [Current] REG_SZ 25)",
        R"(set Control Panel\Appearance [NewCurrent] REG_SZ 25)",
        R"(set Control Panel\Appearance\New Schemes\21 [SelectedSize] REG_SZ 2)",
    };
    // The same journal is expected whether the writes succeed or fail; only the results logged for
    // the three writes differ.
    for (const bool writesFail : {false, true}) {
        SCOPED_TRACE(writesFail ? "every write fails" : "every write succeeds");
        simwin::Reset();
        // Style 21 is the one stored scheme this test accepts; the next test shows another style
        // stops the writer right after the query.
        machine().registry.SetString(kNewSchemes, "SelectedStyle", "21");
        if (writesFail) machine().faults.FailAll("RegSetValueExA");

        EXPECT_TRUE(SelectXpSchemeSize(IDS_XP_SCHEME_LARGE));

        // The style is queried before the size row, row 217, is read, and all three writes follow,
        // even when every write fails.
        std::vector<std::string> expected = {R"(query Control Panel\Appearance\New Schemes [SelectedStyle] -> 0)",
                                             "row 217"};
        for (const std::string& write : writes) expected.push_back(write + (writesFail ? " -> 5" : " -> 0"));
        EXPECT_EQ(expected, Steps());
    }
}

TEST_F(WindowMetricsJournalTest, SelectXpSchemeSizeWritesNothingWithoutTheStandardSchemeOrItsRow) {
    // Each case ends without any write, and the journal shows how far the writer got before it
    // gave up.
    const struct {
        const char* label;
        std::function<void()> arrange;
        UINT schemeRow;
        std::vector<std::string> steps;
    } cases[] = {
        {"no New Schemes key", [] {}, IDS_XP_SCHEME_NORMAL, {R"(open Control Panel\Appearance\New Schemes -> 2)"}},
        {"another scheme",
         [] { machine().registry.SetString(kNewSchemes, "SelectedStyle", "3"); },
         IDS_XP_SCHEME_NORMAL,
         {R"(query Control Panel\Appearance\New Schemes [SelectedStyle] -> 0)"}},
        {"a row without a size",
         [] { machine().registry.SetString(kNewSchemes, "SelectedStyle", "21"); },
         219,
         {R"(query Control Panel\Appearance\New Schemes [SelectedStyle] -> 0)"}},
        {"the scheme row missing",
         [] {
             machine().registry.SetString(kNewSchemes, "SelectedStyle", "21");
             machine().strings.RemoveRow(StringTables::kEnglish, IDS_XP_SCHEME_EXTRA_LARGE);
         },
         IDS_XP_SCHEME_EXTRA_LARGE,
         {R"(query Control Panel\Appearance\New Schemes [SelectedStyle] -> 0)", "row 218 missing"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        simwin::Reset();
        c.arrange();
        EXPECT_FALSE(SelectXpSchemeSize(c.schemeRow));
        EXPECT_EQ(c.steps, Steps());
    }
}

// A Windows 2000 scheme row is read first, then Current; the three standard names are then read
// and compared before Current is written or deleted.
TEST_F(WindowMetricsJournalTest, SelectWin2000SchemeComparesWithAllThreeStandardNamesThenWritesOrDeletes) {
    const std::vector<std::string> readAndCompare = {"row 223", R"(query Control Panel\Appearance [Current] -> 0)",
                                                     "row 221", "row 222", "row 223"};
    // Takes the shared steps by value, so each case gets its own copy with its last step added.
    auto with = [](std::vector<std::string> steps, const std::string& last) {
        steps.push_back(last);
        return steps;
    };
    const struct {
        const char* label;
        std::function<void()> arrange;
        UINT schemeRow;
        bool result;
        std::vector<std::string> steps;
        // Only the failing write and the two cases where nothing can be decided expect the flag to
        // be set.
        bool failed = false;  // the name is not as it should be
    } cases[] = {
        {"a standard scheme", [] { machine().registry.SetString(kAppearance, "Current", "Windows Standard (large)"); },
         IDS_W2K_SCHEME_EXTRA_LARGE, true,
         with(readAndCompare, R"(set Control Panel\Appearance [Current] REG_SZ 31 -> 0)")},
        {"a failing write still counts",
         [] {
             machine().registry.SetString(kAppearance, "Current", "Windows Standard");
             machine().faults.FailAll("RegSetValueExA");
         },
         IDS_W2K_SCHEME_EXTRA_LARGE, true,
         with(readAndCompare, R"(set Control Panel\Appearance [Current] REG_SZ 31 -> 5)"), true},
        {"another scheme", [] { machine().registry.SetString(kAppearance, "Current", "Brick"); },
         IDS_W2K_SCHEME_EXTRA_LARGE, false, with(readAndCompare, R"(delete Control Panel\Appearance [Current] -> 0)")},
        {"no Current",
         [] { machine().registry.Ensure(kAppearance); },
         IDS_W2K_SCHEME_EXTRA_LARGE,
         false,
         {"row 223", R"(query Control Panel\Appearance [Current] -> 2)",
          R"(delete Control Panel\Appearance [Current] -> 2)"}},
        {"no Appearance key",
         [] {},
         IDS_W2K_SCHEME_EXTRA_LARGE,
         false,
         {"row 223", R"(open Control Panel\Appearance -> 2)", R"(delete Control Panel\Appearance [Current] -> 2)"}},
        {"a row that is no Windows 2000 scheme",
         [] { machine().registry.SetString(kAppearance, "Current", "Windows Standard"); },
         IDS_XP_SCHEME_EXTRA_LARGE,
         false,
         {R"(delete Control Panel\Appearance [Current] -> 0)"}},
        // Without the name there is nothing to record, and the name the user has stays: an empty one would
        // read as another scheme and be deleted the next time.
        {"the name row missing",
         [] {
             machine().registry.SetString(kAppearance, "Current", "Windows Standard");
             machine().strings.RemoveRow(StringTables::kEnglish, IDS_W2K_SCHEME_EXTRA_LARGE);
         },
         IDS_W2K_SCHEME_EXTRA_LARGE,
         false,
         {"row 223 missing"},
         true},
        // A name the registry refuses to read may be a standard one: it is neither rewritten nor deleted.
        {"Current that cannot be read",
         [] {
             machine().registry.SetString(kAppearance, "Current", "Windows Standard");
             // Access to the key is set so that opening it fails with 5, and the journal must end
             // at that open.
             machine().registry.SetAccess(kAppearance, false, true);
         },
         IDS_W2K_SCHEME_EXTRA_LARGE,
         false,
         {"row 223", R"(open Control Panel\Appearance -> 5)"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        simwin::Reset();
        c.arrange();
        const std::optional<std::string> before = machine().registry.String(kAppearance, "Current");
        // The flag starts opposite to the expected value, so the test proves the function writes
        // it both ways rather than leaving it alone.
        bool failed = !c.failed;
        EXPECT_EQ(c.result, SelectWin2000Scheme(c.schemeRow, &failed));
        EXPECT_EQ(c.failed, failed);
        EXPECT_EQ(c.steps, Steps());
        // No case may leave a registry handle open, whichever step it stopped at.
        EXPECT_EQ(0u, machine().registry.OpenHandleCount());
        // Unless the failing case ended in a write, the name must be exactly what it was before
        // the call.
        if (c.failed && c.steps.back().rfind("set ", 0) != 0)
            EXPECT_EQ(before, machine().registry.String(kAppearance, "Current"));
    }
}

// A missing standard row names no scheme, not the empty one; and without it the name cannot be told from
// the missing standard name, so it stays as it is and the step says that it failed.
TEST_F(WindowMetricsJournalTest, SelectWin2000SchemeDecidesNothingWhenAStandardRowToCompareWithIsMissing) {
    // An empty name, a standard name and another name are all tried, and each must stay as it was
    // once a standard row is missing.
    for (const char* current : {"", "Windows Standard (large)", "Brick"}) {
        SCOPED_TRACE(current);
        simwin::Reset();
        machine().registry.SetString(kAppearance, "Current", current);
        machine().strings.RemoveRow(StringTables::kEnglish, IDS_W2K_SCHEME_LARGE);
        bool failed = false;
        EXPECT_FALSE(SelectWin2000Scheme(IDS_W2K_SCHEME_NORMAL, &failed));
        EXPECT_TRUE(failed);
        // If Current had been deleted, value_or would give "(none)", which matches none of the
        // three names, so a deletion fails this check.
        EXPECT_EQ(current, machine().registry.String(kAppearance, "Current").value_or("(none)"));
    }
}

}  // namespace
