// The overview editor on a private data file of 100,000 entries, each figure against the
// bare work underneath it, measured in turns within the same iteration:
//   open   (create the window, which loads both data files, show it, until the grid has
//          painted)  vs  load the same file into an entry table alone;
//   sort   (a click on a sortable header, until the grid has painted again)  vs  the
//          entry table's own sort of the same rows by the same column;
//   scroll (one page down, until the grid has painted).
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_editor --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true
#include "../ManyEntries.h"
#include "calendar/NameDayCalendar.h"
#include "data/DataFile.h"
#include "data/DataFileLocations.h"
#include "data/EntryDocument.h"
#include "editor/EntryGrid.h"
#include "editor/EventForm.h"
#include "platform/Clock.h"
#include "platform/FileAccess.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {
constexpr int kEntries = 100000;

struct Files final : DataFileLocations {
    QTemporaryDir dir { QDir::currentPath() + QStringLiteral("/bench_editor_XXXXXX") };
    QString privateFile = dir.filePath(QStringLiteral("osobni.dtx"));

    Files()
    {
        const QList<TAnniversary> entries = bench::ManyEntries(kEntries);
        QFile f(privateFile);
        f.open(QIODevice::WriteOnly);
        f.write(WriteDataFile(std::nullopt, std::nullopt, entries));
    }
    DataFilePaths currentPaths() const override
    {
        return { dir.filePath(QStringLiteral("none.dtx")), privateFile, {} };
    }
    QString GetPublicDataFile() override { return currentPaths().publicDataFile; }
    QString GetPrivateDataFile() override { return privateFile; }
};

Files& files()
{
    static Files f;
    return f;
}

const Regional kRegional(Regional::Czech);
const FixedClock kClock(QDate(2024, 6, 15));

// Counts the paints of a widget.
struct PaintCounter final : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Lets events run until the widget has painted once more.
void untilPainted(PaintCounter& counter)
{
    const int before = counter.paints;
    while (counter.paints == before)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Editor {
    NonInteractivePrompter prompter;
    NameDayCalendar calendar;
    std::unique_ptr<Registry> registry = Registry::inMemory();

    Editor() { calendar.LoadCalendar(); }
    TEventForm::Services services()
    {
        TEventForm::Services s {
            .regional = kRegional, .clock = kClock, .prompter = prompter, .files = LocalFileAccess::instance()
        };
        s.locations = &files();
        s.calendar = &calendar;
        s.settings = registry.get();
        return s;
    }
};

double msSince(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

void BM_OpenToFirstPaint_vs_LoadIntoTable(benchmark::State& state)
{
    Editor editor;
    double open = 0;
    double load = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        {
            TEventForm form(editor.services());
            PaintCounter counter;
            form.findChild<TEntryGrid*>(QStringLiteral("Seznam"))->viewport()->installEventFilter(&counter);
            form.show();
            untilPainted(counter);
            open += msSince(t);
            benchmark::DoNotOptimize(form.document().table().RecordCount());
        }
        QCoreApplication::processEvents(); // the closed window's leftovers, outside the timing

        EntryDocument doc(kRegional, kClock, editor.prompter, LocalFileAccess::instance());
        t.start();
        doc.ClearRows();
        doc.LoadEntries(files().currentPaths().publicDataFile, true, true);
        doc.LoadEntries(files().privateFile, false, false);
        load += msSince(t);
        benchmark::DoNotOptimize(doc.table().RecordCount());
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["open_ms"] = open / n;
    state.counters["load_ms"] = load / n;
    state.counters["ratio"] = open / load;
}

// A shown editor with the 100,000 entries; the cursor in the empty last row.
struct ShownEditor {
    Editor editor;
    TEventForm form { editor.services() };
    TEntryGrid* grid = form.findChild<TEntryGrid*>(QStringLiteral("Seznam"));
    QHeaderView* header = form.findChild<QHeaderView*>(QStringLiteral("Header"));
    PaintCounter counter;

    ShownEditor()
    {
        grid->viewport()->installEventFilter(&counter);
        form.show();
        untilPainted(counter);
    }
    // The rows in file order again.
    void reload()
    {
        form.ClearRows();
        form.LoadEntries(files().privateFile, false, false);
        QCoreApplication::processEvents();
    }
};

void BM_HeaderClick_vs_TableSort(benchmark::State& state)
{
    const int section = static_cast<int>(state.range(0));
    ShownEditor shown;
    EntryDocument doc(kRegional, kClock, shown.editor.prompter, LocalFileAccess::instance());
    const RowComparer comparer(kRegional, QLocale(QLocale::Czech, QLocale::AnyTerritory));
    const QPoint at(shown.header->sectionViewportPosition(section) + 5, shown.header->height() / 2);
    double click = 0;
    double sort = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shown.reload();
        doc.ClearRows();
        doc.LoadEntries(files().privateFile, false, false);
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        QTest::mouseClick(shown.header->viewport(), Qt::LeftButton, {}, at);
        untilPainted(shown.counter);
        click += msSince(t);

        t.start();
        doc.table().sortByColumn(section, comparer);
        sort += msSince(t);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["click_ms"] = click / n;
    state.counters["sort_ms"] = sort / n;
    state.counters["ratio"] = click / sort;
}

void BM_ScrollOnePage(benchmark::State& state)
{
    ShownEditor shown;
    QScrollBar* bar = shown.grid->verticalScrollBar();
    bar->setValue(0);
    untilPainted(shown.counter);
    for (auto _ : state) {
        if (bar->value() + bar->pageStep() > bar->maximum()) {
            state.PauseTiming();
            bar->setValue(0);
            untilPainted(shown.counter);
            state.ResumeTiming();
        }
        bar->setValue(bar->value() + bar->pageStep());
        untilPainted(shown.counter);
    }
    state.counters["rows_per_page"] = bar->pageStep();
}

BENCHMARK(BM_OpenToFirstPaint_vs_LoadIntoTable)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HeaderClick_vs_TableSort)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
