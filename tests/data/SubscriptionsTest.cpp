#include "data/Subscriptions.h"
#include "data/OccurrenceEngine.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Registry.h"
#include "support/ErrorOf.h"
#include "support/FailingFileAccess.h"
#include "support/Files.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {
TEST(Subscriptions, AddressesAreTakenAsFetchedOrRefusedWithTheReason)
{
    struct Case {
        const char* given;
        const char* fetched; // empty: refused
    };
    const Case cases[] = {
        { "https://cloud.example.cz/remote.php/dav/calendars/kancelar/narozeniny/",
            "https://cloud.example.cz/remote.php/dav/calendars/kancelar/narozeniny/" },
        { "webcal://example.cz/svatky.ics", "https://example.cz/svatky.ics" },
        { "  http://example.cz/a.ics ", "http://example.cz/a.ics" },
        { "file:///srv/sdilene/kancelar.ics", "file:///srv/sdilene/kancelar.ics" },
        { "https://jana@example.cz/a.ics", "https://jana@example.cz/a.ics" }, // a user name alone is no secret
        { "https://jana:heslo@example.cz/a.ics", "" },
        { "ftp://example.cz/a.ics", "" },
        { "/home/jana/a.ics", "" },
        { "https:///a.ics", "" },
        { "", "" },
    };
    for (const Case& c : cases) {
        const QString given = QString::fromUtf8(c.given);
        if (*c.fetched) {
            EXPECT_EQ(FetchUrl(given).toString(), QString::fromUtf8(c.fetched)) << c.given;
        } else {
            EXPECT_THROW(FetchUrl(given), DatorkaError) << c.given;
        }
    }
}

TEST(Subscriptions, NamesAreRefusedWhereTheyWouldBreakAKeyOrALine)
{
    for (const char* bad : { "", "  ", "a/b", "a\\b", "a;b", "a\nb", "a:b" })
        EXPECT_TRUE(SubscriptionNameRefusal(QString::fromUtf8(bad))) << bad;
    EXPECT_TRUE(SubscriptionNameRefusal(QString(65, u'x')));
    for (const char* good : { "Kancelář", "Svátky (firma)", "x" })
        EXPECT_FALSE(SubscriptionNameRefusal(QString::fromUtf8(good))) << good;
    EXPECT_FALSE(SubscriptionNameRefusal(QString(64, u'x')));
    EXPECT_EQ(SuggestedSubscriptionName(QUrl(QStringLiteral("https://example.cz/dav/narozeniny.ics"))),
        QStringLiteral("narozeniny"));
    EXPECT_EQ(SuggestedSubscriptionName(QUrl(QStringLiteral("https://example.cz/"))), QStringLiteral("example.cz"));
}

TEST(Subscriptions, TheListLivesInTheUsersSettingsSortedByName)
{
    RegistryRoot user;
    StoreSubscription(user, { QStringLiteral("Rodina"), QStringLiteral("https://b"), false, QStringLiteral("jana") });
    StoreSubscription(user, { QStringLiteral("Kancelář"), QStringLiteral("https://a"), true, {} });
    EXPECT_EQ(ReadSubscriptions(user),
        (QList<Subscription> { { QStringLiteral("Kancelář"), QStringLiteral("https://a"), true, {} },
            { QStringLiteral("Rodina"), QStringLiteral("https://b"), false, QStringLiteral("jana") } }));
    // Stored again under another letter case, it is the same calendar.
    StoreSubscription(user, { QStringLiteral("RODINA"), QStringLiteral("https://c"), true, {} });
    EXPECT_EQ(ReadSubscriptions(user).size(), 2);
    EXPECT_EQ(FindSubscription(user, QStringLiteral("rodina"))->url, QStringLiteral("https://c"));
    EXPECT_TRUE(RemoveSubscription(user, QStringLiteral("kancelář")));
    EXPECT_FALSE(RemoveSubscription(user, QStringLiteral("kancelář")));
    EXPECT_EQ(ReadSubscriptions(user).size(), 1);
    EXPECT_EQ(errorOf([&] {
        StoreSubscription(user, { QStringLiteral("a;b"), QStringLiteral("https://a"), true, {} });
    }),
        formatMessage(SubscriptionTexts::kForbiddenName, { QStringLiteral("a;b") }));
}

TEST(Subscriptions, CacheFilesAreNamedByADigestOfTheAddress)
{
    const SubscriptionCache a = CacheFilesFor(QStringLiteral("/c/"), QStringLiteral("https://x/../../etc/passwd"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^/c/[0-9a-f]{32}\\.ics$")).match(a.calendarFile).hasMatch())
        << a.calendarFile.toStdString();
    EXPECT_EQ(a.stateFile, a.calendarFile.chopped(4) + QStringLiteral(".state"));
    EXPECT_EQ(a.entriesFile, a.calendarFile.chopped(4) + QStringLiteral(".dtx"));
    EXPECT_NE(CacheFilesFor(QStringLiteral("/c"), QStringLiteral("https://y")).calendarFile, a.calendarFile);
    EXPECT_NE(PublishStateFile(QStringLiteral("/c"), QStringLiteral("https://x/../../etc/passwd")), a.stateFile);

    CacheState state { QStringLiteral("https://x"), "\"abc\"", "Sun, 13 Dec 2026 10:00:00 GMT",
        QDateTime(QDate(2026, 12, 13), QTime(10, 0), QTimeZone::utc()),
        QDateTime(QDate(2026, 12, 14), QTime(8, 30), QTimeZone::utc()), QStringLiteral("server neodpověděl včas"), 12 };
    EXPECT_EQ(ReadCacheState(WriteCacheState(state)), state);
    EXPECT_EQ(ReadCacheState("{ not json"), CacheState {});
}

QByteArray calendar(const QByteArray& events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//CS\r\n" + events + "END:VCALENDAR\r\n";
}

QByteArray yearly(const char* uid, const char* start, const QByteArray& summary, const QByteArray& extra = {})
{
    return QByteArray("BEGIN:VEVENT\r\nUID:") + uid + "\r\nDTSTART;VALUE=DATE:" + start
        + "\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:" + summary + "\r\n" + extra + "END:VEVENT\r\n";
}

TEST(Subscriptions, TheEngineShowsTheEnabledCalendarsAfterThePackagesAndInTheTray)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("calendars/"));
    QDir().mkpath(folder);
    RegistryRoot user;
    const Subscription office { QStringLiteral("Kancelář"), QStringLiteral("https://a/office.ics"), true, {} };
    const Subscription off { QStringLiteral("Vypnutý"), QStringLiteral("https://a/off.ics"), false, {} };
    const Subscription broken { QStringLiteral("Poškozený"), QStringLiteral("https://a/broken.ics"), true, {} };
    for (const Subscription& s : { office, off, broken })
        StoreSubscription(user, s);
    const CalendarEntriesFile entries
        = CalendarEntries(calendar(yearly("1", "19800815", "Karel Novák – narozeniny")
                              + yearly("2", "20010815", "Výročí firmy", "CATEGORIES:Výročí\r\n")
                              + yearly("3", "20000815", "Svátek: Karel Novák")),
            QDate(2026, 8, 15));
    EXPECT_EQ(entries.entries, 2);
    writeFile(CacheFilesFor(folder, office.url).entriesFile, entries.bytes);
    writeFile(CacheFilesFor(folder, off.url).entriesFile,
        CalendarEntries(calendar(yearly("4", "19900815", "Vypnutá – narozeniny")), QDate(2026, 8, 15)).bytes);
    writeFile(CacheFilesFor(folder, broken.url).entriesFile, "\x01\x02");
    EXPECT_THROW(CalendarEntries("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n", QDate(2026, 8, 15)), DatorkaError);

    const QString publicFile = dir.filePath(QStringLiteral("pub.dtx"));
    FixedClock clock { QDate(2026, 8, 15) };
    FailingFileAccess files;
    OccurrenceEngine engine(clock, files, &user);
    engine.setDataFiles(publicFile, {}, {});
    engine.setCalendarsFolder(folder);
    QStringList tray;
    engine.setUpdateTrayIcon([&] { tray = engine.SelectDayEntries(clock.today()); });
    engine.ReloadOccurrences(clock.today());
    // Kinds as the import decides them: a birthday with its age, an anniversary with its
    // ordinal; the name day of a birthday's person is the calendar's, not a line.
    const QStringList expected { QStringLiteral("Karel Novák [46.]"), QStringLiteral("Výročí firmy [25.]") };
    EXPECT_EQ(tray, expected);
    EXPECT_EQ(engine.SelectDayEntries(QDate(2026, 8, 15)), expected);
    EXPECT_EQ(engine.watchedNames(), QStringList { QStringLiteral("Karel Novák") });

    // Without the folder (a program that does not subscribe) nothing of them is read.
    OccurrenceEngine plain(clock, files, &user);
    plain.ReloadOccurrences(clock.today());
    EXPECT_TRUE(plain.SelectDayEntries(QDate(2026, 8, 15)).isEmpty());
}
} // namespace
