#include "data/ICalendar.h"

#include "calendar/NameDayCalendar.h"
#include "data/DataFile.h"
#include "platform/DayNumber.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/ValueStream.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <libical/ical.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

using namespace ICalendarTexts;

namespace {

// libical reports what it cannot read in its error number and in X-LIC-ERROR
// properties; none of it may end the program.
void setUpLibical()
{
    static const bool done = [] {
        icalerror_set_errors_are_fatal(0);
        return true;
    }();
    (void)done;
}

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;
struct ParserFree {
    void operator()(icalparser* p) const { icalparser_free(p); }
};
using Parser = std::unique_ptr<icalparser, ParserFree>;
struct BufferFree {
    void operator()(char* s) const { icalmemory_free_buffer(s); }
};
using Buffer = std::unique_ptr<char, BufferFree>;

QByteArray asText(icalcomponent* c)
{
    const Buffer text(icalcomponent_as_ical_string_r(c));
    return QByteArray(text.get());
}

// ---------------------------------------------------------------------------------
// Export

icaltimetype icalDate(QDate d)
{
    icaltimetype t = icaltime_null_date();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    t.is_date = 1;
    return t;
}

void setOnly(short* list, short value)
{
    list[0] = value;
    list[1] = ICAL_RECURRENCE_ARRAY_MAX;
}

struct EventFields {
    QString uid;
    QDate start;
    bool yearly = false;
    int byMonthDay = 0; // with a yearly rule: BYMONTH=<month of start>;BYMONTHDAY=<this>, 0: none
    QString summary;
    QStringList categories;
    bool isPrivate = false;
};

Component makeEvent(const EventFields& e, const icaltimetype& stamp)
{
    icalcomponent* ev = icalcomponent_new_vevent();
    icalcomponent_add_property(ev, icalproperty_new_uid(e.uid.toUtf8().constData()));
    icalcomponent_add_property(ev, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(ev, icalproperty_new_dtstart(icalDate(e.start)));
    // The day after; an event on the last day libical writes has none and lasts its one
    // day without it.
    const QDate end = e.start.addDays(1);
    if (end.year() <= kIcsLastYear)
        icalcomponent_add_property(ev, icalproperty_new_dtend(icalDate(end)));
    if (e.yearly) {
        icalrecurrencetype rule;
        icalrecurrencetype_clear(&rule);
        rule.freq = ICAL_YEARLY_RECURRENCE;
        if (e.byMonthDay != 0) {
            setOnly(rule.by_month, static_cast<short>(e.start.month()));
            setOnly(rule.by_month_day, static_cast<short>(e.byMonthDay));
        }
        icalcomponent_add_property(ev, icalproperty_new_rrule(rule));
    }
    icalcomponent_add_property(ev, icalproperty_new_summary(e.summary.toUtf8().constData()));
    for (const QString& category : e.categories)
        icalcomponent_add_property(ev, icalproperty_new_categories(category.toUtf8().constData()));
    icalcomponent_add_property(ev, icalproperty_new_class(e.isPrivate ? ICAL_CLASS_PRIVATE : ICAL_CLASS_PUBLIC));
    // Anniversaries take no time of the day: the calendar does not show the day as busy.
    icalcomponent_add_property(ev, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    return Component(ev);
}

QString originCategory(const IcsSource& source)
{
    switch (source.origin) {
    case IcsOrigin::Public:
        return kIcsPublicCategory;
    case IcsOrigin::Private:
        return kIcsPrivateCategory;
    case IcsOrigin::Package:
        return formatMessage(kIcsPackageCategory, { source.packageName });
    }
    return {};
}

QString hashedUid(const QByteArray& key)
{
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32))
        + QStringLiteral("@datorka");
}

// The watched name days: for every person of a birthday or name-day entry, one yearly
// event on each day of the calendar whose name day the panel highlights for that person,
// "Svátek: Jan Novák". A person with a public entry is public; one with private entries
// only is private. Returns how many name-day entries of people without a birthday have
// no day, and so no event.
int appendWatchedDays(const NameDayCalendar& calendar, const QList<IcsSource>& sources, bool slovak,
    const std::function<void(const EventFields&)>& add)
{
    struct Person {
        QString name;
        bool isPublic = false;
        bool hasBirthday = false;
        int nameDayEntries = 0;
        bool hasDay = false;
    };
    QList<Person> persons;
    QHash<QString, qsizetype> personOf; // the composed name
    QStringList allNames;
    int withoutDay = 0;
    for (const IcsSource& source : sources)
        for (const TAnniversary& e : source.entries) {
            if (e.Kind != akBirthday && e.Kind != akNameDay)
                continue;
            if (e.Name.trimmed().isEmpty()) {
                withoutDay += e.Kind == akNameDay ? 1 : 0;
                continue;
            }
            const QString key = e.Name.normalized(QString::NormalizationForm_C);
            auto found = personOf.constFind(key);
            if (found == personOf.constEnd()) {
                found = personOf.insert(key, persons.size());
                persons.append({ e.Name, false });
                allNames.append(e.Name);
            }
            Person& person = persons[*found];
            person.isPublic = person.isPublic || source.origin != IcsOrigin::Private;
            if (e.Kind == akBirthday)
                person.hasBirthday = true;
            else
                ++person.nameDayEntries;
        }
    const QString calendarCode
        = calendar.calendar() == NameDayCalendar::Slovak ? QStringLiteral("sk") : QStringLiteral("cz");
    QStringList one(QString {});
    // A leap year holds every row, 29 February included.
    for (QDate day(2000, 1, 1); day.year() == 2000; day = day.addDays(1)) {
        const TSvatek* row = calendar.FindRow(day);
        if (!row || row->Jmeno.isEmpty() || !calendar.GetNameDay(day, allNames).watched)
            continue;
        for (Person& person : persons) {
            one.first() = person.name;
            if (!calendar.GetNameDay(day, one).watched)
                continue;
            person.hasDay = true;
            EventFields fields;
            fields.uid = hashedUid(QByteArrayLiteral("name day\x1f") + calendarCode.toLatin1() + '\x1f'
                + day.toString(QStringLiteral("MMdd")).toLatin1() + '\x1f'
                + person.name.normalized(QString::NormalizationForm_C).toUtf8());
            fields.start = day;
            fields.yearly = true;
            // The name day of 29 February is shown in leap years only.
            fields.byMonthDay = day.month() == 2 && day.day() == 29 ? 29 : 0;
            fields.summary = formatMessage(slovak ? kIcsNameDaySummarySlovak : kIcsNameDaySummary, { person.name });
            fields.categories = { KindName(akNameDay), person.isPublic ? kIcsPublicCategory : kIcsPrivateCategory };
            fields.isPrivate = !person.isPublic;
            add(fields);
        }
    }
    for (const Person& person : std::as_const(persons))
        if (!person.hasDay && !person.hasBirthday)
            withoutDay += person.nameDayEntries;
    return withoutDay;
}

// ---------------------------------------------------------------------------------
// Import

// The bytes of the file in the pieces icalparser_get_line asks for, as fgets gives
// them. A physical line over the limit or a NUL byte ends the reading.
struct LineSource {
    QByteArrayView bytes;
    qsizetype pos = 0;
    qsizetype lineLength = 0;
    bool tooLong = false;
    bool nulByte = false;
};

char* nextPiece(char* out, size_t size, void* data)
{
    LineSource& src = *static_cast<LineSource*>(data);
    size_t n = 0;
    while (!src.tooLong && n + 1 < size && src.pos < src.bytes.size()) {
        const char c = src.bytes[src.pos];
        if (c == '\0') {
            src.nulByte = true;
            break;
        }
        ++src.pos;
        out[n++] = c;
        if (c == '\n') {
            src.lineLength = 0;
            break;
        }
        if (c != '\r' && ++src.lineLength > kIcsMaxLineBytes)
            src.tooLong = true;
    }
    out[n] = '\0';
    return n > 0 && !src.nulByte ? out : nullptr;
}

bool isBlank(const char* line)
{
    for (; *line; ++line)
        if (*line != ' ' && *line != '\t')
            return false;
    return true;
}

// What a content line is where the reader stands between components: the begin of a
// component, the end of the one around it, or something else (a property). libical
// itself tells, from a parser that is inside a calendar.
enum class LineRole { Begin, End, Other };
LineRole roleOf(const char* line)
{
    const Parser probe(icalparser_new());
    QByteArray begin("BEGIN:VCALENDAR");
    QByteArray property("X-DATORKA-PROBE:1");
    QByteArray text(line);
    icalparser_add_line(probe.get(), begin.data());
    icalparser_add_line(probe.get(), property.data());
    const Component ended(icalparser_add_line(probe.get(), text.data()));
    if (ended)
        return LineRole::End;
    return icalparser_get_state(probe.get()) == ICALPARSER_BEGIN_COMP ? LineRole::Begin : LineRole::Other;
}

// Text of the file: UTF-8, which the format prescribes; bytes that are no UTF-8 come
// from older programs that wrote the code page of their system.
QString decodeText(const char* raw)
{
    if (!raw)
        return {};
    const QByteArrayView bytes(raw);
    const QString text = bytes.isValidUtf8() ? QString::fromUtf8(bytes) : decodeCp1250(bytes);
    return text.normalized(QString::NormalizationForm_C);
}

// A name is one line: line breaks and other control characters become spaces.
QString oneLine(QString text)
{
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    return text.trimmed();
}

QString frequencyText(icalrecurrencetype_frequency f)
{
    switch (f) {
    case ICAL_SECONDLY_RECURRENCE:
        return kIcsEverySecond;
    case ICAL_MINUTELY_RECURRENCE:
        return kIcsEveryMinute;
    case ICAL_HOURLY_RECURRENCE:
        return kIcsEveryHour;
    case ICAL_DAILY_RECURRENCE:
        return kIcsDaily;
    case ICAL_WEEKLY_RECURRENCE:
        return kIcsWeekly;
    case ICAL_MONTHLY_RECURRENCE:
        return kIcsMonthly;
    default:
        return kIcsIrregularly;
    }
}

bool isEmptyList(const short* list)
{
    return list[0] == ICAL_RECURRENCE_ARRAY_MAX;
}
// The one value of a list, or nothing for an empty list or one of several values.
std::optional<short> onlyValue(const short* list)
{
    if (isEmptyList(list) || list[1] != ICAL_RECURRENCE_ARRAY_MAX)
        return std::nullopt;
    return list[0];
}

// Why a rule is no "every year on the day it started", or nothing when it is one.
std::optional<QString> yearlyRuleProblem(const icalrecurrencetype& rule, QDate start)
{
    if (rule.freq != ICAL_YEARLY_RECURRENCE)
        return formatMessage(kIcsSkipFrequency, { frequencyText(rule.freq) });
    if (rule.interval > 1)
        return formatMessage(kIcsSkipInterval, { QString::number(rule.interval) });
    const auto moving = [] { return kIcsSkipMovingDay; };
    if (rule.rscale && qstricmp(rule.rscale, "GREGORIAN") != 0)
        return moving();
    for (const short* list : { rule.by_second, rule.by_minute, rule.by_hour, rule.by_day, rule.by_year_day,
             rule.by_week_no, rule.by_set_pos })
        if (!isEmptyList(list))
            return moving();
    if (!isEmptyList(rule.by_month)) {
        const auto month = onlyValue(rule.by_month);
        if (!month || icalrecurrencetype_month_is_leap(*month)
            || icalrecurrencetype_month_month(*month) != start.month())
            return moving();
    }
    if (!isEmptyList(rule.by_month_day)) {
        // In a yearly rule the day of the month without a month repeats every month.
        const auto day = onlyValue(rule.by_month_day);
        const int lastDay = QDate(2000, start.month(), 1).daysInMonth();
        if (isEmptyList(rule.by_month) || !day || (*day != start.day() && !(*day == -1 && start.day() == lastDay)))
            return moving();
    }
    return std::nullopt;
}

// Whether a rule with an end (UNTIL or COUNT) has no occurrence left from today on.
// yearlyRuleProblem has let through only rules of one day a year, so the end follows
// from the dates alone: stepping through the years (libical's iterator) takes seconds
// for a rule from the year 1, and stops at the year 2582 besides.
bool hasEnded(const icalrecurrencetype& rule, QDate start, QDate today)
{
    if (rule.count == 0 && icaltime_is_null_time(rule.until))
        return false;
    const int month = start.month();
    const bool lastDayOfMonth = onlyValue(rule.by_month_day) == -1;
    // 29 February without "the last day of February" comes in leap years only.
    const bool leapYearsOnly = !lastDayOfMonth && month == 2 && start.day() == 29;
    const auto dayIn = [&](int year) { return lastDayOfMonth ? QDate(year, month, 1).daysInMonth() : start.day(); };
    const auto leapYearsUpTo = [](int year) { return year / 4 - year / 100 + year / 400; };

    // The first occurrence from today on (the start is the first of all) ...
    const QDate from = std::max(start, today);
    int year = from.year();
    while (year <= 9999 && ((leapYearsOnly && !QDate::isLeapYear(year)) || QDate(year, month, dayIn(year)) < from))
        ++year;
    if (year > 9999)
        return true;
    // ... and whether it lies within the end: COUNT counts the start as the first, UNTIL
    // is compared by its date, as libical compares it (also a day the month lacks).
    if (rule.count > 0) {
        const int number
            = leapYearsOnly ? leapYearsUpTo(year) - leapYearsUpTo(start.year() - 1) : year - start.year() + 1;
        if (number > rule.count)
            return true;
    }
    if (!icaltime_is_null_time(rule.until)) {
        const auto ordinal = [](int y, int m, int d) { return (static_cast<qint64>(y) * 100 + m) * 100 + d; };
        if (ordinal(year, month, dayIn(year)) > ordinal(rule.until.year, rule.until.month, rule.until.day))
            return true;
    }
    return false;
}

bool isOneOf(const QString& text, std::initializer_list<const char16_t*> words)
{
    for (const char16_t* w : words)
        if (text.compare(QString::fromUtf16(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The forms a summary names a kind in, by a word at its start or end with a separator
// between it and the name: "Narozeniny – Jan", "Narozeniny: Jan", "Jan - narozeniny",
// "Jan (narozeniny)", "Jan's birthday", and with `bareSpace` also "Narozeniny Petra
// Dvořáková" and "Jan Novák narozeniny". Whole summaries, ignoring case; the group "name"
// is the rest.
struct KindWordForms {
    QList<QRegularExpression> patterns;
    QStringList exportForms; // as WriteICalendar writes them, "%s" for the name

    KindWordForms(const QString& words, bool bareSpace, QStringList forms)
        : exportForms(std::move(forms))
    {
        const QString separator = QStringLiteral(R"(\s*[-–—:,]\s*)");
        const QString word = QStringLiteral("(?:") + words + u')';
        const QString nameFirst = QStringLiteral(R"((?<name>.*\S))");
        const QString nameLast = QStringLiteral(R"((?<name>\S.*))");
        const QString end = QStringLiteral(R"([.!]?)");
        QStringList texts { nameFirst + separator + word + end,
            nameFirst + QStringLiteral(R"(\s*\(\s*)") + word + QStringLiteral(R"(\s*\))"),
            nameFirst + QStringLiteral(R"(['’]s\s+)") + word + end, word + separator + nameLast };
        if (bareSpace)
            texts << nameFirst + QStringLiteral(R"(\s+)") + word + end << word + QStringLiteral(R"(\s+)") + nameLast;
        for (const QString& form : std::as_const(texts))
            patterns.append(QRegularExpression(QStringLiteral("^") + form + QStringLiteral("$"),
                QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption));
    }

    // The name without the word and its separator; nothing when the summary has no such
    // form or nothing is left.
    std::optional<QString> nameIn(const QString& summary) const
    {
        // As the export wrote it: the rest exactly, whatever the name holds.
        for (const QString& form : exportForms) {
            const qsizetype at = form.indexOf(QStringLiteral("%s"));
            const QStringView before = QStringView(form).left(at);
            const QStringView after = QStringView(form).mid(at + 2);
            if (summary.size() > before.size() + after.size() && summary.startsWith(before) && summary.endsWith(after))
                return summary.mid(before.size(), summary.size() - before.size() - after.size());
        }
        for (const QRegularExpression& pattern : patterns) {
            const QRegularExpressionMatch m = pattern.match(summary);
            if (m.hasMatch()) {
                const QString name = m.captured(QStringLiteral("name")).trimmed();
                if (!name.isEmpty())
                    return name;
            }
        }
        return std::nullopt;
    }
};

// The name of a birthday without the word that made it one; the summary as it is when the
// word stands inside it or nothing else is there.
QString withoutBirthdayWord(const QString& summary)
{
    static const KindWordForms forms(
        QStringLiteral("narozeniny|narodeniny|birthday"), true, { kIcsBirthdaySummary, kIcsBirthdaySummarySlovak });
    return forms.nameIn(summary).value_or(summary);
}

// The person of a name day's summary, "Svátek: Jan Novák", "Jan Novák – meniny". Only with
// a separator: "Svátek má Jan" is the panel's line, and "Svátek Jana" a name in a case.
std::optional<QString> nameDayPerson(const QString& summary)
{
    static const KindWordForms forms(
        QStringLiteral(R"(svátek|jmeniny|meniny|name\s*day)"), false, { kIcsNameDaySummary, kIcsNameDaySummarySlovak });
    return forms.nameIn(summary);
}

// What a yearly event becomes: a kind and the name to store, or, with no kind, a name day
// that names no person.
struct YearlyEntry {
    std::optional<TAnniversaryKind> kind;
    QString name;
};

// The kind of a yearly event: by its first category that names one, else by its summary.
YearlyEntry yearlyEntry(icalcomponent* ev, const QString& summary)
{
    std::optional<TAnniversaryKind> byCategory;
    bool nameDayCategory = false;
    for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_CATEGORIES_PROPERTY);
         p && !byCategory && !nameDayCategory; p = icalcomponent_get_next_property(ev, ICAL_CATEGORIES_PROPERTY)) {
        const QString category = decodeText(icalproperty_get_categories(p)).trimmed();
        if (isOneOf(category, { u"narozeniny", u"narodeniny", u"birthday", u"birthdays" }))
            byCategory = akBirthday;
        else if (isOneOf(category, { u"výročí", u"výročie", u"anniversary", u"anniversaries" }))
            byCategory = akAnniversary;
        else if (isOneOf(category, { u"událost", u"udalosť", u"event" }))
            byCategory = akEvent;
        else if (isOneOf(category, { u"svátek", u"meniny", u"name day" }))
            nameDayCategory = true;
    }
    if (nameDayCategory || !byCategory) {
        if (const auto person = nameDayPerson(summary))
            return { akNameDay, *person };
        if (nameDayCategory)
            return { std::nullopt, summary };
    }
    if (!byCategory)
        for (const char16_t* word : { u"narozeniny", u"narodeniny", u"birthday" })
            if (summary.contains(QString::fromUtf16(word), Qt::CaseInsensitive))
                byCategory = akBirthday;
    const TAnniversaryKind kind = byCategory.value_or(akEvent);
    return { kind, kind == akBirthday ? withoutBirthdayWord(summary) : summary };
}

QString entryKey(TAnniversaryKind kind, std::int32_t date, const QString& name)
{
    return QString::number(kind) + u'\x1f' + QString::number(date) + u'\x1f'
        + name.normalized(QString::NormalizationForm_C);
}

class Importer {
public:
    Importer(QDate today, const QList<TAnniversary>& existing)
        : FToday(today)
    {
        for (const TAnniversary& e : existing) {
            FPresent.insert(entryKey(e.Kind, e.Kind == akNameDay ? 0 : e.Date, e.Name));
            if (e.Kind == akBirthday)
                FBirthdays.insert(e.Name.normalized(QString::NormalizationForm_C));
        }
    }

    void take(icalcomponent* c)
    {
        const icalcomponent_kind kind = icalcomponent_isa(c);
        // Time zones serve the timed events, which are skipped anyway.
        if (kind == ICAL_VTIMEZONE_COMPONENT)
            return;
        const QString summary = oneLine(decodeText(icalcomponent_get_summary(c)));
        if (kind != ICAL_VEVENT_COMPONENT)
            return skip(
                summary, formatMessage(kIcsSkipNotEvent, { QString::fromLatin1(icalcomponent_kind_to_string(kind)) }));
        if (icalproperty* error = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY)) {
            // libical's own words, without the empty text it quotes after a colon.
            QString what = decodeText(icalproperty_get_xlicerror(error)).trimmed();
            while (what.endsWith(u':'))
                what = what.chopped(1).trimmed();
            return skip(summary, formatMessage(kIcsSkipDamaged, { what }));
        }
        if (icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
            return skip(summary, kIcsSkipOverride);
        if (icalproperty* status = icalcomponent_get_first_property(c, ICAL_STATUS_PROPERTY);
            status && icalproperty_get_status(status) == ICAL_STATUS_CANCELLED)
            return skip(summary, kIcsSkipCancelled);

        // The value itself, so that no time zone is looked up for a timed start.
        icalproperty* startProperty = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
        icalvalue* startValue = startProperty ? icalproperty_get_value(startProperty) : nullptr;
        if (startValue && icalvalue_isa(startValue) == ICAL_DATETIME_VALUE)
            return skip(summary, kIcsSkipTimed);
        if (!startValue || icalvalue_isa(startValue) != ICAL_DATE_VALUE)
            return skip(summary, kIcsSkipNoStart);
        const icaltimetype start = icalvalue_get_date(startValue);
        const QDate date(start.year, start.month, start.day);
        if (!DayNumber::inRange(date))
            return skip(summary, kIcsSkipBadDate);
        if (summary.isEmpty())
            return skip(summary, kIcsSkipNoName);
        if (icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY))
            return skip(summary, kIcsSkipListedDays);

        QString name = summary;
        TAnniversaryKind entryKind = akReminder;
        if (const int rules = icalcomponent_count_properties(c, ICAL_RRULE_PROPERTY); rules > 1) {
            return skip(summary, kIcsSkipRuleCount);
        } else if (rules == 1) {
            const icalrecurrencetype rule
                = icalproperty_get_rrule(icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY));
            if (const auto problem = yearlyRuleProblem(rule, date))
                return skip(summary, *problem);
            if (hasEnded(rule, date, FToday))
                return skip(summary, kIcsSkipEnded);
            const YearlyEntry yearly = yearlyEntry(c, summary);
            if (!yearly.kind)
                return skip(summary, kIcsSkipNameDay);
            entryKind = *yearly.kind;
            name = yearly.name;
        }

        const TAnniversary entry { entryKind == akNameDay ? 0 : static_cast<std::int32_t>(DayNumber::fromDate(date)),
            entryKind, name, false };
        const QString uid = decodeText(icalcomponent_get_uid(c));
        if (!uid.isEmpty() && FUids.contains(uid))
            return skip(summary, formatMessage(kIcsSkipSameUid, { uid }));
        if (FPresent.contains(entryKey(entry.Kind, entry.Date, entry.Name)))
            return skip(summary, kIcsSkipPresent);
        if (!uid.isEmpty())
            FUids.insert(uid);
        FOutcomes.append({ entry, true, { summary, {} } });
    }

    IcsImport result() &&
    {
        // Whether a name day repeats a birthday is known once the whole file is read: the
        // birthday of the same person highlights that name day already.
        QSet<QString> birthdays = FBirthdays;
        for (const Outcome& o : std::as_const(FOutcomes))
            if (o.taken && o.entry.Kind == akBirthday)
                birthdays.insert(o.entry.Name.normalized(QString::NormalizationForm_C));
        QSet<QString> nameDays;
        IcsImport result;
        for (Outcome& o : FOutcomes) {
            if (o.taken && o.entry.Kind == akNameDay) {
                const QString person = o.entry.Name.normalized(QString::NormalizationForm_C);
                if (birthdays.contains(person))
                    o = { {}, false, { o.skipped.summary, kIcsSkipNameDayOfBirthday } };
                else if (nameDays.contains(person))
                    o = { {}, false, { o.skipped.summary, kIcsSkipNameDayAgain } };
                else
                    nameDays.insert(person);
            }
            if (o.taken)
                result.entries.append(std::move(o.entry));
            else
                result.skipped.append(std::move(o.skipped));
        }
        return result;
    }

private:
    void skip(const QString& summary, const QString& reason)
    {
        FOutcomes.append({ {}, false, { summary.isEmpty() ? kIcsNoSummary : summary, reason } });
    }

    // What became of one component, in file order.
    struct Outcome {
        TAnniversary entry;
        bool taken = false;
        IcsSkipped skipped; // the summary also of an entry taken
    };

    QDate FToday;
    QSet<QString> FPresent;
    QSet<QString> FBirthdays; // the names of the birthdays the list holds
    QSet<QString> FUids;
    QList<Outcome> FOutcomes;
};

[[noreturn]] void refuse(const QString& message, std::initializer_list<QString> args = {})
{
    throw DatorkaError(formatMessage(message, args));
}
[[noreturn]] void refuseLargeComponent()
{
    refuse(kIcsComponentTooLarge,
        { QString::number(kIcsMaxComponentLines), QString::number(kIcsMaxComponentBytes),
            QString::number(kIcsMaxNested) });
}
} // namespace

IcsExportInput ReadExportSources(FileAccess& files, const QString& publicFile, const QString& privateFile,
    const QString& packagesPath, const std::function<bool(const QString& packageName)>& packageEnabled)
{
    IcsExportInput in;
    const auto add = [&](const QString& file, IcsOrigin origin, const QString& packageName) {
        if (file.isEmpty() || !files.exists(file))
            return;
        const QString shown = QDir::toNativeSeparators(file);
        QByteArray bytes;
        QString error;
        if (!files.readAll(file, bytes, error))
            throw DatorkaError(formatMessage(FileAccessTexts::kCannotOpenFile, { shown, error }));
        DataFileContents contents;
        try {
            contents = ReadDataFile(bytes);
        } catch (const DatorkaError& e) {
            throw DatorkaError(shown + QStringLiteral(": ") + e.message());
        }
        if (!contents.unreadRecords.isEmpty())
            in.keptUnread.append({ shown, static_cast<int>(contents.unreadRecords.size()) });
        in.sources.append({ origin, packageName, std::move(contents.entries) });
    };
    add(publicFile, IcsOrigin::Public, {});
    add(privateFile, IcsOrigin::Private, {});
    if (!packagesPath.isEmpty()) {
        const QStringList packages = PackageFiles(files, packagesPath);
        for (const QString& file : packages) {
            const QString name = file.chopped(kPackageSuffix.size());
            if (!packageEnabled || packageEnabled(name)) {
                try {
                    add(QDir(packagesPath).filePath(file), IcsOrigin::Package, name);
                } catch (const DatorkaError& e) {
                    in.skippedPackages.append(e.message());
                }
            }
        }
    }
    return in;
}

QString EntryUid(const TAnniversary& entry, int occurrence)
{
    QByteArray key = QByteArray::number(static_cast<int>(entry.Kind)) + '\x1f'
        + QByteArray::number(entry.Kind == akNameDay ? 0 : entry.Date) + '\x1f'
        + entry.Name.normalized(QString::NormalizationForm_C).toUtf8();
    if (occurrence > 1)
        key += '\x1f' + QByteArray::number(occurrence);
    return hashedUid(key);
}

namespace {
icaltimetype stampOf(const QDateTime& when)
{
    const QDateTime utc = when.toTimeZone(QTimeZone::utc());
    icaltimetype stamp = icaltime_null_time();
    stamp.year = utc.date().year();
    stamp.month = utc.date().month();
    stamp.day = utc.date().day();
    stamp.hour = utc.time().hour();
    stamp.minute = utc.time().minute();
    stamp.second = utc.time().second();
    stamp.zone = icaltimezone_get_utc_timezone();
    return stamp;
}

Component newCalendar()
{
    Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Velmora//Datorka 2.0//CS"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    icalproperty* name = icalproperty_new_x("Datorka");
    icalproperty_set_x_name(name, "X-WR-CALNAME");
    icalcomponent_add_property(calendar.get(), name);
    return calendar;
}

// The events of the entries, one call of `add` each, counted in `out`.
void forEachEvent(const QList<IcsSource>& sources, const IcsExportOptions& options, IcsExport& out,
    const std::function<void(const EventFields&)>& add)
{
    QHash<QString, int> seen;
    for (const IcsSource& source : sources) {
        const QString category = originCategory(source);
        for (const TAnniversary& entry : source.entries) {
            if (entry.Kind == akNameDay) {
                ++out.nameDayEntries;
                continue;
            }
            const QDate date = DayNumber::toDate(entry.Date);
            if (!isValidKind(entry.Kind) || !DayNumber::inRange(date))
                continue;
            if (date.year() > kIcsLastYear) {
                ++out.afterLastYear;
                continue;
            }
            EventFields fields;
            fields.uid = EntryUid(entry, ++seen[EntryUid(entry)]);
            fields.start = date;
            fields.yearly = entry.Kind != akReminder;
            // The panel shows 29 February on the last day of February in common years.
            fields.byMonthDay = fields.yearly && date.month() == 2 && date.day() == 29 ? -1 : 0;
            // A bare name on a phone's calendar does not say whose day it is.
            fields.summary = entry.Kind == akBirthday
                ? formatMessage(options.slovak ? kIcsBirthdaySummarySlovak : kIcsBirthdaySummary, { entry.Name })
                : entry.Name;
            fields.categories = { KindName(entry.Kind), category };
            fields.isPrivate = source.origin == IcsOrigin::Private;
            ++out.events;
            add(fields);
        }
    }
    if (options.watchedCalendar && options.watchedCalendar->isLoaded())
        out.nameDaysWithoutDay
            = appendWatchedDays(*options.watchedCalendar, sources, options.slovak, [&](const EventFields& f) {
                  ++out.events;
                  add(f);
              });
}
} // namespace

IcsExport WriteICalendar(const QList<IcsSource>& sources, const IcsExportOptions& options)
{
    setUpLibical();
    IcsExport out;
    const Component calendar = newCalendar();
    const icaltimetype stamp = stampOf(options.stamp);

    // Each event is written on its own and freed, so a long list never stands in memory
    // as a whole tree: the calendar's own lines, then the events before its last line.
    const QByteArray shell = asText(calendar.get());
    const QByteArray end = QByteArrayLiteral("END:VCALENDAR\r\n");
    const bool oneByOne = shell.endsWith(end);
    QByteArray events;
    forEachEvent(sources, options, out, [&](const EventFields& fields) {
        Component ev = makeEvent(fields, stamp);
        if (oneByOne)
            events += asText(ev.get());
        else
            icalcomponent_add_component(calendar.get(), ev.release());
    });

    if (oneByOne)
        out.bytes = shell.left(shell.size() - end.size()) + events + end;
    else
        out.bytes = asText(calendar.get());
    return out;
}

QList<IcsEvent> WriteICalendarEvents(const QList<IcsSource>& sources, const IcsExportOptions& options)
{
    setUpLibical();
    IcsExport counts;
    QList<IcsEvent> out;
    const icaltimetype stamp = stampOf(options.stamp);
    forEachEvent(sources, options, counts, [&](const EventFields& fields) {
        Component calendar = newCalendar();
        icalcomponent_add_component(calendar.get(), makeEvent(fields, stamp).release());
        out.append({ fields.uid, fields.summary, asText(calendar.get()) });
    });
    return out;
}

IcsImport ReadICalendar(QByteArrayView bytes, QDate today, const QList<TAnniversary>& existing,
    const std::function<bool(qint64 done, qint64 total)>& keepGoing)
{
    setUpLibical();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    LineSource source { bytes };
    // This parser only joins folded lines; the calendar and each of its components are
    // read by parsers of their own, and a component is freed once it has been taken.
    const Parser lines(icalparser_new());
    icalparser_set_gen_data(lines.get(), &source);
    Parser calendar;
    Parser child;
    qsizetype childBytes = 0;
    int childLines = 0;
    int nested = 0;
    int components = 0;
    int calendarsBegun = 0;
    int calendars = 0;
    Importer importer(today, existing);

    for (;;) {
        const Buffer line(icalparser_get_line(lines.get(), nextPiece));
        const qsizetype length = line ? static_cast<qsizetype>(std::strlen(line.get())) : 0;
        if (source.tooLong || length > kIcsMaxLineBytes)
            refuse(kIcsLineTooLong, { QString::number(kIcsMaxLineBytes) });
        if (source.nulByte)
            refuse(kIcsNotICalendar);
        if (!line)
            break;
        if (child) {
            childBytes += length;
            if (++childLines > kIcsMaxComponentLines || childBytes > kIcsMaxComponentBytes)
                refuseLargeComponent();
            const Component done(icalparser_add_line(child.get(), line.get()));
            if (done) {
                child.reset();
                importer.take(done.get());
                if (keepGoing && !keepGoing(source.pos, bytes.size()))
                    throw IcsCancelled {};
            } else if (icalparser_get_state(child.get()) == ICALPARSER_BEGIN_COMP && ++nested > kIcsMaxNested) {
                refuseLargeComponent();
            }
            continue;
        }
        if (isBlank(line.get()))
            continue;
        switch (roleOf(line.get())) {
        case LineRole::Begin: {
            // The events (and other components) of a file are limited, and so are its
            // calendars, each count by itself: a calendar of 10,000 events is read.
            int& count = calendar ? components : calendarsBegun;
            if (++count > kIcsMaxComponents)
                refuse(kIcsTooManyComponents, { QString::number(kIcsMaxComponents) });
            if (!calendar) {
                calendar.reset(icalparser_new());
                icalparser_add_line(calendar.get(), line.get());
            } else {
                child.reset(icalparser_new());
                childBytes = length;
                childLines = 1;
                nested = 0;
                icalparser_add_line(child.get(), line.get());
            }
            break;
        }
        case LineRole::End: {
            if (!calendar)
                refuse(kIcsNotICalendar);
            // The calendar's parser saw only its begin and end: it tells what it was.
            const Component done(icalparser_add_line(calendar.get(), line.get()));
            calendar.reset();
            if (!done || icalcomponent_isa(done.get()) != ICAL_VCALENDAR_COMPONENT)
                refuse(kIcsNotICalendar);
            ++calendars;
            break;
        }
        case LineRole::Other:
            // A property of the calendar (VERSION, PRODID, ...): nothing the entries need.
            if (!calendar)
                refuse(kIcsNotICalendar);
            break;
        }
    }
    if (calendar || child)
        refuse(kIcsTruncated);
    if (calendars == 0)
        refuse(kIcsNotICalendar);
    return std::move(importer).result();
}
