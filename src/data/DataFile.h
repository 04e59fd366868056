#pragma once
#include "data/Anniversary.h"
#include "data/ValueStream.h"

#include <QList>
#include <optional>

class FileAccess;

// Reads a data file step by step, in the order of its layout: the optional password
// record, the optional header date, then the entry list. Every failure is a
// DatorkaError with the reader's message ("Stream read error", "Invalid property value").
class DataFileReader {
public:
    explicit DataFileReader(QByteArrayView bytes)
        : FReader(bytes)
    {
    }

    // The password record when the next value is a string.
    std::optional<QString> readPasswordRecord();
    // The header date (a date value) when the next value is an extended float.
    std::optional<double> readHeaderDate();
    // The begin of the entry list.
    void beginEntries() { FReader.readListBegin(); }
    // The next record into `entry`; false after the end of the list was read. Records
    // with a kind outside 0..4 or a date outside 0001..9999 are damaged: they are
    // skipped and counted. A record whose second value is no 8-bit integer is a
    // birthday without a kind value.
    bool nextEntry(TAnniversary& entry);
    int skippedRecords() const { return FSkipped; }

private:
    ValueReader FReader;
    int FSkipped = 0;
};

// A whole data file read without unlocking it.
struct DataFileContents {
    std::optional<QString> passwordRecord;
    std::optional<double> headerDate;
    QList<TAnniversary> entries;
    int skippedRecords = 0;
};
DataFileContents ReadDataFile(QByteArrayView bytes);

// The bytes of a data file: the password record when given, the header date when
// given, then the list of records (date, kind as an 8-bit integer, name).
QByteArray WriteDataFile(
    const std::optional<QString>& passwordRecord, std::optional<double> headerDate, const QList<TAnniversary>& entries);

// "data.dtx" -> "data.$$$" and "data.bak"; appended when the name has no extension,
// and also when replacing it would give the file's own name ("x.bak", "x.$$$").
QString TemporaryFileName(const QString& file);
QString BackupFileName(const QString& file);

// Replaces `file` with `bytes` so that a failure at any step leaves the previous file
// readable under its own name: writes the temporary file, flushes it to the disk,
// deletes the old backup, renames the file to the backup and the temporary file to
// the file, checking each step. A failure removes the temporary file, puts the
// previous file back where it had been moved, and raises a DatorkaError.
void SaveFileWithBackup(FileAccess& fs, const QString& file, QByteArrayView bytes);

// Message texts of the data files.
inline constexpr const char16_t* kCannotOpenFile = u"Cannot open file \"%s\". %s";
inline constexpr const char16_t* kCannotCreateFile = u"Cannot create file \"%s\". %s";
inline constexpr const char16_t* kCannotWriteFile = u"Cannot write file \"%s\". %s";
inline constexpr const char16_t* kCannotDeleteFile = u"Cannot delete file \"%s\". %s";
inline constexpr const char16_t* kCannotRenameFile = u"Cannot rename file \"%s\" to \"%s\". %s";
inline constexpr const char16_t* kPreviousFileKept = u" The previous content is in \"%s\".";
