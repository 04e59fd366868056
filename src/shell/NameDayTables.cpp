/*
 * Converts the name-day tables between their text form and the value stream the calendar loads,
 * reading and writing every file through FileAccess in the given folder. ImportTables parses both
 * text tables into streams before writing either .DAT file, so a parse error in the second table
 * leaves both targets untouched. ExportTable reads one stream and writes its rows as text lines,
 * replacing the target by way of a temporary name. Errors whose message does not already name the
 * file get the native path put in front.
 */
#include "shell/NameDayTables.h"

#include "calendar/CalendarTable.h"
#include "data/DataFile.h"
#include "data/TextExchange.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"

#include <QDir>
#include <array>

namespace NameDayTables {
namespace {

// Reads the whole file or raises DatorkaError with a message built from the path and the file
// access's error text.
QByteArray readWhole(FileAccess& files, const QString& path)
{
    QByteArray bytes;
    QString error;
    if (!files.readAll(path, bytes, error))
        throw DatorkaError(formatMessage(FileAccessTexts::kCannotOpenFile, { path, error }));
    return bytes;
}

} // namespace

void ImportTables(FileAccess& files, const QString& folder)
{
    const QDir dir(folder);
    const std::array<std::pair<QString, QString>, 2> pairs { {
        { QStringLiteral("SVATKY.TXT"), QStringLiteral("SVATKY_CZ.DAT") },
        { QStringLiteral("SVATKY_SLO.TXT"), QStringLiteral("SVATKY_SL.DAT") },
    } };
    std::array<QByteArray, 2> streams;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const QString source = dir.filePath(pairs[i].first);
        try {
            streams[i]
                = CalendarTable::writeStream(CalendarTable::parseTextRows(DecodeTextFile(readWhole(files, source))));
        } catch (const DatorkaError& e) {
            // A message that already contains the path, such as readWhole's, passes on unchanged;
            // any other, such as a parse error, gets the native path in front, so the file is
            // named exactly once.
            if (e.message().contains(source))
                throw;
            throw DatorkaError(
                formatMessage(NameDayTablesTexts::kInFile, { QDir::toNativeSeparators(source), e.message() }));
        }
    }
    // Writing starts only after both tables were parsed.
    for (size_t i = 0; i < pairs.size(); ++i)
        WriteFileReplacing(files, dir.filePath(pairs[i].second), streams[i]);
}

void ExportTable(FileAccess& files, const QString& folder)
{
    const QDir dir(folder);
    const QString source = dir.filePath(QStringLiteral("Svatky.dat"));
    TSvatky table;
    int rows = 0;
    try {
        rows = CalendarTable::readStream(readWhole(files, source), table);
    } catch (const DatorkaError& e) {
        if (e.message().contains(source))
            throw;
        throw DatorkaError(
            formatMessage(NameDayTablesTexts::kInFile, { QDir::toNativeSeparators(source), e.message() }));
    }
    QString text;
    // Rows beyond kCalendarRows are left out even when the stream reports more; each line ends
    // with CRLF.
    for (int i = 0; i < rows && i < kCalendarRows; ++i)
        text += CalendarTable::rowToText(table[static_cast<size_t>(i)]) + QStringLiteral("\r\n");
    const QString target = dir.filePath(kExportedTable);
    // The previous table stays as the backup, and its name holds a whole table at every
    // moment.
    const QString backup = dir.filePath(QStringLiteral("svatky.bak"));
    // The callback gives, for the target, the temporary name the new text is written to first and
    // the backup name.
    ReplaceFileContents(files, target, EncodeTextFile(text), [&backup](const QString& file) {
        return ReplaceNames { TemporaryFileName(file), backup };
    });
}

} // namespace NameDayTables
