/*
 * Implements the day, agenda, today, search and settings commands, which read the occurrence
 * engine and calendar. Each command first calls setUpLocations, which takes the location options,
 * then takes its own options and refuses leftovers. It then builds an OccurrenceEngine on the
 * located files and the calendars cache folder through startEngine. Day and agenda share reportDay
 * and its text and JSON printers. today builds its balloon in a callback the engine calls during
 * its reload. Results go to standard output as text lines or as one compact JSON document.
 */
#include "calendar/Holidays.h"
#include "cli/Cli.h"
#include "data/AnniversarySearch.h"
#include "data/DataFileLocations.h"
#include "data/OccurrenceEngine.h"
#include "data/Subscriptions.h"
#include "panel/TraySummary.h"
#include "platform/FileAccess.h"
#include "platform/Registry.h"
#include "platform/SystemPaths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

using namespace CliTexts;

namespace {
// Any argument left after the options were taken is a usage error; the command takes no positional
// argument.
void noExtraArguments(const CliContext& ctx, const char* usage)
{
    if (!ctx.args.isEmpty())
        throw UsageError { formatMessage(kUsage, { QString::fromUtf8(usage) }) };
}

const char* const kDayUsage = "day [--format text|json] [--public FILE] [--private FILE] [--packages DIR] DATE";
const char* const kAgendaUsage
    = "agenda [--from DATE] [--days N] [--format text|json] [--public FILE] [--private FILE] [--packages DIR]";
const char* const kTodayUsage
    = "today [--ahead N] [--format text|json] [--public FILE] [--private FILE] [--packages DIR]";
const char* const kSettingsUsage = "settings [--public FILE] [--private FILE] [--packages DIR]";
const char* const kSearchUsage = "search [--whole] [--up] [--from DATE] [--format text|json] [--public FILE] "
                                 "[--private FILE] [--packages DIR] TEXT";

// The year is padded to four digits and the month and day to two, so year 987 prints as 0987 and
// month 3 as 03.
QString isoDate(QDate d)
{
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

// --format text (the default) or json: one JSON document on one line, for scripts.
bool takeJsonFormat(CliContext& ctx)
{
    const QStringList format = ctx.takeOption(QStringLiteral("--format"));
    if (format.isEmpty() || format.last() == QStringLiteral("text"))
        return false;
    if (format.last() == QStringLiteral("json"))
        return true;
    throw UsageError { formatMessage(kBadFormat, { format.last() }) };
}

void outJson(const CliContext& ctx, const QJsonValue& value)
{
    // Arrays are kept as arrays; any other value is written as an object, as every caller passes
    // one of the two.
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    ctx.out(QString::fromUtf8(document.toJson(QJsonDocument::Compact)));
}

// It returns the same engine so that a call such as ReloadOccurrences can follow on one line.
OccurrenceEngine& startEngine(OccurrenceEngine& engine, const CliLocations& s)
{
    engine.setDataFiles(s.locations.publicDataFile, s.locations.privateDataFile, s.locations.packagesPath);
    engine.setCalendarsFolder(CalendarsCacheFolder());
    return engine;
}

// What `day` tells of a date, and each day of `agenda`.
struct DayReport {
    QDate date;
    NameDay nameDay;
    QStringList holidays; // the holiday text's lines
    bool dayOff = false;
    QStringList entries;
};

// The entries come from the engine for that date, and the name day is checked against the engine's
// watched names. The holiday text is split on CRLF with empty pieces dropped, so no holiday gives
// an empty list.
DayReport reportDay(CliContext& ctx, OccurrenceEngine& engine, QDate date)
{
    DayReport r;
    r.date = date;
    r.entries = engine.SelectDayEntries(date);
    r.nameDay = ctx.calendar.GetNameDay(date, engine.watchedNames());
    const DayType type = GetDayType(ctx.calendar, date, false);
    r.holidays = type.text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    r.dayOff = type.dayOff;
    return r;
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// Each entry gets its own "entry:" line, and a day with no holidays prints "holiday: " with
// nothing after it.
void outDayText(const CliContext& ctx, const DayReport& r)
{
    ctx.out(QStringLiteral("date: ") + isoDate(r.date));
    ctx.out(QStringLiteral("nameday: ") + r.nameDay.names);
    ctx.out(QStringLiteral("watched: ") + yesNo(r.nameDay.watched));
    ctx.out(QStringLiteral("holiday: ") + r.holidays.join(QStringLiteral(" | ")));
    ctx.out(QStringLiteral("dayoff: ") + yesNo(r.dayOff));
    for (const QString& line : r.entries)
        ctx.out(QStringLiteral("entry: ") + line);
}

QJsonObject dayJson(const DayReport& r)
{
    return QJsonObject {
        { QStringLiteral("date"), isoDate(r.date) },
        { QStringLiteral("nameday"), r.nameDay.names },
        { QStringLiteral("watched"), r.nameDay.watched },
        { QStringLiteral("holidays"), QJsonArray::fromStringList(r.holidays) },
        { QStringLiteral("dayoff"), r.dayOff },
        { QStringLiteral("entries"), QJsonArray::fromStringList(r.entries) },
    };
}

// Accepts only a whole number from 1 to most. Any other text, zero or a number above most gives
// the kBadDays usage error.
int positiveNumber(const QString& text, int most)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1 || n > most)
        throw UsageError { formatMessage(kBadDays, { text }) };
    return n;
}
} // namespace

void addEngineCommands(QList<CliCommand>& commands)
{
    commands.append({ "day",
        "day [--format text|json] [--public F] [--private F] [--packages DIR] DATE  svátek, státní svátky a výročí dne",
        [](CliContext& ctx) {
            // The location options must be taken before single() checks that exactly the date
            // remains.
            CliLocations s = setUpLocations(ctx);
            const bool json = takeJsonFormat(ctx);
            const QDate date = CliContext::parseIsoDate(ctx.single(kDayUsage));
            OccurrenceEngine engine(ctx.clock, LocalFileAccess::instance(), &s.registry->currentUser());
            // As the widget starts: a reload for today, then the day asked for.
            startEngine(engine, s).ReloadOccurrences(ctx.clock.today());
            const DayReport r = reportDay(ctx, engine, date);
            if (json)
                outJson(ctx, dayJson(r));
            else
                outDayText(ctx, r);
            return 0;
        } });
    commands.append({ "agenda",
        "agenda [--from DATE] [--days N] [--format text|json] [--public F] [--private F] [--packages DIR]  "
        "N dní za sebou od DATE (bez něj od dneška; 1 až 3660 dní, bez přepínače 7), každý jako u příkazu day, "
        "oddělené prázdným řádkem",
        [](CliContext& ctx) {
            CliLocations s = setUpLocations(ctx);
            const bool json = takeJsonFormat(ctx);
            const QStringList from = ctx.takeOption(QStringLiteral("--from"));
            const QStringList daysOption = ctx.takeOption(QStringLiteral("--days"));
            noExtraArguments(ctx, kAgendaUsage);
            // Without --from the walk starts today. Without --days it covers 7 days, and a given
            // count must lie from 1 to kMaxAgendaDays.
            const QDate first = from.isEmpty() ? ctx.clock.today() : CliContext::parseIsoDate(from.last());
            const int days = daysOption.isEmpty() ? 7 : positiveNumber(daysOption.last(), kMaxAgendaDays);
            // The last day walked must not pass the end of year 9999. If first is one day before
            // it, daysTo gives 1, so 2 days pass and 3 are refused.
            if (first.daysTo(QDate(9999, 12, 31)) < days - 1)
                throw UsageError { formatMessage(kBadDays, { QString::number(days) }) };
            OccurrenceEngine engine(ctx.clock, LocalFileAccess::instance(), &s.registry->currentUser());
            startEngine(engine, s).ReloadOccurrences(ctx.clock.today());
            // One walk forward: the engine reads the files once and moves its window
            // only when a day leaves it, as the search does.
            QJsonArray all;
            for (int i = 0; i < days; ++i) {
                const DayReport r = reportDay(ctx, engine, first.addDays(i));
                if (json) {
                    all.append(dayJson(r));
                } else {
                    // In text form a blank line separates the days; in JSON all days go into one
                    // array printed once after the loop.
                    if (i > 0)
                        ctx.out(QString());
                    outDayText(ctx, r);
                }
            }
            if (json)
                outJson(ctx, all);
            return 0;
        } });
    commands.append({ "today",
        "today [--ahead N] [--format text|json] [--public F] [--private F] [--packages DIR]  dnešní bublina z "
        "oznamovací oblasti: nadpis, pak řádky (--ahead N: na konci i výročí příštích N dní, 0 až 30)",
        [](CliContext& ctx) {
            CliLocations s = setUpLocations(ctx);
            const bool json = takeJsonFormat(ctx);
            const QStringList aheadOption = ctx.takeOption(QStringLiteral("--ahead"));
            noExtraArguments(ctx, kTodayUsage);
            int ahead = 0;
            // --ahead defaults to 0 and must be a whole number from 0 to kMaxAheadDays, the last
            // value given winning.
            if (!aheadOption.isEmpty()) {
                bool ok = false;
                ahead = aheadOption.last().toInt(&ok);
                if (!ok || ahead < 0 || ahead > OccurrenceEngine::kMaxAheadDays)
                    throw UsageError { formatMessage(kBadAhead, { aheadOption.last() }) };
            }
            OccurrenceEngine engine(ctx.clock, LocalFileAccess::instance(), &s.registry->currentUser());
            // The ahead count is set before the callback is installed and before the reload, so
            // the callback and the engine see the same value.
            startEngine(engine, s).setAheadDays(ahead);
            // The balloon is made where the tray makes it: between the two passes.
            TraySummary summary;
            // The callback fills summary by reference when the engine calls it during
            // ReloadOccurrences. It reads today's entries, the next ahead days' entries and the
            // watched names. If it is never called, summary stays default-built.
            engine.setUpdateTrayIcon([&] {
                const QDate today = ctx.clock.today();
                const QStringList lines = engine.SelectDayEntries(today);
                const QList<AheadDay> next
                    = CollectAheadDays(today, ahead, [&engine](QDate day) { return engine.SelectDayEntries(day); });
                summary = BuildTraySummary(today, ctx.regional, ctx.calendar, engine.watchedNames(), lines, next);
            });
            engine.ReloadOccurrences(ctx.clock.today());
            // An empty body gives no lines, not one empty line, which is what splitting an empty
            // string would give.
            const QStringList lines
                = summary.balloonBody.isEmpty() ? QStringList() : summary.balloonBody.split(QStringLiteral("\r\n"));
            if (json) {
                outJson(ctx,
                    QJsonObject { { QStringLiteral("date"), isoDate(ctx.clock.today()) },
                        { QStringLiteral("header"), summary.header },
                        { QStringLiteral("lines"), QJsonArray::fromStringList(lines) } });
                return 0;
            }
            ctx.out(summary.header);
            for (const QString& line : lines)
                ctx.out(line);
            return 0;
        } });
    commands.append({ "search",
        "search [--whole] [--up] [--from DATE] [--format text|json] [--public F] [--private F] [--packages DIR] TEXT  "
        "nejbližší další den (--up: předchozí), jehož svátek, státní svátky nebo výročí obsahují TEXT, nejvýš deset "
        "let",
        [](CliContext& ctx) {
            CliLocations s = setUpLocations(ctx);
            const bool json = takeJsonFormat(ctx);
            const bool wholeWord = ctx.takeFlag(QStringLiteral("--whole"));
            const bool up = ctx.takeFlag(QStringLiteral("--up"));
            const QStringList from = ctx.takeOption(QStringLiteral("--from"));
            const QString text = ctx.single(kSearchUsage);
            // Text made only of whitespace is refused before any file is read.
            if (text.trimmed().isEmpty())
                throw UsageError { kEmptySearch };
            const QDate start = from.isEmpty() ? ctx.clock.today() : CliContext::parseIsoDate(from.last());
            OccurrenceEngine engine(ctx.clock, LocalFileAccess::instance(), &s.registry->currentUser());
            // Unlike day and agenda, the engine is not reloaded here; the search walk asks it for
            // each day through SelectDayEntries with the walk's direction.
            startEngine(engine, s);
            // The widget's walk; where it would ask whether to go on after ten years,
            // the command stops.
            AnniversarySearch search(ctx.calendar,
                [&engine](QDate day, WalkDirection direction) -> const QStringList& {
                    return engine.SelectDayEntries(day, direction);
                },
                { text, wholeWord, !up, start });
            const AnniversarySearch::Result result = search.Run();
            // In JSON form the object is printed even when nothing is found, with found set to
            // null. The not-found message then still goes to standard error and the exit code is
            // 1.
            if (json)
                outJson(ctx,
                    QJsonObject { { QStringLiteral("text"), text },
                        { QStringLiteral("found"),
                            result.found ? QJsonValue(isoDate(*result.found)) : QJsonValue() } });
            if (!result.found) {
                std::fputs((kNotFound + u'\n').toUtf8().constData(), stderr);
                return 1;
            }
            if (!json)
                ctx.out(isoDate(*result.found));
            return 0;
        } });
    commands.append({ "settings",
        "settings [--public F] [--private F] [--packages DIR]  umístění datových souborů a soubory nastavení",
        [](CliContext& ctx) {
            CliLocations s = setUpLocations(ctx);
            noExtraArguments(ctx, kSettingsUsage);
            // The settings lines show paths with the platform's native separators, and the
            // autostart state comes from a freshly built Autostart.
            const Autostart autostart;
            ctx.out(QStringLiteral("private data file: ") + QDir::toNativeSeparators(s.locations.privateDataFile));
            ctx.out(QStringLiteral("public data file: ") + QDir::toNativeSeparators(s.locations.publicDataFile));
            ctx.out(QStringLiteral("packages folder: ") + QDir::toNativeSeparators(s.locations.packagesPath));
            ctx.out(QStringLiteral("user settings: ") + QDir::toNativeSeparators(s.registry->currentUser().filePath()));
            ctx.out(
                QStringLiteral("machine settings: ") + QDir::toNativeSeparators(s.registry->localMachine().filePath()));
            ctx.out(QStringLiteral("autostart: ")
                + (autostart.isEnabled() ? QStringLiteral("yes") : QStringLiteral("no")) + QStringLiteral(" (")
                + QDir::toNativeSeparators(autostart.entryPath()) + u')');
            return 0;
        } });
}
