/*
 * Builds the simulated machine that the sweep tests share, runs each subject on it, and checks
 * what the subject left against what its journal walk says it must leave. Arrange resets the
 * machine and seeds it with registry values, the shortcut and tool files, a desktop, a dialog,
 * metrics records full of filler bytes, and a style tool whose start changes colours 550 ms later.
 * Subjects pairs each size procedure, the visual-style switch and the follow-up run with a journal
 * walk. RunAndCheck replays the run's journal through that walk, then compares the registry, the
 * metrics records, the kept colours, the icon view, the shortcut and the dialog. SeenAspects,
 * DifferingAspects and AspectNames turn what the user can see into text for each aspect, so a
 * faulted run can be set against the clean one. Arrange must come before each run, and SeenAspects
 * reads the style switch that the last RunAndCheck saved.
 */
#include "tests/app/simulated/settings_world.h"

#include "app/follow_up_run.h"
#include "res/resource_ids.h"
#include "settings/size_aspects.h"
#include "settings/visual_style.h"
#include "tests/support/registry_keys.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace settings_world {
namespace {

using journal_walk::Walk;
using simwin::machine;

// The prefix that turns the relative test_keys paths into full current-user paths.
const std::string kCurrentUser = "HKEY_CURRENT_USER\\";
const std::string kColorsKey = test_keys::InCurrentUser(test_keys::kColors);
const std::string kCursorsKey = test_keys::InCurrentUser(test_keys::kCursors);
const std::string kStartup = "C:\\Documents and Settings\\User\\Start Menu\\Programs\\Startup";

// Replaced by every Arrange. The tool's start handler writes it, and RunAndCheck and SeenAspects
// read it.
World g_world;
// What the last run's visual-style switch saved; empty when none ran.
journal_walk::StyleSwitchSeen g_styleSwitch;

bool SameBytes(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

// True when a matching call returned TRUE; calls that failed or returned anything else do not
// count.
bool JournalHasSuccess(const std::string& call, const std::string& argsPrefix) {
    for (const simwin::JournalEntry& entry : machine().journal.Entries())
        if (entry.call == call && entry.args.rfind(argsPrefix, 0) == 0 && entry.result == TRUE) return true;
    return false;
}

}  // namespace

const std::string kShortcutPath = kStartup + "\\Optivue.lnk";

// The data the tool writes into every stored colour value. A function-local static gives it a
// single stable object for callers to compare against.
const journal_walk::Bytes& ToolsStoredColor() {
    static const journal_walk::Bytes value = {0xEE};
    return value;
}

const World& TheWorld() { return g_world; }

// Defaults are laid down first, then the subject's own arrange overrides them. The journal is
// cleared last, so none of the arranging calls appear in it. The subject may be null.
void Arrange(const Subject* subject) {
    simwin::Reset();
    World& world = g_world;
    world = World();
    simwin::StoreColorKey();
    auto& registry = machine().registry;
    registry.SetString(kCurrentUser + "Control Panel\\Appearance\\New Schemes", "SelectedStyle", "21");
    registry.SetString(kCurrentUser + "Control Panel\\Appearance", "Current", "Windows Standard");
    registry.SetString(kCurrentUser + "Identities", "Default User ID", "{ID}");
    // The flag is 1, so every CheckFollowUpRun here is a follow-up run.
    registry.SetDword(kCurrentUser + OPTIVUE_PROGRAM_KEY, OPTIVUE_CHANGED_VALUE, 1);
    machine().kernel.startupFolder = kStartup;
    machine().kernel.AddFile(kShortcutPath);
    machine().kernel.AddFile(kStyleToolPath);

    world.desktop = simwin::CreateDesktop(LVS_EX_SNAPTOGRID);
    // The arranged style is kept, so RunAndCheck can show that only the view-type bits changed.
    world.iconViewStyle = machine().windows.Find(world.desktop.iconView)->style;
    world.dialog = machine().windows.Create("#32770", "Optivue", nullptr, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
    machine().display.foreground = world.dialog;
    // A snapshot of the display, including its colours, taken after the dialog became foreground;
    // the colour checks start from it.
    world.display = machine().display;

    // Every byte is filled with 0x5A except cbSize, so a record that reached the system differs
    // from the arranged one in any field it wrote.
    std::memset(&machine().parameters.nonClientMetrics, 0x5A, sizeof(NONCLIENTMETRICSA));
    machine().parameters.nonClientMetrics.cbSize = sizeof(NONCLIENTMETRICSA);
    std::memset(&machine().parameters.iconMetrics, 0x5A, sizeof(ICONMETRICSA));
    machine().parameters.iconMetrics.cbSize = sizeof(ICONMETRICSA);
    world.nonClient = machine().parameters.nonClientMetrics;
    world.icon = machine().parameters.iconMetrics;

    // Starting the tool marks it as run and keeps it running for 600 ms. At 550 ms it changes the
    // live face colour and overwrites every stored colour value with ToolsStoredColor.
    machine().shell.onStart = [](const std::string&, const std::string&) {
        g_world.toolRan = true;
        machine().shell.runsForMs = 600;  // it switches the size, then ends saying so
        machine().clock.At(machine().clock.NowMs() + 550, [] {
            machine().display.colors[COLOR_3DFACE] = kToolsFace;
            if (auto colors = machine().registry.Find(kColorsKey))
                for (simwin::RegValue& value : colors->values) value = {value.name, REG_BINARY, ToolsStoredColor()};
        });
    };
    if (subject && subject->arrange) subject->arrange();
    machine().journal.Clear();
}

namespace {

// On Windows 2000 a standard scheme other than the one the procedure records, so that the scheme's name
// changes and a run that could not record it shows.
std::function<void()> CurrentSchemeOtherThanTheTarget(const journal_walk::ExpectedProcedure& procedure) {
    // Only the Windows 2000 variant gets an extra arrangement; a null function is skipped by
    // Arrange's check.
    if (procedure.variant != SizeVariant::Win2000) return nullptr;
    // Picks whichever of the two standard schemes the procedure does not record.
    const UINT other = procedure.schemeRow == IDS_W2K_SCHEME_NORMAL ? IDS_W2K_SCHEME_LARGE : IDS_W2K_SCHEME_NORMAL;
    return [other] {
        machine().registry.SetString(kCurrentUser + test_keys::kAppearance, "Current", *machine().strings.Row(other));
    };
}

}  // namespace

// Builds one subject for each expected size procedure, then the visual-style switch to the large
// size, then the follow-up run.
std::vector<Subject> Subjects() {
    std::vector<Subject> subjects;
    for (const journal_walk::ExpectedProcedure& procedure : journal_walk::kExpectedProcedures)
        subjects.push_back({procedure.Cell().name,
                            [&procedure] {
                                // The unchanged aspects and the two extra flags are packed into
                                // one int, so Sweep can compare them bit by bit with the aspects
                                // that differ from the clean run.
                                const SizeOutcome outcome = procedure.Cell().Apply();
                                return static_cast<int>(outcome.unchanged |
                                                        (outcome.colorsNotKept ? kColorsNotKept : 0u) |
                                                        (outcome.desktopNotAnswering ? kDesktopNotAnswering : 0u));
                            },
                            [&procedure](Walk& w, auto* seen, auto*) {
                                // The 0 is not compared: these subjects report aspects, and
                                // RunAndCheck checks expected results only for subjects that do
                                // not.
                                journal_walk::SizeProcedureSteps(w, procedure, seen);
                                return 0;
                            },
                            true, CurrentSchemeOtherThanTheTarget(procedure)});
    subjects.push_back({"SwitchVisualStyleSize(413)",
                        [] { return static_cast<int>(SwitchVisualStyleSize(IDS_STYLE_SIZE_LARGE)); },
                        [](Walk& w, auto* seen, auto*) {
                            // The walk's expected result is compared with the switch's own result
                            // in RunAndCheck.
                            return static_cast<int>(journal_walk::VisualStyleSwitch(w, IDS_STYLE_SIZE_LARGE, seen));
                        }});
    subjects.push_back({"CheckFollowUpRun",
                        [] {
                            CheckFollowUpRun(g_world.dialog);
                            return 0;
                        },
                        [](Walk& w, auto*, journal_walk::FollowUpSeen* seen) {
                            // The walk expects EndDialog on the dialog's journal name and the
                            // deletion of kShortcutPath.
                            journal_walk::FollowUpRun(w, machine().windows.HandleName(g_world.dialog), kShortcutPath,
                                                      seen);
                            return 0;
                        }});
    return subjects;
}

// The walk starts from the registry as it was before the run. After Begin, steps and End have
// replayed the journal, a lost walk returns the result with no state checks.
int RunAndCheck(const Subject& subject, const CleanRun* clean, const std::set<UINT>& refusedRows) {
    const World& world = g_world;
    Walk walk(*machine().registry.Find("HKEY_CURRENT_USER"));
    walk.RefuseRows(refusedRows);
    const int result = subject.run();
    walk.Begin();
    journal_walk::StyleSwitchSeen styleSwitch;
    journal_walk::FollowUpSeen followUp;
    const int expected = subject.steps(walk, &styleSwitch, &followUp);
    walk.End();
    // Saved for SeenAspects, which reads the style switch's saved pairs.
    g_styleSwitch = styleSwitch;
    if (walk.Lost()) return result;
    if (!subject.reportsAspects) EXPECT_EQ(expected, result);
    // Every key handle the run opened has been closed.
    EXPECT_EQ(0u, machine().registry.OpenHandleCount());

    // The registry holds what the walk's successful writes and deletes made of it; a stored colour that
    // was not written back holds what the tool made of it. The pointer files are the cursor tests'.
    simwin::Registry& walked = walk.Registry();
    // After the tool ran, a stored colour that the switch saved and wrote back keeps the walked
    // value; every other stored colour is expected to hold what the tool wrote.
    if (world.toolRan)
        if (auto colors = walked.Find(kColorsKey))
            for (simwin::RegValue& value : colors->values) {
                const auto saved =
                    std::find(styleSwitch.valuesSaved.begin(), styleSwitch.valuesSaved.end(), value.name);
                if (saved == styleSwitch.valuesSaved.end() ||
                    !styleSwitch.valuesWrittenBack[static_cast<size_t>(saved - styleSwitch.valuesSaved.begin())])
                    value = {value.name, REG_BINARY, ToolsStoredColor()};
            }
    // Named cursor values other than "Scheme Source" are copied from the machine into the walked
    // registry, so only those two cursor values are actually compared.
    if (auto cursors = machine().registry.Find(kCursorsKey))
        for (const simwin::RegValue& value : cursors->values)
            if (!value.name.empty() && value.name != "Scheme Source")
                walked.SetValue(kCursorsKey, value.name, value.type, value.data);
    // Differences returns an empty string only when the two HKCU trees match.
    EXPECT_EQ("", journal_walk::Differences(*machine().registry.Find("HKCU"), *walked.Find("HKCU")));

    // A metrics record reaches the system whole or not at all.
    const bool nonClientSet = JournalHasSuccess("SystemParametersInfoA", "SPI_SETNONCLIENTMETRICS");
    const bool iconSet = JournalHasSuccess("SystemParametersInfoA", "SPI_SETICONMETRICS");
    const NONCLIENTMETRICSA& nonClient = machine().parameters.nonClientMetrics;
    const ICONMETRICSA& icon = machine().parameters.iconMetrics;
    if (clean) {
        EXPECT_TRUE(SameBytes(nonClientSet ? &clean->nonClient : &world.nonClient, &nonClient, sizeof nonClient));
        EXPECT_TRUE(SameBytes(iconSet ? &clean->icon : &world.icon, &icon, sizeof icon));
    } else {
        EXPECT_NE(nonClientSet, SameBytes(&world.nonClient, &nonClient, sizeof nonClient));
        EXPECT_NE(iconSet, SameBytes(&world.icon, &icon, sizeof icon));
    }

    // Every kept colour is back as it was saved; one that was not saved keeps what the tool made of it.
    for (int index : journal_walk::kPreservedColorIndices) {
        const auto pair = std::find(styleSwitch.pairIndices.begin(), styleSwitch.pairIndices.end(), index);
        COLORREF colour = world.display.colors[index];
        if (pair != styleSwitch.pairIndices.end())
            colour = styleSwitch.pairColors[pair - styleSwitch.pairIndices.begin()];
        else if (index == COLOR_3DFACE && world.toolRan)
            colour = kToolsFace;
        EXPECT_EQ(colour, machine().display.colors[index]) << "colour " << index;
    }

    // The desktop's icon view keeps every style bit but the view type, which the last style written set.
    const LONG style = machine().windows.Find(world.desktop.iconView)->style;
    EXPECT_EQ(world.iconViewStyle & ~LVS_TYPEMASK, style & ~LVS_TYPEMASK);
    // Where the walk saw no style written, the view type stays as arranged.
    EXPECT_EQ(followUp.styleWritten.value_or(world.iconViewStyle) & LVS_TYPEMASK, style & LVS_TYPEMASK);
    EXPECT_EQ(!followUp.shortcutDeleted, machine().kernel.FileExists(kShortcutPath));
    EXPECT_EQ(followUp.dialogEnded, machine().windows.Find(world.dialog)->dialogResult.has_value());
    return result;
}

// Every size procedure must report nothing in a clean run. Its metrics records and aspects become
// the baseline for the faulted runs.
CleanRun RunClean(const Subject& subject) {
    Arrange(&subject);
    const int result = RunAndCheck(subject, nullptr);
    if (subject.reportsAspects) EXPECT_EQ(0, result);
    return {machine().parameters.nonClientMetrics, machine().parameters.iconMetrics, SeenAspects()};
}

// ---- What the user has of each aspect ----
const unsigned kAllAspects[6] = {kWindowSizesAspect, kDesktopIconsAspect, kMousePointersAspect,
                                 kTextSizeAspect,    kStyleSizeAspect,    kColorsNotKept};

namespace {

// One line per value, "key [name] type: bytes", or "none" when the value is missing.
std::string ValueText(const std::string& key, const std::string& name) {
    const simwin::RegValue* value = machine().registry.Value(kCurrentUser + key, name);
    if (!value) return key + " [" + name + "] none\n";
    std::string text = key + " [" + name + "] " + std::to_string(value->type) + ":";
    for (BYTE b : value->data) text += " " + std::to_string(b);
    return text + "\n";
}

// Every value of the key, in stored order; empty when the key is missing.
std::string KeyText(const std::string& key) {
    std::string text;
    if (auto found = machine().registry.Find(kCurrentUser + key))
        for (const simwin::RegValue& value : found->values) text += ValueText(key, value.name);
    return text;
}

// The record's raw bytes, padding included, so any byte written differently shows.
template <typename Record>
std::string RecordText(const Record& record) {
    std::string text;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&record);
    for (size_t i = 0; i < sizeof record; ++i) text += std::to_string(bytes[i]) + ",";
    return text + "\n";
}

}  // namespace

// Each aspect becomes a text made of the values and records that carry it. The icon view and the
// colours are kept apart because they count under their own rules.
AspectStates SeenAspects() {
    const simwin::SystemParameters& parameters = machine().parameters;
    AspectStates states;
    states.byAspect[kTextSizeAspect] =
        ValueText(test_keys::kBrowserScripts, "IEFontSize") +
        ValueText("Identities\\{ID}\\Software\\Microsoft\\Outlook Express\\5.0\\Trident\\International\\1252",
                  "IEFontSize");
    states.byAspect[kMousePointersAspect] =
        KeyText(test_keys::kCursors) + "reloads " + std::to_string(parameters.cursorReloads);
    states.byAspect[kWindowSizesAspect] =
        ValueText(test_keys::kAppearance, "Current") + ValueText(test_keys::kAppearance, "NewCurrent") +
        ValueText(test_keys::kStandardScheme, "SelectedSize") + RecordText(parameters.nonClientMetrics);
    states.byAspect[kDesktopIconsAspect] = ValueText(test_keys::kWindowMetrics, "Shell Icon Size") +
                                           RecordText(parameters.iconMetrics) + "reloads " +
                                           std::to_string(parameters.iconReloads);
    // The style size is judged only by whether the tool ran.
    states.byAspect[kStyleSizeAspect] = g_world.toolRan ? "the tool ran" : "the tool did not run";
    // Spacing and arrangement codes count toward desktop icons only when the run found the icon
    // view.
    const simwin::ListViewState& view = *machine().windows.Find(g_world.desktop.iconView)->listView;
    states.iconView =
        "spacing " + std::to_string(view.iconSpacingX) + " x " + std::to_string(view.iconSpacingY) + ", arranged";
    for (WPARAM code : view.arrangements) states.iconView += " " + std::to_string(code);
    states.storedColors = KeyText(test_keys::kColors);
    // When no switch saved colour pairs, every preserved colour is recorded; otherwise only the
    // saved pairs' colours are.
    if (g_styleSwitch.pairIndices.empty()) {
        for (int index : journal_walk::kPreservedColorIndices)
            states.liveColors[index] = machine().display.colors[index];
    } else {
        for (int index : g_styleSwitch.pairIndices) states.liveColors[index] = machine().display.colors[index];
    }
    return states;
}

// True when some FindWindowExA for SysListView32 returned a handle.
bool RunFoundIconView() {
    for (const simwin::JournalEntry& entry : machine().journal.Entries())
        if (entry.call == "FindWindowExA" && entry.result && entry.args.find("\"SysListView32\"") != std::string::npos)
            return true;
    return false;
}

// Any aspect whose text differs from the clean run's is set. A live colour the clean run did not
// record also counts as not kept. Both states come from SeenAspects, so at() finds every key.
unsigned DifferingAspects(const AspectStates& clean, const AspectStates& run, bool runFoundIconView) {
    unsigned differing = 0;
    for (const auto& [aspect, state] : clean.byAspect)
        if (run.byAspect.at(aspect) != state) differing |= aspect;
    if (runFoundIconView && run.iconView != clean.iconView) differing |= kDesktopIconsAspect;
    if (run.storedColors != clean.storedColors) differing |= kColorsNotKept;
    for (const auto& [index, colour] : run.liveColors)
        if (!clean.liveColors.count(index) || clean.liveColors.at(index) != colour) differing |= kColorsNotKept;
    return differing;
}

// Names follow kAllAspects' order; for example, kWindowSizesAspect combined with kColorsNotKept
// gives "window sizes, colours not kept", and 0 gives "nothing".
std::string AspectNames(unsigned aspects) {
    const char* const names[] = {"window sizes", "desktop icons", "mouse pointers",
                                 "text size",    "style size",    "colours not kept"};
    std::string text;
    for (size_t i = 0; i < std::size(kAllAspects); ++i)
        if (aspects & kAllAspects[i]) text += (text.empty() ? "" : ", ") + std::string(names[i]);
    return text.empty() ? "nothing" : text;
}

}  // namespace settings_world
