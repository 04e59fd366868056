#pragma once
#include "data/Anniversary.h"
#include "platform/FileAccess.h"
#include "platform/ValueStream.h"

#include <QList>
#include <optional>

// Reads a data file step by step, in the order of its layout: the optional password
// record, the optional header date, then the entry list. Every failure is a
// DatorkaError with the reader's message ("Chyba při čtení dat", "Neplatná hodnota vlastnosti").
class DataFileReader {
public:
    explicit DataFileReader(QByteArrayView bytes)
        : FBytes(bytes)
        , FReader(bytes)
    {
    }

    // The password record when the next value is a string.
    std::optional<QString> readPasswordRecord();
    // The header date (a date value) when the next value is an extended float.
    std::optional<double> readHeaderDate();
    // The begin of the entry list.
    void beginEntries() { FReader.readListBegin(); }
    // The next record into `entry`; false after the end of the list was read. A record
    // whose second value is no 8-bit integer is a birthday without a kind value.
    // Records this version cannot read — a kind outside 0..4 (a newer program's), a
    // date outside 0001..9999, a name that is no valid text — are passed over and kept
    // as their bytes in unreadRecords(), so that a save can write them back unchanged.
    bool nextEntry(TAnniversary& entry);
    const QList<QByteArray>& unreadRecords() const { return FUnread; }
    // The password record's value as stored (tag included), after readPasswordRecord().
    QByteArray passwordRecordValue() const { return FRecordValue.toByteArray(); }

private:
    QByteArrayView FBytes;
    ValueReader FReader;
    QByteArrayView FRecordValue;
    QList<QByteArray> FUnread;
};

// A whole data file read without unlocking it.
struct DataFileContents {
    std::optional<QString> passwordRecord;
    QByteArray passwordRecordValue; // the record's value as stored, tag included
    std::optional<double> headerDate;
    QList<TAnniversary> entries;
    QList<QByteArray> unreadRecords; // in file order
};
DataFileContents ReadDataFile(QByteArrayView bytes);

// The bytes of a data file: the password record when given, the header date when
// given, then the list of records (date, kind as an 8-bit integer, name) followed by
// the unread records of the files they came from, byte for byte.
QByteArray WriteDataFile(const std::optional<QString>& passwordRecord, std::optional<double> headerDate,
    const QList<TAnniversary>& entries, const QList<QByteArray>& unreadRecords = {});

// "data.dtx" -> "data.$$$" and "data.bak"; appended when the name has no extension,
// and also when replacing it would give the file's own name ("x.bak", "x.$$$").
QString TemporaryFileName(const QString& file);
QString BackupFileName(const QString& file);

// Replaces `file` (links followed) with `bytes` so that its name holds the old or the
// new contents at every moment, even when the process is killed: a new file under a
// unique temporary name is written and flushed to the disk, the old file gets the
// backup name as a second name (it never leaves its own), and the new file is renamed
// over it. The permissions of the old file are kept; a read-only file or one that is no
// regular file is refused. A failure leaves the file and its backup as they were, removes
// the temporary file and raises a DatorkaError.
void SaveFileWithBackup(FileAccess& fs, const QString& file, QByteArrayView bytes);
// The same without a backup: text exports.
void WriteFileReplacing(FileAccess& fs, const QString& file, QByteArrayView bytes);

// A package's file name ends with this; the name before it is the package's name.
inline constexpr QLatin1StringView kPackageSuffix { ".imp" };
// The package files of a folder (with a trailing delimiter), in order of name.
QStringList PackageFiles(const FileAccess& fs, const QString& folder);
