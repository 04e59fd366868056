// The whole search as the user starts it from the Find dialog, offscreen: the widget
// with the real engine on the engine benchmarks' 20,000 entries, the progress window
// with its animation, the messages let through at every day, the ten-year question
// (answered Cancel) and the closing message. Forward and backward in one run.
#include "../EngineData.h"
#include "../SearchTimes.h"
#include "SettledSettings.h"
#include "data/OccurrenceEngine.h"
#include "platform/Clock.h"
#include "platform/FileAccess.h"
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
    // A user past the first start: the window asks nothing.
    const std::unique_ptr<ShellSettings> settled = bench::SettledSettings(dir, prompter);
    ShellSettings& settings = *settled;
    RegistryRoot& user = settings.store().currentUser();

    OccurrenceEngine engine(clock, LocalFileAccess::instance(), &user);
    engine.setDataFiles(data().publicFile, data().privateFile, data().packages);
    EngineOccurrences occurrences(engine);
    const Regional regional(Regional::Czech);
    ComposedDayPanel panel(regional);
    TMainForm::Services services { .prompter = prompter,
        .clock = clock,
        .settings = settings,
        .occurrences = occurrences,
        .panel = panel,
        .files = LocalFileAccess::instance() };
    services.slovakUser = false;
    services.regional = regional;
    services.createTray = false;
    TMainForm form(std::move(services));
    form.show();
    QCoreApplication::processEvents();
    auto* dialog = form.findChild<TFindDialog*>(QStringLiteral("FindDlg"));
    dialog->setFindText(QStringLiteral("Xaver Nikdo"));

    bench::SearchTimes times;
    std::int64_t searches = 0;
    for (auto _ : state) {
        for (const bool down : { true, false }) {
            dialog->findChild<QRadioButton*>(QString::fromLatin1(down ? "DownRadio" : "UpRadio"))->setChecked(true);
            const int before = prompter.messages;
            times.time(down, [&] { dialog->findChild<QPushButton*>(QStringLiteral("FindNextBtn"))->click(); });
            // The question and "not found".
            if (prompter.messages != before + 2 || form.DisplayedDate() != kToday)
                state.SkipWithError("the search did not end as expected");
        }
        ++searches;
    }
    times.report(state, searches);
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
