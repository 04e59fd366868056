#include "shell/SingleInstance.h"
#include "ShellFakes.h"
#include "platform/InstanceLock.h"
#include "platform/LocalPeer.h"
#include "shell/MainForm.h"
#include "support/ScriptedPrompter.h"
#include "support/SettledUser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void sendRaw(const QString& server, const QByteArray& bytes)
{
    QLocalSocket socket;
    socket.connectToServer(server);
    ASSERT_TRUE(socket.waitForConnected(1000));
    socket.write(bytes);
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
}

// A second copy waits for the first one's answer; in one process the first copy is
// served while the second waits, so the wake-up may have come when start() returns.
TEST(SingleInstance, TheSecondCopyWakesTheFirstAndEnds)
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(first.start(), SingleInstance::Primary);
    QSignalSpy spy(&first, &SingleInstance::activationRequested);
    SingleInstance second(dir.path());
    EXPECT_EQ(second.start(), SingleInstance::Secondary);
    EXPECT_TRUE(!spy.isEmpty() || spy.wait(2000));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(SingleInstance::baseName().startsWith(QStringLiteral("Datorka, verze 2.0 (")));
}

// A second start hands over its launcher's activation token, so that the running copy
// may come forward on Wayland; what is no token is not taken.
TEST(SingleInstance, TheSecondStartsActivationTokenReachesTheFirst)
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(first.start(), SingleInstance::Primary);
    QSignalSpy spy(&first, &SingleInstance::activationRequested);
    SingleInstance second(dir.path());
    second.setActivationToken("sway/1234_abc-DEF.5:6+7=");
    EXPECT_EQ(second.start(), SingleInstance::Secondary);
    ASSERT_TRUE(!spy.isEmpty() || spy.wait(2000));
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("sway/1234_abc-DEF.5:6+7="));

    struct Case {
        QByteArray token;
        bool valid;
    };
    const Case cases[]
        = { { "abc", true }, { QByteArray(255, 'x'), true }, { QByteArray(), false }, { QByteArray(256, 'x'), false },
              { "two words", false }, { "a\nb", false }, { "tok;rm -rf", false }, { "\xc3\xa9", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token.left(20).toStdString());
        EXPECT_EQ(SingleInstance::validToken(c.token), c.valid);
        const QByteArray message = SingleInstance::activationMessage(c.token);
        // An invalid token is not sent: the plain message goes instead.
        EXPECT_EQ(message == SingleInstance::activationMessage(), !c.valid);
        EXPECT_EQ(SingleInstance::activationToken(message), std::optional(c.valid ? c.token : QByteArray()));
    }
    // Sent by hand, a message with what is no token is dropped.
    spy.clear();
    for (const QByteArray& bytes :
        { QByteArray("Datorka 1025 activate two words\n"), QByteArray("Datorka 1025 activate \n"),
            QByteArray("Datorka 1025 activate ") + QByteArray(300, 'x') + '\n' }) {
        sendRaw(first.serverPath(), bytes);
        EXPECT_FALSE(spy.wait(200)) << bytes.left(40).toStdString();
    }
    sendRaw(first.serverPath(), SingleInstance::activationMessage("ok"));
    ASSERT_TRUE(spy.wait(2000));
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("ok"));
}

TEST(SingleInstance, AnythingButTheActivationMessageIsIgnored)
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(first.start(), SingleInstance::Primary);
    QSignalSpy spy(&first, &SingleInstance::activationRequested);
    const QByteArray message = SingleInstance::activationMessage();
    for (const QByteArray& bytes : { QByteArray("hello\n"), QByteArray(message).replace("1025", "1026"),
             message.left(5), message + message, QByteArray(4096, 'D') }) {
        sendRaw(first.serverPath(), bytes);
        EXPECT_FALSE(spy.wait(200)) << bytes.left(30).toStdString();
    }
    EXPECT_EQ(spy.count(), 0);
    sendRaw(first.serverPath(), message); // still answering
    EXPECT_TRUE(spy.wait(2000));
}

TEST(SingleInstance, AStaleMarkerOfACrashedCopyDoesNotBlock)
{
    QTemporaryDir dir;
    QProcess crashed;
    crashed.start(QStringLiteral(DATORKA_INSTANCE_CHILD), { dir.path(), QStringLiteral("30000") });
    ASSERT_TRUE(crashed.waitForReadyRead(10000));
    ASSERT_EQ(crashed.readLine().trimmed(), QByteArray("PRIMARY"));
    crashed.kill(); // no clean-up: lock file and socket stay behind
    crashed.waitForFinished(5000);
    SingleInstance probe(dir.path());
    ASSERT_TRUE(QFile::exists(probe.lockPath()));
    ASSERT_TRUE(QFile::exists(probe.serverPath()));

    EXPECT_EQ(probe.start(), SingleInstance::Primary);
    QSignalSpy spy(&probe, &SingleInstance::activationRequested);
    SingleInstance second(dir.path());
    EXPECT_EQ(second.start(), SingleInstance::Secondary);
    EXPECT_TRUE(!spy.isEmpty() || spy.wait(2000));
}

TEST(SingleInstance, TenCopiesStartedAtOnceLeaveOne)
{
    QTemporaryDir dir;
    std::vector<std::unique_ptr<QProcess>> copies;
    for (int i = 0; i < 10; ++i) {
        copies.push_back(std::make_unique<QProcess>());
        copies.back()->start(QStringLiteral(DATORKA_INSTANCE_CHILD), { dir.path(), QStringLiteral("6000") });
    }
    int primaries = 0, secondaries = 0;
    QByteArray primaryOutput;
    for (auto& p : copies) {
        ASSERT_TRUE(p->waitForFinished(30000));
        const QByteArray out = p->readAllStandardOutput();
        if (out.startsWith("PRIMARY")) {
            ++primaries;
            primaryOutput = out;
        } else if (out.startsWith("SECONDARY")) {
            ++secondaries;
        }
    }
    EXPECT_EQ(primaries, 1);
    EXPECT_EQ(secondaries, 9);
    // Every later copy reached the one that stayed.
    EXPECT_TRUE(primaryOutput.contains("ACTIVATIONS 9")) << primaryOutput.toStdString();
}

// Whatever lies where the lock file belongs (left by a crash, a damaged disk or a
// mistake) is no lock of a running copy: the start goes on at once.
TEST(SingleInstance, ALockThatCannotBeUnderstoodIsStale)
{
    struct Case {
        const char* what;
        std::function<void(const QString&)> plant;
    };
    const Case cases[] = {
        { "empty file",
            [](const QString& p) {
                QFile f(p);
                f.open(QIODevice::WriteOnly);
            } },
        { "garbage",
            [](const QString& p) {
                QFile f(p);
                f.open(QIODevice::WriteOnly);
                f.write(QByteArray(5000, '\xff'));
            } },
        { "unreadable file",
            [](const QString& p) {
                QFile f(p);
                f.open(QIODevice::WriteOnly);
                f.write("12345\nhost\n");
                f.close();
                QFile::setPermissions(p, QFileDevice::Permissions());
            } },
        { "empty folder", [](const QString& p) { QDir().mkdir(p); } },
        { "FIFO", [](const QString& p) { ::mkfifo(QFile::encodeName(p).constData(), 0600); } },
        { "link to nowhere", [](const QString& p) { QFile::link(QStringLiteral("/nonexistent/x"), p); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        c.plant(first.lockPath());
        QElapsedTimer took;
        took.start();
        ASSERT_EQ(first.start(), SingleInstance::Primary) << first.problem().toStdString();
        EXPECT_LT(took.elapsed(), 1000);
        QSignalSpy spy(&first, &SingleInstance::activationRequested);
        SingleInstance second(dir.path());
        EXPECT_EQ(second.start(), SingleInstance::Secondary);
        EXPECT_TRUE(!spy.isEmpty() || spy.wait(2000));
    }
}

// The marker never goes where another user may put one first: without a private runtime
// folder it goes to one of the user's own, made private.
TEST(SingleInstance, TheMarkerFolderIsPrivateToTheUser)
{
    QTemporaryDir home;
    QTemporaryDir shared;
    ::chmod(QFile::encodeName(shared.path()).constData(), 01777);
    QTemporaryDir runtime;
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))));
    const QString own = home.filePath(QStringLiteral("cache/datorka/run-")) + QSysInfo::machineHostName();

    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    EXPECT_EQ(SingleInstance::defaultFolder(), runtime.path());
    for (const QByteArray& unfit : { QByteArray(), QFile::encodeName(shared.path()), QByteArray("relative"),
             QFile::encodeName(home.filePath(QStringLiteral("missing"))) }) {
        SCOPED_TRACE(unfit.toStdString());
        qputenv("XDG_RUNTIME_DIR", unfit);
        EXPECT_EQ(SingleInstance::defaultFolder(), own);
    }
    SingleInstance guard;
    EXPECT_EQ(guard.start(), SingleInstance::Primary) << guard.problem().toStdString();
    EXPECT_TRUE(guard.lockPath().startsWith(own + u'/'));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(own).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    oldRuntime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", oldRuntime);
    oldCache.isNull() ? qunsetenv("XDG_CACHE_HOME") : qputenv("XDG_CACHE_HOME", oldCache);
}

// A folder another user could have prepared is refused, and the start says why.
TEST(SingleInstance, AFolderThatIsNotTheUsersAloneEndsTheStartWithTheReason)
{
    QTemporaryDir dir;
    const QString writable = dir.filePath(QStringLiteral("writable"));
    QDir().mkdir(writable);
    ::chmod(QFile::encodeName(writable).constData(), 0777);
    const QString file = dir.filePath(QStringLiteral("file"));
    QFile(file).open(QIODevice::WriteOnly);
    const QString link = dir.filePath(QStringLiteral("link"));
    QFile::link(writable, link);
    struct Case {
        QString folder;
        const char* says;
    };
    std::vector<Case> cases { { writable, "Mohou do ní zapisovat i jiní uživatelé" }, { file, "Není to složka" },
        { link, "symbolický odkaz" } };
    const QString foreign = dir.filePath(QStringLiteral("foreign"));
    QDir().mkdir(foreign);
    ::chmod(QFile::encodeName(foreign).constData(), 0755);
    if (::geteuid() == 0 && ::chown(QFile::encodeName(foreign).constData(), 65534, 65534) == 0)
        cases.push_back({ foreign, "Patří jinému uživateli" });
    else
        std::printf("another user's folder: not tried, the tests do not run as root\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        SingleInstance guard(c.folder);
        EXPECT_EQ(guard.start(), SingleInstance::Failed);
        EXPECT_TRUE(guard.problem().contains(c.folder)) << guard.problem().toStdString();
        EXPECT_TRUE(guard.problem().contains(QString::fromUtf8(c.says))) << guard.problem().toStdString();
        EXPECT_FALSE(QFile::exists(guard.lockPath()));
    }
}

// A first copy that holds the lock but does not answer: the second one says so.
TEST(SingleInstance, ASecondCopyThatReachesNobodySaysWhy)
{
    QTemporaryDir dir;
    SingleInstance probe(dir.path());
    InstanceLock held(probe.lockPath());
    ASSERT_EQ(held.tryLock(), InstanceLock::Acquired);
    SingleInstance second(dir.path());
    EXPECT_EQ(second.start(), SingleInstance::Failed);
    EXPECT_TRUE(second.problem().contains(QString::fromUtf8("už běží, ale neodpověděl")))
        << second.problem().toStdString();
}

// The system accepts a connection for a stopped first copy too: a second copy counts as
// handed over only once the first one has answered, and says so when it does not.
TEST(SingleInstance, ASecondCopyEndsWellOnlyWhenTheFirstAnswers)
{
    QTemporaryDir dir;
    QProcess first;
    first.start(QStringLiteral(DATORKA_INSTANCE_CHILD), { dir.path(), QStringLiteral("20000") });
    ASSERT_TRUE(first.waitForReadyRead(10000));
    ASSERT_EQ(first.readLine().trimmed(), QByteArray("PRIMARY"));
    ASSERT_EQ(::kill(pid_t(first.processId()), SIGSTOP), 0);

    SingleInstance second(dir.path());
    second.setAnswerTimeout(500);
    EXPECT_EQ(second.start(), SingleInstance::Failed);
    EXPECT_TRUE(second.unanswered());
    EXPECT_TRUE(second.problem().contains(QString::fromUtf8("už běží, ale neodpověděl")))
        << second.problem().toStdString();

    // Running again, it answers the next copy.
    ASSERT_EQ(::kill(pid_t(first.processId()), SIGCONT), 0);
    SingleInstance third(dir.path());
    EXPECT_EQ(third.start(), SingleInstance::Secondary) << third.problem().toStdString();
    EXPECT_FALSE(third.unanswered());
    first.kill();
    first.waitForFinished(5000);
}

// A long home folder without a runtime folder gives a socket name longer than the system
// takes (108 bytes): the socket goes to a short folder of the user's own, and a second
// copy still reaches the first.
TEST(SingleInstance, AFolderWithALongNameStillReachesTheFirstCopy)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QString(120, u'd'));
    ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    SingleInstance first(folder);
    ASSERT_EQ(first.start(), SingleInstance::Primary) << first.problem().toStdString();
    EXPECT_LT(QFile::encodeName(first.serverPath()).size(), 108);
    EXPECT_TRUE(first.serverPath().startsWith(LocalPeer::shortSocketFolder() + u'/'))
        << first.serverPath().toStdString();
    EXPECT_TRUE(first.lockPath().startsWith(folder + u'/'));
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(LocalPeer::shortSocketFolder()).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    QSignalSpy spy(&first, &SingleInstance::activationRequested);
    SingleInstance second(folder);
    EXPECT_EQ(second.start(), SingleInstance::Secondary) << second.problem().toStdString();
    EXPECT_EQ(spy.count(), 1);
    // Another folder of that length has a socket of its own.
    const QString other = dir.filePath(QString(120, u'e'));
    ASSERT_TRUE(QDir().mkpath(other));
    EXPECT_NE(SingleInstance(other).serverPath(), first.serverPath());
}

// The widget program itself: a second start ends with 0 when the running copy answers,
// with 3 and the reason on stderr when it is stopped.
TEST(SingleInstance, TheProgramTellsWhenTheRunningCopyDoesNotAnswer)
{
    QTemporaryDir dir;
    const QString runtime = dir.filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    QProcessEnvironment env = settledUserEnvironment(dir.path(), runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const auto start = [&env](QProcess& p) {
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(DATORKA_KALENDO), QStringList());
    };

    QProcess first;
    start(first);
    const QString socket = SingleInstance(runtime).serverPath();
    for (int i = 0; i < 300 && !QFile::exists(socket); ++i)
        QTest::qWait(100);
    ASSERT_TRUE(QFile::exists(socket)) << first.readAllStandardError().toStdString();

    QProcess second;
    start(second);
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    ASSERT_EQ(::kill(pid_t(first.processId()), SIGSTOP), 0);
    QProcess third;
    start(third);
    ASSERT_TRUE(third.waitForFinished(30000));
    EXPECT_EQ(third.exitCode(), 3);
    EXPECT_TRUE(QString::fromUtf8(third.readAllStandardError()).contains(QStringLiteral("už běží, ale neodpověděl")));

    ::kill(pid_t(first.processId()), SIGCONT);
    first.kill();
    first.waitForFinished(5000);
}

// Out of file descriptors, the system closes the first copy's listening socket at the
// next connection; it listens again once it can, and later copies still reach it.
TEST(SingleInstance, TheFirstCopyListensAgainAfterRunningOutOfFileDescriptors)
{
    QTemporaryDir dir;
    QProcess first;
    first.start(QStringLiteral(DATORKA_INSTANCE_CHILD),
        { dir.path(), QStringLiteral("15000"), QStringLiteral("starve"), QStringLiteral("1500") });
    auto expectLine = [&first](const QByteArray& wanted) {
        while (!first.canReadLine())
            if (!first.waitForReadyRead(10000))
                return false;
        return first.readLine().trimmed() == wanted;
    };
    ASSERT_TRUE(expectLine("PRIMARY"));
    ASSERT_TRUE(expectLine("STARVED"));
    {
        // This connection cannot be accepted.
        QLocalSocket socket;
        socket.connectToServer(SingleInstance(dir.path()).serverPath());
        if (socket.waitForConnected(1000)) {
            socket.write(SingleInstance::activationMessage());
            socket.waitForBytesWritten(1000);
        }
        QTest::qWait(300);
    }
    ASSERT_TRUE(expectLine("FREED"));
    SingleInstance later(dir.path());
    EXPECT_EQ(later.start(), SingleInstance::Secondary) << later.problem().toStdString();
    EXPECT_TRUE(expectLine("ACTIVATED"));
    first.kill();
    first.waitForFinished(5000);
}

class ActivationTest : public ::testing::Test, protected FormFakes {
protected:
    QTemporaryDir dir;
    SingleInstance guard { dir.path() };
    std::unique_ptr<TMainForm> form;

    void SetUp() override
    {
        ASSERT_EQ(guard.start(), SingleInstance::Primary);
        TMainForm::Services s = services();
        form = std::make_unique<TMainForm>(std::move(s));
        QObject::connect(&guard, &SingleInstance::activationRequested, form.get(), &TMainForm::OnlyOneActivate);
    }

    void startSecondCopy()
    {
        QSignalSpy spy(&guard, &SingleInstance::activationRequested);
        SingleInstance second(dir.path());
        ASSERT_EQ(second.start(), SingleInstance::Secondary);
        ASSERT_TRUE(!spy.isEmpty() || spy.wait(2000));
    }
};

TEST_F(ActivationTest, AMinimisedWidgetIsRestored)
{
    trayHost.available = false; // with a tray, a minimised widget goes there
    form->showMinimized();
    ASSERT_TRUE(form->isMinimized());
    startSecondCopy();
    EXPECT_FALSE(form->isMinimized());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ActivationTest, AVisibleWidgetComesToTheFront)
{
    form->show();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    startSecondCopy();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

TEST_F(ActivationTest, AWidgetHiddenInTheTrayStaysHidden)
{
    form->show();
    action(*form, "MinimalizeItem")->trigger();
    ASSERT_FALSE(form->isVisible());
    startSecondCopy();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(action(*form, "WindowRestoreAction")->isEnabled());
}

// The tray went away while the widget was hidden in it: nothing else would bring it back.
TEST_F(ActivationTest, AHiddenWidgetWithoutATrayIsShown)
{
    form->show();
    action(*form, "MinimalizeItem")->trigger();
    ASSERT_FALSE(form->isVisible());
    trayHost.available = false;
    startSecondCopy();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isMinimized());
}

} // namespace
