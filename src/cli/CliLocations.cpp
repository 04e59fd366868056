/*
 * Builds the data-file locations a command works with. It reads the registry from the environment
 * and prints each damage message it reports to standard error. It then reads the stored locations
 * and lets --public, --private and --packages replace them, with the last of repeated values
 * winning.
 */
#include "cli/Cli.h"
#include "platform/Error.h"
#include "platform/SystemPaths.h"

#include <cstdio>
#include <optional>

CliLocations setUpLocations(CliContext& ctx)
{
    CliLocations s;
    s.registry = Registry::fromEnvironment();
    for (const QString& damage : s.registry->damageMessages())
        std::fprintf(stderr, "datorka-cli: %s\n", TerminalText(damage).toUtf8().constData());
    s.locations = DataFileSettings::readStored(*s.registry, SystemPaths::fromSystem());
    const auto last = [&](const char* option) {
        const QStringList values = ctx.takeOption(QString::fromUtf8(option));
        return values.isEmpty() ? std::optional<QString>() : std::optional<QString>(values.last());
    };
    if (const auto v = last("--public"))
        s.locations.publicDataFile = *v;
    if (const auto v = last("--private"))
        s.locations.privateDataFile = *v;
    if (const auto v = last("--packages"))
        s.locations.packagesPath = withTrailingDelimiter(*v);
    return s;
}
