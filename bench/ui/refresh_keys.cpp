// How the widget answers keys while it refreshes a subscribed calendar of 10,000 events
// from a server on 127.0.0.1 (tests/cli/calendar_server.py): the widget with the real
// engine, panel and background refresh on an X display; a thread presses Page Down every
// few milliseconds with xdotool, as a keyboard would, and the widget's drawing of the
// next week's day marks the key as handled. Printed per round: the refresh's time until
// the new entries are drawn, and for the keys the time from the start of xdotool to the
// drawing (which includes xdotool's own start, a few milliseconds) as median, 95th
// percentile and maximum, and the same from xdotool's end (the key surely sent).
//   DISPLAY=:63 bench_refresh_keys [--events N] [--rounds N] [--full-rounds N] [--interval MS]
// Prints figures, no verdict.
#include "SettledSettings.h"
#include "data/OccurrenceEngine.h"
#include "data/Subscriptions.h"
#include "platform/Clock.h"
#include "platform/FileAccess.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "shell/MainForm.h"
#include "shell/ShellAdapters.h"
#include "shell/ShellSettings.h"
#include "shell/SubscriptionCommands.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
class SilentPrompter final : public Prompter {
public:
    Answer message(const QString&, const QString& text, MessageKind, const QList<Answer>&) override
    {
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
        return Answer::Ok;
    }
    std::optional<QString> password(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> chooseFile(const FileDialogRequest&) override { return std::nullopt; }
};

// The keys sent and not yet handled: when xdotool started and when it ended.
struct SentKeys {
    std::mutex lock;
    std::deque<std::pair<qint64, qint64>> waiting;
};

struct Keys {
    std::vector<double> totalMs; // from the start of xdotool to the drawing
    std::vector<double> afterSendMs; // from the end of xdotool to the drawing
    int wrongSteps = 0;
};

// Runs xdotool and waits for it; false when it could not be run.
bool pressPageDown()
{
    static char xdotool[] = "xdotool";
    static char key[] = "key";
    static char next[] = "Next";
    char* args[] = { xdotool, key, next, nullptr };
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, args, environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

QByteArray calendarOf(int events)
{
    QByteArray body = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datorka bench//CS\r\n";
    for (int i = 0; i < events; ++i) {
        const QDate born = QDate(1950, 1, 1).addDays(i * 7 % 20000);
        body += "BEGIN:VEVENT\r\nUID:b" + QByteArray::number(i) + "\r\nDTSTAMP:20261201T000000Z\r\nDTSTART;VALUE=DATE:"
            + born.toString(QStringLiteral("yyyyMMdd")).toLatin1() + "\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Jméno Příjmení "
            + QByteArray::number(i) + " – narozeniny\r\nEND:VEVENT\r\n";
    }
    return body + "END:VCALENDAR\r\n";
}

int option(const QStringList& args, const char* name, int fallback)
{
    const qsizetype at = args.indexOf(QString::fromLatin1(name));
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const int events = option(args, "--events", 10000);
    const int rounds = option(args, "--rounds", 3);
    const int intervalMs = option(args, "--interval", 20);
    const int fullRounds = option(args, "--full-rounds", 1);

    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("served")));
    {
        QFile f(dir.filePath(QStringLiteral("served/kancelar.ics")));
        if (!f.open(QIODevice::WriteOnly) || f.write(calendarOf(events)) < 0)
            return 1;
    }
    QProcess server;
    server.start(QStringLiteral("python3"),
        { QStringLiteral(DATORKA_SOURCE_DIR "/tests/cli/calendar_server.py"), dir.filePath(QStringLiteral("served")),
            dir.filePath(QStringLiteral("requests.log")) });
    if (!server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the calendar server did not start\n");
        return 1;
    }
    const int port = server.readLine().trimmed().toInt();
    const QString url = QStringLiteral("http://127.0.0.1:%1/kancelar.ics").arg(port);

    SilentPrompter prompter;
    FixedClock clock { QDate(2026, 12, 14) };
    // A user past the first start: the window asks nothing.
    const std::unique_ptr<ShellSettings> settled = bench::SettledSettings(dir, prompter);
    ShellSettings& settings = *settled;
    RegistryRoot& user = settings.store().currentUser();
    StoreSubscription(user, { QStringLiteral("Kancelář"), url, true, {} });

    const QString cache = dir.filePath(QStringLiteral("cache/"));
    LocalFileAccess& files = LocalFileAccess::instance();
    OccurrenceEngine engine(clock, files, &user);
    engine.setLocations(&settings.locations());
    engine.setCalendarsFolder(cache);
    EngineOccurrences occurrences(engine);
    ComposedDayPanel panel(Regional(Regional::Czech));
    CalendarSubscriptions subscriptions(user, files, clock, cache);
    TMainForm::Services services { .prompter = prompter,
        .clock = clock,
        .settings = settings,
        .occurrences = occurrences,
        .panel = panel,
        .files = files };
    services.slovakUser = false;
    services.regional = Regional(Regional::Czech);
    services.createTray = false;
    services.subscriptions = &subscriptions;
    TMainForm form(std::move(services));
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        std::fprintf(stderr, "the widget did not become active: its shortcuts may not answer\n");

    QElapsedTimer shared;
    shared.start();
    SentKeys sent;
    Keys keys;
    QDate lastDrawn = form.DisplayedDate();
    // A drawing of another day is the answer to the oldest key waiting.
    QObject::connect(&form, &TMainForm::panelRendered, &form, [&](QDate day) {
        if (day == lastDrawn)
            return;
        const qint64 now = shared.nsecsElapsed();
        if (day != lastDrawn.addDays(7))
            ++keys.wrongSteps;
        lastDrawn = day;
        std::lock_guard guard(sent.lock);
        if (sent.waiting.empty())
            return;
        const auto [started, ended] = sent.waiting.front();
        sent.waiting.pop_front();
        keys.totalMs.push_back((now - started) / 1e6);
        // Drawn before xdotool ended: nothing after the sending.
        keys.afterSendMs.push_back(ended < 0 ? 0.0 : (now - ended) / 1e6);
    });
    std::printf("platform %s, %d events, a key every %d ms, load %s\n",
        QGuiApplication::platformName().toUtf8().constData(), events, intervalMs,
        [] {
            QFile f(QStringLiteral("/proc/loadavg"));
            return f.open(QIODevice::ReadOnly) ? f.readAll().left(14).trimmed() : QByteArray("?");
        }()
            .constData());
    std::printf("round fetch refresh_ms keys total_median_ms total_p95_ms total_max_ms after_send_median_ms "
                "after_send_max_ms over_100ms wrong_steps unanswered\n");
    for (int round = 0; round < rounds; ++round) {
        // The first rounds fetch the whole body (the cache emptied); later ones are
        // answered 304.
        const bool full = round < fullRounds;
        if (full)
            QDir(cache).removeRecursively();
        keys = {};
        {
            std::lock_guard guard(sent.lock);
            sent.waiting.clear();
        }
        std::atomic<bool> stop { false };
        std::atomic<bool> failed { false };
        std::thread keyboard([&] {
            while (!stop) {
                const qint64 started = shared.nsecsElapsed();
                {
                    // Queued before the key goes: the drawing may come before xdotool ends.
                    std::lock_guard guard(sent.lock);
                    sent.waiting.emplace_back(started, -1);
                }
                if (!pressPageDown())
                    failed = true;
                const qint64 ended = shared.nsecsElapsed();
                {
                    std::lock_guard guard(sent.lock);
                    for (auto& w : sent.waiting)
                        if (w.first == started)
                            w.second = ended;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
            }
        });
        QElapsedTimer refresh;
        bool done = false;
        double shownMs = 0;
        const QMetaObject::Connection shown = QObject::connect(
            &subscriptions, &CalendarSubscriptions::changed, &form, [&] { shownMs = refresh.nsecsElapsed() / 1e6; });
        refresh.start();
        subscriptions.refresh([&] { done = true; });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double doneMs = refresh.nsecsElapsed() / 1e6;
        QObject::disconnect(shown);
        // A few keys after the end, so that what the end brought is counted.
        QTest::qWait(200);
        stop = true;
        keyboard.join();
        QTest::qWait(300);
        if (failed)
            std::fprintf(stderr, "xdotool could not press a key\n");
        std::size_t unanswered = 0;
        {
            std::lock_guard guard(sent.lock);
            unanswered = sent.waiting.size();
        }
        const auto over = std::count_if(keys.totalMs.begin(), keys.totalMs.end(), [](double ms) { return ms > 100; });
        std::printf("%5d %-5s %10.1f %4zu %15.1f %12.1f %12.1f %20.1f %17.1f %10td %11d %10zu\n", round + 1,
            full ? "200" : "304", shownMs > 0 ? shownMs : doneMs, keys.totalMs.size(), percentile(keys.totalMs, 0.5),
            percentile(keys.totalMs, 0.95), percentile(keys.totalMs, 1.0), percentile(keys.afterSendMs, 0.5),
            percentile(keys.afterSendMs, 1.0), over, keys.wrongSteps, unanswered);
        std::fflush(stdout);
    }
    const QStringList shownLines = engine.SelectDayEntries(QDate(2026, 12, 14));
    std::printf("entries shown on 14.12.2026: %lld\n", static_cast<long long>(shownLines.size()));
    server.terminate();
    server.waitForFinished(5000);
    return 0;
}
