// A benchmark, not a test: run it with tests/wine/benchmark. The time from the start of the process to its
// main window on screen, and the process's peak memory while the window is up, for optivue.exe and two
// floors built the same way: bare_dialog.exe, a small dialog that does nothing else, and picture_floor.exe,
// the program's own resources and main dialog template showing the system's three pictures and nothing else.
// What optivue.exe costs above the second floor is the program's own work.
#include "res/resource_ids.h"
#include "tests/support/test_platform.h"
#include "tests/wine/benchmarks/benchmark_runs.h"
#include "tests/wine/driver/program.h"
#include "tests/wine/driver/waits.h"
#include "tests/wine/driver/window_reading.h"

#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using e2e::Program;

struct Sample {
    double startToWindowMs;
    SIZE_T peakWorkingSet;
    SIZE_T peakPrivate;
};

double Ratio(double value, double floor) { return floor > 0 ? value / floor : 0; }

// The medians of one program's runs; its start against each floor's the median of the rounds' ratios, each
// round's start against the floor's start of the same round, so that a machine that is busier for a while
// weighs on both sides of a ratio alike.
struct Medians {
    double startToWindowMs;
    SIZE_T peakWorkingSetKb;
    SIZE_T peakPrivateKb;
    double startBare, startPictures;
};

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to, const LARGE_INTEGER& frequency) {
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// A start takes a tenth of a second or two, and what the program adds to the floors a few milliseconds, less
// than the machine's noise from one start to the next: the starts are cheap, and the benchmark measures at
// least this many rounds, after one it does not count (the first start of each program after a build).
constexpr int kLeastRounds = 21;

TEST(StartUp, BenchmarkTimeToTheMainWindowAndPeakMemory) {
    const int runs = std::max(e2e::BenchmarkRuns(), kLeastRounds);
    const auto isMainDialog = [](HWND w) {
        return e2e::Text(w) == "Optivue" && GetDlgItem(w, IDC_NORMAL_SIZE) != nullptr;
    };
    // The two floors first, then the program; the runs take turns, so that a machine that slows down or
    // speeds up over the run weighs on all three alike.
    const struct {
        const char* label;
        std::string path;
        std::function<bool(HWND)> isMainWindow;
    } programs[] = {
        {"bare_dialog.exe (floor)", test_platform::ProgramFolder() + "bare_dialog.exe",
         [](HWND w) { return e2e::Text(w) == "Bare dialog"; }},
        {"picture_floor.exe (floor)", test_platform::ProgramFolder() + "picture_floor.exe", isMainDialog},
        {"optivue.exe", e2e::ProgramPath(), isMainDialog},
    };
    constexpr size_t kPrograms = sizeof programs / sizeof programs[0];
    std::vector<Sample> samples[kPrograms];
    for (int run = -1; run < runs; ++run) {
        for (size_t i = 0; i < kPrograms; ++i) {
            const auto& program = programs[i];
            SCOPED_TRACE(testing::Message() << program.label << ", run " << run + 1);
            // On the performance counter, the window looked for every millisecond: a start takes a few
            // hundred milliseconds, and the driver's usual look every 20 ms would round it by a tenth.
            LARGE_INTEGER frequency, started, shown;
            QueryPerformanceFrequency(&frequency);
            QueryPerformanceCounter(&started);
            Program process(program.path, "");
            ASSERT_TRUE(process.Started());
            const HWND window = process.WaitForWindow(program.isMainWindow, 1);
            QueryPerformanceCounter(&shown);
            ASSERT_NE(nullptr, window);
            e2e::Sync(window);
            PROCESS_MEMORY_COUNTERS memory = {};
            memory.cb = sizeof memory;
            ASSERT_TRUE(GetProcessMemoryInfo(process.Handle(), &memory, sizeof memory));
            if (run >= 0)
                samples[i].push_back(
                    {1000 * Seconds(started, shown, frequency), memory.PeakWorkingSetSize, memory.PeakPagefileUsage});
            PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
            ASSERT_TRUE(process.WaitForExit());
        }
    }

    Medians medians[kPrograms];
    for (size_t i = 0; i < kPrograms; ++i) {
        std::vector<double> times, againstBare, againstPictures;
        std::vector<SIZE_T> workingSets, privates;
        for (size_t run = 0; run < samples[i].size(); ++run) {
            const Sample& sample = samples[i][run];
            times.push_back(sample.startToWindowMs);
            againstBare.push_back(Ratio(sample.startToWindowMs, samples[0][run].startToWindowMs));
            againstPictures.push_back(Ratio(sample.startToWindowMs, samples[1][run].startToWindowMs));
            workingSets.push_back(sample.peakWorkingSet);
            privates.push_back(sample.peakPrivate);
        }
        medians[i] = {e2e::Median(times), e2e::Median(workingSets) / 1024, e2e::Median(privates) / 1024,
                      e2e::Median(againstBare), e2e::Median(againstPictures)};
    }
    const Medians& bare = medians[0];
    const Medians& pictures = medians[1];
    std::printf("%-26s %5s %16s %17s %18s %14s %16s\n", "program", "runs", "start to window", "peak working set",
                "peak private bytes", "start: x floors", "private: x floors");
    for (size_t i = 0; i < kPrograms; ++i) {
        const Medians& m = medians[i];
        std::printf("%-26s %5d %13.1f ms %14lu KB %15lu KB %6.2f / %5.2f %7.2f / %5.2f\n", programs[i].label, runs,
                    m.startToWindowMs, static_cast<unsigned long>(m.peakWorkingSetKb),
                    static_cast<unsigned long>(m.peakPrivateKb), m.startBare, m.startPictures,
                    Ratio(m.peakPrivateKb, bare.peakPrivateKb), Ratio(m.peakPrivateKb, pictures.peakPrivateKb));
    }
    std::printf(
        "(medians; start to window: from CreateProcess until the driver sees the window, looked for every\n"
        " millisecond; x floors: against bare_dialog.exe / picture_floor.exe, the start the median of each\n"
        " round's ratio)\n");
}

}  // namespace
