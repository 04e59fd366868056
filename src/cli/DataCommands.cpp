/*
 * Implements the entries and convert commands and the shared file input and output they use.
 * readInput loads either a data file, keeping its password record, header date and unread records,
 * or a text file through EntryDocument, reporting each rejected line. runEntries prints what was
 * read. runConvert checks its options, takes the password before touching the input and hands the
 * entries to writeEntriesFile. writeEntriesFile picks the data format or a text export by the
 * output's extension and warns on standard error about what text cannot keep. addDataCommands
 * registers both commands with their help lines.
 */
#include "cli/Cli.h"
#include "data/DataFile.h"
#include "data/EntryDocument.h"
#include "data/PasswordLock.h"
#include "data/TextExchange.h"
#include "platform/DayNumber.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/Prompter.h"

#include <QFile>
#include <cmath>
#include <cstdio>

using namespace CliTexts;

namespace {
const char* const kEntriesUsage = "entries [--header] FILE";
const char* const kConvertUsage = "convert [--lock [--password-stdin]] [--skip-bad-lines] IN OUT";

// What was read from an input file.

} // namespace

// Any file that EntryDocument does not take for text is parsed as a data file. Otherwise its rows
// are converted with the regional settings. When bad lines are not skipped, each one is still
// printed and marks the input rejected, and both commands then exit with 1. The handler returns
// skipBadLines to the loader.
Input readInput(CliContext& ctx, const QString& file, bool skipBadLines)
{
    FileAccess& files = LocalFileAccess::instance();
    Input in;
    // A missing file is refused before any read, with the same message form as a failed read.
    if (!files.exists(file))
        throw DatorkaError(formatMessage(FileAccessTexts::kCannotOpenFile, { file, FileAccessTexts::kMissing }));
    if (!EntryDocument::isTextFile(file)) {
        QByteArray bytes;
        QString error;
        if (!files.readAll(file, bytes, error))
            throw DatorkaError(formatMessage(FileAccessTexts::kCannotOpenFile, { file, error }));
        // Records that could not be read are counted on standard error but kept, so that convert
        // can write them back into a data file.
        DataFileContents c = ReadDataFile(bytes);
        if (!c.unreadRecords.isEmpty())
            printError(formatMessage(kKeptUnread, { file, QString::number(c.unreadRecords.size()) }));
        in.entries = std::move(c.entries);
        in.passwordRecord = std::move(c.passwordRecord);
        in.passwordRecordValue = std::move(c.passwordRecordValue);
        in.headerDate = c.headerDate;
        in.unreadRecords = std::move(c.unreadRecords);
        return in;
    }
    NonInteractivePrompter prompter;
    EntryDocument doc(ctx.regional, ctx.clock, prompter, files);
    doc.setRejectedLineHandler([&](int, const QString& message, const QString&) {
        printError(message);
        if (!skipBadLines)
            in.rejected = true;
        return skipBadLines;
    });
    doc.LoadEntries(file, true, false);
    const EntryTable& t = doc.table();
    // Text input fills only the entries: it has no password record, header date or unread records,
    // so --header reports none for both.
    for (int r = 0; r < t.RecordCount(); ++r)
        in.entries.append(RowToEntry(t.row(r), ctx.regional));
    return in;
}

namespace {

// A day number that gives no valid date prints as an empty string, not an error.
QString isoDate(std::int32_t day)
{
    const QDate d = DayNumber::toDate(day);
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

// Values above 1e7 in size, infinities and NaN are refused before the cast, so the conversion to a
// 64-bit integer cannot overflow. A finite value is floored, so 45000.7 and 45000.0 name the same
// day.
QString headerDateText(const std::optional<double>& header)
{
    if (!header)
        return QStringLiteral("none");
    if (!std::isfinite(*header) || std::fabs(*header) > 1e7)
        return QStringLiteral("invalid");
    const QDate d = DayNumber::toDate(static_cast<std::int64_t>(std::floor(*header)));
    return d.isValid() ? d.toString(Qt::ISODate) : QStringLiteral("invalid");
}

// A value outside the four listed forms gives an empty string.
QString passwordFormText(PasswordForm form)
{
    switch (form) {
    case PasswordForm::None:
        return QStringLiteral("none");
    case PasswordForm::Empty:
        return QStringLiteral("empty");
    case PasswordForm::Digest:
        return QStringLiteral("digest");
    case PasswordForm::Legacy:
        return QStringLiteral("legacy");
    }
    return {};
}

// Anything left starting with "--" is refused, so this must run after every takeFlag and
// takeOption of the command. A file name beginning with "--" is refused too.
void noUnknownOptions(const CliContext& ctx, const char* usage)
{
    for (const QString& a : ctx.args)
        if (a.startsWith(QStringLiteral("--")))
            throw UsageError { formatMessage(kUnknownOptionUsage, { a, QString::fromUtf8(usage) }) };
}

// The first line of standard input, without its line break. Read from stdin only, so
// that the password never shows in the process list. A password that the lock could
// not hold as typed is refused (exit 2) before anything is read or written: an empty one
// (which would lock for good, what --lock alone does), one longer than the password
// prompt accepts, one with characters outside code page 1250 (hashed as "?"), one with
// a control character (tab, escape, NUL), which the prompt cannot type.
QString readPasswordLine()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        throw DatorkaError(kNoPasswordInput);
    // A line this long holds far more than 32 characters in any encoding; nothing is
    // cut silently.
    constexpr qint64 kLimit = 4096;
    // A byte at a time: readLine() ends the line at a NUL byte, which would cut the
    // password short unseen.
    QByteArray line;
    char c = 0;
    // Reading stops at the first newline or at kLimit bytes, whichever comes first, and also at
    // end of input.
    while (line.size() < kLimit && in.getChar(&c)) {
        line.append(c);
        if (c == '\n')
            break;
    }
    // The line is whole if a newline was reached, or if the input ended before kLimit. Exactly
    // 4096 bytes without a newline count as cut and end as too long.
    const bool whole = line.endsWith('\n') || line.size() < kLimit;
    if (line.endsWith('\n'))
        line.chop(1);
    // Both LF and CRLF endings are removed, so a password piped from a CRLF file has no trailing
    // CR.
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        throw UsageError { kEmptyPassword };
    // NFC is applied before the checks, so a letter typed as base plus accent counts as one
    // character toward the length limit. Invalid UTF-8 is detected on the raw bytes. The order of
    // checks decides which message wins: a long password with a bad character reports the
    // character.
    const QString password = QString::fromUtf8(line).normalized(QString::NormalizationForm_C);
    if (!line.isValidUtf8() || !PasswordFitsCodePage(password))
        throw UsageError { kPasswordNotCp1250 };
    if (!PasswordCanBeTyped(password))
        throw UsageError { kPasswordNotTypable };
    if (!whole || password.size() > kPasswordMaxLength)
        throw UsageError { formatMessage(kPasswordTooLong, { QString::number(kPasswordMaxLength) }) };
    return password;
}

// Prints one line per entry as KIND;NAME;date, after two header lines when --header is given.
// Rejected text lines give exit code 1 and no entries are printed.
int runEntries(CliContext& ctx)
{
    const bool header = ctx.takeFlag(QStringLiteral("--header"));
    const QString file = ctx.single(kEntriesUsage);
    const Input in = readInput(ctx, file, false);
    if (in.rejected)
        return 1;
    if (header) {
        ctx.out(QStringLiteral("password: ") + passwordFormText(ClassifyPasswordRecord(in.passwordRecord)));
        ctx.out(QStringLiteral("header-date: ") + headerDateText(in.headerDate));
    }
    for (const TAnniversary& e : in.entries)
        ctx.out(KindName(e.Kind) + u';' + e.Name + u';' + (e.Kind == akNameDay ? QString() : isoDate(e.Date)));
    return 0;
}

// All three flags are taken before noUnknownOptions sees the rest. The password is read and
// checked before the input file is opened, so a refused password stops the command with nothing
// read or written. The record stays unset without --lock, is an empty string with --lock alone,
// and is the password's digest with --password-stdin.
int runConvert(CliContext& ctx)
{
    const bool lock = ctx.takeFlag(QStringLiteral("--lock"));
    const bool passwordStdin = ctx.takeFlag(QStringLiteral("--password-stdin"));
    const bool skipBadLines = ctx.takeFlag(QStringLiteral("--skip-bad-lines"));
    noUnknownOptions(ctx, kConvertUsage);
    if (ctx.args.size() != 2)
        throw UsageError { formatMessage(kUsage, { QString::fromUtf8(kConvertUsage) }) };
    if (passwordStdin && !lock)
        throw UsageError { kPasswordWithoutLock };
    const QString inFile = ctx.args.at(0);
    const QString outFile = ctx.args.at(1);
    const bool dataOut = isDataFileName(outFile);
    // A lock can be written only into a data file; a text output would drop it.
    if (lock && !dataOut)
        throw UsageError { kLockNeedsDataFile };
    std::optional<QString> record;
    if (lock)
        record = passwordStdin ? PasswordDigest(readPasswordLine()) : QStringLiteral("");

    const Input in = readInput(ctx, inFile, skipBadLines);
    if (in.rejected)
        return 1;
    OutputExtras extras;
    extras.passwordRecord = record;
    // Without --lock a locked file stays locked: its record is carried as stored.
    if (!lock)
        extras.keptLock = in.passwordRecordValue;
    // lockedSource is set whenever the input had a password record, even with --lock.
    // writeEntriesFile uses it only for a text output's warning.
    if (in.passwordRecord)
        extras.lockedSource = inFile;
    extras.headerDate = in.headerDate;
    extras.unreadRecords = in.unreadRecords;
    writeEntriesFile(ctx, outFile, in.entries, extras);
    return 0;
}
} // namespace

// Each message is passed through TerminalText and prefixed with the program name, like the
// registry's damage messages.
void printError(const QString& text)
{
    std::fprintf(stderr, "datorka-cli: %s\n", TerminalText(text).toUtf8().constData());
}

// The match is case-insensitive on the ending, so "x.DTX" is a data file name and "x.dtx.txt" is
// not.
bool isDataFileName(const QString& file)
{
    for (const char* ext : { ".dtx", ".dat", ".imp" })
        if (file.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
            return true;
    return false;
}

void writeEntriesFile(
    const CliContext& ctx, const QString& outFile, const QList<TAnniversary>& entries, const OutputExtras& extras)
{
    FileAccess& files = LocalFileAccess::instance();
    if (isDataFileName(outFile)) {
        // A kept lock record, empty unless the input was locked and --lock was not given, goes in
        // front of the newly written file bytes.
        SaveFileWithBackup(files, outFile,
            extras.keptLock + WriteDataFile(extras.passwordRecord, extras.headerDate, entries, extras.unreadRecords));
        return;
    }
    // Text output is written first, and the warnings follow for each thing the text form could not
    // hold.
    QList<TEntryRow> rows;
    for (const TAnniversary& e : entries)
        rows.append(EntryToRow(e, ctx.regional));
    const TextExport text = ExportText(rows);
    WriteFileReplacing(files, outFile, text.bytes);
    if (!extras.lockedSource.isEmpty())
        printError(formatMessage(kTextLosesLock, { outFile, extras.lockedSource }));
    if (text.utf8)
        printError(formatMessage(kWrittenAsUtf8, { outFile }));
    if (text.changedNames > 0)
        printError(formatMessage(kLineBreaks, { outFile, QString::number(text.changedNames) }));
    if (!extras.unreadRecords.isEmpty())
        printError(formatMessage(kTextLosesUnread, { outFile, QString::number(extras.unreadRecords.size()) }));
}

// Each command is registered with its name, its help line and its handler.
void addDataCommands(QList<CliCommand>& commands)
{
    commands.append({ "entries",
        "entries [--header] FILE            výročí z datového nebo textového souboru: KIND;NAME;YYYY-MM-DD",
        runEntries });
    commands.append({ "convert",
        "convert [--lock [--password-stdin]] [--skip-bad-lines] IN OUT  datový soubor <-> text (OUT .dtx/.dat/.imp: "
        "datový soubor); heslo je první řádek standardního vstupu",
        runConvert });
}
