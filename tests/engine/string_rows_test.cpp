// Every row that the program reads loads from the string table of each language, with the values the
// size profiles need, and every metric row parses. On the simulated platform both languages are checked;
// under Wine the table the system's lookup picks for the process's language (the runner sets it).
#include "res/resource_ids.h"
#include "settings/metric_lines.h"
#include "settings/string_rows.h"
#include "tests/support/test_platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Each test runs once per language code given at the end of the file, "en" and "de". The parameter
// picks which expected texts and numbers apply.
class StringRowsTest : public testing::TestWithParam<std::string> {
protected:
    // ResetScratch comes first so every test starts from a fresh scratch state. When UseLanguage
    // cannot give this run the parameter's language, the test is skipped rather than failed, so a
    // run fixed to one language checks only that one.
    void SetUp() override {
        test_platform::ResetScratch();
        if (!test_platform::UseLanguage(GetParam())) GTEST_SKIP() << "this run's language is not " << GetParam();
    }
    // True only for "de". Every language-dependent expectation below branches on this, so any
    // other parameter gets the English values.
    bool German() const { return GetParam() == "de"; }
};

// Gives the marker "<not loaded>" rather than an empty string when the row is absent. A failing
// comparison then shows a missing row apart from a row whose text is empty.
std::string Load(UINT row) {
    RowText text;
    return LoadRow(row, &text) ? std::string(text.text) : std::string("<not loaded>");
}

// Loads `row` and parses its text into `record`, which keeps what the caller put there where the parser
// writes nothing; fails, naming the row and its text, where either step fails.
template <typename Record>
testing::AssertionResult LoadsAndParses(UINT row, bool (*parse)(Record*, const char*), Record* record) {
    RowText text;
    // The load is checked first, so the parser never sees the text of a row that did not load.
    if (!LoadRow(row, &text)) return testing::AssertionFailure() << "row " << row << " does not load";
    if (!parse(record, text.text))
        return testing::AssertionFailure() << "row " << row << " does not parse: " << text.text;
    return testing::AssertionSuccess();
}

// The table below expects this same English text for both languages: the confirmation rows are the
// only sentences there that do not branch on the language.
const std::string kConfirmation =
    "To set the fonts and icons to the %s size click \"OK\". Please make sure all other applications are closed "
    "before clicking the \"OK\" button.\nPlease wait for a while until \"Settings have changed\" is displayed.";

std::string Confirmation(const char* size) {
    std::string text = kConfirmation;
    // The template holds exactly one "%s", and two characters are replaced. For example,
    // Confirmation("extra large") yields "...to the extra large size click...".
    text.replace(text.find("%s"), 2, size);
    return text;
}

// Rows whose value differs by language branch on de. All others must hold the same text in both
// tables, including the English sentences and the numeric rows.
TEST_P(StringRowsTest, PlainRowsHoldTheirTextsInThisLanguage) {
    const bool de = German();
    // Windows' standard scheme names, which the pointer and appearance schemes share.
    const std::string standard = de ? "Windows-Standard" : "Windows Standard";
    // The sharp s is kept as the single raw byte 0xDF, so the comparison is byte for byte against
    // the narrow text LoadRow gives back.
    const std::string large = de ? "Windows-Standard (gro\xDF)" : "Windows Standard (large)";
    const std::string extraLarge = de ? "Windows-Standard (extragro\xDF)" : "Windows Standard (extra large)";
    struct Row {
        UINT id;
        std::string text;
    };
    // Note the differences between rows. The pointer scheme's normal name differs from the
    // appearance schemes' name in English only. The extra large icon size repeats the large one
    // (48). Only the horizontal icon spacing depends on the language; the vertical spacing does
    // not.
    const std::vector<Row> rows = {
        {IDS_ABOUT_ENTRY, "About Optivue..."},
        {IDS_UNSUPPORTED_SYSTEM, "This application requires Windows 2000/Xp or later."},
        {IDS_SCREEN_TOO_SMALL, "Set Display setting over 1024*768 pixel."},
        {IDS_POINTER_SCHEME_LARGE, large},
        {IDS_POINTER_SCHEME_EXTRA_LARGE, extraLarge},
        {IDS_POINTER_SCHEME_NORMAL, de ? "Windows-Standard" : "Windows Default"},
        {IDS_XP_SCHEME_NORMAL, standard},
        {IDS_XP_SCHEME_LARGE, large},
        {IDS_XP_SCHEME_EXTRA_LARGE, extraLarge},
        {IDS_W2K_SCHEME_NORMAL, standard},
        {IDS_W2K_SCHEME_LARGE, large},
        {IDS_W2K_SCHEME_EXTRA_LARGE, extraLarge},
        {IDS_CONFIRM_NORMAL_SIZE, Confirmation("normal")},
        {IDS_CONFIRM_LARGE_SIZE, Confirmation("large")},
        {IDS_CONFIRM_EXTRA_LARGE_SIZE, Confirmation("extra large")},
        {IDS_ICON_SIZE_VALUE_NAME, "Shell Icon Size"},
        {IDS_ICON_SIZE_NORMAL, "32"},
        {IDS_ICON_SIZE_LARGE, "48"},
        {IDS_ICON_SIZE_EXTRA_LARGE, "48"},
        {IDS_ICON_BASE_SIZE, "32"},
        {IDS_STYLE_SIZE_NORMAL, "NormalSize"},
        {IDS_STYLE_SIZE_LARGE, "LargeFonts"},
        {IDS_STYLE_SIZE_EXTRA_LARGE, "ExtraLargeFonts"},
        {IDS_ICON_SPACING_NORMAL, de ? "114" : "75"},
        {IDS_ICON_SPACING_LARGE, de ? "130" : "91"},
        {IDS_ICON_SPACING_EXTRA_LARGE, de ? "130" : "91"},
        {IDS_ICON_VERTICAL_SPACING_NORMAL, "75"},
        {IDS_ICON_VERTICAL_SPACING_LARGE, "91"},
        {IDS_ICON_VERTICAL_SPACING_EXTRA_LARGE, "91"},
    };
    // EXPECT rather than ASSERT, so every mismatching row is reported in one run, each tagged with
    // its id.
    for (const auto& row : rows) EXPECT_EQ(row.text, Load(row.id)) << "row " << row.id;
}

// For "Windows Standard (large)" the byte before the closing ')' is 'e'. For the German name it is
// the sharp-s byte, which shows that the row arrives as one byte per character and not in a
// multi-byte form.
TEST_P(StringRowsTest, GermanSchemeNamesEndInTheSingleByteSharpS) {
    const std::string large = Load(IDS_XP_SCHEME_LARGE);
    // Guarantees that the index size()-2 exists. The "<not loaded>" marker passes this check but
    // then fails both comparisons below.
    ASSERT_GE(large.size(), 2u);
    const unsigned char last = static_cast<unsigned char>(large[large.size() - 2]);
    EXPECT_EQ(German() ? 0xDF : 'e', last) << "the row arrives in code page 1252";
    EXPECT_EQ(')', large.back());
}

TEST_P(StringRowsTest, EveryFontRowTheProgramReadsParsesToItsHeightWeightAndCharacterSet) {
    struct FontRow {
        UINT id;
        LONG height;
        LONG weight;
    };
    // Icon title fonts of the XpStyled groups, then the six fonts of each XpClassic and Win2000 group.
    const std::vector<FontRow> rows = {
        {IDS_XP_STYLED_NORMAL_ICON_FONT, -11, 400},
        {IDS_XP_STYLED_LARGE_ICON_FONT, -13, 400},
        {IDS_XP_STYLED_EXTRA_LARGE_ICON_FONT, -16, 400},
        {IDS_XP_CLASSIC_NORMAL_ICON_FONT, -11, 400},
        {IDS_XP_CLASSIC_NORMAL_CAPTION_FONT, -11, 700},
        {IDS_XP_CLASSIC_NORMAL_SMALL_CAPTION_FONT, -11, 700},
        {IDS_XP_CLASSIC_NORMAL_MENU_FONT, -11, 400},
        {IDS_XP_CLASSIC_NORMAL_STATUS_FONT, -11, 400},
        {IDS_XP_CLASSIC_NORMAL_MESSAGE_FONT, -11, 400},
        {IDS_XP_CLASSIC_LARGE_ICON_FONT, -13, 400},
        {IDS_XP_CLASSIC_LARGE_CAPTION_FONT, -16, 700},
        {IDS_XP_CLASSIC_LARGE_SMALL_CAPTION_FONT, -13, 700},
        {IDS_XP_CLASSIC_LARGE_MENU_FONT, -13, 400},
        {IDS_XP_CLASSIC_LARGE_STATUS_FONT, -13, 400},
        {IDS_XP_CLASSIC_LARGE_MESSAGE_FONT, -13, 400},
        {IDS_XP_CLASSIC_EXTRA_LARGE_ICON_FONT, -16, 400},
        {IDS_XP_CLASSIC_EXTRA_LARGE_CAPTION_FONT, -19, 700},
        {IDS_XP_CLASSIC_EXTRA_LARGE_SMALL_CAPTION_FONT, -13, 700},
        {IDS_XP_CLASSIC_EXTRA_LARGE_MENU_FONT, -16, 400},
        {IDS_XP_CLASSIC_EXTRA_LARGE_STATUS_FONT, -13, 400},
        {IDS_XP_CLASSIC_EXTRA_LARGE_MESSAGE_FONT, -16, 400},
        {IDS_W2K_NORMAL_ICON_FONT, -11, 400},
        {IDS_W2K_NORMAL_CAPTION_FONT, -11, 700},
        {IDS_W2K_NORMAL_SMALL_CAPTION_FONT, -11, 700},
        {IDS_W2K_NORMAL_MENU_FONT, -11, 400},
        {IDS_W2K_NORMAL_STATUS_FONT, -11, 400},
        {IDS_W2K_NORMAL_MESSAGE_FONT, -11, 400},
        {IDS_W2K_LARGE_ICON_FONT, -13, 400},
        {IDS_W2K_LARGE_CAPTION_FONT, -16, 700},
        {IDS_W2K_LARGE_SMALL_CAPTION_FONT, -13, 700},
        {IDS_W2K_LARGE_MENU_FONT, -13, 400},
        {IDS_W2K_LARGE_STATUS_FONT, -13, 400},
        {IDS_W2K_LARGE_MESSAGE_FONT, -13, 400},
        {IDS_W2K_EXTRA_LARGE_ICON_FONT, -16, 400},
        {IDS_W2K_EXTRA_LARGE_CAPTION_FONT, -19, 700},
        {IDS_W2K_EXTRA_LARGE_SMALL_CAPTION_FONT, -13, 700},
        {IDS_W2K_EXTRA_LARGE_MENU_FONT, -16, 400},
        {IDS_W2K_EXTRA_LARGE_STATUS_FONT, -13, 400},
        {IDS_W2K_EXTRA_LARGE_MESSAGE_FONT, -16, 400},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << row.id);
        LOGFONTA font;
        // The non-zero fill means any member the parser leaves alone stays visibly set. Only
        // height, weight, character set and face name are checked here.
        std::memset(&font, 0x5A, sizeof font);
        ASSERT_TRUE(LoadsAndParses(row.id, ParseLogFontLine, &font));
        EXPECT_EQ(row.height, font.lfHeight);
        EXPECT_EQ(row.weight, font.lfWeight);
        // The character set is chosen by id range: ids at or above the first W2K font id expect
        // ANSI_CHARSET, and lower ones expect DEFAULT_CHARSET. This holds only while every W2K
        // font id is numbered above every XP font id.
        EXPECT_EQ(row.id >= IDS_W2K_NORMAL_ICON_FONT ? ANSI_CHARSET : DEFAULT_CHARSET, font.lfCharSet);
        EXPECT_STREQ("Tahoma", font.lfFaceName);
    }
}

TEST_P(StringRowsTest, EveryMetricsRowParsesToItsNineMetrics) {
    struct MetricsRow {
        UINT id;
        int values[9];
    };
    const std::vector<MetricsRow> rows = {
        {IDS_XP_CLASSIC_NORMAL_METRICS, {1, 16, 16, 18, 18, 12, 12, 18, 18}},
        {IDS_XP_CLASSIC_LARGE_METRICS, {1, 18, 18, 21, 21, 18, 18, 18, 18}},
        {IDS_XP_CLASSIC_EXTRA_LARGE_METRICS, {1, 21, 21, 24, 24, 18, 18, 21, 21}},
        {IDS_W2K_NORMAL_METRICS, {1, 16, 16, 18, 18, 12, German() ? 12 : 15, 18, 18}},
        {IDS_W2K_LARGE_METRICS, {1, 18, 18, 21, 21, 18, 18, 18, 18}},
        {IDS_W2K_EXTRA_LARGE_METRICS, {1, 21, 21, 24, 24, 18, 18, 21, 21}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << row.id);
        NONCLIENTMETRICSA metrics;
        // Zero fill, unlike the font test. Only the nine metrics are compared, so the fill value
        // does not matter here.
        std::memset(&metrics, 0, sizeof metrics);
        ASSERT_TRUE(LoadsAndParses(row.id, ParseNonClientLine, &metrics));
        // Gathered in the same order as each row's values: border, scroll width and height,
        // caption width and height, small caption width and height, menu width and height.
        const int actual[9] = {metrics.iBorderWidth,     metrics.iScrollWidth,   metrics.iScrollHeight,
                               metrics.iCaptionWidth,    metrics.iCaptionHeight, metrics.iSmCaptionWidth,
                               metrics.iSmCaptionHeight, metrics.iMenuWidth,     metrics.iMenuHeight};
        // Comparing as vectors prints all nine expected and actual values on a mismatch, not just
        // the first difference.
        EXPECT_EQ(std::vector<int>(row.values, row.values + 9), std::vector<int>(actual, actual + 9));
    }
}

TEST_P(StringRowsTest, AMissingRowIsNotLoadedAndLeavesAnEmptyText) {
    RowText text;
    // Prefilling a non-empty text lets the next check prove that a failed load clears the text
    // rather than leaving what was there.
    std::strcpy(text.text, "sentinel");
    // Both 415 and 9999 are ids that must not load in either language. The second call checks only
    // the return value, because the text is already empty by then.
    EXPECT_FALSE(LoadRow(415, &text));
    EXPECT_STREQ("", text.text);
    EXPECT_FALSE(LoadRow(9999, &text));
}

// The name generator returns the parameter itself, so test names end in "/en" and "/de". Any added
// parameter must also be a valid name part.
INSTANTIATE_TEST_SUITE_P(Languages, StringRowsTest, testing::Values("en", "de"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
