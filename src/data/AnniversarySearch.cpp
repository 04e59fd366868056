#include "data/AnniversarySearch.h"
#include "calendar/Holidays.h"
#include "calendar/NameDayCalendar.h"
#include "platform/DayNumber.h"

namespace {

// Upper case into `out`, one code point at a time, keeping the length. Returns false,
// with `out` unfinished, at a character from U+0300 on (the combining accents begin
// there) when `stopAtAccents`: text made only of characters below it is already in
// composed form, as most texts are, and needs no normalized copy.
bool upperInto(QStringView text, QString& out, bool stopAtAccents = false)
{
    if (out.size() != text.size())
        out.resize(text.size());
    QChar* dst = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            const char16_t a = c.unicode();
            dst[i] = QChar(a >= u'a' && a <= u'z' ? a - (u'a' - u'A') : a);
            continue;
        }
        if (stopAtAccents && c.unicode() >= 0x300)
            return false;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t upper = QChar::toUpper(QChar::surrogateToUcs4(c, text[i + 1]));
            if (QChar::requiresSurrogates(upper)) {
                dst[i] = QChar(QChar::highSurrogate(upper));
                dst[i + 1] = QChar(QChar::lowSurrogate(upper));
            } else {
                dst[i] = c;
                dst[i + 1] = text[i + 1];
            }
            ++i;
        } else {
            dst[i] = c.toUpper();
        }
    }
    return true;
}

// The code point that ends just before `at`, or the one that starts at `at`.
char32_t codePointBefore(QStringView s, qsizetype at)
{
    const QChar low = s[at - 1];
    if (low.isLowSurrogate() && at >= 2 && s[at - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(s[at - 2], low);
    return low.unicode();
}

char32_t codePointAt(QStringView s, qsizetype at)
{
    const QChar high = s[at];
    if (high.isHighSurrogate() && at + 1 < s.size() && s[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(high, s[at + 1]);
    return high.unicode();
}

} // namespace

QString SearchText::Upper(const QString& text)
{
    QString out;
    upperInto(text, out);
    return out;
}

SearchText::SearchText(const QString& typed, bool wholeWord)
    : FNeedle(Upper(typed.normalized(QString::NormalizationForm_C)))
    , FWholeWord(wholeWord)
{
}

bool SearchText::Matches(const QString& text) const
{
    // An empty text occurs nowhere.
    if (FNeedle.isEmpty())
        return false;
    QString& upper = FUpper;
    if (!upperInto(text, upper, true))
        upperInto(text.normalized(QString::NormalizationForm_C), upper);
    const QStringView hay(upper);
    const qsizetype at = hay.indexOf(FNeedle);
    if (at < 0)
        return false;
    if (!FWholeWord)
        return true;
    // Only this first occurrence is judged.
    const qsizetype end = at + FNeedle.size();
    const bool letterBefore = at > 0 && QChar::isLetter(codePointBefore(hay, at));
    const bool letterAfter = end < hay.size() && QChar::isLetter(codePointAt(hay, end));
    return !letterBefore && !letterAfter;
}

AnniversarySearch::AnniversarySearch(const NameDayCalendar& calendar, DayEntries dayEntries, SearchRequest request)
    : FCalendar(calendar)
    , FDayEntries(std::move(dayEntries))
    , FRequest(std::move(request))
    , FText(FRequest.text, FRequest.wholeWord)
{
}

QString AnniversarySearch::DayText(const NameDayCalendar& calendar, QDate day)
{
    return calendar.GetNameDay(day, {}).names + u' ' + GetDayType(calendar, day, true).text;
}

bool AnniversarySearch::Examine(QDate day)
{
    if (FText.Matches(DayText(FCalendar, day)))
        return true;
    const WalkDirection direction = FRequest.down ? WalkDirection::Forward : WalkDirection::Backward;
    for (const QString& line : FDayEntries(day, direction))
        if (FText.Matches(line))
            return true;
    return false;
}

AnniversarySearch::Result AnniversarySearch::Run()
{
    Result result;
    const int step = FRequest.down ? 1 : -1;
    // Name days and holidays have no rows outside the calendar's years: the walk ends
    // at its first and last day.
    const QDate first = DayNumber::toDate(DayNumber::kMin);
    const QDate last = DayNumber::toDate(DayNumber::kMax);
    QDate current = FRequest.from;
    int remaining = kTenYears;
    for (;;) {
        if (step > 0 ? current >= last : current <= first) {
            result.endOfCalendar = true;
            break;
        }
        // The day shown is never examined: the first day is the next (or previous) one.
        current = current.addDays(step);
        if (beforeDay)
            beforeDay(current);
        const bool found = Examine(current);
        ++result.examined;
        // Keeps counting below zero: the question comes once.
        --remaining;
        if (found) {
            result.found = current;
            break;
        }
        if (remaining == 0) {
            result.tenYearsAsked = true;
            if (!continueAfterTenYears || !continueAfterTenYears())
                break;
        }
        if (stopRequested && stopRequested())
            break;
    }
    return result;
}
