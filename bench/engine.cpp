// The occurrence engine on 20,000 entries in a public and a private file and ten
// enabled packages: the cost of selecting one day, a ten-year walk backward (a reload
// at every day) against the same walk forward, and where a reload's time goes.
#include "data/AnniversaryKind.h"
#include "data/OccurrenceEngine.h"
#include "platform/Clock.h"
#include "platform/DayNumber.h"
#include "platform/Registry.h"
#include "platform/ValueStream.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>

namespace {
constexpr int kEntries = 20000;
constexpr int kPackages = 10;
constexpr int kWalkDays = 3653;
const QDate kToday(2026, 6, 15);

// The data folder, built once: 4,000 public, 4,000 private and 10 × 1,200 package
// entries of every kind, dates spread over a century, reminders around today.
struct Data {
    QTemporaryDir dir;
    QString publicFile;
    QString privateFile;
    QString packages;

    Data()
    {
        publicFile = dir.filePath(QStringLiteral("verejne.dtx"));
        privateFile = dir.filePath(QStringLiteral("osobni.dtx"));
        packages = dir.filePath(QStringLiteral("balicky/"));
        QDir().mkpath(packages);
        std::mt19937 random(1986);
        const auto write = [&](const QString& path, int count) {
            QByteArray out;
            ValueWriter w(out);
            w.writeString(QStringLiteral("0123456789abcdef0123456789abcdef")); // a password record
            w.writeListBegin();
            for (int i = 0; i < count; ++i) {
                const int kind = static_cast<int>(random() % 5);
                QDate date = QDate(1930, 1, 1).addDays(static_cast<qint64>(random() % 36500));
                if (kind == akReminder)
                    date = kToday.addDays(static_cast<qint64>(random() % 7300) - 3650);
                w.writeInteger(static_cast<std::int32_t>(DayNumber::fromDate(date)));
                w.writeInt8(static_cast<std::int8_t>(kind));
                w.writeString(QStringLiteral("Jméno Příjmení %1").arg(i));
            }
            w.writeListEnd();
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(out);
        };
        write(publicFile, 4000);
        write(privateFile, 4000);
        const int perPackage = (kEntries - 8000) / kPackages;
        for (int p = 0; p < kPackages; ++p)
            write(packages + QStringLiteral("balicek%1.imp").arg(p, 2, 10, QLatin1Char('0')), perPackage);
    }
};

Data& data()
{
    static Data d;
    return d;
}

struct Setup {
    FixedClock clock { kToday };
    RegistryRoot user; // no flags: every package enabled
    OccurrenceEngine engine { clock, &user };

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

// Both ten-year walks in one run, one day at a time as the search goes: forward from
// today (a reload every 250 days), backward to today (a reload at every day).
void BM_TenYearWalks(benchmark::State& state)
{
    std::chrono::steady_clock::duration forward {}, backward {};
    std::int64_t walks = 0;
    std::int64_t backwardReloads = 0;
    for (auto _ : state) {
        {
            Setup s;
            s.engine.ReloadOccurrences(kToday);
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kWalkDays; ++i)
                benchmark::DoNotOptimize(s.engine.SelectDayEntries(kToday.addDays(i)));
            forward += std::chrono::steady_clock::now() - t0;
        }
        {
            Setup s;
            s.engine.ReloadOccurrences(kToday.addDays(kWalkDays));
            s.engine.resetProfile();
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = kWalkDays - 1; i >= 0; --i)
                benchmark::DoNotOptimize(s.engine.SelectDayEntries(kToday.addDays(i)));
            backward += std::chrono::steady_clock::now() - t0;
            backwardReloads += s.engine.profile().reloads;
        }
        ++walks;
    }
    const double fwd = perDayUs(forward, walks * kWalkDays);
    const double back = perDayUs(backward, walks * kWalkDays);
    state.counters["forward_us_per_day"] = fwd;
    state.counters["backward_us_per_day"] = back;
    state.counters["backward_over_forward"] = back / fwd;
    state.counters["reloads_backward"] = static_cast<double>(backwardReloads) / static_cast<double>(walks);
}
BENCHMARK(BM_TenYearWalks)->Unit(benchmark::kMillisecond)->Iterations(3);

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
