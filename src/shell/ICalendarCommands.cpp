// Calendars of other programs: the export of the data files as an iCalendar file and the
// merge of one into the private or the public list.
#include "shell/ICalendarCommands.h"

#include "data/DataFile.h"
#include "data/EntryDocument.h"
#include "data/EntryTable.h"
#include "data/ICalendar.h"
#include "data/VCard.h"
#include "editor/EventForm.h"
#include "help/HelpContexts.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "shell/CommandContext.h"
#include "shell/DataFileCommands.h"
#include "shell/DataLocations.h"
#include "shell/MainForm.h"
#include "shell/SearchProgress.h"
#include "shell/ShellSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>
#include <memory>

using namespace ICalendarCommandTexts;

namespace ICalendarCommands {

// Asks for a file to save, starting in the documents folder, and writes the public and private
// data files there as iCalendar. It then lists in one message whatever the export left out. A
// cancelled dialog means nothing is read or written.
void Export(const CommandContext& c)
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Save;
    request.caption = kExportTitle;
    request.directory = c.settings.locations().system().documentsFolder;
    request.fileName = kExportFileName;
    request.filter = kICalendarFilter;
    request.defaultSuffix = kICalendarSuffix;
    const std::optional<QString> file = c.prompter.chooseFile(request);
    if (!file)
        return;
    // The chosen path passes RefuseProgramFile before anything is read or written.
    DataFileCommands::RefuseProgramFile(c, *file);
    // The public and private entries as the widget shows them, with the name days it
    // highlights in the calendar now chosen.
    const DataFilePaths paths = c.settings.locations().currentPaths();
    const IcsExportInput in = ReadExportSources(c.files, paths.publicDataFile, paths.privateDataFile);
    IcsExportOptions options;
    options.stamp = c.clock.now();
    options.watchedCalendar = &c.calendar;
    // Name days follow the Slovak list only when that calendar is the one chosen.
    options.slovak = c.calendar.calendar() == NameDayCalendar::Slovak;
    const IcsExport out = WriteICalendar(in.sources, options);
    WriteFileReplacing(c.files, *file, out.bytes);

    QStringList leftOut;
    if (!in.keptUnread.isEmpty()) {
        QStringList files;
        for (const auto& [path, count] : in.keptUnread)
            files.append(formatMessage(kExportUnreadInFile, { QFileInfo(path).fileName(), QString::number(count) }));
        leftOut.append(kExportLeftOutUnread + files.join(QStringLiteral(", ")));
    }
    if (out.afterLastYear > 0)
        leftOut.append(
            formatMessage(kExportLeftOutLate, { QString::number(kIcsLastYear), QString::number(out.afterLastYear) }));
    if (out.nameDaysWithoutDay > 0)
        leftOut.append(formatMessage(kExportLeftOutNoNameDay, { QString::number(out.nameDaysWithoutDay) }));
    // The parts are joined with a comma and a line break and closed with a full stop. With no part
    // there is no message.
    if (!leftOut.isEmpty())
        c.prompter.information(kExportLeftOut + leftOut.join(QStringLiteral(",\r\n")) + u'.');
}

namespace {
// What differs between the merge of a calendar and that of an address book.
struct MergeKind {
    // The texts are held by reference, so the strings they name must outlive each MergeKind.
    const QString& privateTitle;
    const QString& publicTitle;
    const QString& filter;
    const QString& suffix;
    const QString& progressCaption;
    const QString& nothingToMerge;
    const QString& merged;
    const QString& skipped;
    // Parses the bytes into new entries, keeping out what `existing` already holds, and calls
    // keepGoing with a done count and a total to learn whether to continue.
    std::function<IcsImport(const QByteArray& bytes, const CommandContext& c, const QList<TAnniversary>& existing,
        const std::function<bool(qint64, qint64)>& keepGoing)>
        read;
};

// Runs a merge in four steps. It picks the file, reads it whole, and parses it against the stored
// entries of the chosen list under a progress window. It then reports the result and opens the
// event form with the new rows appended, for the user to review and store. Cancelling either
// window, or a result with no entries, leaves the data unchanged; a read or parse error is thrown
// as a DatorkaError that names the file.
void MergeFile(const CommandContext& c, bool isPublic, const MergeKind& kind)
{
    const DataLocations& locations = c.settings.locations();
    FileDialogRequest r
        = OpenFileRequest(isPublic ? kind.publicTitle : kind.privateTitle, kind.filter, kind.suffix, QString());
    r.directory = locations.system().documentsFolder;
    const auto chosen = c.prompter.chooseFile(r);
    if (!chosen)
        return;
    const QString shown = QFileInfo(*chosen).fileName();
    // A file that cannot be read or is no calendar ends the command before the overview
    // opens.
    QByteArray bytes;
    {
        QString error;
        if (!c.files.readAll(*chosen, bytes, error))
            throw DatorkaError(formatMessage(FileAccessTexts::kCannotOpenFile, { *chosen, error }));
    }
    {
        // The form is shown only at the end; leaving this block destroys it before showChanges
        // runs.
        TEventForm form(c.editorServices(), &c.form);
        // What the list the calendar goes into holds already is not taken again.
        const QString& flag = isPublic ? PublicFlag() : PrivateFlag();
        QList<TAnniversary> existing;
        const QList<TEntryRow>& rows = form.document().table().allRows();
        for (const TEntryRow& row : rows) {
            // Only stored rows of the target list count as existing; rows of the other list, or
            // rows not stored, keep nothing out.
            if (row.Flag != flag || !RowIsStored(row))
                continue;
            try {
                existing.append(RowToEntry(row, c.regional));
            } catch (const DatorkaError&) {
                // A date cell that is no date matches no event.
            }
        }
        IcsImport calendar;
        {
            // A large calendar takes a while: the progress window tells how far it is,
            // and its Storno ends the command with nothing changed.
            BusyProgress busy(c.form, kind.progressCaption, HelpContext::DataFilesMenu);
            try {
                // Reports a percentage and returns the answer of busy.report as keepGoing; for
                // example, 250 done of 1000 shows "25".
                calendar = kind.read(bytes, c, existing, [&](qint64 done, qint64 total) {
                    return busy.report(formatMessage(kMergeProgress, { QString::number(done * 100 / total) }));
                });
            } catch (const IcsCancelled&) {
                return;
            } catch (const DatorkaError& e) {
                // Other errors are thrown again with the file's native path in front of the
                // reader's message.
                throw DatorkaError(formatMessage(kCalendarInFile, { QDir::toNativeSeparators(*chosen), e.message() }));
            }
        }
        // The raw file is no longer needed after parsing and is released before the form runs.
        bytes = QByteArray();

        QStringList said;
        said.append(calendar.entries.isEmpty()
                ? formatMessage(kind.nothingToMerge, { shown })
                : formatMessage(kind.merged, { shown, QString::number(calendar.entries.size()) }));
        if (!calendar.skipped.isEmpty()) {
            said.append(QString());
            said.append(formatMessage(kind.skipped, { QString::number(calendar.skipped.size()) }));
            // At most kICalendarSkippedShown skipped items are listed, each with its summary and
            // reason. The rest are counted in one line; for example, 3 over the limit gives 3.
            for (qsizetype i = 0; i < calendar.skipped.size() && i < kICalendarSkippedShown; ++i)
                said.append(formatMessage(
                    kICalendarSkippedLine, { calendar.skipped.at(i).summary, calendar.skipped.at(i).reason }));
            if (calendar.skipped.size() > kICalendarSkippedShown)
                said.append(formatMessage(
                    kICalendarSkippedMore, { QString::number(calendar.skipped.size() - kICalendarSkippedShown) }));
        }
        c.prompter.information(said.join(QStringLiteral("\r\n")));
        // With nothing new the form is never shown and the list stays as it was.
        if (calendar.entries.isEmpty())
            return;

        QList<TEntryRow> merged;
        merged.reserve(calendar.entries.size());
        for (TAnniversary& entry : calendar.entries) {
            // Every merged entry goes to the list the user chose: Personal for the private list,
            // not Personal for the public one.
            entry.Personal = !isPublic;
            merged.append(EntryToRow(entry, c.regional));
        }
        form.AppendRows(std::move(merged));
        // Closing asks whether to store the merged list.
        form.setModified(true);
        form.exec();
    }
    // What was stored shows at once.
    c.showChanges();
}
} // namespace

void Merge(const CommandContext& c, bool isPublic)
{
    // Built once per run. The calendar reader also takes today's date from the clock.
    static const MergeKind calendars { kMergeICalendarPrivateTitle, kMergeICalendarPublicTitle, kICalendarFilter,
        kICalendarSuffix, kMergeProgressCaption, kICalendarNothingToMerge, kICalendarMerged, kICalendarSkipped,
        [](const QByteArray& bytes, const CommandContext& context, const QList<TAnniversary>& existing,
            const std::function<bool(qint64, qint64)>& keepGoing) {
            return ReadICalendar(bytes, context.clock.today(), existing, keepGoing);
        } };
    MergeFile(c, isPublic, calendars);
}

void MergeContacts(const CommandContext& c, bool isPublic)
{
    // The vCard reader does not use the context.
    static const MergeKind contacts { kMergeVCardPrivateTitle, kMergeVCardPublicTitle, kVCardFilter, kVCardSuffix,
        kMergeVCardProgressCaption, kVCardNothingToMerge, kVCardMerged, kVCardSkipped,
        [](const QByteArray& bytes, const CommandContext&, const QList<TAnniversary>& existing,
            const std::function<bool(qint64, qint64)>& keepGoing) { return ReadVCard(bytes, existing, keepGoing); } };
    MergeFile(c, isPublic, contacts);
}

} // namespace ICalendarCommands
