// The test platform on the simulated machine: what a test arranges goes straight into it, and nothing
// needs keeping, since every test starts from a fresh machine.
#include "tests/support/test_platform.h"

#include <commctrl.h>
#include <simwin/sim.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace test_platform {

// A fixed folder; the simulated machine has no real file for the program.
std::string ProgramFolder() { return "C:\\Optivue Tests\\"; }

// Resets the whole machine, not just the scratch key.
void ResetScratch() { simwin::Reset(); }

void EnsureStoredColors() { simwin::StoreColorKey(); }

bool German() { return simwin::machine().strings.Language() == simwin::StringTables::kGerman; }

bool UseLanguage(const std::string& lang) {
    // Any language other than "de" selects English, and the call always succeeds.
    simwin::machine().strings.SetLanguage(lang == "de" ? simwin::StringTables::kGerman
                                                       : simwin::StringTables::kEnglish);
    return true;
}

// ---- Simulated platform ----
void DeleteKeyTree(const std::string& keyPath) { simwin::machine().registry.Remove("HKEY_CURRENT_USER\\" + keyPath); }

// Only the paths are kept; nothing is read, so the destructor has nothing to restore.
SavedUserSettings::SavedUserSettings(std::vector<std::string> keyPaths) : keyPaths_(std::move(keyPaths)) {}

SavedUserSettings::~SavedUserSettings() = default;

// The work area always starts at the origin, and the call always succeeds.
bool UseWorkArea(LONG width, LONG height) {
    simwin::machine().parameters.workArea = RECT{0, 0, width, height};
    return true;
}

// Searches three levels deep (top-level windows, their children, theirs) for any window with
// list-view state, without checking class names or titles; the last one found wins. When there is
// none, a desktop is created.
HWND DesktopIconView(DWORD extendedStyle) {
    simwin::WindowTree& windows = simwin::machine().windows;
    HWND view = nullptr;
    for (HWND top : windows.Children(nullptr))
        for (HWND shellView : windows.Children(top))
            for (HWND child : windows.Children(shellView))
                if (windows.Find(child)->listView) view = child;
    if (!view) view = simwin::CreateDesktop().iconView;
    simwin::ListViewState& state = *windows.Find(view)->listView;
    state.extendedStyle = extendedStyle;
    state.iconSpacingX = state.iconSpacingY = 64;
    // Clearing the arrangements lets `IconsArrangedOnGrid` see only those made after this call.
    state.arrangements.clear();
    return view;
}

bool IconsArrangedOnGrid(HWND iconView, int cx, int cy, std::string* why) {
    const simwin::ListViewState& view = *simwin::machine().windows.Find(iconView)->listView;
    std::ostringstream seen;
    seen << "spacing " << view.iconSpacingX << " x " << view.iconSpacingY << ", arrangements";
    for (WPARAM code : view.arrangements) seen << " " << code;
    *why = seen.str();
    // True only for exactly that spacing and exactly two arrangements, left-aligned and then
    // snapped to grid, in that order. A view left untouched reports "spacing 64 x 64,
    // arrangements" with no codes.
    return view.iconSpacingX == cx && view.iconSpacingY == cy &&
           view.arrangements == std::vector<WPARAM>{LVA_ALIGNLEFT, LVA_SNAPTOGRID};
}

// 0 for every font: the simulated system keeps any height it is given.
int HeightFittingFont(const LOGFONTA&, bool) { return 0; }

// The same machine's parameters are copied out, so the answer is always available.
bool MetricsSeenByAnotherProcess(NONCLIENTMETRICSA* nonClient, ICONMETRICSA* icon) {
    *nonClient = simwin::machine().parameters.nonClientMetrics;
    *icon = simwin::machine().parameters.iconMetrics;
    return true;
}

std::vector<COLORREF> ColorsSeenByAnotherProcess() {
    const simwin::Display& display = simwin::machine().display;
    // Copies all `kColorCount` entries of the display's live colours.
    return std::vector<COLORREF>(display.colors, display.colors + simwin::Display::kColorCount);
}

}  // namespace test_platform
