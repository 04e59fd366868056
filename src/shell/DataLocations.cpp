/*
 * Decides and keeps where the private data file, the public data file and the packages folder are,
 * reading them from the current user's and the machine-wide registry roots and asking through the
 * prompter when none is set. DetermineLocations runs the start-up order: registry damage warnings,
 * the first-start callback, the private file from the user's settings, the packages folder, then
 * the public file from the machine-wide settings with the user's as fallback. GetPublicDataFile
 * and GetPrivateDataFile ask again later whenever a path is empty or "not defined", and never
 * accept the other data file's path. Three Reported flags keep each settings-write message from
 * repeating.
 */
#include "shell/DataLocations.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFileInfo>

using namespace LocationTexts;
using DataFileSettings::kPackagesValue;
using DataFileSettings::kPrivateValue;
using DataFileSettings::kPublicValue;

namespace {

FileDialogRequest dataFileDialog(const QString& title, const QString& folder, const QString& fileName)
{
    FileDialogRequest r;
    // A save-style dialog names a file that may not exist yet; nothing is overwritten
    // by choosing it, so there is no overwrite question.
    r.mode = FileDialogRequest::Save;
    r.caption = title;
    r.directory = folder;
    r.fileName = fileName;
    r.filter = kFilter;
    r.defaultSuffix = kDefaultSuffix;
    r.overwritePrompt = false;
    return r;
}

// An empty path (declined or cleared) and the kNotDefined marker both mean no file; the Get
// methods ask in either case.
bool undefined(const QString& path)
{
    return path.isEmpty() || path == kNotDefined;
}

// "Datorka.dtx" in folder, unless that is the other data file: pressing Enter in both
// questions would otherwise end in the refusal of the same file.
QString suggestedName(const QString& folder, const QString& otherFile, const QString& distinctName)
{
    // Returns a bare name, never a path: the folder reaches the dialog separately. Example: folder
    // "D:/Docs" and other file "D:/Docs/Datorka.dtx" give distinctName; with no other file the
    // default name is always offered.
    const QString plain = folder.isEmpty() ? kDefaultFileName : QDir(folder).filePath(kDefaultFileName);
    return !undefined(otherFile) && FileSystem::samePath(plain, otherFile) ? distinctName : kDefaultFileName;
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}
} // namespace

// Where the public file is offered: the shared documents folder, else the user's
// documents. Without any folder the dialog would open wherever it was last, mostly
// where the private file was just chosen.
QString DataLocations::publicFolder(const RegistryRoot& machine) const
{
    const QString shared = sharedDocumentsFolder(machine);
    return shared.isEmpty() ? FSystem.documentsFolder : shared;
}

DataLocations::DataLocations(Registry& registry, Prompter& prompter, SystemPaths system)
    : FRegistry(registry)
    , FPrompter(prompter)
    , FSystem(std::move(system))
{
}

bool DataLocations::writeUserValue(const QString& name, const RegistryValue& value)
{
    // Callers in this file ignore the false result; the error is shown only for the first failure
    // since FUserWriteReported was last cleared.
    try {
        FRegistry.currentUser().setValue(RegistryKeys::kProgram, name, value);
        return true;
    } catch (const DatorkaError& e) {
        if (!FUserWriteReported) {
            FUserWriteReported = true;
            FPrompter.message(QString(), e.message() + kOnlyUntilExit, MessageKind::Error, { Answer::Ok });
        }
        return false;
    }
}

void DataLocations::takeOver(
    FileAccess& files, const QString& chosen, const QString& legacyFile, const QString& question)
{
    // The folder is made before any early return, so it exists even with no legacy file or after a
    // No; the mkpath result matters only once copying was agreed to.
    const QString folder = QFileInfo(chosen).absolutePath();
    const bool folderMade = QDir().mkpath(folder);
    if (legacyFile.isEmpty() || !QFileInfo(legacyFile).isFile())
        return;
    if (FPrompter.message(kImportCaption, question, MessageKind::Confirmation, { Answer::Yes, Answer::No })
        != Answer::Yes)
        return;
    QString reason;
    if (!folderMade) {
        reason = formatMessage(kCannotCreateFolder, { native(folder) });
    } else {
        try {
            // Success returns quietly; any failure falls through to the one message below.
            FileSystem::copyFileReplacing(files, legacyFile, chosen);
            return;
        } catch (const DatorkaError& e) {
            reason = e.message();
        }
    }
    // The user was told the old data would be taken over: say that it was not.
    FPrompter.message(QString(), formatMessage(kNotTakenOver, { native(legacyFile), native(chosen), reason }),
        MessageKind::Error, { Answer::Ok });
}

void DataLocations::reportMachineWriteFailure(const QString& reason)
{
    // Reached only when neither settings root could be written. The text names the file used until
    // exit, or, when the public file is empty, says the question comes again.
    QString text = formatMessage(kMachineWriteFailed, { reason });
    if (!FPublicDataFile.isEmpty())
        text += formatMessage(kUsedUntilExit, { native(FPublicDataFile) });
    else
        text += kAskedAgain;
    text += formatMessage(kAdministratorMayStore, { FRegistry.localMachine().where() });
    FPrompter.message(QString(), text, MessageKind::Error, { Answer::Ok });
}

// Machine-wide first, then the user's settings; `reason` holds only the machine-wide error, and
// the user-side error is dropped.
DataLocations::StoredIn DataLocations::storeMachineWide(const QString& name, const QString& value, QString& reason)
{
    try {
        FRegistry.localMachine().writeString(RegistryKeys::kProgram, name, value);
        return StoredIn::Machine;
    } catch (const DatorkaError& e) {
        reason = e.message();
    }
    try {
        FRegistry.currentUser().writeString(RegistryKeys::kProgram, name, value);
        return StoredIn::User;
    } catch (const DatorkaError&) {
        return StoredIn::Nowhere;
    }
}

QString DataLocations::administratorHint(const QString& pathTo, const QString& name) const
{
    return formatMessage(kAdministratorHint, { pathTo, name, FRegistry.localMachine().where() });
}

void DataLocations::StorePublicDataFile()
{
    QString reason;
    // A machine-wide store is silent and a failure of both is reported every time; a fallback to
    // the user's settings is told only once per object. An empty FPublicDataFile is stored as
    // well, which the message calls a decision.
    switch (storeMachineWide(kPublicValue, FPublicDataFile, reason)) {
    case StoredIn::Machine:
        return;
    case StoredIn::Nowhere:
        reportMachineWriteFailure(reason);
        return;
    case StoredIn::User:
        break;
    }
    if (FUserPublicReported)
        return;
    FUserPublicReported = true;
    QString text = FPublicDataFile.isEmpty() ? kPublicDeclinedInUserSettings
                                             : formatMessage(kPublicInUserSettings, { native(FPublicDataFile) });
    text += kBecauseNotAllowed + administratorHint(kToTheFile, kPublicValue);
    FPrompter.message(QString(), text, MessageKind::Information, { Answer::Ok });
}

void DataLocations::StorePackagesPath(const QString& folder)
{
    QString reason;
    // Nowhere throws before setPackagesPath, so the folder in use stays unchanged.
    switch (storeMachineWide(kPackagesValue, folder, reason)) {
    case StoredIn::Machine:
        break;
    case StoredIn::Nowhere:
        throw DatorkaError(reason);
    case StoredIn::User:
        if (FUserPackagesReported)
            break;
        FUserPackagesReported = true;
        FPrompter.message(QString(),
            formatMessage(kPackagesInUserSettings, { native(folder) })
                + administratorHint(kToThePackagesFolder, kPackagesValue),
            MessageKind::Information, { Answer::Ok });
        break;
    }
    setPackagesPath(folder);
}

void DataLocations::DetermineLocations(FileAccess& files, const std::function<void()>& firstStart)
{
    // Damage is reported before the first-start callback and before any question.
    for (const QString& damage : FRegistry.damageMessages())
        FPrompter.message(QString(), damage, MessageKind::Warning, { Answer::Ok });

    RegistryRoot& user = FRegistry.currentUser();
    RegistryRoot& machine = FRegistry.localMachine();

    // The older version's files, taken over when the user wants them.
    const QString sharedLegacy = FSystem.sharedLegacyFile();
    const QString userLegacy = FSystem.perUserLegacyFile();
    // Stays kNotDefined when the user's key cannot be created, which the private-file getter reads
    // as "ask later".
    FPrivateDataFile = kNotDefined;

    // The private file, in the user's own settings; without them it stays "not
    // defined" and saving private data asks.
    bool userKeyOpen = true;
    try {
        user.createKey(RegistryKeys::kProgram);
    } catch (const DatorkaError&) {
        userKeyOpen = false;
    }
    if (userKeyOpen) {
        // A damaged file stays as it is until the user chooses a setting: showing the info
        // window or declining a question is no such choice.
        const bool damaged = user.isDamaged();
        // A missing FirstStart2005 or any non-zero value means the first-start window is still
        // owed; writing 0 marks it shown. On damaged settings that write waits for the user's own
        // choice below.
        const auto first = user.readInteger(RegistryKeys::kProgram, QStringLiteral("FirstStart2005"));
        const bool firstStartShown = !first || *first != 0;
        if (firstStartShown) {
            if (firstStart)
                firstStart();
            if (!damaged)
                writeUserValue(QStringLiteral("FirstStart2005"), std::int32_t(0));
        }
        if (const auto stored = user.readString(RegistryKeys::kProgram, kPrivateValue))
            FPrivateDataFile = *stored;
        // No stored private value. On NT the user is greeted and asked; elsewhere the per-user
        // legacy file is used as the private file directly, without any question.
        if (FPrivateDataFile == kNotDefined) {
            if (FSystem.ntPlatform) {
                // The update and its import are news only to whoever had the previous version.
                const bool previousVersion
                    = (!userLegacy.isEmpty() && QFileInfo(userLegacy).isFile()) || QFileInfo(sharedLegacy).isFile();
                if (previousVersion)
                    FPrompter.message(kUpdateCaption, kUpdateText, MessageKind::Information, { Answer::Ok });
                else
                    FPrompter.message(kWelcomeCaption, kWelcomeText, MessageKind::Information, { Answer::Ok });
                // Same precedence as the public-file read further down: machine-wide before the
                // user's; empty when neither exists, so suggestedName offers the default name.
                const QString knownPublic
                    = machine.readString(RegistryKeys::kProgram, kPublicValue)
                          .value_or(user.readString(RegistryKeys::kProgram, kPublicValue).value_or(QString()));
                FPrivateDataFile = suggestedName(FSystem.documentsFolder, knownPublic, kPrivateFileName);
                const auto chosen = FPrompter.chooseFile(
                    dataFileDialog(kPrivateStartTitle, FSystem.documentsFolder, FPrivateDataFile));
                if (chosen) {
                    FPrivateDataFile = *chosen;
                    takeOver(files, FPrivateDataFile, userLegacy, kImportPrivate);
                } else {
                    FPrivateDataFile.clear();
                    FPrompter.information(kPrivateDeclined);
                }
                // A cancelled dialog on damaged settings writes nothing, keeping the damaged file
                // untouched; otherwise a decline is stored as an empty path.
                if (chosen || !damaged)
                    writeUserValue(kPrivateValue, FPrivateDataFile);
            } else {
                FPrivateDataFile = userLegacy;
            }
        }
        // The user's choice has replaced the damaged file: the info window was seen.
        if (damaged && firstStartShown && !user.isDamaged())
            writeUserValue(QStringLiteral("FirstStart2005"), std::int32_t(0));
    }

    // Read after the private-file questions, so a first start asks about files before the packages
    // folder is resolved.
    FPackagesPath = DataFileSettings::packagesFolder(FRegistry, FSystem);

    // The public file, in the settings shared by all users of the computer, else where
    // the user without the rights to those kept it.
    FPublicDataFile = machine.readString(RegistryKeys::kProgram, kPublicValue)
                          .value_or(user.readString(RegistryKeys::kProgram, kPublicValue).value_or(kNotDefined));
    // Any stored value ends start-up here; only a missing one, on NT, leads to the public-file
    // question.
    if (FPublicDataFile != kNotDefined)
        return;
    if (!FSystem.ntPlatform) {
        FPublicDataFile = sharedLegacy;
        return;
    }
    const QString sharedFolder = publicFolder(machine);
    FPublicDataFile = suggestedName(sharedFolder, FPrivateDataFile, kSharedFileName);
    const auto chosen = FPrompter.chooseFile(dataFileDialog(kPublicStartTitle, sharedFolder, FPublicDataFile));
    if (chosen) {
        // Picking the private file again is not refused at start: the public file is cleared, and
        // the first public save asks.
        if (FileSystem::samePath(*chosen, FPrivateDataFile)) {
            FPublicDataFile.clear();
            FPrompter.information(kSameFileAtStart);
        } else {
            FPublicDataFile = *chosen;
            takeOver(files, FPublicDataFile, sharedLegacy, kImportPublic);
        }
    } else {
        FPublicDataFile.clear();
        FPrompter.information(kPublicDeclined);
    }
    // Runs on every NT path that reaches here, chosen or cleared, so the outcome is always
    // recorded.
    StorePublicDataFile();
}

QString DataLocations::GetPublicDataFile()
{
    // Example: choosing the private file's own path shows the warning and reopens the dialog with
    // that name; Cancel clears the path and throws kPublicCancelled, so the next call asks again.
    if (!undefined(FPublicDataFile))
        return FPublicDataFile;
    const QString folder = publicFolder(FRegistry.localMachine());
    QString name = suggestedName(folder, FPrivateDataFile, kSharedFileName);
    for (;;) {
        const auto chosen = FPrompter.chooseFile(dataFileDialog(kPublicTitle, folder, name));
        if (!chosen) {
            FPublicDataFile.clear();
            throw DatorkaError(kPublicCancelled);
        }
        FPublicDataFile = *chosen;
        if (!FileSystem::samePath(FPublicDataFile, FPrivateDataFile))
            break;
        FPrompter.message(kWrongFileCaption, kPublicSameFile, MessageKind::Warning, { Answer::Ok });
        // The reopened dialog shows the rejected choice rather than the first suggestion.
        name = *chosen;
    }
    // The data is saved also where the choice cannot be remembered.
    StorePublicDataFile();
    return FPublicDataFile;
}

QString DataLocations::GetPrivateDataFile()
{
    if (!undefined(FPrivateDataFile))
        return FPrivateDataFile;
    QString name = suggestedName(FSystem.documentsFolder, FPublicDataFile, kPrivateFileName);
    for (;;) {
        const auto chosen = FPrompter.chooseFile(dataFileDialog(kPrivateTitle, FSystem.documentsFolder, name));
        if (!chosen) {
            FPrivateDataFile.clear();
            throw DatorkaError(kPrivateCancelled);
        }
        FPrivateDataFile = *chosen;
        if (!FileSystem::samePath(FPrivateDataFile, FPublicDataFile))
            break;
        FPrompter.message(kWrongFileCaption, kPrivateSameFile, MessageKind::Warning, { Answer::Ok });
        name = *chosen;
    }
    // An explicit choice gets its own report should remembering it fail, even after an earlier
    // failure was already reported.
    FUserWriteReported = false;
    writeUserValue(kPrivateValue, FPrivateDataFile);
    return FPrivateDataFile;
}

DataFilePaths DataLocations::currentPaths() const
{
    // Readers see kNotDefined as empty; an empty path stays empty.
    const auto path = [](const QString& p) { return p == kNotDefined ? QString() : p; };
    return { path(FPublicDataFile), path(FPrivateDataFile), FPackagesPath };
}

void DataLocations::setPackagesPath(const QString& folder)
{
    FPackagesPath = withTrailingDelimiter(folder);
}
