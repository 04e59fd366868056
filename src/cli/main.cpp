// datorka-cli: the command-line front end for scripts and status bars.
#include "cli/Cli.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace CliTexts;

// The text is always written as UTF-8, followed by a newline.
void CliContext::out(const QString& line) const
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

QDate CliContext::parseIsoDate(const QString& text)
{
    // The pattern requires exactly four, two and two digits. QDate then checks the ranges, so a
    // 30th of February is refused, and year 0000 is refused by the year check.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const auto m = iso.match(text);
    QDate d;
    if (m.hasMatch())
        d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid() || d.year() < 1)
        throw UsageError { formatMessage(kBadDate, { text }) };
    return d;
}

// The loop index does not advance after a removal. Both "--user a" and "--user=a" are collected,
// in order: for example, [--user, a, x, --user=b] gives values [a, b] and leaves args [x]. A name
// at the very end with no value is a usage error.
QStringList CliContext::takeOption(const QString& name)
{
    QStringList values;
    for (qsizetype i = 0; i < args.size();) {
        if (args.at(i) == name) {
            if (i + 1 >= args.size())
                throw UsageError { formatMessage(kNeedsValue, { name }) };
            values.append(args.at(i + 1));
            args.remove(i, 2);
        } else if (args.at(i).startsWith(name + u'=')) {
            values.append(args.at(i).mid(name.size() + 1));
            args.remove(i);
        } else {
            ++i;
        }
    }
    return values;
}

bool CliContext::takeFlag(const QString& name)
{
    // Every copy of the flag is removed, and the result is true if there was at least one.
    return args.removeAll(name) > 0;
}

QString CliContext::single(const char* usage)
{
    // Leftover options are reported before the count is checked.
    for (const QString& a : std::as_const(args))
        if (a.startsWith(QStringLiteral("--")))
            throw UsageError { formatMessage(kUnknownOptionUsage, { a, QString::fromUtf8(usage) }) };
    if (args.size() != 1)
        throw UsageError { formatMessage(kUsage, { QString::fromUtf8(usage) }) };
    return args.first();
}

namespace {
// The order of registration sets the order of the help listing and of the name lookup in main.
QList<CliCommand> allCommands()
{
    QList<CliCommand> commands;
    addCalendarCommands(commands);
    addEngineCommands(commands);
    addDataCommands(commands);
    addPanelCommands(commands);
    addIcsCommands(commands);
    addSubscriptionCommands(commands);
    return commands;
}

void printHelp(const QList<CliCommand>& commands)
{
    QString text = kHelpHead;
    for (const CliCommand& c : commands)
        text += QStringLiteral("  ") + QString::fromUtf8(c.usage) + u'\n';
    text += kHelpTail;
    std::fputs(text.toUtf8().constData(), stdout);
}
} // namespace

namespace {
constexpr const char* kVersionLine = "datorka-cli (Datorka " DATORKA_VERSION ")";
} // namespace

int main(int argc, char** argv)
{
    // Asked alone, the version needs no application object (its start is a third of the
    // time of this program's run).
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts(kVersionLine);
        return 0;
    }
    const QList<CliCommand> commands = allCommands();
    // Qt may consume some of its own options here, so the arguments are read back from the
    // application object.
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv, commands);
    QStringList args = app->arguments().mid(1);
    CliContext ctx;
    // The raw argv is kept for becomeHelperProgram, which replaces this process with the same
    // arguments.
    ctx.rawArguments = argv;
    ctx.regional = Regional::fromSystem();
    // The default name-day calendar follows the system language. --calendar can override it.
    ctx.calendar.setCalendar(
        ctx.regional.language() == Regional::Slovak ? NameDayCalendar::Slovak : NameDayCalendar::Czech);
    ctx.clock.setToday(QDate::currentDate());
    try {
        // Global options stand before the command.
        while (!args.isEmpty()
            && (args.first().startsWith(QStringLiteral("--")) || args.first() == QStringLiteral("-h"))) {
            // Every option except help and version takes the next argument as its value.
            const QString opt = args.takeFirst();
            if (opt == QStringLiteral("--help") || opt == QStringLiteral("-h")) {
                printHelp(commands);
                return 0;
            }
            if (opt == QStringLiteral("--version")) {
                std::puts(kVersionLine);
                return 0;
            }
            if (args.isEmpty())
                throw UsageError { formatMessage(kNeedsValue, { opt }) };
            const QString value = args.takeFirst();
            if (opt == QStringLiteral("--calendar")) {
                if (value == QStringLiteral("cz"))
                    ctx.calendar.setCalendar(NameDayCalendar::Czech);
                else if (value == QStringLiteral("sk"))
                    ctx.calendar.setCalendar(NameDayCalendar::Slovak);
                else
                    throw UsageError { formatMessage(kBadCalendar, { value }) };
            } else if (opt == QStringLiteral("--today")) {
                ctx.clock.setToday(CliContext::parseIsoDate(value));
            } else {
                throw UsageError { formatMessage(kUnknownOption, { opt }) };
            }
        }
        // With no command, the help is printed and the exit status is 2, as for any other usage
        // error.
        if (args.isEmpty()) {
            printHelp(commands);
            return 2;
        }
        const QString name = args.takeFirst();
        for (const CliCommand& c : commands) {
            if (name == QString::fromUtf8(c.name)) {
                // --help anywhere after the command prints only that command's usage.
                if (args.contains(QStringLiteral("--help"))) {
                    std::fputs(
                        formatMessage(kCommandHelp, { QString::fromUtf8(c.usage) }).toUtf8().constData(), stdout);
                    return 0;
                }
                ctx.args = args;
                // The calendar is loaded after the global options have been parsed, so a
                // --calendar choice takes effect.
                ctx.calendar.LoadCalendar();
                return c.run(ctx);
            }
        }
        throw UsageError { formatMessage(kUnknownCommand, { name }) };
    } catch (const UsageError& e) {
        printError(e.message);
        return 2;
    } catch (const std::exception& e) {
        // The program's own errors, and memory that ran out, in plain words.
        printError(ExceptionText(e));
        return 1;
    }
}
