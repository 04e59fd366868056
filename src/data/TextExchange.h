#pragma once
#include "data/Anniversary.h"

#include <QByteArray>
#include <QStringList>
#include <memory>
#include <optional>

class FileAccess;

// The semicolon-separated text exchange format: one entry per line, the fields kind,
// name and date. A field that contains ";" or a double quote is enclosed in double
// quotes, a double quote inside doubled.

// The description of the format shown after every rejected line.
QString ImportFormatDescription();

namespace TextExchangeTexts {
// The description of the format, shown after every rejected line.
inline const QString kImportFormat = QStringLiteral(
    "Formát textového souboru pro import:\r\n"
    "Každý řádek obsahuje jeden záznam o třech položkách. Každá položka je oddělena středníkem (;). "
    "Pokud položka obsahuje středník nebo uvozovky, musí být uzavřena do uvozovek (\"). "
    "Uvozovky se vloží jako dvoje uvozovky za sebou (Např. Petr \"Makovec\" musí být uloženo jako "
    "\"Petr \"\"Makovec\"\"\"). První pole obsahuje typ záznamu, druhé jméno a třetí datum. "
    "Pokud není uvedeno datum, nesmí být pole vynecháno (v tom případě jméno následuje pouze středník). "
    "Typ záznamu může být N (narozeniny), V (výročí), U (událost), P (připomenutí) nebo S (svátek).");
// Messages of a rejected line (%d: the line number counted from 1).
inline const QString kLineBreaksFormat = QStringLiteral("Řádek %d neodpovídá pravidlům formátu pro import.");
inline const QString kLineFieldCount = QStringLiteral("Řádek %d obsahuje neplatný počet položek.");
inline const QString kLineKind = QStringLiteral("Neplatný typ záznamu na řádku %d.");
inline const QString kLineDate = QStringLiteral("Neplatný formát data na řádku %d. %s");
// The date reader's own message inside kLineDate.
inline const QString kNotAValidDate = QStringLiteral("„%s“ není platné datum");
inline const QString kLineTooLong = QStringLiteral("Řádek %d je delší než %d bajtů.");
// The export keeps the import's bound, so that what it writes reads back.
inline const QString kExportLineTooLong = QStringLiteral(
    "Záznam „%s…“ je pro textový soubor příliš dlouhý: řádek smí mít nejvýš %d bajtů. Soubor se nezapsal.");
inline const QString kExportedAsUtf8
    = QStringLiteral("Soubor byl uložen v kódování UTF-8, protože některá jména by se v kódování Windows-1250 "
                     "nenačetla zpět beze změny.");
inline const QString kExportLineBreaks = QStringLiteral("Počet jmen, v nichž byl konec řádku zapsán jako mezera: %d.");
inline const QString kExportUnreadLeftOut
    = QStringLiteral("Počet záznamů, kterým tato verze nerozumí a které textový soubor nepojme: %d.");
} // namespace TextExchangeTexts

// The text of an imported file. A UTF-8 byte-order mark, or bytes that are valid UTF-8
// and not plain ASCII, make it UTF-8 (as today's spreadsheets write it); anything else
// is code page 1250. The text comes back in composed form (NFC).
QString DecodeTextFile(QByteArrayView bytes);
// Lines end with CR LF, LF or CR; a break at the very end starts no further line.
QStringList SplitTextLines(const QString& text);

// The longest line the import reads, in bytes: a line of three fields never comes near
// it, and a longer one is rejected without being held in memory.
inline constexpr qsizetype kMaxImportLineBytes = 64 * 1024;

// An import file read line by line, so memory stays within one line however large the
// file is: the lines and their text are those of SplitTextLines(DecodeTextFile(the whole
// file)). A line longer than kMaxImportLineBytes comes back cut to its start and marked
// too long. The file is read twice: once to choose the encoding, once for the lines. A file
// larger than a data file may be (kMaxDataFileSize) is refused as a data file is.
class ImportLineReader {
public:
    // Raises DatorkaError (kCannotOpenFile) when the file cannot be read.
    ImportLineReader(FileAccess& fs, const QString& path);
    ~ImportLineReader();

    struct Line {
        QString text;
        bool tooLong = false;
    };
    // The next line; false after the last one. Raises DatorkaError on a read error.
    bool next(Line& line);

private:
    class Scanner;
    std::unique_ptr<Scanner> open();

    FileAccess& FFiles;
    QString FPath;
    bool FUtf8 = false;
    bool FFirst = true;
    std::unique_ptr<Scanner> FScanner;
};

// The fields of one line; nothing when the quoting rules are broken. A quoted field
// without its closing quote takes the whole rest of the line.
std::optional<QStringList> SplitImportLine(const QString& line);

// One imported line as a row ("PUBLIC" or "PRIVATE" after isPublic), or nothing with the
// line's message in `message`.
std::optional<TEntryRow> TryParseImportLine(
    const QString& line, qint64 lineNumber, const Regional& regional, bool isPublic, QString& message);
// The same, raising a DatorkaError with the message.
TEntryRow ParseImportLine(const QString& line, qint64 lineNumber, const Regional& regional, bool isPublic);

// The text of the Abort/Ignore box of a rejected line.
QString RejectedLineText(const QString& message, const QString& line);

// A field as written by the export: quoted (quotes doubled) when it holds ";" or a
// double quote, so every exported line reads back to the same fields.
QString QuoteField(const QString& field);
// A field's text for the export: composed (NFC), each line break (CR LF, CR or LF) a
// space, since a line break would end the line.
QString ExportField(const QString& field);
// One exported line without its CR LF: kind name, name and date text.
QString ExportLine(const TEntryRow& row);

// The exported text of rows, and what the user is told about it.
struct TextExport {
    QByteArray bytes;
    // Code page 1250, as existing files and other programs expect, when every name
    // fits it and the import reads the bytes back as code page 1250; otherwise UTF-8
    // with a byte-order mark, which the import reads as UTF-8.
    bool utf8 = false;
    int changedNames = 0; // names whose line breaks were written as spaces
    int unreadLeftOut = 0; // records kept unread, which a text file cannot hold
};
// The lines of the rows, each ended by CR LF, in the encoding above.
TextExport ExportText(const QList<TEntryRow>& rows);
// Text for a file in the encoding above; `utf8` tells which one it got.
QByteArray EncodeTextFile(const QString& text, bool* utf8 = nullptr);
// What a window tells the user after an export (Czech); empty when there is nothing.
QString TextExportNotice(const TextExport& result);
