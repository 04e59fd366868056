// The day panel's costs: RotateBlend against Qt's own smooth rotation of the same
// picture, and a whole render of a busy day split into its steps.
#include "panel/RotateBlend.h"
#include "panel/Skin.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QThreadPool>
#include <QTransform>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {
// A text picture like the panel's: lines of 11-pixel text down a white picture.
QImage sampleTextPicture()
{
    QImage text(kSkinWidth, kSkinHeight, QImage::Format_RGB32);
    text.fill(Qt::white);
    QPainter p(&text);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    p.setFont(font);
    const QColor colours[] = {Qt::black, QColor(128, 0, 0), QColor(0, 96, 0), QColor(0, 0, 128)};
    int i = 0;
    for (int y = 50; y < 238; y += 14, ++i) {
        p.setPen(colours[i % 4]);
        p.drawText(QRect(50, y, y / 9 + 123, 13), Qt::AlignLeft, QStringLiteral("Čt 14. 5.  Svátek má Pankrác [35.]"));
    }
    return text;
}

const QImage& textPicture()
{
    static const QImage picture = sampleTextPicture();
    return picture;
}

const QImage& workingSkin()
{
    static const QImage skin = LoadSkin().convertToFormat(QImage::Format_RGB32);
    return skin;
}

void BM_RotateBlend(benchmark::State& state)
{
    const QImage& skin = workingSkin();
    for (auto _ : state) {
        QImage out;
        RotateBlend(out, textPicture(), &skin, -180);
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

// The same with Qt's worker threads switched off: its cost on one core.
void BM_QtTransformedSmoothOneThread(benchmark::State& state)
{
    const QTransform rotation = QTransform().rotate(-18);
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    for (auto _ : state) {
        QImage out = textPicture().transformed(rotation, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(out.constBits());
    }
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
}
BENCHMARK(BM_QtTransformedSmoothOneThread)->Unit(benchmark::kMicrosecond);

// Both in turns within one loop; the counter "ratio" is ours / Qt's time (goal <= 1).
void BM_RotateBlendVsQt(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const QImage& skin = workingSkin();
    const QTransform rotation = QTransform().rotate(-18);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        QImage out;
        RotateBlend(out, textPicture(), &skin, -180);
        benchmark::DoNotOptimize(out.constBits());
        const auto t1 = Clock::now();
        QImage qt = textPicture().transformed(rotation, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(qt.constBits());
        const auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ours_us"] = ours * 1e6 / double(state.iterations());
    state.counters["qt_us"] = theirs * 1e6 / double(state.iterations());
    state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_RotateBlendVsQt)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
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
