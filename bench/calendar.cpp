// Name-day and holiday look-ups, as the search calls them once per examined day.
#include "calendar/Holidays.h"
#include "calendar/NameDayCalendar.h"

#include <benchmark/benchmark.h>

namespace {
NameDayCalendar& calendar()
{
    static NameDayCalendar cal = [] {
        NameDayCalendar c;
        c.setCalendar(NameDayCalendar::Czech);
        c.LoadCalendar();
        return c;
    }();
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
        if (d.year() > 2035)
            d = QDate(2026, 1, 1);
    }
}
BENCHMARK(BM_GetNameDay);

void BM_GetDayType(benchmark::State& state)
{
    QDate d(2026, 1, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetDayType(calendar(), d, state.range(0) != 0));
        d = d.addDays(1);
        if (d.year() > 2035)
            d = QDate(2026, 1, 1);
    }
}
BENCHMARK(BM_GetDayType)->Arg(0)->Arg(1);

void BM_FindFirstName(benchmark::State& state)
{
    const QString typed[] = { QStringLiteral("jiri novak"), QStringLiteral("JAN NOVÁK"), QStringLiteral("Xyz Abc") };
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(calendar().FindFirstName(typed[i]));
        i = (i + 1) % std::size(typed);
    }
}
BENCHMARK(BM_FindFirstName);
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
