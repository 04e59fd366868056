// The day panel's costs: RotateBlend against Qt's own smooth rotation of the same
// picture (a composed busy day), and a whole RenderDayPanel split into its steps.
#include "calendar/NameDayCalendar.h"
#include "panel/DayComposer.h"
#include "panel/DayPainter.h"
#include "panel/DayPanel.h"
#include "panel/RotateBlend.h"
#include "panel/Skin.h"
#include "platform/Regional.h"

#include <QGuiApplication>
#include <QMap>
#include <QTransform>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

namespace {
using Steady = std::chrono::steady_clock;

// A busy day: Christmas Eve (a holiday), the watched name day of Adam and Eva, five
// anniversaries, and lines on the following days.
class BusyDay final : public DaySource {
public:
    BusyDay()
    {
        FLines[QDate(2026, 12, 24)] = { QStringLiteral("Eva Nováková [36.]"), QStringLiteral("Adam Dvořák [52.]"),
            QStringLiteral("Svatba Horákových [25.]"), QStringLiteral("Výročí firmy [10.]"),
            QStringLiteral("Zavolat babičce do Českých Budějovic") };
        FLines[QDate(2026, 12, 26)] = { QStringLiteral("Štěpán Černý [41.]") };
        FLines[QDate(2026, 12, 28)] = { QStringLiteral("Koupit kalendář na příští rok") };
        FWatched = { QStringLiteral("Eva Nováková"), QStringLiteral("Adam Dvořák"), QStringLiteral("Štěpán Černý") };
    }
    const QStringList& SelectDayEntries(QDate date) override
    {
        FCurrent = FLines.value(date);
        return FCurrent;
    }
    const QStringList& watchedNames() override { return FWatched; }

private:
    QMap<QDate, QStringList> FLines;
    QStringList FWatched;
    QStringList FCurrent;
};

struct Inputs {
    NameDayCalendar calendar;
    Regional regional;
    BusyDay source;
    QFont font = DayPanelFont(false);
    QImage skin = LoadSkin();
    QDate day { 2026, 12, 24 };
    Inputs()
    {
        calendar.setCalendar(NameDayCalendar::Czech);
        calendar.LoadCalendar();
    }
};

Inputs& inputs()
{
    static Inputs in;
    return in;
}

// The text picture of the busy day, unrotated: what RotateBlend gets in the program.
const QImage& textPicture()
{
    static const QImage picture = [] {
        Inputs& in = inputs();
        QtTextMeasurer measurer(in.font);
        const auto items = ComposeDayPanel(in.day, 0, in.calendar, in.source, in.regional, measurer);
        return PaintDayPanel(items, in.font, in.skin.size());
    }();
    return picture;
}

const QImage& workingSkin()
{
    static const QImage skin = inputs().skin.convertToFormat(QImage::Format_RGB32);
    return skin;
}

void BM_RotateBlend(benchmark::State& state)
{
    for (auto _ : state) {
        QImage out;
        RotateBlend(out, textPicture(), &workingSkin(), -180);
        benchmark::DoNotOptimize(out.constBits());
    }
}
BENCHMARK(BM_RotateBlend)->Unit(benchmark::kMicrosecond);

void BM_QtTransformedSmooth(benchmark::State& state)
{
    const QTransform rotation = QTransform().rotate(-18);
    for (auto _ : state) {
        QImage out = textPicture().transformed(rotation, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(out.constBits());
    }
}
BENCHMARK(BM_QtTransformedSmooth)->Unit(benchmark::kMicrosecond);

// The processor time of the whole process: Qt's smooth transform splits its work over
// its pool threads, which the main thread's time (and the wall clock) would not count.
double processCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Both in turns within one loop, on the same picture; the counters "ratio" (wall clock)
// and "cpu_ratio" (processor time of all threads) are ours over Qt's (goal: at most 1).
// Ours also blends onto the skin; Qt's only rotates.
void BM_RotateBlendVsQt(benchmark::State& state)
{
    const QTransform rotation = QTransform().rotate(-18);
    double ours = 0, theirs = 0, oursCpu = 0, theirsCpu = 0;
    for (auto _ : state) {
        const auto t0 = Steady::now();
        const double c0 = processCpuSeconds();
        QImage out;
        RotateBlend(out, textPicture(), &workingSkin(), -180);
        benchmark::DoNotOptimize(out.constBits());
        const auto t1 = Steady::now();
        const double c1 = processCpuSeconds();
        QImage qt = textPicture().transformed(rotation, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(qt.constBits());
        const auto t2 = Steady::now();
        const double c2 = processCpuSeconds();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
        oursCpu += c1 - c0;
        theirsCpu += c2 - c1;
    }
    const double n = double(state.iterations());
    state.counters["ours_us"] = ours * 1e6 / n;
    state.counters["qt_us"] = theirs * 1e6 / n;
    state.counters["ratio"] = ours / theirs;
    state.counters["ours_cpu_us"] = oursCpu * 1e6 / n;
    state.counters["qt_cpu_us"] = theirsCpu * 1e6 / n;
    state.counters["cpu_ratio"] = oursCpu / theirsCpu;
}
BENCHMARK(BM_RotateBlendVsQt)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The whole render of the busy day as the window runs it (forced), at scale 1 and at
// scale 2 (a screen scaled by 2: four times the pixels), and how the 1x render splits:
// compose (lookups and text measuring), paint (text picture), finish (rotate + blend).
void BM_RenderDayPanelBusyDay(benchmark::State& state)
{
    Inputs& in = inputs();
    DayPanel panel(in.regional);
    panel.setFont(in.font);
    panel.setSkin(state.range(0) == 1 ? in.skin : LoadSkin(int(state.range(0))));
    for (auto _ : state) {
        const QImage picture = panel.Render(in.day, 0, in.calendar, in.source);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_RenderDayPanelBusyDay)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_RenderDayPanelSplit(benchmark::State& state)
{
    Inputs& in = inputs();
    QtTextMeasurer measurer(in.font);
    double compose = 0, paint = 0, finish = 0;
    for (auto _ : state) {
        const auto t0 = Steady::now();
        const auto items = ComposeDayPanel(in.day, 0, in.calendar, in.source, in.regional, measurer);
        const auto t1 = Steady::now();
        QImage picture = PaintDayPanel(items, in.font, in.skin.size());
        const auto t2 = Steady::now();
        FinishDayPanel(picture, workingSkin()); // the window converts its skin once
        const auto t3 = Steady::now();
        benchmark::DoNotOptimize(picture.constBits());
        compose += std::chrono::duration<double>(t1 - t0).count();
        paint += std::chrono::duration<double>(t2 - t1).count();
        finish += std::chrono::duration<double>(t3 - t2).count();
    }
    const double n = double(state.iterations());
    state.counters["compose_us"] = compose * 1e6 / n;
    state.counters["paint_us"] = paint * 1e6 / n;
    state.counters["finish_us"] = finish * 1e6 / n;
}
BENCHMARK(BM_RenderDayPanelSplit)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
} // namespace

int main(int argc, char** argv)
{
    // Fonts need a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
