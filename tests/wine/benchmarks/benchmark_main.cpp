// app_benchmark.exe: the benchmarks of optivue.exe under Wine, which tests/wine/benchmark runs. They measure
// and print their figures; they fail only where a run did not go as the program's tests expect.
//   app_benchmark.exe --program=PATH [GoogleTest options]
#include "tests/wine/driver/program.h"

int main(int argc, char** argv) {
    return e2e::RunTestsOfProgram(argc, argv, "app_benchmark.exe --program=PATH [GoogleTest options]");
}
