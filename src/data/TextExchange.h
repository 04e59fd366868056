#pragma once
#include "data/Anniversary.h"

#include <QByteArray>
#include <QStringList>
#include <optional>

// The semicolon-separated text exchange format: one entry per line, the fields kind,
// name and date. A field that contains ";" or a double quote is enclosed in double
// quotes, a double quote inside doubled.

// The description of the format shown after every rejected line.
QString ImportFormatDescription();

// Messages of a rejected line (%d: the line number counted from 1).
inline constexpr const char16_t* kLineBreaksFormat = u"Řádek %d neodpovídá pravidlům formátu pro import.";
inline constexpr const char16_t* kLineFieldCount = u"Řádek %d obsahuje neplatný počet položek.";
inline constexpr const char16_t* kLineKind = u"Neplatný typ záznamu na řádku %d.";
inline constexpr const char16_t* kLineDate = u"Neplatný formát data na řádku %d. %s";
// The date reader's own message inside kLineDate.
inline constexpr const char16_t* kNotAValidDate = u"'%s' is not a valid date";

// The text of an imported file. A UTF-8 byte-order mark, or bytes that are valid UTF-8
// and not plain ASCII, make it UTF-8 (as today's spreadsheets write it); anything else
// is code page 1250. The text comes back in composed form (NFC).
QString DecodeTextFile(QByteArrayView bytes);
// Lines end with CR LF, LF or CR; a break at the very end starts no further line.
QStringList SplitTextLines(const QString& text);

// The fields of one line; nothing when the quoting rules are broken. A quoted field
// without its closing quote takes the whole rest of the line.
std::optional<QStringList> SplitImportLine(const QString& line);

// One imported line as a row ("PUBLIC" or "PRIVATE" after isPublic), or a DatorkaError
// with the line's message.
TEntryRow ParseImportLine(const QString& line, int lineNumber, const Regional& regional, bool isPublic);

// The text of the Abort/Ignore box of a rejected line.
QString RejectedLineText(const QString& message, const QString& line);

// A field as written by the export: quoted (quotes doubled) when it holds ";" or a
// double quote, so every exported line reads back to the same fields.
QString QuoteField(const QString& field);
// One exported line without its CR LF: kind name, name and date text.
QString ExportLine(const TEntryRow& row);
// Export lines as the bytes of the file: code page 1250, each line ended by CR LF.
QByteArray EncodeExportText(const QStringList& lines);
