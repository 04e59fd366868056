// The occurrence engine on 20,000 entries in a public and a private file and ten
// enabled packages: the cost of selecting one day, ten-year walks forward and backward
// (and backward with a reload at every day, as a walk that does not say its direction
// makes), ten-year searches without a hit, and where a reload's time goes. The engine
// is watched through its seams: the files it reads come through TimedFiles, and each
// reload refreshes the tray once.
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

using Clock = std::chrono::steady_clock;

// The disk, with how many files were read whole and how long that took.
class TimedFiles final : public FileAccess {
public:
    std::int64_t filesRead = 0;
    Clock::duration reading {};

    FileKind kind(const QString& path) const override { return disk().kind(path); }
    bool readAll(const QString& path, QByteArray& out, QString& error, qint64 limit = kMaxDataFileSize) override
    {
        const auto t0 = Clock::now();
        const bool ok = disk().readAll(path, out, error, limit);
        reading += Clock::now() - t0;
        ++filesRead;
        return ok;
    }
    std::unique_ptr<ReadableFile> openForReading(const QString& path, QString& error) override
    {
        return disk().openForReading(path, error);
    }
    bool writeTarget(const QString& path, QString& target, QString& error) override
    {
        return disk().writeTarget(path, target, error);
    }
    QString replaceRefusal(const QString& path) const override { return disk().replaceRefusal(path); }
    std::unique_ptr<WritableFile> createUnique(const QString& prefix, const QString& likeFile, QString& error) override
    {
        return disk().createUnique(prefix, likeFile, error);
    }
    std::optional<QString> duplicate(const QString& existing, const QString& prefix, QString& error) override
    {
        return disk().duplicate(existing, prefix, error);
    }
    bool replace(const QString& from, const QString& to, QString& error) override
    {
        return disk().replace(from, to, error);
    }
    bool remove(const QString& path, QString& error) override { return disk().remove(path, error); }
    QStringList fileNames(const QString& folder, const QString& suffix) const override
    {
        return disk().fileNames(folder, suffix);
    }
    bool createNew(const QString& path, QByteArrayView bytes, QString& error) override
    {
        return disk().createNew(path, bytes, error);
    }
    bool rename(const QString& from, const QString& to, QString& error) override
    {
        return disk().rename(from, to, error);
    }
    void syncFolder(const QString& path) override { disk().syncFolder(path); }

private:
    static LocalFileAccess& disk() { return LocalFileAccess::instance(); }
};

struct Setup {
    FixedClock clock { kToday };
    RegistryRoot user; // no flags: every package enabled
    TimedFiles files;
    OccurrenceEngine engine { clock, files, &user };
    std::int64_t reloads = 0;

    explicit Setup(int entries = bench::kEntries)
    {
        engine.setDataFiles(data(entries).publicFile, data(entries).privateFile, data(entries).packages);
        // What the tray refresh asks of the engine between the two passes.
        engine.setUpdateTrayIcon([this] {
            ++reloads;
            benchmark::DoNotOptimize(engine.SelectDayEntries(clock.today()));
            benchmark::DoNotOptimize(engine.watchedNames());
        });
    }
};

double perDayUs(std::chrono::steady_clock::duration d, std::int64_t days)
{
    return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(days);
}

// One day of the window, by the index: cost in proportion to that day's lines. Each
// round selects a day other than the one before (the memo of the last day never
// answers), cycling through the window.
void BM_SelectDayEntries(benchmark::State& state)
{
    Setup s;
    s.engine.ReloadOccurrences(kToday);
    std::int64_t days = 0;
    std::int64_t lines = 0;
    for (auto _ : state) {
        const QDate d = kToday.addDays(days % (OccurrenceEngine::kWindowDays - 1));
        if (d == s.engine.dayEntriesDate())
            state.SkipWithError("the memo would answer");
        lines += s.engine.SelectDayEntries(d).size();
        ++days;
        if (s.reloads != 1)
            state.SkipWithError("the window was left");
    }
    state.counters["lines_per_day"] = benchmark::Counter(static_cast<double>(lines) / double(days));
    state.counters["days"] = benchmark::Counter(double(days), benchmark::Counter::kIsRate);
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
              s.reloads = 0;
              const auto t0 = std::chrono::steady_clock::now();
              for (int i = kWalkDays - 1; i >= 0; --i)
                  benchmark::DoNotOptimize(s.engine.SelectDayEntries(kToday.addDays(i), direction));
              time += std::chrono::steady_clock::now() - t0;
              reloads += s.reloads;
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
    const int entries = static_cast<int>(state.range(0));
    NameDayCalendar calendar;
    calendar.LoadCalendar();
    bench::SearchTimes times;
    std::int64_t reloads[2] {};
    std::int64_t searches = 0;
    for (auto _ : state) {
        for (const bool down : { true, false }) {
            Setup s(entries);
            // The widget's engine holds the displayed day's window when a search starts.
            s.engine.ReloadOccurrences(kToday);
            s.reloads = 0;
            AnniversarySearch search(calendar,
                [&s](QDate day, WalkDirection direction) -> const QStringList& {
                    return s.engine.SelectDayEntries(day, direction);
                },
                { QStringLiteral("Xaver Nikdo"), false, down, kToday });
            AnniversarySearch::Result result;
            times.time(down, [&] { result = search.Run(); });
            reloads[down ? 0 : 1] += s.reloads;
            if (result.found || result.examined != AnniversarySearch::kTenYears)
                state.SkipWithError("the search did not run ten years");
        }
        ++searches;
    }
    times.report(state, searches);
    state.counters["reloads_forward"] = static_cast<double>(reloads[0]) / static_cast<double>(searches);
    state.counters["reloads_backward"] = static_cast<double>(reloads[1]) / static_cast<double>(searches);
}
// Entries in all files: the growth from 10,000 to 100,000 should be no worse than linear.
BENCHMARK(BM_TenYearSearches)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(10000)->Arg(20000)->Arg(100000);

// A reload of unchanged files: the file cache answers, nothing is read.
void BM_ReloadUnchanged(benchmark::State& state)
{
    Setup s;
    s.engine.ReloadOccurrences(kToday); // fills the file cache
    s.files.filesRead = 0;
    std::int64_t i = 0;
    for (auto _ : state)
        s.engine.ReloadOccurrences(kToday.addDays(-(++i % 3000)));
    state.counters["files_read"] = static_cast<double>(s.files.filesRead);
}
BENCHMARK(BM_ReloadUnchanged)->Unit(benchmark::kMicrosecond);

// The same reload when every file has to be read again, with the two parts of it that
// grow with the files: reading them (through the engine's FileAccess) and parsing their
// bytes (measured alone, on the same bytes).
void BM_ReloadAllFilesChanged(benchmark::State& state)
{
    Setup s;
    std::int64_t reloads = 0;
    Clock::duration reloading {};
    for (auto _ : state) {
        s.engine.clearFileCache();
        const auto t0 = Clock::now();
        s.engine.ReloadOccurrences(kToday);
        reloading += Clock::now() - t0;
        ++reloads;
    }
    // Parsing alone, of the bytes of the same files.
    QList<QByteArray> contents;
    QStringList paths { data().publicFile, data().privateFile };
    for (const QString& name : LocalFileAccess::instance().fileNames(data().packages, QStringLiteral(".imp")))
        paths.append(data().packages + name);
    for (const QString& path : paths) {
        QByteArray bytes;
        QString error;
        if (!LocalFileAccess::instance().readAll(path, bytes, error))
            state.SkipWithError("a data file cannot be read");
        contents.append(bytes);
    }
    const auto t0 = Clock::now();
    for (std::int64_t i = 0; i < reloads; ++i)
        for (const QByteArray& bytes : contents)
            benchmark::DoNotOptimize(OccurrenceEngine::parseFile(bytes));
    const auto parsing = (Clock::now() - t0) / reloads;

    const auto us = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    const double n = static_cast<double>(reloads);
    state.counters["read_us"] = us(s.files.reading) / n;
    state.counters["parse_us"] = us(parsing);
    state.counters["reload_us"] = us(reloading) / n;
    state.counters["files_read"] = static_cast<double>(s.files.filesRead) / n;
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
