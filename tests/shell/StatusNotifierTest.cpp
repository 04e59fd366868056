#include "ShellFakes.h"
#include "shell/DBusMenuExporter.h"
#include "shell/MainForm.h"
#include "shell/StatusNotifierItem.h"
#include "shell/TrayHost.h"
#include "shell/TrayIcon.h"
#include "support/PrivateBus.h"

#include <QAction>
#include <QDBusArgument>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QMutex>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

// A panel's watcher as KDE and waybar run it: items and hosts register with it, and a
// panel asks it whether a host is there. It answers from a thread of its own, as a
// panel from its process: the program asks it and waits.
class FakeWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    QStringList items() const
    {
        QMutexLocker lock(&FMutex);
        return FRegistered;
    }
    bool hostRegistered() const { return FHost.loadRelaxed() != 0; }
    void setHost(bool on) { FHost.storeRelaxed(on ? 1 : 0); }
    int protocolVersion() const { return 0; }

public Q_SLOTS:
    Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString& service)
    {
        {
            QMutexLocker lock(&FMutex);
            FRegistered.append(service);
        }
        Q_EMIT StatusNotifierItemRegistered(service);
    }
    Q_SCRIPTABLE void RegisterStatusNotifierHost(const QString&) { }

Q_SIGNALS:
    Q_SCRIPTABLE void StatusNotifierItemRegistered(const QString& service);
    Q_SCRIPTABLE void StatusNotifierHostRegistered();
    Q_SCRIPTABLE void StatusNotifierHostUnregistered();

private:
    mutable QMutex FMutex;
    QStringList FRegistered;
    QAtomicInt FHost { 1 };
};

// Counts a D-Bus signal.
class SignalCounter : public QObject {
    Q_OBJECT
public:
    int count = 0;
public Q_SLOTS:
    void hit() { ++count; }
};

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");

class StatusNotifierTest : public ::testing::Test, protected FormFakes {
protected:
    void SetUp() override
    {
        panelThread.start();
        watcher.moveToThread(&panelThread);
        ASSERT_TRUE(bus.ok()) << "dbus-daemon did not start";
        program = bus.connect(QStringLiteral("program"));
        panel = bus.connect(QStringLiteral("panel"));
        ASSERT_TRUE(program.isConnected() && panel.isConnected());
    }
    // Put on the bus from the watcher's own thread, where the bus makes its helpers.
    void watcherComes()
    {
        bool registered = false;
        QMetaObject::invokeMethod(
            &watcher,
            [&] {
                registered = panel.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                    QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals
                        | QDBusConnection::ExportAllProperties);
            },
            Qt::BlockingQueuedConnection);
        ASSERT_TRUE(registered);
        ASSERT_TRUE(panel.registerService(kWatcher));
    }
    void watcherGoes()
    {
        panel.unregisterService(kWatcher);
        QMetaObject::invokeMethod(
            &watcher, [&] { panel.unregisterObject(QStringLiteral("/StatusNotifierWatcher")); },
            Qt::BlockingQueuedConnection);
    }
    void TearDown() override
    {
        panelThread.quit();
        panelThread.wait();
    }
    // The item answers in this thread, so the panel's questions are waited for here.
    QDBusMessage askItem(const QDBusMessage& call)
    {
        QDBusPendingCall pending = panel.asyncCall(call);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 5000));
        return pending.reply();
    }
    QVariant itemProperty(const QString& service, const QString& name)
    {
        QDBusMessage get = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << kItemInterface << name;
        const QDBusMessage reply = askItem(get);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }
    void callItem(const QString& service, const QString& method)
    {
        QDBusMessage call
            = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"), kItemInterface, method);
        call << 10 << 10;
        askItem(call);
    }
    qsizetype registrations() const { return watcher.items().size(); }

    QThread panelThread;
    PrivateBus bus;
    QDBusConnection program { QString() };
    QDBusConnection panel { QString() };
    FakeWatcher watcher;
};

TEST_F(StatusNotifierTest, TheWatchersIntrospectionListsWhatAPanelAsks)
{
    watcherComes();
    QDBusMessage introspect = QDBusMessage::createMethodCall(kWatcher, QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    const QDBusReply<QString> xml = program.call(introspect);
    ASSERT_TRUE(xml.isValid());
    for (const char* name : { "IsStatusNotifierHostRegistered", "RegisteredStatusNotifierItems", "ProtocolVersion",
             "RegisterStatusNotifierItem", "StatusNotifierHostRegistered" })
        EXPECT_TRUE(xml.value().contains(QString::fromLatin1(name))) << name;
}

// A panel that starts after the widget (at login, or after the shell restarts) gets the
// icon; when it goes, the hidden widget comes back minimised; when it returns, the icon
// is registered again and the widget goes back into it.
TEST_F(StatusNotifierTest, AWatcherThatComesLateGetsTheIconAndOneThatGoesGivesTheWidgetBack)
{
    SystemTrayHost host(program, false);
    EXPECT_FALSE(host.isAvailable());
    stored.setUserValue(QStringLiteral("StartMinimized"), QStringLiteral("1"));
    TMainForm::Services s = services();
    s.trayHost = &host;
    auto form = std::make_unique<TMainForm>(std::move(s));
    form->ShowAtStart();
    ASSERT_TRUE(form->isVisible()) << "no tray to start in: the widget shows";
    TrayIcon* icon = tray(*form);
    EXPECT_EQ(icon->statusNotifierItem(), nullptr);

    watcherComes();
    ASSERT_TRUE(QTest::qWaitFor([&] { return registrations() == 1; }, 5000));
    ASSERT_NE(icon->statusNotifierItem(), nullptr);
    const QString service = watcher.items().constFirst();
    EXPECT_EQ(service, icon->statusNotifierItem()->serviceName());
    // The watcher is asked whether a panel shows it, without waiting for the answer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.isAvailable(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 5000))
        << "started minimised, it lives in the tray now";

    // What the panel reads of the item: the day's tooltip and the pictures.
    const auto tip = qdbus_cast<SniToolTip>(itemProperty(service, QStringLiteral("ToolTip")));
    EXPECT_EQ(tip.title, icon->hint().section(QStringLiteral("\r\n"), 0, 0));
    EXPECT_FALSE(tip.title.isEmpty());
    const auto pictures = qdbus_cast<SniPixmaps>(itemProperty(service, QStringLiteral("IconPixmap")));
    ASSERT_EQ(pictures.size(), 4);
    for (const SniPixmap& p : pictures)
        EXPECT_EQ(p.bytes.size(), p.width * p.height * 4);
    EXPECT_EQ(itemProperty(service, QStringLiteral("Status")).toString(), QStringLiteral("Active"));

    // A click on the icon brings the widget.
    callItem(service, QStringLiteral("Activate"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
    action(*form, "MinimalizeItem")->trigger();
    EXPECT_FALSE(form->isVisible());

    watcherGoes();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
    EXPECT_TRUE(form->isMinimized());
    EXPECT_EQ(icon->statusNotifierItem(), nullptr);
    EXPECT_FALSE(host.isAvailable());

    watcherComes();
    ASSERT_TRUE(QTest::qWaitFor([&] { return registrations() == 2; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 5000));
}

// A watcher with no panel yet takes the icon, but the widget does not hide in a tray
// nobody shows; the panel's host coming makes it one.
TEST_F(StatusNotifierTest, AWatcherWithoutAHostIsNoTrayUntilTheHostComes)
{
    watcher.setHost(false);
    watcherComes();
    SystemTrayHost host(program, false);
    EXPECT_TRUE(host.statusNotifierWatched());
    EXPECT_FALSE(host.isAvailable());
    watcher.setHost(true);
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/StatusNotifierWatcher"), kWatcher, QStringLiteral("StatusNotifierHostRegistered"));
    panel.send(signal);
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.isAvailable(); }, 5000));
}

// On a day with an entry the firework plays a few seconds, then the bus is quiet: a
// minute's refresh with the same news sends no new picture.
TEST_F(StatusNotifierTest, TheAnimationSendsItsFramesOnceAndThenNothing)
{
    watcherComes();
    SystemTrayHost host(program, false);
    occurrences.todayLines = { QStringLiteral("Petr [30]") };
    TMainForm::Services s = services();
    s.trayHost = &host;
    auto form = std::make_unique<TMainForm>(std::move(s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return registrations() > 0; }, 5000));
    TrayIcon* icon = tray(*form);
    SignalCounter newIcons;
    ASSERT_TRUE(panel.connect(watcher.items().constFirst(), QStringLiteral("/StatusNotifierItem"), kItemInterface,
        QStringLiteral("NewIcon"), &newIcons, SLOT(hit())));
    ASSERT_TRUE(icon->animating());
    for (int i = 0; i < TrayIcon::kCycleFrames && icon->animating(); ++i)
        fire(*icon, "CycleTimer");
    EXPECT_FALSE(icon->animating());
    QTest::qWait(200);
    const int played = newIcons.count;
    EXPECT_GT(played, 0);
    EXPECT_LE(played, TrayIcon::kCycleFrames);
    fire(*form, "Timer");
    form->ReloadOccurrences(form->DisplayedDate());
    QTest::qWait(200);
    EXPECT_EQ(newIcons.count, played) << "nothing new, nothing sent";
}

// A D-Bus panel draws the tray's menu itself, at the icon (on Wayland a menu of ours
// would come up as a window of its own): it reads the items, asks for them again before
// it shows them, and a click runs the item's command.
TEST_F(StatusNotifierTest, ThePanelDrawsTheTrayMenuAndItsClickRunsTheCommand)
{
    watcherComes();
    SystemTrayHost host(program, false);
    TMainForm::Services s = services();
    s.trayHost = &host;
    auto form = std::make_unique<TMainForm>(std::move(s));
    form->ShowAtStart();
    ASSERT_TRUE(QTest::qWaitFor([&] { return registrations() > 0; }, 5000));
    const QString service = watcher.items().constFirst();
    const QString path = itemProperty(service, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
    ASSERT_EQ(path, QStringLiteral("/MenuBar"));
    const auto layout = [&] {
        QDBusMessage get = QDBusMessage::createMethodCall(
            service, path, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
        get << 0 << -1 << QStringList();
        const QDBusMessage reply = askItem(get);
        EXPECT_EQ(reply.arguments().size(), 2) << reply.errorMessage().toStdString();
        return reply.arguments().size() == 2 ? qdbus_cast<DBusMenuLayoutItem>(reply.arguments().at(1))
                                             : DBusMenuLayoutItem();
    };
    const auto seen = [](const DBusMenuLayoutItem& root) {
        QStringList rows;
        for (const DBusMenuLayoutItem& item : root.children) {
            const QVariantMap& p = item.properties;
            rows.append(p.value(QStringLiteral("type")).toString() == QStringLiteral("separator")
                    ? QStringLiteral("-")
                    : p.value(QStringLiteral("label")).toString()
                        + (p.value(QStringLiteral("enabled")).toBool() ? QString() : QStringLiteral(" [off]")));
        }
        return rows;
    };
    // Shown, there is nothing to restore.
    DBusMenuLayoutItem menu = layout();
    EXPECT_EQ(seen(menu), (QStringList { "_Obnovit [off]", "_O aplikaci...", "-", "_Konec" }));

    action(*form, "MinimalizeItem")->trigger();
    ASSERT_FALSE(form->isVisible());
    QDBusMessage about = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("AboutToShowGroup"));
    about << QVariant::fromValue(QList<int> { 0 });
    EXPECT_EQ(askItem(about).arguments().size(), 2);
    menu = layout();
    ASSERT_EQ(seen(menu).value(0), QStringLiteral("_Obnovit"));
    // The click as libdbusmenu sends it (waybar): a batch of one.
    QDBusMessage click = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("EventGroup"));
    click << QVariant::fromValue(
        DBusMenuEventList { { menu.children.at(0).id, QStringLiteral("clicked"), QDBusVariant(0), 0u } });
    const QDBusMessage errors = askItem(click);
    EXPECT_EQ(errors.type(), QDBusMessage::ReplyMessage)
        << errors.errorName().toStdString() << " " << errors.errorMessage().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000)) << "Obnovit brought the widget";
    EXPECT_EQ(DBusMenuExporter::label(QStringLiteral("Jan && Eva_\tCtrl+T")), QStringLiteral("Jan & Eva__"));
}

} // namespace

#include "StatusNotifierTest.moc"
