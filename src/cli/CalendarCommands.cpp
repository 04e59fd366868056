/*
 * Registers the command-line commands that read the name-day calendar and the holiday rules:
 * calendar, nameday, daytype, holidays and find-name. Each command takes its options out of
 * ctx.args before it asks for the single positional argument. It then calls NameDayCalendar or
 * GetDayType, writes plain lines through ctx.out and returns 0. Bad arguments raise UsageError.
 */
#include "calendar/Holidays.h"
#include "cli/Cli.h"

#include <algorithm>

using namespace CliTexts;

namespace {
// A year of the calendar, 1..9999, as digits only.
int parseYear(const QString& text)
{
    // Allowing only digits rejects signs and spaces that toInt would accept; a number too long for
    // int makes toInt fail, and that is reported as the same error.
    bool ok = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    const int year = ok ? text.toInt(&ok) : 0;
    // For example, "0" and "10000" both fail here.
    if (!ok || year < 1 || year > 9999)
        throw UsageError { formatMessage(kBadYear, { text }) };
    return year;
}
} // namespace

void addCalendarCommands(QList<CliCommand>& commands)
{
    commands.append({ "calendar", "calendar                         366 řádků kalendáře (MMDD, písmeno, jména)",
        [](CliContext& ctx) {
            if (!ctx.args.isEmpty())
                throw UsageError { formatMessage(kUsage, { QStringLiteral("calendar") }) };
            for (const TSvatek& row : ctx.calendar.rows())
                ctx.out(CalendarTable::rowToText(row));
            return 0;
        } });
    commands.append({ "nameday", "nameday [--watch PERSON]... DATE  jména dne; s --watch také 'watched: yes|no'",
        [](CliContext& ctx) {
            // Taken before single, so that the --watch pairs are removed and only the date is
            // left.
            const QStringList watched = ctx.takeOption(QStringLiteral("--watch"));
            const QDate date = CliContext::parseIsoDate(ctx.single("nameday [--watch PERSON]... DATE"));
            const NameDay day = ctx.calendar.GetNameDay(date, watched);
            ctx.out(day.names);
            // Without --watch nothing is watched, so no watched line is printed.
            if (!watched.isEmpty())
                ctx.out(day.watched ? QStringLiteral("watched: yes") : QStringLiteral("watched: no"));
            return 0;
        } });
    commands.append(
        { "daytype", "daytype [--short] DATE            řádky svátků dne, pak 'day off: yes|no'", [](CliContext& ctx) {
             const bool shortForm = ctx.takeFlag(QStringLiteral("--short"));
             const QDate date = CliContext::parseIsoDate(ctx.single("daytype [--short] DATE"));
             const DayType type = GetDayType(ctx.calendar, date, shortForm);
             // Splitting an empty text would give one empty line, which this check avoids.
             if (!type.text.isEmpty())
                 for (const QString& line : type.text.split(QStringLiteral("\r\n")))
                     ctx.out(line);
             ctx.out(type.dayOff ? QStringLiteral("day off: yes") : QStringLiteral("day off: no"));
             return 0;
         } });
    commands.append({ "holidays", "holidays YEAR                    dny roku se svátkem: YYYY-MM-DD;yes|no;TEXT",
        [](CliContext& ctx) {
            const int year = parseYear(ctx.single("holidays YEAR"));
            // Stops once addDays crosses into the next year, so leap years get their 366th day.
            for (QDate date(year, 1, 1); date.year() == year; date = date.addDays(1)) {
                // The short form leaves plain weekends without text, so the empty-text check skips
                // them.
                const DayType type = GetDayType(ctx.calendar, date, true);
                if (type.text.isEmpty())
                    continue;
                // A two-line text such as letter H's prints as "mistr Jan Hus | státní svátek".
                ctx.out(QStringLiteral("%1-%2-%3;%4;%5")
                            .arg(year, 4, 10, QLatin1Char('0'))
                            .arg(date.month(), 2, 10, QLatin1Char('0'))
                            .arg(date.day(), 2, 10, QLatin1Char('0'))
                            .arg(type.dayOff ? QStringLiteral("yes") : QStringLiteral("no"),
                                type.text.split(QStringLiteral("\r\n")).join(QStringLiteral(" | "))));
            }
            return 0;
        } });
    commands.append({ "find-name", "find-name TEXT                   text s křestním jménem napsaným jako v kalendáři",
        [](CliContext& ctx) {
            // Prints an empty line when no calendar name occurs in the text.
            ctx.out(ctx.calendar.FindFirstName(ctx.single("find-name TEXT")));
            return 0;
        } });
}
