#include "shell/SingleInstance.h"
#include "ShellFakes.h"
#include "shell/MainForm.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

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

TEST(SingleInstance, TheSecondCopyWakesTheFirstAndEnds)
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(first.start(), SingleInstance::Primary);
    QSignalSpy spy(&first, &SingleInstance::activationRequested);
    SingleInstance second(dir.path());
    EXPECT_EQ(second.start(), SingleInstance::Secondary);
    EXPECT_TRUE(spy.wait(2000));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(SingleInstance::baseName().startsWith(QStringLiteral("Datorka, verze 2.0 (")));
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
    EXPECT_TRUE(spy.wait(2000));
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
        ASSERT_TRUE(spy.wait(2000));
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
