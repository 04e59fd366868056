// The commands of "&Datové soubory" (moving the data files and the packages folder,
// importing, merging and exporting), "&Balíčky", and the hidden name-day table
// maintenance.
#include "shell/DataFileCommands.h"

#include "data/DataFileLocations.h"
#include "data/EntryDocument.h"
#include "data/ICalendar.h"
#include "editor/EventForm.h"
#include "packages/PackagesForm.h"
#include "platform/DayNumber.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/FileSystem.h"
#include "shell/MainForm.h"
#include "shell/NameDayTables.h"

#include <QDir>
#include <QFileInfo>

using namespace DataFileTexts;

namespace {

FileDialogRequest openDialog(const QString& caption, const QString& filter, const QString& suffix, const QString& name)
{
    FileDialogRequest r;
    r.mode = FileDialogRequest::Open;
    r.caption = caption;
    r.filter = filter;
    r.defaultSuffix = suffix;
    r.fileName = name;
    return r;
}

bool undefinedLocation(const QString& path)
{
    return path.isEmpty() || path == LocationTexts::kNotDefined;
}

} // namespace

QList<ImportStep> ImportLoadOrder(ImportKind kind, const QString& chosen, const DataFilePaths& paths)
{
    const ImportStep publicFile { paths.publicDataFile, true, true };
    const ImportStep privateFile { paths.privateDataFile, false, false };
    QList<ImportStep> steps;
    switch (kind) {
    case ImportKind::ImportPrivate:
        steps = { publicFile, { chosen, false, false } };
        break;
    case ImportKind::ImportPublic:
        steps = { { chosen, true, true }, privateFile };
        break;
    case ImportKind::MergePrivate:
        steps = { publicFile, privateFile, { chosen, false, false } };
        break;
    case ImportKind::MergePublic:
        steps = { publicFile, { chosen, true, true }, privateFile };
        break;
    }
    steps.removeIf([](const ImportStep& s) { return s.file.isEmpty(); });
    return steps;
}

void TMainForm::BrowseForPrivateDataFileClick()
{
    BrowseForDataFile(false);
}

void TMainForm::BrowseForPublicDataFileClick()
{
    BrowseForDataFile(true);
}

void TMainForm::BrowseForDataFile(bool isPublic)
{
    DataLocations& locations = FServices.settings->locations();
    const auto current = [&] { return isPublic ? locations.publicDataFile() : locations.privateDataFile(); };
    const auto place = [&](const QString& path) {
        if (isPublic)
            locations.setPublicDataFile(path);
        else
            locations.setPrivateDataFile(path);
    };
    const QString remembered = current();
    try {
        for (;;) {
            const QString shown = undefinedLocation(current()) ? QString() : current();
            const auto chosen = FServices.prompter->chooseFile(
                openDialog(isPublic ? LocationTexts::kPublicTitle : LocationTexts::kPrivateTitle,
                    LocationTexts::kFilter, LocationTexts::kDefaultSuffix, shown));
            if (!chosen)
                break;
            place(*chosen);
            const QString other = isPublic ? locations.privateDataFile() : locations.publicDataFile();
            if (undefinedLocation(other) || !FileSystem::samePath(*chosen, other)) {
                // The engine reads the chosen file now; one it cannot read fails here.
                ReloadOccurrences(DisplayedDate());
                RenderDayPanel(true);
                // Where the computer's settings may not be changed, the user's own keep it.
                if (isPublic)
                    locations.StorePublicDataFile();
                else
                    FServices.settings->store().currentUser().writeString(
                        RegistryKeys::kProgram, DataFileSettings::kPrivateValue, locations.GetPrivateDataFile());
                return;
            }
            FServices.prompter->message(LocationTexts::kWrongFileCaption,
                isPublic ? LocationTexts::kPublicSameFile : LocationTexts::kPrivateSameFile, MessageKind::Warning,
                { Answer::Ok });
        }
    } catch (...) {
        // The choice does not count: the previous file is back, without a word.
    }
    place(remembered);
    ReloadOccurrences(DisplayedDate());
    RenderDayPanel(true);
}

void TMainForm::BrowseForPackagesPathClick()
{
    DataLocations& locations = FServices.settings->locations();
    FileDialogRequest r;
    r.mode = FileDialogRequest::Folder;
    r.caption = kPackagesFolderCaption;
    if (!locations.packagesPath().isEmpty() && QFileInfo(locations.packagesPath()).isDir())
        r.directory = locations.packagesPath();
    const auto chosen = FServices.prompter->chooseFile(r);
    if (!chosen)
        return;
    // Stored first: when it cannot be, the error says why and nothing changes.
    locations.StorePackagesPath(*chosen);
    ReloadOccurrences(DisplayedDate());
    RenderDayPanel(true);
}

void TMainForm::ImportPrivateDataFileClick()
{
    ImportDataFile(ImportKind::ImportPrivate);
}

void TMainForm::ImportPublicDataFileClick()
{
    ImportDataFile(ImportKind::ImportPublic);
}

void TMainForm::MergeIntoPrivateDataFileClick()
{
    ImportDataFile(ImportKind::MergePrivate);
}

void TMainForm::MergeIntoPublicDataFileClick()
{
    ImportDataFile(ImportKind::MergePublic);
}

void TMainForm::ImportDataFile(ImportKind kind)
{
    const DataLocations& locations = FServices.settings->locations();
    QString title;
    QString name;
    switch (kind) {
    case ImportKind::ImportPrivate:
        title = kImportPrivateTitle;
        name = locations.system().perUserLegacyFile();
        break;
    case ImportKind::ImportPublic:
        title = kImportPublicTitle;
        name = locations.system().sharedLegacyFile();
        break;
    case ImportKind::MergePrivate:
        title = kMergePrivateTitle;
        break;
    case ImportKind::MergePublic:
        title = kMergePublicTitle;
        break;
    }
    const auto chosen = FServices.prompter->chooseFile(openDialog(title, kImportFilter, QString(), name));
    if (!chosen)
        return;
    {
        TEventForm form(EventFormServices(), this);
        const QList<ImportStep> steps = ImportLoadOrder(kind, *chosen, locations.currentPaths());
        // Creating the overview has named a data file it could not read already.
        QStringList named;
        for (const ImportStep& step : steps) {
            if (form.document().loadFailed(step.file))
                named.append(step.file);
        }
        form.ClearRows();
        for (const ImportStep& step : steps) {
            if (step.file == *chosen) {
                // The chosen file that cannot be read ends the command.
                form.LoadEntries(step.file, step.isPublic, step.takeHeaderDate);
                continue;
            }
            // A data file that cannot be read is never stored over from here.
            try {
                form.LoadEntries(step.file, step.isPublic, step.takeHeaderDate);
            } catch (const DatorkaError& e) {
                if (!named.contains(step.file))
                    showError(e.message());
            }
        }
        // Closing asks whether to store the combined list.
        form.setModified(true);
        form.exec();
    }
    // What was stored shows at once.
    ReloadOccurrences(DisplayedDate());
    RenderDayPanel(true);
}

void TMainForm::MergeICalendarIntoPrivateDataFileClick()
{
    MergeICalendar(false);
}

void TMainForm::MergeICalendarIntoPublicDataFileClick()
{
    MergeICalendar(true);
}

void TMainForm::MergeICalendar(bool isPublic)
{
    const DataLocations& locations = FServices.settings->locations();
    FileDialogRequest r = openDialog(isPublic ? kMergeICalendarPublicTitle : kMergeICalendarPrivateTitle,
        kICalendarFilter, kICalendarSuffix, QString());
    r.directory = locations.system().documentsFolder;
    const auto chosen = FServices.prompter->chooseFile(r);
    if (!chosen)
        return;
    const QString shown = QFileInfo(*chosen).fileName();
    // A file that cannot be read or is no calendar ends the command before the overview
    // opens.
    QByteArray bytes;
    {
        QString error;
        FileAccess& files = FServices.files ? *FServices.files : LocalFileAccess::instance();
        if (!files.readAll(*chosen, bytes, error))
            throw DatorkaError(formatMessage(QString::fromUtf16(kCannotOpenFile), { *chosen, error }));
    }
    {
        TEventForm form(EventFormServices(), this);
        // What the list the calendar goes into holds already is not taken again.
        const QString& flag = isPublic ? PublicFlag() : PrivateFlag();
        QList<TAnniversary> existing;
        const QList<TEntryRow>& rows = form.document().table().allRows();
        for (const TEntryRow& row : rows) {
            if (row.Flag != flag || !RowIsStored(row))
                continue;
            try {
                existing.append(RowToEntry(row, FRegional));
            } catch (const DatorkaError&) {
                // A date cell that is no date matches no event.
            }
        }
        IcsImport calendar;
        try {
            calendar = ReadICalendar(bytes, FServices.clock->today(), existing);
        } catch (const DatorkaError& e) {
            throw DatorkaError(QDir::toNativeSeparators(*chosen) + QStringLiteral(":\r\n") + e.message());
        }
        bytes = QByteArray();

        QStringList said;
        said.append(calendar.entries.isEmpty()
                ? formatMessage(kICalendarNothingToMerge, { shown })
                : formatMessage(kICalendarMerged, { shown, QString::number(calendar.entries.size()) }));
        if (!calendar.skipped.isEmpty()) {
            said.append(QString());
            said.append(formatMessage(kICalendarSkipped, { QString::number(calendar.skipped.size()) }));
            for (qsizetype i = 0; i < calendar.skipped.size() && i < kICalendarSkippedShown; ++i)
                said.append(formatMessage(
                    kICalendarSkippedLine, { calendar.skipped.at(i).summary, calendar.skipped.at(i).reason }));
            if (calendar.skipped.size() > kICalendarSkippedShown)
                said.append(formatMessage(
                    kICalendarSkippedMore, { QString::number(calendar.skipped.size() - kICalendarSkippedShown) }));
        }
        FServices.prompter->information(said.join(QStringLiteral("\r\n")));
        if (calendar.entries.isEmpty())
            return;

        QList<TEntryRow> merged;
        merged.reserve(calendar.entries.size());
        for (TAnniversary& entry : calendar.entries) {
            entry.Personal = !isPublic;
            merged.append(EntryToRow(entry, FRegional));
        }
        form.AppendRows(std::move(merged));
        // Closing asks whether to store the merged list.
        form.setModified(true);
        form.exec();
    }
    // What was stored shows at once.
    ReloadOccurrences(DisplayedDate());
    RenderDayPanel(true);
}

void TMainForm::ExportPrivateDataFileClick()
{
    ExportDataFile(false);
}

void TMainForm::ExportPublicDataFileClick()
{
    ExportDataFile(true);
}

void TMainForm::ExportDataFile(bool isPublic)
{
    DataLocations& locations = FServices.settings->locations();
    QString name = isPublic ? kExportPublicName : kExportPrivateName;
    if (!isPublic && !locations.system().loginName.isEmpty())
        name += kExportOfUser + locations.system().loginName;
    FileDialogRequest r;
    r.mode = FileDialogRequest::Save;
    r.caption = isPublic ? kExportPublicTitle : kExportPrivateTitle;
    r.filter = kTextFilter;
    r.defaultSuffix = kTextSuffix;
    r.fileName = name;
    r.overwritePrompt = true;
    const auto chosen = FServices.prompter->chooseFile(r);
    if (!chosen)
        return;

    const DataFilePaths paths = locations.currentPaths();
    const QString source = isPublic ? paths.publicDataFile : paths.privateDataFile;
    const QString other = isPublic ? paths.privateDataFile : paths.publicDataFile;
    if (!other.isEmpty() && FileSystem::samePath(*chosen, other))
        throw DatorkaError(isPublic ? kExportOverPrivateFile : kExportOverPublicFile);

    EntryDocument document(FRegional, *FServices.clock, *FServices.prompter, LocalFileAccess::instance(), &locations);
    document.setHeaderDate(static_cast<double>(DayNumber::fromDate(FServices.clock->today())));
    // Only the exported file is read: the other one has nothing to give here.
    if (!source.isEmpty()) {
        document.LoadEntries(source, isPublic, isPublic);
        if (document.loadFailed(source))
            throw DatorkaError(formatMessage(kExportNotAllRead, { source }));
    }
    const QString suffix = QFileInfo(*chosen).suffix();
    if (suffix.compare(QStringLiteral("dtx"), Qt::CaseInsensitive) == 0
        || suffix.compare(QStringLiteral("dat"), Qt::CaseInsensitive) == 0) {
        document.SaveEntries(*chosen, !isPublic, isPublic);
        return;
    }
    const QString notice = TextExportNotice(document.ExportEntries(*chosen, !isPublic, isPublic));
    if (!notice.isEmpty())
        FServices.prompter->information(notice);
}

void TMainForm::PackagesItemClick()
{
    {
        TPackagesForm::Services s;
        s.user = &FServices.settings->store().currentUser();
        s.packagesPath = FServices.settings->locations().packagesPath();
        s.prompter = FServices.prompter;
        s.editPackage = [this](QWidget* parent, const QString& name) {
            TEventForm editor(EventFormServices(), parent);
            if (editor.OpenPackage(name))
                editor.exec();
        };
        TPackagesForm form(std::move(s), this);
        form.exec();
    }
    ReloadOccurrences(DisplayedDate());
    RenderDayPanel(true);
}

void TMainForm::ImportSvatkyItemClick()
{
    NameDayTables::ImportTables(QDir::currentPath());
}

void TMainForm::ExportSvatkyItemClick()
{
    NameDayTables::ExportTable(QDir::currentPath());
}
