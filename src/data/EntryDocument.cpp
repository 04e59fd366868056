/*
 * Loads data and text files into an EntryTable, keeps the records it cannot read and the lock of a
 * package, and writes the rows back filtered by their flag. A load appends rows before the table's
 * empty last row. Records the reader could not interpret go into FUnread, and files whose load
 * failed part-way go into FFailedLoads; both are keyed by the path from normalPath. SaveEntries
 * refuses any file in FFailedLoads and writes the unread records of the chosen flags back after
 * the entries. ClearRows empties all three, and snapshot and restore carry them across a recovery
 * file.
 */
#include "data/EntryDocument.h"

#include "data/DataFile.h"
#include "data/DataFileLocations.h"
#include "data/TextExchange.h"
#include "platform/Clock.h"
#include "platform/DayNumber.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/Prompter.h"
#include "platform/ValueStream.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <limits>
#include <optional>

using namespace EntryDocumentTexts;

namespace {
// Files are compared by this clean absolute path, so "./Datorka.dtx" and the same file given by
// its full path are one key in FFailedLoads and FUnread; letter case is kept as given.
QString normalPath(const QString& file)
{
    return QDir::cleanPath(QFileInfo(file).absoluteFilePath());
}
} // namespace

EntryDocument::EntryDocument(
    const Regional& regional, const Clock& clock, Prompter& prompter, FileAccess& fs, DataFileLocations* locations)
    : FRegional(regional)
    , FClock(clock)
    , FPrompter(prompter)
    , FFiles(fs)
    , FLocations(locations)
{
}

bool EntryDocument::isTextFile(const QString& file)
{
    return file.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)
        || file.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
}

void EntryDocument::ClearRows()
{
    // FLoading is held during the reset, so a LoadEntries reached from a model signal meanwhile
    // returns at once.
    if (FLoading)
        return;
    FLoading = true;
    FTable.ClearRows();
    FFailedLoads.clear();
    FUnread.clear();
    FLoading = false;
}

bool EntryDocument::loadFailed(const QString& file) const
{
    return FFailedLoads.contains(normalPath(file));
}

int EntryDocument::unreadCount(const QString& file) const
{
    const QString path = normalPath(file);
    // Linear in the number of unread records; KeptUnreadText calls it once per distinct file.
    return static_cast<int>(
        std::count_if(FUnread.begin(), FUnread.end(), [&](const UnreadRecord& r) { return r.file == path; }));
}

QString EntryDocument::KeptUnreadText() const
{
    // Each file once, in the order its first unread record was kept: records from A, B, A give "A
    // (2), B (1)".
    QStringList files;
    for (const UnreadRecord& r : FUnread)
        if (!files.contains(r.file))
            files.append(r.file);
    if (files.isEmpty())
        return {};
    QStringList parts;
    for (const QString& file : std::as_const(files))
        parts.append(formatMessage(kUnreadInFile, { QFileInfo(file).fileName(), QString::number(unreadCount(file)) }));
    return formatMessage(kKeptUnread, { parts.join(QStringLiteral(", ")) });
}

void EntryDocument::markFailed(const QString& file)
{
    const QString path = normalPath(file);
    if (!FFailedLoads.contains(path))
        FFailedLoads.append(path);
}

void EntryDocument::setLocked(bool on)
{
    if (on == FLocked)
        return;
    FLocked = on;
    // Unlocking drops both the typed password and a restored digest, so a later lock starts with
    // an empty password until one is typed.
    if (!on) {
        FPassword.clear();
        FLockDigest.clear();
    }
    FModified = true;
}

void EntryDocument::setPassword(const QString& typed)
{
    // Composed, so that the same password typed on any keyboard gives the same digest.
    const QString password = typed.normalized(QString::NormalizationForm_C);
    // The same composed text changes nothing and does not mark the list modified.
    if (password == FPassword)
        return;
    FPassword = password;
    // Cleared so that a password changed to empty writes an empty record, not the digest of the
    // restored lock.
    FLockDigest.clear();
    FModified = true;
}

void EntryDocument::setPackageFile(const QString& file)
{
    FPackageFile = file;
    // The table's column count follows this: three columns in package mode, four otherwise.
    FTable.setPackageMode(!file.isEmpty());
}

QByteArray EntryDocument::readFile(const QString& file)
{
    QByteArray bytes;
    QString error;
    if (!FFiles.readAll(file, bytes, error)) {
        // Marked before the error leaves, so a later SaveEntries refuses to overwrite the file.
        markFailed(file);
        throw DatorkaError(formatMessage(FileAccessTexts::kCannotOpenFile, { file, error }));
    }
    return bytes;
}

void EntryDocument::LoadEntries(const QString& file, bool isPublic, bool takeHeaderDate)
{
    if (FLoading)
        return;
    FLoading = true;
    // A load leaves both flags clear, also when it fails.
    const auto finish = qScopeGuard([this] {
        FLoading = false;
        FModified = false;
    });

    // A missing file is no error; with takeHeaderDate the header date becomes today's day number.
    if (!FFiles.exists(file)) {
        if (takeHeaderDate)
            FHeaderDate = static_cast<double>(DayNumber::fromDate(FClock.today()));
        return;
    }
    // Only the extension chooses the reader, case-insensitively: "Seznam.CSV" is read as text.
    if (isTextFile(file))
        loadTextFile(file, isPublic);
    else
        loadDataFile(file, isPublic, takeHeaderDate);
}

void EntryDocument::loadDataFile(const QString& file, bool isPublic, bool takeHeaderDate)
{
    const QByteArray bytes = readFile(file);
    const QString& flag = isPublic ? PublicFlag() : PrivateFlag();
    QList<TEntryRow> rows;
    // For example, a 32 000-byte file reserves 2 000 rows.
    rows.reserve(bytes.size() / 16); // a record takes at least 6 bytes, mostly about 20
    DataFileReader reader(bytes);
    // What was read stays, also when a failure ends the load: the rows, and the unread
    // records with them.
    auto keep = [&] {
        FTable.appendEntries(std::move(rows));
        const QString path = normalPath(file);
        for (const QByteArray& record : reader.unreadRecords())
            FUnread.append({ record, flag, path });
    };
    try {
        if (const auto record = reader.readPasswordRecord()) {
            // A declined prompt marks the file and returns before keep, so no entries of it are
            // added and the header date is not taken.
            if (!unlock(*record)) {
                markFailed(file);
                return;
            }
        }
        const auto header = reader.readHeaderDate();
        if (takeHeaderDate)
            FHeaderDate = header ? *header : static_cast<double>(DayNumber::fromDate(FClock.today()));
        reader.beginEntries();
        TAnniversary e;
        while (reader.nextEntry(e)) {
            // Asked at 0, 2048, 4096, ... rows read, before the next row is added.
            if (keepLoading && rows.size() % kEntriesPerQuestion == 0 && !keepLoading(rows.size()))
                throw EntryLoadCancelled {};
            TEntryRow row { QString(), KindName(e.Kind), std::move(e.Name), flag };
            // Name-day rows have no date cell; other kinds get the date formatted by the regional
            // settings.
            if (e.Kind != akNameDay)
                SetDateCell(row, FRegional, e.Date);
            rows.append(std::move(row));
        }
    } catch (const EntryLoadCancelled&) {
        // The local rows and unread records are dropped, and the file is not marked failed.
        throw; // nothing of this file is taken
    } catch (...) {
        // Any other failure, including one thrown from keepLoading, keeps what was read and marks
        // the file so it is not saved over.
        keep();
        markFailed(file);
        throw;
    }
    keep();
}

void EntryDocument::loadTextFile(const QString& file, bool isPublic)
{
    // Read a line at a time: memory follows the entries, not the size of the file.
    std::optional<ImportLineReader> reader;
    try {
        reader.emplace(FFiles, file);
    } catch (const DatorkaError&) {
        markFailed(file);
        throw;
    }
    QList<TEntryRow> rows;
    ImportLineReader::Line line;
    QString message;
    for (qint64 number = 1;; ++number) {
        if (keepLoading && number % kEntriesPerQuestion == 0 && !keepLoading(number))
            throw EntryLoadCancelled {};
        try {
            if (!reader->next(line))
                break;
        } catch (const DatorkaError&) {
            // The rows before the unreadable line stay in the table.
            FTable.appendEntries(std::move(rows));
            markFailed(file);
            throw;
        }
        if (line.tooLong) {
            message = formatMessage(
                TextExchangeTexts::kLineTooLong, { QString::number(number), QString::number(kMaxImportLineBytes) });
            // Only the text shown to the user is shortened, to 200 characters and an ellipsis.
            line.text = line.text.left(200) + QStringLiteral("…");
        } else if (std::optional<TEntryRow> row = TryParseImportLine(line.text, number, FRegional, isPublic, message)) {
            rows.append(std::move(*row));
            continue;
        }
        // The rows so far are in the list while the user decides.
        FTable.appendEntries(std::move(rows));
        // clear puts the moved-from list back into a known empty state for the next lines.
        rows.clear();
        bool goOn;
        if (FOnRejectedLine)
            goOn = FOnRejectedLine(
                static_cast<int>(std::min<qint64>(number, std::numeric_limits<int>::max())), message, line.text);
        else
            goOn = FPrompter.message(QString(), RejectedLineText(message, line.text), MessageKind::Error,
                       { Answer::Abort, Answer::Ignore })
                == Answer::Ignore;
        if (!goOn) {
            // The rows before the rejected line stay, but the file is marked, so it is never saved
            // over.
            markFailed(file);
            return;
        }
    }
    FTable.appendEntries(std::move(rows));
}

bool EntryDocument::unlock(const QString& record)
{
    // An empty record is a lock set with an empty password; it can never be opened, so the load
    // fails.
    if (record.isEmpty())
        throw DatorkaError(kPackageLockedForGood);
    auto typed = FPrompter.password(kPasswordCaption, kPasswordPrompt);
    // Declined: the caller marks the file failed and adds none of its entries.
    if (!typed)
        return false;
    *typed = typed->normalized(QString::NormalizationForm_C);
    // Composed as in setPassword, so the typed text gives the digest it was saved with.
    if (!PasswordMatches(record, *typed))
        throw WrongPasswordError(kWrongPassword);
    // The next save writes the digest form, so a legacy record is upgraded.
    FLocked = true;
    FPassword = *typed;
    return true;
}

bool EntryDocument::flagChosen(const QString& flag, bool withPrivate, bool withPublic)
{
    // Both flags choose every row whatever its flag cell holds, also an empty or unknown one; a
    // single flag chooses only rows with exactly that flag text.
    return (withPrivate && withPublic) || (withPrivate && flag == PrivateFlag())
        || (withPublic && flag == PublicFlag());
}

void EntryDocument::SaveEntries(const QString& file, bool withPrivate, bool withPublic)
{
    // Refused before any byte is written, so the old file keeps the entries that were never read.
    if (loadFailed(file))
        throw DatorkaError(formatMessage(kNotAllRead, { file }));
    QByteArray bytes;
    bytes.reserve(64 + FTable.RecordCount() * 24);
    ValueWriter w(bytes);
    // With no typed password the restored digest is written; when that is empty too, the record is
    // empty and unlock later refuses the file.
    if (FLocked)
        w.writeString(FPassword.isEmpty() ? FLockDigest : PasswordDigest(FPassword));
    // Only a public-only save writes the header date; private and package files carry none.
    if (withPublic && !withPrivate)
        w.writeExtended(FHeaderDate);
    w.writeListBegin();
    const QList<TEntryRow>& rows = FTable.allRows();
    // r + 1 < size leaves out the empty last row.
    for (qsizetype r = 0; r + 1 < rows.size(); ++r) {
        const TEntryRow& row = rows.at(r);
        // The rules of RowIsStored and RowToEntry, with the kind looked up once.
        const TAnniversaryKind kind = KindOfTypeCell(row.Type).value_or(akBirthday);
        const bool stored = !row.Date.isEmpty() || (kind == akNameDay && !row.Name.isEmpty());
        if (!stored || !flagChosen(row.Flag, withPrivate, withPublic))
            continue;
        // A bad date cell fails the save here, before any file is touched.
        w.writeRecord(kind == akNameDay ? 0 : DateCellDay(row, FRegional), static_cast<std::int8_t>(kind), row.Name);
    }
    for (const UnreadRecord& record : std::as_const(FUnread))
        if (flagChosen(record.flag, withPrivate, withPublic))
            bytes.append(record.bytes);
    w.writeListEnd();
    SaveFileWithBackup(FFiles, file, bytes);
}

bool EntryDocument::SaveChanges()
{
    if (FPackageFile.isEmpty()) {
        // The public file is written before the private one, so when the second save fails the
        // first is already on disk.
        if (!FLocations)
            throw DatorkaError(kNoLocations);
        SaveEntries(FLocations->GetPublicDataFile(), false, true);
        SaveEntries(FLocations->GetPrivateDataFile(), true, false);
        return true;
    }
    // Nothing to write but an empty record, which would lock the package for good, so the user is
    // warned first.
    if (FLocked && FPassword.isEmpty() && FLockDigest.isEmpty()) {
        const Answer a
            = FPrompter.message(QString(), kEmptyPasswordWarning, MessageKind::Warning, { Answer::Ok, Answer::Cancel });
        if (a != Answer::Ok)
            return false;
    }
    // Both flags choose every row; since withPrivate is true, no header date is written.
    SaveEntries(FPackageFile, true, true);
    return true;
}

EntryDocument::Snapshot EntryDocument::snapshot() const
{
    Snapshot s;
    s.rows = FTable.allRows();
    // The table always holds the empty last row, so this drops exactly that row.
    s.rows.removeLast();
    s.unread = FUnread;
    s.failedLoads = FFailedLoads;
    s.headerDate = FHeaderDate;
    s.locked = FLocked;
    if (FLocked)
        s.lockDigest = FPassword.isEmpty() ? FLockDigest : PasswordDigest(FPassword);
    return s;
}

void EntryDocument::restore(const Snapshot& snapshot)
{
    if (FLoading)
        return;
    // ClearRows forgets the failed loads, so the current ones are saved first; markFailed drops
    // duplicates when both lists are merged.
    const QStringList failedNow = FFailedLoads;
    ClearRows();
    FTable.appendEntries(snapshot.rows);
    FUnread = snapshot.unread;
    for (const QString& file : failedNow + snapshot.failedLoads)
        markFailed(file);
    FHeaderDate = snapshot.headerDate;
    FLocked = snapshot.locked;
    // Only the digest comes back; SaveEntries writes it until a new password is typed.
    FPassword.clear();
    FLockDigest = snapshot.locked ? snapshot.lockDigest : QString();
    FModified = true;
}

TextExport EntryDocument::ExportEntries(const QString& file, bool withPrivate, bool withPublic)
{
    QList<TEntryRow> chosen;
    const QList<TEntryRow>& rows = FTable.allRows();
    for (qsizetype r = 0; r + 1 < rows.size(); ++r) {
        const TEntryRow& row = rows.at(r);
        if (RowIsStored(row) && flagChosen(row.Flag, withPrivate, withPublic))
            chosen.append(row);
    }
    TextExport result = ExportText(chosen);
    // Unread records cannot be exported as text; they are only counted in unreadLeftOut.
    for (const UnreadRecord& record : std::as_const(FUnread))
        if (flagChosen(record.flag, withPrivate, withPublic))
            ++result.unreadLeftOut;
    // Written like a data file: a killed program or a full disk leaves the old export.
    WriteFileReplacing(FFiles, file, result.bytes);
    return result;
}
