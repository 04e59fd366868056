#pragma once
#include "data/Anniversary.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

class FileAccess;
class NameDayCalendar;

// Calendars of other programs (phones, mail programs, web calendars) in the iCalendar
// format, both ways. libical reads and writes every line of the format.

// Where exported entries come from: it decides their categories and their class.
enum class IcsOrigin { Public, Private, Package };

struct IcsSource {
    IcsOrigin origin = IcsOrigin::Public;
    QString packageName; // for a package: its name, without ".imp"
    QList<TAnniversary> entries;
};

struct IcsExportOptions {
    QDateTime stamp; // the DTSTAMP of every event (the time of the export)
    // With a calendar: the name days the widget highlights, one yearly event for each
    // person of a birthday or name-day entry on each of the person's name days.
    const NameDayCalendar* watchedCalendar = nullptr;
    // The summaries in Slovak ("… – narodeniny", "Meniny: …"), as the Slovak calendar
    // speaks on the panel; else Czech.
    bool slovak = false;
};

struct IcsExport {
    QByteArray bytes; // the calendar, UTF-8 with CR LF line ends
    int events = 0;
    int nameDayEntries = 0; // name-day entries, which only the watched days carry
    // Name-day entries whose name has no name day in the watched calendar: no event
    // carries them.
    int nameDaysWithoutDay = 0;
    int afterLastYear = 0; // entries dated after kIcsLastYear, not written
};

// libical reads and writes the years 0 to 3000 only; an entry dated later (the data files
// go to 9999) cannot become an event.
inline constexpr int kIcsLastYear = 3000;

// One all-day event per entry: birthdays, anniversaries and yearly events recur yearly
// from their own date (29 February on the last day of February in common years, as the
// panel shows it), reminders happen once. UIDs come from the entries, so a calendar
// that imports the file again updates its events instead of doubling them.
// A birthday is titled "Jan Novák – narozeniny" and the name day of a person "Svátek: Jan
// Novák", so that a calendar without the categories still says what the day is; the
// other kinds keep their name, which says it already. ReadICalendar reads both back.
IcsExport WriteICalendar(const QList<IcsSource>& sources, const IcsExportOptions& options);

// The same events, each in a calendar of its own: what a CalDAV server stores as one
// resource per event (the publish of the public list).
struct IcsEvent {
    QString uid;
    QString summary;
    QByteArray bytes;
};
QList<IcsEvent> WriteICalendarEvents(const QList<IcsSource>& sources, const IcsExportOptions& options);

// What an export of the widget's entries reads, and what it had to leave out.
struct IcsExportInput {
    QList<IcsSource> sources;
    QList<QPair<QString, int>> keptUnread; // a file and its records this version cannot read
    QStringList skippedPackages; // why a package was not read, each message naming its file
};
// The public and the private data file and, with a packages folder, its packages that
// `packageEnabled` lets through, in the order of their names: the entries as the widget
// shows them (a locked file is read without its password, as for the display). A missing
// file, or none chosen, has none. A data file that cannot be read raises a DatorkaError
// whose message begins with the file; a package that cannot be read is skipped, as the
// display skips it, and said in `skippedPackages`.
IcsExportInput ReadExportSources(FileAccess& files, const QString& publicFile, const QString& privateFile,
    const QString& packagesPath = {}, const std::function<bool(const QString& packageName)>& packageEnabled = {});

// The UID of an entry: the same kind, date and name give the same UID on every export;
// the second and later of identical entries count on from 2.
QString EntryUid(const TAnniversary& entry, int occurrence = 1);

namespace ICalendarTexts {
// Categories of the exported events, besides the kind name.
inline const QString kIcsPublicCategory = QStringLiteral("Veřejné svátky a výročí");
inline const QString kIcsPrivateCategory = QStringLiteral("Osobní svátky a výročí");
inline const QString kIcsPackageCategory = QStringLiteral("Balíček %s");
// Summaries of the exported birthdays and name days.
inline const QString kIcsBirthdaySummary = QStringLiteral("%s – narozeniny");
inline const QString kIcsBirthdaySummarySlovak = QStringLiteral("%s – narodeniny");
inline const QString kIcsNameDaySummary = QStringLiteral("Svátek: %s");
inline const QString kIcsNameDaySummarySlovak = QStringLiteral("Meniny: %s");
// Messages of a file that is refused.
inline const QString kIcsNotICalendar = QStringLiteral("Soubor není ve formátu iCalendar.");
inline const QString kIcsTruncated
    = QStringLiteral("Soubor ve formátu iCalendar je neúplný: končí uvnitř komponenty, chybí její END.");
inline const QString kIcsLineTooLong
    = QStringLiteral("Soubor ve formátu iCalendar má příliš dlouhý řádek (více než %d bajtů).");
inline const QString kIcsTooManyComponents
    = QStringLiteral("Soubor ve formátu iCalendar má příliš mnoho komponent (více než %d).");
inline const QString kIcsComponentTooLarge
    = QStringLiteral("Soubor ve formátu iCalendar má příliš velkou komponentu "
                     "(více než %d řádků, %d bajtů nebo %d vnořených komponent).");
// Reasons of a skipped component.
inline const QString kIcsNoSummary = QStringLiteral("(bez názvu)");
inline const QString kIcsSkipNotEvent = QStringLiteral("není událost (%s)");
inline const QString kIcsSkipDamaged = QStringLiteral("poškozený záznam: %s");
inline const QString kIcsSkipOverride = QStringLiteral("změna jednoho výskytu opakované události");
inline const QString kIcsSkipCancelled = QStringLiteral("zrušená událost");
inline const QString kIcsSkipNoStart = QStringLiteral("chybí datum začátku");
inline const QString kIcsSkipTimed = QStringLiteral("událost s časem, ne celodenní");
inline const QString kIcsSkipBadDate = QStringLiteral("datum mimo kalendář (roky 1 až 9999)");
inline const QString kIcsSkipNoName = QStringLiteral("chybí název");
inline const QString kIcsSkipFrequency = QStringLiteral("opakuje se %s, ne jednou ročně");
// How often a skipped rule repeats, in kIcsSkipFrequency.
inline const QString kIcsEverySecond = QStringLiteral("každou sekundu");
inline const QString kIcsEveryMinute = QStringLiteral("každou minutu");
inline const QString kIcsEveryHour = QStringLiteral("každou hodinu");
inline const QString kIcsDaily = QStringLiteral("denně");
inline const QString kIcsWeekly = QStringLiteral("týdně");
inline const QString kIcsMonthly = QStringLiteral("měsíčně");
inline const QString kIcsIrregularly = QStringLiteral("nepravidelně");
inline const QString kIcsSkipInterval = QStringLiteral("opakuje se jen každý %d. rok");
inline const QString kIcsSkipMovingDay = QStringLiteral("opakuje se ročně, ale ne ve stejný den");
inline const QString kIcsSkipRuleCount = QStringLiteral("má více pravidel opakování");
inline const QString kIcsSkipListedDays = QStringLiteral("opakuje se ve vyjmenovaných dnech");
inline const QString kIcsSkipEnded = QStringLiteral("opakování skončilo");
inline const QString kIcsSkipNameDay = QStringLiteral("svátek: Datorka jej ukazuje podle sledovaných jmen");
inline const QString kIcsSkipNameDayOfBirthday = QStringLiteral("svátek: Datorka jej ukazuje podle narozenin");
inline const QString kIcsSkipNameDayAgain = QStringLiteral("další svátek téže osoby");
inline const QString kIcsSkipSameUid = QStringLiteral("UID %s se opakuje, událost už je načtena");
inline const QString kIcsSkipPresent = QStringLiteral("už je v seznamu");
} // namespace ICalendarTexts

// A component the import passed over, and why.
struct IcsSkipped {
    QString summary; // its SUMMARY, or "(bez názvu)"
    QString reason;
};

struct IcsImport {
    QList<TAnniversary> entries; // in file order, not personal
    QList<IcsSkipped> skipped; // in file order
};

// Reads the all-day events of an iCalendar file: yearly ones become birthdays,
// anniversaries or yearly events (by their categories, else by their summary), single
// ones reminders. The word that makes a birthday leaves the name ("Narozeniny – Jan",
// "Jan - narozeniny" and "Jan's birthday" are all "Jan"). A yearly name day of a person
// ("Svátek: Jan Novák", "Meniny – Ján") is a name-day entry, unless a birthday of the
// same name (in the file or in `existing`) shows that name day already; another name day
// of the same person is passed over. Everything else is skipped with its reason: timed
// events, other rules, cancelled events, changed occurrences, to-dos, an UID that came
// before, an entry that `existing` (the list the import goes into) already holds.
// `today` decides whether a yearly rule with an end has ended.
// A file that is no iCalendar, ends inside a component or goes beyond the limits below
// raises a DatorkaError, whatever it held before. Memory stays within one calendar
// component at a time besides the bytes and the result.
// `keepGoing`, when given, is asked after each component with the bytes read so far and
// the file's size; false stops the reading with IcsCancelled, nothing taken.
IcsImport ReadICalendar(QByteArrayView bytes, QDate today, const QList<TAnniversary>& existing = {},
    const std::function<bool(qint64 done, qint64 total)>& keepGoing = {});

// The reading was stopped by its caller.
struct IcsCancelled { };

// Limits of the reader. No calendar a person keeps comes near them.
inline constexpr qsizetype kIcsMaxLineBytes = 1024 * 1024; // one content line, folds joined
// The components (events, ...) of a file's calendars, and the calendars of a file, each
// counted by itself.
inline constexpr int kIcsMaxComponents = 10000;
inline constexpr qsizetype kIcsMaxComponentBytes = 4 * 1024 * 1024; // one component with what it holds
inline constexpr int kIcsMaxComponentLines = 10000;
inline constexpr int kIcsMaxNested = 100; // components inside one component (alarms, ...)
