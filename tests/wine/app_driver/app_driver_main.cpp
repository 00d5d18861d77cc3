// app_driver.exe: the end-to-end tests of optivue.exe under Wine. Each run of tests/wine/wine-run picks the
// language and the screen; the test filter picks the checks that belong to that set-up, and the tests set
// the system version per start of the program.
//   app_driver.exe --program=PATH [GoogleTest options]
#include "tests/wine/driver/program.h"

int main(int argc, char** argv) {
    return e2e::RunTestsOfProgram(argc, argv, "app_driver.exe --program=PATH [GoogleTest options]");
}
