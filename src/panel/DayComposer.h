#pragma once
#include <QDate>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <vector>

class NameDayCalendar;
class Regional;

// Where the day panel takes the anniversary lines of a day and the watched names from
// (the occurrence engine in the program, a table in tests).
class DaySource {
public:
    virtual ~DaySource() = default;
    // The display lines of the date, in the engine's order (may reload the engine).
    virtual const QStringList& SelectDayEntries(QDate date) = 0;
    virtual const QStringList& watchedNames() = 0;
};

// No anniversaries at all.
class NoDayEntries final : public DaySource {
public:
    const QStringList& SelectDayEntries(QDate) override { return FEmpty; }
    const QStringList& watchedNames() override { return FEmpty; }

private:
    QStringList FEmpty;
};

// Measures text as the panel draws it: word-wrapped into a box of the given width,
// lines also broken at CR LF, no prefix characters. Returns the height of all lines.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual int textHeight(const QString& text, int width, bool bold) = 0;
};

// One thing drawn on the text picture. Boxes have exclusive right and bottom edges.
struct DrawItem {
    enum Kind { Text, Rule };
    Kind kind = Text;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0; // for a rule: the row is top, bottom = top + 1
    bool alignRight = false;
    bool bold = false;
    QRgb colour = 0xff000000u;
    QString text;

    bool operator==(const DrawItem&) const = default;
};

namespace PanelColours {
constexpr QRgb WindowText = 0xff000000u;
constexpr QRgb Black = 0xff000000u;
constexpr QRgb Maroon = 0xff800000u;
constexpr QRgb Red = 0xffff0000u;
constexpr QRgb Yellow = 0xffffff00u;
constexpr QRgb Olive = 0xff808000u;
constexpr QRgb Teal = 0xff008080u;
constexpr QRgb DarkGreen = 0xff006000u;
constexpr QRgb Navy = 0xff000080u;
} // namespace PanelColours

// Text column geometry of the text picture.
constexpr int kPanelLeft = 50; // left edge of left-aligned items, before their offset
constexpr int kPanelRightLeft = 62; // left edge of right-aligned items
constexpr int kPanelFirstLine = 50; // top of the first line
constexpr int kPanelBottom = 238; // nothing reaches below this row
constexpr int TextRightEdge(int y)
{
    return y / 9 + 123 + 50;
}

// The heading's relative phrases of the two calendars; %d is the number of days.
namespace DayComposerTexts {
struct Heading {
    QString daysAgo, dayBeforeYesterday, yesterday, today, tomorrow, dayAfterTomorrow, inThreeDays, inFourDays, inDays;
};
inline const Heading kCzech { QStringLiteral("Před %d dny byl"), QStringLiteral("Předevčírem byl"),
    QStringLiteral("Včera byl"), QStringLiteral("Dnes je "), QStringLiteral("Zítra bude "),
    QStringLiteral("Pozítří bude "), QStringLiteral("Za 3 dny bude "), QStringLiteral("Za 4 dny bude "),
    QStringLiteral("Za %d dní bude ") };
inline const Heading kSlovak { QStringLiteral("Pred %d dňami bol"), QStringLiteral("Predvčerom bol"),
    QStringLiteral("Včera bol"), QStringLiteral("Dnes je "), QStringLiteral("Zajtra bude "),
    QStringLiteral("Pozajtra bude "), QStringLiteral("Za 3 dni bude "), QStringLiteral("Za 4 dni bude "),
    QStringLiteral("Za %d dní bude ") };
} // namespace DayComposerTexts

// The heading's relative phrase for the day offset (filled with the absolute offset
// where it counts days) and, for past days, the ending that agrees with the weekday.
QString HeadingPhrase(int tag, bool slovak);
QString PastTenseEnding(int dayOfWeek, bool slovak);

// Composes the day panel of `date` (today + tag): the heading, the date, the name day,
// the holidays, the day's anniversaries, the rule and the following days down to the
// bottom limit, as the ordered list of draw items. Errors of the calendar lookups and
// of the source reach the caller.
std::vector<DrawItem> ComposeDayPanel(QDate date, int tag, const NameDayCalendar& calendar, DaySource& source,
    const Regional& regional, TextMeasurer& measurer);

// A composed day: what is drawn, and the same lines as a screen reader reads them, in
// reading order (heading with the date, name day, holiday, anniversaries, then each
// following day with its weekday in full and its anniversaries). A line is listed only
// when its text was drawn, so the reading never says more than the picture shows.
struct ComposedDay {
    std::vector<DrawItem> items;
    QStringList lines;
};
ComposedDay ComposeDay(QDate date, int tag, const NameDayCalendar& calendar, DaySource& source,
    const Regional& regional, TextMeasurer& measurer);

// The lines as one text of sentences: each ends with a full stop unless it ends with
// a mark of its own, line breaks inside a line become sentence ends too.
QString ReadingText(const QStringList& lines);
