// The follow-up run seen through the simulated platform's journal: the whole sequence in its order, how
// the flag "Changed" is read whatever is stored there, and what each failure leaves.
#include "app/follow_up_run.h"
#include "tests/support/journal_steps.h"
#include "tests/support/registry_keys.h"

#include <commctrl.h>
#include <simwin/sim.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using journal_steps::Steps;
using journal_steps::StepsStartingWith;
using simwin::machine;

// The program's key under the current user. Each test stores the flag "Changed" there, and
// CheckFollowUpRun reads and clears it; the journal shows the key as Software\Korvani\optiv.
const std::string kProgramKeyPath = test_keys::InCurrentUser(test_keys::kProgram);
// The Startup folder the simulated kernel reports. SetUp puts the program's shortcut and one other
// shortcut in it.
const std::string kStartup = "C:\\Documents and Settings\\User\\Start Menu\\Programs\\Startup";
const std::string kShortcut = kStartup + "\\Optivue.lnk";
// A second shortcut in the same folder, so the tests can show that only Optivue.lnk is deleted.
const std::string kOtherShortcut = kStartup + "\\Other.lnk";

// Numbers as the journal prints them: a handle as its unsigned value, and a LONG cast to DWORD so
// that a negative style prints unsigned (-1 prints as 4294967295).
std::string Number(HWND window) { return std::to_string(reinterpret_cast<uintptr_t>(window)); }
std::string Number(LONG value) { return std::to_string(static_cast<DWORD>(value)); }

// Registry data written as ints, each cut to a byte, so a row can write {0, 0, 0, 0x80} directly.
std::vector<BYTE> Bytes(std::initializer_list<int> values) {
    std::vector<BYTE> bytes;
    for (int v : values) bytes.push_back(static_cast<BYTE>(v));
    return bytes;
}

class FollowUpRunTest : public testing::Test {
protected:
    // Resets the whole simulated machine, then builds the desktop's window chain, a popup dialog
    // and a Startup folder holding two shortcuts. Table-driven tests call SetUp again for each
    // row, so faults, files, the journal and access rules from an earlier row are gone.
    void SetUp() override {
        simwin::Reset();
        desktop_ = simwin::CreateDesktop();
        dialog_ = machine().windows.Create("#32770", "Optivue", nullptr, static_cast<LONG>(WS_POPUP));
        machine().kernel.startupFolder = kStartup;
        machine().kernel.AddFile(kShortcut);
        machine().kernel.AddFile(kOtherShortcut);
    }

    // Stores the flag with any type and bytes, so tests can feed values that are not REG_DWORD at
    // all.
    void SetChanged(DWORD type, const std::vector<BYTE>& data) {
        machine().registry.SetValue(kProgramKeyPath, "Changed", type, data);
    }

    // Dereferenced without a check; the icon view exists only after SetUp has built the desktop.
    simwin::Window& IconView() { return *machine().windows.Find(desktop_.iconView); }
    // Empty until EndDialog reaches the dialog; the follow-up run ends it with 0.
    std::optional<INT_PTR> DialogResult() { return machine().windows.Find(dialog_)->dialogResult; }

    // "Changed" is there as REG_DWORD 0.
    void ExpectChangedCleared() {
        // An ASSERT inside a helper returns only from the helper, so a missing value stops this
        // check but not the calling test.
        const simwin::RegValue* changed = machine().registry.Value(kProgramKeyPath, "Changed");
        ASSERT_NE(nullptr, changed);
        EXPECT_EQ(static_cast<DWORD>(REG_DWORD), changed->type);
        EXPECT_EQ(Bytes({0, 0, 0, 0}), changed->data);
    }

    // The Progman, shell view and icon view handles made by CreateDesktop, which the run must find
    // in that order.
    simwin::Desktop desktop_;
    // The journal names handles in the order a run first meets them: the three desktop windows are
    // hwnd#1 to #3, so this dialog shows as hwnd#4.
    HWND dialog_ = nullptr;
};

TEST_F(FollowUpRunTest, AFollowUpRunRelaysTheIconsClearsTheFlagDeletesTheShortcutAndEndsTheDialogInThatOrder) {
    // The view starts in the list view type (both type bits set), so that every style step shows.
    const LONG otherBits = IconView().style & ~LVS_TYPEMASK;
    // Starting from LVS_LIST makes the three changes List to Icon, Icon to SmallIcon and SmallIcon
    // to Icon. Each one is visible, and each expected style below is otherBits combined with the
    // type.
    IconView().style = otherBits | LVS_LIST;
    // A non-zero four-byte flag makes this a follow-up run.
    SetChanged(REG_DWORD, Bytes({1, 0, 0, 0}));

    CheckFollowUpRun(dialog_);

    // In each step, "=>" shows what an out-parameter received and "->" what the call returned. The
    // query returns 0 (ERROR_SUCCESS). Each send uses SMTO_ABORTIFHUNG (0x2) and a 3000 ms bound.
    std::vector<std::string> expected = {
        R"(query Software\Korvani\optiv [Changed] -> 0)",
        R"(FindWindowExA(NULL, NULL, "Progman", "Program Manager" => hwnd#1) -> )" + Number(desktop_.progman),
        R"(FindWindowExA(hwnd#1, NULL, "SHELLDLL_DefView", "" => hwnd#2) -> )" + Number(desktop_.shellView),
        R"(FindWindowExA(hwnd#2, NULL, "SysListView32", NULL => hwnd#3) -> )" + Number(desktop_.iconView),
        "SendMessageTimeoutA(hwnd#3, WM_SETREDRAW, 0x0, 0x0, 0x2, 3000 => 0) -> 1",
        "Sleep(0) -> 0",
    };
    // Each view-type change: the view asked whether it answers, its style read and set, a yield.
    for (const auto& [from, to] :
         {std::pair{LVS_LIST, LVS_ICON}, {LVS_ICON, LVS_SMALLICON}, {LVS_SMALLICON, LVS_ICON}}) {
        // The WM_NULL probe before each style change checks that the view still answers within the
        // bound before its style is touched.
        expected.push_back("SendMessageTimeoutA(hwnd#3, WM_NULL, 0x0, 0x0, 0x2, 3000 => 0) -> 1");
        // GetWindowLongA and SetWindowLongA both return the style held before the call, so both
        // steps end in the "from" style.
        expected.push_back("GetWindowLongA(hwnd#3, GWL_STYLE) -> " + Number(otherBits | from));
        expected.push_back("SetWindowLongA(hwnd#3, GWL_STYLE, " + simwin::Hex(static_cast<DWORD>(otherBits | to)) +
                           ") -> " + Number(otherBits | from));
        expected.push_back("Sleep(0) -> 0");
    }
    // After the layout, the flag is cleared and shell32 is loaded by its full path. The Startup
    // folder is then asked for as CSIDL_STARTUP (0x7), first wide and then ANSI. The wide path is
    // converted with WC_NO_BEST_FIT_CHARS (0x400), and its length counts the NUL because the input
    // length is -1. The flag is written a second time after EndDialog.
    const std::vector<std::string> rest = {
        "SendMessageTimeoutA(hwnd#3, LVM_ARRANGE, 0x0, 0x0, 0x2, 3000 => 1) -> 1",
        "Sleep(0) -> 0",
        "SendMessageTimeoutA(hwnd#3, WM_SETREDRAW, 0x1, 0x0, 0x2, 3000 => 0) -> 1",
        "Sleep(0) -> 0",
        "InvalidateRect(hwnd#3, NULL, TRUE) -> 1",
        R"(set Software\Korvani\optiv [Changed] REG_DWORD 4 -> 0)",
        // The shell's library, which knows the Startup folder, loaded for the shortcut by its full path.
        R"(library C:\WINDOWS\system32\shell32.dll)",
        "function SHGetFolderPathW",
        "SHGetFolderPathW(NULL, 0x7, NULL, 0 => " + simwin::Quote(kStartup.c_str()) + ") -> 0",
        "WideCharToMultiByte(0, 0x400, " + simwin::Quote(kStartup.c_str()) + ", -1, buffer, 520) -> " +
            std::to_string(kStartup.size() + 1),
        "function SHGetFolderPathA",
        "SHGetFolderPathA(NULL, 0x7, NULL, 0 => " + simwin::Quote(kStartup.c_str()) + ") -> 0",
        "DeleteFileA(" + simwin::Quote(kShortcut.c_str()) + ") -> 1",
        "EndDialog(hwnd#4, 0) -> 1",
        R"(set Software\Korvani\optiv [Changed] REG_DWORD 4 -> 0)",
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    // The whole journal is compared, so any extra, missing or reordered call fails the test.
    EXPECT_EQ(expected, Steps());

    // The type ends as LVS_ICON and every other style bit is as it started.
    EXPECT_EQ(otherBits | LVS_ICON, IconView().style);
    // The view is arranged exactly once, with LVA_DEFAULT.
    EXPECT_EQ(std::vector<WPARAM>{LVA_DEFAULT}, IconView().listView->arrangements);
    EXPECT_TRUE(IconView().listView->redraw);
    EXPECT_FALSE(machine().kernel.FileExists(kShortcut));
    EXPECT_TRUE(machine().kernel.FileExists(kOtherShortcut)) << "only Optivue.lnk goes";
    EXPECT_EQ(std::optional<INT_PTR>(0), DialogResult());
    ExpectChangedCleared();
    // Every send was answered at once, so the simulated clock never moved; only unanswered sends
    // cost their bound.
    EXPECT_EQ(0u, machine().clock.NowMs());
}

TEST_F(FollowUpRunTest, ThePriorViewTypeDoesNotMatterAndTheOtherStyleBitsStay) {
    // Whatever view type the icon view starts in, the run ends it at LVS_ICON with one
    // arrangement.
    for (LONG type : {LVS_ICON, LVS_REPORT, LVS_SMALLICON, LVS_LIST}) {
        SCOPED_TRACE("view type " + std::to_string(type));
        // SetUp again, so each type starts on a fresh machine.
        SetUp();
        const LONG otherBits = (IconView().style & ~LVS_TYPEMASK) | 0x0800;  // LVS_ALIGNLEFT, say
        IconView().style = otherBits | type;
        SetChanged(REG_DWORD, Bytes({1, 0, 0, 0}));
        CheckFollowUpRun(dialog_);
        EXPECT_EQ(otherBits | LVS_ICON, IconView().style);
        // The same single arrangement for every starting type.
        EXPECT_EQ(1u, IconView().listView->arrangements.size());
    }
}

// The flag counts when its data is exactly four bytes and not all zero, whatever its type. REG_SZ
// "123" counts because its NUL makes four bytes. REG_SZ "1" (two bytes) and REG_QWORD 1 (eight
// bytes) do not count, although each reads as 1.
TEST_F(FollowUpRunTest, TheFlagCountsWhenItIsAnyNonZeroValueOfExactlyFourBytes) {
    const struct {
        const char* label;
        DWORD type;
        std::vector<BYTE> data;
        bool followUp;
    } rows[] = {
        {"REG_DWORD 1", REG_DWORD, Bytes({1, 0, 0, 0}), true},
        {"REG_DWORD 0x80000000", REG_DWORD, Bytes({0, 0, 0, 0x80}), true},
        {"REG_BINARY of 4 bytes", REG_BINARY, Bytes({0, 1, 0, 0}), true},
        {"REG_DWORD 0", REG_DWORD, Bytes({0, 0, 0, 0}), false},
        {"REG_SZ \"1\"", REG_SZ, Bytes({'1', 0}), false},
        {"REG_SZ \"123\" (4 bytes with its NUL)", REG_SZ, Bytes({'1', '2', '3', 0}), true},
        {"REG_BINARY of 2 bytes", REG_BINARY, Bytes({1, 0}), false},
        {"REG_QWORD 1", REG_QWORD, Bytes({1, 0, 0, 0, 0, 0, 0, 0}), false},
        {"empty REG_BINARY", REG_BINARY, {}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        SetUp();
        SetChanged(row.type, row.data);
        CheckFollowUpRun(dialog_);
        // A follow-up run alone ends the dialog, deletes the shortcut and arranges the icons; a
        // normal run does none of these.
        EXPECT_EQ(row.followUp, DialogResult().has_value());
        EXPECT_EQ(row.followUp, !machine().kernel.FileExists(kShortcut));
        EXPECT_EQ(row.followUp ? 1u : 0u, IconView().listView->arrangements.size());
        // Each row leaves a REG_DWORD 0, even where the flag was stored as REG_SZ, REG_QWORD or
        // empty binary data.
        ExpectChangedCleared();
    }
}

// Nothing else: neither of the shell's libraries is loaded, which a start without the follow-up run does not
// need.
TEST_F(FollowUpRunTest, ANormalRunOnlyReadsAndClearsTheFlagCreatingTheKeyWhereItIsMissing) {
    // Three normal starts. In the first the key is missing, so the open fails with
    // ERROR_FILE_NOT_FOUND (2). In the second the key is there but the value is not, so the query
    // returns 2. In the third the flag is 0. The clearing write creates the key where it was
    // missing.
    const struct {
        const char* label;
        std::function<void()> arrange;
        std::string query;
    } rows[] = {
        {"no key", [] {}, R"(open Software\Korvani\optiv -> 2)"},
        {"key without the value", [] { machine().registry.Ensure(kProgramKeyPath); },
         R"(query Software\Korvani\optiv [Changed] -> 2)"},
        {"flag 0",
         [this] {
             // The lambda captures this so that SetChanged writes to this fixture's machine, which
             // the row's SetUp has just reset.
             SetChanged(REG_DWORD, Bytes({0, 0, 0, 0}));
         },
         R"(query Software\Korvani\optiv [Changed] -> 0)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        SetUp();
        row.arrange();
        // Cleared after the row's own arrangement, so only CheckFollowUpRun's calls are compared.
        machine().journal.Clear();
        CheckFollowUpRun(dialog_);
        // Exactly the read and the clearing write: no desktop search, no folder lookup and no
        // dialog call.
        EXPECT_EQ((std::vector<std::string>{row.query, R"(set Software\Korvani\optiv [Changed] REG_DWORD 4 -> 0)"}),
                  Steps());
        EXPECT_FALSE(DialogResult().has_value());
        EXPECT_TRUE(machine().kernel.FileExists(kShortcut));
        ExpectChangedCleared();
    }
}

// The search stops at the first window it does not find. Progman is matched by class and title,
// the shell view by class and an empty title, and the icon view by class alone. So a titled shell
// view fails the second search, and a renamed icon view class fails the third.
TEST_F(FollowUpRunTest, AMissingDesktopWindowStopsOnlyTheRelayoutAndTheRunGoesOn) {
    const struct {
        const char* label;
        std::function<void(simwin::Desktop&)> arrange;
        size_t searches;  // FindWindowExA calls before it stops
    } rows[] = {
        {"no Progman", [](simwin::Desktop& d) { machine().windows.Find(d.progman)->className = "Shell_TrayWnd"; }, 1},
        {"Progman with another title", [](simwin::Desktop& d) { machine().windows.Find(d.progman)->title = "Desktop"; },
         1},
        {"shell view with a title", [](simwin::Desktop& d) { machine().windows.Find(d.shellView)->title = "View"; }, 2},
        {"no shell view", [](simwin::Desktop& d) { machine().windows.Find(d.shellView)->className = "Static"; }, 2},
        {"no icon view", [](simwin::Desktop& d) { machine().windows.Find(d.iconView)->className = "SysTreeView32"; },
         3},
        {"the search fails", [](simwin::Desktop&) { machine().faults.FailAll("FindWindowExA"); }, 1},
    };
    // Each row gets a fresh machine, its own desktop defect and the flag set to 1.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        SetUp();
        row.arrange(desktop_);
        SetChanged(REG_DWORD, Bytes({1, 0, 0, 0}));
        machine().journal.Clear();

        CheckFollowUpRun(dialog_);

        EXPECT_EQ(row.searches, StepsStartingWith({"FindWindowExA"}).size());
        // Nothing is sent to, styled on or repainted in a desktop that was not found; even
        // InvalidateRect is only called after the icon view was found.
        EXPECT_TRUE(
            StepsStartingWith({"SendMessageTimeoutA", "GetWindowLongA", "SetWindowLongA", "Sleep", "InvalidateRect"})
                .empty());
        // The rest of the follow-up run is unaffected: the dialog ends, the shortcut goes and the
        // flag is cleared.
        EXPECT_EQ(std::optional<INT_PTR>(0), DialogResult());
        EXPECT_FALSE(machine().kernel.FileExists(kShortcut));
        ExpectChangedCleared();
    }
}

// The style and the repaint calls are not examined, but a style that cannot be read is not written back:
// what the failed read returned (0) would take every other bit from the shell's window.
TEST_F(FollowUpRunTest, TheStyleCallsAnswersAreNotExaminedEveryStepStillRuns) {
    // FailAll fails every call of the given name, so each row breaks all three style reads, all
    // three writes or the one repaint.
    for (const char* failing : {"GetWindowLongA", "SetWindowLongA", "InvalidateRect"}) {
        SCOPED_TRACE(failing);
        SetUp();
        const LONG style = IconView().style;
        machine().faults.FailAll(failing);
        SetChanged(REG_DWORD, Bytes({1, 0, 0, 0}));
        machine().journal.Clear();
        CheckFollowUpRun(dialog_);
        // Only a failing GetWindowLongA leaves no style to write back.
        const bool styleRead = std::string(failing) != "GetWindowLongA";
        // All six sends still go out whichever call fails: redraw off, three probes, the
        // arrangement and redraw on.
        EXPECT_EQ(6u, StepsStartingWith({"SendMessageTimeoutA"}).size());
        EXPECT_EQ(3u, StepsStartingWith({"GetWindowLongA"}).size());
        // A failed read skips its write, so either all three writes happen or none does.
        EXPECT_EQ(styleRead ? 3u : 0u, StepsStartingWith({"SetWindowLongA"}).size());
        // With every read failing, the style is never written, so the icon view keeps its original
        // bits.
        if (!styleRead) EXPECT_EQ(style, IconView().style);
        // One yield after redraw off, after each of the three style changes, after the arrangement
        // and after redraw on: six in all.
        EXPECT_EQ(6u, StepsStartingWith({"Sleep(0)"}).size());
        EXPECT_EQ(1u, StepsStartingWith({"InvalidateRect"}).size());
        EXPECT_EQ(std::optional<INT_PTR>(0), DialogResult());
        ExpectChangedCleared();
    }
}

// A shell that stops answering at any of the view's messages: the style is changed only right after an
// answer, what is left of the layout is skipped, drawing is resumed and the view invalidated, and the run
// goes on as when there is no desktop: the flag cleared, the shortcut gone, the dialog ended. Nothing
// waits on the shell without a bound.
TEST_F(FollowUpRunTest, AViewThatStopsAnsweringHasTheRestOfTheLayoutSkippedAndTheRunGoesOn) {
    // Row n fails the n-th send, and every step after it up to redraw-on is skipped. With send 3
    // (the second probe) unanswered, only the first style change has happened, nothing is
    // arranged, and redraw-on is still sent. Send 5 is the arrangement itself, so it appears in
    // the list but the view records none. Send 6 is redraw-on.
    const struct {
        int failingSend;  // the SendMessageTimeoutA that is not answered
        std::vector<std::string> messages;
        size_t styleChanges;
        size_t arrangements;
    } rows[] = {
        {1, {"WM_SETREDRAW, 0x0", "WM_SETREDRAW, 0x1"}, 0, 0},
        {2, {"WM_SETREDRAW, 0x0", "WM_NULL", "WM_SETREDRAW, 0x1"}, 0, 0},
        {3, {"WM_SETREDRAW, 0x0", "WM_NULL", "WM_NULL", "WM_SETREDRAW, 0x1"}, 1, 0},
        {4, {"WM_SETREDRAW, 0x0", "WM_NULL", "WM_NULL", "WM_NULL", "WM_SETREDRAW, 0x1"}, 2, 0},
        {5, {"WM_SETREDRAW, 0x0", "WM_NULL", "WM_NULL", "WM_NULL", "LVM_ARRANGE", "WM_SETREDRAW, 0x1"}, 3, 0},
        {6, {"WM_SETREDRAW, 0x0", "WM_NULL", "WM_NULL", "WM_NULL", "LVM_ARRANGE", "WM_SETREDRAW, 0x1"}, 3, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("send " + std::to_string(row.failingSend) + " not answered");
        SetUp();
        IconView().style = (IconView().style & ~LVS_TYPEMASK) | LVS_LIST;
        SetChanged(REG_DWORD, Bytes({1, 0, 0, 0}));
        // FailNth fails only that one send, with ERROR_TIMEOUT, as the bound running out would.
        machine().faults.FailNth("SendMessageTimeoutA", row.failingSend, ERROR_TIMEOUT);
        machine().journal.Clear();

        CheckFollowUpRun(dialog_);

        std::vector<std::string> messages;
        // The message name lies between the first ", " and the next one. For WM_SETREDRAW, the
        // next five characters (", 0x0" or ", 0x1") are added to tell off from on. For example,
        // "SendMessageTimeoutA(hwnd#3, WM_SETREDRAW, 0x0, ..." gives "WM_SETREDRAW, 0x0".
        for (const std::string& step : StepsStartingWith({"SendMessageTimeoutA"})) {
            const size_t begin = step.find(", ") + 2;
            std::string message = step.substr(begin, step.find(", ", begin) - begin);
            if (message == "WM_SETREDRAW") message += step.substr(step.find(", ", begin), 5);
            messages.push_back(message);
        }
        EXPECT_EQ(row.messages, messages);
        // Neither SendMessageA nor UpdateWindow appears; either would wait on the view with no
        // bound.
        EXPECT_TRUE(StepsStartingWith({"SendMessageA", "UpdateWindow"}).empty()) << "an unbounded wait";
        EXPECT_EQ(row.styleChanges, StepsStartingWith({"SetWindowLongA"}).size());
        EXPECT_EQ(row.arrangements, IconView().listView->arrangements.size());
        // Drawing is back on in every row except the one where the redraw-on message itself is
        // unanswered.
        EXPECT_EQ(row.failingSend != 6, IconView().listView->redraw) << "drawing resumed";
        // Exactly one InvalidateRect, with the same arguments, whichever send failed.
        EXPECT_EQ(std::vector<std::string>{"InvalidateRect(hwnd#3, NULL, TRUE) -> 1"},
                  StepsStartingWith({"InvalidateRect"}));
        EXPECT_FALSE(machine().kernel.FileExists(kShortcut));
        EXPECT_EQ(std::optional<INT_PTR>(0), DialogResult());
        ExpectChangedCleared();
    }
}

// A hung shell from the start: its first message and the one that resumes drawing cost their bound each,
// and nothing else is sent to it.
TEST_F(FollowUpRunTest, AHungShellCostsTheRunTwoBoundsAndNoMore) {
    // A hung view times out on every send.
    IconView().listView->hung = true;
    SetChanged(REG_DWORD, Bytes({1, 0, 0, 0}));

    CheckFollowUpRun(dialog_);

    // Only redraw off and redraw on are sent. The first failure skips the probes, the style steps
    // and the arrangement.
    EXPECT_EQ(2u, StepsStartingWith({"SendMessageTimeoutA"}).size());
    EXPECT_TRUE(StepsStartingWith({"GetWindowLongA", "SetWindowLongA"}).empty());
    // Each unanswered send advances the simulated clock by its 3000 ms bound, so two sends cost
    // 6000 ms.
    EXPECT_EQ(2u * 3000u, machine().clock.NowMs());
    EXPECT_FALSE(machine().kernel.FileExists(kShortcut));
    EXPECT_EQ(std::optional<INT_PTR>(0), DialogResult());
    ExpectChangedCleared();
}

// The shortcut is found through shell32, loaded from the system directory. A failure anywhere on
// that path means no folder and no deletion at all. Where the folder is found but the file is
// missing or cannot be deleted, DeleteFileA is still called once and returns 0. In every row the
// dialog still ends and the flag is still cleared.
TEST_F(FollowUpRunTest, WithoutAStartupFolderOrAShortcutTheFlagIsClearedAndTheDialogEndsAllTheSame) {
    const struct {
        const char* label;
        std::function<void()> arrange;
        std::vector<std::string> deletions;
    } rows[] = {
        {"folder not found",
         [] {
             machine().faults.FailAll("SHGetFolderPathW");
             machine().faults.FailAll("SHGetFolderPathA");
         },
         {}},
        {"folder missing: S_FALSE with an empty path", [] { machine().kernel.startupFolder.clear(); }, {}},
        // The shell's library knows the folder: without it, the folder is not found.
        {"the shell's library cannot be loaded", [] { machine().faults.FailAll("LoadLibraryExA:shell32.dll"); }, {}},
        {"the shell's library is not in the system folder", [] { machine().kernel.RemoveLibrary("shell32.dll"); }, {}},
        {"the system folder cannot be read", [] { machine().faults.FailAll("GetSystemDirectoryA"); }, {}},
        {"the shell's library without the folder's lookups",
         [] {
             machine().faults.FailAll("GetProcAddress:SHGetFolderPathW");
             machine().faults.FailAll("GetProcAddress:SHGetFolderPathA");
         },
         {}},
        {"shortcut already gone",
         [] { machine().kernel.files.clear(); },
         {"DeleteFileA(" + simwin::Quote(kShortcut.c_str()) + ") -> 0"}},
        {"shortcut cannot be deleted",
         [] { machine().faults.FailAll("DeleteFileA"); },
         {"DeleteFileA(" + simwin::Quote(kShortcut.c_str()) + ") -> 0"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        SetUp();
        row.arrange();
        SetChanged(REG_DWORD, Bytes({1, 0, 0, 0}));
        machine().journal.Clear();
        CheckFollowUpRun(dialog_);
        // The "DeleteFile" prefix catches both DeleteFileA and DeleteFileW.
        EXPECT_EQ(row.deletions, StepsStartingWith({"DeleteFile"}));
        // The relayout ran as usual: the folder lookup comes after it.
        EXPECT_EQ(1u, StepsStartingWith({"InvalidateRect"}).size());
        EXPECT_EQ(std::optional<INT_PTR>(0), DialogResult());
        ExpectChangedCleared();
    }
}

// The shortcut is deleted by the path it was made by: the ANSI path where the ANSI code page holds every
// character of the folder's path, the wide path where it does not (the ANSI form would name another file).
TEST_F(FollowUpRunTest, TheShortcutIsDeletedWhateverCharactersTheStartupFolderPathHas) {
    const std::string greek =
        "C:\\Dokumente und Einstellungen\\\u0395\u03bb\u03ad\u03bd\u03b7\\Startmen\u00fc\\Programme\\Autostart";
    const std::string german =
        "C:\\Dokumente und Einstellungen\\J\u00fcrgen Stra\u00dfer\\Startmen\u00fc\\Programme\\Autostart";
    // Each row names the one call that must delete the shortcut for that folder and that fault.
    const struct {
        const char* label;
        std::string folder;
        const char* fault;
        const char* deletion;  // the call that deletes the shortcut
    } rows[] = {
        {"ASCII", kStartup, nullptr, "DeleteFileA"},
        {"German letters, all in the ANSI code page", german, nullptr, "DeleteFileA"},
        {"Greek letters, outside the ANSI code page", greek, nullptr, "DeleteFileW"},
        {"Greek letters, the wide folder call failing", greek, "SHGetFolderPathW", "DeleteFileA"},
        // Whether the ANSI code page holds the path is then unknown; the wide path is the folder's own.
        {"Greek letters, the conversion failing", greek, "WideCharToMultiByte", "DeleteFileW"},
        {"ASCII, the conversion failing", kStartup, "WideCharToMultiByte", "DeleteFileW"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        SetUp();
        // The files SetUp added are removed, so only this row's shortcut exists.
        machine().kernel.files.clear();
        machine().kernel.startupFolder = row.folder;
        const std::string shortcut = row.folder + "\\Optivue.lnk";
        machine().kernel.AddFile(shortcut);
        // A null fault means the row runs without one.
        if (row.fault) machine().faults.FailAll(row.fault);
        SetChanged(REG_DWORD, Bytes({1, 0, 0, 0}));

        CheckFollowUpRun(dialog_);

        const std::vector<std::string> deletions = StepsStartingWith({"DeleteFile"});
        ASSERT_EQ(1u, deletions.size());
        // rfind from position 0 tests for a prefix, so 0 means the deletion starts with the
        // expected call's name.
        EXPECT_EQ(0u, deletions[0].rfind(std::string(row.deletion) + "(", 0)) << deletions[0];
        // The ANSI path is asked for only where it is used; where it stands for another file, the shortcut
        // stays.
        const bool ansi = std::string(row.deletion) == "DeleteFileA";
        // The ANSI folder path is asked for only where DeleteFileA will use it.
        EXPECT_EQ(ansi, !StepsStartingWith({"SHGetFolderPathA"}).empty());
        // The shortcut is gone unless the ANSI path was used for the Greek folder. In the row
        // where the wide folder call fails, the ANSI form names another file, so the shortcut
        // stays.
        EXPECT_EQ(!ansi || row.folder != greek, !machine().kernel.FileExists(shortcut));
        EXPECT_EQ(std::optional<INT_PTR>(0), DialogResult());
        ExpectChangedCleared();
    }
}

TEST_F(FollowUpRunTest, TheLongestStartupFolderPathStillNamesTheShortcutInFull) {
    // MAX_PATH - 1 characters, the longest a folder path can be.
    std::string folder = "C:\\";
    while (folder.size() < MAX_PATH - 1) folder += folder.size() % 9 == 0 ? '\\' : 'd';
    machine().kernel.startupFolder = folder;
    const std::string shortcut = folder + "\\Optivue.lnk";
    machine().kernel.AddFile(shortcut);
    SetChanged(REG_DWORD, Bytes({1, 0, 0, 0}));

    CheckFollowUpRun(dialog_);

    // Exactly one ANSI deletion, naming the full 271-character path, and it succeeds.
    EXPECT_EQ(std::vector<std::string>{"DeleteFileA(" + simwin::Quote(shortcut.c_str()) + ") -> 1"},
              StepsStartingWith({"DeleteFileA"}));
}

// The program's key can be read but not written, so the flag can never be cleared.
TEST_F(FollowUpRunTest, AFlagThatCannotBeWrittenKeepsItsValueAndEveryRunIsAFollowUpRun) {
    SetChanged(REG_DWORD, Bytes({1, 0, 0, 0}));
    // Read access is allowed and write access refused.
    machine().registry.SetAccess(kProgramKeyPath, true, false);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        machine().journal.Clear();
        // The dialog result is reset and the shortcut put back, so the second run must again end
        // the dialog and delete the shortcut.
        machine().windows.Find(dialog_)->dialogResult.reset();
        machine().kernel.AddFile(kShortcut);
        CheckFollowUpRun(dialog_);
        EXPECT_EQ(std::optional<INT_PTR>(0), DialogResult());
        EXPECT_FALSE(machine().kernel.FileExists(kShortcut));
        // The flag still holds 1 after each run, which is why every start keeps being a follow-up
        // run.
        EXPECT_EQ(Bytes({1, 0, 0, 0}), machine().registry.Value(kProgramKeyPath, "Changed")->data);
    }
}

}  // namespace
