// Name-day and holiday look-ups, as the search calls them once per examined day.
#include "calendar/Holidays.h"
#include "calendar/NameDayCalendar.h"

#include <benchmark/benchmark.h>

namespace {
// Chooses the calendar with setCalendar and then loads it, returning the loaded calendar by value.
NameDayCalendar loaded(std::uint8_t which)
{
    NameDayCalendar c;
    c.setCalendar(which);
    c.LoadCalendar();
    return c;
}

NameDayCalendar& calendar()
{
    // A function-local static, so the Czech calendar is loaded on the first call only and shared
    // by later benchmarks.
    static NameDayCalendar cal = loaded(NameDayCalendar::Czech);
    return cal;
}

NameDayCalendar& slovakCalendar()
{
    static NameDayCalendar cal = loaded(NameDayCalendar::Slovak);
    return cal;
}

void BM_GetNameDay(benchmark::State& state)
{
    const QStringList watched { QStringLiteral("Jan Novák"), QStringLiteral("Eva Malá"),
        QStringLiteral("Petr Dvořák") };
    QDate d(2026, 1, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(calendar().GetNameDay(d, watched));
        d = d.addDays(1);
        // Wraps back after 2035-12-31, so the look-ups cycle over the same ten years of 3,652
        // days.
        if (d.year() > 2035)
            d = QDate(2026, 1, 1);
    }
}
BENCHMARK(BM_GetNameDay);

// A ten-year walk, day by day; the Slovak calendar has the most rows of the law by year.
void walkDayTypes(benchmark::State& state, const NameDayCalendar& cal)
{
    QDate d(2026, 1, 1);
    for (auto _ : state) {
        // Arg(0) and Arg(1) below run the walk once with false and once with true as the last
        // argument.
        benchmark::DoNotOptimize(GetDayType(cal, d, state.range(0) != 0));
        d = d.addDays(1);
        if (d.year() > 2035)
            d = QDate(2026, 1, 1);
    }
}

void BM_GetDayType(benchmark::State& state)
{
    walkDayTypes(state, calendar());
}
BENCHMARK(BM_GetDayType)->Arg(0)->Arg(1);

void BM_GetDayTypeSlovak(benchmark::State& state)
{
    walkDayTypes(state, slovakCalendar());
}
BENCHMARK(BM_GetDayTypeSlovak)->Arg(0)->Arg(1);

void BM_FindFirstName(benchmark::State& state)
{
    const QString typed[] = { QStringLiteral("jiri novak"), QStringLiteral("JAN NOVÁK"), QStringLiteral("Xyz Abc") };
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(calendar().FindFirstName(typed[i]));
        // Cycles 0, 1, 2, 0, … so each round looks up the next of the three typed strings.
        i = (i + 1) % std::size(typed);
    }
}
BENCHMARK(BM_FindFirstName);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Any argument the library did not recognise ends the run with exit code 1 before any
    // benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
