/*
 * Tests DataLocations, which works out at start-up where the private data file, the public data
 * file and the packages folder are. It asks the user through a prompter and stores the answers per
 * user or per machine in a registry. The Locations fixture builds a temporary tree with a program
 * folder, a documents folder and a shared folder registered as Common Documents. It runs
 * DetermineLocations with a ScriptedPrompter whose messages and file choices must all be used up
 * in order. Tests read the stored registry values back, and a later run with an empty script shows
 * that nothing is asked again. Other cases cover the Get... methods that ask at save time,
 * importing the previous version's files through a file access that can refuse, the
 * packages-folder fallbacks, and settings that are read-only or damaged.
 */
#include "shell/DataLocations.h"
#include "platform/Error.h"
#include "platform/Registry.h"
#include "support/FailingFileAccess.h"
#include "support/Files.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using namespace LocationTexts;
using namespace RegistryKeys;

// Each test gets its own temporary tree, an in-memory registry and a file access whose operations
// can be made to fail. firstStarts adds up first-start calls over every run() in one test, so a
// second run that leaves it at 1 proves the callback was skipped.
class Locations : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder ends in '/' because tests compare packagesPath() with it as it is and
        // build file names in it by appending.
        system.programFolder = dir.filePath(QStringLiteral("program")) + u'/';
        system.loginName = QStringLiteral("jana");
        system.documentsFolder = dir.filePath(QStringLiteral("home/Dokumenty"));
        // Only the program folder is made here; the documents folder must come from
        // DetermineLocations itself, which the first test checks.
        QDir().mkpath(system.programFolder);
        // This registered shared folder is why public-file questions open in shared() rather than
        // in the user's documents.
        registry->localMachine().writeString(kShellFolders, QStringLiteral("Common Documents"), shared());
    }
    // Path helpers inside the temporary directory; shared() is registered but never created by
    // SetUp.
    QString shared() const { return dir.filePath(QStringLiteral("shared")); }
    QString file(const QString& relative) const { return dir.filePath(relative); }

    // Runs the start-up steps; counts the first-start calls and checks that they come
    // before any prompt.
    DataLocations run(ScriptedPrompter& prompter)
    {
        // A new DataLocations per call knows only what the registry holds, just as the next start
        // of the program would.
        DataLocations loc(*registry, prompter, system);
        loc.DetermineLocations(files, [&] {
            ++firstStarts;
            EXPECT_TRUE(prompter.shown().isEmpty()) << "the info window comes first";
        });
        // done() is false while scripted answers remain, so a question the code skipped fails
        // here.
        EXPECT_TRUE(prompter.done()) << prompter.remaining() << " scripted prompts not shown";
        return loc;
    }
    // nullopt means nothing is stored, which tests keep apart from a stored empty string, the mark
    // of a declined question.
    std::optional<QString> userValue(const QString& name) const
    {
        return registry->currentUser().readString(kProgram, name);
    }
    std::optional<QString> machineValue(const QString& name) const
    {
        return registry->localMachine().readString(kProgram, name);
    }

    QTemporaryDir dir;
    SystemPaths system;
    // Several tests replace this registry with a file-backed or fresh one before running.
    std::unique_ptr<Registry> registry = Registry::inMemory();
    // Tests set `failing` to the operations that should refuse and read `read` to see which paths
    // went through it.
    FailingFileAccess files;
    int firstStarts = 0;
};

// With nothing stored, the script is the welcome message, then the private question, then the
// public one.
TEST_F(Locations, FirstRunOfANewUserAsksForBothFilesInOrder)
{
    ScriptedPrompter prompter;
    prompter.expectMessage(kWelcomeText)
        .expectFile(file(QStringLiteral("home/Dokumenty/Datorka.dtx")))
        .expectFile(file(QStringLiteral("shared/Datorka.dtx")));
    DataLocations loc = run(prompter);

    EXPECT_EQ(firstStarts, 1);
    const auto& shown = prompter.shown();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].caption, kWelcomeCaption);
    EXPECT_EQ(shown[0].messageKind, MessageKind::Information);
    // The welcome window is informational and offers only OK.
    EXPECT_EQ(shown[0].buttons, QList<Answer> { Answer::Ok });
    EXPECT_EQ(shown[1].request.caption, kPrivateStartTitle);
    EXPECT_EQ(shown[1].request.directory, system.documentsFolder);
    EXPECT_EQ(shown[1].request.fileName, kDefaultFileName);
    EXPECT_EQ(shown[1].request.filter, kFilter);
    EXPECT_EQ(shown[1].request.defaultSuffix, QStringLiteral("dtx"));
    // The start-up file question is made with overwritePrompt turned off.
    EXPECT_FALSE(shown[1].request.overwritePrompt);
    EXPECT_EQ(shown[2].request.caption, kPublicStartTitle);
    EXPECT_EQ(shown[2].request.directory, shared());
    EXPECT_EQ(shown[2].request.fileName, kDefaultFileName);

    EXPECT_EQ(loc.privateDataFile(), file(QStringLiteral("home/Dokumenty/Datorka.dtx")));
    EXPECT_EQ(loc.publicDataFile(), file(QStringLiteral("shared/Datorka.dtx")));
    // No PackagesPath is stored and SetUp leaves userPackagesFolder unset, so the program folder
    // is used.
    EXPECT_EQ(loc.packagesPath(), system.programFolder);
    // The private choice goes to the current user's settings and the public one to the machine's.
    EXPECT_EQ(userValue(QStringLiteral("PrivateDataFile")), loc.privateDataFile());
    EXPECT_EQ(machineValue(QStringLiteral("PublicDataFile")), loc.publicDataFile());
    // FirstStart2005 stored as 0 is what keeps the second run from calling the first-start
    // callback again.
    EXPECT_EQ(registry->currentUser().readInteger(kProgram, QStringLiteral("FirstStart2005")), 0);
    // The chosen folders exist; the files do not until data is saved.
    EXPECT_TRUE(QDir(file(QStringLiteral("home/Dokumenty"))).exists());
    EXPECT_FALSE(QFile::exists(loc.privateDataFile()));

    // The next start asks nothing.
    ScriptedPrompter quiet;
    DataLocations next = run(quiet);
    EXPECT_EQ(firstStarts, 1);
    EXPECT_EQ(next.privateDataFile(), loc.privateDataFile());
    EXPECT_EQ(next.publicDataFile(), loc.publicDataFile());
}

// A public file already stored machine-wide is taken as it is; this user still gets the welcome
// and the first-start call, because nothing is stored for them yet.
TEST_F(Locations, SecondUserIsAskedOnlyForThePrivateFile)
{
    registry->localMachine().writeString(
        kProgram, QStringLiteral("PublicDataFile"), QStringLiteral("/srv/spolecne.dtx"));
    ScriptedPrompter prompter;
    prompter.expectMessage(kWelcomeText).expectFile(file(QStringLiteral("home/Dokumenty/Moje.dtx")));
    DataLocations loc = run(prompter);
    EXPECT_EQ(firstStarts, 1);
    EXPECT_EQ(loc.publicDataFile(), QStringLiteral("/srv/spolecne.dtx"));
    EXPECT_EQ(loc.privateDataFile(), file(QStringLiteral("home/Dokumenty/Moje.dtx")));
}

// Linking shared to home/Dokumenty makes samePublic name the private file by another route; its
// "x" folder never exists.
TEST_F(Locations, TheSameFileTwiceLeavesThePublicFileEmpty)
{
    const QString privateFile = file(QStringLiteral("home/Dokumenty/Datorka.dtx"));
    // A linked folder and a detour through "..": still the same file.
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("home/Dokumenty"))));
    ASSERT_TRUE(QFile::link(file(QStringLiteral("home/Dokumenty")), file(QStringLiteral("shared"))));
    const QString samePublic = file(QStringLiteral("shared/x/../Datorka.dtx"));
    ScriptedPrompter prompter;
    // After kSameFileAtStart no further public question follows: at start-up a duplicate is
    // dropped, not asked again as it is at save time.
    prompter.expectMessage(kWelcomeText).expectFile(privateFile).expectFile(samePublic).expectMessage(kSameFileAtStart);
    DataLocations loc = run(prompter);
    EXPECT_EQ(loc.privateDataFile(), privateFile);
    EXPECT_EQ(loc.publicDataFile(), QString());
    EXPECT_EQ(machineValue(QStringLiteral("PublicDataFile")), QString()); // stored empty: not asked again
}

// With the temporary root as working directory, "./a.dtx" and the absolute private choice name one
// file.
TEST_F(Locations, RelativeChoiceIsComparedAsAFullPath)
{
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(file(QString()));
    ScriptedPrompter prompter;
    prompter.expectMessage(kWelcomeText)
        .expectFile(file(QStringLiteral("a.dtx")))
        .expectFile(QStringLiteral("./a.dtx"))
        .expectMessage(kSameFileAtStart);
    DataLocations loc = run(prompter);
    // The working directory is restored before the checks so later tests resolve relative paths as
    // before.
    QDir::setCurrent(cwd);
    EXPECT_EQ(loc.publicDataFile(), QString());
}

// Each declined question is followed by its own message, and each is stored as an empty string,
// not left absent.
TEST_F(Locations, DecliningBothDialogsStoresEmptyPathsAndLaterStartsAskNothing)
{
    ScriptedPrompter prompter;
    prompter.expectMessage(kWelcomeText)
        .expectFile(std::nullopt)
        .expectMessage(kPrivateDeclined)
        .expectFile(std::nullopt)
        .expectMessage(kPublicDeclined);
    DataLocations loc = run(prompter);
    EXPECT_EQ(loc.privateDataFile(), QString());
    EXPECT_EQ(loc.publicDataFile(), QString());
    EXPECT_EQ(userValue(QStringLiteral("PrivateDataFile")), QString());
    EXPECT_EQ(machineValue(QStringLiteral("PublicDataFile")), QString());

    ScriptedPrompter quiet;
    DataLocations next = run(quiet);
    EXPECT_EQ(next.privateDataFile(), QString());
    EXPECT_EQ(next.publicDataFile(), QString());

    // Saving asks now.
    ScriptedPrompter atSave;
    atSave.expectFile(file(QStringLiteral("later/soukrome.dtx")));
    DataLocations saving(*registry, atSave, system);
    // The stored empty values keep the start-up silent; an empty callback is passed because the
    // first start is already recorded.
    saving.DetermineLocations(files, {});
    // GetPrivateDataFile asks because the path is empty, then stores the new choice for the user.
    EXPECT_EQ(saving.GetPrivateDataFile(), file(QStringLiteral("later/soukrome.dtx")));
    EXPECT_EQ(userValue(QStringLiteral("PrivateDataFile")), file(QStringLiteral("later/soukrome.dtx")));
}

// A previous version's files switch the welcome to kUpdateText and add one import question after
// each file choice.
TEST_F(Locations, LegacyFilesAreCopiedAfterYesAndLeftAfterNo)
{
    writeFile(system.perUserLegacyFile(), "soukrome stare");
    writeFile(system.sharedLegacyFile(), "verejne stare");
    const QString privateFile = file(QStringLiteral("home/Dokumenty/nove/Datorka.dtx"));
    const QString publicFile = file(QStringLiteral("shared/nove/Datorka.dtx"));
    // An existing file at the chosen path shows that Yes replaces its contents with the old data.
    writeFile(privateFile, "replaced by the copy");

    ScriptedPrompter prompter;
    prompter.expectMessage(kUpdateText)
        .expectFile(privateFile)
        .expectMessage(kImportPrivate, Answer::Yes, QList<Answer> { Answer::Yes, Answer::No })
        .expectFile(publicFile)
        .expectMessage(kImportPublic, Answer::No, QList<Answer> { Answer::Yes, Answer::No });
    run(prompter);
    EXPECT_EQ(prompter.shown()[2].caption, kImportCaption);
    EXPECT_EQ(prompter.shown()[2].messageKind, MessageKind::Confirmation);
    EXPECT_EQ(readFile(privateFile), QByteArray("soukrome stare"));
    // After No the public file is not made, yet its folder is, as the next check shows.
    EXPECT_FALSE(QFile::exists(publicFile));
    EXPECT_TRUE(QDir(file(QStringLiteral("shared/nove"))).exists());
    // Importing copies: both old files keep their contents.
    EXPECT_EQ(readFile(system.sharedLegacyFile()), QByteArray("verejne stare"));
    EXPECT_EQ(readFile(system.perUserLegacyFile()), QByteArray("soukrome stare"));
}

// The copy goes through the program's file access: a disk that refuses the write leaves
// the file already there as it was, and the user is told.
TEST_F(Locations, ATakeOverTheDiskRefusesKeepsTheChosenFileAndSaysSo)
{
    writeFile(system.perUserLegacyFile(), "soukrome stare");
    const QString privateFile = file(QStringLiteral("home/Dokumenty/Datorka.dtx"));
    writeFile(privateFile, "nove");
    // Both operations the copy needs refuse, so it cannot go ahead.
    files.failing = { QStringLiteral("createUnique"), QStringLiteral("replace") };

    ScriptedPrompter prompter;
    prompter.expectMessage(kUpdateText)
        .expectFile(privateFile)
        .expectMessage(kImportPrivate, Answer::Yes)
        .expectMessage(QString())
        .expectFile(std::nullopt)
        .expectMessage(kPublicDeclined);
    run(prompter);
    EXPECT_TRUE(prompter.messages()[2].contains(QStringLiteral("nebyla převzata")))
        << prompter.messages()[2].toStdString();
    // The old file was read through the program's file access, not directly.
    EXPECT_TRUE(files.read.contains(system.perUserLegacyFile()));
    EXPECT_EQ(readFile(privateFile), QByteArray("nove"));
}

TEST_F(Locations, FailedTakeOverAfterYesIsToldInOneMessage)
{
    writeFile(system.perUserLegacyFile(), "soukrome stare");
    writeFile(system.sharedLegacyFile(), "verejne stare");
    // A plain file named blocker stops any folder being made beneath it.
    writeFile(file(QStringLiteral("blocker")), "a file where a folder should be");
    // The private file's folder cannot be made; the public "file" is an existing folder.
    const QString privateFile = file(QStringLiteral("blocker/sub/Datorka.dtx"));
    const QString publicFile = file(QStringLiteral("shared/Datorka.dtx"));
    // mkpath turns the public path into a folder, so copying onto it must fail.
    QDir().mkpath(publicFile);

    ScriptedPrompter prompter;
    prompter.expectMessage(kUpdateText)
        .expectFile(privateFile)
        .expectMessage(kImportPrivate, Answer::Yes)
        .expectMessage(QString()) // the private file was not taken over
        .expectFile(publicFile)
        .expectMessage(kImportPublic, Answer::Yes)
        .expectMessage(QString());
    DataLocations loc = run(prompter);
    const QStringList messages = prompter.messages();
    // Five messages: update, private import question, private failure, public import question,
    // public failure.
    ASSERT_EQ(messages.size(), 5);
    // The private failure names the source file and the folder that could not be made.
    EXPECT_TRUE(messages[2].contains(system.perUserLegacyFile())) << messages[2].toStdString();
    EXPECT_TRUE(messages[2].contains(file(QStringLiteral("blocker/sub")))) << messages[2].toStdString();
    EXPECT_TRUE(messages[2].contains(QStringLiteral("nebyla převzata")));
    EXPECT_TRUE(messages[4].contains(system.sharedLegacyFile())) << messages[4].toStdString();
    // shown() also holds the file requests, so index 3 is the private failure message, which is an
    // error.
    EXPECT_EQ(prompter.shown()[3].messageKind, MessageKind::Error);
    // The old files stay; the start-up went on with the chosen paths.
    EXPECT_EQ(readFile(system.perUserLegacyFile()), QByteArray("soukrome stare"));
    EXPECT_EQ(readFile(system.sharedLegacyFile()), QByteArray("verejne stare"));
    EXPECT_EQ(loc.privateDataFile(), privateFile);
    EXPECT_EQ(loc.publicDataFile(), publicFile);
    // The failed import does not stop the public choice from being stored machine-wide.
    EXPECT_EQ(machineValue(QStringLiteral("PublicDataFile")), publicFile);
}

TEST_F(Locations, PackagesFolderFallsBackToTheProgramFolder)
{
    // Each row stores a PackagesPath value, or none, and gives the folder that should result.
    struct Row {
        std::optional<RegistryValue> stored;
        QString expected;
    };
    QDir().mkpath(file(QStringLiteral("balicky")));
    // Only an existing folder is used, and it gains a trailing '/'; a missing folder, an empty
    // string or an integer falls back to the program folder.
    const Row rows[] = {
        { std::nullopt, system.programFolder },
        { RegistryValue(file(QStringLiteral("missing"))), system.programFolder },
        { RegistryValue(QString()), system.programFolder },
        { RegistryValue(file(QStringLiteral("balicky"))), file(QStringLiteral("balicky/")) },
        { RegistryValue(file(QStringLiteral("balicky/"))), file(QStringLiteral("balicky/")) },
        { RegistryValue(std::int32_t(5)), system.programFolder },
    };
    // With both data files and the first-start mark stored, every run in the loop asks nothing.
    registry->localMachine().writeString(kProgram, QStringLiteral("PublicDataFile"), QStringLiteral("/x.dtx"));
    registry->currentUser().writeString(kProgram, QStringLiteral("PrivateDataFile"), QStringLiteral("/y.dtx"));
    registry->currentUser().writeInteger(kProgram, QStringLiteral("FirstStart2005"), 0);
    for (const Row& row : rows) {
        // The first row stores nothing, so no value exists yet; each later row overwrites the
        // value.
        if (row.stored)
            registry->localMachine().setValue(kProgram, QStringLiteral("PackagesPath"), *row.stored);
        ScriptedPrompter quiet;
        DataLocations loc = run(quiet);
        EXPECT_EQ(loc.packagesPath(), row.expected);
        // Falling back never rewrites the stored value.
        if (row.stored) { // the stored value stays as it was
            EXPECT_EQ(registry->localMachine().value(kProgram, QStringLiteral("PackagesPath")), row.stored);
        }
    }
    // A user without an administrator keeps the folder in the user's own settings; the
    // machine-wide value wins where there is one.
    registry->currentUser().writeString(kProgram, QStringLiteral("PackagesPath"), file(QStringLiteral("balicky")));
    registry->localMachine().deleteValue(kProgram, QStringLiteral("PackagesPath"));
    ScriptedPrompter quiet;
    EXPECT_EQ(run(quiet).packagesPath(), file(QStringLiteral("balicky/")));
    registry->localMachine().writeString(kProgram, QStringLiteral("PackagesPath"), file(QStringLiteral("missing")));
    // The machine-wide value wins even when it points to a missing folder, so the user's valid
    // folder is not used.
    EXPECT_EQ(run(quiet).packagesPath(), system.programFolder);
}

// Without a stored folder a new user's packages go to the user's own folder, which a
// normal user can write; packages an older version kept in the program folder stay there.
TEST_F(Locations, WithoutAStoredFolderPackagesGoToTheUsersOwnFolder)
{
    // Unlike the fixture default, a user packages folder is set here, which changes the fallback
    // for missing values.
    system.userPackagesFolder = file(QStringLiteral("home/.local/share/datorka/balicky/"));
    QDir().mkpath(file(QStringLiteral("balicky")));
    struct Row {
        const char* what;
        std::optional<QString> stored;
        bool packageInProgramFolder;
        QString expected;
    };
    const Row rows[] = {
        { "nothing stored", std::nullopt, false, system.userPackagesFolder },
        { "a stored folder", file(QStringLiteral("balicky")), false, file(QStringLiteral("balicky/")) },
        { "a stored folder that is gone", file(QStringLiteral("missing")), false, system.userPackagesFolder },
        { "an older version's packages", std::nullopt, true, system.programFolder },
        { "a stored folder beats them", file(QStringLiteral("balicky")), true, file(QStringLiteral("balicky/")) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The value and the package file are cleared each row so nothing is carried over from the
        // row before.
        registry->localMachine().deleteValue(kProgram, QStringLiteral("PackagesPath"));
        if (row.stored)
            registry->localMachine().writeString(kProgram, QStringLiteral("PackagesPath"), *row.stored);
        QFile::remove(system.programFolder + QStringLiteral("Rodina.imp"));
        if (row.packageInProgramFolder)
            writeFile(system.programFolder + QStringLiteral("Rodina.imp"), "\x01");
        // packagesFolder is static and reads the registry and paths directly, without
        // DataLocations.
        EXPECT_EQ(DataFileSettings::packagesFolder(*registry, system), row.expected);
    }
}

// datorka-cli, installed in bin apart from the widget, finds the widget's program folder;
// in the build tree, and where the widget is not installed, its own folder is it.
TEST(WidgetFolder, SeenFromTheBuildTreeAndFromAnInstallation)
{
    QTemporaryDir root;
    const QString prefix = root.path() + u'/';
    const QString bin = prefix + QStringLiteral("bin/");
    // The program folder is bin plus the build-time relative path, cleaned and ended with '/' like
    // widgetFolderFrom's results.
    const QString program = QDir::cleanPath(bin + QStringLiteral(DATORKA_PROGRAMDIR_FROM_BINDIR)) + u'/';
    const QString build = prefix + QStringLiteral("build/");
    for (const QString& folder : { bin, program, build })
        QDir().mkpath(folder);
    // A Kalendo file marks a folder as the widget's folder.
    writeFile(program + QStringLiteral("Kalendo"), "");
    writeFile(build + QStringLiteral("Kalendo"), "");
    EXPECT_EQ(SystemPaths::widgetFolderFrom(bin), program);
    EXPECT_EQ(SystemPaths::widgetFolderFrom(program), program);
    EXPECT_EQ(SystemPaths::widgetFolderFrom(build), build);
    QFile::remove(program + QStringLiteral("Kalendo"));
    // Once the marker is gone, bin has no widget to find and returns itself.
    EXPECT_EQ(SystemPaths::widgetFolderFrom(bin), bin);
}

// Every value is stored with the wrong type: the first-start mark as a string, the file paths and
// the shared folder as integers.
TEST_F(Locations, ValuesOfTheWrongTypeCountAsMissing)
{
    registry->currentUser().writeString(kProgram, QStringLiteral("FirstStart2005"), QStringLiteral("0"));
    registry->currentUser().writeInteger(kProgram, QStringLiteral("PrivateDataFile"), 7);
    registry->localMachine().writeInteger(kProgram, QStringLiteral("PublicDataFile"), 7);
    registry->localMachine().writeInteger(kShellFolders, QStringLiteral("Common Documents"), 7);
    ScriptedPrompter prompter;
    // All of them count as missing, so the whole first-start script runs.
    prompter.expectMessage(kWelcomeText)
        .expectFile(std::nullopt)
        .expectMessage(kPrivateDeclined)
        .expectFile(std::nullopt)
        .expectMessage(kPublicDeclined);
    run(prompter);
    EXPECT_EQ(firstStarts, 1);
    // No shared documents folder: the user's documents, not wherever the dialog was last.
    EXPECT_EQ(prompter.shown()[3].request.directory, system.documentsFolder);
    // Declining stores a string over the integer, and the mark is stored again as an integer.
    EXPECT_EQ(userValue(QStringLiteral("PrivateDataFile")), QString());
    EXPECT_EQ(registry->currentUser().readInteger(kProgram, QStringLiteral("FirstStart2005")), 0);
}

// A user without an administrator: the public file is kept in the user's own settings,
// said once, and later starts ask nothing; an administrator's value wins when it comes.
TEST_F(Locations, UnwritableMachineSettingsKeepThePublicFileWithTheUser)
{
    // The machine settings live in a read-only file whose path the message must name.
    QTemporaryDir etc;
    const QString machineFile = etc.filePath(QStringLiteral("settings.json"));
    auto machine = RegistryRoot::fromFile(machineFile);
    machine->setReadOnly(QStringLiteral("Permission denied"));
    // The raw pointer is kept because the Registry takes ownership, and the test must lift
    // read-only later.
    RegistryRoot* machineRoot = machine.get();
    registry = std::make_unique<Registry>(std::make_unique<RegistryRoot>(), std::move(machine));
    const QString publicFile = file(QStringLiteral("shared/Datorka.dtx"));
    ScriptedPrompter prompter;
    prompter.expectMessage(kWelcomeText)
        .expectFile(file(QStringLiteral("home/Dokumenty/Datorka.dtx")))
        .expectFile(publicFile)
        .expectMessage(QString());
    DataLocations loc = run(prompter);
    const QString text = prompter.messages().last();
    // Keeping the public file with the user is reported as information, not as an error.
    EXPECT_EQ(prompter.shown().last().messageKind, MessageKind::Information);
    EXPECT_TRUE(text.contains(machineFile)) << text.toStdString();
    EXPECT_TRUE(text.contains(publicFile)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Správce počítače"))) << text.toStdString();
    // The system's refusal text is left out here; it appears only when no settings can be written.
    EXPECT_FALSE(text.contains(QStringLiteral("Permission denied"))) << text.toStdString();
    EXPECT_EQ(loc.publicDataFile(), publicFile);
    EXPECT_EQ(loc.packagesPath(), system.programFolder);
    EXPECT_EQ(userValue(QStringLiteral("PublicDataFile")), publicFile);
    EXPECT_EQ(machineValue(QStringLiteral("PublicDataFile")), std::nullopt);
    // readStored gives the user's public file when the machine holds none.
    EXPECT_EQ(DataFileSettings::readStored(*registry, system).publicDataFile, publicFile);

    // The next start asks and says nothing.
    ScriptedPrompter quiet;
    EXPECT_EQ(run(quiet).publicDataFile(), publicFile);
    EXPECT_TRUE(quiet.shown().isEmpty());

    // The administrator's choice, once made, is everybody's.
    machineRoot->setReadOnly(QString());
    registry->localMachine().writeString(kProgram, QStringLiteral("PublicDataFile"), QStringLiteral("/srv/v.dtx"));
    ScriptedPrompter later;
    EXPECT_EQ(run(later).publicDataFile(), QStringLiteral("/srv/v.dtx"));
    EXPECT_EQ(DataFileSettings::readStored(*registry, system).publicDataFile, QStringLiteral("/srv/v.dtx"));
}

// Neither the machine's nor the user's settings take it: one error, the choice holds
// for this run, and the start-up goes on.
TEST_F(Locations, UnwritableSettingsEverywhereGiveOneErrorAndTheStartUpGoesOn)
{
    QTemporaryDir etc;
    const QString machineFile = etc.filePath(QStringLiteral("settings.json"));
    auto machine = RegistryRoot::fromFile(machineFile);
    machine->setReadOnly(QStringLiteral("Permission denied"));
    registry = std::make_unique<Registry>(std::make_unique<RegistryRoot>(), std::move(machine));
    // The private file and first-start mark already exist, so the start-up asks only for the
    // public file.
    registry->currentUser().writeString(kProgram, QStringLiteral("PrivateDataFile"), QStringLiteral("/home/j/o.dtx"));
    registry->currentUser().writeInteger(kProgram, QStringLiteral("FirstStart2005"), 0);
    registry->currentUser().setReadOnly(QStringLiteral("Read-only file system"));
    const QString publicFile = file(QStringLiteral("shared/Datorka.dtx"));
    ScriptedPrompter prompter;
    prompter.expectFile(publicFile).expectMessage(QString());
    DataLocations loc = run(prompter);
    const QString text = prompter.messages().last();
    EXPECT_TRUE(text.contains(machineFile)) << text.toStdString();
    EXPECT_TRUE(text.contains(publicFile)) << text.toStdString();
    // With both roots refusing, the message is an error and does include the system's reason.
    EXPECT_TRUE(text.contains(QStringLiteral("Permission denied"))) << text.toStdString();
    EXPECT_EQ(prompter.shown().last().messageKind, MessageKind::Error);
    EXPECT_EQ(loc.publicDataFile(), publicFile);
    EXPECT_EQ(loc.packagesPath(), system.programFolder);
    // GetPublicDataFile returns the choice held for this run without a new question.
    EXPECT_EQ(loc.GetPublicDataFile(), publicFile);
}

// Enter in both questions: where both would suggest one file, the shared one gets its
// own name, and so does the private one asked for later.
TEST_F(Locations, SuggestedNamesNeverNameTheOtherFile)
{
    // The shared documents folder is the user's, or there is none (as on most Linux
    // desktops): both questions would offer the user's documents.
    for (const bool sharedIsDocuments : { true, false }) {
        // A fresh registry each pass; without Common Documents the public question also opens in
        // the user's documents.
        registry = Registry::inMemory();
        if (sharedIsDocuments)
            registry->localMachine().writeString(
                kShellFolders, QStringLiteral("Common Documents"), system.documentsFolder);
        ScriptedPrompter prompter;
        prompter.expectMessage(kWelcomeText)
            .expectFile(file(QStringLiteral("home/Dokumenty/Datorka.dtx")))
            .expectFile(file(QStringLiteral("home/Dokumenty/Datorka-spolecne.dtx")));
        DataLocations loc = run(prompter);
        EXPECT_EQ(prompter.shown()[1].request.fileName, kDefaultFileName);
        EXPECT_EQ(prompter.shown()[2].request.directory, system.documentsFolder);
        // The public question suggests kSharedFileName so pressing Enter in both does not pick one
        // file twice.
        EXPECT_EQ(prompter.shown()[2].request.fileName, kSharedFileName);
        EXPECT_EQ(loc.publicDataFile(), file(QStringLiteral("home/Dokumenty/Datorka-spolecne.dtx")));
    }

    // Asked again at a save: the private question avoids the public file's name, the
    // public question the private one's; elsewhere both suggest the usual name.
    struct Case {
        // Each case sets both paths, asks for one file, and gives the name that should be
        // suggested.
        QString publicFile, privateFile;
        bool askPublic;
        QString suggested;
    };
    // The avoiding name is used only when the other file has the usual name in the folder the
    // question opens in; a file elsewhere leaves the usual name.
    const Case cases[] = {
        { file(QStringLiteral("home/Dokumenty/Datorka.dtx")), QString(), false, kPrivateFileName },
        { file(QStringLiteral("elsewhere/Datorka.dtx")), QString(), false, kDefaultFileName },
        { QString(), file(QStringLiteral("home/Dokumenty/Datorka.dtx")), true, kSharedFileName },
        { QString(), file(QStringLiteral("home/Dokumenty/jine.dtx")), true, kDefaultFileName },
    };
    for (const Case& c : cases) {
        ScriptedPrompter save;
        save.expectFile(file(QStringLiteral("chosen.dtx")));
        DataLocations l(*registry, save, system);
        l.setPublicDataFile(c.publicFile);
        l.setPrivateDataFile(c.privateFile);
        // The returned path is ignored; only the suggestion in the single request matters.
        c.askPublic ? l.GetPublicDataFile() : l.GetPrivateDataFile();
        ASSERT_EQ(save.shown().size(), 1);
        EXPECT_EQ(save.shown()[0].request.fileName, c.suggested) << c.suggested.toStdString();
    }
}

// Only whoever had the previous version hears of an update and an import.
TEST_F(Locations, TheUpdateTextOnlyWithAPreviousVersionsFile)
{
    // Either previous-version file alone is enough for the update caption; program folder and
    // registry are new each pass.
    for (const bool shared : { false, true }) {
        QTemporaryDir program;
        system.programFolder = program.path() + u'/';
        writeFile(shared ? system.sharedLegacyFile() : system.perUserLegacyFile(), "stare");
        registry = Registry::inMemory();
        ScriptedPrompter prompter;
        prompter.expectMessage(kUpdateText).expectFile(std::nullopt).expectMessage(kPrivateDeclined);
        prompter.expectFile(std::nullopt).expectMessage(kPublicDeclined);
        run(prompter);
        EXPECT_EQ(prompter.shown()[0].caption, kUpdateCaption);
    }
}

TEST_F(Locations, UnopenableUserSettingsSkipThePrivateSteps)
{
    // The current user's settings refuse, so no first-start call and no private question happen.
    registry->currentUser().setReadOnly(QStringLiteral("Přístup odepřen"));
    ScriptedPrompter prompter;
    // The first file answer is the start-up public question; the declined one is the later
    // GetPrivateDataFile.
    prompter.expectFile(file(QStringLiteral("shared/Datorka.dtx"))).expectFile(std::nullopt);
    DataLocations loc(*registry, prompter, system);
    loc.DetermineLocations(files, [&] { ++firstStarts; });
    EXPECT_EQ(firstStarts, 0);
    EXPECT_EQ(loc.privateDataFile(), kNotDefined);
    // Reading finds no private file; saving private data asks rather than writing a
    // file named "not defined".
    EXPECT_EQ(loc.currentPaths().privateDataFile, QString());
    try {
        loc.GetPrivateDataFile();
        FAIL() << "no error";
    } catch (const DatorkaError& e) {
        // Declining that question throws with kPrivateCancelled rather than returning the
        // placeholder.
        EXPECT_EQ(e.message(), kPrivateCancelled);
    }
}

TEST_F(Locations, OlderSystemsUseTheLegacyFilesInPlace)
{
    // Off the NT platform the previous version's files are used where they are, with no questions
    // and nothing stored.
    system.ntPlatform = false;
    ScriptedPrompter quiet;
    DataLocations loc = run(quiet);
    EXPECT_EQ(loc.privateDataFile(), system.perUserLegacyFile());
    EXPECT_EQ(loc.publicDataFile(), system.sharedLegacyFile());
    EXPECT_EQ(userValue(QStringLiteral("PrivateDataFile")), std::nullopt);
    EXPECT_EQ(machineValue(QStringLiteral("PublicDataFile")), std::nullopt);
}

TEST_F(Locations, GetPublicDataFileAsksUntilAnotherFileIsChosen)
{
    ScriptedPrompter prompter;
    // The first choice equals the private file, so a warning follows and the dialog opens again.
    prompter.expectFile(file(QStringLiteral("p.dtx")))
        .expectMessage(kPublicSameFile)
        .expectFile(file(QStringLiteral("v.dtx")));
    DataLocations loc(*registry, prompter, system);
    loc.setPrivateDataFile(file(QStringLiteral("p.dtx")));
    EXPECT_EQ(loc.GetPublicDataFile(), file(QStringLiteral("v.dtx")));
    EXPECT_TRUE(prompter.done());
    const auto& shown = prompter.shown();
    EXPECT_EQ(shown[0].request.caption, kPublicTitle);
    EXPECT_EQ(shown[0].request.directory, shared());
    EXPECT_EQ(shown[0].request.fileName, kDefaultFileName);
    EXPECT_EQ(shown[1].caption, kWrongFileCaption);
    EXPECT_EQ(shown[1].messageKind, MessageKind::Warning);
    // The repeated dialog opens with the rejected path as its file name.
    EXPECT_EQ(shown[2].request.fileName, file(QStringLiteral("p.dtx"))); // opens with the rejected name
    // Only the accepted second choice is stored machine-wide.
    EXPECT_EQ(machineValue(QStringLiteral("PublicDataFile")), file(QStringLiteral("v.dtx")));
    // Chosen once, it is returned without a question.
    EXPECT_EQ(loc.GetPublicDataFile(), file(QStringLiteral("v.dtx")));
}

TEST_F(Locations, CancelledSaveQuestionsFailWithTheProgramsText)
{
    // Each row gives the dialog caption, starting folder and error text for one kind of file.
    struct Row {
        bool isPublic;
        QString title;
        QString folder;
        QString text;
    };
    const Row rows[] = {
        { true, kPublicTitle, shared(), kPublicCancelled },
        { false, kPrivateTitle, system.documentsFolder, kPrivateCancelled },
    };
    for (const Row& row : rows) {
        ScriptedPrompter prompter;
        prompter.expectFile(std::nullopt);
        DataLocations loc(*registry, prompter, system);
        try {
            // Declining the save question throws DatorkaError instead of returning an empty path.
            row.isPublic ? loc.GetPublicDataFile() : loc.GetPrivateDataFile();
            ADD_FAILURE() << "no error";
        } catch (const DatorkaError& e) {
            EXPECT_EQ(e.message(), row.text);
        }
        EXPECT_EQ(prompter.shown()[0].request.caption, row.title);
        EXPECT_EQ(prompter.shown()[0].request.directory, row.folder);
        // After the throw the path stays empty, so the next save asks again.
        EXPECT_TRUE((row.isPublic ? loc.publicDataFile() : loc.privateDataFile()).isEmpty());
    }
}

TEST_F(Locations, GetPrivateDataFileRefusesThePublicFile)
{
    ScriptedPrompter prompter;
    // Choosing the public file as private gives kPrivateSameFile and a second question, the mirror
    // of the public case.
    prompter.expectFile(file(QStringLiteral("shared/Datorka.dtx")))
        .expectMessage(kPrivateSameFile)
        .expectFile(file(QStringLiteral("home/moje.dtx")));
    DataLocations loc(*registry, prompter, system);
    loc.setPublicDataFile(file(QStringLiteral("shared/Datorka.dtx")));
    EXPECT_EQ(loc.GetPrivateDataFile(), file(QStringLiteral("home/moje.dtx")));
    EXPECT_EQ(userValue(QStringLiteral("PrivateDataFile")), file(QStringLiteral("home/moje.dtx")));
}

TEST_F(Locations, GetPublicDataFileSavesEvenWhenTheChoiceCannotBeStored)
{
    // Both roots refuse writes; the chosen file must still be returned so data can be saved.
    registry->localMachine().setReadOnly(QStringLiteral("Permission denied"));
    registry->currentUser().setReadOnly(QStringLiteral("Read-only file system"));
    ScriptedPrompter prompter;
    prompter.expectFile(file(QStringLiteral("v.dtx"))).expectMessage(QString());
    DataLocations loc(*registry, prompter, system);
    EXPECT_EQ(loc.GetPublicDataFile(), file(QStringLiteral("v.dtx")));
    // The message carries the system's reason, as at start-up when nothing can be stored.
    EXPECT_TRUE(prompter.messages().last().contains(QStringLiteral("Permission denied")));
}

TEST_F(Locations, DamagedSettingsAreReportedBeforeTheStepsAndKeptUntilTheUserChooses)
{
    // The start-up shows the info window and asks again (the file gives no answers); the
    // damaged file is moved aside only when the user chooses a file, never for the info
    // window or a declined question.
    for (const bool choose : { false, true }) {
        QTemporaryDir cfg;
        const QString userFile = cfg.filePath(QStringLiteral("settings.json"));
        // The user's settings file holds text that does not parse as its format.
        writeFile(userFile, "{{{");
        registry = std::make_unique<Registry>(RegistryRoot::fromFile(userFile), std::make_unique<RegistryRoot>());
        // A machine-wide public file leaves only the private question at start-up.
        registry->localMachine().writeString(kProgram, QStringLiteral("PublicDataFile"), QStringLiteral("/srv/v.dtx"));
        ScriptedPrompter prompter;
        prompter.expectMessage(QString()).expectMessage(kWelcomeText);
        if (choose)
            prompter.expectFile(file(QStringLiteral("home/Dokumenty/Datorka.dtx")));
        else
            prompter.expectFile(std::nullopt).expectMessage(kPrivateDeclined);
        DataLocations loc(*registry, prompter, system);
        // The damage warning is the only thing shown before the first-start callback, which still
        // comes before the welcome.
        loc.DetermineLocations(files, [&] { EXPECT_EQ(prompter.shown().size(), 1); });
        EXPECT_TRUE(prompter.done());
        EXPECT_TRUE(prompter.messages().first().contains(userFile));
        EXPECT_EQ(prompter.shown().first().messageKind, MessageKind::Warning);
        if (!choose) {
            // Declining leaves the damaged file untouched, with no .damaged copy.
            EXPECT_EQ(readFile(userFile), QByteArray("{{{"));
            EXPECT_FALSE(QFile::exists(userFile + QStringLiteral(".damaged")));
            continue;
        }
        // Choosing moves the damaged content to a .damaged file and writes new settings holding
        // the choice and the first-start mark.
        EXPECT_EQ(readFile(userFile + QStringLiteral(".damaged")), QByteArray("{{{"));
        const auto stored = RegistryRoot::fromFile(userFile);
        EXPECT_EQ(stored->readString(kProgram, QStringLiteral("PrivateDataFile")),
            file(QStringLiteral("home/Dokumenty/Datorka.dtx")));
        EXPECT_EQ(stored->readInteger(kProgram, QStringLiteral("FirstStart2005")), 0);
    }
}
} // namespace
