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
    EXPECT_EQ(TrayHeader(Regional(Regional::Czech), QDate(33, 1, 1)).right(4), QStringLiteral("0033"));
}

TEST(TraySummary, TooltipKeepsTheShortTextAndTheBalloonAddsTheLines)
{
    const NameDayCalendar cz = loadedCalendar(NameDayCalendar::Czech);
    const Regional regional(Regional::Czech);
    // An ordinary day without anniversaries: nothing animates.
    TraySummary plain = BuildTraySummary(QDate(2025, 3, 5), regional, cz, {}, {});
    EXPECT_FALSE(plain.active);
    EXPECT_EQ(plain.hint, QStringLiteral("Dnes je středa 5. 3. 2025\r\nSvátek má Kazimír"));
    EXPECT_EQ(plain.balloonBody, QStringLiteral("Svátek má Kazimír"));

    // A holiday with a line of the data files.
    TraySummary feast = BuildTraySummary(QDate(2025, 12, 24), regional, cz, {}, { QStringLiteral("Eva Malá [35.]") });
    EXPECT_TRUE(feast.active);
    EXPECT_EQ(feast.hint, QStringLiteral("Dnes je středa 24. 12. 2025\r\nSvátek má Adam a Eva\r\nŠtědrý den"));
    EXPECT_EQ(feast.balloonBody, QStringLiteral("Svátek má Adam a Eva\r\nŠtědrý den\r\nEva Malá [35.]"));

    // A watched name day animates without any line.
    EXPECT_TRUE(BuildTraySummary(QDate(2025, 3, 5), regional, cz, { QStringLiteral("Kazimír Dvořák") }, {}).active);
    // No name and no holiday: the tooltip is the header alone; the lines still follow.
    TraySummary bare = BuildTraySummary(QDate(2026, 1, 1), regional, cz, {}, {});
    EXPECT_FALSE(bare.hint.contains(QStringLiteral("Svátek")));

    const NameDayCalendar sk = loadedCalendar(NameDayCalendar::Slovak);
    EXPECT_TRUE(BuildTraySummary(QDate(2025, 12, 24), Regional(Regional::Slovak), sk, {}, {})
                    .body.startsWith(QStringLiteral("Meniny má Adam a Eva")));
}
} // namespace
