// The whole search as the user starts it from the Find dialog, offscreen: the widget
// with the real engine on the engine benchmarks' 20,000 entries, the progress window
// with its animation, the messages let through at every day, the ten-year question
// (answered Cancel) and the closing message. Forward and backward in one run.
#include "../EngineData.h"
#include "data/OccurrenceEngine.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "shell/FindDialog.h"
#include "shell/MainForm.h"
#include "shell/ShellAdapters.h"
#include "shell/ShellSettings.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

namespace {
using bench::data;
using bench::kToday;

// Answers the ten-year question with Cancel and counts the boxes.
class SilentPrompter final : public Prompter {
public:
    int messages = 0;
    Answer message(const QString&, const QString&, MessageKind, const QList<Answer>& buttons) override
    {
        ++messages;
        return buttons.contains(Answer::Cancel) ? Answer::Cancel : Answer::Ok;
    }
    std::optional<QString> password(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> chooseFile(const FileDialogRequest&) override { return std::nullopt; }
};

void BM_DialogSearch(benchmark::State& state)
{
    QTemporaryDir dir;
    SilentPrompter prompter;
    FixedClock clock { kToday };
    SystemPaths paths;
    paths.programFolder = dir.path() + u'/';
    paths.loginName = QStringLiteral("jana");
    paths.documentsFolder = dir.filePath(QStringLiteral("Dokumenty"));
    ShellSettings settings(
        Registry::inMemory(), prompter, paths, Autostart(dir.filePath(QStringLiteral("autostart.desktop"))));
    // A user past the first start: the window asks nothing.
    RegistryRoot& user = settings.store().currentUser();
    user.createKey(RegistryKeys::kProgram);
    user.writeInteger(RegistryKeys::kProgram, QStringLiteral("FirstStart2005"), 0);
    user.writeString(RegistryKeys::kProgram, QStringLiteral("PrivateDataFile"), QString());
    settings.store().localMachine().createKey(RegistryKeys::kProgram);
    settings.store().localMachine().writeString(RegistryKeys::kProgram, QStringLiteral("PublicDataFile"), QString());

    OccurrenceEngine engine(clock, &user);
    engine.setDataFiles(data().publicFile, data().privateFile, data().packages);
    EngineOccurrences occurrences(engine);
    const Regional regional(Regional::Czech);
    ComposedDayPanel panel(regional);
    TMainForm::Services services;
    services.prompter = &prompter;
    services.clock = &clock;
    services.settings = &settings;
    services.occurrences = &occurrences;
    services.panel = &panel;
    services.slovakUser = false;
    services.regional = regional;
    services.createTray = false;
    TMainForm form(std::move(services));
    form.show();
    QCoreApplication::processEvents();
    auto* dialog = form.findChild<TFindDialog*>(QStringLiteral("FindDlg"));
    dialog->setFindText(QStringLiteral("Xaver Nikdo"));

    std::chrono::steady_clock::duration times[2] {};
    std::clock_t cpu[2] {};
    std::int64_t searches = 0;
    for (auto _ : state) {
        for (const bool down : { true, false }) {
            dialog->findChild<QRadioButton*>(QString::fromLatin1(down ? "DownRadio" : "UpRadio"))->setChecked(true);
            const int before = prompter.messages;
            const auto t0 = std::chrono::steady_clock::now();
            const std::clock_t c0 = std::clock();
            dialog->findChild<QPushButton*>(QStringLiteral("FindNextBtn"))->click();
            cpu[down ? 0 : 1] += std::clock() - c0;
            times[down ? 0 : 1] += std::chrono::steady_clock::now() - t0;
            // The question and "not found".
            if (prompter.messages != before + 2 || form.DisplayedDate() != kToday)
                state.SkipWithError("the search did not end as expected");
        }
        ++searches;
    }
    const auto ms = [&](std::chrono::steady_clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(searches);
    };
    // Processor time as well: on a busy machine the wall clock also counts the waits.
    const auto cpuMs = [&](std::clock_t c) {
        return 1000.0 * static_cast<double>(c) / CLOCKS_PER_SEC / static_cast<double>(searches);
    };
    state.counters["forward_ms"] = ms(times[0]);
    state.counters["backward_ms"] = ms(times[1]);
    state.counters["backward_over_forward"] = ms(times[1]) / ms(times[0]);
    state.counters["forward_cpu_ms"] = cpuMs(cpu[0]);
    state.counters["backward_cpu_ms"] = cpuMs(cpu[1]);
}
BENCHMARK(BM_DialogSearch)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
