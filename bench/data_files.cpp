// Loading and saving a data file of 100,000 entries, each against the bare minimum of
// the same work, measured in the same run:
//   load  (LoadEntries into the entry table)  vs  read the file, walk its tags and
//         decode its strings;
//   save  (SaveEntries: encode the rows, temporary file, flush to the disk, backup and
//         renames)  vs  create a file, write the same bytes, flush it to the disk.
// Run: build/bench/bench_data_files --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "ManyEntries.h"
#include "data/DataFile.h"
#include "data/EntryDocument.h"
#include "platform/Clock.h"
#include "platform/FileAccess.h"
#include "platform/Prompter.h"
#include "platform/ValueStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {
constexpr int kEntries = 100000;

// Data files live next to the build (a real disk, where flushing costs what it costs).
struct Files {
    QTemporaryDir dir { QDir::currentPath() + QStringLiteral("/bench_data_files_XXXXXX") };
    QString input = dir.filePath(QStringLiteral("input.dtx"));
    QByteArray bytes;

    Files()
    {
        const QList<TAnniversary> entries = bench::ManyEntries(kEntries);
        bytes = WriteDataFile(std::nullopt, 38353.0, entries);
        QFile f(input);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
};

Files& files()
{
    static Files f;
    return f;
}

const Regional kRegional(Regional::Czech);
const FixedClock kClock(QDate(2024, 6, 15));

void BM_Load_EntryTable(benchmark::State& state)
{
    NonInteractivePrompter prompter;
    EntryDocument doc(kRegional, kClock, prompter, LocalFileAccess::instance());
    for (auto _ : state) {
        doc.ClearRows();
        doc.LoadEntries(files().input, true, true);
        benchmark::DoNotOptimize(doc.table().RecordCount());
    }
    state.counters["entries"] = doc.table().RecordCount();
}

void BM_Load_BarePass(benchmark::State& state)
{
    qsizetype chars = 0;
    for (auto _ : state) {
        QByteArray bytes;
        QString error;
        LocalFileAccess::instance().readAll(files().input, bytes, error);
        ValueReader r(bytes);
        r.skipValue(); // the header date
        r.readListBegin();
        chars = 0;
        while (!r.endOfList()) {
            benchmark::DoNotOptimize(r.readInteger());
            if (r.peekTag() == ValueTag::Int8)
                benchmark::DoNotOptimize(r.readInteger());
            const QString name = r.readString();
            chars += name.size();
        }
        r.readListEnd();
        benchmark::DoNotOptimize(chars);
    }
}

void BM_Save_SaveEntries(benchmark::State& state)
{
    NonInteractivePrompter prompter;
    EntryDocument doc(kRegional, kClock, prompter, LocalFileAccess::instance());
    doc.LoadEntries(files().input, true, true);
    const QString out = files().dir.filePath(QStringLiteral("saved.dtx"));
    for (auto _ : state)
        doc.SaveEntries(out, false, true);
    QFile f(out);
    f.open(QIODevice::ReadOnly);
    if (f.readAll() != files().bytes)
        state.SkipWithError("the saved file differs from the input");
}

void BM_Save_WriteSameBytes(benchmark::State& state)
{
    const QString out = files().dir.filePath(QStringLiteral("written.dtx"));
    // The bare write: one file truncated and written in place, flushed to the disk.
    for (auto _ : state) {
        QFile f(out);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(files().bytes);
        f.flush();
        ::fsync(f.handle());
        f.close();
    }
}
} // namespace

BENCHMARK(BM_Load_EntryTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_BarePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save_SaveEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save_WriteSameBytes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
