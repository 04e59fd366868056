#include "platform/Clock.h"
#include "platform/Registry.h"
#include "shell/SubscriptionCommands.h"
#include "support/FailingFileAccess.h"
#include "support/Files.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
// The widget's background refresh over a calendar in a shared folder (file://): what is
// told, and when the widget is asked to show the calendar again.
TEST(SubscriptionRefresh, AFailureIsToldOncePerChangeOfStateAndNewBodiesAskForAReload)
{
    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("kancelar.ics"));
    const QByteArray body = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//CS\r\nBEGIN:VEVENT\r\nUID:1\r\n"
                            "DTSTART;VALUE=DATE:19800315\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Karel – narozeniny\r\n"
                            "END:VEVENT\r\nEND:VCALENDAR\r\n";
    writeFile(shared, body);
    RegistryRoot user;
    StoreSubscription(user, { QStringLiteral("Kancelář"), QUrl::fromLocalFile(shared).toString(), true, {} });
    StoreSubscription(user, { QStringLiteral("Vypnutý"), QStringLiteral("https://nikde.invalid/x.ics"), false, {} });
    FixedClock clock { QDate(2026, 3, 1) };
    FailingFileAccess files;
    CalendarSubscriptions subscriptions(user, files, clock, dir.filePath(QStringLiteral("cache/")));
    QStringList told;
    int reloads = 0;
    QObject::connect(&subscriptions, &CalendarSubscriptions::tell,
        [&](const QString& title, const QString&) { told.append(title); });
    QObject::connect(&subscriptions, &CalendarSubscriptions::changed, [&] { ++reloads; });
    // `loop.exec()` blocks until the refresh calls its completion callback, so the expectations
    // after each call see the finished round.
    const auto refresh = [&] {
        QEventLoop loop;
        subscriptions.refresh([&] { loop.quit(); });
        loop.exec();
    };

    // The first fetch brings a new body: one reload and nothing told, and the disabled
    // subscription is never fetched or told about in any round.
    refresh();
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(told.isEmpty());
    QFile::remove(shared);
    // Two failing rounds in a row give only one message, because a failure is told when the state
    // changes, not at every attempt.
    refresh();
    refresh();
    EXPECT_EQ(told, QStringList { formatMessage(SubscriptionTellTexts::kFailing, { QStringLiteral("Kancelář") }) });
    EXPECT_EQ(reloads, 2); // the tooltip tells the copy's age
    // There is one note for each subscription that is serving its cached copy; here that is only
    // the failing enabled one.
    const QStringList notes = subscriptions.staleNotes();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.first().startsWith(QStringLiteral("Kancelář: nedostupný, kopie z ")))
        << notes.first().toStdString();
    writeFile(shared, body);
    // Once the file is back, the change to working is told with the "back" text, the body asks for
    // a third reload, and the stale note goes away.
    refresh();
    EXPECT_EQ(told.size(), 2);
    EXPECT_EQ(told.value(1), formatMessage(SubscriptionTellTexts::kBack, { QStringLiteral("Kancelář") }));
    EXPECT_EQ(reloads, 3);
    EXPECT_TRUE(subscriptions.staleNotes().isEmpty());
    EXPECT_EQ(subscriptions.refreshHours(), SubscriptionSettings::kDefaultRefreshHours);
}
} // namespace
