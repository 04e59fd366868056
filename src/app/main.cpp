// Kalendo: only wiring. The widget, its guard and its parts live in the libraries.
#include "InfopakBuildId.h"
#include "data/OccurrenceEngine.h"
#include "data/OverviewRecovery.h"
#include "data/Subscriptions.h"
#include "help/HelpSystem.h"
#include "panel/IsTahomaInstalled.h"
#include "platform/Clock.h"
#include "platform/DesktopProbe.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/SystemPaths.h"
#include "platform/TerminationSignal.h"
#include "shell/CommandLine.h"
#include "shell/DialogPrompter.h"
#include "shell/InfoLibrary.h"
#include "shell/MainForm.h"
#include "shell/QtTranslations.h"
#include "shell/ShellAdapters.h"
#include "shell/ShellSettings.h"
#include "shell/SingleInstance.h"
#include "shell/SubscriptionCommands.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStandardPaths>
#include <chrono>
#include <cstdio>
#include <future>

namespace {

// The texts name files, which are shown as they are, never read as markup.
void plainMessage(QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, QStringLiteral("Datorka"), text);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// On stderr for a start from a terminal and the session's log; in a box only where
// someone can see it (offscreen it would wait for ever).
void tell(QMessageBox::Icon icon, const QString& text)
{
    std::fprintf(stderr, "%s\n", TerminalText(text).toUtf8().constData());
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        plainMessage(icon, text);
}

// Prints what the command line asks for; true when the program is to end with it.
bool Answered(const KalendoCommandLine& line)
{
    if (!line.out.isEmpty())
        std::fputs(line.out.toUtf8().constData(), stdout);
    if (!line.err.isEmpty())
        std::fputs(line.err.toUtf8().constData(), stderr);
    return !line.run;
}
} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    // --help and --version need no display.
    const QString programName = argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QString();
    QStringList rawArgs;
    for (int i = 1; i < argc; ++i)
        rawArgs.append(QString::fromLocal8Bit(argv[i]));
    if (const KalendoCommandLine line = ReadKalendoCommandLine(rawArgs, false, programName); Answered(line))
        return line.exitCode;

    // Without a display that answers Qt would abort; the widget says so and ends. Where
    // both answer it takes X (XWayland): Wayland does not let it place its own window.
    const DesktopChoice desktop = FindDesktop(rawArgs,
        { [](const char* name) { return qgetenv(name); }, DesktopProbe::x11Answers,
            [](const QByteArray& name) { return DesktopProbe::waylandAnswers(name, qgetenv("XDG_RUNTIME_DIR")); } });
    if (!desktop.found) {
        std::fputs(desktop.problem.toUtf8().constData(), stderr);
        return kExitNoDesktop;
    }
    if (!desktop.platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", desktop.platform);

    QApplication app(argc, argv);
    if (const KalendoCommandLine line = ReadKalendoCommandLine(QApplication::arguments().mid(1), true, programName);
        Answered(line))
        return line.exitCode;
    QApplication::setApplicationName(QStringLiteral("Datorka"));
    // The desktop groups the windows with the menu's entry of this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(DATORKA_APP_ID));
    const Regional regional = Regional::fromSystem();
    QtTranslations::Install(app, regional.language());
    // Hidden in the tray is not closed: only "Konec" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance guard;
    // A launcher's leave to come forward on Wayland, handed to a copy already running.
    guard.setActivationToken(qgetenv("XDG_ACTIVATION_TOKEN"));
    switch (guard.start()) {
    case SingleInstance::Primary:
        break;
    case SingleInstance::Secondary:
        return 0;
    case SingleInstance::Failed:
        tell(QMessageBox::Warning, guard.problem());
        return guard.unanswered() ? kExitNoAnswer : kExitCannotStart;
    }

    // The font database, which the first picture's text needs and which is the longest
    // step of the start (fontconfig reads its configuration and caches), is filled beside
    // the window's thread; that thread waits for it only where it draws text.
    std::future<void> fonts = std::async(std::launch::async, [] { IsTahomaInstalled(); });
    const QString folder = QApplication::applicationDirPath();
    if (const QString problem = InfoLibrary::Check(folder, QByteArrayLiteral(DATORKA_INFOPAK_BUILD_ID));
        !problem.isEmpty()) {
        tell(QMessageBox::Critical, problem);
        return kExitCannotStart;
    }

    DialogPrompter prompter(regional.language());
    SystemClock clock;
    // The settings own the store and the data locations; the engine reads the locations
    // at every reload, so a location changed later is seen at the next one.
    ShellSettings settings(Registry::fromEnvironment(), prompter, SystemPaths::fromSystem());
    // The one place that says the files are the real disk.
    LocalFileAccess& files = LocalFileAccess::instance();
    OccurrenceEngine engine(clock, files, &settings.store().currentUser());
    engine.setLocations(&settings.locations());
    engine.setCalendarsFolder(CalendarsCacheFolder());
    EngineOccurrences occurrences(engine);
    // The real disk may be read from another thread: the lines the first picture left
    // out are read there.
    occurrences.setPrepareOnWorker(true);
    ComposedDayPanel panel(regional);

    // F1 and the help cursor in every window; the book next to the program or where the
    // installation put it, its search index with the user.
    HelpSystem help({ &prompter, HelpBook::defaultFolders(folder),
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/datorka/help"),
        [] { return IsTahomaInstalled(); } });

    TMainForm::Services services { .prompter = prompter,
        .clock = clock,
        .settings = settings,
        .occurrences = occurrences,
        .panel = panel,
        .files = files };
    services.help = &help.dispatcher();
    services.programFolder = folder;
    services.infopakBuildId = QByteArrayLiteral(DATORKA_INFOPAK_BUILD_ID);
    // An installed program is started, also by the autostart entry, as bin/datorka.
    services.executablePath = startCommand(QApplication::applicationFilePath(), QStringLiteral(DATORKA_LAUNCHER));
    services.regional = regional;
    services.quitApplication = [] { QCoreApplication::quit(); };
    // Unsaved edits of the overview, kept for the next start in the user's state folder.
    OverviewRecovery recovery(files, stateFolder());
    services.recovery = &recovery;
    // The subscribed calendars, fetched in the background into the user's cache.
    CalendarSubscriptions subscriptions(settings.store().currentUser(), files, clock, CalendarsCacheFolder());
    services.subscriptions = &subscriptions;

    TMainForm MainForm(std::move(services));
    prompter.setMainWindow(&MainForm);
    QObject::connect(&guard, &SingleInstance::activationRequested, &MainForm, &TMainForm::OnlyOneActivate);
    // Logout and shutdown end the program as "Konec" does: the window settings are kept,
    // the overview asks about its edits (and keeps them for the next start meanwhile), and
    // its "Storno" keeps the program running. Asked again while the question waits, the
    // program ends and the kept edits are offered at the next start.
    TerminationSignal termination([&MainForm] { MainForm.EndRequested(); });

    // For the start-up measurement: report the time to the first painted panel, from
    // main() and as the wall clock (for the time from the start of the process), and end.
    if (qEnvironmentVariableIsSet("DATORKA_EXIT_AFTER_FIRST_PAINT")) {
        QObject::connect(&MainForm, &TMainForm::firstPainted, &app, [&] {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("%lld\n%lld\n", static_cast<long long>(sinceStart.nsecsElapsed() / 1000),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }

    MainForm.ShowAtStart();
    return app.exec();
}
