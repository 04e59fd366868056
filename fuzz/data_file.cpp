// A whole data-file load into the entry table, as the overview does it (the password
// prompt answered), then the properties that a save of what was read reads back to the
// same rows and the same records kept unread, byte for byte, and that saving that again
// gives the very same bytes; and that a text export of it imports again to the same rows,
// every name as it was (composed) but for its line breaks, written as spaces and counted.
#include "FuzzSupport.h"
#include "data/DataFile.h"
#include "data/EntryDocument.h"
#include "data/TextExchange.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const Regional regional(Regional::Czech);
    static const FixedClock clock(QDate(2024, 6, 15));
    FuzzPrompter prompter;
    FuzzFiles files;
    files.files[QStringLiteral("/f/data.dtx")]
        = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    EntryDocument doc(regional, clock, prompter, files);
    bool complete = true;
    try {
        doc.LoadEntries(QStringLiteral("/f/data.dtx"), true, true);
        complete = !doc.loadFailed(QStringLiteral("/f/data.dtx"));
    } catch (const DatorkaError& e) {
        FUZZ_CHECK(!e.message().isEmpty());
        complete = false;
    }
    FUZZ_CHECK(!doc.isLoading());
    FUZZ_CHECK(doc.table().rows() >= 1 && doc.table().row(doc.table().rows() - 1).isBlank());
    if (!complete)
        return 0;

    // Only stored rows come back: a dated row, or a name day with a name.
    QList<TEntryRow> stored;
    for (int r = 0; r < doc.table().RecordCount(); ++r)
        if (RowIsStored(doc.table().row(r)))
            stored.append(doc.table().row(r));
    const double header = doc.headerDate();
    doc.SaveEntries(QStringLiteral("/f/out.dtx"), false, true);
    EntryDocument again(regional, clock, prompter, files);
    again.LoadEntries(QStringLiteral("/f/out.dtx"), true, true);
    FUZZ_CHECK(again.table().RecordCount() == stored.size());
    for (int r = 0; r < again.table().RecordCount(); ++r)
        FUZZ_CHECK(again.table().row(r) == stored.at(r));
    FUZZ_CHECK(again.headerDate() == header || (header != header && again.headerDate() != again.headerDate()));
    FUZZ_CHECK(again.locked() == doc.locked());

    // Every record the reader could not read is kept as it was in the input.
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    FUZZ_CHECK(again.unreadRecords().size() == doc.unreadRecords().size());
    for (qsizetype i = 0; i < doc.unreadRecords().size(); ++i) {
        FUZZ_CHECK(input.contains(doc.unreadRecords().at(i).bytes));
        FUZZ_CHECK(again.unreadRecords().at(i).bytes == doc.unreadRecords().at(i).bytes);
    }
    again.SaveEntries(QStringLiteral("/f/again.dtx"), false, true);
    FUZZ_CHECK(files.files.value(QStringLiteral("/f/again.dtx")) == files.files.value(QStringLiteral("/f/out.dtx")));

    // Any name a data file holds survives a text file; only a line break changes.
    const TextExport exported = doc.ExportEntries(QStringLiteral("/f/out.txt"), true, true);
    FUZZ_CHECK(exported.unreadLeftOut == doc.unreadRecords().size());
    EntryDocument text(regional, clock, prompter, files);
    text.LoadEntries(QStringLiteral("/f/out.txt"), false, false);
    FUZZ_CHECK(text.table().RecordCount() == stored.size());
    int broken = 0;
    for (int r = 0; r < text.table().RecordCount() && r < stored.size(); ++r) {
        const TEntryRow& back = text.table().row(r);
        QString name = stored.at(r).Name;
        if (name.contains(u'\r') || name.contains(u'\n'))
            ++broken;
        name.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
        // Accents stored as combining characters are written composed.
        FUZZ_CHECK(back.Name == name.normalized(QString::NormalizationForm_C));
        FUZZ_CHECK(back.Type == stored.at(r).Type);
        FUZZ_CHECK(back.Date == stored.at(r).Date);
    }
    FUZZ_CHECK(exported.changedNames == broken);
    return 0;
}
