#include "data/TextExchange.h"

#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/ValueStream.h"

using namespace TextExchangeTexts;

QString ImportFormatDescription()
{
    return TextExchangeTexts::kImportFormat;
}

QString DecodeTextFile(QByteArrayView bytes)
{
    // UTF-8 may carry accents as separate combining characters; the program works with
    // the composed letters the calendar and code page 1250 use. (Code page 1250 has no
    // combining characters, so its text is composed already.)
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeUtf8(bytes.sliced(3)).normalized(QString::NormalizationForm_C);
    bool ascii = true;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (!ascii && bytes.isValidUtf8())
        return decodeUtf8(bytes).normalized(QString::NormalizationForm_C);
    return decodeCp1250(bytes);
}

// The raw lines of a file, one buffer at a time: the bytes between line breaks (CR LF,
// LF or CR), at most `limit` of them kept per line.
class ImportLineReader::Scanner {
public:
    explicit Scanner(std::unique_ptr<ReadableFile> file)
        : FFile(std::move(file))
        , FBuffer(64 * 1024, Qt::Uninitialized)
    {
    }

    // False after the last line; raises DatorkaError on a read error.
    // `ended`: the line was ended by a line break, not by the end of the file.
    bool next(QByteArray& line, bool& tooLong, qsizetype limit, const QString& path, bool* ended = nullptr)
    {
        line.clear();
        tooLong = false;
        if (ended)
            *ended = false;
        bool any = false;
        for (;;) {
            if (FPos == FEnd && !fill(path))
                return any;
            if (FAfterCr) {
                FAfterCr = false;
                if (FBuffer.at(FPos) == '\n') {
                    ++FPos;
                    continue;
                }
            }
            any = true;
            const char* start = FBuffer.constData() + FPos;
            qsizetype n = 0;
            while (FPos + n < FEnd && start[n] != '\r' && start[n] != '\n')
                ++n;
            const qsizetype room = limit - line.size();
            if (n > room)
                tooLong = true;
            line.append(start, std::min(n, std::max<qsizetype>(room, 0)));
            FPos += n;
            if (FPos < FEnd) {
                FAfterCr = FBuffer.at(FPos) == '\r';
                ++FPos;
                if (ended)
                    *ended = true;
                return true;
            }
        }
    }

private:
    bool fill(const QString& path)
    {
        const qint64 n = FFile->read(FBuffer.data(), FBuffer.size());
        if (n < 0)
            throw DatorkaError(formatMessage(FileAccessTexts::kCannotOpenFile, { path, FFile->errorString() }));
        // A text file holds entries as a data file does: the same limit, so that a sparse
        // file of gigabytes (or one that keeps growing) is not read to its end.
        FTotal += n;
        if (FTotal > kMaxDataFileSize)
            throw DatorkaError(
                formatMessage(FileAccessTexts::kCannotOpenFile, { path, TooLargeReason(kMaxDataFileSize) }));
        FPos = 0;
        FEnd = static_cast<qsizetype>(n);
        return n > 0;
    }

    std::unique_ptr<ReadableFile> FFile;
    QByteArray FBuffer;
    qsizetype FPos = 0;
    qsizetype FEnd = 0;
    qint64 FTotal = 0;
    bool FAfterCr = false;
};

ImportLineReader::ImportLineReader(FileAccess& fs, const QString& path)
    : FFiles(fs)
    , FPath(path)
{
    // The encoding is that of the whole file (as DecodeTextFile chooses it): a UTF-8 mark,
    // or text that is not plain ASCII and is valid UTF-8 throughout. Line breaks never
    // fall inside a UTF-8 sequence, so the file is valid when every line is.
    std::unique_ptr<Scanner> first = open();
    QByteArray bytes;
    bool tooLong = false;
    bool ascii = true;
    bool valid = true;
    bool mark = false;
    for (bool firstLine = true; first->next(bytes, tooLong, kMaxImportLineBytes, FPath); firstLine = false) {
        if (firstLine && bytes.startsWith("\xEF\xBB\xBF")) {
            mark = true;
            break;
        }
        if (tooLong)
            continue; // rejected in any encoding
        if (ascii)
            for (char c : bytes)
                if (static_cast<unsigned char>(c) >= 0x80) {
                    ascii = false;
                    break;
                }
        if (valid && !QByteArrayView(bytes).isValidUtf8())
            valid = false;
    }
    FUtf8 = mark || (!ascii && valid);
    FScanner = open();
}

ImportLineReader::~ImportLineReader() = default;

std::unique_ptr<ImportLineReader::Scanner> ImportLineReader::open()
{
    QString error;
    std::unique_ptr<ReadableFile> file = FFiles.openForReading(FPath, error);
    if (!file)
        throw DatorkaError(formatMessage(FileAccessTexts::kCannotOpenFile, { FPath, error }));
    return std::make_unique<Scanner>(std::move(file));
}

bool ImportLineReader::next(Line& line)
{
    QByteArray bytes;
    bool ended = false;
    if (!FScanner->next(bytes, line.tooLong, kMaxImportLineBytes, FPath, &ended))
        return false;
    QByteArrayView view(bytes);
    if (FFirst) {
        FFirst = false;
        // The mark is no text: a file holding only the mark has no line.
        if (FUtf8 && view.startsWith("\xEF\xBB\xBF")) {
            view = view.sliced(3);
            if (view.isEmpty() && !ended)
                return false;
        }
    }
    // UTF-8 may carry accents as separate combining characters: composed, as in
    // DecodeTextFile.
    line.text = FUtf8 ? decodeUtf8(view).normalized(QString::NormalizationForm_C) : decodeCp1250(view);
    return true;
}

QStringList SplitTextLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

std::optional<QStringList> SplitImportLine(const QString& line)
{
    QStringList fields;
    const qsizetype n = line.size();
    qsizetype i = 0;
    for (;;) {
        // i is a field start.
        if (i < n && line.at(i) == u'"') {
            QString field;
            ++i;
            bool closed = false;
            while (i < n) {
                if (line.at(i) == u'"') {
                    if (i + 1 < n && line.at(i + 1) == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                field += line.at(i++);
            }
            fields.append(field);
            if (!closed || i == n)
                return fields; // an unclosed quote takes the rest of the line
            if (line.at(i) != u';')
                return std::nullopt;
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < n && line.at(i) != u';') {
            if (line.at(i) == u'"')
                return std::nullopt;
            ++i;
        }
        fields.append(line.mid(start, i - start));
        if (i == n)
            return fields;
        ++i; // past ";": a next field starts, possibly empty at the end of the line
    }
}

std::optional<TEntryRow> TryParseImportLine(
    const QString& line, qint64 lineNumber, const Regional& regional, bool isPublic, QString& message)
{
    // A rejected line is no exception: a file of thousands of bad lines is rejected line
    // by line, and throwing for each cost far more than the check itself.
    const QString number = QString::number(lineNumber);
    const auto fields = SplitImportLine(line);
    if (!fields) {
        message = formatMessage(kLineBreaksFormat, { number });
        return std::nullopt;
    }
    if (fields->size() != 3) {
        message = formatMessage(kLineFieldCount, { number });
        return std::nullopt;
    }
    const auto kind = KindOfImportField(fields->at(0));
    if (!kind) {
        message = formatMessage(kLineKind, { number });
        return std::nullopt;
    }
    TEntryRow row;
    if (*kind != akNameDay) {
        const auto day = TryTextToDate(regional, fields->at(2));
        if (!day) {
            message = formatMessage(kLineDate, { number, formatMessage(kNotAValidDate, { fields->at(2) }) });
            return std::nullopt;
        }
        SetDateCell(row, regional, *day);
    }
    row.Type = KindName(*kind);
    row.Name = fields->at(1);
    row.Flag = isPublic ? PublicFlag() : PrivateFlag();
    return row;
}

TEntryRow ParseImportLine(const QString& line, qint64 lineNumber, const Regional& regional, bool isPublic)
{
    QString message;
    std::optional<TEntryRow> row = TryParseImportLine(line, lineNumber, regional, isPublic, message);
    if (!row)
        throw DatorkaError(message);
    return std::move(*row);
}

QString RejectedLineText(const QString& message, const QString& line)
{
    return message + QStringLiteral("\r\n") + line + QStringLiteral("\r\n\r\n") + ImportFormatDescription();
}

QString QuoteField(const QString& field)
{
    if (!field.contains(u';') && !field.contains(u'"'))
        return field;
    QString quoted = field;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString ExportField(const QString& field)
{
    QString text = field.normalized(QString::NormalizationForm_C);
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

QString ExportLine(const TEntryRow& row)
{
    return QuoteField(ExportField(row.Type)) + u';' + QuoteField(ExportField(row.Name)) + u';'
        + QuoteField(ExportField(row.Date));
}

TextExport ExportText(const QList<TEntryRow>& rows)
{
    TextExport result;
    QString text;
    for (const TEntryRow& row : rows) {
        if (row.Name.contains(u'\r') || row.Name.contains(u'\n'))
            ++result.changedNames;
        text += ExportLine(row);
        text += QStringLiteral("\r\n");
    }
    result.bytes = EncodeTextFile(text, &result.utf8);
    // Lines as the import counts them (the byte-order mark with the first one): a line
    // it would refuse is not written.
    qsizetype start = 0;
    for (int line = 0; line < rows.size(); ++line) {
        const qsizetype end = result.bytes.indexOf("\r\n", start);
        if (end - start > kMaxImportLineBytes)
            throw DatorkaError(formatMessage(
                kExportLineTooLong, { rows.at(line).Name.left(40), QString::number(kMaxImportLineBytes) }));
        start = end + 2;
    }
    return result;
}

QByteArray EncodeTextFile(const QString& text, bool* utf8)
{
    // Code page 1250 only when it gives back every character and our own import would
    // not take its bytes for UTF-8 ("RŮŽENA" is valid UTF-8 in code page 1250 bytes).
    QByteArray cp1250 = encodeCp1250(text);
    const bool fits = decodeCp1250(cp1250) == text && DecodeTextFile(cp1250) == text;
    if (utf8)
        *utf8 = !fits;
    if (fits)
        return cp1250;
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

QString TextExportNotice(const TextExport& result)
{
    QStringList lines;
    if (result.utf8)
        lines.append(kExportedAsUtf8);
    if (result.changedNames > 0)
        lines.append(formatMessage(kExportLineBreaks, { QString::number(result.changedNames) }));
    if (result.unreadLeftOut > 0)
        lines.append(formatMessage(kExportUnreadLeftOut, { QString::number(result.unreadLeftOut) }));
    return lines.join(QStringLiteral("\r\n"));
}
