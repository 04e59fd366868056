#include "shell/CommandLine.h"
#include "platform/Error.h"

QString DatorkaVersionText()
{
    return QStringLiteral("Datorka " DATORKA_VERSION);
}

KalendoCommandLine ReadKalendoCommandLine(const QStringList& args, bool qtOptionsTaken, const QString& programName)
{
    KalendoCommandLine result;
    for (const QString& a : args) {
        if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
            result.run = false;
            result.out = formatMessage(CommandLineTexts::kHelp, { programName });
            return result;
        }
        if (a == QStringLiteral("--version")) {
            result.run = false;
            result.out = DatorkaVersionText() + u'\n';
            return result;
        }
    }
    if (qtOptionsTaken && !args.isEmpty()) {
        result.run = false;
        result.exitCode = kExitUsage;
        result.err = formatMessage(CommandLineTexts::kUnknownArgument, { programName, args.first(), programName });
    }
    return result;
}
