#include "shell/DesktopNotifications.h"
#include "shell/TrayArt.h"
#include "shell/TrayIcon.h"
#include "support/PrivateBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// What a desktop's notification service is asked, recorded.
class FakeNotificationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString app, icon, summary, body;
        uint replaces = 0;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
    };
    QList<Call> calls;
    QStringList capabilities { QStringLiteral("body"), QStringLiteral("body-markup"), QStringLiteral("actions") };
    bool refuse = false;
    uint lastId = 40;

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
        const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        calls.append({ app, icon, summary, body, replaces, actions, hints, timeout });
        if (refuse) {
            sendErrorReply(QDBusError::Failed, QStringLiteral("refused"));
            return 0;
        }
        return replaces != 0 ? replaces : ++lastId;
    }
    void CloseNotification(uint) { }
};

namespace {

class NotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.ok()) << "dbus-daemon did not start";
        server = bus.connect(QStringLiteral("fake-service"));
        client = bus.connect(QStringLiteral("program"));
        ASSERT_TRUE(server.isConnected() && client.isConnected());
    }
    void startService()
    {
        ASSERT_TRUE(server.registerObject(
            QString::fromLatin1(DesktopNotifications::kPath), &fake, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(server.registerService(QString::fromLatin1(DesktopNotifications::kService)));
    }
    void emitSignal(const char* name, const QVariantList& args)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(DesktopNotifications::kPath),
            QString::fromLatin1(DesktopNotifications::kService), QString::fromLatin1(name));
        signal.setArguments(args);
        server.send(signal);
    }
    bool waitForCalls(int n)
    {
        return QTest::qWaitFor([&] { return fake.calls.size() >= n; }, 5000);
    }

    PrivateBus bus;
    QDBusConnection server { QString() };
    QDBusConnection client { QString() };
    FakeNotificationService fake;
};

TEST_F(NotificationsTest, TheDaysBalloonGoesToTheServiceAndReplacesThePreviousOne)
{
    startService();
    TrayIcon tray;
    tray.setIcon(TrayArt::TaskbarIconSet());
    auto* notifications = new DesktopNotifications(client, &tray);
    tray.setNotifications(notifications);
    ASSERT_TRUE(notifications->available());
    QSignalSpy answered(notifications, &DesktopNotifications::answered);
    QSignalSpy shown(&tray, &TrayIcon::balloonShown);

    tray.showBalloonHint(QStringLiteral("Dnes je pátek 24. 12. 2027"),
        QStringLiteral("Svátek má Adam a Eva\r\nJan & <Eva> Nováková [50.]"), 10);
    ASSERT_TRUE(waitForCalls(1));
    const FakeNotificationService::Call first = fake.calls.at(0);
    EXPECT_EQ(first.app.toStdString(), "Datorka");
    EXPECT_EQ(first.replaces, 0u);
    EXPECT_EQ(first.summary.toStdString(), "Dnes je pátek 24. 12. 2027");
    // The service reads markup, so the names are escaped; lines are plain line feeds.
    EXPECT_EQ(first.body.toStdString(), "Svátek má Adam a Eva\nJan &amp; &lt;Eva&gt; Nováková [50.]");
    EXPECT_EQ(first.timeout, 10000);
    EXPECT_TRUE(first.actions.contains(QStringLiteral("default")));
    // Grouped with the program: its desktop entry and its installed icon by name.
    EXPECT_EQ(first.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("cz.datorka.Datorka"));
    EXPECT_EQ(first.icon, QStringLiteral("cz.datorka.Datorka"));
    // The program's own icon goes with it, as pixels.
    ASSERT_TRUE(first.hints.contains(QStringLiteral("image-data")));
    const QDBusArgument image = first.hints.value(QStringLiteral("image-data")).value<QDBusArgument>();
    int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
    bool alpha = false;
    QByteArray pixels;
    image.beginStructure();
    image >> width >> height >> stride >> alpha >> bits >> channels >> pixels;
    image.endStructure();
    EXPECT_EQ(width, 48);
    EXPECT_EQ(height, 48);
    EXPECT_TRUE(alpha);
    EXPECT_EQ(pixels.size(), stride * height);
    EXPECT_EQ(QImage(reinterpret_cast<const uchar*>(pixels.constData()), width, height, stride, QImage::Format_RGBA8888)
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied),
        TrayArt::TaskbarIcon(48).convertToFormat(QImage::Format_ARGB32_Premultiplied));

    ASSERT_TRUE(answered.wait(5000) || answered.count() == 1);
    tray.showBalloonHint(QStringLiteral("Dnes je pátek 24. 12. 2027"), QStringLiteral("Svátek má Adam a Eva"), 10);
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(fake.calls.at(1).replaces, notifications->lastId());
    EXPECT_EQ(fake.calls.at(1).replaces, 41u);
    EXPECT_EQ(shown.count(), 2);

    // Closed by the user: the next one is a new notification.
    emitSignal("NotificationClosed", { 41u, 2u });
    EXPECT_TRUE(QTest::qWaitFor([&] { return notifications->lastId() == 0; }, 5000));
    tray.showBalloonHint(QStringLiteral("Dnes je sobota 25. 12. 2027"), QString(), 10);
    ASSERT_TRUE(waitForCalls(3));
    EXPECT_EQ(fake.calls.at(2).replaces, 0u);
}

TEST_F(NotificationsTest, QuickUpdatesReplaceRatherThanStack)
{
    startService();
    DesktopNotifications notifications(client);
    QSignalSpy answered(&notifications, &DesktopNotifications::answered);
    notifications.show(QStringLiteral("a"), QString(), QImage(), 10000);
    ASSERT_TRUE(answered.wait(5000));
    // Three updates before the service has answered the first of them: that one goes
    // out, the last waits for the answer and replaces it; the middle one is never shown.
    notifications.show(QStringLiteral("b"), QString(), QImage(), 10000);
    notifications.show(QStringLiteral("c"), QString(), QImage(), 10000);
    notifications.show(QStringLiteral("d"), QString(), QImage(), 10000);
    ASSERT_TRUE(waitForCalls(3));
    QTest::qWait(200);
    ASSERT_EQ(fake.calls.size(), 3);
    EXPECT_EQ(fake.calls.at(1).summary.toStdString(), "b");
    EXPECT_EQ(fake.calls.at(2).summary.toStdString(), "d");
    EXPECT_EQ(fake.calls.at(1).replaces, 41u);
    EXPECT_EQ(fake.calls.at(2).replaces, 41u);
}

TEST_F(NotificationsTest, PlainTextServiceGetsTheNamesAsTheyAre)
{
    fake.capabilities = { QStringLiteral("body") };
    startService();
    DesktopNotifications notifications(client);
    notifications.show(QStringLiteral("Dnes"), QStringLiteral("Jan & Eva"), QImage(), 10000);
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(fake.calls.at(0).body.toStdString(), "Jan & Eva");
    EXPECT_FALSE(fake.calls.at(0).hints.contains(QStringLiteral("image-data")));
}

TEST_F(NotificationsTest, AClickOnOurNotificationIsTheBalloonsClick)
{
    startService();
    TrayIcon tray;
    auto* notifications = new DesktopNotifications(client, &tray);
    tray.setNotifications(notifications);
    QSignalSpy clicked(&tray, &TrayIcon::balloonClicked);
    QSignalSpy tokens(&tray, &TrayIcon::activationTokenGiven);
    QSignalSpy answered(notifications, &DesktopNotifications::answered);
    tray.showBalloonHint(QStringLiteral("Dnes"), QStringLiteral("Svátek má Eva"), 10);
    ASSERT_TRUE(answered.wait(5000));
    // Another program's notification, and another action of ours, are not ours to take.
    emitSignal("ActivationToken", { 7u, QStringLiteral("not-ours") });
    emitSignal("ActionInvoked", { 7u, QStringLiteral("default") });
    emitSignal("ActionInvoked", { 41u, QStringLiteral("other") });
    // The service's leave to come forward goes before the click.
    emitSignal("ActivationToken", { 41u, QStringLiteral("token_41") });
    emitSignal("ActionInvoked", { 41u, QStringLiteral("default") });
    ASSERT_TRUE(clicked.wait(5000));
    QTest::qWait(100);
    EXPECT_EQ(clicked.count(), 1);
    ASSERT_EQ(tokens.count(), 1);
    EXPECT_EQ(tokens.at(0).at(0).toString(), QStringLiteral("token_41"));
}

// No service: the tray's balloon is the way; a service that refuses hands the balloon
// back to the tray.
TEST_F(NotificationsTest, WithoutAServiceTheTrayShowsTheBalloon)
{
    DesktopNotifications none(client);
    EXPECT_FALSE(none.available());

    startService();
    fake.refuse = true;
    DesktopNotifications refusing(client);
    EXPECT_TRUE(refusing.available());
    QSignalSpy failed(&refusing, &DesktopNotifications::failed);
    refusing.show(QStringLiteral("Dnes"), QStringLiteral("Svátek má Eva"), QImage(), 10000);
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_EQ(failed.at(0).at(0).toString().toStdString(), "Dnes");
    EXPECT_EQ(failed.at(0).at(1).toString().toStdString(), "Svátek má Eva");
    EXPECT_EQ(refusing.lastId(), 0u);
}

} // namespace

#include "NotificationsTest.moc"
