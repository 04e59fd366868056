// The commands of "&Datové soubory" that work on the data files (moving them and the
// packages folder, importing, merging and exporting), and the overview.
#include "shell/DataFileCommands.h"

#include "data/DataFile.h"
#include "data/DataFileLocations.h"
#include "data/EntryDocument.h"
#include "data/EntryTable.h"
#include "editor/EventForm.h"
#include "help/HelpContexts.h"
#include "platform/Clock.h"
#include "platform/DayNumber.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/FileSystem.h"
#include "platform/Prompter.h"
#include "shell/CommandContext.h"
#include "shell/DataLocations.h"
#include "shell/MainForm.h"
#include "shell/SearchProgress.h"
#include "shell/ShellSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QScopeGuard>
#include <QSet>
#include <memory>

using namespace DataFileTexts;

namespace {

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

namespace DataFileCommands {

void BrowseForDataFile(const CommandContext& c, bool isPublic)
{
    DataLocations& locations = c.settings.locations();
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
            const auto chosen = c.prompter.chooseFile(
                OpenFileRequest(isPublic ? LocationTexts::kPublicTitle : LocationTexts::kPrivateTitle,
                    LocationTexts::kFilter, LocationTexts::kDefaultSuffix, shown));
            if (!chosen)
                break;
            place(*chosen);
            const QString other = isPublic ? locations.privateDataFile() : locations.publicDataFile();
            if (undefinedLocation(other) || !FileSystem::samePath(*chosen, other)) {
                // The engine reads the chosen file now; one it cannot read fails here.
                c.showChanges();
                // Where the computer's settings may not be changed, the user's own keep it.
                if (isPublic)
                    locations.StorePublicDataFile();
                else
                    c.settings.store().currentUser().writeString(
                        RegistryKeys::kProgram, DataFileSettings::kPrivateValue, locations.GetPrivateDataFile());
                return;
            }
            c.prompter.message(LocationTexts::kWrongFileCaption,
                isPublic ? LocationTexts::kPublicSameFile : LocationTexts::kPrivateSameFile, MessageKind::Warning,
                { Answer::Ok });
        }
    } catch (...) {
        // The choice does not count: the previous file is back, without a word.
    }
    place(remembered);
    c.showChanges();
}

void BrowseForPackagesPath(const CommandContext& c)
{
    DataLocations& locations = c.settings.locations();
    FileDialogRequest r;
    r.mode = FileDialogRequest::Folder;
    r.caption = kPackagesFolderCaption;
    if (!locations.packagesPath().isEmpty() && QFileInfo(locations.packagesPath()).isDir())
        r.directory = locations.packagesPath();
    const auto chosen = c.prompter.chooseFile(r);
    if (!chosen)
        return;
    // Stored first: when it cannot be, the error says why and nothing changes.
    locations.StorePackagesPath(*chosen);
    c.showChanges();
}

namespace {
// Loads the chosen file into the overview with the progress window, which counts the
// entries read; false when its Storno stopped the load.
bool LoadWithProgress(const CommandContext& c, TEventForm& overview, const ImportStep& step)
{
    EntryDocument& document = overview.document();
    BusyProgress busy(c.form, kLoadProgressCaption, HelpContext::DataFilesMenu);
    const auto finally = qScopeGuard([&] { document.keepLoading = nullptr; });
    document.keepLoading = [&](qint64 entries) {
        return busy.report(formatMessage(kLoadProgress, { QLocale(QLocale::Czech).toString(entries) }));
    };
    try {
        overview.LoadEntries(step.file, step.isPublic, step.takeHeaderDate);
    } catch (const EntryLoadCancelled&) {
        return false;
    }
    return true;
}

// Removes the rows from `first` to `last` (exclusive) that repeat a row before them or
// one another: same kind, date, name and list. Their number.
int DropRepeatedRows(EntryTable& table, int first, int last)
{
    const auto key = [](const TEntryRow& row) {
        return QStringList { row.Type, row.Date, row.Name, row.Flag }.join(QChar(0x1f));
    };
    QSet<QString> seen;
    for (int r = 0; r < first; ++r)
        seen.insert(key(table.row(r)));
    QList<int> repeated;
    for (int r = first; r < last; ++r) {
        if (seen.contains(key(table.row(r))))
            repeated.append(r);
        else
            seen.insert(key(table.row(r)));
    }
    for (auto it = repeated.crbegin(); it != repeated.crend(); ++it)
        table.deleteRow(*it);
    return static_cast<int>(repeated.size());
}
} // namespace

void Import(const CommandContext& c, ImportKind kind)
{
    const DataLocations& locations = c.settings.locations();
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
    const auto chosen = c.prompter.chooseFile(OpenFileRequest(title, kImportFilter, QString(), name));
    if (!chosen)
        return;
    // The offered name need not exist: a file that is not there (or no file) ends the
    // command before the overview opens, so nothing can be stored from an empty list.
    if (const FileKind found = c.files.kind(*chosen); found != FileKind::Regular)
        throw DatorkaError(formatMessage(
            FileAccessTexts::kCannotOpenFile, { QDir::toNativeSeparators(*chosen), NotAFileReason(found) }));
    {
        TEventForm form(c.editorServices(), &c.form);
        const QList<ImportStep> steps = ImportLoadOrder(kind, *chosen, locations.currentPaths());
        // Creating the overview has named a data file it could not read already.
        QStringList named;
        for (const ImportStep& step : steps) {
            if (form.document().loadFailed(step.file))
                named.append(step.file);
        }
        form.ClearRows();
        int repeats = 0;
        for (const ImportStep& step : steps) {
            if (step.file == *chosen) {
                // The chosen file that cannot be read ends the command, and so does a
                // cancelled password prompt for it: the overview never shows without it.
                EntryTable& table = form.document().table();
                const int before = table.RecordCount();
                if (!LoadWithProgress(c, form, step) || form.document().loadFailed(step.file))
                    return;
                if (kind == ImportKind::MergePrivate || kind == ImportKind::MergePublic)
                    repeats = DropRepeatedRows(table, before, table.RecordCount());
                continue;
            }
            // A data file that cannot be read is never stored over from here.
            try {
                form.LoadEntries(step.file, step.isPublic, step.takeHeaderDate);
            } catch (const DatorkaError& e) {
                if (!named.contains(step.file))
                    c.showError(e.message());
            }
        }
        if (repeats > 0)
            c.prompter.message(PrompterTexts::kCaption,
                formatMessage(kMergeSkippedRepeats, { QDir::toNativeSeparators(*chosen), QString::number(repeats) }),
                MessageKind::Information, { Answer::Ok });
        // Closing asks whether to store the combined list.
        form.setModified(true);
        form.exec();
    }
    // What was stored shows at once.
    c.showChanges();
}

void RefuseProgramFile(const CommandContext& c, const QString& target)
{
    const DataFilePaths paths = c.settings.locations().currentPaths();
    QStringList used { paths.publicDataFile, paths.privateDataFile };
    if (!paths.packagesPath.isEmpty())
        for (const QString& package : PackageFiles(c.files, paths.packagesPath))
            used.append(paths.packagesPath + package);
    for (const QString& file : std::as_const(used))
        if (!file.isEmpty() && FileSystem::samePath(target, file))
            throw DatorkaError(formatMessage(kExportOverProgramFile, { QDir::toNativeSeparators(target) }));
}

void Export(const CommandContext& c, bool isPublic)
{
    DataLocations& locations = c.settings.locations();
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
    const auto chosen = c.prompter.chooseFile(r);
    if (!chosen)
        return;

    RefuseProgramFile(c, *chosen);
    const DataFilePaths paths = locations.currentPaths();
    const QString source = isPublic ? paths.publicDataFile : paths.privateDataFile;

    EntryDocument document(c.regional, c.clock, c.prompter, c.files, &locations);
    document.setHeaderDate(static_cast<double>(DayNumber::fromDate(c.clock.today())));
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
        c.prompter.information(notice);
}

bool OfferRecovery(const CommandContext& c)
{
    if (!c.recovery || !c.recovery->exists())
        return false;
    std::optional<OverviewRecovery::Kept> kept;
    try {
        kept = c.recovery->read();
    } catch (const DatorkaError& e) {
        c.showError(e.message());
        return false;
    }
    if (!kept)
        return false;
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    const QString when = czech.toString(kept->savedAt.toLocalTime(), OverviewRecoveryTexts::kTimeFormat);
    switch (c.prompter.message(PrompterTexts::kCaption, formatMessage(kRecoveryQuestion, { when }),
        MessageKind::Confirmation, { Answer::Yes, Answer::No, Answer::Cancel })) {
    case Answer::Yes:
        break;
    case Answer::No:
        c.recovery->remove();
        return false;
    default:
        return false;
    }
    {
        TEventForm form(c.editorServices(), &c.form);
        form.RestoreRecovery(*kept);
        form.exec();
    }
    c.showChanges();
    return true;
}

void OpenOverview(const CommandContext& c)
{
    if (OfferRecovery(c))
        return;
    {
        TEventForm form(c.editorServices(), &c.form);
        form.exec();
    }
    // What the editor stored shows at once, in the panel and in the tray.
    c.showChanges();
}

} // namespace DataFileCommands
