#include "shell/DataFileCommands.h"
#include "ShellFakes.h"
#include "data/Anniversary.h"
#include "data/DataFile.h"
#include "data/EntryDocument.h"
#include "data/EntryTable.h"
#include "data/ICalendar.h"
#include "data/OccurrenceEngine.h"
#include "data/PasswordLock.h"
#include "data/TextExchange.h"
#include "data/VCard.h"
#include "editor/EventForm.h"
#include "packages/PackagesForm.h"
#include "platform/DayNumber.h"
#include "platform/ValueStream.h"
#include "shell/ICalendarCommands.h"
#include "shell/MainForm.h"
#include "shell/SearchProgress.h"
#include "shell/ShellAdapters.h"
#include "support/ErrorOf.h"
#include "support/FailingFileAccess.h"
#include "support/Files.h"
#include "support/ModalWindow.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The commands of "&Datové soubory" on the widget with the real engine and the settings
// store in memory: what the dialogs offer, what is stored, and what the widget then shows.
class DataFileCommandsTest : public ::testing::Test, protected EngineFakes {
protected:
    QString dir = stored.dir.path() + u'/';

    void SetUp() override { stored.laterStart(); }

    std::unique_ptr<TMainForm> make()
    {
        auto form = std::make_unique<TMainForm>(services());
        log.clear();
        return form;
    }

    // A file of the test's folder with these bytes.
    QString fileWith(const QString& name, QByteArrayView bytes)
    {
        writeFile(dir + name, bytes);
        return dir + name;
    }
    // A data file with a birthday today (5 March) of `person`, born in `born`.
    QString dataFile(
        const QString& name, const QString& person, std::optional<double> header = std::nullopt, int born = 1990)
    {
        return fileWith(name,
            WriteDataFile(std::nullopt, header,
                { TAnniversary { std::int32_t(DayNumber::fromDate(QDate(born, 3, 5))), akBirthday, person, false } }));
    }
    // The public and the private data file in use, with Eva's and Adam's birthdays.
    void useEvaAndAdam(QString& publicFile, QString& privateFile)
    {
        publicFile = dataFile("verejne.dtx", "Eva", 45000.0);
        privateFile = dataFile("osobni.dtx", "Adam");
        usePublic(publicFile);
        usePrivate(privateFile);
    }
    void usePrivate(const QString& path) { user.writeString(RegistryKeys::kProgram, "PrivateDataFile", path); }
    void usePublic(const QString& path) { machine.writeString(RegistryKeys::kProgram, "PublicDataFile", path); }
    // Today's lines as the widget has them after its last reload.
    QString today() { return occurrences.SelectDayEntries(clock.today()).join(u'\n'); }
    std::optional<QString> storedPrivate() const
    {
        return stored.settings.store().currentUser().readString(RegistryKeys::kProgram, "PrivateDataFile");
    }
    std::optional<QString> storedPublic() const
    {
        return stored.settings.store().localMachine().readString(RegistryKeys::kProgram, "PublicDataFile");
    }
    // The overview's rows with a name: the name, with `withKind` a space and the first
    // letter of its kind, then "+" for a public row.
    static QStringList rowsOf(const EntryTable& table, bool withKind = false)
    {
        QStringList rows;
        for (int r = 0; r < table.rows(); ++r) {
            const QString name = table.cell(r, EntryTable::ColName);
            if (!name.isEmpty())
                rows.append(name + (withKind ? u' ' + table.cell(r, EntryTable::ColType).left(1) : QString())
                    + (table.cell(r, EntryTable::ColFlag) == PublicFlag() ? "+" : ""));
        }
        return rows;
    }
    // Runs `command`; the overview it opens is handed to `look`, then left (which asks
    // whether to store). Returns whether it opened.
    static bool overview(const std::function<void()>& command, const std::function<void(TEventForm&)>& look = {})
    {
        return UseModal<TEventForm>(command, [&](TEventForm& editor) {
            if (look)
                look(editor);
            editor.close();
        });
    }
    // What the first progress window showed before its Storno was clicked, and whether
    // the widget took input meanwhile.
    struct ProgressSeen {
        QString caption;
        QString shown;
        bool formEnabled = true;
    };
    // Runs `command` and clicks Storno in the first progress window that comes up.
    static ProgressSeen stornoAtFirstProgress(const QWidget& form, const std::function<void()>& command)
    {
        ProgressSeen seen;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<TSearchProgressForm*>(w);
                if (progress && progress->isVisible() && seen.caption.isEmpty()) {
                    seen = { progress->windowTitle(), progress->monthText(), form.isEnabled() };
                    progress->findChild<QPushButton*>("StornoBtn")->click();
                }
            }
        });
        poll.start(0);
        command();
        return seen;
    }
};

TEST_F(DataFileCommandsTest, EveryDialogWithItsTitleFilterSuffixAndInitialName)
{
    usePrivate(dataFile("osobni.dtx", "Adam"));
    usePublic(dataFile("verejne.dtx", "Eva"));
    auto form = make();
    for (int i = 0; i < 5; ++i)
        prompter.expectFile(std::nullopt);
    for (const char* item : { "BrowseForPrivateDataFile", "BrowseForPublicDataFile", "BrowseForPackagesPath",
             "ExportPrivateDataFile", "ExportPublicDataFile" })
        action(*form, item)->trigger();
    ASSERT_EQ(prompter.shown().size(), 5);
    const auto r = [&](int i) { return prompter.shown().at(i).request; };
    const QString dataFilter = QStringLiteral("Datový soubor Datorka (*.dtx);;Všechny soubory (*.*)");
    const QString textFilter = QStringLiteral("Textový soubor (*.txt);;Všechny soubory (*.*)");
    const struct {
        FileDialogRequest::Mode mode;
        QString caption, filter, suffix, fileName;
        bool overwritePrompt;
    } expected[] = {
        { FileDialogRequest::Open, "Osobní svátky a výročí", dataFilter, "dtx", dir + "osobni.dtx", true },
        { FileDialogRequest::Open, "Veřejné svátky a výročí", dataFilter, "dtx", dir + "verejne.dtx", true },
        { FileDialogRequest::Folder, "Umístění balíčků svátků a výročí", "", "", "", true },
        { FileDialogRequest::Save, "Export osobních svátků a výročí", textFilter, "txt",
            "Osobní svátky a výročí uživatele jana", true },
        { FileDialogRequest::Save, "Export veřejných svátků a výročí", textFilter, "txt", "Veřejné svátky a výročí",
            true },
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r(i).mode, expected[i].mode);
        EXPECT_EQ(r(i).caption, expected[i].caption);
        EXPECT_EQ(r(i).filter, expected[i].filter);
        EXPECT_EQ(r(i).defaultSuffix, expected[i].suffix);
        EXPECT_EQ(r(i).fileName, expected[i].fileName);
        if (expected[i].mode == FileDialogRequest::Save) {
            EXPECT_TRUE(r(i).overwritePrompt);
        }
    }
    // The folder browser starts in the packages folder (the program's, by default).
    EXPECT_EQ(r(2).directory, dir);
    // Cancelled: nothing stored, nothing written.
    EXPECT_EQ(storedPrivate(), dir + "osobni.dtx");
    EXPECT_EQ(storedPublic(), dir + "verejne.dtx");
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 2);
}

TEST_F(DataFileCommandsTest, BrowsePrivateToAFileNotThereYetShowsNoPrivateEntriesAndStoresThePath)
{
    usePrivate(dataFile("osobni.dtx", "Adam Starý"));
    auto form = make();
    ASSERT_TRUE(today().contains("Adam Starý")) << today().toStdString();
    prompter.expectFile(dir + "novy.dtx");
    action(*form, "BrowseForPrivateDataFile")->trigger();
    EXPECT_TRUE(prompter.done());
    EXPECT_FALSE(today().contains("Adam Starý")) << "read at once";
    EXPECT_EQ(log, QStringList { "render 2025-03-05" });
    EXPECT_EQ(storedPrivate(), dir + "novy.dtx");
    EXPECT_EQ(settings.locations().privateDataFile(), dir + "novy.dtx");
    EXPECT_FALSE(QFile::exists(dir + "novy.dtx")) << "created by the first save, not here";

    // And to a file with entries: they show at once.
    prompter.expectFile(dataFile("jiny.dtx", "Jana Nová"));
    action(*form, "BrowseForPrivateDataFile")->trigger();
    EXPECT_TRUE(today().contains("Jana Nová")) << today().toStdString();
    EXPECT_EQ(storedPrivate(), dir + "jiny.dtx");
}

// A user who may not change the settings of the whole computer keeps the public file
// chosen in the own settings, is told once what an administrator can do, and the widget
// shows that file's entries at once and at the next start.
TEST_F(DataFileCommandsTest, BrowsePublicWithoutAnAdministratorKeepsTheChoiceInTheUsersSettings)
{
    usePublic(dataFile("verejne.dtx", "Eva"));
    machine.setReadOnly(QStringLiteral("Permission denied"));
    auto form = make();
    const QString chosen = dataFile("spolecne.dtx", "Jana Nová");
    prompter.expectFile(chosen).expectMessage("");
    action(*form, "BrowseForPublicDataFile")->trigger();
    EXPECT_TRUE(prompter.done());
    EXPECT_TRUE(prompter.messages().last().contains("PublicDataFile")) << prompter.messages().last().toStdString();
    EXPECT_TRUE(today().contains("Jana Nová")) << today().toStdString();
    EXPECT_EQ(settings.locations().publicDataFile(), chosen);
    EXPECT_EQ(user.readString(RegistryKeys::kProgram, "PublicDataFile"), chosen);
    EXPECT_EQ(storedPublic(), dir + "verejne.dtx") << "the machine's settings are as they were";

    // Once said is enough.
    prompter.expectFile(dataFile("jine.dtx", "Petr"));
    action(*form, "BrowseForPublicDataFile")->trigger();
    EXPECT_TRUE(prompter.done());
    EXPECT_EQ(user.readString(RegistryKeys::kProgram, "PublicDataFile"), dir + "jine.dtx");
    EXPECT_TRUE(today().contains("Petr"));
}

// The other data file, under another spelling or through a link, is refused with the
// warning, and the dialog comes again; a cancel then brings the previous file back.
TEST_F(DataFileCommandsTest, TheOtherDataFileUnderAnotherNameIsRefusedAndTheDialogComesAgain)
{
    const QString privateFile = dataFile("osobni.dtx", "Adam");
    const QString publicFile = dataFile("verejne.dtx", "Eva");
    ASSERT_TRUE(QDir(dir).mkdir("jinde"));
    ASSERT_TRUE(QFile::link(publicFile, dir + "jinde/odkaz.dtx"));
    ASSERT_TRUE(QFile::link(dir, dir + "slozka"));
    usePrivate(privateFile);
    usePublic(publicFile);
    auto form = make();

    const QString sameAsPublic[]
        = { dir + "jinde/../verejne.dtx", dir + "jinde/odkaz.dtx", dir + "slozka/verejne.dtx" };
    for (const QString& path : sameAsPublic) {
        SCOPED_TRACE(path.toStdString());
        prompter.expectFile(path)
            .expectMessage("Nelze použít stejný soubor pro osobní i veřejné svátky a výročí.")
            .expectFile(std::nullopt);
        action(*form, "BrowseForPrivateDataFile")->trigger();
        EXPECT_TRUE(prompter.done());
        const auto& warning = prompter.shown().at(prompter.shown().size() - 2);
        EXPECT_EQ(warning.caption, "Chybný datový soubor");
        EXPECT_EQ(warning.messageKind, MessageKind::Warning);
        // The dialog comes again with the refused name.
        EXPECT_EQ(prompter.shown().last().request.fileName, path);
        EXPECT_EQ(settings.locations().privateDataFile(), privateFile);
        EXPECT_EQ(storedPrivate(), privateFile);
    }
    EXPECT_TRUE(today().contains("Adam"));

    // The mirror image, accepted after a refusal.
    prompter.expectFile(dir + "jinde/../osobni.dtx")
        .expectMessage("Nelze použít stejný soubor pro veřejné i osobní svátky a výročí.")
        .expectFile(dir + "verejne2.dtx");
    action(*form, "BrowseForPublicDataFile")->trigger();
    EXPECT_TRUE(prompter.done());
    EXPECT_EQ(storedPublic(), dir + "verejne2.dtx");
    EXPECT_FALSE(today().contains("Eva"));
}

// A choice that cannot be used leaves the previous file, read again, and says nothing.
TEST_F(DataFileCommandsTest, AnUnusableChoiceSilentlyKeepsThePreviousFile)
{
    const QString publicFile = dataFile("verejne.dtx", "Eva");
    usePublic(publicFile);
    fileWith("obrazek.dtx", "GIF89a, no data file at all");
    auto form = make();

    prompter.expectFile(dir + "obrazek.dtx");
    action(*form, "BrowseForPublicDataFile")->trigger();
    EXPECT_TRUE(prompter.done());
    EXPECT_EQ(prompter.messages(), QStringList());
    EXPECT_EQ(settings.locations().publicDataFile(), publicFile);
    EXPECT_EQ(storedPublic(), publicFile);
    EXPECT_TRUE(today().contains("Eva"));

    // Cancel: the same file, read again.
    log.clear();
    prompter.expectFile(std::nullopt);
    action(*form, "BrowseForPublicDataFile")->trigger();
    EXPECT_EQ(settings.locations().publicDataFile(), publicFile);
    EXPECT_EQ(log, QStringList { "render 2025-03-05" });
}

TEST_F(DataFileCommandsTest, BrowsePackagesStoresTheFolderAndTheWidgetReadsItsPackages)
{
    const QString other = dir + "balicky";
    ASSERT_TRUE(QDir().mkpath(other));
    QFile package(other + "/Rodina.imp");
    ASSERT_TRUE(package.open(QIODevice::WriteOnly));
    package.write(WriteDataFile(std::nullopt, std::nullopt,
        { TAnniversary { std::int32_t(DayNumber::fromDate(QDate(1950, 3, 5))), akBirthday, "Děda", false } }));
    package.close();
    auto form = make();
    EXPECT_FALSE(today().contains("Děda"));

    prompter.expectFile(other);
    action(*form, "BrowseForPackagesPath")->trigger();
    EXPECT_EQ(machine.readString(RegistryKeys::kProgram, "PackagesPath"), other) << "as the dialog gave it";
    EXPECT_EQ(settings.locations().packagesPath(), other + u'/');
    EXPECT_EQ(log, QStringList { "render 2025-03-05" });
    // The engine's window pass reads the packages: the day's lines show them.
    EXPECT_TRUE(occurrences.SelectDayEntries(clock.today()).join(u'\n').contains("Děda"));

    // Without an administrator: kept in the user's own settings, said once.
    machine.setReadOnly(QStringLiteral("Přístup odepřen"));
    const QString own = dir + "moje";
    ASSERT_TRUE(QDir().mkpath(own));
    prompter.expectFile(own).expectMessage("");
    action(*form, "BrowseForPackagesPath")->trigger();
    EXPECT_TRUE(prompter.done());
    EXPECT_TRUE(prompter.messages().last().contains("PackagesPath")) << prompter.messages().last().toStdString();
    EXPECT_EQ(prompter.shown().last().messageKind, MessageKind::Information);
    EXPECT_EQ(settings.locations().packagesPath(), own + u'/');
    EXPECT_EQ(user.readString(RegistryKeys::kProgram, "PackagesPath"), own);
    EXPECT_EQ(machine.readString(RegistryKeys::kProgram, "PackagesPath"), other) << "the machine's as it was";
    EXPECT_FALSE(occurrences.SelectDayEntries(clock.today()).join(u'\n').contains("Děda"));
    prompter.expectFile(other);
    action(*form, "BrowseForPackagesPath")->trigger();
    EXPECT_TRUE(prompter.done()) << "once said is enough";
    EXPECT_EQ(user.readString(RegistryKeys::kProgram, "PackagesPath"), other);

    // Neither can be written: the reason in the error box, nothing changed.
    user.setReadOnly(QStringLiteral("Disk je plný"));
    prompter.expectFile(own).expectMessage("");
    action(*form, "BrowseForPackagesPath")->trigger();
    EXPECT_TRUE(prompter.done());
    EXPECT_TRUE(prompter.messages().last().contains("Přístup odepřen")) << prompter.messages().last().toStdString();
    EXPECT_EQ(settings.locations().packagesPath(), other + u'/');
}

TEST_F(DataFileCommandsTest, ExportWritesADataFileForDtxAndDatAndTextOtherwise)
{
    usePrivate(dataFile("osobni.dtx", "Adam Starý"));
    usePublic(dataFile("verejne.dtx", "Eva", 45000.0));
    auto form = make();

    // Private to ".DAT": a data file of the private rows, without a header date.
    prompter.expectFile(dir + "zaloha.DAT");
    action(*form, "ExportPrivateDataFile")->trigger();
    DataFileContents c = ReadDataFile(readFile(dir + "zaloha.DAT"));
    EXPECT_FALSE(c.headerDate);
    ASSERT_EQ(c.entries.size(), 1);
    EXPECT_EQ(c.entries.at(0).Name, "Adam Starý");

    // Public to ".dtx": the public rows with the public file's header date.
    prompter.expectFile(dir + "verejne-kopie.dtx");
    action(*form, "ExportPublicDataFile")->trigger();
    c = ReadDataFile(readFile(dir + "verejne-kopie.dtx"));
    EXPECT_EQ(c.headerDate, 45000.0);
    ASSERT_EQ(c.entries.size(), 1);
    EXPECT_EQ(c.entries.at(0).Name, "Eva");

    // Anything else: text, code page 1250 when every name fits it.
    prompter.expectFile(dir + "osobni.csv");
    action(*form, "ExportPrivateDataFile")->trigger();
    EXPECT_EQ(readFile(dir + "osobni.csv"), encodeCp1250("narozeniny;Adam Starý;5.3.1990\r\n"));
    EXPECT_TRUE(prompter.done());
    EXPECT_EQ(prompter.messages(), QStringList());
}

TEST_F(DataFileCommandsTest, ExportOfAMissingFileIsEmptyAndTheUtf8ExportSaysSo)
{
    usePrivate(dir + "zatim-neni.dtx");
    auto form = make();
    prompter.expectFile(dir + "prazdny.txt");
    action(*form, "ExportPrivateDataFile")->trigger();
    EXPECT_TRUE(QFile::exists(dir + "prazdny.txt"));
    EXPECT_EQ(readFile(dir + "prazdny.txt"), QByteArray());
    prompter.expectFile(dir + "prazdny.dtx");
    action(*form, "ExportPrivateDataFile")->trigger();
    EXPECT_TRUE(ReadDataFile(readFile(dir + "prazdny.dtx")).entries.isEmpty());

    // A name code page 1250 cannot carry: UTF-8, and the user is told.
    usePrivate(dataFile("osobni.dtx", "Zoë Łukasz 王"));
    settings.locations().setPrivateDataFile(dir + "osobni.dtx");
    prompter.expectFile(dir + "utf8.txt").expectMessage(TextExchangeTexts::kExportedAsUtf8);
    action(*form, "ExportPrivateDataFile")->trigger();
    EXPECT_TRUE(prompter.done());
    EXPECT_TRUE(readFile(dir + "utf8.txt").startsWith("\xEF\xBB\xBF"));
}

// An export the disk refuses ends with the reason, and a file of that name keeps its
// bytes: the exports go through the same file road as the saves.
TEST_F(DataFileCommandsTest, AnExportTheDiskRefusesSaysWhyAndKeepsTheOldFile)
{
    usePrivate(dataFile("osobni.dtx", "Adam Starý"));
    auto form = make();
    for (const char* target : { "zaloha.dtx", "zaloha.csv", "zaloha.ics" }) {
        SCOPED_TRACE(target);
        const QString path = fileWith(QString::fromLatin1(target), "staré");
        for (const char* step : { "createUnique", "replace" }) {
            files.failing = { QString::fromLatin1(step) };
            prompter.expectFile(path).expectMessage(QString());
            action(
                *form, QString::fromLatin1(target).endsWith(u"ics") ? "ExportICalendarItem" : "ExportPrivateDataFile")
                ->trigger();
            ASSERT_TRUE(prompter.done());
            EXPECT_TRUE(prompter.messages().constLast().contains(u"No space left on device"))
                << prompter.messages().constLast().toStdString();
            EXPECT_EQ(readFile(path), "staré");
        }
    }
    EXPECT_EQ(QDir(dir).entryList({ QStringLiteral("*.$$$*") }, QDir::Files | QDir::Hidden), QStringList());
}

// No export writes over a file the program reads, under any name: the data files and
// the packages are refused with one message and stay as they were.
TEST_F(DataFileCommandsTest, NoExportWritesOverTheProgramsOwnFiles)
{
    const QString privateFile = dataFile("osobni.dtx", "Adam");
    const QString publicFile = dataFile("verejne.dtx", "Eva");
    usePrivate(privateFile);
    usePublic(publicFile);
    const QString package = dataFile("Rodina.imp", "Děda", std::nullopt, 1950);
    settings.locations().setPackagesPath(dir);
    ASSERT_TRUE(QFile::link(dir, dir + "slozka"));
    auto form = make();
    const struct {
        const char* item;
        QString target;
        QString file; // what the target names
    } cases[] = {
        { "ExportPrivateDataFile", privateFile, privateFile },
        { "ExportPublicDataFile", dir + "slozka/osobni.dtx", privateFile },
        { "ExportPrivateDataFile", dir + "slozka/verejne.dtx", publicFile },
        { "ExportPublicDataFile", package, package },
        { "ExportICalendarItem", publicFile, publicFile },
        { "ExportICalendarItem", dir + "slozka/Rodina.imp", package },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.target.toStdString());
        const QByteArray before = readFile(c.file);
        prompter.expectFile(c.target).expectMessage(
            formatMessage(DataFileTexts::kExportOverProgramFile, { QDir::toNativeSeparators(c.target) }));
        action(*form, c.item)->trigger();
        EXPECT_TRUE(prompter.done());
        EXPECT_EQ(readFile(c.file), before);
    }
}

// Alt+B: the packages window, modal; what is switched there shows when it closes.
TEST_F(DataFileCommandsTest, PackagesWindowThenTheWidgetFollowsTheSwitchedPackage)
{
    dataFile("Rodina.imp", "Děda", std::nullopt, 1950);
    auto form = make();
    ASSERT_TRUE(today().contains("Děda"));

    QStringList listed;
    bool modal = false;
    EXPECT_TRUE(UseModal<TPackagesForm>([&] { action(*form, "PackagesItem")->trigger(); },
        [&](TPackagesForm& window) {
            modal = window.isModal();
            auto* list = window.findChild<QTreeWidget*>("Seznam");
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                listed.append(list->topLevelItem(i)->text(0));
            list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
            window.findChild<QPushButton*>("CloseBtn")->click();
        }));
    EXPECT_TRUE(modal);
    EXPECT_EQ(listed, QStringList { "Rodina" });
    EXPECT_EQ(
        user.readString(RegistryKeys::join(RegistryKeys::kVendor, RegistryKeys::kPackagesSection), "Rodina"), "0");
    EXPECT_EQ(log, QStringList { "render 2025-03-05" });
    EXPECT_FALSE(today().contains("Děda"));
    EXPECT_EQ(action(*form, "PackagesItem")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_B));
}

// A chosen file that is not there, or whose password prompt is cancelled, ends each of
// the four commands: no overview, nothing written; a wrong password says so.
TEST_F(DataFileCommandsTest, AMissingOrLockedChosenFileEndsImportAndMergeWithoutWriting)
{
    QString publicFile, privateFile;
    useEvaAndAdam(publicFile, privateFile);
    const QString locked = fileWith("zamceny.dat",
        WriteDataFile(PasswordDigest(QStringLiteral("tajne")), std::nullopt,
            { TAnniversary { std::int32_t(DayNumber::fromDate(QDate(1980, 3, 5))), akBirthday, "Cyril", false } }));
    const QByteArray publicBefore = readFile(publicFile);
    const QByteArray privateBefore = readFile(privateFile);
    auto form = make();
    bool opened = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* editor = qobject_cast<TEventForm*>(QApplication::activeModalWidget())) {
            opened = true;
            editor->close();
        }
    });
    poll.start(10);
    const QString missing = dir + "neni.dat";
    for (const char* item :
        { "ImportPrivateDataFile", "ImportPublicDataFile", "MergeIntoPrivateDataFile", "MergeIntoPublicDataFile" }) {
        SCOPED_TRACE(item);
        prompter.expectFile(missing).expectMessage(
            QStringLiteral("Soubor „%1“ nelze otevřít. Soubor nebo složka neexistuje.").arg(missing));
        action(*form, item)->trigger();
        prompter.expectFile(locked).expectPassword(std::nullopt);
        action(*form, item)->trigger();
        prompter.expectFile(locked).expectPassword(QStringLiteral("spatne")).expectMessage(QString());
        action(*form, item)->trigger();
        EXPECT_TRUE(prompter.done());
        EXPECT_TRUE(prompter.messages().constLast().startsWith(EntryDocumentTexts::kWrongPassword))
            << prompter.messages().constLast().toStdString();
        EXPECT_FALSE(opened);
        EXPECT_EQ(readFile(publicFile), publicBefore);
        EXPECT_EQ(readFile(privateFile), privateBefore);
    }
}

// A merge adds only what the list lacks (same kind, date, name and list) and says how
// many it passed over: merging a file twice, or the list's own file, doubles nothing.
TEST_F(DataFileCommandsTest, AMergeAddsOnlyWhatTheListLacks)
{
    QString publicFile, privateFile;
    useEvaAndAdam(publicFile, privateFile);
    const auto birthday = [](int y, const char* name) {
        return TAnniversary { std::int32_t(DayNumber::fromDate(QDate(y, 3, 5))), akBirthday, name, false };
    };
    const QString adamAndCyril = fileWith("adam-cyril.dat",
        WriteDataFile(
            std::nullopt, std::nullopt, { birthday(1990, "Adam"), birthday(1980, "Cyril"), birthday(1980, "Cyril") }));
    const QString cyril = dataFile("cyril.dat", "Cyril");
    auto form = make();
    const struct {
        const char* item;
        QString chosen;
        QStringList rows; // name, then "+" for a public row
        int passedOver;
    } cases[] = {
        { "MergeIntoPrivateDataFile", privateFile, { "Eva+", "Adam" }, 1 },
        { "MergeIntoPublicDataFile", publicFile, { "Eva+", "Adam" }, 1 },
        { "MergeIntoPrivateDataFile", adamAndCyril, { "Eva+", "Adam", "Cyril" }, 2 },
        { "MergeIntoPublicDataFile", adamAndCyril, { "Eva+", "Adam+", "Cyril+", "Adam" }, 1 },
        { "MergeIntoPrivateDataFile", cyril, { "Eva+", "Adam", "Cyril" }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.chosen.toStdString());
        QStringList rows;
        prompter.expectFile(c.chosen);
        if (c.passedOver > 0)
            prompter.expectMessage(formatMessage(DataFileTexts::kMergeSkippedRepeats,
                { QDir::toNativeSeparators(c.chosen), QString::number(c.passedOver) }));
        prompter.expectMessage(EventFormTexts::kSaveQuestion, Answer::No);
        EXPECT_TRUE(UseModal<TEventForm>([&] { action(*form, c.item)->trigger(); },
            [&](TEventForm& editor) {
                rows = rowsOf(editor.document().table());
                editor.close();
            }));
        EXPECT_TRUE(prompter.done());
        EXPECT_EQ(rows, c.rows);
    }
}

// Import and merge: the overview shows the chosen file among the data files in the load
// order of each command, marked changed; leaving without storing writes nothing.
TEST_F(DataFileCommandsTest, ImportAndMergeShowTheFilesInTheirOrderAndWriteNothingUntilStored)
{
    QString publicFile, privateFile;
    useEvaAndAdam(publicFile, privateFile);
    const QString chosen = dataFile("stary.dat", "Cyril");
    const QByteArray publicBefore = readFile(publicFile);
    const QByteArray privateBefore = readFile(privateFile);
    auto form = make();
    const struct {
        const char* item;
        QStringList rows; // name, then "+" for a public row
    } cases[] = {
        { "ImportPrivateDataFile", { "Eva+", "Cyril" } },
        { "ImportPublicDataFile", { "Cyril+", "Adam" } },
        { "MergeIntoPrivateDataFile", { "Eva+", "Adam", "Cyril" } },
        { "MergeIntoPublicDataFile", { "Eva+", "Cyril+", "Adam" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        QStringList rows;
        bool modified = false;
        prompter.expectFile(chosen).expectMessage(EventFormTexts::kSaveQuestion, Answer::No);
        log.clear();
        EXPECT_TRUE(overview([&] { action(*form, c.item)->trigger(); },
            [&](TEventForm& editor) {
                modified = editor.isModified();
                rows = rowsOf(editor.document().table());
            }));
        EXPECT_TRUE(prompter.done());
        EXPECT_TRUE(modified);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(readFile(publicFile), publicBefore);
        EXPECT_EQ(readFile(privateFile), privateBefore);
    }
}

// Importing into the private list and storing: the private file holds the chosen file's
// entries, the public one keeps its own and its header date, and the widget shows it.
TEST_F(DataFileCommandsTest, ImportIntoThePrivateListStoredReplacesThePrivateFileAndTheWidgetShowsIt)
{
    QString publicFile, privateFile;
    useEvaAndAdam(publicFile, privateFile);
    auto form = make();
    ASSERT_TRUE(today().contains("Adam"));
    prompter.expectFile(dataFile("stary.dat", "Cyril")).expectMessage(EventFormTexts::kSaveQuestion, Answer::Yes);
    log.clear();
    EXPECT_TRUE(overview([&] { action(*form, "ImportPrivateDataFile")->trigger(); }));
    EXPECT_TRUE(prompter.done());
    QList<TAnniversary> entries = ReadDataFile(readFile(privateFile)).entries;
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.at(0).Name, "Cyril");
    const DataFileContents pub = ReadDataFile(readFile(publicFile));
    EXPECT_EQ(pub.headerDate, 45000.0);
    ASSERT_EQ(pub.entries.size(), 1);
    EXPECT_EQ(pub.entries.at(0).Name, "Eva");
    EXPECT_EQ(log, QStringList { "render 2025-03-05" });
    EXPECT_TRUE(today().contains("Cyril"));
    EXPECT_FALSE(today().contains("Adam"));
}

// A chosen file that cannot be read ends the command with its reason: no overview, and
// a data file that cannot be read is named once, not again for the import.
TEST_F(DataFileCommandsTest, AnUnreadableChosenFileEndsTheImportAndABrokenDataFileIsNamedOnce)
{
    const QString privateFile = dataFile("osobni.dtx", "Adam");
    usePrivate(privateFile);
    const QString broken = fileWith("verejne.dtx", "\x07 not a data file");
    usePublic(broken);
    const QString chosen = fileWith("rozbity.dat", "\x09 nor this");
    // The widget names the broken public file when it starts.
    prompter.expectMessage("");
    auto form = make();
    const QByteArray privateBefore = readFile(privateFile);
    // The broken public file when the overview is created, then the chosen file.
    prompter.expectFile(chosen).expectMessage("").expectMessage("");
    EXPECT_FALSE(overview([&] { action(*form, "MergeIntoPrivateDataFile")->trigger(); }));
    EXPECT_TRUE(prompter.done());
    const QStringList messages = prompter.messages();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages.at(1).contains("verejne.dtx")) << messages.at(1).toStdString();
    EXPECT_TRUE(messages.at(2).contains("rozbity.dat")) << messages.at(2).toStdString();
    EXPECT_EQ(readFile(privateFile), privateBefore);
}

// A calendar of another program: a yearly birthday, a single all-day event, a timed
// event, and a birthday the private list has already (folded lines, CR LF).
const char kPhoneCalendar[] = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Telefon//CZ\r\n"
                              "BEGIN:VEVENT\r\nUID:cyril@telefon\r\nDTSTAMP:20250101T000000Z\r\n"
                              "DTSTART;VALUE=DATE:19800305\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Cyril\r\n"
                              "CATEGORIES:Narozeniny\r\nEND:VEVENT\r\n"
                              "BEGIN:VEVENT\r\nUID:zubar@telefon\r\nDTSTAMP:20250101T000000Z\r\n"
                              "DTSTART;VALUE=DATE:20250310\r\nSUMMARY:Zub\r\n ař\r\nEND:VEVENT\r\n"
                              "BEGIN:VEVENT\r\nUID:porada@telefon\r\nDTSTAMP:20250101T000000Z\r\n"
                              "DTSTART:20250305T100000Z\r\nSUMMARY:Porada\r\nEND:VEVENT\r\n"
                              "BEGIN:VEVENT\r\nUID:adam@telefon\r\nDTSTAMP:20250101T000000Z\r\n"
                              "DTSTART;VALUE=DATE:19900305\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Adam\r\n"
                              "CATEGORIES:Narozeniny\r\nEND:VEVENT\r\n"
                              "END:VCALENDAR\r\n";

// Merging a calendar: its all-day events join the chosen list after what the data files
// hold, what is passed over is named with its reason, an entry the chosen list has
// already is not taken again, and nothing is written until the user stores.
TEST_F(DataFileCommandsTest, ICalendarMergeJoinsTheChosenListAndNamesWhatItPassedOver)
{
    QString publicFile, privateFile;
    useEvaAndAdam(publicFile, privateFile);
    const QString calendar = fileWith("telefon.ics", kPhoneCalendar);
    const QByteArray publicBefore = readFile(publicFile);
    const QByteArray privateBefore = readFile(privateFile);
    const QString timed = ICalendarTexts::kIcsSkipTimed;
    const QString present = ICalendarTexts::kIcsSkipPresent;
    auto form = make();
    const struct {
        const char* item;
        QStringList rows; // name and the kind's first letter, then "+" for a public row
        QString said;
    } cases[] = {
        { "MergeICalendarIntoPrivateDataFile", { "Eva n+", "Adam n", "Cyril n", "Zubař p" },
            "Z kalendáře \"telefon.ics\" bylo načteno záznamů: 2.\r\n\r\nVynechané komponenty (2):\r\n\"Porada\": "
                + timed + "\r\n\"Adam\": " + present },
        { "MergeICalendarIntoPublicDataFile", { "Eva n+", "Adam n", "Cyril n+", "Zubař p+", "Adam n+" },
            "Z kalendáře \"telefon.ics\" bylo načteno záznamů: 3.\r\n\r\nVynechané komponenty (1):\r\n\"Porada\": "
                + timed },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        QStringList rows;
        bool modified = false;
        prompter.expectFile(calendar).expectMessage(c.said).expectMessage(EventFormTexts::kSaveQuestion, Answer::No);
        EXPECT_TRUE(overview([&] { action(*form, c.item)->trigger(); },
            [&](TEventForm& editor) {
                modified = editor.isModified();
                rows = rowsOf(editor.document().table(), true);
            }));
        EXPECT_TRUE(prompter.done());
        EXPECT_TRUE(modified);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(readFile(publicFile), publicBefore);
        EXPECT_EQ(readFile(privateFile), privateBefore);
    }
    const FileDialogRequest& dialog = prompter.shown().at(0).request;
    EXPECT_EQ(dialog.caption, ICalendarCommandTexts::kMergeICalendarPrivateTitle);
    EXPECT_EQ(dialog.filter, ICalendarCommandTexts::kICalendarFilter);
    EXPECT_EQ(dialog.mode, FileDialogRequest::Open);
}

// Stored, the merged entries are in the private file with what it had, the public file
// is as it was, and the widget shows the new birthday at once.
TEST_F(DataFileCommandsTest, ICalendarMergedIntoThePrivateListAndStoredIsShownByTheWidget)
{
    QString publicFile, privateFile;
    useEvaAndAdam(publicFile, privateFile);
    const QString calendar = fileWith("telefon.ics", kPhoneCalendar);
    const QByteArray publicBefore = readFile(publicFile);
    auto form = make();
    prompter.expectFile(calendar).expectMessage("").expectMessage(EventFormTexts::kSaveQuestion, Answer::Yes);
    log.clear();
    EXPECT_TRUE(overview([&] { action(*form, "MergeICalendarIntoPrivateDataFile")->trigger(); }));
    EXPECT_TRUE(prompter.done());
    const QList<TAnniversary> entries = ReadDataFile(readFile(privateFile)).entries;
    QStringList names;
    for (const TAnniversary& e : entries)
        names.append(e.Name + u' ' + DayNumber::toDate(e.Date).toString(Qt::ISODate));
    EXPECT_EQ(names, (QStringList { "Adam 1990-03-05", "Cyril 1980-03-05", "Zubař 2025-03-10" }));
    EXPECT_EQ(entries.at(2).Kind, akReminder);
    EXPECT_EQ(readFile(publicFile), publicBefore);
    EXPECT_EQ(log, QStringList { "render 2025-03-05" });
    EXPECT_TRUE(today().contains("Cyril"));
}

// The summaries phones and the export write: the birthday without its word, the name
// day of a person as a name-day entry, the name day of a birthday the list holds passed
// over; stored, the name day has no date.
TEST_F(DataFileCommandsTest, ICalendarMergeTakesTheNamesOutOfTheSummaries)
{
    QString publicFile, privateFile;
    useEvaAndAdam(publicFile, privateFile);
    const auto yearly = [](const char* uid, const char* summary, const char* category) {
        return QByteArray("BEGIN:VEVENT\r\nUID:") + uid + "\r\nDTSTAMP:20250101T000000Z\r\n"
            + "DTSTART;VALUE=DATE:19800305\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:" + summary + "\r\n" + category
            + "END:VEVENT\r\n";
    };
    const QString calendar = fileWith("jmena.ics",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Telefon//CZ\r\n" + yearly("p", "Narozeniny – Petra Dvořáková", "")
            + yearly("e", "Svátek: Ester Králová", "CATEGORIES:svátek\r\n")
            + yearly("a", "Svátek: Adam", "CATEGORIES:svátek\r\n") + "END:VCALENDAR\r\n");
    auto form = make();
    QStringList rows;
    prompter.expectFile(calendar)
        .expectMessage("Z kalendáře \"jmena.ics\" bylo načteno záznamů: 2.\r\n\r\nVynechané komponenty (1):\r\n"
                       "\"Svátek: Adam\": "
            + ICalendarTexts::kIcsSkipNameDayOfBirthday)
        .expectMessage(EventFormTexts::kSaveQuestion, Answer::Yes);
    EXPECT_TRUE(overview([&] { action(*form, "MergeICalendarIntoPrivateDataFile")->trigger(); },
        [&](TEventForm& editor) { rows = rowsOf(editor.document().table(), true); }));
    EXPECT_TRUE(prompter.done());
    EXPECT_EQ(rows, (QStringList { "Eva n+", "Adam n", "Petra Dvořáková n", "Ester Králová s" }));
    const QList<TAnniversary> saved = ReadDataFile(readFile(privateFile)).entries;
    ASSERT_EQ(saved.size(), 3);
    EXPECT_EQ(saved.at(1),
        (TAnniversary { std::int32_t(DayNumber::fromDate(QDate(1980, 3, 5))), akBirthday, "Petra Dvořáková", false }));
    EXPECT_EQ(saved.at(2), (TAnniversary { 0, akNameDay, "Ester Králová", false }));
}

// Reading a large calendar shows how far it is, as the search does; Storno ends the merge
// with nothing changed: no overview, no message, the files and the widget's list as they
// were.
TEST_F(DataFileCommandsTest, ICalendarMergeStoppedWithStornoChangesNothing)
{
    QString publicFile, privateFile;
    useEvaAndAdam(publicFile, privateFile);
    QByteArray large = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datorka test//CS\r\n";
    for (int i = 0; i < 3000; ++i)
        large += "BEGIN:VEVENT\r\nUID:rok-jedna-" + QByteArray::number(i)
            + "@test\r\nDTSTAMP:20250101T000000Z\r\nDTSTART;VALUE=DATE:00010101\r\n"
              "RRULE:FREQ=YEARLY;UNTIL=99991231\r\nSUMMARY:Od roku jedna "
            + QByteArray::number(i) + "\r\nEND:VEVENT\r\n";
    large += "END:VCALENDAR\r\n";
    const QString calendar = fileWith("velky.ics", large);
    const QByteArray publicBefore = readFile(publicFile);
    const QByteArray privateBefore = readFile(privateFile);
    auto form = make();
    const QString todayBefore = today();

    prompter.expectFile(calendar);
    log.clear();
    const ProgressSeen seen = stornoAtFirstProgress(
        *form, [&] { EXPECT_FALSE(overview([&] { action(*form, "MergeICalendarIntoPrivateDataFile")->trigger(); })); });
    EXPECT_TRUE(prompter.done());
    EXPECT_EQ(prompter.messages(), QStringList());
    EXPECT_EQ(seen.caption, ICalendarCommandTexts::kMergeProgressCaption);
    EXPECT_TRUE(seen.shown.endsWith(u'%')) << seen.shown.toStdString();
    EXPECT_FALSE(seen.formEnabled);
    EXPECT_TRUE(form->isEnabled());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TSearchProgressForm*>(w), nullptr);
    EXPECT_EQ(readFile(publicFile), publicBefore);
    EXPECT_EQ(readFile(privateFile), privateBefore);
    EXPECT_EQ(today(), todayBefore);
    EXPECT_EQ(log, QStringList());
}

// Merging a large data file counts its entries in the same progress window; Storno ends
// the merge with nothing changed: no overview, no message, the files and the widget's
// list as they were.
TEST_F(DataFileCommandsTest, DataFileMergeStoppedWithStornoChangesNothing)
{
    QString publicFile, privateFile;
    useEvaAndAdam(publicFile, privateFile);
    QList<TAnniversary> many;
    for (int i = 0; i < 5 * EntryDocument::kEntriesPerQuestion; ++i)
        many.append({ static_cast<std::int32_t>(DayNumber::fromDate(QDate(1950, 1, 1).addDays(i % 20000))), akBirthday,
            QStringLiteral("Osoba %1").arg(i), false });
    const QString large = fileWith("velky.dtx", WriteDataFile(std::nullopt, std::nullopt, many));
    const QByteArray publicBefore = readFile(publicFile);
    const QByteArray privateBefore = readFile(privateFile);
    auto form = make();
    const QString todayBefore = today();

    prompter.expectFile(large);
    log.clear();
    const ProgressSeen seen = stornoAtFirstProgress(
        *form, [&] { EXPECT_FALSE(overview([&] { action(*form, "MergeIntoPrivateDataFile")->trigger(); })); });
    EXPECT_TRUE(prompter.done());
    EXPECT_EQ(prompter.messages(), QStringList());
    EXPECT_EQ(seen.caption, DataFileTexts::kLoadProgressCaption);
    EXPECT_TRUE(seen.shown.endsWith(QStringLiteral("záznamů"))) << seen.shown.toStdString();
    EXPECT_FALSE(seen.formEnabled);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(readFile(publicFile), publicBefore);
    EXPECT_EQ(readFile(privateFile), privateBefore);
    EXPECT_EQ(today(), todayBefore);
    EXPECT_EQ(log, QStringList());

    // Not stopped, the same merge brings every entry into the overview.
    int rows = 0;
    prompter.expectFile(large).expectMessage(EventFormTexts::kSaveQuestion, Answer::No);
    EXPECT_TRUE(overview([&] { action(*form, "MergeIntoPrivateDataFile")->trigger(); },
        [&](TEventForm& editor) { rows = editor.document().table().RecordCount(); }));
    EXPECT_TRUE(prompter.done());
    EXPECT_GE(rows, many.size());
}

// A file that is no calendar, or cannot be read, ends the command with its reason and
// the file's name: no overview, nothing written.
TEST_F(DataFileCommandsTest, ICalendarMergeOfAFileThatIsNoCalendarEndsBeforeTheOverview)
{
    const QString privateFile = dataFile("osobni.dtx", "Adam");
    usePrivate(privateFile);
    const QByteArray privateBefore = readFile(privateFile);
    const QString notCalendar = fileWith("dopis.ics", "Milá Evo,\r\nposílám fotky.\r\n");
    const struct {
        QString file;
        QString reason;
    } cases[] = {
        { notCalendar, ICalendarTexts::kIcsNotICalendar },
        { dir + "neni-tu.ics", "neni-tu.ics" },
        { dir, "" },
    };
    auto form = make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        prompter.expectFile(c.file).expectMessage("");
        EXPECT_FALSE(overview([&] { action(*form, "MergeICalendarIntoPrivateDataFile")->trigger(); }));
        EXPECT_TRUE(prompter.done());
        const QString said = prompter.messages().last();
        EXPECT_TRUE(said.contains(
            QFileInfo(c.file).fileName().isEmpty() ? QDir(c.file).dirName() : QFileInfo(c.file).fileName()))
            << said.toStdString();
        EXPECT_TRUE(said.contains(c.reason)) << said.toStdString();
        EXPECT_EQ(readFile(privateFile), privateBefore);
    }
}

// Contacts of a phone: Cyril's birthday, Dana's without a year, one without any date, and
// Adam, whose birthday the private list has already.
const char kPhoneContacts[] = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cyril\r\nBDAY:1980-03-05\r\nEND:VCARD\r\n"
                              "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Malá;Dana;;;\r\nBDAY:--0306\r\nEND:VCARD\r\n"
                              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Instalatér\r\nTEL:123\r\nEND:VCARD\r\n"
                              "BEGIN:VCARD\r\nVERSION:2.1\r\nN:;Adam\r\nBDAY:19900305\r\nEND:VCARD\r\n";

// Merging contacts goes as the merge of a calendar: its own dialog and texts, the skipped
// contacts named with their reasons, Adam not taken twice; stored, the widget shows Cyril
// at once. A calendar offered as contacts is refused before the overview opens.
TEST_F(DataFileCommandsTest, ContactsMergeJoinsThePrivateListAndNamesWhatItPassedOver)
{
    QString publicFile, privateFile;
    useEvaAndAdam(publicFile, privateFile);
    const QString contacts = fileWith("telefon.vcf", kPhoneContacts);
    const QByteArray publicBefore = readFile(publicFile);
    auto form = make();
    QStringList rows;
    prompter.expectFile(contacts)
        .expectMessage("Z kontaktů \"telefon.vcf\" bylo načteno záznamů: 2.\r\n\r\nVynechané kontakty (2):\r\n"
                       "\"Instalatér\": "
            + VCardTexts::kVcfSkipNoDate + "\r\n\"Adam\": " + VCardTexts::kVcfSkipPresent)
        .expectMessage(EventFormTexts::kSaveQuestion, Answer::Yes);
    EXPECT_TRUE(overview([&] { action(*form, "MergeVCardIntoPrivateDataFile")->trigger(); },
        [&](TEventForm& editor) { rows = rowsOf(editor.document().table(), true); }));
    EXPECT_TRUE(prompter.done());
    EXPECT_EQ(rows, (QStringList { "Eva n+", "Adam n", "Cyril n", "Dana Malá (narozeniny) u" }));
    const FileDialogRequest& dialog = prompter.shown().at(0).request;
    EXPECT_EQ(dialog.caption, ICalendarCommandTexts::kMergeVCardPrivateTitle);
    EXPECT_EQ(dialog.filter, ICalendarCommandTexts::kVCardFilter);
    QStringList names;
    for (const TAnniversary& e : ReadDataFile(readFile(privateFile)).entries)
        names.append(e.Name + u' ' + DayNumber::toDate(e.Date).toString(Qt::ISODate));
    EXPECT_EQ(names, (QStringList { "Adam 1990-03-05", "Cyril 1980-03-05", "Dana Malá (narozeniny) 2000-03-06" }));
    EXPECT_EQ(readFile(publicFile), publicBefore);
    EXPECT_TRUE(today().contains("Cyril [45.]")) << today().toStdString();

    const QByteArray privateBefore = readFile(privateFile);
    prompter.expectFile(fileWith("kalendar.vcf", kPhoneCalendar)).expectMessage("");
    EXPECT_FALSE(overview([&] { action(*form, "MergeVCardIntoPublicDataFile")->trigger(); }));
    EXPECT_TRUE(prompter.done());
    EXPECT_TRUE(prompter.messages().last().contains(VCardTexts::kVcfNotVCard));
    EXPECT_TRUE(prompter.messages().last().contains("kalendar.vcf"));
    EXPECT_EQ(readFile(privateFile), privateBefore);
    EXPECT_EQ(readFile(publicFile), publicBefore);
}

// "&Upravit" of the packages window opens the selected package in the overview.
TEST_F(DataFileCommandsTest, UpravitOpensTheSelectedPackageInTheOverview)
{
    dataFile("Rodina.imp", "Děda", std::nullopt, 1950);
    auto form = make();
    QString caption;
    QStringList names;
    EXPECT_TRUE(UseModal<TPackagesForm>([&] { action(*form, "PackagesItem")->trigger(); },
        [&](TPackagesForm& window) {
            EXPECT_TRUE(overview([&] { window.findChild<QPushButton*>("EditBtn")->click(); },
                [&](TEventForm& editor) {
                    caption = editor.windowTitle();
                    const EntryTable& table = editor.document().table();
                    for (int r = 0; r < table.rows(); ++r)
                        names.append(table.cell(r, EntryTable::ColName));
                }));
            window.findChild<QPushButton*>("CloseBtn")->click();
        }));
    EXPECT_EQ(caption, "Balíček \"Rodina\"");
    EXPECT_EQ(names, (QStringList { "Děda", "" }));
    EXPECT_EQ(prompter.messages(), QStringList());
}

// Which files the overview loads for an import or a merge, in which order, and which of
// them sets the header date the public file is stored with.
TEST(ImportLoadOrderTest, EachKindLoadsItsFilesInItsOrder)
{
    const DataFilePaths both { "/d/verejne.dtx", "/d/osobni.dtx", "/d/" };
    const QString chosen = "/x/stary.dat";
    using K = ImportKind;
    const struct {
        K kind;
        DataFilePaths paths;
        QList<ImportStep> steps;
    } cases[] = {
        { K::ImportPrivate, both, { { "/d/verejne.dtx", true, true }, { chosen, false, false } } },
        { K::ImportPublic, both, { { chosen, true, true }, { "/d/osobni.dtx", false, false } } },
        { K::MergePrivate, both,
            { { "/d/verejne.dtx", true, true }, { "/d/osobni.dtx", false, false }, { chosen, false, false } } },
        { K::MergePublic, both,
            { { "/d/verejne.dtx", true, true }, { chosen, true, true }, { "/d/osobni.dtx", false, false } } },
        // A data file not defined yet contributes nothing.
        { K::MergePrivate, { "", "/d/osobni.dtx", "" },
            { { "/d/osobni.dtx", false, false }, { chosen, false, false } } },
        { K::ImportPublic, { "/d/verejne.dtx", "", "" }, { { chosen, true, true } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImportLoadOrder(c.kind, chosen, c.paths), c.steps) << int(c.kind);
}

} // namespace
