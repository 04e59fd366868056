/*
 * Checks how the tray's texts are built from a date, a regional setting, a loaded name-day
 * calendar, watched names, today's data-file lines and the entries of coming days. TrayHeader
 * gives the "Dnes je" line, and BuildTraySummary returns a TraySummary whose hint, balloonBody,
 * body and active fields are compared with exact strings. AheadPhrase words a distance in days,
 * and CollectAheadDays asks a callback for each coming day and keeps the days that have entries.
 * Its result is the last argument of BuildTraySummary.
 */
#include "panel/TraySummary.h"
#include "calendar/NameDayCalendar.h"
#include "platform/Regional.h"
#include "support/LoadedCalendar.h"

#include <gtest/gtest.h>

namespace {
TEST(TraySummary, HeaderWritesTheWeekdayAndTheDateWithSpaces)
{
    EXPECT_EQ(TrayHeader(Regional(Regional::Czech), QDate(2025, 3, 5)), QStringLiteral("Dnes je středa 5. 3. 2025"));
    EXPECT_EQ(
        TrayHeader(Regional(Regional::Slovak), QDate(2025, 12, 21)), QStringLiteral("Dnes je nedeľa 21. 12. 2025"));
    // A year below 1000 is padded to four digits, so the header of 1 January 33 ends in "0033".
    EXPECT_EQ(TrayHeader(Regional(Regional::Czech), QDate(33, 1, 1)).right(4), QStringLiteral("0033"));
}

TEST(TraySummary, TooltipKeepsTheShortTextAndTheBalloonAddsTheLines)
{
    const NameDayCalendar cz = loadedCalendar(NameDayCalendar::Czech);
    const Regional regional(Regional::Czech);
    // An ordinary day without anniversaries: nothing animates.
    TraySummary plain = BuildTraySummary(QDate(2025, 3, 5), regional, cz, {}, {});
    EXPECT_FALSE(plain.active);
    // The hint joins the header and the name-day line with CRLF. The balloon body leaves the
    // header out.
    EXPECT_EQ(plain.hint, QStringLiteral("Dnes je středa 5. 3. 2025\r\nSvátek má Kazimír"));
    EXPECT_EQ(plain.balloonBody, QStringLiteral("Svátek má Kazimír"));

    // A holiday with a line of the data files.
    TraySummary feast = BuildTraySummary(QDate(2025, 12, 24), regional, cz, {}, { QStringLiteral("Eva Malá [35.]") });
    EXPECT_TRUE(feast.active);
    EXPECT_EQ(feast.hint, QStringLiteral("Dnes je středa 24. 12. 2025\r\nSvátek má Adam a Eva\r\nŠtědrý den"));
    // The data-file line shows in the balloon only, after the name day and the holiday, while the
    // hint ends at the holiday.
    EXPECT_EQ(feast.balloonBody, QStringLiteral("Svátek má Adam a Eva\r\nŠtědrý den\r\nEva Malá [35.]"));

    // A watched name day animates without any line.
    EXPECT_TRUE(BuildTraySummary(QDate(2025, 3, 5), regional, cz, { QStringLiteral("Kazimír Dvořák") }, {}).active);
    // No name and no holiday: the tooltip is the header alone; the lines still follow.
    TraySummary bare = BuildTraySummary(QDate(2026, 1, 1), regional, cz, {}, {});
    EXPECT_FALSE(bare.hint.contains(QStringLiteral("Svátek")));

    const NameDayCalendar sk = loadedCalendar(NameDayCalendar::Slovak);
    // The Slovak calendar opens the body with "Meniny má" where the Czech one writes "Svátek má".
    EXPECT_TRUE(BuildTraySummary(QDate(2025, 12, 24), Regional(Regional::Slovak), sk, {}, {})
                    .body.startsWith(QStringLiteral("Meniny má Adam a Eva")));
}

TEST(TraySummary, TheDistanceOfADayAheadInWords)
{
    const struct {
        int days;
        const char* czech;
        const char* slovak;
    } cases[] = {
        { 1, "Zítra", "Zajtra" },
        { 2, "Pozítří", "Pozajtra" },
        { 3, "Za 3 dny", "Za 3 dni" },
        { 4, "Za 4 dny", "Za 4 dni" },
        { 5, "Za 5 dní", "Za 5 dní" },
        { 7, "Za týden", "Za týždeň" },
        { 14, "Za dva týdny", "Za dva týždne" },
        { 21, "Za tři týdny", "Za tri týždne" },
        { 30, "Za 30 dní", "Za 30 dní" },
    };
    // Czech writes "dny" for 3 and 4 but "dní" for 5 and 30. Whole weeks up to 21 days are written
    // in words.
    for (const auto& c : cases) {
        EXPECT_EQ(AheadPhrase(c.days, false), QString::fromUtf8(c.czech)) << c.days;
        EXPECT_EQ(AheadPhrase(c.days, true), QString::fromUtf8(c.slovak)) << c.days;
    }
}

// The next days end both the tooltip and the balloon, nearest first, each line after its
// distance; a day without entries says nothing.
TEST(TraySummary, TheNextDaysEndTheTooltipAndTheBalloon)
{
    const NameDayCalendar cz = loadedCalendar(NameDayCalendar::Czech);
    const QDate today(2025, 3, 5);
    // The horizon of 7 reaches today plus 7. Days whose callback list is empty are dropped, which
    // leaves two.
    const QList<AheadDay> ahead = CollectAheadDays(today, 7, [&](QDate day) {
        if (day == today.addDays(1))
            return QStringList { QStringLiteral("Jan Novák [50.]"), QStringLiteral("Zaplatit nájem") };
        if (day == today.addDays(7))
            return QStringList { QStringLiteral("Svatba Nováků [25.]") };
        return QStringList();
    });
    ASSERT_EQ(ahead.size(), 2);
    const TraySummary s = BuildTraySummary(today, Regional(Regional::Czech), cz, {}, { QStringLiteral("Dnes") }, ahead);
    const QString next
        = QStringLiteral("Zítra: Jan Novák [50.]\r\nZítra: Zaplatit nájem\r\nZa týden: Svatba Nováků [25.]");
    // Every entry gets its own phrase and colon, so "Zítra" appears twice, and the next days
    // follow today's lines.
    EXPECT_EQ(s.hint, QStringLiteral("Dnes je středa 5. 3. 2025\r\nSvátek má Kazimír\r\n") + next);
    EXPECT_EQ(s.balloonBody, QStringLiteral("Svátek má Kazimír\r\nDnes\r\n") + next);
    // Lines of the next days do not make today a day to celebrate.
    EXPECT_FALSE(BuildTraySummary(today, Regional(Regional::Czech), cz, {}, {}, ahead).active);
    // A horizon of 0 yields no days, even though the callback always has an entry.
    EXPECT_TRUE(CollectAheadDays(today, 0, [](QDate) { return QStringList { QStringLiteral("x") }; }).isEmpty());
}
} // namespace
