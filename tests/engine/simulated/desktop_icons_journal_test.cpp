// ApplyDesktopIconMetrics seen through the simulated platform's journal: the whole sequence with its two
// pauses, where it stops at each failure and what it leaves, and the spacing it sends when snap-to-grid
// arithmetic has no whole column or row to work with.
#include "settings/desktop_icons.h"
#include "tests/support/journal_steps.h"
#include "tests/support/registry_keys.h"
#include "tests/support/size_rows.h"

#include <commctrl.h>
#include <simwin/sim.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using journal_steps::Steps;
using journal_steps::StepsStartingWith;
using simwin::machine;
using simwin::StringTables;

// Registry path under the current user where the test looks for the written "Shell Icon Size"
// value.
const std::string kWindowMetrics = test_keys::InCurrentUser(test_keys::kWindowMetrics);

// Each helper passes the same rows that the journal expectations below are written for: normal XP
// classic rows here, large ones on the next line.
bool ApplyNormalXpClassic() { return ApplyDesktopIconMetrics(DESKTOP_ICON_ROWS(XP_CLASSIC, NORMAL)); }
bool ApplyLargeXpClassic() { return ApplyDesktopIconMetrics(DESKTOP_ICON_ROWS(XP_CLASSIC, LARGE)); }

// Journal lines print a found window as its handle's integer value, so the expected text is built
// from the handle the simulated desktop returned.
std::string Found(HWND window) { return std::to_string(reinterpret_cast<uintptr_t>(window)); }

// Journal lines for the two libraries ApplyDesktopIconMetrics loads on demand; a failed load shows
// as this text plus " not loaded".
const std::string kConversionLibrary = R"(library C:\WINDOWS\system32\shlwapi.dll)";
const std::string kShellLibrary = R"(library C:\WINDOWS\system32\shell32.dll)";

class DesktopIconsJournalTest : public testing::Test {
protected:
    // Resets the simulated machine before each test. The first test's clock check shows the clock
    // starts at zero afterwards, and the "no icon view to ask" case shows the reset also removes
    // created windows.
    void SetUp() override { simwin::Reset(); }
};

TEST_F(DesktopIconsJournalTest, EnglishNormalOnASnappingDesktopRunsEveryStepInOrderWithTwoPauses) {
    // With snap-to-grid on, the spacing sent is fitted to the work area, which is why
    // SPI_GETWORKAREA appears between the style query and LVM_SETICONSPACING.
    const simwin::Desktop desktop = simwin::CreateDesktop(LVS_EX_SNAPTOGRID);

    EXPECT_TRUE(ApplyNormalXpClassic());

    // The full journal, from the string-table rows through the final arrangement. Library and
    // function lines appear again each time a row's number is converted.
    const std::vector<std::string> expected = {
        "row 401",
        "row 402",
        "row 405",
        "row 421",
        "row 431",
        "row 531",
        // The rows' numbers, the shell's notice and the title font's numbers each with their library, loaded
        // when they are needed.
        kConversionLibrary,
        "function StrToIntA",
        R"(set Control Panel\Desktop\WindowMetrics [Shell Icon Size] REG_SZ 3 -> 0)",
        "SystemParametersInfoA(SPI_SETICONS, 0, NULL, 0x3) -> 1",
        kShellLibrary,
        "function SHChangeNotify",
        "SHChangeNotify(0x8000000, 0x2000, NULL, NULL) -> 0",
        "SystemParametersInfoA(SPI_GETICONMETRICS, 76, ICONMETRICSA{cbSize=76}, 0x0) -> 1",
        kConversionLibrary,
        "function StrToIntA",
        "SystemParametersInfoA(SPI_SETICONMETRICS, 76, ICONMETRICSA{cbSize=76}, 0x3) -> 1",
        "pause 500",
        R"(FindWindowExA(NULL, NULL, "Progman", "Program Manager" => hwnd#1) -> )" + Found(desktop.progman),
        R"(FindWindowExA(hwnd#1, NULL, "SHELLDLL_DefView", NULL => hwnd#2) -> )" + Found(desktop.shellView),
        R"(FindWindowExA(hwnd#2, NULL, "SysListView32", NULL => hwnd#3) -> )" + Found(desktop.iconView),
        "SendMessageTimeoutA(hwnd#3, LVM_GETEXTENDEDLISTVIEWSTYLE, 0x0, 0x0, 0x2, 3000 => " +
            std::to_string(LVS_EX_SNAPTOGRID) + ") -> 1",
        "SystemParametersInfoA(SPI_GETWORKAREA, 0, RECT, 0x0) -> 1",
        // 13 columns of 78 and 9 rows of 82 in 1024 x 738: 82 * 65536 + 78. The view had 75 x 75.
        "SendMessageTimeoutA(hwnd#3, LVM_SETICONSPACING, 0x0, 0x52004E, 0x2, 3000 => " +
            std::to_string(75 * 65536 + 75) + ") -> 1",
        "SendMessageTimeoutA(hwnd#3, LVM_ARRANGE, 0x1, 0x0, 0x2, 3000 => 1) -> 1",
        "pause 500",
        "SendMessageTimeoutA(hwnd#3, LVM_ARRANGE, 0x5, 0x0, 0x2, 3000 => 1) -> 1",
    };
    // Exact equality: an added, dropped or reordered step fails the test, not only a missing one.
    EXPECT_EQ(expected, Steps());
    // Only the two 500 ms pauses advance the clock, because every message here is answered at
    // once: 500 + 500 = 1000.
    EXPECT_EQ(1000u, machine().clock.NowMs());
}

TEST_F(DesktopIconsJournalTest, WithoutSnapToGridTheWorkAreaIsNotAskedForAndTheSpacingGrowsWithTheIcon) {
    // No snap-to-grid style, so ApplyDesktopIconMetrics has no grid to fit.
    simwin::CreateDesktop(0);
    EXPECT_TRUE(ApplyLargeXpClassic());
    // The prefix filter keeps the style query, the spacing set and any work-area query. The list
    // holding only two lines proves the work area was never asked for. 0x6B006B packs 107 twice,
    // the large row's 91 plus 16.
    EXPECT_EQ((std::vector<std::string>{
                  "SendMessageTimeoutA(hwnd#3, LVM_GETEXTENDEDLISTVIEWSTYLE, 0x0, 0x0, 0x2, 3000 => 0) -> 1",
                  "SendMessageTimeoutA(hwnd#3, LVM_SETICONSPACING, 0x0, 0x6B006B, 0x2, 3000 => " +
                      std::to_string(75 * 65536 + 75) + ") -> 1"}),
              StepsStartingWith({"SendMessageTimeoutA(hwnd#3, LVM_GET", "SendMessageTimeoutA(hwnd#3, LVM_SET",
                                 "SystemParametersInfoA(SPI_GETWORK"}));
}

TEST_F(DesktopIconsJournalTest, StopsAtTheFirstFailureKeepingWhatItDid) {
    // Taken once after SetUp's reset; the per-case resets are expected to restore these same
    // metrics, so any byte difference means SPI_SETICONMETRICS ran.
    const auto iconMetricsBefore = [] { return simwin::SystemParameters().iconMetrics; }();
    const struct {
        const char* label;
        std::function<void()> arrange;
        bool result;
        // The journal's final line, which shows exactly where ApplyDesktopIconMetrics stopped.
        std::string lastStep;
        // Whether "Shell Icon Size" exists in the registry afterwards. The second shlwapi load
        // failing comes after the write, so that case expects true.
        bool iconSizeWritten;
        bool iconMetricsSet;
    } cases[] = {
        {"value-name row missing",
         [] { machine().strings.RemoveRow(StringTables::kEnglish, IDS_ICON_SIZE_VALUE_NAME); }, false,
         "row 401 missing", false, false},
        {"title font row missing",
         [] { machine().strings.RemoveRow(StringTables::kEnglish, IDS_XP_CLASSIC_NORMAL_ICON_FONT); }, false,
         "row 531 missing", false, false},
        // Rows whose numbers cannot be read are rows that cannot be read.
        {"the conversion's library cannot be loaded", [] { machine().faults.FailAll("LoadLibraryExA:shlwapi.dll"); },
         false, kConversionLibrary + " not loaded", false, false},
        {"the conversion missing from its library", [] { machine().faults.FailAll("GetProcAddress:StrToIntA"); }, false,
         "function StrToIntA missing", false, false},
        {"the conversion's library failing to load for the title font",
         [] { machine().faults.FailNth("LoadLibraryExA:shlwapi.dll", 2); }, false, kConversionLibrary + " not loaded",
         true, false},
        {"icon metrics cannot be read", [] { machine().faults.FailAll("SystemParametersInfoA:SPI_GETICONMETRICS"); },
         false, "SystemParametersInfoA(SPI_GETICONMETRICS, 76, ICONMETRICSA{cbSize=76}, 0x0) -> 0", true, false},
        {"title font refused",
         [] {
             // This row reads but is rejected after the metrics are read and before any set call,
             // as the expected last step, a successful SPI_GETICONMETRICS, shows.
             machine().strings.SetRow(StringTables::kEnglish, IDS_XP_CLASSIC_NORMAL_ICON_FONT,
                                      "  -11, 400,   1, Tahoma");
         },
         false, "SystemParametersInfoA(SPI_GETICONMETRICS, 76, ICONMETRICSA{cbSize=76}, 0x0) -> 1", true, false},
        // A shell without the icon view has no layout to change: no failure.
        {"no desktop", [] {}, true, R"(FindWindowExA(NULL, NULL, "Progman", "Program Manager") -> 0)", true, true},
        {"a desktop without its shell view",
         [] { machine().windows.Create("Progman", "Program Manager", nullptr, WS_VISIBLE); }, true,
         R"(FindWindowExA(hwnd#1, NULL, "SHELLDLL_DefView", NULL) -> 0)", true, true},
        {"a shell view without an icon view",
         [] {
             // Progman with a shell view but no list view child, so the third FindWindowExA
             // returns 0 and the function still succeeds.
             HWND progman = machine().windows.Create("Progman", "Program Manager", nullptr, WS_VISIBLE);
             machine().windows.Create("SHELLDLL_DefView", "", progman, WS_CHILD);
         },
         true, R"(FindWindowExA(hwnd#2, NULL, "SysListView32", NULL) -> 0)", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from a reset machine with no desktop; only arrange adds windows, faults
        // or row changes.
        simwin::Reset();
        c.arrange();

        EXPECT_EQ(c.result, ApplyNormalXpClassic());

        const std::vector<std::string> steps = Steps();
        // ASSERT rather than EXPECT, so back() on the next line is never called on an empty
        // journal.
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(c.lastStep, steps.back());
        EXPECT_EQ(c.iconSizeWritten, machine().registry.Value(kWindowMetrics, "Shell Icon Size") != nullptr);
        // memcmp compares the whole structure, so a change to any field counts as the metrics
        // having been set.
        const bool iconMetricsChanged =
            std::memcmp(&iconMetricsBefore, &machine().parameters.iconMetrics, sizeof iconMetricsBefore) != 0;
        EXPECT_EQ(c.iconMetricsSet, iconMetricsChanged);
        // No case reaches a list view: the failing cases stop earlier, and the succeeding ones
        // have no icon view to send to.
        EXPECT_TRUE(StepsStartingWith({"SendMessageTimeoutA"}).empty());
    }
}

// The notice to the shell reports nothing: without the shell's library it is left out, and everything else
// changes as it does with it.
TEST_F(DesktopIconsJournalTest, WithoutTheShellsLibraryOnlyTheShellIsNotTold) {
    // Every expected slice ends at this line, which shows the sequence carried on past the missing
    // notice.
    const std::string readIconMetrics =
        "SystemParametersInfoA(SPI_GETICONMETRICS, 76, ICONMETRICSA{cbSize=76}, 0x0) -> 1";
    const struct {
        const char* fault;
        std::vector<std::string> afterReload;  // the steps after the icons' reload up to the read of the metrics
    } cases[] = {
        {"LoadLibraryExA:shell32.dll", {kShellLibrary + " not loaded", readIconMetrics}},
        {"GetProcAddress:SHChangeNotify", {kShellLibrary, "function SHChangeNotify missing", readIconMetrics}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        simwin::Reset();
        const simwin::Desktop desktop = simwin::CreateDesktop(LVS_EX_SNAPTOGRID);
        // The fault is set after the desktop exists, so it affects only the library or function
        // lookup it names.
        machine().faults.FailAll(c.fault);

        EXPECT_TRUE(ApplyNormalXpClassic());

        const std::vector<std::string> steps = Steps();
        // The slice under test starts right after the icons' reload.
        const auto reload =
            std::find(steps.begin(), steps.end(), "SystemParametersInfoA(SPI_SETICONS, 0, NULL, 0x3) -> 1");
        // Strictly greater, so reload was found and reload + 1 + size stays within the journal.
        ASSERT_GT(std::distance(reload, steps.end()), static_cast<long>(c.afterReload.size()));
        EXPECT_EQ(c.afterReload,
                  std::vector<std::string>(reload + 1, reload + 1 + static_cast<long>(c.afterReload.size())));
        // The notice itself is never called, only its library or function lookup is journalled.
        EXPECT_TRUE(machine().journal.LinesOf("SHChangeNotify").empty());
        // Both arrangements still reach the view, in order: align-left, then snap-to-grid, the 0x1
        // and 0x5 wParams of the first test.
        EXPECT_EQ(std::vector<WPARAM>({LVA_ALIGNLEFT, LVA_SNAPTOGRID}),
                  machine().windows.Find(desktop.iconView)->listView->arrangements);
        // The reload before the missing notice happened exactly once.
        EXPECT_EQ(1u, machine().parameters.iconReloads);
    }
}

TEST_F(DesktopIconsJournalTest, AListViewOfAnotherProgramIsNotTakenForTheDesktopsIconView) {
    // No "Progman": a search with a null parent would look among all top-level windows.
    HWND foreignView = machine().windows.Create("SHELLDLL_DefView", "", nullptr, WS_VISIBLE);
    HWND foreignList = machine().windows.Create("SysListView32", "", nullptr, WS_VISIBLE);
    machine().windows.Create("SysListView32", "", foreignView, WS_CHILD);

    EXPECT_TRUE(ApplyNormalXpClassic());

    // The search ends at the Progman lookup, so neither window is reached by a later
    // FindWindowExA.
    EXPECT_EQ(R"(FindWindowExA(NULL, NULL, "Progman", "Program Manager") -> 0)", Steps().back());
    EXPECT_TRUE(StepsStartingWith({"SendMessageTimeoutA"}).empty());
    // Checked directly on the window: no arrangement was applied to it.
    EXPECT_TRUE(machine().windows.Find(foreignList)->listView->arrangements.empty());
}

TEST_F(DesktopIconsJournalTest, RefusedSetCallsDoNotStopTheLaterSteps) {
    simwin::CreateDesktop(0);
    // As on Wine, which reloads neither icons nor pointers.
    machine().faults.FailAll("SystemParametersInfoA:SPI_SETICONS", ERROR_INVALID_SPI_VALUE);
    // With both set calls and the registry write failing, nothing the result reports on changed.
    machine().faults.FailAll("SystemParametersInfoA:SPI_SETICONMETRICS");
    // Every registry write fails, so "Shell Icon Size" is never stored.
    machine().faults.FailAll("RegSetValueExA");

    // The icon size and metrics did not change, which the result says; a missing reload is no failure.
    EXPECT_FALSE(ApplyNormalXpClassic());

    // Both arrangements are still sent although every earlier change was refused.
    EXPECT_EQ((std::vector<std::string>{"SendMessageTimeoutA(hwnd#3, LVM_ARRANGE, 0x1, 0x0, 0x2, 3000 => 1) -> 1",
                                        "SendMessageTimeoutA(hwnd#3, LVM_ARRANGE, 0x5, 0x0, 0x2, 3000 => 1) -> 1"}),
              StepsStartingWith({"SendMessageTimeoutA(hwnd#3, LVM_ARRANGE"}));
}

// Worked from the cases: 91 in a 1024 width gives 11 columns, and 1024 / 11 = 93. 91 in 738 gives
// 8 rows, and 738 / 8 = 92. A width of 0, a negative width or a spacing over 1024 gives no column,
// so the fallback is used: 91 + 16 = 107, 0 + 16 = 16, -20 + 16 = -4 (0xFFFC as a WORD), 2000 + 16
// = 2016. A spacing of exactly 1024 gives one column of 1024.
TEST_F(DesktopIconsJournalTest, SnapToGridWithoutAWholeColumnOrRowFallsBackToTheSpacingGrownWithTheIcon) {
    // Large rows: icon 48 over a base of 32, so the fallback is the row's spacing plus 16.
    const struct {
        const char* label;
        const char* horizontal;
        const char* vertical;
        RECT workArea;
        bool workAreaFails;
        // WORDs, the two halves of LVM_SETICONSPACING's lParam, so a negative fallback wraps as it
        // does on the wire.
        WORD cx;
        WORD cy;
    } cases[] = {
        {"the table's spacing", "91", "91", {0, 0, 1024, 738}, false, 93, 92},
        {"a horizontal spacing of 0", "0", "91", {0, 0, 1024, 738}, false, 16, 92},
        {"a negative spacing", "-20", "91", {0, 0, 1024, 738}, false, 0xFFFC, 92},
        {"spacings wider and taller than the work area", "2000", "800", {0, 0, 1024, 738}, false, 2016, 816},
        {"spacings exactly the work area", "1024", "738", {0, 0, 1024, 738}, false, 1024, 738},
        {"a work area the query did not fill", "91", "91", {0, 0, 1024, 738}, true, 107, 107},
        {"a work area without height", "91", "91", {0, 0, 1024, 0}, false, 93, 107},
        {"a work area turned over", "91", "91", {1024, 0, 0, 738}, false, 107, 92},
        {"a work area away from the origin", "91", "91", {200, 100, 1224, 838}, false, 93, 92},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        simwin::Reset();
        simwin::CreateDesktop(LVS_EX_SNAPTOGRID);
        // Replaces the large rows' spacings so each case controls what the snapping arithmetic
        // starts from.
        machine().strings.SetRow(StringTables::kEnglish, IDS_ICON_SPACING_LARGE, c.horizontal);
        machine().strings.SetRow(StringTables::kEnglish, IDS_ICON_VERTICAL_SPACING_LARGE, c.vertical);
        machine().parameters.workArea = c.workArea;
        // The failed query leaves the work area unread; the fallback 107 x 107 is sent and the
        // result is false.
        if (c.workAreaFails) machine().faults.FailAll("SystemParametersInfoA:SPI_GETWORKAREA");

        // Without the work area the view cannot get the spacing that fits its grid.
        EXPECT_EQ(!c.workAreaFails, ApplyLargeXpClassic());

        // Exactly one spacing message is expected per run, whatever the case.
        const std::vector<std::string> sent = StepsStartingWith({"SendMessageTimeoutA(hwnd#3, LVM_SETICONSPACING"});
        ASSERT_EQ(1u, sent.size());
        // Height in the high word and width in the low one, as in the first test's 82 * 65536 +
        // 78.
        const std::string lParam = simwin::Hex(static_cast<DWORD>(c.cy) << 16 | c.cx);
        // find returning 0 means the line starts with this text, so the view's reply and the
        // call's result are ignored.
        EXPECT_EQ(0u, sent[0].find("SendMessageTimeoutA(hwnd#3, LVM_SETICONSPACING, 0x0, " + lParam + ", 0x2, 3000"))
            << sent[0];
    }
}

// A shell that does not answer costs each message its bound and no more: every step still runs, with the
// same pauses, and the result says that the desktop's layout did not change.
TEST_F(DesktopIconsJournalTest, AShellThatDoesNotAnswerCostsEachMessageItsBoundAndFailsTheStep) {
    const simwin::Desktop desktop = simwin::CreateDesktop(LVS_EX_SNAPTOGRID);
    // Every message to this view times out rather than failing immediately.
    machine().windows.Find(desktop.iconView)->listView->hung = true;

    EXPECT_FALSE(ApplyNormalXpClassic());

    // All four messages are still sent and each returns 0. The style query failed too, so the
    // spacing sent is not the snapped 0x52004E of the answering desktop.
    EXPECT_EQ((std::vector<std::string>{
                  "SendMessageTimeoutA(hwnd#3, LVM_GETEXTENDEDLISTVIEWSTYLE, 0x0, 0x0, 0x2, 3000) -> 0",
                  "SendMessageTimeoutA(hwnd#3, LVM_SETICONSPACING, 0x0, 0x4B004B, 0x2, 3000) -> 0",
                  "SendMessageTimeoutA(hwnd#3, LVM_ARRANGE, 0x1, 0x0, 0x2, 3000) -> 0",
                  "SendMessageTimeoutA(hwnd#3, LVM_ARRANGE, 0x5, 0x0, 0x2, 3000) -> 0",
              }),
              StepsStartingWith({"SendMessageTimeoutA"}));
    // The two pauses, plus the full 3000 ms bound for each of the four unanswered messages: 1000 +
    // 12000.
    EXPECT_EQ(1000u + 4 * 3000u, machine().clock.NowMs());
    // The registry and the system took their part.
    EXPECT_EQ("32", machine().registry.String(kWindowMetrics, "Shell Icon Size").value_or(""));
}

// The desktop's silence is named as the cause only where it is the one: everything else changed. Where the
// system refused something too, that may come again, and the report says nothing of the desktop.
TEST_F(DesktopIconsJournalTest, TheDesktopNotAnsweringIsNamedAsTheCauseOnlyWhereNothingElseFailed) {
    const struct {
        const char* label;
        bool hung;
        std::function<void()> arrange;
        bool result;
        // The expected value of the out-flag, set only when the view's silence is the sole
        // failure.
        bool desktopNotAnswering;
    } cases[] = {
        {"everything answers and changes", false, [] {}, true, false},
        {"the icon view does not answer", true, [] {}, false, true},
        {"the icon view leaves the last arrangement unanswered", false,
         [] { machine().faults.FailNth("SendMessageTimeoutA:LVM_ARRANGE", 2); }, false, true},
        {"the icon view does not answer and the icon size is not written", true,
         [] { machine().faults.FailAll("RegSetValueExA"); }, false, false},
        {"the icon view does not answer and the icon metrics are refused", true,
         [] { machine().faults.FailAll("SystemParametersInfoA:SPI_SETICONMETRICS"); }, false, false},
        {"the icon metrics cannot be read, so the view is never asked", true,
         [] { machine().faults.FailAll("SystemParametersInfoA:SPI_GETICONMETRICS"); }, false, false},
        {"the icon view answers, the grid's work area is not had", false,
         [] { machine().faults.FailAll("SystemParametersInfoA:SPI_GETWORKAREA"); }, false, false},
        {"no icon view to ask", false, [] { simwin::Reset(); }, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case creates an answering or hung desktop first; the last case's arrange removes it
        // again with a reset.
        simwin::Reset();
        const simwin::Desktop desktop = simwin::CreateDesktop(LVS_EX_SNAPTOGRID);
        machine().windows.Find(desktop.iconView)->listView->hung = c.hung;
        c.arrange();
        // Starts as the opposite of the expected value, so a path that leaves the flag unwritten
        // fails the check below.
        bool desktopNotAnswering = !c.desktopNotAnswering;  // written on every path
        // The overload with an out-flag; the earlier tests call the one without it.
        EXPECT_EQ(c.result, ApplyDesktopIconMetrics(DESKTOP_ICON_ROWS(XP_CLASSIC, NORMAL), &desktopNotAnswering));
        EXPECT_EQ(c.desktopNotAnswering, desktopNotAnswering);
    }
}

}  // namespace
