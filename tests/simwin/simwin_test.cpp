// The simulated platform's own machinery: REGEDIT4 text, fault injection, the journal, resource scripts,
// system parameters, the window tree and its list view, the virtual clock, the system colours, the
// programs ShellExecuteExA starts, and their ends, and the system folder's libraries.
#include <commctrl.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <simwin/sim.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using simwin::machine;

class SimwinTest : public testing::Test {
protected:
    // Resetting the simulated machine before each test gives the exact journal lines and clock
    // readings below a known starting state.
    void SetUp() override { simwin::Reset(); }
};

// Writes one value of each kind the text form must carry, including odd ones, then saves, reloads
// and saves again: both texts must match byte for byte, and each value must come back with its
// type and bytes.
TEST_F(SimwinTest, RegTextRoundTripsEveryKindOfValue) {
    auto& reg = machine().registry;
    const std::string colors = "HKEY_CURRENT_USER\\Control Panel\\Colors";
    reg.SetString(colors, "ActiveBorder", "212 208 200");
    // The empty name is the key's default value, and its quotes and backslash must be escaped on
    // save and undone on load.
    reg.SetString(colors, "", "default \"quoted\" \\ back");
    // The 0xDF byte checks that a character outside ASCII passes through the text form unchanged.
    reg.SetString(colors, "German", "Windows-Standard (gro\xDF)");
    reg.SetDword(colors, "Number", 0x12345678);
    reg.SetValue(colors, "Binary", REG_BINARY, {0, 1, 0xFF});
    reg.SetValue(colors, "Bare", REG_SZ, {'a', 'b'});  // a string without its NUL
    reg.SetValue(colors, "Expand", REG_EXPAND_SZ, {'%', 'A', '%', 0});
    reg.SetValue(colors, "Short", REG_DWORD, {1, 2});  // a "dword" of 2 bytes
    reg.SetValue(colors, "Empty", REG_SZ, {});
    // A key with no values must still be written and reloaded.
    reg.Ensure("HKEY_CURRENT_USER\\Software\\Empty Key");
    reg.SetString("HKEY_LOCAL_MACHINE\\Software\\X", "Y", "z");

    const std::string text = reg.SaveRegText();
    simwin::Registry copy;
    std::string error;
    ASSERT_TRUE(copy.LoadRegText(text, &error)) << error;
    EXPECT_EQ(text, copy.SaveRegText());
    for (const auto& value : reg.Find(colors)->values) {
        SCOPED_TRACE(value.name);
        const simwin::RegValue* loaded = copy.Value(colors, value.name);
        ASSERT_NE(nullptr, loaded);
        EXPECT_EQ(value.type, loaded->type);
        EXPECT_EQ(value.data, loaded->data);
    }
    // The lookup uses the short root name and other letter case, so finding the key also shows
    // that paths compare without regard to case.
    EXPECT_NE(nullptr, copy.Find("HKCU\\software\\empty key"));
}

TEST_F(SimwinTest, RegTextLoadsWrappedHexDeletionsAndRefusesMalformedLines) {
    auto& reg = machine().registry;
    std::string error;
    // The hex line ends in a backslash and goes on in the next line, so its four bytes join.
    // "Gone" is set and then deleted by =-, and the subkey is made and then removed by the [-...]
    // header.
    ASSERT_TRUE(reg.LoadRegText(
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"Long\"=hex:01,02,\\\r\n  03,04\r\n"
        "\"Gone\"=\"x\"\r\n\"Gone\"=-\r\n\r\n[HKEY_CURRENT_USER\\A\\B]\r\n\r\n[-HKEY_CURRENT_USER\\A\\B]\r\n",
        &error))
        << error;
    EXPECT_EQ((std::vector<BYTE>{1, 2, 3, 4}), reg.Value("HKCU\\A", "Long")->data);
    EXPECT_EQ(nullptr, reg.Value("HKCU\\A", "Gone"));
    EXPECT_EQ(nullptr, reg.Find("HKCU\\A\\B"));

    // Each text breaks one rule: a wrong header, a value before any key, an unknown root, a
    // three-digit dword, a non-hex digit, an unterminated string or an unknown type. Each load
    // must fail and leave an error message.
    for (const char* bad : {"REGEDIT5\n", "REGEDIT4\n\"x\"=\"y\"\n", "REGEDIT4\n[HKEY_NOWHERE\\A]\n",
                            "REGEDIT4\n[HKCU\\A]\n\"x\"=dword:123\n", "REGEDIT4\n[HKCU\\A]\n\"x\"=hex:1g\n",
                            "REGEDIT4\n[HKCU\\A]\n\"x\"=\"unterminated\n", "REGEDIT4\n[HKCU\\A]\n\"x\"=word:1\n"}) {
        SCOPED_TRACE(bad);
        // A fresh registry for each case keeps one refused text from leaving keys for the next.
        simwin::Registry fresh;
        EXPECT_FALSE(fresh.LoadRegText(bad, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(SimwinTest, FaultsFailTheChosenCallsWithTheirOwnErrorsAndCountFromWhenTheyAreSet) {
    auto& faults = machine().faults;
    HKEY key = nullptr;
    // The empty subkey opens the root itself and succeeds, so each later failure comes from the
    // fault alone.
    auto open = [&] { return RegOpenKeyExA(HKEY_CURRENT_USER, "", 0, KEY_QUERY_VALUE, &key); };
    ASSERT_EQ(ERROR_SUCCESS, open());
    RegCloseKey(key);

    // The count starts when the fault is set. The first open after it succeeds, the second fails
    // with the call's own not-found error, and later opens succeed again.
    faults.FailNth("RegOpenKeyExA", 2);
    EXPECT_EQ(ERROR_SUCCESS, open());
    RegCloseKey(key);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, open());
    EXPECT_EQ(ERROR_SUCCESS, open());
    RegCloseKey(key);

    faults.Clear();
    // FailAll fails every call of that name with the given error until the faults are cleared.
    faults.FailAll("RegOpenKeyExA", ERROR_ACCESS_DENIED);
    EXPECT_EQ(ERROR_ACCESS_DENIED, open());
    EXPECT_EQ(ERROR_ACCESS_DENIED, open());

    faults.Clear();
    faults.FailCallNumber(2);  // the open succeeds, the close after it is the second call
    EXPECT_EQ(ERROR_SUCCESS, open());
    // The injected failure gives RegCloseKey its own invalid-handle error, yet the test expects no
    // handle to be left open afterwards.
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(key));
    EXPECT_EQ(0u, machine().registry.OpenHandleCount());
}

TEST_F(SimwinTest, TheJournalRecordsEveryCallWithArgumentsAndResult) {
    HKEY key = nullptr;
    // KEY_ALL_ACCESS is journalled in hex as 0xF003F, and the created key is named hkey#1 in each
    // line that uses it.
    RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Cursors", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    // The journal keeps only the value's type and size: type 1 is REG_SZ, and 2 bytes cover "x"
    // and its NUL.
    RegSetValueExA(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
    RegCloseKey(key);
    // A second close of the same handle fails and is journalled with result 6,
    // ERROR_INVALID_HANDLE.
    RegCloseKey(key);
    EXPECT_EQ((std::vector<std::string>{
                  "RegCreateKeyExA(HKCU, \"Control Panel\\\\Cursors\", NULL, 0, 0xF003F, NULL => hkey#1) -> 0",
                  "RegSetValueExA(hkey#1, \"\", 1, 2) -> 0",
                  "RegCloseKey(hkey#1) -> 0",
                  "RegCloseKey(hkey#1) -> 6",
              }),
              machine().journal.Lines());
}

TEST_F(SimwinTest, ResourceScriptsGiveEscapesQuotesAndLanguagesAsTheResourceCompilerDoes) {
    // The script goes through a temporary file because LoadResourceScript reads from a path.
    const std::string path = testing::TempDir() + "simwin_strings.rc";
    {
        std::ofstream out(path, std::ios::binary);
        // The script holds a comment and an #include the loader must pass over, a LANGUAGE line
        // before the table, a row with doubled quotes and C escapes, and a row written with a
        // comma after its number.
        out << "// comment\n#include <windows.h>\nLANGUAGE LANG_GERMAN, SUBLANG_GERMAN\nSTRINGTABLE\nBEGIN\n"
               "    7 \"say \"\"OK\"\"\\nnext\\ttab gro\\xdf\\x41\"\n    8, \"comma form\"\nEND\n";
    }
    simwin::StringTables tables;
    std::string error;
    ASSERT_TRUE(tables.LoadResourceScript(path, &error)) << error;
    // Rows are looked up in the language set here, and the table was declared German.
    tables.SetLanguage(simwin::StringTables::kGerman);
    ASSERT_NE(nullptr, tables.Row(7));
    // The expected text is split after \xDF because a C++ hex escape takes every following hex
    // digit, so "\xDFA" would be read as one escape.
    EXPECT_EQ(
        "say \"OK\"\nnext\ttab gro\xDF"
        "A",
        *tables.Row(7));
    EXPECT_EQ("comma form", *tables.Row(8));

    {
        std::ofstream out(path, std::ios::binary);
        out << "STRINGTABLE\nBEGIN\n    7 \"no language\"\nEND\n";
    }
    // A table with no LANGUAGE line before it is refused.
    EXPECT_FALSE(simwin::StringTables().LoadResourceScript(path, &error));
    {
        std::ofstream out(path, std::ios::binary);
        out << "LANGUAGE 9, 1\nSTRINGTABLE\nBEGIN\n    7 \"open\n";
    }
    // A string still open at the end of the file is refused.
    EXPECT_FALSE(simwin::StringTables().LoadResourceScript(path, &error));
    // A row still named, not numbered, is refused rather than lost: the build preprocesses the tables.
    {
        std::ofstream out(path, std::ios::binary);
        out << "LANGUAGE 9, 1\nSTRINGTABLE\nBEGIN\n    IDS_ABOUT_ENTRY \"About\"\nEND\n";
    }
    EXPECT_FALSE(simwin::StringTables().LoadResourceScript(path, &error));
    EXPECT_EQ("line 4: expected a row number and a text", error);
    std::remove(path.c_str());
}

// Each case fills the record with 0x5A, sets its cbSize field and calls with a uiParam. A GET
// succeeds only when both equal the size this test expects, 340 for non-client and 76 for icon. A
// SET with a zero argument is refused.
TEST_F(SimwinTest, AMetricsRecordIsTakenOnlyWithItsSizeInTheArgumentAndInTheRecord) {
    NONCLIENTMETRICSA nonClient;
    ICONMETRICSA icon;
    struct Case {
        const char* label;
        UINT action;
        void* record;
        UINT* cbSize;
        UINT size;
        UINT uiParam;
        UINT recordSize;
        BOOL result;
    };
    const std::vector<Case> cases = {
        {"GET non-client", SPI_GETNONCLIENTMETRICS, &nonClient, &nonClient.cbSize, 340, 340, 340, TRUE},
        {"GET non-client, argument 344", SPI_GETNONCLIENTMETRICS, &nonClient, &nonClient.cbSize, 340, 344, 340, FALSE},
        {"GET non-client, record 344", SPI_GETNONCLIENTMETRICS, &nonClient, &nonClient.cbSize, 340, 340, 344, FALSE},
        {"SET non-client, argument 0", SPI_SETNONCLIENTMETRICS, &nonClient, &nonClient.cbSize, 340, 0, 340, FALSE},
        {"GET icon", SPI_GETICONMETRICS, &icon, &icon.cbSize, 76, 76, 76, TRUE},
        {"GET icon, record 75", SPI_GETICONMETRICS, &icon, &icon.cbSize, 76, 76, 75, FALSE},
        {"SET icon, argument 0", SPI_SETICONMETRICS, &icon, &icon.cbSize, 76, 0, 76, FALSE},
        {"GET icon without a record", SPI_GETICONMETRICS, nullptr, nullptr, 76, 76, 76, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Resetting per case makes every case start from the default metrics, which are copied so
        // the test can check that nothing changed.
        simwin::Reset();
        const simwin::SystemParameters before = machine().parameters;
        if (c.record) {
            std::memset(c.record, 0x5A, c.size);
            *c.cbSize = c.recordSize;
        }
        EXPECT_EQ(c.result, SystemParametersInfoA(c.action, c.uiParam, c.record, 0));
        if (!c.result) {
            EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
            if (c.record) {
                // The second DWORD, just after cbSize, must still hold the fill pattern, showing
                // that a refused GET wrote nothing into the record.
                EXPECT_EQ(0x5A5A5A5Au, reinterpret_cast<const DWORD*>(c.record)[1]) << "a failed GET wrote";
            }
        }
        // No case may change the stored metrics, since the only SET cases here are refused ones.
        EXPECT_EQ(0, std::memcmp(&before.nonClientMetrics, &machine().parameters.nonClientMetrics, 340));
        EXPECT_EQ(0, std::memcmp(&before.iconMetrics, &machine().parameters.iconMetrics, 76));
    }
}

TEST_F(SimwinTest, SystemParametersKeepWhatWasSetAndRefuseActionsTheyDoNotKnow) {
    ICONMETRICSA icon = machine().parameters.iconMetrics;
    icon.iHorzSpacing = 130;
    // The value set with SPIF_UPDATEINIFILE must come back from the next GET.
    ASSERT_TRUE(SystemParametersInfoA(SPI_SETICONMETRICS, sizeof icon, &icon, SPIF_UPDATEINIFILE));
    ICONMETRICSA read;
    read.cbSize = sizeof read;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETICONMETRICS, sizeof read, &read, 0));
    EXPECT_EQ(130, read.iHorzSpacing);

    // The rectangle starts with other numbers, so the check proves the call overwrote all four
    // fields.
    RECT area = {1, 2, 3, 4};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
    EXPECT_EQ((std::vector<LONG>{0, 0, 1024, 738}), (std::vector<LONG>{area.left, area.top, area.right, area.bottom}));

    EXPECT_FALSE(SystemParametersInfoA(0x1234, 0, nullptr, 0));
    EXPECT_EQ(DWORD(ERROR_INVALID_SPI_VALUE), GetLastError());
    // An unknown action is still journalled, with its number in hex and the null pointer written
    // as NULL.
    EXPECT_EQ("SystemParametersInfoA(0x1234, 0, NULL, 0x0) -> 0", machine().journal.Lines().back());
}

TEST_F(SimwinTest, AFaultCanNameOneVariantOfACallAndCountsOnlyThoseCalls) {
    simwin::CreateDesktop();
    // The part after the colon narrows a fault to one action or message. Other actions or messages
    // of the same call pass and do not advance its count.
    machine().faults.FailAll("SystemParametersInfoA:SPI_GETWORKAREA", ERROR_INVALID_SPI_VALUE);
    machine().faults.FailNth("SendMessageA:LVM_ARRANGE", 2);
    RECT area;
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
    EXPECT_EQ(DWORD(ERROR_INVALID_SPI_VALUE), GetLastError());
    EXPECT_TRUE(SystemParametersInfoA(SPI_SETCURSORS, 0, nullptr, 3));

    // The icon view is reached from the Progman window through its first child to that child's
    // first child.
    HWND view =
        FindWindowExA(FindWindowExA(FindWindowExA(nullptr, nullptr, "Progman", nullptr), nullptr, nullptr, nullptr),
                      nullptr, nullptr, nullptr);
    EXPECT_EQ(TRUE, SendMessageA(view, LVM_ARRANGE, LVA_ALIGNLEFT, 0));
    EXPECT_EQ(0, SendMessageA(view, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));  // another message: not counted
    // This is the second LVM_ARRANGE, so it is the one that fails; the
    // LVM_GETEXTENDEDLISTVIEWSTYLE send in between did not count.
    EXPECT_EQ(FALSE, SendMessageA(view, LVM_ARRANGE, LVA_ALIGNLEFT, 0));
    EXPECT_EQ(TRUE, SendMessageA(view, LVM_ARRANGE, LVA_ALIGNLEFT, 0));
    // The list view records only the arrangements that succeeded, so the failed one is absent.
    EXPECT_EQ((std::vector<WPARAM>{LVA_ALIGNLEFT, LVA_ALIGNLEFT}),
              machine().windows.Find(view)->listView->arrangements);
}

TEST_F(SimwinTest, FindWindowExASearchesOneLevelByClassAndTitleWithoutRegardToCase) {
    auto& windows = machine().windows;
    // Two top-level windows share a class and title so that the after argument can be tested, and
    // the nested window is a grandchild of the first.
    HWND first = windows.Create("Progman", "Program Manager", nullptr, WS_VISIBLE);
    HWND shellView = windows.Create("SHELLDLL_DefView", "", first, WS_CHILD);
    HWND titled = windows.Create("SHELLDLL_DefView", "Titled", first, WS_CHILD);
    HWND second = windows.Create("Progman", "Program Manager", nullptr, WS_VISIBLE);
    HWND nested = windows.Create("Nested", "", shellView, WS_CHILD);
    const struct {
        const char* label;
        HWND parent;
        HWND after;
        const char* className;
        const char* title;
        HWND found;
    } cases[] = {
        {"top level by class and title", nullptr, nullptr, "Progman", "Program Manager", first},
        {"class and title in other case", nullptr, nullptr, "PROGMAN", "program manager", first},
        {"after the first", nullptr, first, "Progman", "Program Manager", second},
        {"after the last", nullptr, second, "Progman", nullptr, nullptr},
        {"a null title matches any", first, nullptr, "SHELLDLL_DefView", nullptr, shellView},
        {"the empty title matches only an empty one", first, shellView, "SHELLDLL_DefView", "", nullptr},
        {"a title", first, nullptr, "SHELLDLL_DefView", "Titled", titled},
        {"a null class matches any", first, nullptr, nullptr, "Titled", titled},
        {"children only, not grandchildren", first, nullptr, "Nested", nullptr, nullptr},
        {"a top-level search sees no children", nullptr, nullptr, "SHELLDLL_DefView", nullptr, nullptr},
        {"in a child", shellView, nullptr, "nested", "", nested},
    };
    // In these cases a null class or title matches any window, and an empty title matches only an
    // empty one. The search starts after the given window and looks only at direct children of the
    // parent, or at top-level windows when the parent is null.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.found, FindWindowExA(c.parent, c.after, c.className, c.title));
    }
    SetLastError(0);
    // An unknown parent handle sets ERROR_INVALID_WINDOW_HANDLE, which tells it apart from a
    // search that simply found nothing.
    EXPECT_EQ(nullptr, FindWindowExA(reinterpret_cast<HWND>(0x99), nullptr, nullptr, nullptr));
    EXPECT_EQ(DWORD(ERROR_INVALID_WINDOW_HANDLE), GetLastError());
}

TEST_F(SimwinTest, TheIconViewAnswersTheListViewMessagesAsTheCommonControlDoes) {
    // The desktop is created with snap-to-grid already on.
    const simwin::Desktop desktop = simwin::CreateDesktop(LVS_EX_SNAPTOGRID);
    HWND view = desktop.iconView;
    EXPECT_EQ(LRESULT(LVS_EX_SNAPTOGRID), SendMessageA(view, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    // LVM_SETEXTENDEDLISTVIEWSTYLE takes the bits to change in wParam and their new values in
    // lParam, so this clears snap-to-grid. It returns the style as it was before.
    EXPECT_EQ(LRESULT(LVS_EX_SNAPTOGRID), SendMessageA(view, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_SNAPTOGRID, 0));
    EXPECT_EQ(0, SendMessageA(view, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));

    // Setting the spacing returns the old one packed with the width low and the height high, and
    // the default is 75 by 75. In the next call the width of 0 keeps 107 and only the height
    // becomes 80.
    EXPECT_EQ(LRESULT(MAKELONG(75, 75)), SendMessageA(view, LVM_SETICONSPACING, 0, MAKELPARAM(107, 96)));
    EXPECT_EQ(LRESULT(MAKELONG(107, 96)), SendMessageA(view, LVM_SETICONSPACING, 0, MAKELPARAM(0, 80)));  // 0 keeps
    EXPECT_EQ(LRESULT(MAKELONG(107, 80)), SendMessageA(view, LVM_GETITEMSPACING, FALSE, 0));

    const struct {
        const char* label;
        LONG viewType;
        WPARAM code;
        LRESULT result;
    } arrangements[] = {
        {"left-aligned in the icon view", LVS_ICON, LVA_ALIGNLEFT, TRUE},
        {"on the grid in the small-icon view", LVS_SMALLICON, LVA_SNAPTOGRID, TRUE},
        {"in the report view", LVS_REPORT, LVA_DEFAULT, FALSE},
        {"by an unknown code", LVS_ICON, 3, FALSE},
    };
    simwin::Window& window = *machine().windows.Find(view);
    // Each case swaps in a view type while the window's other style bits are kept.
    const LONG otherStyles = window.style & ~LVS_TYPEMASK;
    for (const auto& c : arrangements) {
        SCOPED_TRACE(c.label);
        window.style = otherStyles | c.viewType;
        // Only the icon and small-icon views arrange. The report view and an unknown code return
        // FALSE and are not recorded.
        EXPECT_EQ(c.result, SendMessageA(view, LVM_ARRANGE, c.code, 0));
    }
    EXPECT_EQ((std::vector<WPARAM>{LVA_ALIGNLEFT, LVA_SNAPTOGRID}), window.listView->arrangements);

    // The shell view is a window but not a list view, so list-view messages to it return 0.
    EXPECT_EQ(0, SendMessageA(desktop.shellView, LVM_GETITEMSPACING, FALSE, 0)) << "not a list view";
    SetLastError(0);
    EXPECT_EQ(0, SendMessageA(reinterpret_cast<HWND>(0x99), LVM_ARRANGE, LVA_ALIGNLEFT, 0));
    EXPECT_EQ(DWORD(ERROR_INVALID_WINDOW_HANDLE), GetLastError());
}

TEST_F(SimwinTest, SleepAdvancesTheVirtualClockAtOnceAndIsJournalled) {
    // Sleep only moves the virtual clock: 500 + 0 + 1500 gives 2000, and even the zero sleep is
    // journalled.
    Sleep(500);
    Sleep(0);
    Sleep(1500);
    EXPECT_EQ(2000u, machine().clock.NowMs());
    EXPECT_EQ((std::vector<std::string>{"Sleep(500) -> 0", "Sleep(0) -> 0", "Sleep(1500) -> 0"}),
              machine().journal.Lines());
}

TEST_F(SimwinTest, ClockActionsRunOnceEachAtTheSleepThatReachesThemEarliestFirst) {
    std::vector<std::string> ran;
    // Actions are registered out of time order, and the one at 100 adds another at 150 while it
    // runs.
    machine().clock.At(250, [&] { ran.push_back("250"); });
    machine().clock.At(100, [&] {
        ran.push_back("100");
        machine().clock.At(150, [&] { ran.push_back("150 from 100"); });
    });
    machine().clock.At(1000, [&] { ran.push_back("1000"); });
    Sleep(99);
    EXPECT_TRUE(ran.empty());
    // This sleep takes the clock from 99 to 250. The action at 100 runs, then the 150 it added,
    // still within this sleep, then 250.
    Sleep(151);
    EXPECT_EQ((std::vector<std::string>{"100", "150 from 100", "250"}), ran);
    // The first long sleep passes 1000 and runs it, and the second shows that it does not run
    // again.
    Sleep(5000);
    Sleep(5000);
    EXPECT_EQ((std::vector<std::string>{"100", "150 from 100", "250", "1000"}), ran);
}

TEST_F(SimwinTest, ASentMessageWakesOnlyAWaitThatWatchesForItAndIsAnsweredOnlyByPeekMessage) {
    std::vector<uint64_t> answeredAt;
    // The action marks a message sent at 300, and it records the clock when that message is
    // answered.
    machine().sentMessages.At(300, [&] { answeredAt.push_back(machine().clock.NowMs()); });
    Sleep(400);  // a plain sleep answers nothing
    EXPECT_TRUE(answeredAt.empty());
    // Sent before the wait began: it wakes the wait at once.
    EXPECT_EQ(DWORD(WAIT_OBJECT_0), MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_SENDMESSAGE));
    EXPECT_EQ(400u, machine().clock.NowMs());
    MSG message;
    // PM_QS_SENDMESSAGE answers the waiting message, but the call returns FALSE because no posted
    // message exists. The answer is recorded at 400, the time of the peek.
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE));
    EXPECT_EQ((std::vector<uint64_t>{400}), answeredAt);

    machine().sentMessages.At(700, [&] { answeredAt.push_back(machine().clock.NowMs()); });
    // With a wake mask of 0, the message at 700 does not end the wait, which runs its full 1000 ms
    // from 400 to 1400.
    EXPECT_EQ(DWORD(WAIT_TIMEOUT), MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, 0)) << "not watched for";
    EXPECT_EQ(1400u, machine().clock.NowMs());
    machine().sentMessages.At(1600, [&] { answeredAt.push_back(machine().clock.NowMs()); });
    // Sent during the wait: the wait ends when it is sent. A PM_QS_* filter without sent messages leaves it.
    EXPECT_EQ(DWORD(WAIT_OBJECT_0), MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_SENDMESSAGE));
    EXPECT_EQ(1400u, machine().clock.NowMs()) << "the message of 700 was still waiting";
    // The filter in the high word names only posted messages, so this peek answers nothing.
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | (QS_POSTMESSAGE << 16));
    EXPECT_EQ(1u, answeredAt.size());
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    // Once the message of 700 is answered, the wait runs until the next one is sent at 1600.
    EXPECT_EQ(DWORD(WAIT_OBJECT_0), MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_SENDMESSAGE));
    EXPECT_EQ(1600u, machine().clock.NowMs());
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    EXPECT_EQ((std::vector<uint64_t>{400, 1400, 1600}), answeredAt);
    // With nothing left to send, a 100 ms wait times out and the clock moves from 1600 to 1700.
    EXPECT_EQ(DWORD(WAIT_TIMEOUT), MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_SENDMESSAGE));
    EXPECT_EQ(1700u, machine().clock.NowMs());
}

TEST_F(SimwinTest, SystemColoursHaveBrushesWhereTheMachineSaysAndSetSysColorsIsAllOrNothing) {
    // Marking a colour as having no brush makes GetSysColorBrush return null for it.
    machine().display.noBrush[COLOR_WINDOW] = true;
    EXPECT_NE(nullptr, GetSysColorBrush(COLOR_3DFACE));
    EXPECT_NE(GetSysColorBrush(COLOR_3DFACE), GetSysColorBrush(COLOR_HIGHLIGHT));
    EXPECT_EQ(nullptr, GetSysColorBrush(COLOR_WINDOW));
    // Indexes 31 and -1 lie outside the colour table, so they get no brush, and GetSysColor gives
    // 0 for 31.
    EXPECT_EQ(nullptr, GetSysColorBrush(31));
    EXPECT_EQ(nullptr, GetSysColorBrush(-1));
    EXPECT_EQ(RGB(236, 233, 216), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(0u, GetSysColor(31));

    const INT valid[] = {COLOR_3DFACE, COLOR_MENUBAR};
    const INT oneInvalid[] = {COLOR_HIGHLIGHT, 31};
    const COLORREF colors[] = {RGB(1, 2, 3), RGB(4, 5, 6)};
    EXPECT_TRUE(SetSysColors(2, valid, colors));
    // The second pair holds the out-of-range index 31, so the whole call is refused and
    // COLOR_HIGHLIGHT keeps its default.
    EXPECT_FALSE(SetSysColors(2, oneInvalid, colors));
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
    EXPECT_EQ(RGB(1, 2, 3), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(RGB(4, 5, 6), GetSysColor(COLOR_MENUBAR));
    EXPECT_EQ(RGB(49, 106, 197), GetSysColor(COLOR_HIGHLIGHT)) << "a refused call sets nothing";
    // The journal writes each pair as index=colour in hex. COLOR_3DFACE is 15, COLOR_MENUBAR 30
    // and COLOR_HIGHLIGHT 13, and RGB(1, 2, 3) is 0x30201 because red is the low byte.
    EXPECT_EQ((std::vector<std::string>{"SetSysColors(2, 15=0x30201 30=0x60504) -> 1",
                                        "SetSysColors(2, 13=0x30201 31=0x60504) -> 0"}),
              machine().journal.LinesOf("SetSysColors"));

    // StoreColorKey writes the current colours into the Colors key as 31 values of decimal "r g b"
    // text, with ButtonFace holding COLOR_3DFACE.
    simwin::StoreColorKey();
    const std::string key = "HKEY_CURRENT_USER\\Control Panel\\Colors";
    EXPECT_EQ(31u, machine().registry.Find(key)->values.size());
    EXPECT_EQ("1 2 3", machine().registry.String(key, "ButtonFace").value_or("?"));
    EXPECT_EQ("0 78 152", machine().registry.String(key, "Background").value_or("?"));
    EXPECT_EQ(std::string("MenuBar"), simwin::ColorValueName(COLOR_MENUBAR));
}

TEST_F(SimwinTest, ShellExecuteExAStartsOnlyAFileOfTheMachineAndItsHandleSeesTheProgramEnd) {
    const char* tool = "C:\\Program Files\\Korvani\\Brontype\\chgtheme.exe";
    // The path becomes a file of the machine. onStart is called with the file and parameters of
    // each start, and here it sets how long the program runs and its exit code.
    machine().kernel.AddFile(tool);
    std::vector<std::string> started;
    machine().shell.onStart = [&](const std::string& file, const std::string& parameters) {
        started.push_back(file + " | " + parameters);
        machine().shell.runsForMs = 700;
        machine().shell.exitCode = 4;
    };

    // Attributes are found by full path without regard to case. A bare name is not searched for
    // and fails with ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_ARCHIVE), GetFileAttributesA("c:\\program files\\korvani\\brontype\\CHGTHEME.EXE"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("chgtheme.exe"));
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());

    auto start = [](const char* file) {
        SHELLEXECUTEINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS;
        // hProcess is preset to a non-null value so that the test can see a failed start clear it.
        info.hProcess = reinterpret_cast<HANDLE>(0xDEAD);
        info.lpVerb = "open";
        info.lpFile = file;
        info.lpParameters = "LargeFonts";
        info.nShow = SW_SHOW;
        const BOOL result = ShellExecuteExA(&info);
        return std::make_pair(result, info.hProcess);
    };
    // A bare name is not a file of the machine, so the start is refused and onStart is never
    // called, as the list of starts shows.
    const auto [refused, none] = start("chgtheme");
    EXPECT_EQ(FALSE, refused);
    EXPECT_EQ(nullptr, none) << "a failed start hands back no handle";
    const auto [ok, process] = start(tool);
    ASSERT_EQ(TRUE, ok);
    ASSERT_NE(nullptr, process);
    EXPECT_EQ((std::vector<std::string>{std::string(tool) + " | LargeFonts"}), started);

    // Running until 700 ms on the clock; a wait wakes at its end, and then its exit code is there.
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(process, &code));
    EXPECT_EQ(DWORD(STILL_ACTIVE), code);
    // The program runs until 700 on the clock. A 300 ms wait times out at 300, and a longer wait
    // wakes when the program ends rather than at its timeout.
    EXPECT_EQ(DWORD(WAIT_TIMEOUT), MsgWaitForMultipleObjects(1, &process, FALSE, 300, QS_SENDMESSAGE));
    EXPECT_EQ(300u, machine().clock.NowMs());
    EXPECT_EQ(DWORD(WAIT_OBJECT_0), MsgWaitForMultipleObjects(1, &process, FALSE, 5000, QS_SENDMESSAGE));
    EXPECT_EQ(700u, machine().clock.NowMs());
    ASSERT_TRUE(GetExitCodeProcess(process, &code));
    EXPECT_EQ(4u, code);
    // Closing the handle removes the process, after which the handle is unknown.
    EXPECT_TRUE(CloseHandle(process));
    EXPECT_FALSE(GetExitCodeProcess(process, &code)) << "a closed handle";
    EXPECT_TRUE(machine().shell.processes.empty());
}

// The system folder's libraries load by their full path there and nothing else: a bare name, which
// Windows would look for in the program's and the current folder first, finds nothing.
TEST_F(SimwinTest, ALibraryLoadsOnlyByItsFullPathInTheSystemFolderAndHandsOutThePlatformsFunctions) {
    char folder[MAX_PATH] = "";
    // The return is the length without the NUL: "C:\WINDOWS\system32" has 19 characters.
    ASSERT_EQ(19u, GetSystemDirectoryA(folder, MAX_PATH));
    EXPECT_STREQ("C:\\WINDOWS\\system32", folder);
    char small[19] = "untouched";
    // A 19-byte buffer leaves no room for the NUL, so nothing is copied into it.
    EXPECT_EQ(20u, GetSystemDirectoryA(small, sizeof small)) << "the size needed, with the NUL";
    EXPECT_STREQ("untouched", small);

    // The path matches without regard to case, and the LOAD_WITH_ALTERED_SEARCH_PATH flag is
    // journalled as 0x8.
    const HMODULE shell = LoadLibraryExA("c:\\windows\\SYSTEM32\\Shell32.DLL", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(nullptr, shell);
    EXPECT_EQ(shell, LoadLibraryExA("C:\\WINDOWS\\system32\\shell32.dll", nullptr, 0)) << "loaded once, kept";
    const HMODULE utilities = LoadLibraryExA("C:\\WINDOWS\\system32\\shlwapi.dll", nullptr, 0);
    ASSERT_NE(nullptr, utilities);
    EXPECT_NE(shell, utilities);
    // A bare name, a copy in another folder, a library the system folder lacks and the Windows
    // folder itself all fail with ERROR_MOD_NOT_FOUND.
    for (const char* other : {"shell32.dll", "C:\\Program Files\\Korvani\\Brontype\\shell32.dll",
                              "C:\\WINDOWS\\system32\\uxtheme.dll", "C:\\WINDOWS\\shell32.dll"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(nullptr, LoadLibraryExA(other, nullptr, 0));
        EXPECT_EQ(DWORD(ERROR_MOD_NOT_FOUND), GetLastError());
    }

    // The address passes through a plain function-pointer type before taking StrToIntA's type, and
    // the function returned parses the leading -42.
    const auto toInt =
        reinterpret_cast<decltype(&StrToIntA)>(reinterpret_cast<void (*)()>(GetProcAddress(utilities, "StrToIntA")));
    ASSERT_NE(nullptr, toInt);
    EXPECT_EQ(-42, toInt("-42px"));
    // shell32's lookup hands back the simulated ShellExecuteExA itself.
    EXPECT_EQ(reinterpret_cast<void (*)()>(&ShellExecuteExA),
              reinterpret_cast<void (*)()>(GetProcAddress(shell, "ShellExecuteExA")));
    EXPECT_EQ(nullptr, GetProcAddress(shell, "StrToIntA")) << "another library's function";
    EXPECT_EQ(DWORD(ERROR_PROC_NOT_FOUND), GetLastError());
    // A name value below 0x10000 is an ordinal, and lookups by ordinal find nothing here.
    EXPECT_EQ(nullptr, GetProcAddress(shell, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(165)))) << "an ordinal";
    // A module handle that was never loaded fails with ERROR_INVALID_HANDLE.
    EXPECT_EQ(nullptr, GetProcAddress(reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x400000)), "StrToIntA"));
    EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), GetLastError());

    // The journal names the module by its handle and says whether a function was found.
    const std::vector<std::string> lines = machine().journal.LinesOf("GetProcAddress");
    // All five lookups are journalled, failed ones included, and the fourth is the ordinal, shown
    // as #165.
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ("GetProcAddress(0x77F60000, \"StrToIntA\") -> 1", lines[0]);
    EXPECT_EQ("GetProcAddress(0x7C9C0000, #165) -> 0", lines[3]);
    // The result column gives the handle in decimal, since 0x7C9C0000 is 2090598400.
    EXPECT_EQ("LoadLibraryExA(\"c:\\\\windows\\\\SYSTEM32\\\\Shell32.DLL\", NULL, 0x8 => 0x7C9C0000) -> 2090598400",
              machine().journal.LinesOf("LoadLibraryExA")[0]);
}

// A library fails to load where the machine lacks it or a fault names it, alone ("LoadLibraryExA:shell32.dll")
// or with every load; a function's lookup fails by its name.
TEST_F(SimwinTest, ALibraryOrAFunctionFailsWhereTheMachineLacksItOrAFaultNamesIt) {
    const std::string shell = "C:\\WINDOWS\\system32\\shell32.dll";
    const std::string utilities = "C:\\WINDOWS\\system32\\shlwapi.dll";
    // The fault names shell32.dll alone, so only its first load fails. The shlwapi load in between
    // does not advance the count, and the second shell32 load succeeds.
    machine().faults.FailNth("LoadLibraryExA:shell32.dll", 1);
    EXPECT_EQ(nullptr, LoadLibraryExA(shell.c_str(), nullptr, 0));
    EXPECT_EQ(DWORD(ERROR_MOD_NOT_FOUND), GetLastError());
    EXPECT_NE(nullptr, LoadLibraryExA(utilities.c_str(), nullptr, 0)) << "another library";
    const HMODULE loaded = LoadLibraryExA(shell.c_str(), nullptr, 0);
    ASSERT_NE(nullptr, loaded) << "the second load of shell32.dll";

    // Given no error code, FailAll still fails the named function's lookup, while another function
    // of the same library is found.
    machine().faults.FailAll("GetProcAddress:SHChangeNotify");
    EXPECT_EQ(nullptr, GetProcAddress(loaded, "SHChangeNotify"));
    EXPECT_NE(nullptr, GetProcAddress(loaded, "SHGetFolderPathA"));

    // RemoveLibrary takes the name without regard to case. The library then neither loads nor is
    // found, while shell32 stays.
    machine().kernel.RemoveLibrary("SHLWAPI.DLL");
    EXPECT_EQ(nullptr, LoadLibraryExA(utilities.c_str(), nullptr, 0));
    EXPECT_EQ(DWORD(ERROR_MOD_NOT_FOUND), GetLastError());
    EXPECT_EQ(nullptr, machine().kernel.FindLibrary("shlwapi.dll"));
    EXPECT_NE(nullptr, machine().kernel.FindLibrary("SHELL32.dll"));
}

}  // namespace
