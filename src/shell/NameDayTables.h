#pragma once
#include <QString>

class FileAccess;

namespace NameDayTablesTexts {
// A table's message that does not name its file: the file, then the message.
inline const QString kInFile = QStringLiteral("%s: %s");
} // namespace NameDayTablesTexts

// Maintenance of the name-day tables (hidden menu items), on fixed file names in one
// folder: the commands pass the current working folder.
namespace NameDayTables {
// The text table ExportTable writes, in the folder it is given.
inline const QString kExportedTable = QStringLiteral("svatky.txt");
// "SVATKY.TXT" into "SVATKY_CZ.DAT" and "SVATKY_SLO.TXT" into "SVATKY_SL.DAT": each text
// table of 366 lines as the value stream the calendar loads. Both tables are read before
// anything is written. Raises DatorkaError naming the file.
void ImportTables(FileAccess& files, const QString& folder);
// The rows of "Svatky.dat" as the text table "svatky.txt"; the text table that was there
// is kept as "svatky.bak". Nothing is touched when the stream cannot be read.
void ExportTable(FileAccess& files, const QString& folder);
} // namespace NameDayTables
