// The public list published to a real CalDAV server (Radicale, started by each test on a
// free port with a throw-away storage) and read back by a subscription.
#include "ServerSupport.h"
#include "support/Radicale.h"

#include <QDirIterator>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

namespace {
// The name and password the server demands when it is started with startRadicale(true).
const QString kUser = QStringLiteral("kancelar");
const QString kPassword = QStringLiteral("Tajné heslo 1");

class PublishCommandTest : public ::testing::Test {
protected:
    // Marks the test skipped when radicale is missing. start() returns an empty string on success
    // and the reason otherwise.
    void startRadicale(bool withPassword)
    {
        if (!radicale.installed())
            GTEST_SKIP() << "radicale is not installed (scripts/bootstrap.sh installs it)";
        const QString failure = withPassword ? radicale.start(kUser, kPassword) : radicale.start();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }

    // One request to the server, as another CalDAV client would send it; its status.
    int request(const QByteArray& method, const QString& path, const QByteArray& body, QByteArray* answer = nullptr)
    {
        // Returns the HTTP status and, when answer is given, fills it with the response body.
        return radicale.request(method, path, body, answer);
    }

    QString collection() const { return radicale.collection(); }
    // The count is cumulative over the whole test, so each check below includes the requests of
    // every earlier publish.
    int logged(const char* method) const { return radicale.logged(method); }
    // Each machine is its own folder under the test folder; machineEnv gives it separate settings,
    // so machines a and b share nothing but the server.
    QString machine(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
    QString publicFile() const { return machine("a") + QStringLiteral("/verejne.dtx"); }

    CliRun cli(const char* machineName, const QStringList& args, const QByteArray& input = {}) const
    {
        // Today is fixed at 2026-03-01 for every command the tests run.
        return runCli(QStringList { QStringLiteral("--today"), QStringLiteral("2026-03-01") } + args, input,
            machineEnv(machine(machineName)));
    }
    // Always publishes machine a's public file to the collection, with any extra arguments
    // appended.
    CliRun publish(const QStringList& extra = {}, const QByteArray& input = {}) const
    {
        return cli("a",
            QStringList { QStringLiteral("publish"), collection(), QStringLiteral("--public"), publicFile() } + extra,
            input);
    }

    QTemporaryDir folder;
    // Declared after folder, so it is constructed after the folder exists and destroyed before the
    // folder is removed.
    RadicaleServer radicale { QString::fromUtf8(DATORKA_RADICALE), folder.path() };
};

// Three entries of kinds 0, 1 and 3. The day test below looks them up on 15 March, 1 June and 20
// April 2026.
const QList<CliEntry> kOffice {
    { QDate(1980, 3, 15), 0, QStringLiteral("Karel Novák") },
    { QDate(2001, 6, 1), 1, QStringLiteral("Založení firmy") },
    { QDate(2026, 4, 20), 3, QStringLiteral("Inventura skladu") },
};

TEST_F(PublishCommandTest, APublishSendsOnlyWhatChanged)
{
    startRadicale(false);
    QDir().mkpath(machine("a"));
    writeDataFile(publicFile(), kOffice);
    // An empty collection: each of the three entries becomes a new event, one PUT each.
    const CliRun first = publish();
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.lines(), QStringList { QStringLiteral("created 3, changed 0, deleted 0, unchanged 0") });
    EXPECT_EQ(logged("PUT"), 3);

    // Nothing differs, so no request changes anything and the PUT count stays at 3.
    const CliRun again = publish();
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.lines(), QStringList { QStringLiteral("created 0, changed 0, deleted 0, unchanged 3") });
    EXPECT_EQ(logged("PUT"), 3);
    EXPECT_EQ(logged("DELETE"), 0);

    // One entry renamed: its event is another one (the UID follows the entry).
    QList<CliEntry> changed = kOffice;
    // Renaming the entry gives its event another UID, so publish deletes the old event and creates
    // a new one: PUT goes from 3 to 4, DELETE from 0 to 1.
    changed[2].name = QStringLiteral("Inventura skladu a kanceláře");
    writeDataFile(publicFile(), changed);
    const CliRun third = publish();
    EXPECT_EQ(third.lines(), QStringList { QStringLiteral("created 1, changed 0, deleted 1, unchanged 2") });
    EXPECT_EQ(logged("PUT"), 4);
    EXPECT_EQ(logged("DELETE"), 1);

    // The same entries in the Slovak words: the same events, changed where they were.
    const CliRun slovak = runCli({ QStringLiteral("--calendar"), QStringLiteral("sk"), QStringLiteral("publish"),
                                     collection(), QStringLiteral("--public"), publicFile() },
        {}, machineEnv(machine("a")));
    // The words written into the events follow --calendar, and only one of the three events reads
    // differently in Slovak, so one PUT is sent, making 5 in total. This run calls runCli
    // directly, without --today.
    EXPECT_EQ(slovak.lines(), QStringList { QStringLiteral("created 0, changed 1, deleted 0, unchanged 2") });
    EXPECT_EQ(logged("PUT"), 5);
}

// A public file that is not there (mistyped, on a network drive not mounted) is not an
// empty list: the office's calendar on the server stays whole.
TEST_F(PublishCommandTest, APublicFileThatIsNotThereRemovesNothing)
{
    startRadicale(false);
    QDir().mkpath(machine("a"));
    writeDataFile(publicFile(), kOffice);
    ASSERT_EQ(publish().exitCode, 0);
    // A path that was never written, so reading the public file fails.
    const QString missing = machine("a") + QStringLiteral("/verejne-jinde.dtx");
    const CliRun run = cli("a", { QStringLiteral("publish"), collection(), QStringLiteral("--public"), missing });
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains(missing)) << run.err.toStdString();
    // The counts are still those of the first publish: nothing was deleted or sent again.
    EXPECT_EQ(logged("DELETE"), 0);
    EXPECT_EQ(logged("PUT"), 3);
}

TEST_F(PublishCommandTest, AChangeMadeOnTheServerIsKeptAndReported)
{
    startRadicale(false);
    QDir().mkpath(machine("a"));
    writeDataFile(publicFile(), kOffice);
    ASSERT_EQ(publish().exitCode, 0);

    // Someone edits the birthday's event on the server (a phone, a mail program).
    QByteArray listing;
    // 207 is the multi-status answer to a PROPFIND; listing holds the href of each event in the
    // collection.
    ASSERT_EQ(request("PROPFIND", QStringLiteral("/office/calendar/"), {}, &listing), 207);
    QString birthday;
    QByteArray event;
    // After splitting on "href>", the text before the next '<' is an href's value. Only values
    // ending in .ics are fetched.
    for (const QString& part : QString::fromUtf8(listing).split(QStringLiteral("href>"))) {
        const QString href = part.section(u'<', 0, 0);
        if (!href.endsWith(QStringLiteral(".ics")))
            continue;
        ASSERT_EQ(request("GET", href, {}, &event), 200);
        // The birthday's event is the one whose body contains "narozeniny"; the conflict line
        // below names it "Karel Novák – narozeniny".
        if (event.contains("narozeniny")) {
            birthday = href;
            break;
        }
    }
    ASSERT_FALSE(birthday.isEmpty()) << listing.toStdString();
    event.replace("narozeniny", "narozeniny (oslava v pátek)");
    const int edited = request("PUT", birthday, event);
    // The server may answer a replacing PUT with 201 or 204; either means the edit was stored.
    ASSERT_TRUE(edited == 201 || edited == 204) << edited;

    // Meanwhile the keeper of the public file removes the birthday.
    writeDataFile(publicFile(), kOffice.mid(1));
    // The birthday was removed locally but edited on the server, so publish deletes nothing. It
    // reports the conflict and exits with 1; the other two events count as unchanged.
    const CliRun r = publish();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.lines(),
        (QStringList { QStringLiteral("created 0, changed 0, deleted 0, unchanged 2"),
            QStringLiteral("changed on the server, kept there: Karel Novák – narozeniny") }));
    QByteArray kept;
    // The server's edited version survives the publish.
    EXPECT_EQ(request("GET", birthday, {}, &kept), 200);
    EXPECT_TRUE(kept.contains("oslava v pátek"));
    // Told again at the next publish: the conflict stays until someone settles it.
    EXPECT_EQ(publish().exitCode, 1);
}

TEST_F(PublishCommandTest, WhatOneMachinePublishesAnotherSeesBySubscribing)
{
    startRadicale(false);
    QDir().mkpath(machine("a"));
    writeDataFile(publicFile(), kOffice);
    ASSERT_EQ(publish().exitCode, 0);

    // Machine b has its own settings and subscribes to the collection machine a published to.
    const CliRun add = cli("b",
        { QStringLiteral("subscriptions"), QStringLiteral("add"), collection(), QStringLiteral("--name"),
            QStringLiteral("Kancelář") });
    ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
    const CliRun refresh = cli("b", { QStringLiteral("subscriptions"), QStringLiteral("refresh") });
    EXPECT_EQ(refresh.exitCode, 0);
    // Each line reads name;state;entry count;message. Here all three published events arrive.
    EXPECT_EQ(refresh.lines(), QStringList { QStringLiteral("Kancelář;ok;3;") });
    // Machine b shows on each day what machine a shows from its public file.
    for (const char* day : { "2026-03-15", "2026-06-01", "2026-04-20" }) {
        // Only the "entry: " lines are compared. Machine a reads them from the public file,
        // machine b from its subscription, and each day holds exactly one entry.
        const QStringList onA
            = cli("a", { QStringLiteral("day"), QStringLiteral("--public"), publicFile(), QString::fromUtf8(day) })
                  .lines()
                  .filter(QStringLiteral("entry: "));
        const QStringList onB
            = cli("b", { QStringLiteral("day"), QString::fromUtf8(day) }).lines().filter(QStringLiteral("entry: "));
        EXPECT_EQ(onA.size(), 1) << day;
        EXPECT_EQ(onB, onA) << day;
    }
}

TEST_F(PublishCommandTest, APasswordIsPassedOnAndNeverStoredInTheSettings)
{
    startRadicale(true);
    QDir().mkpath(machine("a"));
    writeDataFile(publicFile(), kOffice);
    const QStringList asUser { QStringLiteral("--user"), kUser, QStringLiteral("--password-stdin") };
    // The wrong password on stdin makes the server refuse, so the command exits with 1 and names
    // the name and password in its error.
    const CliRun refused = publish({ QStringLiteral("--user"), kUser, QStringLiteral("--password-stdin") }, "spatne\n");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("jméno a heslo"))) << refused.err.toStdString();
    const CliRun published = publish(asUser, (kPassword + u'\n').toUtf8());
    EXPECT_EQ(published.exitCode, 0) << published.err.toStdString();
    EXPECT_EQ(published.lines().value(0), QStringLiteral("created 3, changed 0, deleted 0, unchanged 0"));

    const CliRun add = cli("b",
        { QStringLiteral("subscriptions"), QStringLiteral("add"), collection(), QStringLiteral("--name"),
            QStringLiteral("Kancelář"), QStringLiteral("--user"), kUser, QStringLiteral("--password-stdin") },
        (kPassword + u'\n').toUtf8());
    EXPECT_EQ(add.exitCode, 0) << add.err.toStdString();
    // Neither stdin nor anything stored supplies the password, so the refresh fails and no entries
    // are counted.
    const CliRun without = cli("b", { QStringLiteral("subscriptions"), QStringLiteral("refresh") });
    EXPECT_EQ(without.lines(),
        QStringList { QStringLiteral("Kancelář;failed;0;server chce jméno a heslo, které nesedí nebo chybí") });
    // The password on stdin lets the same subscription fetch all three events.
    const CliRun with
        = cli("b", { QStringLiteral("subscriptions"), QStringLiteral("refresh"), QStringLiteral("--password-stdin") },
            (kPassword + u'\n').toUtf8());
    EXPECT_EQ(with.lines(), QStringList { QStringLiteral("Kancelář;ok;3;") });

    // No file of either machine holds the password.
    for (const char* name : { "a", "b" }) {
        // Every file under the machine's folder is read, hidden ones and those in subfolders
        // included.
        QDirIterator files(machine(name), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            EXPECT_FALSE(readFile(file).contains(kPassword.toUtf8())) << file.toStdString();
        }
    }
    // The user name, unlike the password, is kept in machine b's settings.
    EXPECT_TRUE(readFile(machine("b") + QStringLiteral("/user.json")).contains(kUser.toUtf8()));
}
} // namespace
