#include "panel/DayComposer.h"
#include "calendar/Holidays.h"
#include "calendar/NameDayCalendar.h"
#include "platform/Error.h"
#include "platform/Regional.h"
#include "support/LoadedCalendar.h"

#include <QMap>
#include <gtest/gtest.h>

// Shown in failure messages.
inline std::ostream& operator<<(std::ostream& os, const DrawItem& i)
{
    return os << (i.kind == DrawItem::Rule ? "rule" : "text") << " [" << i.left << "," << i.top << "," << i.right << ","
              << i.bottom << "] " << (i.alignRight ? "R " : "L ") << (i.bold ? "B " : "- ") << std::hex << i.colour
              << std::dec << " '" << i.text.toStdString() << "'";
}

namespace {
// Fixed metrics, independent of the installed fonts: every character is 6 pixels wide
// (7 in bold), a line is 13 pixels high; words wrap greedily at spaces, CR LF breaks.
class FakeMeasurer final : public TextMeasurer {
public:
    static constexpr int kLine = 13;
    int calls = 0;
    int textHeight(const QString& text, int width, bool bold) override
    {
        ++calls;
        const int charWidth = bold ? 7 : 6;
        int lines = 0;
        for (const QString& paragraph : text.split(QStringLiteral("\r\n"))) {
            int used = -1; // pixels of the current line, -1 when empty
            ++lines;
            for (const QString& word : paragraph.split(u' ')) {
                const int w = int(word.size()) * charWidth;
                if (used < 0) {
                    used = w;
                } else if (used + charWidth + w <= width) {
                    used += charWidth + w;
                } else {
                    ++lines;
                    used = w;
                }
            }
        }
        return lines * kLine;
    }
};

// Day lines by date, watched names, and a log of the days asked for.
class TableSource final : public DaySource {
public:
    QMap<QDate, QStringList> lines;
    QStringList watched;
    QList<QDate> asked;
    const QStringList& SelectDayEntries(QDate date) override
    {
        asked.append(date);
        FCurrent = lines.value(date);
        return FCurrent;
    }
    const QStringList& watchedNames() override { return watched; }

private:
    QStringList FCurrent;
};

struct Fixture {
    NameDayCalendar calendar;
    Regional regional;
    TableSource source;
    FakeMeasurer measurer;
    explicit Fixture(std::uint8_t which = NameDayCalendar::Czech)
        : calendar(loadedCalendar(which))
        , regional(which == NameDayCalendar::Slovak ? Regional::Slovak : Regional::Czech)
    {
    }
    std::vector<DrawItem> compose(QDate d, int tag = 0)
    {
        return ComposeDayPanel(d, tag, calendar, source, regional, measurer);
    }
};

DrawItem text(int left, int top, int bottom, QRgb colour, const QString& s, bool alignRight = false, bool bold = false)
{
    DrawItem item;
    item.left = left;
    item.top = top;
    item.right = TextRightEdge(top);
    item.bottom = bottom;
    item.alignRight = alignRight;
    item.bold = bold;
    item.colour = colour;
    item.text = s;
    return item;
}

std::vector<DrawItem> followingDays(const std::vector<DrawItem>& items)
{
    auto rule = std::find_if(items.begin(), items.end(), [](const DrawItem& i) { return i.kind == DrawItem::Rule; });
    return rule == items.end() ? std::vector<DrawItem>() : std::vector<DrawItem>(rule + 1, items.end());
}

using namespace PanelColours;
} // namespace

// Heading phrases of both calendars, every row of the table; numeric forms filled
// with the absolute offset.
TEST(HeadingPhrase, EveryRowOfBothCalendars)
{
    const struct {
        int tag;
        const char* czech;
        const char* slovak;
    } rows[] = {
        { -40, "Před 40 dny byl", "Pred 40 dňami bol" },
        { -7, "Před 7 dny byl", "Pred 7 dňami bol" },
        { -3, "Před 3 dny byl", "Pred 3 dňami bol" },
        { -2, "Předevčírem byl", "Predvčerom bol" },
        { -1, "Včera byl", "Včera bol" },
        { 0, "Dnes je ", "Dnes je " },
        { 1, "Zítra bude ", "Zajtra bude " },
        { 2, "Pozítří bude ", "Pozajtra bude " },
        { 3, "Za 3 dny bude ", "Za 3 dni bude " },
        { 4, "Za 4 dny bude ", "Za 4 dni bude " },
        { 5, "Za 5 dní bude ", "Za 5 dní bude " },
        { 365, "Za 365 dní bude ", "Za 365 dní bude " },
    };
    for (const auto& r : rows) {
        EXPECT_EQ(HeadingPhrase(r.tag, false), QString::fromUtf8(r.czech)) << r.tag;
        EXPECT_EQ(HeadingPhrase(r.tag, true), QString::fromUtf8(r.slovak)) << r.tag;
    }
    // The most negative offset has no positive counterpart in 32 bits.
    EXPECT_EQ(HeadingPhrase(std::numeric_limits<int>::min(), false), QStringLiteral("Před 2147483648 dny byl"));
}

TEST(HeadingPhrase, PastTenseEndingsByWeekday)
{
    // Monday .. Sunday
    const char* czech[] = { "o ", "o ", "a ", " ", " ", "a ", "a " };
    const char* slovak[] = { " ", " ", "a ", " ", " ", "a ", "a " };
    for (int dow = 1; dow <= 7; ++dow) {
        EXPECT_EQ(PastTenseEnding(dow, false), QString::fromUtf8(czech[dow - 1])) << dow;
        EXPECT_EQ(PastTenseEnding(dow, true), QString::fromUtf8(slovak[dow - 1])) << dow;
    }
}

// The full heading line for past and future days of both calendars.
TEST(ComposeDayPanel, HeadingLine)
{
    const struct {
        std::uint8_t calendar;
        QDate date;
        int tag;
        const char* heading;
        int lines = 1; // 6-pixel characters in 128 pixels: 21 to a line
    } rows[] = {
        { NameDayCalendar::Czech, QDate(2006, 4, 16), 0, "Dnes je neděle" },
        { NameDayCalendar::Czech, QDate(2006, 4, 16), -1, "Včera byla neděle" }, // Sunday
        { NameDayCalendar::Czech, QDate(2006, 4, 17), -1, "Včera bylo pondělí" }, // Monday
        { NameDayCalendar::Czech, QDate(2006, 4, 20), -1, "Včera byl čtvrtek" }, // Thursday
        { NameDayCalendar::Czech, QDate(2006, 4, 18), -2, "Předevčírem bylo úterý", 2 },
        { NameDayCalendar::Czech, QDate(2006, 4, 19), -7, "Před 7 dny byla středa", 2 },
        { NameDayCalendar::Czech, QDate(2006, 4, 21), 5, "Za 5 dní bude pátek" },
        { NameDayCalendar::Slovak, QDate(2006, 4, 17), -1, "Včera bol pondelok" }, // Monday
        { NameDayCalendar::Slovak, QDate(2006, 4, 19), -1, "Včera bola streda" }, // Wednesday
        { NameDayCalendar::Slovak, QDate(2006, 4, 22), -7, "Pred 7 dňami bola sobota", 2 },
        { NameDayCalendar::Slovak, QDate(2006, 4, 21), 5, "Za 5 dní bude piatok" },
        { NameDayCalendar::Slovak, QDate(2006, 4, 18), 1, "Zajtra bude utorok" },
    };
    for (const auto& r : rows) {
        Fixture f(r.calendar);
        const std::vector<DrawItem> items = f.compose(r.date, r.tag);
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items[0], text(50, 50, 50 + 13 * r.lines, WindowText, QString::fromUtf8(r.heading))) << items[0];
        EXPECT_EQ(items[1].top, 50 + 13 * r.lines + 1); // the date line follows
    }
}

// 16 April 2006, Czech, today: the opening items with their exact boxes.
TEST(ComposeDayPanel, EasterSundayOpening)
{
    Fixture f;
    const std::vector<DrawItem> items = f.compose(QDate(2006, 4, 16));
    ASSERT_GE(items.size(), 5u);
    EXPECT_EQ(items[0], text(50, 50, 63, WindowText, QStringLiteral("Dnes je neděle")));
    EXPECT_EQ(items[1], text(62, 64, 77, WindowText, QStringLiteral("16. dubna 2006"), true));
    EXPECT_EQ(items[2], text(50, 78, 91, Maroon, QStringLiteral("Svátek má Irena")));
    // Two lines of holiday text, olive on a day off.
    EXPECT_EQ(items[3], text(62, 92, 118, Olive, QStringLiteral("Boží hod\r\nden pracovního klidu"), true));
    // The rule three pixels below, from 50 to the right edge of its row.
    DrawItem rule;
    rule.kind = DrawItem::Rule;
    rule.left = 50;
    rule.top = 122;
    rule.right = TextRightEdge(122);
    rule.bottom = 123;
    rule.colour = Black;
    EXPECT_EQ(items[4], rule) << items[4];
    // The first following day (Easter Monday, a day off) starts three pixels below it;
    // its text wraps in the 86 pixels left of the column: Rudolf / Velikonoční / pondělí.
    EXPECT_EQ(items[5], text(50, 125, 138, Navy, QStringLiteral("po"), false, true));
    EXPECT_EQ(items[6], text(66, 125, 138, Navy, QStringLiteral("17.")));
    EXPECT_EQ(items[7], text(82, 125, 138, Navy, QStringLiteral("  4.")));
    EXPECT_EQ(items[8], text(100, 125, 164, Navy, QStringLiteral("Rudolf\r\nVelikonoční pondělí")));
    EXPECT_EQ(items[9].top, 165);
}

// Watched name day: four yellow copies (left, right, up, down) without advance, then
// the red text; the downward copy makes the line one pixel taller.
TEST(ComposeDayPanel, WatchedNameDayHaloOrder)
{
    Fixture f;
    f.source.watched = { QStringLiteral("Irena Nováková") };
    const std::vector<DrawItem> items = f.compose(QDate(2006, 4, 16));
    const QString t = QStringLiteral("Svátek má Irena");
    ASSERT_GE(items.size(), 8u);
    EXPECT_EQ(items[2], text(49, 78, 91, Yellow, t)) << items[2];
    EXPECT_EQ(items[3], text(51, 78, 91, Yellow, t)) << items[3];
    EXPECT_EQ(items[4], text(50, 77, 90, Yellow, t)) << items[4];
    EXPECT_EQ(items[5], text(50, 79, 92, Yellow, t)) << items[5];
    EXPECT_EQ(items[6], text(50, 78, 91, Red, t)) << items[6];
    // ny was pushed to 93 by the lower copy: the holiday starts there.
    EXPECT_EQ(items[7].top, 93);
    EXPECT_EQ(items[7].colour, Olive);
}

TEST(ComposeDayPanel, HolidayColourFollowsDayOff)
{
    const struct {
        std::uint8_t calendar;
        QDate date;
        QRgb colour;
        const char* text;
    } rows[] = {
        { NameDayCalendar::Czech, QDate(2006, 11, 2), Teal, "Památka zesnulých" }, // a Thursday, not off
        { NameDayCalendar::Czech, QDate(2006, 10, 28), Olive, "Vznik republiky" }, // day off
        { NameDayCalendar::Czech, QDate(2006, 4, 22), Teal, "den pracovního volna" }, // a Saturday
        { NameDayCalendar::Slovak, QDate(2006, 1, 6), Olive, nullptr }, // two lines (Epiphany)
        { NameDayCalendar::Czech, QDate(2006, 1, 6), Teal, "Tři králové" },
    };
    for (const auto& r : rows) {
        Fixture f(r.calendar);
        const std::vector<DrawItem> items = f.compose(r.date);
        const QString expected = r.text ? QString::fromUtf8(r.text) : GetDayType(f.calendar, r.date, false).text;
        EXPECT_EQ(expected.count(QStringLiteral("\r\n")), r.text ? 0 : 1);
        const auto it = std::find_if(items.begin(), items.end(), [&](const DrawItem& i) { return i.text == expected; });
        ASSERT_NE(it, items.end()) << expected.toStdString();
        EXPECT_EQ(it->colour, r.colour) << expected.toStdString();
        EXPECT_TRUE(it->alignRight);
    }
}

// A displayed day without names (Czech 1 January): the holiday follows the date line.
TEST(ComposeDayPanel, DayWithoutNames)
{
    Fixture f;
    const std::vector<DrawItem> items = f.compose(QDate(2007, 1, 1));
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[1].text, QStringLiteral("1. ledna 2007"));
    EXPECT_EQ(items[2], text(62, 78, 91, Olive, QStringLiteral("Nový rok"), true));
    for (const DrawItem& i : items)
        EXPECT_FALSE(i.text.startsWith(QStringLiteral("Svátek má"))) << i;
}

// The day's anniversaries in dark green, each with a ">" marker on its line.
TEST(ComposeDayPanel, AnniversariesOfTheDay)
{
    Fixture f;
    const QDate d(2006, 4, 19); // a Wednesday without a holiday
    f.source.lines[d] = { QStringLiteral("Jan Novák [50.]"), QStringLiteral("Svatba [10.]") };
    const std::vector<DrawItem> items = f.compose(d);
    ASSERT_GE(items.size(), 7u);
    EXPECT_EQ(items[2].text, QStringLiteral("Svátek má Rostislav"));
    EXPECT_EQ(items[3], text(50, 92, 105, DarkGreen, QStringLiteral(">")));
    EXPECT_EQ(items[4], text(62, 92, 105, DarkGreen, QStringLiteral("Jan Novák [50.]"), true));
    EXPECT_EQ(items[5], text(50, 106, 119, DarkGreen, QStringLiteral(">")));
    EXPECT_EQ(items[6], text(62, 106, 119, DarkGreen, QStringLiteral("Svatba [10.]"), true));
    EXPECT_EQ(items[7].kind, DrawItem::Rule);
    EXPECT_EQ(items[7].top, 123);
    // The engine was asked for the day first, then for each following day in order.
    ASSERT_GE(f.source.asked.size(), 2);
    EXPECT_EQ(f.source.asked[0], d);
    for (qsizetype i = 1; i < f.source.asked.size(); ++i)
        EXPECT_EQ(f.source.asked[i], d.addDays(i));
}

// A long text wraps inside the sloping column and pushes what follows down.
TEST(ComposeDayPanel, WrappingPushesLinesDown)
{
    Fixture f;
    const QDate d(2006, 4, 19);
    const QString longText = QStringLiteral("Výročí založení spolku přátel starých hodin a kalendářů [25.]");
    f.source.lines[d] = { longText, QStringLiteral("Krátký") };
    const std::vector<DrawItem> items = f.compose(d);
    // Width 62 .. TextRightEdge(92) = 183: 121 pixels, 20 characters a line -> 4 lines.
    EXPECT_EQ(items[4], text(62, 92, 92 + 4 * 13, DarkGreen, longText, true));
    EXPECT_EQ(items[5].top, 92 + 4 * 13 + 1);
    EXPECT_EQ(items[6].text, QStringLiteral("Krátký"));
    EXPECT_EQ(items[6].top, 145);
}

// Nothing reaches below 238: the last box is cut there and no following day or line
// starts at or below it.
TEST(ComposeDayPanel, BottomLimit)
{
    Fixture f;
    const QDate d(2006, 4, 19);
    for (int i = 0; i < 6; ++i)
        f.source.lines[d.addDays(2)].append(QStringLiteral("Výročí číslo %1 s delším textem, který se zalomí").arg(i));
    const std::vector<DrawItem> items = f.compose(d);
    ASSERT_FALSE(items.empty());
    int lowest = 0;
    for (const DrawItem& i : items) {
        EXPECT_LE(i.bottom, 238) << i;
        EXPECT_LT(i.top, 238) << i;
        EXPECT_LT(i.top, i.bottom) << i;
        lowest = std::max(lowest, i.bottom);
    }
    EXPECT_EQ(lowest, 238); // the last anniversary line is cut at the limit
    // The third following day is never listed: the lines of the second fill the sheet.
    for (const DrawItem& i : items)
        EXPECT_NE(i.text, QStringLiteral("22.")) << i;
}

// The anniversaries of the displayed day alone can fill the sheet: the rule and the
// following days are left out, and cut boxes are not listed.
TEST(ComposeDayPanel, FullSheetLeavesOutTheFollowingDays)
{
    Fixture f;
    const QDate d(2006, 4, 19);
    for (int i = 0; i < 20; ++i)
        f.source.lines[d].append(QStringLiteral("Výročí %1").arg(i));
    const std::vector<DrawItem> items = f.compose(d);
    for (const DrawItem& i : items) {
        EXPECT_NE(i.kind, DrawItem::Rule);
        EXPECT_LE(i.bottom, 238) << i;
    }
    EXPECT_EQ(f.source.asked.size(), 1); // no following day was looked up
}

// Following days: weekday bold only on days off; two-space padding of single digits;
// a day without names but with a holiday lists the holiday; watched days in maroon,
// their anniversary lines in maroon.
TEST(ComposeDayPanel, FollowingDays)
{
    Fixture f;
    f.source.watched = { QStringLiteral("Šimon Dvořák") };
    const QDate d(2006, 10, 25); // Wednesday; 28 October (Saturday) is a holiday without names
    f.source.lines[QDate(2006, 10, 27)] = { QStringLiteral("Petr Malý [40.]") };
    const std::vector<DrawItem> items = followingDays(f.compose(d));
    auto dayItems = [&](const QString& dayNumber) {
        std::vector<DrawItem> out;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].text == dayNumber && i >= 1) {
                // weekday, day, month, text, then anniversary lines until the next weekday
                out.assign(items.begin() + long(i) - 1, items.begin() + long(std::min(items.size(), i + 3)));
                for (std::size_t j = i + 3; j < items.size() && items[j].alignRight; ++j)
                    out.push_back(items[j]);
                break;
            }
        return out;
    };
    const std::vector<DrawItem> thu = dayItems(QStringLiteral("26."));
    ASSERT_EQ(thu.size(), 4u);
    EXPECT_EQ(thu[0].text, QStringLiteral("čt"));
    EXPECT_FALSE(thu[0].bold);
    EXPECT_EQ(thu[2].text, QStringLiteral("10."));
    EXPECT_EQ(thu[3].text, QStringLiteral("Erik"));
    EXPECT_EQ(thu[3].left, 100);
    for (const DrawItem& i : thu)
        EXPECT_EQ(i.colour, Navy) << i;

    const std::vector<DrawItem> fri = dayItems(QStringLiteral("27."));
    ASSERT_EQ(fri.size(), 5u);
    EXPECT_EQ(fri[3].text, QStringLiteral("Šarlota / Zoe"));
    EXPECT_EQ(fri[4], text(62, fri[3].bottom + 1, fri[3].bottom + 14, Maroon, QStringLiteral("Petr Malý [40.]"), true));

    const std::vector<DrawItem> sat = dayItems(QStringLiteral("28."));
    ASSERT_EQ(sat.size(), 4u);
    EXPECT_EQ(sat[0].text, QStringLiteral("so"));
    EXPECT_TRUE(sat[0].bold); // the holiday makes the Saturday a day off
    EXPECT_FALSE(sat[1].bold);
    EXPECT_FALSE(sat[3].bold);
    EXPECT_EQ(sat[3].text, QStringLiteral("Vznik republiky"));

    const std::vector<DrawItem> sun = dayItems(QStringLiteral("29."));
    ASSERT_EQ(sun.size(), 4u);
    EXPECT_TRUE(sun[0].bold); // an ordinary Sunday: bold, and no "den pracovního klidu"
    EXPECT_EQ(sun[3].text, QStringLiteral("Silvie"));

    const std::vector<DrawItem> mon = dayItems(QStringLiteral("30."));
    ASSERT_EQ(mon.size(), 4u);
    EXPECT_FALSE(mon[0].bold);
    EXPECT_EQ(mon[3].text, QStringLiteral("Tadeáš"));
}

TEST(ComposeDayPanel, SingleDigitsArePaddedAndWatchedDaysAreMaroon)
{
    Fixture f;
    f.source.watched = { QStringLiteral("Jiří Beneš") };
    const QDate d(2006, 4, 22); // the next day, 23 April, is Vojtěch; 24 April Jiří
    const std::vector<DrawItem> items = followingDays(f.compose(d));
    ASSERT_GE(items.size(), 8u);
    EXPECT_EQ(items[1].text, QStringLiteral("23."));
    EXPECT_EQ(items[2].text, QStringLiteral("  4."));
    EXPECT_EQ(items[2].left, 82);
    EXPECT_EQ(items[3].colour, Navy);
    EXPECT_EQ(items[4].text, QStringLiteral("po"));
    EXPECT_EQ(items[7].text, QStringLiteral("Jiří"));
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(items[std::size_t(i)].colour, Maroon) << items[std::size_t(i)];

    Fixture g;
    const std::vector<DrawItem> early = followingDays(g.compose(QDate(2006, 3, 4)));
    EXPECT_EQ(early[1].text, QStringLiteral("  5."));
    EXPECT_EQ(early[2].text, QStringLiteral("  3."));
}

// Errors of the source reach the caller.
TEST(ComposeDayPanel, SourceErrorsReachTheCaller)
{
    struct Failing final : DaySource {
        QStringList none;
        const QStringList& SelectDayEntries(QDate) override
        {
            throw DatorkaError(QStringLiteral("Neplatný formát balíčku"));
        }
        const QStringList& watchedNames() override { return none; }
    } failing;
    Fixture f;
    EXPECT_THROW(ComposeDayPanel(QDate(2006, 4, 16), 0, f.calendar, failing, f.regional, f.measurer), DatorkaError);
}

// What a screen reader reads: the drawn lines in reading order, the weekday of a
// following day in full, the halo's copies and the ">" marks left out.
TEST(ComposeDay, ReadingFollowsTheDrawnLines)
{
    Fixture f;
    const QDate d(2006, 10, 25);
    f.source.lines[d] = { QStringLiteral("Jan Novák [50.]") };
    f.source.lines[QDate(2006, 10, 27)] = { QStringLiteral("Petr Malý [40.]") };
    const ComposedDay day = ComposeDay(d, 0, f.calendar, f.source, f.regional, f.measurer);
    EXPECT_EQ(day.items, f.compose(d));
    const QStringList expected { QStringLiteral("Dnes je středa 25. října 2006"), QStringLiteral("Svátek má Beáta"),
        QStringLiteral("Jan Novák [50.]"), QStringLiteral("čtvrtek 26. 10. Erik"),
        QStringLiteral("pátek 27. 10. Šarlota / Zoe"), QStringLiteral("Petr Malý [40.]"),
        QStringLiteral("sobota 28. 10. Vznik republiky") };
    ASSERT_GE(day.lines.size(), expected.size());
    EXPECT_EQ(day.lines.mid(0, expected.size()), expected);
    // One reading line per following day drawn and per anniversary line of the sheet.
    const std::vector<DrawItem> following = followingDays(day.items);
    const auto weekdays
        = std::count_if(following.begin(), following.end(), [](const DrawItem& i) { return i.left == 50; });
    const auto anniversaries = std::count_if(day.items.begin(), day.items.end(),
        [](const DrawItem& i) { return i.alignRight && (i.colour == DarkGreen || i.colour == Maroon); });
    EXPECT_EQ(day.lines.size(), 2 + weekdays + anniversaries);
}

TEST(ComposeDay, ReadingOfPastWatchedAndFullDays)
{
    {
        // A watched name day is read once, and a holiday's second line after the names.
        Fixture f;
        f.source.watched = { QStringLiteral("Irena Nováková") };
        const ComposedDay day = ComposeDay(QDate(2006, 4, 16), -1, f.calendar, f.source, f.regional, f.measurer);
        ASSERT_GE(day.lines.size(), 4);
        EXPECT_EQ(day.lines[0], QStringLiteral("Včera byla neděle 16. dubna 2006"));
        EXPECT_EQ(day.lines[1], QStringLiteral("Svátek má Irena"));
        EXPECT_EQ(day.lines.count(QStringLiteral("Svátek má Irena")), 1);
        EXPECT_EQ(day.lines[2], QStringLiteral("Boží hod\r\nden pracovního klidu"));
        EXPECT_EQ(day.lines[3], QStringLiteral("pondělí 17. 4. Rudolf\r\nVelikonoční pondělí"));
    }
    {
        // A sheet full of the day's anniversaries reads only those drawn, no following day.
        Fixture f;
        const QDate d(2006, 4, 19);
        for (int i = 0; i < 20; ++i)
            f.source.lines[d].append(QStringLiteral("Výročí %1").arg(i));
        const ComposedDay day = ComposeDay(d, 0, f.calendar, f.source, f.regional, f.measurer);
        const auto drawn = std::count_if(day.items.begin(), day.items.end(),
            [](const DrawItem& i) { return i.text.startsWith(QStringLiteral("Výročí")); });
        EXPECT_LT(drawn, 20);
        EXPECT_EQ(day.lines.size(), 2 + drawn);
        EXPECT_EQ(day.lines.last(), QStringLiteral("Výročí %1").arg(drawn - 1));
    }
}

TEST(ReadingText, LinesBecomeSentences)
{
    const struct {
        QStringList lines;
        const char* text;
    } rows[] = {
        { { QStringLiteral("Dnes je neděle 13. prosince 2026"), QStringLiteral("Svátek má Lucie") },
            "Dnes je neděle 13. prosince 2026. Svátek má Lucie." },
        { { QStringLiteral("pondělí 17. 4. Rudolf\r\nVelikonoční pondělí") },
            "pondělí 17. 4. Rudolf. Velikonoční pondělí." },
        { { QStringLiteral("pondělí 17. 4. "), QStringLiteral("Jan Novák [50.]") }, "pondělí 17. 4. Jan Novák [50.]." },
        { { QStringLiteral("Opravdu?"), QStringLiteral("  "), QStringLiteral("A  pak\u2026") },
            "Opravdu? A pak\u2026" },
        { {}, "" },
    };
    for (const auto& r : rows)
        EXPECT_EQ(ReadingText(r.lines), QString::fromUtf8(r.text)) << r.lines.join(u'|').toStdString();
}
