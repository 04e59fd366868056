// The text import on arbitrary bytes (every rejected line ignored), then the property
// that an export of what was read imports again to the same stored rows.
#include "FuzzSupport.h"
#include "data/EntryDocument.h"
#include "data/TextExchange.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/ValueStream.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const Regional regional(Regional::Czech);
    static const FixedClock clock(QDate(2024, 6, 15));
    FuzzPrompter prompter;
    FuzzFiles files;
    files.files[QStringLiteral("/f/in.txt")]
        = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // The import reads the file a line at a time: the lines are those of the whole file.
    {
        QStringList streamed;
        ImportLineReader reader(files, QStringLiteral("/f/in.txt"));
        ImportLineReader::Line line;
        while (reader.next(line)) {
            FUZZ_CHECK(!line.tooLong || size > kMaxImportLineBytes);
            streamed.append(line.text);
        }
        if (size <= kMaxImportLineBytes)
            FUZZ_CHECK(streamed == SplitTextLines(DecodeTextFile(files.files.value(QStringLiteral("/f/in.txt")))));
    }

    EntryDocument doc(regional, clock, prompter, files);
    // Every rejected line is ignored, as the command line's --skip-bad-lines does. The
    // box text is checked for the first few only: built for each of thousands of bad
    // lines under the sanitizers it would take the fuzzer's time from the import itself.
    int lastRejected = 0;
    int rejections = 0;
    doc.setRejectedLineHandler([&](int number, const QString& message, const QString& line) {
        FUZZ_CHECK(number > lastRejected);
        FUZZ_CHECK(message.contains(QString::number(number)));
        if (rejections++ < 8) {
            const QString box = RejectedLineText(message, line);
            FUZZ_CHECK(box.startsWith(message + QStringLiteral("\r\n") + line + QStringLiteral("\r\n\r\n")));
            FUZZ_CHECK(box.endsWith(ImportFormatDescription()));
        }
        lastRejected = number;
        return true;
    });
    try {
        doc.LoadEntries(QStringLiteral("/f/in.txt"), false, false);
    } catch (const DatorkaError& e) {
        FUZZ_CHECK(!e.message().isEmpty());
        return 0;
    }
    FUZZ_CHECK(doc.table().row(doc.table().rows() - 1).isBlank());

    // Every name comes back: the export takes UTF-8 whenever code page 1250 would not
    // carry it back unchanged.
    const TextExport result = doc.ExportEntries(QStringLiteral("/f/out.txt"), true, true);
    FUZZ_CHECK(result.bytes == files.files.value(QStringLiteral("/f/out.txt")));
    FUZZ_CHECK(result.changedNames == 0); // an imported name holds no line break
    FUZZ_CHECK(result.utf8 == result.bytes.startsWith("\xEF\xBB\xBF"));

    // Only what a save would store is exported (a name day needs a name).
    QList<TEntryRow> stored;
    for (int r = 0; r < doc.table().RecordCount(); ++r)
        if (RowIsStored(doc.table().row(r)))
            stored.append(doc.table().row(r));
    EntryDocument again(regional, clock, prompter, files);
    again.LoadEntries(QStringLiteral("/f/out.txt"), false, false);
    FUZZ_CHECK(again.table().RecordCount() == stored.size());
    for (int r = 0; r < again.table().RecordCount(); ++r)
        FUZZ_CHECK(again.table().row(r) == stored.at(r));
    return 0;
}
