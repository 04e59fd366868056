// The occurrence engine on 20,000 entries in a public and a private file and ten
// enabled packages: the cost of selecting one day, ten-year walks forward and backward
// (and backward with a reload at every day, as a walk that does not say its direction
// makes), ten-year searches without a hit, and where a reload's time goes.
#include "EngineData.h"
#include "SearchTimes.h"
#include "calendar/NameDayCalendar.h"
#include "data/AnniversarySearch.h"
#include "data/OccurrenceEngine.h"
#include "platform/Clock.h"
#include "platform/FileAccess.h"
#include "platform/Registry.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {
constexpr int kWalkDays = 3653;
using bench::data;
using bench::kToday;

struct Setup {
    FixedClock clock { kToday };
    RegistryRoot user; // no flags: every package enabled
    OccurrenceEngine engine { clock, LocalFileAccess::instance(), &user };

    Setup()
    {
        engine.setDataFiles(data().publicFile, data().privateFile, data().packages);
        // What the tray refresh asks of the engine between the two passes.
        engine.setUpdateTrayIcon([this] {
            benchmark::DoNotOptimize(engine.SelectDayEntries(clock.today()));
            benchmark::DoNotOptimize(engine.watchedNames());
        });
    }
};

double perDayUs(std::chrono::steady_clock::duration d, std::int64_t days)
{
    return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(days);
}

// One day of the window, by the index: cost in proportion to that day's lines.
void BM_SelectDayEntries(benchmark::State& state)
{
    Setup s;
    s.engine.ReloadOccurrences(kToday);
    std::int64_t days = 0;
    std::int64_t lines = 0;
    for (auto _ : state) {
        // Two different days per round, so the memo never answers.
        for (int i = 0; i < 2; ++i) {
            const QDate d = kToday.addDays((days % 249) + i);
            lines += s.engine.SelectDayEntries(d).size();
        }
        ++days;
        if (s.engine.profile().reloads != 1)
            state.SkipWithError("the window was left");
    }
    state.counters["lines_per_day"] = benchmark::Counter(static_cast<double>(lines) / (2.0 * double(days)));
    state.counters["days"] = benchmark::Counter(2.0 * double(days), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SelectDayEntries);

// For comparison: the same day found by scanning every line of FOccurrences.
void BM_SelectByFullScan(benchmark::State& state)
{
    Setup s;
    s.engine.ReloadOccurrences(kToday);
    const QList<Occurrence> all = s.engine.occurrences();
    std::int64_t days = 0;
    QStringList out;
    for (auto _ : state) {
        const std::int32_t key = OccurrenceEngine::dateKey(kToday.addDays(days % 249));
        out.clear();
        for (const Occurrence& o : all)
            if (o.key == key)
                out.append(o.text);
        benchmark::DoNotOptimize(out);
        ++days;
    }
    state.counters["lines_in_list"] = benchmark::Counter(static_cast<double>(all.size()));
}
BENCHMARK(BM_SelectByFullScan);

// The ten-year walks in one run, one day at a time as the search goes: forward from
// today, backward to today saying so (a reload per window either way), and backward
// without saying so (a reload at every day).
void BM_TenYearWalks(benchmark::State& state)
{
    std::chrono::steady_clock::duration forward {}, backward {}, backwardDayByDay {};
    std::int64_t walks = 0;
    std::int64_t backwardReloads = 0;
    std::int64_t dayByDayReloads = 0;
    const auto walkBack
        = [](std::chrono::steady_clock::duration& time, std::int64_t& reloads, WalkDirection direction) {
              Setup s;
              s.engine.ReloadOccurrences(kToday.addDays(kWalkDays));
              s.engine.resetProfile();
              const auto t0 = std::chrono::steady_clock::now();
              for (int i = kWalkDays - 1; i >= 0; --i)
                  benchmark::DoNotOptimize(s.engine.SelectDayEntries(kToday.addDays(i), direction));
              time += std::chrono::steady_clock::now() - t0;
              reloads += s.engine.profile().reloads;
          };
    for (auto _ : state) {
        {
            Setup s;
            s.engine.ReloadOccurrences(kToday);
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kWalkDays; ++i)
                benchmark::DoNotOptimize(s.engine.SelectDayEntries(kToday.addDays(i)));
            forward += std::chrono::steady_clock::now() - t0;
        }
        walkBack(backward, backwardReloads, WalkDirection::Backward);
        walkBack(backwardDayByDay, dayByDayReloads, WalkDirection::Forward);
        ++walks;
    }
    const double fwd = perDayUs(forward, walks * kWalkDays);
    const double back = perDayUs(backward, walks * kWalkDays);
    const double dayByDay = perDayUs(backwardDayByDay, walks * kWalkDays);
    state.counters["forward_us_per_day"] = fwd;
    state.counters["backward_us_per_day"] = back;
    state.counters["backward_over_forward"] = back / fwd;
    state.counters["reloads_backward"] = static_cast<double>(backwardReloads) / static_cast<double>(walks);
    state.counters["day_by_day_us_per_day"] = dayByDay;
    state.counters["day_by_day_over_forward"] = dayByDay / fwd;
}
BENCHMARK(BM_TenYearWalks)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ten-year searches for a text that is nowhere, forward and backward in one run, as the
// widget runs them but without the progress window: the name day, the short holiday
// text and the lines of every day, 3653 days each way, stopping at the ten-year mark.
void BM_TenYearSearches(benchmark::State& state)
{
    NameDayCalendar calendar;
    calendar.LoadCalendar();
    bench::SearchTimes times;
    std::int64_t reloads[2] {};
    std::int64_t searches = 0;
    for (auto _ : state) {
        for (const bool down : { true, false }) {
            Setup s;
            // The widget's engine holds the displayed day's window when a search starts.
            s.engine.ReloadOccurrences(kToday);
            s.engine.resetProfile();
            AnniversarySearch search(calendar,
                [&s](QDate day, WalkDirection direction) -> const QStringList& {
                    return s.engine.SelectDayEntries(day, direction);
                },
                { QStringLiteral("Xaver Nikdo"), false, down, kToday });
            AnniversarySearch::Result result;
            times.time(down, [&] { result = search.Run(); });
            reloads[down ? 0 : 1] += s.engine.profile().reloads;
            if (result.found || result.examined != AnniversarySearch::kTenYears)
                state.SkipWithError("the search did not run ten years");
        }
        ++searches;
    }
    times.report(state, searches);
    state.counters["reloads_forward"] = static_cast<double>(reloads[0]) / static_cast<double>(searches);
    state.counters["reloads_backward"] = static_cast<double>(reloads[1]) / static_cast<double>(searches);
}
BENCHMARK(BM_TenYearSearches)->Unit(benchmark::kMillisecond)->Iterations(5);

// A reload of unchanged files, and where its time goes.
void BM_ReloadUnchanged(benchmark::State& state)
{
    Setup s;
    s.engine.ReloadOccurrences(kToday); // fills the file cache
    s.engine.resetProfile();
    std::int64_t i = 0;
    for (auto _ : state)
        s.engine.ReloadOccurrences(kToday.addDays(-(++i % 3000)));
    const auto& p = s.engine.profile();
    const double n = static_cast<double>(p.reloads);
    state.counters["check_us"] = static_cast<double>(p.checkNs) / 1000.0 / n;
    state.counters["parse_us"] = static_cast<double>(p.parseNs) / 1000.0 / n;
    state.counters["rebuild_us"] = static_cast<double>(p.reloadNs - p.checkNs - p.parseNs) / 1000.0 / n;
    state.counters["files_parsed"] = static_cast<double>(p.filesParsed);
}
BENCHMARK(BM_ReloadUnchanged)->Unit(benchmark::kMicrosecond);

// The same reload when every file has to be read again.
void BM_ReloadAllFilesChanged(benchmark::State& state)
{
    Setup s;
    for (auto _ : state) {
        s.engine.clearFileCache();
        s.engine.ReloadOccurrences(kToday);
    }
    const auto& p = s.engine.profile();
    const double n = static_cast<double>(p.reloads);
    state.counters["check_us"] = static_cast<double>(p.checkNs) / 1000.0 / n;
    state.counters["parse_us"] = static_cast<double>(p.parseNs) / 1000.0 / n;
    state.counters["rebuild_us"] = static_cast<double>(p.reloadNs - p.checkNs - p.parseNs) / 1000.0 / n;
}
BENCHMARK(BM_ReloadAllFilesChanged)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
