// The stand-in for the visual-style tool on the simulated machine: a file of the machine's, which the
// shell's start hook plays 550 ms after the start.
#include "tests/support/style_tool.h"

#include "settings/visual_style.h"
#include "tests/fixtures/style_tool_double.h"
#include "tests/support/test_platform.h"

#include <simwin/sim.h>

#include <vector>

namespace test_platform {

StyleToolDouble::StyleToolDouble(Place place) {
    simwin::Machine& machine = simwin::machine();
    path_ = place == Place::InstallationFolder ? std::string(kStyleToolPath) : ProgramFolder() + "chgtheme.exe";
    machine.kernel.AddFile(path_);
    // The hook and the scheduled change hold their own copy of the flag rather than `this`, so
    // setting it stays valid after the destructor has run.
    std::shared_ptr<bool> finished = finished_;
    // Both arguments are ignored, so every start of any program schedules another round of changes
    // 550 ms later.
    machine.shell.onStart = [finished](const std::string&, const std::string&) {
        simwin::machine().clock.At(simwin::machine().clock.NowMs() + 550, [finished] {
            simwin::Machine& m = simwin::machine();
            std::vector<BYTE> seen;
            // Each live colour is set, then read back from the display and appended as its
            // `sizeof(COLORREF)` bytes, so the report holds one 4-byte group per entry, in
            // `kLiveColors` order.
            for (const auto& live : style_tool_double::kLiveColors) {
                m.display.colors[live.index] = live.color;
                const BYTE* bytes = reinterpret_cast<const BYTE*>(&m.display.colors[live.index]);
                seen.insert(seen.end(), bytes, bytes + sizeof(COLORREF));
            }
            m.registry.SetValue(std::string("HKEY_CURRENT_USER\\") + style_tool_double::kReportKey,
                                style_tool_double::kColorsSeen, REG_BINARY, seen);
            // The stored colours go in after the report, and the flag is set last, so `Finished()`
            // turning true means every change has been made.
            for (const auto& stored : style_tool_double::kStoredColors)
                m.registry.SetString("HKEY_CURRENT_USER\\Control Panel\\Colors", stored.name, stored.text);
            *finished = true;
        });
    };
    installed_ = true;
}

// Clearing the hook stops new starts from scheduling changes; a change already on the clock still
// runs and sets the shared flag.
StyleToolDouble::~StyleToolDouble() {
    simwin::Machine& machine = simwin::machine();
    machine.shell.onStart = nullptr;
    auto& files = machine.kernel.files;
    for (auto file = files.begin(); file != files.end(); ++file)
        if (*file == path_) {
            // Only the first entry naming the path is removed.
            files.erase(file);
            break;
        }
}

bool StyleToolDouble::Finished() const { return *finished_; }

}  // namespace test_platform
