// What a benchmark counts its runs with, and how it sums them up.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace e2e {

// How many times a benchmark measures each case: OPTIVUE_BENCHMARK_RUNS (set by tests/wine/benchmark), 3
// when it is not a positive number.
inline int BenchmarkRuns() {
    const char* runs = std::getenv("OPTIVUE_BENCHMARK_RUNS");
    return runs && std::atoi(runs) > 0 ? std::atoi(runs) : 3;
}

template <class T>
T Median(std::vector<T> values) {
    if (values.empty()) return T();
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace e2e
