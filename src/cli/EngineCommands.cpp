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
#include <cstdio>

using namespace CliTexts;

namespace {
void noExtraArguments(const CliContext& ctx, const char* usage)
{
    if (!ctx.args.isEmpty())
        throw UsageError { formatMessage(kUsage, { QString::fromUtf8(usage) }) };
}

const char* const kDayUsage = "day [--public FILE] [--private FILE] [--packages DIR] DATE";
const char* const kTodayUsage = "today [--ahead N] [--public FILE] [--private FILE] [--packages DIR]";
const char* const kSettingsUsage = "settings [--public FILE] [--private FILE] [--packages DIR]";
const char* const kSearchUsage
    = "search [--whole] [--up] [--from DATE] [--public FILE] [--private FILE] [--packages DIR] TEXT";

QString isoDate(QDate d)
{
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}
} // namespace

void addEngineCommands(QList<CliCommand>& commands)
{
    commands.append({ "day", "day [--public F] [--private F] [--packages DIR] DATE  svátek, státní svátky a výročí dne",
        [](CliContext& ctx) {
            CliLocations s = setUpLocations(ctx);
            const QDate date = CliContext::parseIsoDate(ctx.single(kDayUsage));
            OccurrenceEngine engine(ctx.clock, LocalFileAccess::instance(), &s.registry->currentUser());
            engine.setDataFiles(s.locations.publicDataFile, s.locations.privateDataFile, s.locations.packagesPath);
            engine.setCalendarsFolder(CalendarsCacheFolder());
            // As the widget starts: a reload for today, then the day asked for.
            engine.ReloadOccurrences(ctx.clock.today());
            const QStringList lines = engine.SelectDayEntries(date);
            const NameDay nameDay = ctx.calendar.GetNameDay(date, engine.watchedNames());
            const DayType type = GetDayType(ctx.calendar, date, false);
            ctx.out(QStringLiteral("date: ") + date.toString(Qt::ISODate));
            ctx.out(QStringLiteral("nameday: ") + nameDay.names);
            ctx.out(QStringLiteral("watched: ") + (nameDay.watched ? QStringLiteral("yes") : QStringLiteral("no")));
            ctx.out(QStringLiteral("holiday: ")
                + type.text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).join(QStringLiteral(" | ")));
            ctx.out(QStringLiteral("dayoff: ") + (type.dayOff ? QStringLiteral("yes") : QStringLiteral("no")));
            for (const QString& line : lines)
                ctx.out(QStringLiteral("entry: ") + line);
            return 0;
        } });
    commands.append({ "today",
        "today [--ahead N] [--public F] [--private F] [--packages DIR]  dnešní bublina z oznamovací oblasti: nadpis, "
        "pak řádky (--ahead N: na konci i výročí příštích N dní, 0 až 30)",
        [](CliContext& ctx) {
            CliLocations s = setUpLocations(ctx);
            const QStringList aheadOption = ctx.takeOption(QStringLiteral("--ahead"));
            noExtraArguments(ctx, kTodayUsage);
            int ahead = 0;
            if (!aheadOption.isEmpty()) {
                bool ok = false;
                ahead = aheadOption.last().toInt(&ok);
                if (!ok || ahead < 0 || ahead > OccurrenceEngine::kMaxAheadDays)
                    throw UsageError { formatMessage(kBadAhead, { aheadOption.last() }) };
            }
            OccurrenceEngine engine(ctx.clock, LocalFileAccess::instance(), &s.registry->currentUser());
            engine.setDataFiles(s.locations.publicDataFile, s.locations.privateDataFile, s.locations.packagesPath);
            engine.setCalendarsFolder(CalendarsCacheFolder());
            engine.setAheadDays(ahead);
            // The balloon is made where the tray makes it: between the two passes.
            TraySummary summary;
            engine.setUpdateTrayIcon([&] {
                const QDate today = ctx.clock.today();
                const QStringList lines = engine.SelectDayEntries(today);
                const QList<AheadDay> next
                    = CollectAheadDays(today, ahead, [&engine](QDate day) { return engine.SelectDayEntries(day); });
                summary = BuildTraySummary(today, ctx.regional, ctx.calendar, engine.watchedNames(), lines, next);
            });
            engine.ReloadOccurrences(ctx.clock.today());
            ctx.out(summary.header);
            if (!summary.balloonBody.isEmpty())
                for (const QString& line : summary.balloonBody.split(QStringLiteral("\r\n")))
                    ctx.out(line);
            return 0;
        } });
    commands.append({ "search",
        "search [--whole] [--up] [--from DATE] [--public F] [--private F] [--packages DIR] TEXT  nejbližší další "
        "den (--up: předchozí), jehož svátek, státní svátky nebo výročí obsahují TEXT, nejvýš deset let",
        [](CliContext& ctx) {
            CliLocations s = setUpLocations(ctx);
            const bool wholeWord = ctx.takeFlag(QStringLiteral("--whole"));
            const bool up = ctx.takeFlag(QStringLiteral("--up"));
            const QStringList from = ctx.takeOption(QStringLiteral("--from"));
            const QString text = ctx.single(kSearchUsage);
            if (text.trimmed().isEmpty())
                throw UsageError { kEmptySearch };
            const QDate start = from.isEmpty() ? ctx.clock.today() : CliContext::parseIsoDate(from.last());
            OccurrenceEngine engine(ctx.clock, LocalFileAccess::instance(), &s.registry->currentUser());
            engine.setDataFiles(s.locations.publicDataFile, s.locations.privateDataFile, s.locations.packagesPath);
            engine.setCalendarsFolder(CalendarsCacheFolder());
            // The widget's walk; where it would ask whether to go on after ten years,
            // the command stops.
            AnniversarySearch search(ctx.calendar,
                [&engine](QDate day, WalkDirection direction) -> const QStringList& {
                    return engine.SelectDayEntries(day, direction);
                },
                { text, wholeWord, !up, start });
            const AnniversarySearch::Result result = search.Run();
            if (!result.found) {
                std::fputs((kNotFound + u'\n').toUtf8().constData(), stderr);
                return 1;
            }
            ctx.out(isoDate(*result.found));
            return 0;
        } });
    commands.append({ "settings",
        "settings [--public F] [--private F] [--packages DIR]  umístění datových souborů a soubory nastavení",
        [](CliContext& ctx) {
            CliLocations s = setUpLocations(ctx);
            noExtraArguments(ctx, kSettingsUsage);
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
