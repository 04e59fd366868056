/*
 * Lays out the day panel as an ordered list of draw items together with the lines a screen reader
 * reads. ComposeDay drives a local Composer that keeps the current line top y and the next line
 * top ny, measures each text through the TextMeasurer, cuts boxes off at kPanelBottom and drops
 * those cut away entirely. Speak records a line only when its drawing call reported that something
 * was drawn. The order is the heading with the date, the name day, the holiday, today's entries, a
 * rule, and then the following days until the bottom is reached.
 */
#include "panel/DayComposer.h"

#include "calendar/Holidays.h"
#include "calendar/NameDayCalendar.h"
#include "platform/Error.h"
#include "platform/Regional.h"

#include <algorithm>

// Tags of -3 and below count days back, e.g. -5 gives daysAgo with "5"; tags of 5 and above, e.g.
// 7, give inDays with "7". Past phrases end without a space because PastTenseEnding supplies it.
QString HeadingPhrase(int tag, bool slovak)
{
    // 64-bit: the offset's absolute value must not overflow for the most negative tag.
    const qint64 days = tag < 0 ? -qint64(tag) : qint64(tag);
    const DayComposerTexts::Heading& h = slovak ? DayComposerTexts::kSlovak : DayComposerTexts::kCzech;
    if (tag <= -3)
        return formatMessage(h.daysAgo, { QString::number(days) });
    switch (tag) {
    case -2:
        return h.dayBeforeYesterday;
    case -1:
        return h.yesterday;
    case 0:
        return h.today;
    case 1:
        return h.tomorrow;
    case 2:
        return h.dayAfterTomorrow;
    case 3:
        return h.inThreeDays;
    case 4:
        return h.inFourDays;
    default:
        return formatMessage(h.inDays, { QString::number(days) });
    }
}

// Returns the ending that joins the past-tense phrase to the weekday name, space included: "a "
// for Sunday, Wednesday and Saturday, "o " for Monday and Tuesday in Czech only, a bare space
// otherwise.
QString PastTenseEnding(int dayOfWeek, bool slovak)
{
    switch (dayOfWeek) {
    case Qt::Sunday:
    case Qt::Wednesday:
    case Qt::Saturday:
        return QStringLiteral("a ");
    case Qt::Monday:
    case Qt::Tuesday:
        return slovak ? QStringLiteral(" ") : QStringLiteral("o ");
    default:
        return QStringLiteral(" ");
    }
}

namespace {
QString paddedNumber(int n)
{
    // Numbers below 10 get two leading spaces so the columns line up, e.g. 5 gives "  5." and 12
    // gives "12.".
    return (n < 10 ? QStringLiteral("  ") : QString()) + QString::number(n) + u'.';
}

// The drawing state of one composition: current line top y, next line top ny, colour
// and style, and the items drawn so far.
class Composer {
public:
    explicit Composer(TextMeasurer& measurer)
        : FMeasurer(measurer)
    {
    }

    int y = kPanelFirstLine;
    int ny = kPanelFirstLine;
    QRgb colour = PanelColours::WindowText;
    bool bold = false;
    std::vector<DrawItem> items;
    QStringList lines;

    // Each returns whether the text was drawn (a box cut away at the bottom is not).
    bool DrawLeft(int offset, const QString& text, bool advance)
    {
        DrawItem item = box(kPanelLeft + offset, text, false);
        // ny holds the lowest bottom of the items on the current line, so the weekday, day, month
        // and text of one row share a top and the row ends below the tallest of them.
        ny = std::max(ny, item.bottom + 1);
        const bool drawn = add(std::move(item));
        if (advance)
            y = ny;
        return drawn;
    }

    bool DrawRight(const QString& text)
    {
        DrawItem item = box(kPanelRightLeft, text, true);
        // A right-aligned box moves y directly below itself and leaves ny as it is.
        y = item.bottom + 1;
        return add(std::move(item));
    }

    void Speak(bool drawn, const QString& line)
    {
        if (drawn)
            lines.append(line);
    }

    void Rule()
    {
        // The rule ends at the right edge for its own y, which moves right as y grows.
        const int right = TextRightEdge(y);
        items.push_back({ DrawItem::Rule, kPanelLeft, y, right, y + 1, false, false, PanelColours::Black, {} });
    }

private:
    DrawItem box(int left, const QString& text, bool alignRight)
    {
        DrawItem item;
        item.left = left;
        item.top = y;
        item.right = TextRightEdge(y);
        // The height is cut at kPanelBottom, e.g. a box at y 230 measuring 13 pixels ends at 238;
        // at y 238 or below the bottom is not below the top, so add drops it.
        item.bottom = std::min(y + FMeasurer.textHeight(text, item.right - left, bold), kPanelBottom);
        item.alignRight = alignRight;
        item.bold = bold;
        item.colour = colour;
        item.text = text;
        return item;
    }

    // A box cut away entirely at the bottom limit draws nothing and is not listed.
    bool add(DrawItem item)
    {
        if (item.bottom <= item.top || item.right <= item.left)
            return false;
        items.push_back(std::move(item));
        return true;
    }

    TextMeasurer& FMeasurer;
};
} // namespace

std::vector<DrawItem> ComposeDayPanel(QDate date, int tag, const NameDayCalendar& calendar, DaySource& source,
    const Regional& regional, TextMeasurer& measurer)
{
    // Drops the spoken lines and keeps only the draw items.
    return ComposeDay(date, tag, calendar, source, regional, measurer).items;
}

QString ReadingText(const QStringList& lines)
{
    QStringList sentences;
    for (const QString& line : lines) {
        for (const QString& part : line.split(QStringLiteral("\r\n"))) {
            QString sentence = part.simplified();
            if (sentence.isEmpty())
                continue;
            const QChar last = sentence.back();
            // A line without its own closing mark gets a full stop, e.g. "Jan" and "A\r\nB!"
            // become "Jan. A. B!"; parts that are empty after simplifying are skipped.
            if (last != u'.' && last != u'!' && last != u'?' && last != u'\u2026')
                sentence += u'.';
            sentences.append(sentence);
        }
    }
    return sentences.join(u' ');
}

ComposedDay ComposeDay(QDate date, int tag, const NameDayCalendar& calendar, DaySource& source,
    const Regional& regional, TextMeasurer& measurer)
{
    const bool slovak = calendar.calendar() == NameDayCalendar::Slovak;
    Composer c(measurer);

    // The engine may reload for a later day: keep this day's lines.
    const QStringList entries = source.SelectDayEntries(date);

    QString heading = HeadingPhrase(tag, slovak);
    if (tag < 0)
        heading += PastTenseEnding(date.dayOfWeek(), slovak);
    heading += regional.longDayName(date.dayOfWeek());
    const bool headingDrawn = c.DrawLeft(0, heading, true);
    const QString longDate = regional.formatLongDate(date);
    const bool dateDrawn = c.DrawRight(longDate);
    // The heading and date are read as one line if either of them was drawn.
    c.Speak(headingDrawn || dateDrawn, heading + u' ' + longDate);

    const NameDay nameDay = calendar.GetNameDay(date, source.watchedNames());
    if (!nameDay.names.isEmpty()) {
        const QString text = calendar.NameDayText(nameDay.names);
        if (nameDay.watched) {
            // A yellow halo: the text drawn one pixel off in each direction, then red on top.
            c.colour = PanelColours::Yellow;
            c.DrawLeft(-1, text, false);
            c.DrawLeft(+1, text, false);
            // The four halo copies do not advance, and the shifts of -1, +2 and -1 bring y back to
            // where it started before the red text is drawn.
            c.y -= 1;
            c.DrawLeft(0, text, false);
            c.y += 2;
            c.DrawLeft(0, text, false);
            c.y -= 1;
            c.colour = PanelColours::Red;
        } else {
            c.colour = PanelColours::Maroon;
        }
        c.Speak(c.DrawLeft(0, text, true), text);
    }

    const DayType holiday = GetDayType(calendar, date, false);
    if (!holiday.text.isEmpty()) {
        c.colour = holiday.dayOff ? PanelColours::Olive : PanelColours::Teal;
        c.Speak(c.DrawRight(holiday.text), holiday.text);
    }

    if (!entries.isEmpty()) {
        c.colour = PanelColours::DarkGreen;
        for (const QString& entry : entries) {
            // The marker is drawn without advancing, so it shares its top with the entry, whose
            // right-aligned box moves y down.
            c.DrawLeft(0, QStringLiteral(">"), false);
            c.Speak(c.DrawRight(entry), entry);
        }
    }

    // Three pixels of space, the rule only if it still fits above the bottom, then three more
    // pixels.
    c.y += 3;
    if (c.y < kPanelBottom) {
        c.Rule();
        c.y += 3;
    }

    QDate d = date;
    while (c.y < kPanelBottom) {
        d = d.addDays(1);
        // addDays gives an invalid date beyond the range QDate can hold, which ends the loop.
        if (!d.isValid())
            break; // past the last date the calendar can hold
        const NameDay names = calendar.GetNameDay(d, source.watchedNames());
        const DayType type = GetDayType(calendar, d, true);
        QString text;
        // The text is the names, the day type, or both joined by CR LF; either part may be empty.
        if (names.names.isEmpty()) {
            text = type.text;
        } else {
            text = names.names;
            if (!type.text.isEmpty())
                text += QStringLiteral("\r\n") + type.text;
        }
        c.colour = names.watched ? PanelColours::Maroon : PanelColours::Navy;
        // Only the weekday abbreviation is bold on a day off; the other columns are drawn
        // normally.
        c.bold = type.dayOff;
        const bool dayDrawn = c.DrawLeft(0, regional.shortDayName(d.dayOfWeek()), false);
        c.bold = false;
        c.DrawLeft(16, paddedNumber(d.day()), false);
        c.DrawLeft(32, paddedNumber(d.month()), false);
        c.DrawLeft(50, text, true);
        // The weekday in full: a short name read aloud ("ne", "so") is a word of its own.
        c.Speak(dayDrawn,
            regional.longDayName(d.dayOfWeek()) + u' ' + QString::number(d.day()) + QStringLiteral(". ")
                + QString::number(d.month()) + QStringLiteral(". ") + text);

        c.colour = PanelColours::Maroon;
        const QStringList& following = source.SelectDayEntries(d);
        // A following day's entries stop once y reaches the bottom, even in the middle of the
        // list.
        for (qsizetype i = 0; i < following.size() && c.y < kPanelBottom; ++i)
            c.Speak(c.DrawRight(following.at(i)), following.at(i));
    }
    return { std::move(c.items), std::move(c.lines) };
}
