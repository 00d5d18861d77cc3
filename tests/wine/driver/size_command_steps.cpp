/*
 * Shared steps of the size-command end-to-end tests. It holds the table of simulated systems and
 * the table of the three size levels with what each should set. It also has the registry arranging
 * done before a start, and the sequences that click a size button, answer the confirmation, and
 * follow the program to its notice or its message box and exit code. Expected texts come from the
 * program's own string table through ProgramRow, so they match the language of the run. A test
 * typically calls Arrange, starts a Program, then ClickSizeButton, then ConfirmAndFollowToTheEnd
 * or ExpectNotChangedBoxAndEnd.
 */
#include "tests/wine/driver/size_command_steps.h"

#include "res/resource_ids.h"
#include "settings/size_aspects.h"
#include "tests/fixtures/style_tool_double.h"
#include "tests/wine/driver/input.h"
#include "tests/wine/driver/message_box.h"
#include "tests/wine/driver/waits.h"
#include "tests/wine/driver/window_reading.h"

#include <commctrl.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace size_command {

using test_platform::GetValue;
using test_platform::PutString;

// Each entry gives a label, the version Wine reports, whether the ThemeManager key exists, its
// ThemeActive value (null: none), and the expected variant. Among the XP rows only the one with
// ThemeActive "1" is XpStyled.
const System kSystems[] = {
    {"XP with a visual style", "winxp", true, "1", Variant::XpStyled},
    {"XP, ThemeActive \"0\"", "winxp", true, "0", Variant::XpClassic},
    {"XP, no ThemeActive", "winxp", true, nullptr, Variant::XpClassic},
    {"XP, no ThemeManager key", "winxp", false, nullptr, Variant::XpClassic},
    {"Windows 2000 with ThemeActive \"1\"", "win2k", true, "1", Variant::Win2000},
};

// The horizontal spacing and the view width depend on the language; the vertical values do not.
const IconSpacing kNormalSpacing = {.englishHorizontal = 75,
                                    .germanHorizontal = 114,
                                    .vertical = 75,
                                    .englishViewCx = 75,
                                    .germanViewCx = 114,
                                    .viewCy = 75};
// Large and Extra Large space the icons alike.
const IconSpacing kLargeSpacing = {.englishHorizontal = 91,
                                   .germanHorizontal = 130,
                                   .vertical = 91,
                                   .englishViewCx = 107,
                                   .germanViewCx = 146,
                                   .viewCy = 107};

// In size order: Normal, Large, Extra Large. Each level ties its button and command to the
// string-table rows and the caption metrics expected after it.
const Level kLevels[] = {
    {.label = "Normal",
     .button = IDC_NORMAL_SIZE,
     .command = IDM_NORMAL_SIZE,
     .confirmationRow = IDS_CONFIRM_NORMAL_SIZE,
     .textSize = 2,
     .pointerSchemeRow = IDS_POINTER_SCHEME_NORMAL,
     .iconSizeRow = IDS_ICON_SIZE_NORMAL,
     .xpSchemeRow = IDS_XP_SCHEME_NORMAL,
     .win2000SchemeRow = IDS_W2K_SCHEME_NORMAL,
     .styleSizeRow = IDS_STYLE_SIZE_NORMAL,
     .captionHeight = 18,
     .captionFontHeight = -11,
     .spacing = kNormalSpacing},
    {.label = "Large",
     .button = IDC_LARGE_SIZE,
     .command = IDM_LARGE_SIZE,
     .confirmationRow = IDS_CONFIRM_LARGE_SIZE,
     .textSize = 3,
     .pointerSchemeRow = IDS_POINTER_SCHEME_LARGE,
     .iconSizeRow = IDS_ICON_SIZE_LARGE,
     .xpSchemeRow = IDS_XP_SCHEME_LARGE,
     .win2000SchemeRow = IDS_W2K_SCHEME_LARGE,
     .styleSizeRow = IDS_STYLE_SIZE_LARGE,
     .captionHeight = 21,
     .captionFontHeight = -16,
     .spacing = kLargeSpacing},
    {.label = "Extra Large",
     .button = IDC_EXTRA_LARGE_SIZE,
     .command = IDM_EXTRA_LARGE_SIZE,
     .confirmationRow = IDS_CONFIRM_EXTRA_LARGE_SIZE,
     .textSize = 4,
     .pointerSchemeRow = IDS_POINTER_SCHEME_EXTRA_LARGE,
     .iconSizeRow = IDS_ICON_SIZE_EXTRA_LARGE,
     .xpSchemeRow = IDS_XP_SCHEME_EXTRA_LARGE,
     .win2000SchemeRow = IDS_W2K_SCHEME_EXTRA_LARGE,
     .styleSizeRow = IDS_STYLE_SIZE_EXTRA_LARGE,
     .captionHeight = 24,
     .captionFontHeight = -19,
     .spacing = kLargeSpacing},
};

// A row of the program's own string table, in the run's language.
std::string ProgramRow(UINT row) {
    char text[512] = "";
    // The program is loaded as a data file, so none of its code runs; text stays empty when the
    // file cannot be loaded or lacks the row.
    HMODULE program = LoadLibraryExA(e2e::ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (program) {
        LoadStringA(program, row, text, sizeof text);
        FreeLibrary(program);
    }
    return text;
}

// Every value of the keys a size command changes, to compare before and after.
std::string Fingerprint() {
    std::string all;
    // Missing keys are marked rather than skipped, so a key the command creates or deletes also
    // changes the text.
    for (const std::string& keyPath : kTouchedKeys) {
        if (!test_platform::KeyExists(keyPath)) {
            all += "[" + keyPath + "] missing\n";
            continue;
        }
        all += "[" + keyPath + "]\n";
        for (const std::string& name : test_platform::ValueNames(keyPath)) {
            const test_platform::StoredValue value = GetValue(keyPath, name.c_str());
            // The type is written as a number and the data as raw bytes, so a change in either
            // shows.
            all += name + "=" + std::to_string(value.type) + ":" + std::string(value.data.begin(), value.data.end()) +
                   "\n";
        }
    }
    return all;
}

IconViewSpacing SpacingOf(HWND iconView) {
    // FALSE asks for the spacing of the large-icon views; the low word of the result is the
    // horizontal spacing and the high word the vertical.
    const LRESULT spacing = SendMessageA(iconView, LVM_GETITEMSPACING, FALSE, 0);
    return {LOWORD(spacing), HIWORD(spacing)};
}

HWND SizeCommand::StartOnClassicXp(const Level& level) {
    // Index 1 is the XP row with ThemeActive "0", a classic XP.
    const System& system = kSystems[1];
    // The registry is arranged before the style tool double is placed and the program starts, so
    // the program finds the arranged state.
    iconView_ = Arrange(system);
    EXPECT_NE(nullptr, iconView_) << "the desktop's icon view is not there";
    if (!iconView_) return nullptr;
    styleTool_.emplace(test_platform::StyleToolDouble::Place::InstallationFolder);
    // Uses the path set by SetProgramPath.
    program_.emplace(system.version);
    const HWND dialog = ClickSizeButton(*program_, level);
    EXPECT_NE(nullptr, dialog);
    return dialog;
}

HWND SizeCommand::Arrange(const System& system) {
    // Deleted whole first so that no value from an earlier test survives. A system without the key
    // leaves it missing; the placeholder keeps the key present when no ThemeActive is written.
    test_platform::DeleteKeyTree(kThemeManagerKey);
    if (system.themeManagerKey) PutString(kThemeManagerKey, "Placeholder", "kept");
    if (system.themeActive) PutString(kThemeManagerKey, "ThemeActive", system.themeActive);
    test_platform::DeleteValue(kBrowserKey, "IEFontSize");
    // The "Before" markers let a test see whether the command rewrote each value.
    PutString(kCursorsKey, "", "Before");
    PutString(kWindowMetricsKey, ProgramRow(IDS_ICON_SIZE_VALUE_NAME).c_str(), "Before");
    PutString(kNewSchemesKey, "SelectedStyle", "21");
    // The appearance starts at the Normal scheme of the variant's own scheme table.
    PutString(kAppearanceKey, "Current",
              ProgramRow(system.variant == Variant::Win2000 ? IDS_W2K_SCHEME_NORMAL : IDS_XP_SCHEME_NORMAL));
    // Clears whatever the style tool double reported in an earlier run.
    test_platform::DeleteKeyTree(style_tool_double::kReportKey);
    return test_platform::DesktopIconView(0);
}

// Clicks OK on the confirmation as the user would, and again (at most three times in all) when the click
// did not reach it: under Wine a click sent the moment the confirmation has come up is now and then lost,
// and the confirmation then stays with OK still to press. A program that ignores OK still fails: the
// confirmation stays after the third click.
void ClickOkOf(HWND confirm) {
    // Stops as soon as the confirmation is destroyed or hidden.
    for (int attempt = 0; attempt < 3 && IsWindow(confirm) && IsWindowVisible(confirm); ++attempt) {
        if (attempt > 0) std::printf("the confirmation's OK clicked again (click %d)\n", attempt + 1);
        e2e::ClickOn(GetDlgItem(confirm, IDOK));
        // Waits up to 50 × 100 ms = 5 s after each click before clicking again.
        for (int waited = 0; waited < 50 && IsWindow(confirm) && IsWindowVisible(confirm); ++waited) Sleep(100);
    }
}

// Answers the confirmation of `level` with OK and follows the program to its end: the main window goes,
// the notice comes centred on the screen and stays until the program ends with 0, not before the waits of
// `variant` and the notice's time have passed.
void ConfirmAndFollowToTheEnd(Program& program, HWND dialog, const Level& level, Variant variant,
                              e2e::Timings* timings) {
    const HWND confirm = program.WaitForConfirmation();
    ASSERT_NE(nullptr, confirm);
    // The confirmation must be owned by the main dialog.
    EXPECT_EQ(dialog, GetWindow(confirm, GW_OWNER));
    EXPECT_FALSE(IsWindowEnabled(dialog)) << "the confirmation is modal";
    EXPECT_EQ(ProgramRow(level.confirmationRow), e2e::Text(GetDlgItem(confirm, IDC_CONFIRM_MESSAGE)));
    EXPECT_EQ("OK", e2e::Text(GetDlgItem(confirm, IDOK)));
    EXPECT_EQ("Cancel", e2e::Text(GetDlgItem(confirm, IDCANCEL)));
    ASSERT_TRUE(e2e::WaitForForeground(confirm));
    EXPECT_EQ(GetDlgItem(confirm, IDOK), e2e::Focus(confirm)) << "OK has the focus";
    const DWORD clicked = GetTickCount();
    ClickOkOf(confirm);

    ASSERT_TRUE(e2e::WaitUntil([dialog] { return !IsWindowVisible(dialog); }))
        << "the main window stays" << (IsWindow(confirm) ? ", and so does the confirmation" : "");
    // Once the main window is hidden, the confirmation must be destroyed, not merely hidden.
    EXPECT_FALSE(IsWindow(confirm));
    const HWND notice = program.WaitForChangedNotice();
    ASSERT_NE(nullptr, notice) << ::testing::PrintToString(program.VisibleWindows());
    EXPECT_FALSE(IsWindowVisible(dialog));
    RECT rect = {0, 0, 0, 0}, work = {0, 0, 0, 0};
    GetWindowRect(notice, &rect);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // The centres are halved with integer division, so the check allows a difference of one pixel.
    EXPECT_LE(std::abs((rect.left + rect.right) / 2 - (work.left + work.right) / 2), 1) << "centred across";
    EXPECT_LE(std::abs((rect.top + rect.bottom) / 2 - (work.top + work.bottom) / 2), 1) << "centred down";

    // Starts at 1 so that an exit code that was never read fails the check for 0.
    DWORD exitCode = 1;
    ASSERT_TRUE(program.WaitForExit(&exitCode));
    const DWORD ended = GetTickCount();
    EXPECT_EQ(0u, exitCode);
    // Measured from before the click, so that a driver slow to see the end only lengthens the time.
    EXPECT_GE(ended - clicked, FixedWaitsToNoticeMs(variant) + kNoticeMs) << "the program ended too soon";
    // Hands the click and end ticks back only when the caller asks for them.
    if (timings) *timings = {clicked, ended};
}

// The main dialog of `program`, in front, with the button of `level` clicked; null, failing the test, when
// there was no main dialog.
HWND ClickSizeButton(const Program& program, const Level& level) {
    const HWND dialog = program.WaitForMainDialog();
    EXPECT_NE(nullptr, dialog) << "no main window";
    if (!dialog) return nullptr;
    // The click goes through the screen, so the dialog must be in front first.
    EXPECT_TRUE(e2e::WaitForForeground(dialog));
    e2e::ClickOn(GetDlgItem(dialog, level.button));
    return dialog;
}

HWND ClickSizeButtonAndOk(const Program& program, const Level& level) {
    const HWND dialog = ClickSizeButton(program, level);
    if (!dialog) return nullptr;
    const HWND confirm = program.WaitForConfirmation();
    EXPECT_NE(nullptr, confirm) << "no confirmation";
    if (!confirm) return nullptr;
    EXPECT_TRUE(e2e::WaitForForeground(confirm));
    ClickOkOf(confirm);
    // Returns the main dialog, not the confirmation, so the caller can keep following the program.
    return dialog;
}

// The window metrics as a process started now gets them.
NONCLIENTMETRICSA CurrentNonClientMetrics() {
    NONCLIENTMETRICSA nonClient;
    ICONMETRICSA icon;
    std::memset(&nonClient, 0, sizeof nonClient);
    // Only the non-client metrics are returned; the icon metrics are filled in and dropped.
    EXPECT_TRUE(test_platform::MetricsSeenByAnotherProcess(&nonClient, &icon));
    return nonClient;
}

std::string NotChangedText(Variant variant, const SizeOutcome& outcome) {
    const struct {
        unsigned aspect;
        UINT row;
    } listed[] = {{kWindowSizesAspect, IDS_ASPECT_WINDOW_SIZES},
                  {kStyleSizeAspect, IDS_ASPECT_STYLE_SIZE},
                  {kDesktopIconsAspect, IDS_ASPECT_DESKTOP_ICONS},
                  {kMousePointersAspect, IDS_ASPECT_MOUSE_POINTERS},
                  {kTextSizeAspect, IDS_ASPECT_TEXT_SIZE}};
    // Example: XpStyled with unchanged = kDesktopIconsAspect and desktopNotAnswering set. The
    // changed section lists style size, mouse pointers and text size in the order of `listed`, and
    // the not-changed section lists desktop icons. The desktop note explains icons, so unchanged &
    // ~explained is 0 and no try-again line is added.
    const unsigned all = kDesktopIconsAspect | kMousePointersAspect | kTextSizeAspect |
                         (variant == Variant::XpStyled ? kStyleSizeAspect : kWindowSizesAspect);
    const unsigned unchanged = outcome.unchanged;
    // An empty set adds nothing, not even its heading.
    auto section = [&](UINT heading, unsigned aspects) {
        if (!aspects) return std::string();
        std::string text = "\n\n" + ProgramRow(heading);
        for (const auto& item : listed)
            if (aspects & item.aspect) text += "\n    \x95 " + ProgramRow(item.row);
        return text;
    };
    std::string text = ProgramRow(IDS_NOT_ALL_CHANGED) + section(IDS_CHANGED_HEADING, all & ~unchanged) +
                       section(IDS_NOT_CHANGED_HEADING, unchanged);
    unsigned explained = 0;
    if (outcome.styleToolMissing) text += "\n\n" + ProgramRow(IDS_INSTALL_AGAIN);
    if (outcome.styleLacksSize) text += "\n\n" + ProgramRow(IDS_STYLE_LACKS_SIZE);
    if (outcome.styleToolMissing || outcome.styleLacksSize) explained |= kStyleSizeAspect;
    if (outcome.desktopNotAnswering) {
        text += "\n\n" + ProgramRow(IDS_DESKTOP_NOT_ANSWERING);
        explained |= kDesktopIconsAspect;
    }
    // The try-again line is added only when some unchanged aspect has no specific explanation
    // above.
    if (unchanged & ~explained) text += "\n\n" + ProgramRow(IDS_TRY_AGAIN);
    return text;
}

std::string Lowered(std::string text) {
    // The cast to unsigned char keeps std::tolower's argument in its defined range for bytes above
    // 127.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void ExpectNotChangedBoxAndEnd(Program& program, HWND dialog, const std::string& text,
                               const std::function<void()>& meanwhile) {
    ASSERT_TRUE(e2e::WaitUntil([dialog] { return !IsWindowVisible(dialog); })) << "the main window stays";
    // meanwhile runs after the main window is hidden and before the box is looked for; a fatal
    // failure inside it ends the checks here.
    if (meanwhile) meanwhile();
    if (testing::Test::HasFatalFailure()) return;
    const HWND box = program.WaitForMessageBox();
    ASSERT_NE(nullptr, box) << ::testing::PrintToString(program.VisibleWindows());
    EXPECT_EQ(text, e2e::MessageText(box));
    // No notice beside it: the program's windows now hold no "Settings have changed.".
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        // Walks every top-level window in z-order and checks only those of the program's process.
        if (owner == program.Id()) {
            EXPECT_NE("Settings have changed.", e2e::MessageText(window)) << "the notice is up";
        }
    }
    ASSERT_TRUE(e2e::WaitForForeground(box));
    // Answering the box is what lets the program go on to its end.
    e2e::ClickOn(GetDlgItem(box, IDOK));
    // Starts at 0 so that an exit code that was never read fails the check for 1.
    DWORD exitCode = 0;
    ASSERT_TRUE(program.WaitForExit(&exitCode));
    EXPECT_EQ(1u, exitCode) << "the program's end after a command that could not change everything";
}

}  // namespace size_command
