// Start-up on the simulated platform: the version probe asks the system once with the right record, the
// single-instance guard keeps a second copy out and the name claimed for the whole run, and each refusal
// ends the program with an exit code of its own.
#include "app/os_version.h"
#include "app/single_instance.h"
#include "app/start_refusals.h"
#include "res/product.h"
#include "res/resource_ids.h"

#include <simwin/sim.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using simwin::machine;

// A fresh simulated machine that reports this system version.
void ResetToSystem(DWORD platform, DWORD major, DWORD minor) {
    simwin::Reset();
    machine().kernel.version.dwPlatformId = platform;
    machine().kernel.version.dwMajorVersion = major;
    machine().kernel.version.dwMinorVersion = minor;
}

class StartUpTest : public testing::Test {
protected:
    void SetUp() override { simwin::Reset(); }
};

TEST_F(StartUpTest, TheProbeClassifiesWhatTheSystemReports) {
    const struct {
        const char* label;
        DWORD platform, major, minor;
        OsKind kind;
    } rows[] = {
        {"Windows XP", VER_PLATFORM_WIN32_NT, 5, 1, 7},
        {"Windows 2000", VER_PLATFORM_WIN32_NT, 5, 0, 6},
        {"Windows 98", VER_PLATFORM_WIN32_WINDOWS, 4, 10, 3},
        {"Windows NT 4", VER_PLATFORM_WIN32_NT, 4, 0, 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        ResetToSystem(row.platform, row.major, row.minor);
        const OsVersionProbe probe;
        EXPECT_EQ(row.kind, probe.kind());
        EXPECT_EQ(std::vector<std::string>{"GetVersionExA(OSVERSIONINFOA{size=148}) -> 1"}, machine().journal.Lines());
    }
}

TEST_F(StartUpTest, AProbeWhoseQueryFailsIsUnclassified) {
    machine().faults.FailAll("GetVersionExA");
    EXPECT_EQ(kOsUnclassified, OsVersionProbe().kind());
}

TEST_F(StartUpTest, OnlyTheFirstGuardClaimsTheNameAndItStaysClaimedAfterTheGuardIsGone) {
    auto first = std::make_unique<SingleInstanceGuard>(kSingleInstanceMutexName);
    EXPECT_TRUE(first->claim());
    SingleInstanceGuard second(kSingleInstanceMutexName);
    EXPECT_FALSE(second.claim());
    first.reset();
    SingleInstanceGuard third(kSingleInstanceMutexName);
    EXPECT_FALSE(third.claim());

    // Each guard asked for the mutex without owning it and released its handle on the way out, which the
    // system refuses for a mutex not owned; no handle was closed.
    const std::vector<std::string> calls = machine().journal.Calls();
    EXPECT_EQ(3, std::count(calls.begin(), calls.end(), "CreateMutexA"));
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "ReleaseMutex"));
    EXPECT_EQ(0, std::count(calls.begin(), calls.end(), "CloseHandle"));
    const std::string request = "CreateMutexA(NULL, FALSE, \"ThisIsBrontypeMutex\") -> ";
    EXPECT_EQ(request, machine().journal.Lines()[0].substr(0, request.size()));
}

TEST_F(StartUpTest, AMutexThatCannotBeCreatedCountsAsAnotherCopyAndNothingIsReleased) {
    machine().faults.FailAll("CreateMutexA");
    {
        SingleInstanceGuard guard(kSingleInstanceMutexName);
        EXPECT_FALSE(guard.claim());
    }
    EXPECT_EQ(std::vector<std::string>{"CreateMutexA"}, machine().journal.Calls());
}

TEST_F(StartUpTest, AnotherNameDoesNotKeepTheProgramOut) {
    SingleInstanceGuard other("ThisIsAnotherMutex");
    EXPECT_TRUE(other.claim());
    SingleInstanceGuard guard(kSingleInstanceMutexName);
    EXPECT_TRUE(guard.claim());
}

// What each start ends with, as a script sees it: 0 when nothing was refused (the main window's own end
// decides then), and for each refusal a code of its own, the first refusal's where the user read two
// messages, and the messages in the order they are shown.
TEST_F(StartUpTest, EachRefusalEndsTheProgramWithItsOwnExitCode) {
    const struct {
        const char* label;
        DWORD platform, major, minor;
        bool queried;
        int width, height;
        bool anotherCopy, nameFails;
        std::vector<UINT> messages;
        int exitCode;
    } rows[] = {
        {"Windows XP, 1024 x 768", VER_PLATFORM_WIN32_NT, 5, 1, true, 1024, 768, false, false, {}, 7},
        {"Windows 2000, 1280 x 1024", VER_PLATFORM_WIN32_NT, 5, 0, true, 1280, 1024, false, false, {}, 7},
        {"Windows 98",
         VER_PLATFORM_WIN32_WINDOWS,
         4,
         10,
         true,
         1280,
         1024,
         false,
         false,
         {IDS_UNSUPPORTED_SYSTEM},
         OPTIVUE_EXIT_UNSUPPORTED_SYSTEM},
        {"the version unknown",
         VER_PLATFORM_WIN32_NT,
         5,
         1,
         false,
         1024,
         768,
         false,
         false,
         {IDS_UNSUPPORTED_SYSTEM},
         OPTIVUE_EXIT_UNSUPPORTED_SYSTEM},
        {"1023 x 768",
         VER_PLATFORM_WIN32_NT,
         5,
         1,
         true,
         1023,
         768,
         false,
         false,
         {IDS_SCREEN_TOO_SMALL},
         OPTIVUE_EXIT_SCREEN_TOO_SMALL},
        {"1024 x 767",
         VER_PLATFORM_WIN32_NT,
         5,
         0,
         true,
         1024,
         767,
         false,
         false,
         {IDS_SCREEN_TOO_SMALL},
         OPTIVUE_EXIT_SCREEN_TOO_SMALL},
        {"Windows NT 4 on 800 x 600",
         VER_PLATFORM_WIN32_NT,
         4,
         0,
         true,
         800,
         600,
         false,
         false,
         {IDS_UNSUPPORTED_SYSTEM, IDS_SCREEN_TOO_SMALL},
         OPTIVUE_EXIT_UNSUPPORTED_SYSTEM},
        {"another copy runs",
         VER_PLATFORM_WIN32_NT,
         5,
         1,
         true,
         1024,
         768,
         true,
         false,
         {},
         OPTIVUE_EXIT_ALREADY_RUNNING},
        {"another copy runs, on Windows 98",
         VER_PLATFORM_WIN32_WINDOWS,
         4,
         10,
         true,
         800,
         600,
         true,
         false,
         {},
         OPTIVUE_EXIT_ALREADY_RUNNING},
        {"the name cannot be had",
         VER_PLATFORM_WIN32_NT,
         5,
         1,
         true,
         1024,
         768,
         false,
         true,
         {},
         OPTIVUE_EXIT_ALREADY_RUNNING},
    };
    // The main window's own end, for a start that nothing refused.
    constexpr int kMainWindowsEnd = 7;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        ResetToSystem(row.platform, row.major, row.minor);
        if (!row.queried) machine().faults.FailAll("GetVersionExA");
        std::unique_ptr<SingleInstanceGuard> first;
        if (row.anotherCopy) {
            first = std::make_unique<SingleInstanceGuard>(kSingleInstanceMutexName);
            ASSERT_TRUE(first->claim());
        }
        if (row.nameFails) machine().faults.FailAll("CreateMutexA");

        std::vector<UINT> shown;
        const int exitCode = RunAsOnlyCopy(kSingleInstanceMutexName, [&] {
            const OsVersionProbe probe;
            const StartRefusals refusals = RefusalsAtStart(probe.kind(), row.width, row.height);
            shown.assign(refusals.messageRows, refusals.messageRows + refusals.count);
            return refusals.count ? refusals.exitCode : kMainWindowsEnd;
        });
        EXPECT_EQ(row.messages, shown);
        EXPECT_EQ(row.exitCode, exitCode);
    }
    // Each refusal's code differs from a completed command's (0), from a command that could not change
    // everything (1) and from the others.
    const std::vector<int> codes = {0, OPTIVUE_EXIT_NOT_ALL_CHANGED, OPTIVUE_EXIT_UNSUPPORTED_SYSTEM,
                                    OPTIVUE_EXIT_SCREEN_TOO_SMALL, OPTIVUE_EXIT_ALREADY_RUNNING};
    for (size_t i = 0; i < codes.size(); ++i)
        for (size_t j = i + 1; j < codes.size(); ++j) EXPECT_NE(codes[i], codes[j]) << i << " and " << j;
}

}  // namespace
