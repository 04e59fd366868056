/*
 * Implements the export-ics, import-ics and import-vcf commands. Export reads the public and
 * private data files, and the enabled packages when asked, writes them as one iCalendar file, then
 * reports on standard error what it left out. The two imports share runImport, which reads the
 * input file whole, parses it with the reader its command supplies, and then either writes the
 * output anew or merges into the existing file. addIcsCommands registers the three commands, and
 * each import wraps runImport in a lambda that chooses the reader and the closing message.
 */
#include "cli/Cli.h"
#include "data/DataFile.h"
#include "data/ICalendar.h"
#include "data/VCard.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"

#include <QDateTime>
#include <QDir>
#include <functional>

using namespace CliTexts;

namespace {
// These usage strings appear in the usage errors that ctx.single and runImport throw.
const char* const kExportUsage = "export-ics [--public FILE] [--private FILE] [--packages DIR] [--watched] OUT.ics";
const char* const kImportUsage = "import-ics [--replace] IN.ics OUT";
const char* const kImportVcfUsage = "import-vcf [--replace] IN.vcf OUT";

// A failure that concerns one file names it.
[[noreturn]] void failFor(const QString& file, const DatorkaError& e)
{
    // Being [[noreturn]] lets runImport's catch block fall through without a return value. The
    // path is shown with native separators.
    throw DatorkaError(formatMessage(kInFile, { QDir::toNativeSeparators(file), e.message() }));
}

QByteArray readFile(const QString& file)
{
    QByteArray bytes;
    QString error;
    // The whole file is read at once. This message names the path as it was given rather than with
    // native separators, because failFor is not involved here.
    if (!LocalFileAccess::instance().readAll(file, bytes, error))
        throw DatorkaError(formatMessage(FileAccessTexts::kCannotOpenFile, { file, error }));
    return bytes;
}

int runExport(CliContext& ctx)
{
    // --watched is removed before ctx.single runs, so it is not taken for an unknown option.
    const bool watched = ctx.takeFlag(QStringLiteral("--watched"));
    // Packages are shared collections, not the user's own list: exported when asked for.
    bool withPackages = false;
    // The scan runs before setUpLocations(ctx), while the option is still among the arguments, and
    // it accepts both "--packages DIR" and "--packages=DIR".
    for (const QString& a : std::as_const(ctx.args))
        withPackages = withPackages || a == QStringLiteral("--packages") || a.startsWith(QStringLiteral("--packages="));
    const CliLocations s = setUpLocations(ctx);
    const QString outFile = ctx.single(kExportUsage);

    // With no --packages the path passed is an empty string. The lambda asks the current user's
    // registry whether each package is enabled.
    const IcsExportInput in = ReadExportSources(LocalFileAccess::instance(), s.locations.publicDataFile,
        s.locations.privateDataFile, withPackages ? s.locations.packagesPath : QString(),
        [&](const QString& name) { return isPackageEnabled(s.registry->currentUser(), name); });
    // Skipped packages and unread records are only reported. The export still goes ahead and exits
    // 0.
    for (const QString& reason : std::as_const(in.skippedPackages))
        printError(formatMessage(kPackageSkipped, { reason }));
    for (const auto& [file, count] : in.keptUnread)
        printError(formatMessage(kUnreadNotExported, { file, QString::number(count) }));

    IcsExportOptions options;
    options.stamp = QDateTime::currentDateTimeUtc();
    options.slovak = ctx.calendar.calendar() == NameDayCalendar::Slovak;
    if (watched)
        options.watchedCalendar = &ctx.calendar;
    const IcsExport result = WriteICalendar(in.sources, options);
    // The file is written before any warning is printed, and none of the warnings changes the exit
    // status.
    WriteFileReplacing(LocalFileAccess::instance(), outFile, result.bytes);
    if (result.afterLastYear > 0)
        printError(
            formatMessage(kAfterLastYear, { QString::number(result.afterLastYear), QString::number(kIcsLastYear) }));
    // Name-day entries are reported as missing only when they were not exported through --watched.
    if (!watched && result.nameDayEntries > 0)
        printError(formatMessage(kNameDaysNotExported, { QString::number(result.nameDayEntries) }));
    if (result.nameDaysWithoutDay > 0)
        printError(formatMessage(kNameDaysWithoutDay, { QString::number(result.nameDaysWithoutDay) }));
    return 0;
}

// A calendar or an address book read into a data or text file: `read` gives its entries
// and what it skipped, `imported` says how many of each.
int runImport(CliContext& ctx, const char* usage, const std::function<IcsImport(const QByteArray&)>& read,
    const QString& imported)
{
    // --replace is taken out first. Any other argument starting with "--" is unknown, and exactly
    // IN and OUT must remain, so "import-ics a.ics b.dtx c" is a usage error.
    const bool replace = ctx.takeFlag(QStringLiteral("--replace"));
    for (const QString& a : std::as_const(ctx.args))
        if (a.startsWith(QStringLiteral("--")))
            throw UsageError { formatMessage(kUnknownOptionUsage, { a, QString::fromUtf8(usage) }) };
    if (ctx.args.size() != 2)
        throw UsageError { formatMessage(kUsage, { QString::fromUtf8(usage) }) };
    const QString inFile = ctx.args.at(0);
    const QString outFile = ctx.args.at(1);
    const QString shown = QDir::toNativeSeparators(inFile);

    const QByteArray bytes = readFile(inFile);
    IcsImport result;
    try {
        // Parse errors get the input file's name put in front of them. Read errors from readFile
        // already name it.
        result = read(bytes);
    } catch (const DatorkaError& e) {
        failFor(inFile, e);
    }
    for (const IcsSkipped& skipped : std::as_const(result.skipped))
        printError(formatMessage(kSkipped, { shown, skipped.summary, skipped.reason }));
    // A file that is there is merged into, keeping its entries, its lock and the records
    // kept unread, as every save does; --replace starts it anew (with its backup).
    if (replace || !LocalFileAccess::instance().exists(outFile)) {
        writeEntriesFile(ctx, outFile, result.entries);
    } else {
        // If the existing file is rejected, the command returns 1 and writes nothing.
        Input existing = readInput(ctx, outFile, false);
        if (existing.rejected)
            return 1;
        // Only entries not already equal to one in the list are appended. For example, with 10
        // existing entries and 5 imported, 2 of them already present, the list ends at 13, added
        // is 3 and the message gives 3 added and 2 not added. An entry repeated within the import
        // counts once as added and again as not added.
        const qsizetype before = existing.entries.size();
        for (const TAnniversary& e : std::as_const(result.entries))
            if (!existing.entries.contains(e))
                existing.entries.append(e);
        const qsizetype added = existing.entries.size() - before;
        OutputExtras extras;
        // The lock value, the header date and the unread records are carried into the rewrite. The
        // source counts as locked only when the file had a password record.
        extras.keptLock = existing.passwordRecordValue;
        if (existing.passwordRecord)
            extras.lockedSource = outFile;
        extras.headerDate = existing.headerDate;
        extras.unreadRecords = existing.unreadRecords;
        writeEntriesFile(ctx, outFile, existing.entries, extras);
        printError(formatMessage(kMergedInto,
            { shown, QDir::toNativeSeparators(outFile), QString::number(added),
                QString::number(result.entries.size() - added) }));
    }
    // This summary is printed in both branches and counts what was parsed, not what was added.
    printError(formatMessage(
        imported, { shown, QString::number(result.entries.size()), QString::number(result.skipped.size()) }));
    return 0;
}
} // namespace

void addIcsCommands(QList<CliCommand>& commands)
{
    commands.append({ "export-ics",
        "export-ics [--public F] [--private F] [--packages DIR] [--watched] OUT.ics  výročí jako soubor iCalendar "
        "s celodenními událostmi (--packages: i zapnuté balíčky; --watched: i sledované svátky)",
        runExport });
    commands.append({ "import-ics",
        "import-ics [--replace] IN.ics OUT  celodenní události souboru iCalendar jako výročí (OUT .dtx/.dat/.imp: "
        "datový soubor, jinak text); do existujícího OUT se přidají, s --replace jej nahradí; co se vynechá, jde "
        "na standardní chybový výstup",
        [](CliContext& ctx) {
            // The ICS reader is given ctx.clock.today(), so the global --today option affects the
            // import. The inner lambda captures ctx by reference, which holds for the length of
            // this call.
            return runImport(
                ctx, kImportUsage, [&](const QByteArray& bytes) { return ReadICalendar(bytes, ctx.clock.today()); },
                kImported);
        } });
    commands.append({ "import-vcf",
        "import-vcf [--replace] IN.vcf OUT  narozeniny a výročí kontaktů souboru vCard (2.1, 3.0, 4.0) jako výročí "
        "(OUT .dtx/.dat/.imp: datový soubor, jinak text); datum bez roku je událost \"jméno (narozeniny)\"; do "
        "existujícího OUT se přidají, s --replace jej nahradí; co se vynechá, jde na standardní chybový výstup",
        [](CliContext& ctx) {
            return runImport(
                ctx, kImportVcfUsage, [](const QByteArray& bytes) { return ReadVCard(bytes); }, kImportedContacts);
        } });
}
