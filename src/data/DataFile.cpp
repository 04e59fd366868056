/*
 * Reads and writes the binary data file through ValueReader and ValueWriter, and names the files a
 * save uses. DataFileReader must be called in layout order: password record, header date,
 * beginEntries, then nextEntry until it returns false. Records it cannot interpret are kept as raw
 * byte slices. WriteDataFile appends them inside the entry list after the written entries, so
 * reading and rewriting a file loses none of them. The save functions pass ReplaceFileContents the
 * temporary and backup names derived here.
 */
#include "data/DataFile.h"

#include "platform/DayNumber.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"

namespace {
bool isStringTag(int tag)
{
    return tag == ValueTag::String || tag == ValueTag::LString || tag == ValueTag::WString
        || tag == ValueTag::Utf8String;
}

qsizetype extensionDot(const QString& file)
{
    const qsizetype dot = file.lastIndexOf(u'.');
    const qsizetype sep = std::max(file.lastIndexOf(u'/'), file.lastIndexOf(u'\\'));
    // Only a dot after the last slash or backslash starts an extension. For "dir.x/data" the dot
    // at 3 lies before the separator at 5, giving -1.
    return dot > sep ? dot : -1;
}

QString withExtension(const QString& file, const QString& ext)
{
    const qsizetype dot = extensionDot(file);
    QString name = (dot < 0 ? file : file.left(dot)) + ext;
    // A file that already carries this extension must not be its own temporary file or
    // backup: the save would truncate or delete it.
    if (name.compare(file, Qt::CaseInsensitive) == 0)
        name = file + ext;
    return name;
}
} // namespace

std::optional<QString> DataFileReader::readPasswordRecord()
{
    if (!isStringTag(FReader.peekTag()))
        return std::nullopt;
    const qsizetype start = FReader.position();
    QString record = FReader.readString();
    // The slice covers the tag and the whole string as read. It is a view into the caller's bytes,
    // so it lives only as long as they do.
    FRecordValue = FBytes.sliced(start, FReader.position() - start);
    return record;
}

std::optional<double> DataFileReader::readHeaderDate()
{
    if (FReader.peekTag() != ValueTag::Extended)
        return std::nullopt;
    return FReader.readExtended();
}

bool DataFileReader::nextEntry(TAnniversary& entry)
{
    for (;;) {
        if (FReader.peekTag() == ValueTag::EndOfList) {
            FReader.readListEnd();
            return false;
        }
        const qsizetype start = FReader.position();
        const std::int32_t date = FReader.readInteger();
        int kind = akBirthday;
        // Only an 8-bit integer after the date is taken as the kind; any other value is left for
        // the name read.
        if (FReader.peekTag() == ValueTag::Int8)
            kind = FReader.readInteger();
        std::optional<QString> name = FReader.readStringIfText();
        if (!name || !isValidKind(kind) || (kind != akNameDay && !DayNumber::toDate(date).isValid())) {
            // The record's bytes, from its date to where reading stopped, are kept, and the loop
            // moves on to the next record.
            FUnread.append(FBytes.sliced(start, FReader.position() - start).toByteArray());
            continue;
        }
        // A name day's date is replaced by 0, whatever the file held.
        entry.Date = kind == akNameDay ? 0 : date;
        entry.Kind = static_cast<TAnniversaryKind>(kind);
        entry.Name = std::move(*name);
        return true;
    }
}

DataFileContents ReadDataFile(QByteArrayView bytes)
{
    DataFileContents c;
    DataFileReader reader(bytes);
    c.passwordRecord = reader.readPasswordRecord();
    if (c.passwordRecord)
        c.passwordRecordValue = reader.passwordRecordValue();
    c.headerDate = reader.readHeaderDate();
    reader.beginEntries();
    TAnniversary e;
    while (reader.nextEntry(e))
        c.entries.append(e);
    c.unreadRecords = reader.unreadRecords();
    return c;
}

QByteArray WriteDataFile(const std::optional<QString>& passwordRecord, std::optional<double> headerDate,
    const QList<TAnniversary>& entries, const QList<QByteArray>& unreadRecords)
{
    QByteArray out;
    // Capacity is a guess of 24 bytes per entry plus a small header; the array still grows when
    // names are longer.
    out.reserve(16 + entries.size() * 24);
    ValueWriter w(out);
    if (passwordRecord)
        w.writeString(*passwordRecord);
    if (headerDate)
        w.writeExtended(*headerDate);
    w.writeListBegin();
    for (const TAnniversary& e : entries) {
        // The kind is always written, so a reread never falls back to the birthday default.
        w.writeInteger(e.Kind == akNameDay ? 0 : e.Date);
        w.writeInt8(static_cast<std::int8_t>(e.Kind));
        w.writeString(e.Name);
    }
    // The raw bytes go in before the list end, so the kept records stay inside the list.
    for (const QByteArray& record : unreadRecords)
        out.append(record);
    w.writeListEnd();
    return out;
}

QString TemporaryFileName(const QString& file)
{
    return withExtension(file, QStringLiteral(".$$$"));
}
QString BackupFileName(const QString& file)
{
    return withExtension(file, QStringLiteral(".bak"));
}

void SaveFileWithBackup(FileAccess& fs, const QString& file, QByteArrayView bytes)
{
    ReplaceFileContents(fs, file, bytes, [](const QString& target) {
        return ReplaceNames { TemporaryFileName(target), BackupFileName(target) };
    });
}

void WriteFileReplacing(FileAccess& fs, const QString& file, QByteArrayView bytes)
{
    ReplaceFileContents(fs, file, bytes, [](const QString& target) {
        // An empty backup name is passed, so this save keeps no backup.
        return ReplaceNames { TemporaryFileName(target), QString() };
    });
}

QStringList PackageFiles(const FileAccess& fs, const QString& folder)
{
    return fs.fileNames(folder, kPackageSuffix);
}
