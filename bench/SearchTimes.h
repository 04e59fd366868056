#pragma once
// The forward and backward ten-year searches of the engine and the Find dialog
// benchmarks: wall clock and processor time per direction, reported per search.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <ctime>

namespace bench {
class SearchTimes {
public:
    // Times one search in the direction `down` (true: forward).
    template <typename Search> void time(bool down, Search&& search)
    {
        const auto t0 = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        search();
        FCpu[down ? 0 : 1] += std::clock() - c0;
        FTimes[down ? 0 : 1] += std::chrono::steady_clock::now() - t0;
    }

    // forward_ms, backward_ms, their ratio, and the processor times, over `searches`
    // searches each way.
    void report(benchmark::State& state, std::int64_t searches) const
    {
        const auto ms = [&](std::chrono::steady_clock::duration d) {
            return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(searches);
        };
        // Processor time as well: on a busy machine the wall clock also counts the waits.
        const auto cpuMs = [&](std::clock_t c) {
            return 1000.0 * static_cast<double>(c) / CLOCKS_PER_SEC / static_cast<double>(searches);
        };
        state.counters["forward_ms"] = ms(FTimes[0]);
        state.counters["backward_ms"] = ms(FTimes[1]);
        state.counters["backward_over_forward"] = ms(FTimes[1]) / ms(FTimes[0]);
        state.counters["forward_cpu_ms"] = cpuMs(FCpu[0]);
        state.counters["backward_cpu_ms"] = cpuMs(FCpu[1]);
    }

private:
    std::chrono::steady_clock::duration FTimes[2] {};
    std::clock_t FCpu[2] {};
};
} // namespace bench
