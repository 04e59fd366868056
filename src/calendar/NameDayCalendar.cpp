#include "calendar/NameDayCalendar.h"

#include "platform/Error.h"

#include <QFile>
#include <QVarLengthArray>
#include <limits>
#include <optional>

namespace {
// Splits off the next part of a names text, up to a "/" or the "a" of " a ". For the
// watched test a "/" anywhere wins ("Peter a Pavol / Petra" -> "Peter a Pavol",
// "Petra"); for the name search the nearer separator wins ("Peter", "Pavol", "Petra").
// Returns the part, trimmed, and leaves the trimmed rest.
QStringView takePart(QStringView& rest, bool slashWins)
{
    const qsizetype slash = rest.indexOf(u'/');
    const qsizetype and_ = rest.indexOf(u" a ");
    qsizetype p; // 1-based position of the separator character
    if (slash >= 0 && (slashWins || and_ < 0 || slash <= and_ + 1))
        p = slash + 1;
    else if (and_ >= 0)
        p = and_ + 2;
    else
        p = rest.size() + 1;
    const QStringView part = rest.left(p - 1).trimmed();
    rest = p > rest.size() ? QStringView() : rest.mid(p).trimmed();
    return part;
}

// Accents typed or imported as separate combining characters (as macOS and some web
// exports write them) must match the calendar's composed letters. Only characters from
// U+0300 on can change under composition, so ordinary Czech and Slovak text passes
// this test without being copied.
bool mayBeDecomposed(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x300)
            return true;
    return false;
}
QString composed(QStringView text)
{
    return text.toString().normalized(QString::NormalizationForm_C);
}

// Upper-cases into a buffer that lives on the stack for names of ordinary length.
using UpperBuffer = QVarLengthArray<QChar, 256>;
void upperInto(QStringView text, UpperBuffer& out)
{
    out.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = text[i].toUpper();
}
} // namespace

QString NameDayCalendar::resourceName(std::uint8_t calendar)
{
    return calendar == Slovak ? QStringLiteral("SVATKY_SL") : QStringLiteral("SVATKY_CZ");
}

void NameDayCalendar::LoadCalendar()
{
    QFile res(QStringLiteral(":/namedays/") + resourceName(FCalendar));
    if (!res.open(QIODevice::ReadOnly))
        throw DatorkaError(formatMessage(NameDayCalendarTexts::kNoResource, { resourceName(FCalendar) }));
    LoadCalendarFrom(res.readAll());
}

void NameDayCalendar::LoadCalendarFrom(QByteArrayView bytes)
{
    if (!FSvatky)
        FSvatky = std::make_unique<TSvatky>();
    try {
        CalendarTable::readStream(bytes, *FSvatky);
    } catch (...) {
        rebuildIndex();
        throw;
    }
    rebuildIndex();
}

const TSvatky& NameDayCalendar::rows() const
{
    static const TSvatky empty {};
    return FSvatky ? *FSvatky : empty;
}

void NameDayCalendar::rebuildIndex()
{
    FRowOfKey.fill(-1);
    const TSvatky& table = rows();
    for (int i = 0; i < kCalendarRows; ++i) {
        const TSvatek& row = table[static_cast<size_t>(i)];
        if (row.Datum >= 0 && row.Datum < static_cast<std::int32_t>(FRowOfKey.size())
            && FRowOfKey[static_cast<size_t>(row.Datum)] < 0)
            FRowOfKey[static_cast<size_t>(row.Datum)] = static_cast<std::int16_t>(i);
        const QString names = composed(row.Jmeno);
        QStringView rest = QStringView(names).trimmed();
        for (Part& part : FParts[static_cast<size_t>(i)]) {
            part.text = rest.isEmpty() ? QString() : takePart(rest, false).toString();
            part.folded = FoldName(part.text);
        }
    }
}

const TSvatek* NameDayCalendar::FindRow(QDate date) const
{
    if (!FSvatky || !date.isValid())
        return nullptr;
    const int key = dateKey(date.month(), date.day());
    const int row = FRowOfKey[static_cast<size_t>(key)];
    return row < 0 ? nullptr : &(*FSvatky)[static_cast<size_t>(row)];
}

namespace {
// From this many watched names on, their words are gathered once (thousands of birthdays
// asked about for every day drawn).
constexpr qsizetype kWordsFrom = 64;

// The composed, capitalised form of a part that is one word (letters only); nothing for
// any other part, which is then searched for as before.
std::optional<QString> oneWord(QStringView part)
{
    const QString text = (mayBeDecomposed(part) ? composed(part) : part.toString()).trimmed();
    UpperBuffer upper;
    upperInto(text, upper);
    for (QChar c : upper)
        if (!c.isLetter())
            return std::nullopt;
    return QString(upper.constData(), upper.size());
}
} // namespace

const QSet<QString>& NameDayCalendar::watchedWords(const QStringList& watchedNames) const
{
    if (FWordsOf.constData() == watchedNames.constData() && FWordsOf.size() == watchedNames.size())
        return FWatchedWords;
    FWatchedWords.clear();
    UpperBuffer upper;
    for (const QString& person : watchedNames) {
        const QString text = mayBeDecomposed(person) ? composed(person) : person;
        upperInto(QStringView(text).trimmed(), upper);
        // The runs of letters: where a whole-word match may start and end.
        qsizetype start = -1;
        for (qsizetype i = 0; i <= upper.size(); ++i) {
            const bool letter = i < upper.size() && upper[i].isLetter();
            if (letter && start < 0) {
                start = i;
            } else if (!letter && start >= 0) {
                FWatchedWords.insert(QString(upper.constData() + start, i - start));
                start = -1;
            }
        }
    }
    FWordsOf = watchedNames;
    return FWatchedWords;
}

NameDay NameDayCalendar::GetNameDay(QDate date, const QStringList& watchedNames) const
{
    const TSvatek* row = FindRow(date);
    if (!row)
        throw DatorkaError(formatMessage(NameDayCalendarTexts::kNoRow,
            { QString::number(date.day()), QString::number(date.month()), QString::number(date.year()) }));
    NameDay result { row->Jmeno, false };
    if (watchedNames.size() >= kWordsFrom) {
        const QSet<QString>& words = watchedWords(watchedNames);
        QStringView rest = result.names;
        while (!rest.isEmpty() && !result.watched) {
            const QStringView part = takePart(rest, true);
            if (const std::optional<QString> word = oneWord(part)) {
                result.watched = !word->isEmpty() && words.contains(*word);
                continue;
            }
            for (const QString& person : watchedNames)
                if ((result.watched = ContainsWord(part, person)))
                    break;
        }
        return result;
    }
    for (const QString& person : watchedNames) {
        if (result.watched)
            break;
        QStringView rest = result.names;
        while (!rest.isEmpty() && !result.watched) {
            const QStringView part = takePart(rest, true);
            result.watched = ContainsWord(part, person);
        }
    }
    return result;
}

QString NameDayCalendar::NameDayText(const QString& names) const
{
    return (FCalendar == Slovak ? NameDayCalendarTexts::kSlovakNameDay : NameDayCalendarTexts::kCzechNameDay) + names;
}

bool NameDayCalendar::ContainsWord(QStringView partIn, QStringView personIn)
{
    // Both sides are compared in composed form.
    if (mayBeDecomposed(partIn) || mayBeDecomposed(personIn)) {
        const QString part = composed(partIn);
        const QString person = composed(personIn);
        if (part != partIn || person != personIn)
            return ContainsWord(part, person);
    }
    const QStringView part = partIn.trimmed();
    if (part.isEmpty() || part.size() > personIn.size())
        return false;
    UpperBuffer needleBuf, hayBuf;
    upperInto(part, needleBuf);
    upperInto(personIn.trimmed(), hayBuf);
    const QStringView needle(needleBuf.constData(), needleBuf.size());
    const QStringView hay(hayBuf.constData(), hayBuf.size());
    for (qsizetype from = 0;;) {
        const qsizetype at = hay.indexOf(needle, from);
        if (at < 0)
            return false;
        const qsizetype end = at + needle.size();
        const bool startOk = at == 0 || !hay.at(at - 1).isLetter();
        const bool endOk = end == hay.size() || !hay.at(end).isLetter();
        if (startOk && endOk)
            return true;
        // Not a whole word: look again after where this match began. (Cutting the match
        // out instead would join its neighbours: "Jan" in "Jjanan".)
        from = at + 1;
    }
}

QString NameDayCalendar::FoldName(const QString& text)
{
    static constexpr char16_t from[] = u"ÁČĎÉĚÍĹĽŇÓÔŘŠŤÚŮÝŽ";
    static constexpr char16_t to[] = u"ACDEEILLNOORSTUUYZ";
    // Character by character, so the folded text keeps the positions of the original.
    QString s = text;
    for (QChar& c : s) {
        c = c.toUpper();
        for (size_t i = 0; i + 1 < std::size(from); ++i) {
            if (c.unicode() == from[i]) {
                c = QChar(to[i]);
                break;
            }
        }
    }
    return s;
}

QString NameDayCalendar::Capitalise(const QString& text)
{
    QString s = text;
    bool start = true;
    for (QChar& c : s) {
        if (c.isLetter()) {
            c = start ? c.toUpper() : c.toLower();
            start = false;
        } else {
            start = true;
        }
    }
    return s;
}

QString NameDayCalendar::FindFirstName(const QString& typed) const
{
    // The calendar's parts are composed at load; the typed text is composed here.
    const QString capitalised = Capitalise(typed.normalized(QString::NormalizationForm_C));
    const QString folded = FoldName(capitalised);
    if (folded.isEmpty() || !FSvatky)
        return {};
    int best = std::numeric_limits<int>::max();
    QString result;
    for (const auto& parts : FParts) {
        for (const Part& part : parts) {
            if (part.text.isEmpty())
                break;
            const qsizetype i = folded.indexOf(part.folded);
            if (i < 0)
                continue;
            const qsizetype end = i + part.folded.size();
            if ((i > 0 && folded.at(i - 1).isLetter()) || (end < folded.size() && folded.at(end).isLetter()))
                continue;
            int m = 0;
            for (qsizetype j = 0; j < part.text.size(); ++j)
                if (part.text.at(j) != capitalised.at(i + j))
                    ++m;
            if (m < best) {
                result = capitalised.left(i) + part.text + capitalised.mid(end);
                best = m;
                if (m == 0)
                    return result;
            }
        }
    }
    return result;
}
