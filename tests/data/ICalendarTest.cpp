// iCalendar export and import. The written files are checked with libical's own
// reader, validation and recurrence expansion; the import with hand-written files in
// the styles of the usual producers (tests/data/fixtures/ics).
#include "data/ICalendar.h"
#include "calendar/NameDayCalendar.h"
#include "platform/DayNumber.h"
#include "platform/Error.h"
#include "platform/ValueStream.h"

#include <QFile>
#include <QSet>
#include <QTimeZone>
#include <algorithm>
#include <gtest/gtest.h>
#include <libical/ical.h>

#include <memory>

namespace {
// Name-day entries get day number 0 rather than a date, so callers pass an empty QDate for them;
// every other kind stores the day number of the given date, so one helper builds the whole spread
// of test entries.
TAnniversary entry(QDate date, TAnniversaryKind kind, const QString& name)
{
    return { kind == akNameDay ? 0 : static_cast<std::int32_t>(DayNumber::fromDate(date)), kind, name, false };
}

// A fixed DTSTAMP keeps exported bytes identical from run to run; the check for the DTSTAMP row
// expects exactly this instant written in UTC.
const QDateTime kStamp(QDate(2025, 6, 1), QTime(10, 0), QTimeZone::utc());
// The reference day of every import: whether a yearly rule has ended is judged against it, so
// cases built around UNTIL and COUNT are worked out relative to the year 2025.
const QDate kToday(2025, 6, 1);

// With no calendar, name-day entries produce no events and are only counted in nameDayEntries;
// passing a loaded NameDayCalendar turns watched names into name-day events.
IcsExport exportOf(const QList<IcsSource>& sources, const NameDayCalendar* calendar = nullptr)
{
    IcsExportOptions options;
    options.stamp = kStamp;
    options.watchedCalendar = calendar;
    return WriteICalendar(sources, options);
}

// Deleter for std::unique_ptr, so the parsed libical tree is freed on every return from readBack,
// the early one included.
struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// An exported event as libical reads it back.
struct Event {
    QString uid;
    QString summary;
    QDate start;
    bool startIsDate = false;
    QStringList categories;
    QString eventClass;
    // Only three years are kept, so a rule that repeats without end still compares as a short,
    // finite list.
    QList<QDate> occurrences; // 2023 to 2025
    // The defaulted comparison includes uid, so tests either clear the UIDs or copy them from the
    // actual events before comparing whole events.
    bool operator==(const Event&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print an Event in failure
// messages instead of dumping raw bytes.
void PrintTo(const Event& e, std::ostream* os)
{
    *os << e.uid.toStdString() << " | " << e.summary.toStdString() << " | "
        << e.start.toString(Qt::ISODate).toStdString() << (e.startIsDate ? " (date)" : " (time)") << " | "
        << e.categories.join(u',').toStdString() << " | " << e.eventClass.toStdString() << " |";
    for (const QDate& d : e.occurrences)
        *os << ' ' << d.toString(Qt::ISODate).toStdString();
}

// An event without RRULE counts only its start, and only when that start lies in the window;
// otherwise libical's iterator expands the rule. For example, a start in 1950 with FREQ=YEARLY
// yields 1950 to 2022 (skipped), 2023, 2024 and 2025 (kept), and 2026 stops the loop.
QList<QDate> occurrencesIn2023To2025(icalcomponent* ev)
{
    const icaltimetype start = icalcomponent_get_dtstart(ev);
    icalproperty* rrule = icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY);
    QList<QDate> out;
    if (!rrule) {
        const QDate d(start.year, start.month, start.day);
        if (d.year() >= 2023 && d.year() <= 2025)
            out.append(d);
        return out;
    }
    // The iterator can be null when libical cannot expand the rule; the event then has no
    // occurrences rather than failing the test here.
    icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(rrule), start);
    if (!it)
        return out;
    // The bound of 10000 steps stops a rule whose occurrences never pass 2025 and never run out; a
    // null time means the rule is exhausted.
    for (int i = 0; i < 10000; ++i) {
        const icaltimetype t = icalrecur_iterator_next(it);
        if (icaltime_is_null_time(t) || t.year > 2025)
            break;
        if (t.year >= 2023)
            out.append(QDate(t.year, t.month, t.day));
    }
    icalrecur_iterator_free(it);
    return out;
}

// Parses the bytes with libical, requires them to pass its validation and to carry no
// error, and returns the events.
QList<Event> readBack(const QByteArray& bytes)
{
    // icalparser_parse_string needs a NUL-terminated string, which QByteArray::constData provides.
    const Component calendar(icalparser_parse_string(bytes.constData()));
    EXPECT_TRUE(calendar);
    // A failed parse has already been recorded by the EXPECT above; returning an empty list lets
    // the test report the mismatch instead of dereferencing null.
    if (!calendar)
        return {};
    EXPECT_EQ(icalcomponent_isa(calendar.get()), ICAL_VCALENDAR_COMPONENT);
    // icalrestriction_check returns 1 only when the calendar meets libical's restrictions on
    // required and allowed properties.
    EXPECT_EQ(icalrestriction_check(calendar.get()), 1) << "libical's validation of the calendar";
    // libical records parse problems inside the tree rather than failing the parse, so a count of
    // zero is what shows the export is well formed; the bytes are printed to locate the problem.
    EXPECT_EQ(icalcomponent_count_errors(calendar.get()), 0) << bytes.toStdString();
    QList<Event> events;
    // Events are collected in file order, which is the order the tests compare against.
    for (icalcomponent* ev = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); ev;
         ev = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        Event e;
        e.uid = QString::fromUtf8(icalcomponent_get_uid(ev));
        e.summary = QString::fromUtf8(icalcomponent_get_summary(ev));
        const icaltimetype start = icalcomponent_get_dtstart(ev);
        e.start = QDate(start.year, start.month, start.day);
        // is_date separates a DATE value (all-day) from a DATE-TIME; every exported event is
        // expected to be all-day.
        e.startIsDate = start.is_date != 0;
        // Every CATEGORIES property is appended separately, so the expected lists show how many
        // category properties the export writes per event.
        for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_CATEGORIES_PROPERTY); p;
             p = icalcomponent_get_next_property(ev, ICAL_CATEGORIES_PROPERTY))
            e.categories.append(QString::fromUtf8(icalproperty_get_categories(p)));
        // Only the first CLASS property is read.
        if (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_CLASS_PROPERTY))
            e.eventClass = QString::fromUtf8(icalproperty_get_value_as_string(p));
        e.occurrences = occurrencesIn2023To2025(ev);
        // An all-day event of one day: DTEND the next day.
        const icaltimetype end = icalcomponent_get_dtend(ev);
        // This holds for every exported event that readBack sees; an event on the last writable
        // day, which has no DTEND, is never passed through readBack.
        EXPECT_EQ(QDate(end.year, end.month, end.day), e.start.addDays(1)) << e.summary.toStdString();
        events.append(e);
    }
    return events;
}

QByteArray fixture(const char* name)
{
    // DATORKA_TEST_FIXTURES is a string literal supplied at build time and joined with the literal
    // by the preprocessor.
    QFile f(QStringLiteral(DATORKA_TEST_FIXTURES "/ics/") + QString::fromUtf8(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    // When the file cannot be opened, the failure is recorded and readAll returns empty bytes.
    return f.readAll();
}

QString kindName(TAnniversaryKind k)
{
    return KindName(k);
}

// Entries as lines "kind;name;YYYY-MM-DD" and skipped components as "summary: reason",
// as one text, so that a failure shows them readably.
std::string lines(const QList<TAnniversary>& entries)
{
    QStringList out;
    for (const TAnniversary& e : entries)
        out.append(kindName(e.Kind) + u';' + e.Name + u';'
            + (e.Kind == akNameDay ? QString() : DayNumber::toDate(e.Date).toString(Qt::ISODate)));
    return out.join(u'\n').toStdString();
}
// One line per skipped component, its summary followed by the reason the reader gave.
std::string lines(const QList<IcsSkipped>& skipped)
{
    QStringList out;
    for (const IcsSkipped& s : skipped)
        out.append(s.summary + QStringLiteral(": ") + s.reason);
    return out.join(u'\n').toStdString();
}
// Expected lists are joined the same way as the actual entries, so both sides are compared as
// std::string.
std::string text(const QStringList& lines)
{
    return lines.join(u'\n').toStdString();
}

// The category naming the public origin; every exported public event carries it after its kind's
// category.
const QString kPublic = QStringLiteral("Veřejné svátky a výročí");
// The category naming the private origin, paired with CLASS PRIVATE in the expected events.
const QString kPrivate = QStringLiteral("Osobní svátky a výročí");
} // namespace

TEST(ICalendarExport, EveryKindAsAnAllDayEvent)
{
    const QList<IcsSource> sources {
        { IcsOrigin::Public, {},
            { entry(QDate(1950, 3, 5), akBirthday, "Jan Novák"), entry(QDate(2000, 6, 12), akAnniversary, "Svatba"),
                entry(QDate(1990, 12, 24), akEvent, "Vánoce; dárky, \"stromek\""),
                entry(QDate(2024, 11, 20), akReminder, "Pneumatiky") } },
        { IcsOrigin::Private, {},
            { entry(QDate(1952, 2, 29), akBirthday, "Eva Přestupná"),
                entry(QDate(2024, 2, 29), akReminder, "Jen v přestupném roce") } },
        { IcsOrigin::Package, QStringLiteral("Rodina"), { entry(QDate(2001, 1, 1), akEvent, "Nové tisíciletí") } },
    };
    // Three sources of three origins: the origin chooses the second category and the CLASS, and
    // the package name appears in that category.
    const IcsExport out = exportOf(sources);
    // All seven entries are within the writable years, so all become events.
    EXPECT_EQ(out.events, 7);
    QList<Event> events = readBack(out.bytes);
    ASSERT_EQ(events.size(), 7);
    // UIDs are checked for their fixed suffix and then cleared, because their values are tested
    // separately by UidsComeFromTheEntry.
    for (Event& e : events) {
        EXPECT_TRUE(e.startIsDate) << e.summary.toStdString();
        EXPECT_TRUE(e.uid.endsWith(QStringLiteral("@datorka")));
        e.uid.clear();
    }
    // Yearly entries recur from their own date (the birth date, so a calendar counts the
    // age); 29 February falls on 28 February in common years, as the panel shows it.
    const QList<Event> expected {
        { {}, "Jan Novák – narozeniny", QDate(1950, 3, 5), true, { "narozeniny", kPublic }, "PUBLIC",
            { QDate(2023, 3, 5), QDate(2024, 3, 5), QDate(2025, 3, 5) } },
        { {}, "Svatba", QDate(2000, 6, 12), true, { "výročí", kPublic }, "PUBLIC",
            { QDate(2023, 6, 12), QDate(2024, 6, 12), QDate(2025, 6, 12) } },
        { {}, "Vánoce; dárky, \"stromek\"", QDate(1990, 12, 24), true, { "událost", kPublic }, "PUBLIC",
            { QDate(2023, 12, 24), QDate(2024, 12, 24), QDate(2025, 12, 24) } },
        { {}, "Pneumatiky", QDate(2024, 11, 20), true, { "připomenutí", kPublic }, "PUBLIC", { QDate(2024, 11, 20) } },
        { {}, "Eva Přestupná – narozeniny", QDate(1952, 2, 29), true, { "narozeniny", kPrivate }, "PRIVATE",
            { QDate(2023, 2, 28), QDate(2024, 2, 29), QDate(2025, 2, 28) } },
        { {}, "Jen v přestupném roce", QDate(2024, 2, 29), true, { "připomenutí", kPrivate }, "PRIVATE",
            { QDate(2024, 2, 29) } },
        { {}, "Nové tisíciletí", QDate(2001, 1, 1), true, { "událost", "Balíček Rodina" }, "PUBLIC",
            { QDate(2023, 1, 1), QDate(2024, 1, 1), QDate(2025, 1, 1) } },
    };
    // Element by element, so a failure names the event it concerns.
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(events.at(i), expected.at(i)) << "event " << i << ": " << events.at(i).summary.toStdString();
}

TEST(ICalendarExport, LinesAsTheFormatWantsThem)
{
    // 120 copies of a two-byte UTF-8 letter make a SUMMARY of well over 75 octets, which forces
    // folding; the other three entries probe the last year the export can write.
    const IcsExport out = exportOf({ { IcsOrigin::Public, {},
        { entry(QDate(1950, 3, 5), akBirthday, QString(120, u'ř')), entry(QDate(3000, 12, 31), akReminder, "Konec"),
            entry(QDate(3001, 1, 1), akReminder, "Pozdě"), entry(QDate(9999, 12, 31), akEvent, "Úplný konec") } } });
    // libical writes no year after 3000: those entries are counted, not written.
    EXPECT_EQ(out.events, 2);
    // The entries after the year 3000 land here instead of in events: 2 written plus 2 counted
    // equals the 4 given.
    EXPECT_EQ(out.afterLastYear, 2);
    ASSERT_TRUE(out.bytes.endsWith("END:VCALENDAR\r\n"));
    // chopped(1) drops the final LF so split yields no empty last row; every row keeps its CR,
    // which the loop below checks.
    const QList<QByteArray> rows = out.bytes.chopped(1).split('\n');
    EXPECT_EQ(rows.first(), "BEGIN:VCALENDAR\r");
    EXPECT_TRUE(rows.contains("VERSION:2.0\r"));
    // One DTSTAMP per written event: two events, two rows.
    EXPECT_EQ(rows.count("DTSTAMP:20250601T100000Z\r"), 2);
    for (const QByteArray& row : rows) {
        EXPECT_TRUE(row.endsWith('\r')) << "CR LF line ends";
        // The trailing CR is not counted; 75 octets is the iCalendar folding limit.
        EXPECT_LE(row.size() - 1, 75) << "folded at 75 octets: " << row.toStdString();
    }
    // The long name comes back whole; the last day libical writes has no DTEND.
    const IcsImport back = ReadICalendar(out.bytes, kToday);
    ASSERT_EQ(back.entries.size(), 2);
    EXPECT_EQ(back.entries.at(0).Name, QString(120, u'ř'));
    EXPECT_EQ(back.entries.at(1).Date, DayNumber::fromDate(QDate(3000, 12, 31)));
    // DTEND for an event on the last writable day would fall in the year 3001, which the export
    // does not write.
    EXPECT_EQ(rows.count("DTEND;VALUE=DATE:30010101\r"), 0);
}

TEST(ICalendarExport, UidsComeFromTheEntry)
{
    const TAnniversary jan = entry(QDate(1950, 3, 5), akBirthday, "Jan Novák");
    const TAnniversary eva = entry(QDate(1952, 2, 29), akBirthday, "Eva");
    // Events come back in the order of the sources and of their entries, so positions in the
    // returned list identify entries.
    const auto uids = [](const QList<IcsSource>& sources) {
        QStringList out;
        for (const Event& e : readBack(exportOf(sources).bytes))
            out.append(e.uid);
        return out;
    };
    // Here the order is Jan, then Eva.
    const QStringList first = uids({ { IcsOrigin::Public, {}, { jan, eva } } });
    // Another order, another file, another list around it: the same UIDs.
    const QStringList second = uids({ { IcsOrigin::Private, {}, { eva } },
        { IcsOrigin::Public, {}, { entry(QDate(2000, 1, 1), akEvent, "Jiné"), jan } } });
    EXPECT_EQ(second.at(0), first.at(1));
    EXPECT_EQ(second.at(2), first.at(0));
    // EntryUid gives the same UID the export writes for an entry.
    EXPECT_EQ(first.at(0), EntryUid(jan));
    // The same entry twice: two events, two UIDs, the first one as for a single entry.
    const QStringList twice = uids({ { IcsOrigin::Public, {}, { jan, jan } } });
    // A repeated entry keeps the plain UID for its first copy; only the later copy gets a
    // different one.
    EXPECT_EQ(twice.at(0), first.at(0));
    EXPECT_NE(twice.at(1), twice.at(0));
    // Composed and decomposed accents are the same name.
    EXPECT_EQ(EntryUid(entry(QDate(1950, 3, 5), akBirthday, QString::fromUtf8("Jan Nova\xcc\x81k"))), EntryUid(jan));
    // Kind, date and name each make another entry.
    for (const TAnniversary& other : { entry(QDate(1950, 3, 5), akAnniversary, "Jan Novák"),
             entry(QDate(1950, 3, 6), akBirthday, "Jan Novák"), entry(QDate(1950, 3, 5), akBirthday, "Jan Nováková") })
        EXPECT_NE(EntryUid(other), EntryUid(jan));
}

TEST(ICalendarExport, WatchedNameDaysOfEachPerson)
{
    // LoadCalendar without setCalendar loads the calendar these tests treat as Czech.
    NameDayCalendar czech;
    czech.LoadCalendar();
    const QList<IcsSource> sources {
        { IcsOrigin::Public, {}, { entry(QDate(1950, 3, 5), akBirthday, "Jan Novák") } },
        { IcsOrigin::Private, {},
            { entry({}, akNameDay, "Horymír Veselý"), entry({}, akNameDay, "Jan Novák"),
                entry({}, akNameDay, "Jan Pavel Dvořák") } },
    };
    // Without a calendar only the birthday is written; the three name-day entries are counted in
    // nameDayEntries and not written.
    const IcsExport without = exportOf(sources);
    EXPECT_EQ(without.events, 1);
    EXPECT_EQ(without.nameDayEntries, 3);

    // With the calendar: the birthday, Horymír's day, Jan Novák's day and two days for Jan Pavel
    // Dvořák make five events.
    const QList<Event> events = readBack(exportOf(sources, &czech).bytes);
    ASSERT_EQ(events.size(), 5);
    // Jan Novák has a public birthday and a private name-day entry: one event, public.
    // Jan Pavel Dvořák has the name days of Jan and of Pavel. 29 February has its name day
    // only in leap years, as the panel shows it.
    const QList<Event> expected {
        { events.at(1).uid, "Svátek: Horymír Veselý", QDate(2000, 2, 29), true, { "svátek", kPrivate }, "PRIVATE",
            { QDate(2024, 2, 29) } },
        { events.at(2).uid, "Svátek: Jan Novák", QDate(2000, 6, 24), true, { "svátek", kPublic }, "PUBLIC",
            { QDate(2023, 6, 24), QDate(2024, 6, 24), QDate(2025, 6, 24) } },
        { events.at(3).uid, "Svátek: Jan Pavel Dvořák", QDate(2000, 6, 24), true, { "svátek", kPrivate }, "PRIVATE",
            { QDate(2023, 6, 24), QDate(2024, 6, 24), QDate(2025, 6, 24) } },
        { events.at(4).uid, "Svátek: Jan Pavel Dvořák", QDate(2000, 6, 29), true, { "svátek", kPrivate }, "PRIVATE",
            { QDate(2023, 6, 29), QDate(2024, 6, 29), QDate(2025, 6, 29) } },
    };
    EXPECT_EQ(events.mid(1), expected);
    // Each person's day keeps its UID from export to export, also with other people around.
    QStringList uids;
    for (const Event& e : events)
        uids.append(e.uid);
    // A set as large as the list means no UID repeats.
    EXPECT_EQ(uids.size(), QSet<QString>(uids.begin(), uids.end()).size());
    const QList<Event> alone
        = readBack(exportOf({ { IcsOrigin::Private, {}, { entry({}, akNameDay, "Horymír Veselý") } } }, &czech).bytes);
    ASSERT_EQ(alone.size(), 1);
    EXPECT_EQ(alone.first().uid, events.at(1).uid);

    NameDayCalendar slovak;
    // setCalendar must come before LoadCalendar, which loads the chosen calendar.
    slovak.setCalendar(NameDayCalendar::Slovak);
    slovak.LoadCalendar();
    IcsExportOptions options;
    options.stamp = kStamp;
    options.watchedCalendar = &slovak;
    // options.slovak switches the words of the summaries, as the two summaries checked below show.
    options.slovak = true;
    const QList<Event> slovakEvents = readBack(
        WriteICalendar({ { IcsOrigin::Public, {}, { entry(QDate(1990, 1, 1), akBirthday, "Petra Nová") } } }, options)
            .bytes);
    // A birthday alone brings its person's name-day event here: one birthday event plus one
    // name-day event.
    ASSERT_EQ(slovakEvents.size(), 2);
    EXPECT_EQ(slovakEvents.at(0).summary, "Petra Nová – narodeniny");
    EXPECT_EQ(slovakEvents.at(1).summary, "Meniny: Petra Nová");
    EXPECT_EQ(slovakEvents.at(1).start, QDate(2000, 6, 29));

    // Back: the name-day entries; the name day of a person with a birthday is the
    // birthday's, and a second name day of one person is passed over.
    const IcsImport back = ReadICalendar(exportOf(sources, &czech).bytes, kToday);
    EXPECT_EQ(lines(back.entries),
        text({ "narozeniny;Jan Novák;1950-03-05", "svátek;Horymír Veselý;", "svátek;Jan Pavel Dvořák;" }));
    EXPECT_EQ(lines(back.skipped),
        text({ "Svátek: Jan Novák: svátek: Datorka jej ukazuje podle narozenin",
            "Svátek: Jan Pavel Dvořák: další svátek téže osoby" }));

    // A name-day entry whose name the calendar has no day for cannot be written, and is
    // counted; a birthday is written without its name day.
    const IcsExport unknown = exportOf(
        { { IcsOrigin::Private, {},
            { entry({}, akNameDay, "Qwerty Nový"), entry({}, akNameDay, "Qwerty Nový"), entry({}, akNameDay, " "),
                entry({}, akNameDay, "Horymír"), entry(QDate(1990, 1, 1), akBirthday, "Qwerty Starý") } } },
        &czech);
    EXPECT_EQ(unknown.events, 2);
    EXPECT_EQ(unknown.nameDaysWithoutDay, 3);
    // Every name in the earlier sources has a day, so none is counted.
    EXPECT_EQ(exportOf(sources, &czech).nameDaysWithoutDay, 0);
}

TEST(ICalendarImport, RoundTripGivesTheSameEntries)
{
    // The list covers February 29 in several kinds, the first day of year 1, a repeated entry and
    // a name full of characters that iCalendar must escape.
    const QList<TAnniversary> publicEntries { entry(QDate(1950, 3, 5), akBirthday, "Jan Novák"),
        entry(QDate(1952, 2, 29), akBirthday, "Eva Přestupná"), entry(QDate(1904, 2, 29), akAnniversary, "Založení"),
        entry(QDate(2000, 2, 29), akEvent, "Přestupný den"), entry(QDate(2024, 2, 29), akReminder, "Jen letos"),
        entry(QDate(1, 1, 1), akEvent, "První den"), entry(QDate(2025, 12, 31), akReminder, "Silvestr; \"ohňostroj\""),
        entry(QDate(1950, 3, 5), akBirthday, "Jan Novák"),
        entry(QDate(1980, 7, 4), akBirthday, QString::fromUtf8("Zoë 🎂 \\ , ; :")) };
    const QList<TAnniversary> privateEntries { entry(QDate(1975, 9, 3), akBirthday, "Tomáš"),
        entry({}, akNameDay, "Horymír") };
    // No calendar is given, so the private name-day entry writes no event and cannot come back.
    const IcsImport back = ReadICalendar(
        exportOf({ { IcsOrigin::Public, {}, publicEntries }, { IcsOrigin::Private, {}, privateEntries } }).bytes,
        kToday);
    // Expected is all public entries, the repeated Jan Novák twice, plus the private birthday.
    QList<TAnniversary> expected = publicEntries;
    expected.append(privateEntries.first());
    EXPECT_EQ(back.entries, expected);
    EXPECT_EQ(lines(back.skipped), "");
}

TEST(ICalendarImport, EventsWrittenOneByOneAreTheExportsAndReadBackToTheEntries)
{
    const QList<TAnniversary> entries { entry(QDate(1950, 3, 5), akBirthday, "Jan Novák"),
        entry(QDate(1904, 2, 29), akAnniversary, "Založení"), entry(QDate(2025, 12, 31), akReminder, "Silvestr"),
        entry(QDate(1950, 3, 5), akBirthday, "Jan Novák"), entry({}, akNameDay, "Horymír") };
    const QList<IcsSource> sources { { IcsOrigin::Public, {}, entries } };
    IcsExportOptions options;
    options.stamp = kStamp;
    // WriteICalendarEvents returns one single-event calendar per event, in the same order as the
    // whole export.
    const QList<IcsEvent> events = WriteICalendarEvents(sources, options);
    const QList<Event> whole = readBack(WriteICalendar(sources, options).bytes);
    // Four events: the name-day entry has no calendar to date it, while the repeated birthday is
    // written again.
    ASSERT_EQ(events.size(), whole.size());
    QList<TAnniversary> back;
    for (qsizetype i = 0; i < events.size(); ++i) {
        // Each is a calendar of one event, the same event the export writes.
        const QList<Event> one = readBack(events[i].bytes);
        ASSERT_EQ(one.size(), 1);
        EXPECT_EQ(one.first(), whole[i]);
        EXPECT_EQ(events[i].uid, whole[i].uid);
        EXPECT_EQ(events[i].summary, whole[i].summary);
        // Each event is imported against what has been read so far, so the repeated birthday is
        // skipped as already in the list and only the first three entries remain.
        back.append(ReadICalendar(events[i].bytes, kToday, back).entries);
    }
    EXPECT_EQ(back, entries.first(3));
}

TEST(ICalendarImport, FilesOfTheUsualProducers)
{
    struct Case {
        const char* file;
        QStringList entries;
        QStringList skipped;
    } cases[] = {
        { "web-calendar.ics",
            { "narozeniny;Petra Svobodová;1985-04-12", "připomenutí;Odevzdat daňové přiznání;2025-04-01" },
            { "Zubař: událost s časem, ne celodenní", "Vynést koš: opakuje se týdně, ne jednou ročně",
                "Narozeniny – Petra Svobodová (oslava o den později): změna jednoho výskytu opakované události" } },
        { "mail-program.ics",
            { "narozeniny;Jiří Dvořák;1988-02-29", "výročí;Svatba Novákových;2010-06-12",
                "připomenutí;Vyměnit pneumatiky;2025-11-20" },
            { "Chata: zrušená událost", "Den matek: opakuje se ročně, ale ne ve stejný den",
                "Porada: událost s časem, ne celodenní" } },
        { "calendar-addon.ics", { "narozeniny;Tomáš;1975-09-03", "výročí;Svatba Jany a Petra;2018-08-18" },
            { "Výročí firmy: opakování skončilo", "Sraz třídy: opakování skončilo",
                "Koupit dárek: není událost (VTODO)",
                "Svatba Jany a Petra: UID 8f1c2a40-1d3e-4b5f-9a6b-7c8d9e0f1a2f se opakuje, událost už je načtena" } },
        { "phone.ics",
            { "narozeniny;Babička Růžena Dvořáková;1960-01-01",
                "připomenutí;Zaplatit pojištění za auto a za chatu;2026-01-05" },
            {} },
    };
    // Entries and skipped components are compared per fixture, each with the file's name in the
    // failure message.
    for (const Case& c : cases) {
        const IcsImport result = ReadICalendar(fixture(c.file), kToday);
        EXPECT_EQ(lines(result.entries), text(c.entries)) << c.file;
        EXPECT_EQ(lines(result.skipped), text(c.skipped)) << c.file;
    }
}

namespace {
QByteArray calendarOf(const QByteArray& body)
{
    // A minimal VCALENDAR with VERSION and PRODID around the given components.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Test//EN\r\n" + body + "END:VCALENDAR\r\n";
}
QByteArray eventWith(const QByteArray& lines, const QByteArray& uid = "u1")
{
    // UID and DTSTAMP are supplied here; the caller's lines give the date, rule and summary. The
    // default UID is the same for every event, so several such events in one file repeat it.
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20250101T000000Z\r\n" + lines + "END:VEVENT\r\n";
}
// The one line of an import of one event: "kind;name;date" or "skipped: reason".
std::string importOne(const QByteArray& lines)
{
    const IcsImport r = ReadICalendar(calendarOf(eventWith(lines)), kToday);
    if (!r.entries.isEmpty())
        return ::lines(r.entries);
    // An event that yields nothing and is not skipped at all gives "skipped: " with an empty
    // reason, which no case expects.
    return "skipped: " + (r.skipped.isEmpty() ? std::string() : r.skipped.first().reason.toStdString());
}
} // namespace

TEST(ICalendarImport, OnlyRulesOfOnceAYearOnTheSameDay)
{
    struct Case {
        const char* start;
        const char* rule;
        const char* expected;
    } cases[] = {
        { "19700305", "FREQ=YEARLY", "událost;X;1970-03-05" },
        { "19700305", "FREQ=YEARLY;INTERVAL=1", "událost;X;1970-03-05" },
        { "19700305", "FREQ=YEARLY;BYMONTH=3", "událost;X;1970-03-05" },
        { "19700305", "FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=5", "událost;X;1970-03-05" },
        { "19700430", "FREQ=YEARLY;BYMONTH=4;BYMONTHDAY=-1", "událost;X;1970-04-30" },
        { "19720229", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1", "událost;X;1972-02-29" },
        { "19720229", "FREQ=YEARLY", "událost;X;1972-02-29" },
        { "19700305", "FREQ=YEARLY;UNTIL=20260305", "událost;X;1970-03-05" },
        { "20200305", "FREQ=YEARLY;COUNT=7", "událost;X;2020-03-05" },
        { "19700228", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1", "skipped: opakuje se ročně, ale ne ve stejný den" },
        { "19700305", "FREQ=YEARLY;BYMONTHDAY=5", "skipped: opakuje se ročně, ale ne ve stejný den" },
        { "19700305", "FREQ=YEARLY;BYMONTH=4", "skipped: opakuje se ročně, ale ne ve stejný den" },
        { "19700305", "FREQ=YEARLY;BYMONTH=3,4", "skipped: opakuje se ročně, ale ne ve stejný den" },
        { "19700305", "FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=5,6", "skipped: opakuje se ročně, ale ne ve stejný den" },
        { "19700510", "FREQ=YEARLY;BYMONTH=5;BYDAY=2SU", "skipped: opakuje se ročně, ale ne ve stejný den" },
        { "19700305", "FREQ=YEARLY;BYYEARDAY=64", "skipped: opakuje se ročně, ale ne ve stejný den" },
        { "19700305", "FREQ=YEARLY;BYSETPOS=1;BYMONTH=3", "skipped: opakuje se ročně, ale ne ve stejný den" },
        { "19700305", "FREQ=YEARLY;INTERVAL=2", "skipped: opakuje se jen každý 2. rok" },
        { "19700305", "FREQ=MONTHLY", "skipped: opakuje se měsíčně, ne jednou ročně" },
        { "19700305", "FREQ=DAILY;COUNT=3", "skipped: opakuje se denně, ne jednou ročně" },
        { "19700305", "FREQ=YEARLY;UNTIL=20260304", "skipped: opakování skončilo" },
        { "19700305", "FREQ=YEARLY;UNTIL=20250601", "skipped: opakování skončilo" },
        { "20200305", "FREQ=YEARLY;COUNT=5", "skipped: opakování skončilo" },
    };
    for (const Case& c : cases) {
        // Each case is one all-day event with its start, its rule and a summary.
        const QByteArray lines
            = QByteArray("DTSTART;VALUE=DATE:") + c.start + "\r\nRRULE:" + c.rule + "\r\nSUMMARY:X\r\n";
        EXPECT_EQ(importOne(lines), c.expected) << c.start << " " << c.rule;
    }
    // Two RRULE properties are refused even when one of them alone would be accepted.
    EXPECT_EQ(importOne("DTSTART;VALUE=DATE:19700305\r\nRRULE:FREQ=YEARLY\r\nRRULE:FREQ=MONTHLY\r\nSUMMARY:X\r\n"),
        "skipped: má více pravidel opakování");
    // RDATE adds listed days, which a yearly entry cannot hold.
    EXPECT_EQ(importOne("DTSTART;VALUE=DATE:19700305\r\nRDATE;VALUE=DATE:19700306\r\nSUMMARY:X\r\n"),
        "skipped: opakuje se ve vyjmenovaných dnech");
}

namespace {
// Whether libical's own expansion of the rule has an occurrence from `today` on (it
// expands up to the year 2582).
bool libicalHasOccurrenceFrom(const char* start, const char* rule, QDate today)
{
    // icaltime_from_string on a bare date gives a DATE value, as the imported DTSTART is.
    icalrecur_iterator* it = icalrecur_iterator_new(icalrecurrencetype_from_string(rule), icaltime_from_string(start));
    EXPECT_TRUE(it) << rule;
    if (!it)
        return false;
    bool found = false;
    // The loop stops at the first occurrence on or after today, or when libical reports no more
    // occurrences.
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t); t = icalrecur_iterator_next(it))
        if (QDate(t.year, t.month, t.day) >= today) {
            found = true;
            break;
        }
    icalrecur_iterator_free(it);
    return found;
}
std::string importOn(const char* start, const char* rule, QDate today)
{
    const IcsImport r = ReadICalendar(
        calendarOf(eventWith(QByteArray("DTSTART;VALUE=DATE:") + start + "\r\nRRULE:" + rule + "\r\nSUMMARY:X\r\n")),
        today);
    // An import that yields any entry means the rule was judged still running.
    return r.entries.isEmpty() ? "ended" : "kept";
}
} // namespace

TEST(ICalendarImport, ARuleHasEndedWhereLibicalsExpansionEnds)
{
    // The rules include an UNTIL with a time before and at midnight, an UNTIL on a day the
    // calendar lacks, one before the start, and COUNT values whose last year is 2025; for example
    // COUNT=56 from 1970 ends in 2025, so it is kept on the day of that occurrence and ended the
    // day after.
    const char* rules[][2] = {
        { "19700305", "FREQ=YEARLY;UNTIL=20250305" },
        { "19700305", "FREQ=YEARLY;UNTIL=20250304T235959Z" },
        { "19700305", "FREQ=YEARLY;UNTIL=20250305T000000Z" },
        { "19700305", "FREQ=YEARLY;UNTIL=20250230" },
        { "19700305", "FREQ=YEARLY;UNTIL=19600101" },
        { "19700305", "FREQ=YEARLY;COUNT=56" },
        { "19700305", "FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=5;COUNT=1" },
        { "19720229", "FREQ=YEARLY;COUNT=14" },
        { "19720229", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29;UNTIL=20240301" },
        { "19720229", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1;COUNT=53" },
        { "19720229", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1;UNTIL=20250227" },
        { "19700131", "FREQ=YEARLY;BYMONTH=1;BYMONTHDAY=-1;COUNT=56" },
        { "00010101", "FREQ=YEARLY;UNTIL=99991231" },
        { "00010101", "FREQ=YEARLY;COUNT=2025" },
        // 1900 is no leap year (libical counts the years before 1753 as leap years in the
        // old manner, the program the way the dates are read: Gregorian throughout).
        { "18960229", "FREQ=YEARLY;COUNT=32" },
    };
    // The days sit just before, on and after the occurrences of the rules above, so every boundary
    // is checked against libical's answer.
    const QDate todays[] = { QDate(1969, 1, 1), QDate(1970, 3, 5), QDate(2024, 2, 29), QDate(2024, 3, 1),
        QDate(2025, 1, 1), QDate(2025, 2, 28), QDate(2025, 3, 5), QDate(2025, 3, 6), QDate(2028, 3, 1) };
    // Every rule is checked on every day, each result against libical's own expansion.
    for (const auto& [start, rule] : rules)
        for (const QDate& today : todays)
            EXPECT_EQ(importOn(start, rule, today), libicalHasOccurrenceFrom(start, rule, today) ? "kept" : "ended")
                << start << " " << rule << " on " << today.toString(Qt::ISODate).toStdString();
}

TEST(ICalendarImport, TheEndOfARuleIsKnownAlsoAfterTheYearsLibicalExpands)
{
    // These years lie beyond libical's expansion, so the reader must compute the end of each rule
    // itself.
    EXPECT_EQ(importOn("20000305", "FREQ=YEARLY;UNTIL=99991231", QDate(2600, 1, 1)), "kept");
    EXPECT_EQ(importOn("20000305", "FREQ=YEARLY;UNTIL=26000305", QDate(2600, 3, 5)), "kept");
    EXPECT_EQ(importOn("20000305", "FREQ=YEARLY;UNTIL=26000304", QDate(2599, 6, 1)), "ended");
    // COUNT=602 from 2000 runs to 2601, reaching the 2601 checked; COUNT=601 stops in 2600.
    EXPECT_EQ(importOn("20000305", "FREQ=YEARLY;COUNT=602", QDate(2601, 1, 1)), "kept");
    EXPECT_EQ(importOn("20000305", "FREQ=YEARLY;COUNT=601", QDate(2601, 1, 1)), "ended");
    // A 29 February rule counts only leap years: from 2000 the 142nd is in 2580, before the day
    // checked in 2582, and the 143rd is in 2584.
    EXPECT_EQ(importOn("20000229", "FREQ=YEARLY;COUNT=143", QDate(2582, 3, 1)), "kept");
    EXPECT_EQ(importOn("20000229", "FREQ=YEARLY;COUNT=142", QDate(2582, 3, 1)), "ended");
    // The second occurrence would be in the year 10000, outside the calendar, so the last one is
    // the start itself, a day before the day checked.
    EXPECT_EQ(importOn("99990305", "FREQ=YEARLY;COUNT=2", QDate(9999, 3, 6)), "ended");
}

// As many events as a file may hold, each stepping from the year 1: the end of each rule
// is computed, not walked to (tests/CMakeLists.txt runs this case once more with a short
// time limit).
TEST(ICalendarImport, YearlyRulesFromTheYearOneAtTheLimitOfComponents)
{
    QByteArray body;
    // The largest number of events a file may hold, each with a rule spanning every year from 1 to
    // 9999.
    const int events = kIcsMaxComponents;
    for (int i = 0; i < events; ++i)
        body += eventWith("DTSTART;VALUE=DATE:00010101\r\nRRULE:FREQ=YEARLY;UNTIL=99991231\r\nSUMMARY:Událost "
                + QByteArray::number(i) + "\r\n",
            "u" + QByteArray::number(i));
    // All events are kept, since each rule runs past kToday.
    const IcsImport r = ReadICalendar(calendarOf(body), kToday);
    EXPECT_EQ(r.entries.size(), events);
    EXPECT_EQ(lines(r.skipped), "");
}

TEST(ICalendarImport, WhatEachEventBecomes)
{
    // A yearly event and a single event with no summary; each case adds the rest.
    const QByteArray yearly = "DTSTART;VALUE=DATE:19700305\r\nRRULE:FREQ=YEARLY\r\n";
    const QByteArray single = "DTSTART;VALUE=DATE:20250305\r\n";
    struct Case {
        QByteArray lines;
        const char* expected;
    } cases[] = {
        // Yearly events: the first category that names a kind, else the summary.
        { yearly + "SUMMARY:Jan\r\nCATEGORIES:narozeniny\r\n", "narozeniny;Jan;1970-03-05" },
        { yearly + "SUMMARY:Jan\r\nCATEGORIES:Rodina,BIRTHDAY\r\n", "narozeniny;Jan;1970-03-05" },
        { yearly + "SUMMARY:Ján\r\nCATEGORIES:Narodeniny\r\n", "narozeniny;Ján;1970-03-05" },
        { yearly + "SUMMARY:Svatba\r\nCATEGORIES:výročí\r\n", "výročí;Svatba;1970-03-05" },
        { yearly + "SUMMARY:Svatba\r\nCATEGORIES:Anniversary\r\nCATEGORIES:Birthday\r\n", "výročí;Svatba;1970-03-05" },
        { yearly + "SUMMARY:Narozeniny: Jan\r\nCATEGORIES:událost\r\n", "událost;Narozeniny: Jan;1970-03-05" },
        { yearly + "SUMMARY:Narozeniny: Jan\r\n", "narozeniny;Jan;1970-03-05" },
        { yearly + "SUMMARY:Jan's Birthday\r\n", "narozeniny;Jan;1970-03-05" },
        { yearly + "SUMMARY:Den Země\r\nCATEGORIES:Osobní svátky a výročí\r\n", "událost;Den Země;1970-03-05" },
        { yearly + "SUMMARY:Svátek má Jan\r\nCATEGORIES:svátek\r\n",
            "skipped: svátek: Datorka jej ukazuje podle sledovaných jmen" },
        // A single all-day event is a reminder, whatever its categories say.
        { single + "SUMMARY:Oslava\r\nCATEGORIES:narozeniny\r\n", "připomenutí;Oslava;2025-03-05" },
        { single + "DTEND;VALUE=DATE:20250308\r\nSUMMARY:Hory\r\n", "připomenutí;Hory;2025-03-05" },
        // The name is one line of composed text.
        { single + "SUMMARY:  A\\nB\tC  \r\n", "připomenutí;A B C;2025-03-05" },
        { single
                + "SUMMARY:\xc5\xbdi\xcc\x81"
                  "dek\r\n",
            "připomenutí;Žídek;2025-03-05" },
        // Bytes that are no UTF-8: the code page of older Czech programs.
        { single + "SUMMARY:\x8e\x6c\x75\x9d\x6f\x75\xe8\x6b\xfd\r\n", "připomenutí;Žluťoučký;2025-03-05" },
        // What is no anniversary.
        { "DTSTART:20250305T100000\r\nSUMMARY:Schůzka\r\n", "skipped: událost s časem, ne celodenní" },
        { "DTSTART;TZID=Europe/Prague:20250305T100000\r\nSUMMARY:Schůzka\r\n",
            "skipped: událost s časem, ne celodenní" },
        { "DTSTART:20250305T100000Z\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Schůzka\r\n",
            "skipped: událost s časem, ne celodenní" },
        { "SUMMARY:Bez data\r\n", "skipped: chybí datum začátku" },
        { single, "skipped: chybí název" },
        { single + "SUMMARY: \r\n",
            "skipped: poškozený záznam: No value for SUMMARY property. Removing entire property" },
        { "DTSTART;VALUE=DATE:20250230\r\nSUMMARY:X\r\n", "skipped: datum mimo kalendář (roky 1 až 9999)" },
        { "DTSTART;VALUE=DATE:00000101\r\nSUMMARY:X\r\n", "skipped: datum mimo kalendář (roky 1 až 9999)" },
        { single + "STATUS:CANCELLED\r\nSUMMARY:X\r\n", "skipped: zrušená událost" },
        { single + "RECURRENCE-ID;VALUE=DATE:20250304\r\nSUMMARY:X\r\n",
            "skipped: změna jednoho výskytu opakované události" },
        { "DTSTART;VALUE=DATE:19700305\r\nRRULE:FREQ=NEVER\r\nSUMMARY:X\r\n",
            "skipped: poškozený záznam: Can't parse as RECUR value in RRULE property. Removing entire property: "
            "FREQ=NEVER" },
    };
    // Each case is one event imported alone; its failure message prints the event's lines.
    for (const Case& c : cases)
        EXPECT_EQ(importOne(c.lines), c.expected) << c.lines.toStdString();
}

// The word that made a yearly event a birthday or a name day is no part of the name, in
// the forms phones, mail programs and this program write; a word inside the name stays.
TEST(ICalendarImport, TheWordOfTheKindLeavesTheName)
{
    const QByteArray yearly = "DTSTART;VALUE=DATE:19700305\r\nRRULE:FREQ=YEARLY\r\n";
    struct Case {
        const char* summary;
        const char* categories;
        const char* expected;
    } cases[] = {
        { "Narozeniny Petra Dvořáková", "", "narozeniny;Petra Dvořáková;1970-03-05" },
        { "Tomáš Řezníček birthday", "", "narozeniny;Tomáš Řezníček;1970-03-05" },
        { "Pavel Turek – narozeniny", "narozeniny", "narozeniny;Pavel Turek;1970-03-05" },
        { "Pavel Turek – narozeniny", "", "narozeniny;Pavel Turek;1970-03-05" },
        { "Pavel Turek - Narozeniny", "", "narozeniny;Pavel Turek;1970-03-05" },
        { "Pavel Turek: narozeniny!", "", "narozeniny;Pavel Turek;1970-03-05" },
        { "Pavel Turek (narozeniny)", "birthday", "narozeniny;Pavel Turek;1970-03-05" },
        { "Narozeniny – Petra Svobodová", "", "narozeniny;Petra Svobodová;1970-03-05" },
        { "NAROZENINY:Petra", "", "narozeniny;Petra;1970-03-05" },
        { "Narodeniny - Ján Kováč", "", "narozeniny;Ján Kováč;1970-03-05" },
        { "Ján Kováč – narodeniny", "Narodeniny", "narozeniny;Ján Kováč;1970-03-05" },
        { "Birthday: Anna", "", "narozeniny;Anna;1970-03-05" },
        { "Anna’s birthday", "", "narozeniny;Anna;1970-03-05" },
        // The birthday of someone named like the word, as the export writes it.
        { "Narozeniny Pavla – narozeniny", "narozeniny", "narozeniny;Narozeniny Pavla;1970-03-05" },
        // Nothing else is left, or the word stands inside: the summary as it is.
        { "Narozeniny", "", "narozeniny;Narozeniny;1970-03-05" },
        { "Dort k narozeniny pro Jana", "", "narozeniny;Dort k narozeniny pro Jana;1970-03-05" },
        { "Narozeninový dort", "", "událost;Narozeninový dort;1970-03-05" },
        // Another kind keeps its name whole, its word included.
        { "Eva (narozeniny)", "událost", "událost;Eva (narozeniny);1970-03-05" },
        { "Jan Novák (výročí)", "výročí", "výročí;Jan Novák (výročí);1970-03-05" },
        // A name day of a person: a name-day entry without a date.
        { "Svátek: Ester Králová", "svátek", "svátek;Ester Králová;" },
        { "Svátek: Ester Králová", "", "svátek;Ester Králová;" },
        { "Meniny: Ján Kováč", "", "svátek;Ján Kováč;" },
        { "Ester Králová – svátek", "", "svátek;Ester Králová;" },
        { "Ester (jmeniny)", "", "svátek;Ester;" },
        { "Name day: Ester", "name day", "svátek;Ester;" },
        { "Svátek: Ester Králová", "událost", "událost;Svátek: Ester Králová;1970-03-05" },
        // The panel's line, as earlier versions exported the day, names no person.
        { "Svátek má Jan", "svátek", "skipped: svátek: Datorka jej ukazuje podle sledovaných jmen" },
        { "Meniny má Ján", "meniny", "skipped: svátek: Datorka jej ukazuje podle sledovaných jmen" },
        { "Svátek:", "svátek", "skipped: svátek: Datorka jej ukazuje podle sledovaných jmen" },
        { "Svátek Jana", "", "událost;Svátek Jana;1970-03-05" },
    };
    for (const Case& c : cases) {
        // A case without categories writes no CATEGORIES property at all, rather than an empty
        // one.
        QByteArray lines = yearly + "SUMMARY:" + c.summary + "\r\n";
        if (*c.categories)
            lines += QByteArray("CATEGORIES:") + c.categories + "\r\n";
        // The message names the summary and the categories of the failing case.
        EXPECT_EQ(importOne(lines), c.expected) << c.summary << " / " << c.categories;
    }
    // A single event is a reminder, whatever it says.
    EXPECT_EQ(importOne("DTSTART;VALUE=DATE:20250305\r\nSUMMARY:Svátek: Ester\r\nCATEGORIES:svátek\r\n"),
        "připomenutí;Svátek: Ester;2025-03-05");
}

// A name day of a person comes in once, and not when a birthday of the same name
// (before or after it in the file, or in the list) highlights it already.
TEST(ICalendarImport, NameDaysOfPersons)
{
    // Each event is a yearly name day on the given start, by default a day that several of the
    // names share; the UID differs per event.
    const auto event = [](const char* uid, const char* summary, const char* start = "20000624") {
        return eventWith(QByteArray("DTSTART;VALUE=DATE:") + start + "\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:" + summary
                + "\r\nCATEGORIES:svátek\r\n",
            uid);
    };
    // Jan Novák's birthday comes last in the file, after his name day, so the reader must see the
    // whole file before deciding about name days.
    const QByteArray file = calendarOf(event("a", "Svátek: Jan Novák") + event("b", "Svátek: Eva Malá", "20001224")
        + event("c", "Svátek: Jan Pavel Dvořák") + event("d", "Svátek: Jan Pavel Dvořák", "20000629")
        + event("e", "Svátek: Ester")
        + eventWith("DTSTART;VALUE=DATE:19500305\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Jan Novák – narozeniny\r\n", "f"));
    // The list holds Eva Malá's birthday and Ester's name day; Jan Pavel Dvořák appears there only
    // as an event, which does not stand in for a birthday.
    const IcsImport r = ReadICalendar(file, kToday,
        { entry(QDate(1960, 1, 1), akBirthday, "Eva Malá"), entry({}, akNameDay, "Ester"),
            entry(QDate(1960, 1, 1), akEvent, "Jan Pavel Dvořák") });
    // Entries keep the file's order: Jan Pavel Dvořák's first day, then the birthday.
    EXPECT_EQ(lines(r.entries), text({ "svátek;Jan Pavel Dvořák;", "narozeniny;Jan Novák;1950-03-05" }));
    EXPECT_EQ(lines(r.skipped),
        text({ "Svátek: Jan Novák: svátek: Datorka jej ukazuje podle narozenin",
            "Svátek: Eva Malá: svátek: Datorka jej ukazuje podle narozenin",
            "Svátek: Jan Pavel Dvořák: další svátek téže osoby", "Svátek: Ester: už je v seznamu" }));
}

// Every kind exported and imported again is the same entries, in both calendars; the
// name days of the birthdays come back as the birthdays they belong to.
TEST(ICalendarImport, RoundTripOfEveryKindWithTheNameDays)
{
    // Export and import need not keep the order of entries, so both sides are sorted by kind, date
    // and name before comparing.
    const auto sorted = [](QList<TAnniversary> list) {
        std::sort(list.begin(), list.end(), [](const TAnniversary& a, const TAnniversary& b) {
            return std::tie(a.Kind, a.Date, a.Name) < std::tie(b.Kind, b.Date, b.Name);
        });
        return list;
    };
    struct Case {
        // The calendar chosen for both export and import; the Slovak one also switches the summary
        // words.
        std::uint8_t calendar;
        QList<TAnniversary> publicEntries;
        QList<TAnniversary> privateEntries;
        QStringList skipped;
    } cases[] = {
        { NameDayCalendar::Czech,
            { entry(QDate(1980, 6, 29), akBirthday, "Pavel Turek"), entry(QDate(1952, 2, 29), akBirthday, "Eva"),
                entry(QDate(1990, 1, 2), akBirthday, "Narozeniny Pavla"),
                entry(QDate(1991, 1, 3), akBirthday, "Karel – narozeniny"),
                entry(QDate(2000, 6, 12), akAnniversary, "Svatba rodičů"),
                entry(QDate(2001, 6, 12), akAnniversary, "Jan Novák (výročí)"),
                entry(QDate(1990, 12, 24), akEvent, "Vánoce"), entry(QDate(2000, 3, 5), akEvent, "Eva (narozeniny)"),
                entry(QDate(2025, 11, 20), akReminder, "Pneumatiky"), entry({}, akNameDay, "Ester Králová"),
                entry({}, akNameDay, "Svátek: Horymír") },
            { entry(QDate(1975, 9, 3), akBirthday, "Tomáš Řezníček"), entry({}, akNameDay, "Jan") },
            { "Svátek: Eva: svátek: Datorka jej ukazuje podle narozenin",
                "Svátek: Karel – narozeniny: svátek: Datorka jej ukazuje podle narozenin",
                "Svátek: Narozeniny Pavla: svátek: Datorka jej ukazuje podle narozenin",
                "Svátek: Tomáš Řezníček: svátek: Datorka jej ukazuje podle narozenin",
                "Svátek: Pavel Turek: svátek: Datorka jej ukazuje podle narozenin" } },
        { NameDayCalendar::Slovak,
            { entry(QDate(1980, 6, 24), akBirthday, "Ján Kováč"), entry({}, akNameDay, "Petra Nová") },
            { entry(QDate(2025, 1, 1), akReminder, "Meniny: pripomenúť") },
            { "Meniny: Ján Kováč: svátek: Datorka jej ukazuje podle narozenin" } },
    };
    for (const Case& c : cases) {
        NameDayCalendar calendar;
        // setCalendar before LoadCalendar, so the chosen calendar is the one loaded.
        calendar.setCalendar(c.calendar);
        calendar.LoadCalendar();
        IcsExportOptions options;
        options.stamp = kStamp;
        options.watchedCalendar = &calendar;
        options.slovak = c.calendar == NameDayCalendar::Slovak;
        const IcsExport out = WriteICalendar(
            { { IcsOrigin::Public, {}, c.publicEntries }, { IcsOrigin::Private, {}, c.privateEntries } }, options);
        // Nothing is passed as an existing list, so only rules within the file skip anything.
        const IcsImport back = ReadICalendar(out.bytes, kToday);
        // The entries that come back must be exactly the ones given: the name-day events of people
        // with birthdays are dropped, and their birthdays come back.
        EXPECT_EQ(lines(sorted(back.entries)), lines(sorted(c.publicEntries + c.privateEntries))) << int(c.calendar);
        QStringList skipped;
        for (const IcsSkipped& s : back.skipped)
            skipped.append(s.summary + QStringLiteral(": ") + s.reason);
        // Skipped lines are compared as sorted text, since their order depends on the file.
        skipped.sort();
        QStringList expectedSkipped = c.skipped;
        expectedSkipped.sort();
        EXPECT_EQ(text(skipped), text(expectedSkipped)) << int(c.calendar);
    }
}

// A calendar the earlier versions exported (bare names, the panel's line for each
// highlighted day) imports as it did: the same kinds and names, the days passed over.
TEST(ICalendarImport, AnExportOfAnEarlierVersion)
{
    // The fixture is read from the fixtures directory; the panel's lines in it are all skipped.
    const IcsImport r = ReadICalendar(fixture("datorka-earlier.ics"), kToday);
    EXPECT_EQ(lines(r.entries),
        text({ "narozeniny;Jan Novák;1950-03-05", "narozeniny;Eva Přestupná;1952-02-29",
            "výročí;Svatba rodičů;1999-06-12", "událost;Vánoce;1990-12-24", "připomenutí;Pneumatiky;2025-11-20",
            "narozeniny;Tomáš;1975-09-03", "událost;Eva (narozeniny);2000-02-29" }));
    const QString reason = QStringLiteral(": svátek: Datorka jej ukazuje podle sledovaných jmen");
    EXPECT_EQ(lines(r.skipped),
        text({ "Svátek má Horymír" + reason, "Svátek má Tomáš" + reason, "Svátek má Jan" + reason,
            "Svátek má Adam a Eva" + reason }));
}

TEST(ICalendarImport, NothingComesInTwice)
{
    // The same UID again, in the same calendar or in a second one of the file.
    const QByteArray once = eventWith("DTSTART;VALUE=DATE:19700305\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Jan\r\n", "jan-1");
    // Three copies of one UID, two in the first calendar and one in the second: one entry and two
    // skips.
    IcsImport r = ReadICalendar(calendarOf(once + once) + calendarOf(once), kToday);
    EXPECT_EQ(lines(r.entries), "událost;Jan;1970-03-05");
    EXPECT_EQ(lines(r.skipped),
        text({ "Jan: UID jan-1 se opakuje, událost už je načtena",
            "Jan: UID jan-1 se opakuje, událost už je načtena" }));

    // An entry the list already holds (after the import into it of the same file).
    const QList<TAnniversary> list { entry(QDate(1950, 3, 5), akBirthday, "Jan Novák"),
        entry(QDate(2025, 3, 5), akReminder, "Zub") };
    // The export writes the two listed entries and a new reminder.
    const QByteArray exported = exportOf(
        { { IcsOrigin::Public, {}, { list.at(0), list.at(1), entry(QDate(2025, 3, 5), akReminder, "Nový") } } })
                                    .bytes;
    // Passing the list makes an entry already present a skip, even though its UID was not seen in
    // this file.
    r = ReadICalendar(exported, kToday, list);
    EXPECT_EQ(lines(r.entries), "připomenutí;Nový;2025-03-05");
    EXPECT_EQ(lines(r.skipped), text({ "Jan Novák – narozeniny: už je v seznamu", "Zub: už je v seznamu" }));
    // Two entries alike in the file are two entries (as the list had them).
    r = ReadICalendar(exportOf({ { IcsOrigin::Public, {}, { list.at(0), list.at(0) } } }).bytes, kToday);
    EXPECT_EQ(r.entries.size(), 2);
}

TEST(ICalendarImport, FilesThatAreRefused)
{
    const QByteArray event = eventWith("DTSTART;VALUE=DATE:19700305\r\nSUMMARY:X\r\n");
    QByteArray manyEvents;
    // One event more than kIcsMaxComponents.
    for (int i = 0; i <= kIcsMaxComponents; ++i)
        manyEvents += event;
    // One event, then empty calendars: one calendar more than the limit.
    QByteArray manyCalendars = calendarOf(event);
    // One calendar with its event plus kIcsMaxComponents empty calendars: one calendar more than
    // the limit.
    for (int i = 0; i < kIcsMaxComponents; ++i)
        manyCalendars += "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n";
    QByteArray manyAlarms = "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:19700305\r\nSUMMARY:X\r\n";
    // One nested alarm more than kIcsMaxNested inside one event.
    for (int i = 0; i <= kIcsMaxNested; ++i)
        manyAlarms += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT1H\r\nEND:VALARM\r\n";
    manyAlarms += "END:VEVENT\r\n";
    QByteArray manyLines = "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:19700305\r\n";
    // kIcsMaxComponentLines extra lines plus BEGIN, DTSTART and END put the event over the line
    // limit.
    for (int i = 0; i < kIcsMaxComponentLines; ++i)
        manyLines += "X-A:1\r\n";
    manyLines += "END:VEVENT\r\n";
    QByteArray bigComponent = "BEGIN:VEVENT\r\n";
    // Each line is under the line limit, but five of them exceed the component's byte limit: with
    // the 1048576-byte lines of the messages, one line is about 1048570 bytes and five are about
    // 5.2 million, above 4194304.
    for (int i = 0; i < 5; ++i)
        bigComponent += "DESCRIPTION:" + QByteArray(kIcsMaxLineBytes - 20, 'a') + "\r\n";
    bigComponent += "END:VEVENT\r\n";
    QByteArray folded = "SUMMARY:";
    // Each physical line stays short, but once unfolded the SUMMARY exceeds kIcsMaxLineBytes by at
    // least 70 bytes.
    for (int i = 0; i < kIcsMaxLineBytes / 70 + 1; ++i)
        folded += QByteArray(70, 'b') + "\r\n ";
    folded += "end\r\n";

    // The expected messages; the numbers in them must agree with the limit constants used to build
    // the inputs.
    const QString notICalendar = QStringLiteral("Soubor není ve formátu iCalendar.");
    const QString truncated
        = QStringLiteral("Soubor ve formátu iCalendar je neúplný: končí uvnitř komponenty, chybí její END.");
    const QString longLine
        = QStringLiteral("Soubor ve formátu iCalendar má příliš dlouhý řádek (více než 1048576 bajtů).");
    const QString tooLarge = QStringLiteral("Soubor ve formátu iCalendar má příliš velkou komponentu (více než 10000 "
                                            "řádků, 4194304 bajtů nebo 100 vnořených komponent).");
    struct Case {
        const char* what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        { "empty", "", notICalendar },
        { "blank lines only", "\r\n  \r\n", notICalendar },
        { "plain text", "Jan Novák;5.3.1950\r\n", notICalendar },
        { "a semicolon file with BEGIN in a field", "narozeniny;BEGIN:VCALENDAR;1.1.2000\r\n", notICalendar },
        { "an event without calendar", event, notICalendar },
        { "END before BEGIN", "END:VCALENDAR\r\n" + calendarOf(event), notICalendar },
        { "text after the calendar", calendarOf(event) + "trailing words\r\n", notICalendar },
        { "a NUL byte", calendarOf(event).replace("SUMMARY:X", QByteArray("SUMMARY:X\0Y", 11)), notICalendar },
        { "binary", QByteArray::fromHex("0100ff00fe"), notICalendar },
        { "ends inside the calendar", calendarOf(event).chopped(15), truncated },
        { "ends inside an event", calendarOf(event).left(60), truncated },
        { "ends inside an alarm", calendarOf("BEGIN:VEVENT\r\nBEGIN:VALARM\r\n"), truncated },
        { "too many components", calendarOf(manyEvents),
            QStringLiteral("Soubor ve formátu iCalendar má příliš mnoho komponent (více než 10000).") },
        { "too many calendars", manyCalendars,
            QStringLiteral("Soubor ve formátu iCalendar má příliš mnoho komponent (více než 10000).") },
        { "a long line", calendarOf("X-LONG:" + QByteArray(kIcsMaxLineBytes, 'x') + "\r\n"), longLine },
        { "a long line in an event", calendarOf(eventWith("DESCRIPTION:" + QByteArray(kIcsMaxLineBytes, 'x') + "\r\n")),
            longLine },
        { "a long line of folds", calendarOf(eventWith(folded)), longLine },
        { "a long line without line end", "BEGIN:VCALENDAR\r\n" + QByteArray(kIcsMaxLineBytes + 10, 'x'), longLine },
        { "too many alarms", calendarOf(manyAlarms), tooLarge },
        { "too many lines in an event", calendarOf(manyLines), tooLarge },
        { "too many bytes in an event", calendarOf(bigComponent), tooLarge },
    };
    // Each case must throw DatorkaError with exactly its message; a case that returns normally is
    // a failure.
    for (const Case& c : cases) {
        try {
            ReadICalendar(c.bytes, kToday);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const DatorkaError& e) {
            EXPECT_EQ(e.message().toStdString(), c.message.toStdString()) << c.what;
        }
    }
    // Just within the limits: read. The calendar around the events is no component of
    // the limit's, and so is none of the calendars around them.
    QByteArray allowed;
    // Exactly kIcsMaxComponents events in one calendar: the enclosing VCALENDAR does not count
    // toward the limit.
    for (int i = 0; i < kIcsMaxComponents; ++i)
        allowed += eventWith("DTSTART;VALUE=DATE:19700305\r\nSUMMARY:X\r\n", QByteArray::number(i));
    EXPECT_EQ(ReadICalendar(calendarOf(allowed), kToday).entries.size(), kIcsMaxComponents);
    // Cutting before the last BEGIN leaves exactly kIcsMaxComponents calendars, which is allowed;
    // only the first holds an event.
    EXPECT_EQ(
        ReadICalendar(manyCalendars.first(manyCalendars.lastIndexOf("BEGIN:VCALENDAR")), kToday).entries.size(), 1);
    QByteArray eachInItsCalendar;
    for (int i = 0; i < kIcsMaxComponents; ++i)
        eachInItsCalendar
            += calendarOf(eventWith("DTSTART;VALUE=DATE:19700305\r\nSUMMARY:X\r\n", QByteArray::number(i)));
    EXPECT_EQ(ReadICalendar(eachInItsCalendar, kToday).entries.size(), kIcsMaxComponents);
    // One calendar more than the limit is refused.
    EXPECT_THROW(ReadICalendar(eachInItsCalendar + calendarOf(event), kToday), DatorkaError);
    // "SUMMARY:" is 8 bytes, so this line is exactly kIcsMaxLineBytes long and is still accepted.
    EXPECT_EQ(ReadICalendar(calendarOf(eventWith("DTSTART;VALUE=DATE:19700305\r\nSUMMARY:"
                                + QByteArray(kIcsMaxLineBytes - 8, 'y') + "\r\n")),
                  kToday)
                  .entries.size(),
        1);
}

namespace {
// The reader tells how far it is after each component and stops when asked, taking
// nothing; asked to go on, it reads the whole file as without the question.
TEST(ICalendarImport, ProgressIsToldAndAStopTakesNothing)
{
    // Five events whose rules run from year 1 to 9999, so each costs the reader real work.
    QByteArray file = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datorka test//CS\r\n";
    for (int i = 0; i < 5; ++i)
        file += "BEGIN:VEVENT\r\nUID:u" + QByteArray::number(i)
            + "\r\nDTSTAMP:20250101T000000Z\r\nDTSTART;VALUE=DATE:00010101\r\nRRULE:FREQ=YEARLY;UNTIL=99991231\r\n"
              "SUMMARY:Událost "
            + QByteArray::number(i) + "\r\nEND:VEVENT\r\n";
    file += "END:VCALENDAR\r\n";

    QList<qint64> told;
    // The callback gets the bytes read so far and the total; returning true lets the reading go
    // on.
    const IcsImport whole = ReadICalendar(file, kToday, {}, [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, file.size());
        told.append(done);
        return true;
    });
    EXPECT_EQ(whole.entries, ReadICalendar(file, kToday).entries);
    EXPECT_EQ(whole.entries.size(), 5);
    // One call per event: five events, five calls.
    ASSERT_EQ(told.size(), 5);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_GT(told.first(), 0);
    // The position never passes the file's size, though the closing line may remain after the last
    // call.
    EXPECT_LE(told.last(), file.size());

    int asked = 0;
    // The first call returns true and the second returns false, so reading stops after two events
    // and throws IcsCancelled with no partial result.
    EXPECT_THROW(ReadICalendar(file, kToday, {}, [&](qint64, qint64) { return ++asked < 2; }), IcsCancelled);
    EXPECT_EQ(asked, 2);
}
} // namespace
