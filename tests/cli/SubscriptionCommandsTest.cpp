// Subscribed calendars against a real HTTP server (Python's http.server, started by each
// test on a free port): what is fetched, cached, refused, and shown by day and search.
#include "ServerSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <span>

namespace {
QByteArray calendarOf(const QStringList& birthdays)
{
    QByteArray out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//server//CS\r\n";
    int n = 0;
    for (const QString& name : birthdays) {
        out += "BEGIN:VEVENT\r\nUID:" + QByteArray::number(++n)
            + "@test\r\nDTSTAMP:20260101T000000Z\r\n"
              "DTSTART;VALUE=DATE:19800315\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:"
            + name.toUtf8() + " – narozeniny\r\nEND:VEVENT\r\n";
    }
    return out + "END:VCALENDAR\r\n";
}

class SubscriptionCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(served()));
        writeFile(served() + QStringLiteral("/office.ics"), calendarOf({ QStringLiteral("Karel Novák") }));
        startServer();
    }

    void startServer()
    {
        server.process->start(QStringLiteral(DATORKA_SYSTEM_PYTHON),
            { QStringLiteral(DATORKA_TEST_SCRIPTS "/calendar_server.py"), served(), log() });
        ASSERT_TRUE(server.process->waitForReadyRead(10000)) << "the calendar server did not start";
        server.port = server.process->readLine().trimmed().toInt();
        ASSERT_GT(server.port, 0);
    }

    QString served() const { return folder.filePath(QStringLiteral("served")); }
    QString log() const { return folder.filePath(QStringLiteral("requests.log")); }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(server.port).arg(path);
    }
    CliRun cli(const QStringList& args) const
    {
        return runCli(QStringList { QStringLiteral("--today"), QStringLiteral("2026-03-01") } + args, {},
            machineEnv(folder.path()));
    }
    void subscribe(const QString& path, const QString& name) const
    {
        const CliRun r = cli(
            { QStringLiteral("subscriptions"), QStringLiteral("add"), url(path), QStringLiteral("--name"), name });
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    QStringList requests() const { return QString::fromUtf8(readFile(log())).split(u'\n', Qt::SkipEmptyParts); }

    QTemporaryDir folder;
    ServerProcess server;
};

TEST_F(SubscriptionCommandsTest, EachAnswerOfTheServerGivesItsLine)
{
    struct Case {
        const char* path;
        const char* line; // NAME;STATUS;ENTRIES;REASON as a pattern
    };
    const Case cases[] = {
        { "office.ics", "^a;ok;1;$" },
        { "redirect/5/office.ics", "^b;ok;1;$" },
        { "redirect/6/office.ics", "^c;failed;0;příliš mnoho přesměrování \\(víc než 5\\)$" },
        { "missing.ics", "^d;failed;0;server odpověděl 404 Not Found$" },
        { "huge-length.ics", "^e;failed;0;odpověď je větší než 64 MB$" },
        { "huge-stream.ics", "^f;failed;0;odpověď je větší než 64 MB$" },
        { "slow.ics", "^g;failed;0;server neodpověděl včas$" },
        // A server that takes the connection and drops it is running: it is not said to refuse.
        { "closes.ics", "^h;failed;0;server ukončil spojení, aniž odpověděl$" },
        { "", "^i;ok;1;$" },
    };
    char name = 'a';
    for (const Case& c : std::span(cases).first(std::size(cases) - 1))
        subscribe(QString::fromUtf8(c.path), QString(QChar::fromLatin1(name++)));
    // A file of a shared folder is a calendar too.
    ASSERT_EQ(cli({ QStringLiteral("subscriptions"), QStringLiteral("add"),
                      QUrl::fromLocalFile(served() + QStringLiteral("/office.ics")).toString(),
                      QStringLiteral("--name"), QStringLiteral("i") })
                  .exitCode,
        0);
    const CliRun r = cli({ QStringLiteral("subscriptions"), QStringLiteral("refresh"), QStringLiteral("--timeout"),
        QStringLiteral("2") });
    EXPECT_EQ(r.exitCode, 1);
    const QStringList lines = r.lines();
    ASSERT_EQ(lines.size(), std::size(cases)) << r.out.toStdString();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(cases[i].line)).match(lines[static_cast<int>(i)]).hasMatch())
            << cases[i].path << ": " << lines[static_cast<int>(i)].toStdString();
    // Nothing the server refused or cut off stands in the cache as a calendar.
    EXPECT_EQ(QDir(cachedCalendars(folder.path())).entryList({ QStringLiteral("*.ics") }).size(), 3);
}

TEST_F(SubscriptionCommandsTest, AnUnchangedCalendarIsAskedForConditionallyAndAnswered304)
{
    subscribe(QStringLiteral("office.ics"), QStringLiteral("Kancelář"));
    const QStringList refresh { QStringLiteral("subscriptions"), QStringLiteral("refresh") };
    const CliRun first = cli(refresh);
    EXPECT_EQ(first.exitCode, 0) << first.out.toStdString();
    EXPECT_EQ(first.lines(), QStringList { QStringLiteral("Kancelář;ok;1;") });
    const QStringList cached = QDir(cachedCalendars(folder.path())).entryList({ QStringLiteral("*.ics") });
    ASSERT_EQ(cached.size(), 1);
    const QString cachedFile = cachedCalendars(folder.path()) + u'/' + cached.first();
    // The cache file's name says nothing of the address.
    EXPECT_FALSE(cached.first().contains(QStringLiteral("office")));

    const CliRun second = cli(refresh);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.lines(), QStringList { QStringLiteral("Kancelář;ok;1;beze změny") });
    const QStringList log = requests();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].contains(QStringLiteral("if-none-match= status=200"))) << log[0].toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("if-none-match=\"[0-9a-f]+\" status=304")).match(log[1]).hasMatch())
        << log[1].toStdString();
    EXPECT_EQ(readFile(cachedFile), calendarOf({ QStringLiteral("Karel Novák") }));

    // A changed calendar comes whole again.
    writeFile(served() + QStringLiteral("/office.ics"),
        calendarOf({ QStringLiteral("Karel Novák"), QStringLiteral("Jana Dvořáková") }));
    EXPECT_EQ(cli(refresh).lines(), QStringList { QStringLiteral("Kancelář;ok;2;") });
    EXPECT_EQ(readFile(cachedFile), calendarOf({ QStringLiteral("Karel Novák"), QStringLiteral("Jana Dvořáková") }));
}

TEST_F(SubscriptionCommandsTest, AFailingServerLeavesTheCachedCalendarShown)
{
    subscribe(QStringLiteral("office.ics"), QStringLiteral("Kancelář"));
    const QStringList refresh { QStringLiteral("subscriptions"), QStringLiteral("refresh"), QStringLiteral("--timeout"),
        QStringLiteral("2") };
    ASSERT_EQ(cli(refresh).exitCode, 0);
    const QStringList day { QStringLiteral("day"), QStringLiteral("2026-03-15") };
    ASSERT_TRUE(cli(day).lines().contains(QStringLiteral("entry: Karel Novák [46.]")));

    QFile::remove(served() + QStringLiteral("/office.ics"));
    const CliRun gone = cli(refresh);
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_EQ(gone.lines(), QStringList { QStringLiteral("Kancelář;cached;1;server odpověděl 404 Not Found") });
    EXPECT_TRUE(cli(day).lines().contains(QStringLiteral("entry: Karel Novák [46.]")));

    server.stop();
    const CliRun down = cli(refresh);
    EXPECT_EQ(down.exitCode, 1);
    EXPECT_EQ(down.lines(), QStringList { QStringLiteral("Kancelář;cached;1;server nepřijímá spojení") });
    EXPECT_TRUE(cli(day).lines().contains(QStringLiteral("entry: Karel Novák [46.]")));
    const CliRun search = cli({ QStringLiteral("search"), QStringLiteral("Novák") });
    EXPECT_EQ(search.out, QStringLiteral("2026-03-15\n"));
}

// The proxy of the environment carries the request (the calendar server answers a
// proxy's request too), and when it fails the reason names the proxy, not the server,
// which may well be running.
TEST_F(SubscriptionCommandsTest, TheEnvironmentsProxyIsUsedAndNamedWhenItFails)
{
    const QString address = QStringLiteral("http://kalendar.example.invalid/office.ics");
    ASSERT_EQ(cli({ QStringLiteral("subscriptions"), QStringLiteral("add"), address, QStringLiteral("--name"),
                      QStringLiteral("Kancelář") })
                  .exitCode,
        0);
    const auto refreshThrough = [&](int proxyPort) {
        return runCli({ QStringLiteral("--today"), QStringLiteral("2026-03-01"), QStringLiteral("subscriptions"),
                          QStringLiteral("refresh"), QStringLiteral("--timeout"), QStringLiteral("5") },
            {},
            machineEnv(folder.path())
                + QStringList {
                    QStringLiteral("http_proxy=http://127.0.0.1:%1").arg(proxyPort), QStringLiteral("no_proxy=") });
    };
    const CliRun through = refreshThrough(server.port);
    EXPECT_EQ(through.lines(), QStringList { QStringLiteral("Kancelář;ok;1;") }) << through.err.toStdString();
    ASSERT_EQ(requests().size(), 1);
    EXPECT_TRUE(requests().first().startsWith(QStringLiteral("GET ") + address)) << requests().first().toStdString();

    const int nobody = freePort();
    const CliRun refused = refreshThrough(nobody);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.lines(),
        QStringList { QStringLiteral("Kancelář;cached;1;proxy server 127.0.0.1:%1 nepřijímá spojení (nastavení "
                                     "http_proxy, https_proxy, no_proxy)")
                          .arg(nobody) });
}

TEST_F(SubscriptionCommandsTest, ARemovedCalendarTakesItsEntriesAndCacheAlong)
{
    subscribe(QStringLiteral("office.ics"), QStringLiteral("Kancelář"));
    ASSERT_EQ(cli({ QStringLiteral("subscriptions"), QStringLiteral("refresh") }).exitCode, 0);
    EXPECT_EQ(cli({ QStringLiteral("subscriptions"), QStringLiteral("list") }).lines(),
        QStringList { QStringLiteral("Kancelář;on;") + url(QStringLiteral("office.ics")) });
    const CliRun removed
        = cli({ QStringLiteral("subscriptions"), QStringLiteral("remove"), QStringLiteral("kancelář") });
    EXPECT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    EXPECT_TRUE(cli({ QStringLiteral("subscriptions"), QStringLiteral("list") }).lines().isEmpty());
    EXPECT_TRUE(QDir(cachedCalendars(folder.path())).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(cli({ QStringLiteral("day"), QStringLiteral("2026-03-15") }).out.contains(QStringLiteral("Novák")));
}

TEST_F(SubscriptionCommandsTest, AddRefusesWhatCannotBeAGoodSubscription)
{
    struct Case {
        QStringList args;
        const char* error;
    };
    subscribe(QStringLiteral("office.ics"), QStringLiteral("Kancelář"));
    const Case cases[] = {
        { { QStringLiteral("ftp://example.org/a.ics") }, "není adresa kalendáře" },
        { { QStringLiteral("https://jan:tajne@example.org/a.ics") }, "nesmí obsahovat heslo" },
        { { QStringLiteral("https://example.org/a.ics"), QStringLiteral("--name"), QStringLiteral("a;b") },
            "není povolené jméno" },
        { { QStringLiteral("https://example.org/a.ics"), QStringLiteral("--name"), QStringLiteral("KANCELÁŘ") },
            "již existuje" },
    };
    for (const Case& c : cases) {
        const CliRun r = cli(QStringList { QStringLiteral("subscriptions"), QStringLiteral("add") } + c.args);
        EXPECT_NE(r.exitCode, 0) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.error))) << r.err.toStdString();
    }
    // Nothing of them was stored, and no password reached the settings.
    EXPECT_EQ(cli({ QStringLiteral("subscriptions"), QStringLiteral("list") }).lines().size(), 1);
    EXPECT_FALSE(readFile(folder.filePath(QStringLiteral("user.json"))).contains("tajne"));

    // webcal:// is fetched over https; http:// is taken with a warning.
    const CliRun webcal = cli(
        { QStringLiteral("subscriptions"), QStringLiteral("add"), QStringLiteral("webcal://example.org/svatky.ics") });
    EXPECT_EQ(webcal.out, QStringLiteral("svatky\n"));
    EXPECT_TRUE(webcal.err.isEmpty());
    const CliRun http = cli({ QStringLiteral("subscriptions"), QStringLiteral("add"),
        QStringLiteral("http://example.org/x.ics"), QStringLiteral("--name"), QStringLiteral("x") });
    EXPECT_EQ(http.exitCode, 0);
    EXPECT_TRUE(http.err.contains(QStringLiteral("není zabezpečená")));
}
} // namespace
