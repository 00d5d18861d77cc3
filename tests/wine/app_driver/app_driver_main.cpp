// app_driver.exe: the end-to-end tests of optivue.exe under Wine. Each run of tests/wine/wine-run picks the
// language and the screen; the test filter picks the checks that belong to that set-up, and the tests set
// the system version per start of the program.
//   app_driver.exe --program=PATH [GoogleTest options]
#include "tests/wine/driver/program.h"

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    e2e::SetProgramPath(e2e::OptionValue(argc, argv, "--program="));
    if (e2e::ProgramPath().empty()) {
        std::fprintf(stderr, "usage: app_driver.exe --program=PATH [GoogleTest options]\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
