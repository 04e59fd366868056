/*
 * Tests RegistryRoot, a store of typed values under backslash-separated keys, first held in memory
 * and then bound to a settings file, together with the helpers around it. Key and value names
 * match regardless of case and of leading or trailing backslashes. A value keeps the type it was
 * written with and reads back only through the reader for that type. A root built from a file is
 * empty when the file is missing and marked damaged when the file cannot be read as settings. The
 * write tests expect each write to lock the file, read it again, change only its own values and
 * leave no temporary file behind. Further tests cover the environment variables that name the
 * files, the documents folder, the autostart entry and the start command it holds.
 */
#include "platform/Registry.h"
#include "platform/Error.h"
#include "platform/SystemPaths.h"
#include "support/ErrorOf.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {
using namespace RegistryKeys;

TEST(Registry, KeysAreBackslashPathsIgnoringCaseAndTheLeadingBackslash)
{
    RegistryRoot root;
    root.writeString(join(kVendor, kPackagesSection), QStringLiteral("Narozeniny"), QStringLiteral("0"));
    // join puts one backslash between the parts. The lookups below differ from the written key in
    // case, in a leading backslash and in a trailing backslash, and still find it.
    EXPECT_EQ(join(kVendor, kPackagesSection), QStringLiteral("SOFTWARE\\Velmora\\Datorka\\Balíčky"));
    EXPECT_TRUE(root.keyExists(QStringLiteral("\\software\\velmora\\datorka\\BALÍČKY")));
    EXPECT_EQ(root.readString(QStringLiteral("SOFTWARE\\Velmora\\Datorka\\Balíčky\\"), QStringLiteral("NAROZENINY")),
        QStringLiteral("0"));
    // A key that was never written is absent even though its parent exists.
    EXPECT_FALSE(root.keyExists(kProgram + QStringLiteral("\\Jiný")));
    // Value names come back spelled as they were written, not as a later lookup spelled them.
    EXPECT_EQ(root.valueNames(join(kVendor, kPackagesSection)), QStringList { QStringLiteral("Narozeniny") });
}

TEST(Registry, KeysBelowAKeyAreListedReplacedAndDeletedWithWhatTheyHold)
{
    RegistryRoot root;
    const QString base = kProgram + QStringLiteral("\\Kalendáře");
    root.replaceKey(base + QStringLiteral("\\Kancelář"),
        { { QStringLiteral("Url"), QStringLiteral("https://a") }, { QStringLiteral("Enabled"), std::int32_t { 1 } } });
    root.writeString(base + QStringLiteral("\\Rodina\\Hlubší"), QStringLiteral("X"), QStringLiteral("1"));
    root.writeString(base + QStringLiteral("Jiný"), QStringLiteral("X"), QStringLiteral("1")); // a sibling, not below
    // Only direct children are listed. Rodina appears although only Rodina\Hlubší was written, so
    // writing a deeper key makes its parents exist. The sibling, whose name merely starts with the
    // same text, is not listed.
    EXPECT_EQ(root.subKeyNames(base.toUpper()), (QStringList { QStringLiteral("Kancelář"), QStringLiteral("Rodina") }));
    EXPECT_EQ(root.subKeyNames(base + QStringLiteral("\\Rodina")), QStringList { QStringLiteral("Hlubší") });

    // A replaced key holds only the new values.
    root.replaceKey(base + QStringLiteral("\\kancelář"), { { QStringLiteral("Url"), QStringLiteral("https://b") } });
    EXPECT_EQ(root.readString(base + QStringLiteral("\\Kancelář"), QStringLiteral("url")), QStringLiteral("https://b"));
    // The replace dropped Enabled, so an integer read finds nothing.
    EXPECT_EQ(root.readInteger(base + QStringLiteral("\\Kancelář"), QStringLiteral("Enabled")), std::nullopt);

    EXPECT_TRUE(root.deleteKey(base + QStringLiteral("\\Rodina")));
    EXPECT_FALSE(root.keyExists(base + QStringLiteral("\\Rodina\\Hlubší")));
    // The second delete returns false because the key and its children are already gone.
    EXPECT_FALSE(root.deleteKey(base + QStringLiteral("\\Rodina")));
    EXPECT_TRUE(root.keyExists(base + QStringLiteral("Jiný")));
    // The listed name now has the spelling used by the later replaceKey call.
    EXPECT_EQ(root.subKeyNames(base), (QStringList { QStringLiteral("kancelář") }));
}

TEST(Registry, ValuesKeepTheirTypeAndCountOnlyWithTheTypeAsked)
{
    RegistryRoot root;
    root.writeInteger(kProgram, QStringLiteral("XPos"), -12);
    root.writeString(kProgram, QStringLiteral("YPos"), QStringLiteral("40"));
    root.writeBinary(kProgram, QStringLiteral("DialogPos"), QByteArray("\x01\x00\xff", 3));
    // Integer, string and binary are separate types: XPos is an integer, so reading it as a string
    // gives nullopt.
    EXPECT_EQ(root.readInteger(kProgram, QStringLiteral("XPos")), -12);
    EXPECT_EQ(root.readString(kProgram, QStringLiteral("XPos")), std::nullopt);
    EXPECT_EQ(root.readInteger(kProgram, QStringLiteral("YPos")), std::nullopt); // a number as text is no integer
    EXPECT_EQ(root.readString(kProgram, QStringLiteral("YPos")), QStringLiteral("40"));
    EXPECT_EQ(root.readBinary(kProgram, QStringLiteral("DialogPos")), QByteArray("\x01\x00\xff", 3));
    EXPECT_EQ(root.readInteger(kProgram, QStringLiteral("Missing")), std::nullopt);
    // deleteValue matches the name regardless of case and reports whether anything was removed, so
    // the second call returns false.
    EXPECT_TRUE(root.deleteValue(kProgram, QStringLiteral("xpos")));
    EXPECT_FALSE(root.deleteValue(kProgram, QStringLiteral("xpos")));
}

TEST(Registry, LenientAndTextOnlyReaders)
{
    // Each row stores one value both as StartMinimized and as the Rodina package flag. Text
    // holding a nonzero number counts as true, "0" and "-0" as false, and any other text as the
    // default. readLenientBool also accepts an integer value, while isPackageEnabled ignores every
    // value that is not text.
    struct Row {
        std::optional<RegistryValue> stored;
        bool lenient; // StartMinimized, default false
        bool enabled; // a package flag, default enabled
    };
    const Row rows[] = {
        { std::nullopt, false, true },
        { RegistryValue(QStringLiteral("1")), true, true },
        { RegistryValue(QStringLiteral("0")), false, false },
        { RegistryValue(QStringLiteral("2")), true, true },
        { RegistryValue(QStringLiteral("-0")), false, false },
        { RegistryValue(QStringLiteral("ano")), false, true }, // not a number: default / enabled
        { RegistryValue(QStringLiteral("")), false, true },
        { RegistryValue(std::int32_t(1)), true, true },
        { RegistryValue(std::int32_t(0)), false, true }, // flags are read as text only
        { RegistryValue(QByteArray("0")), false, true },
    };
    for (const Row& row : rows) {
        // A fresh root for each row keeps one row's values out of the next.
        RegistryRoot root;
        if (row.stored) {
            root.setValue(kProgram, QStringLiteral("StartMinimized"), *row.stored);
            root.setValue(join(kVendor, kPackagesSection), QStringLiteral("Rodina"), *row.stored);
        }
        // Names the row in failure messages: the stored text, or (other) for a missing or non-text
        // value.
        const QString what = row.stored && std::holds_alternative<QString>(*row.stored) ? std::get<QString>(*row.stored)
                                                                                        : QStringLiteral("(other)");
        EXPECT_EQ(readLenientBool(root, kProgram, QStringLiteral("StartMinimized"), false), row.lenient)
            << what.toStdString();
        EXPECT_EQ(isPackageEnabled(root, QStringLiteral("Rodina")), row.enabled) << what.toStdString();
    }
    RegistryRoot root;
    // setPackageEnabled stores the text "0", and the package name is then matched regardless of
    // case.
    setPackageEnabled(root, QStringLiteral("Rodina"), false);
    EXPECT_EQ(root.readString(join(kVendor, kPackagesSection), QStringLiteral("Rodina")), QStringLiteral("0"));
    EXPECT_FALSE(isPackageEnabled(root, QStringLiteral("rodina")));
}

TEST(RegistryFile, ValuesSurviveTheFileWithTheirTypes)
{
    QTemporaryDir dir;
    // The folders sub/folder do not exist yet, so the write must create them before the file can
    // be read back.
    const QString path = dir.filePath(QStringLiteral("sub/folder/settings.json"));
    {
        auto root = RegistryRoot::fromFile(path);
        EXPECT_FALSE(root->isDamaged());
        // 2147483647 is the largest 32-bit integer, so the top of the integer range must survive
        // the file.
        root->writeInteger(kProgram, QStringLiteral("XPos"), 2147483647);
        root->writeString(
            kProgram, QStringLiteral("PrivateDataFile"), QStringLiteral("/home/jana/Dokumenty/Výročí.dtx"));
        root->writeBinary(kProgram, QStringLiteral("DialogPos"), QByteArray(20, '\x7f'));
        setPackageEnabled(*root, QStringLiteral("Svátky"), false);
    }
    auto again = RegistryRoot::fromFile(path);
    EXPECT_FALSE(again->isDamaged());
    EXPECT_EQ(again->readInteger(kProgram, QStringLiteral("xpos")), 2147483647);
    EXPECT_EQ(again->readString(kProgram, QStringLiteral("PrivateDataFile")),
        QStringLiteral("/home/jana/Dokumenty/Výročí.dtx"));
    EXPECT_EQ(again->readBinary(kProgram, QStringLiteral("DialogPos")), QByteArray(20, '\x7f'));
    EXPECT_FALSE(isPackageEnabled(*again, QStringLiteral("Svátky")));
    // Only the file itself is left: the temporary one was renamed over it.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("sub/folder"))).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("settings.json") });
}

TEST(RegistryFile, DamagedFileGivesDefaultsAndStaysUntilASettingChanges)
{
    // Each case is damaged in its own way: not JSON, JSON that is not an object, an integer that
    // is fractional or beyond 32 bits, a value tag the reader rejects, a binary value the reader
    // rejects, and bytes that are not text.
    const QByteArray cases[] = {
        QByteArray("{ not json"),
        QByteArray("[1, 2]"),
        QByteArray(R"({"Datorka settings": 1, "keys": {"SOFTWARE\\Velmora\\Datorka": {"XPos": {"integer": 1.5}}}})"),
        QByteArray(R"({"Datorka settings": 1, "keys": {"SOFTWARE\\Velmora\\Datorka": {"XPos": {"integer": 1e12}}}})"),
        QByteArray(R"({"Datorka settings": 1, "keys": {"SOFTWARE\\Velmora\\Datorka": {"XPos": {"date": "x"}}}})"),
        QByteArray(R"({"Datorka settings": 1, "keys": {"SOFTWARE\\Velmora\\Datorka": {"D": {"binary": "@@@"}}}})"),
        QByteArray("\x00\xff\xfe", 3),
    };
    for (const QByteArray& bytes : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.json"));
        writeFile(path, bytes);
        auto root = RegistryRoot::fromFile(path);
        // A damaged file gives a root with no values and a message naming the path, and the file
        // keeps its bytes until something is written.
        EXPECT_TRUE(root->isDamaged()) << bytes.toStdString();
        EXPECT_TRUE(root->damageMessage().contains(path)) << root->damageMessage().toStdString();
        EXPECT_EQ(root->readInteger(kProgram, QStringLiteral("XPos")), std::nullopt);
        EXPECT_EQ(readFile(path), bytes);

        // The first write moves the damaged bytes to path.damaged and writes a new file, so the
        // damage flag clears and a new root reads the file cleanly.
        root->writeString(kProgram, QStringLiteral("StartMinimized"), QStringLiteral("1"));
        EXPECT_FALSE(root->isDamaged());
        EXPECT_EQ(readFile(path + QStringLiteral(".damaged")), bytes);
        auto again = RegistryRoot::fromFile(path);
        EXPECT_FALSE(again->isDamaged());
        EXPECT_EQ(again->readString(kProgram, QStringLiteral("StartMinimized")), QStringLiteral("1"));
    }
}

TEST(RegistryFile, FailedWriteNamesTheFileAndChangesNothing)
{
    QTemporaryDir dir;
    // A regular file where the folder should be: no user can create the folder.
    writeFile(dir.filePath(QStringLiteral("blocker")), "x");
    const QString path = dir.filePath(QStringLiteral("blocker/settings.json"));
    auto root = RegistryRoot::fromFile(path);
    // The message of the failed write must name the file, and the root must not keep the value
    // that could not be saved.
    const QString message = errorOf(
        [&] { root->writeString(kProgram, QStringLiteral("PublicDataFile"), QStringLiteral("/srv/Datorka.dtx")); });
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_EQ(root->readString(kProgram, QStringLiteral("PublicDataFile")), std::nullopt);

    // A root built from a path alone and then set read-only with a reason: a write throws
    // DatorkaError and leaves no key behind.
    RegistryRoot memory(QStringLiteral("/etc/datorka/settings.json"));
    memory.setReadOnly(QStringLiteral("Přístup odepřen"));
    EXPECT_THROW(memory.writeInteger(kProgram, QStringLiteral("X"), 1), DatorkaError);
    EXPECT_FALSE(memory.keyExists(kProgram));
}

TEST(RegistryFile, EnvironmentNamesTheFiles)
{
    // These two variables name the settings files directly.
    qputenv("DATORKA_USER_SETTINGS", "/tmp/u.json");
    qputenv("DATORKA_MACHINE_SETTINGS", "/tmp/m.json");
    EXPECT_EQ(Registry::userSettingsPath(), QStringLiteral("/tmp/u.json"));
    EXPECT_EQ(Registry::machineSettingsPath(), QStringLiteral("/tmp/m.json"));
    qunsetenv("DATORKA_USER_SETTINGS");
    qunsetenv("DATORKA_MACHINE_SETTINGS");
    // Once the variable is unset, the user path falls back to one ending in datorka/settings.json.
    EXPECT_TRUE(Registry::userSettingsPath().endsWith(QStringLiteral("/datorka/settings.json")));
}

// The folder the data-file questions open: the documents folder, or the home folder
// where there is none (Qt names ~/Documents all the same).
TEST(SystemPaths, TheDocumentsFolderIsOneThatExists)
{
    // HOME and XDG_CONFIG_HOME point at an empty temporary folder, so fromSystem first sees no
    // Documents folder and then one. Both variables are restored before the EXPECTs.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    const QString withoutDocuments = SystemPaths::fromSystem().documentsFolder;
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    const QString withDocuments = SystemPaths::fromSystem().documentsFolder;
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    // An empty old value is treated as unset, so the variable is removed rather than left set to
    // an empty value.
    if (oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(withoutDocuments, home.path());
    EXPECT_EQ(withDocuments, home.filePath(QStringLiteral("Documents")));
}

TEST(Autostart, EntryExistenceIsTheSettingAndHoldsTheProgramPath)
{
    QTemporaryDir dir;
    // The entry path is given explicitly, so the test stays inside its temporary folder.
    Autostart autostart(dir.filePath(QStringLiteral("autostart/datorka.desktop")));
    EXPECT_FALSE(autostart.isEnabled());
    // The path holds a space, a dollar sign, quotes and a percent sign, which a desktop entry's
    // Exec line treats specially; programPath must still return the path unchanged.
    const QString program = QStringLiteral("/opt/My Apps/$HOME \"x\"/100%/datorka");
    autostart.enable(program);
    EXPECT_TRUE(autostart.isEnabled());
    EXPECT_EQ(autostart.programPath(), program);
    EXPECT_TRUE(readFile(autostart.entryPath()).contains("[Desktop Entry]"));
    // DATORKA_APP_ID is a string literal macro that joins with the literals around it.
    EXPECT_TRUE(readFile(autostart.entryPath()).contains("\nIcon=" DATORKA_APP_ID "\n"));
    autostart.disable();
    EXPECT_FALSE(autostart.isEnabled());
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("autostart"))).exists()); // the folder stays
    autostart.disable(); // nothing to remove: no error
}

// An installation runs the program through bin/datorka, a link into its private
// folder; the autostart entry gets that command. Anything else keeps the executable.
TEST(Autostart, StartCommandIsTheInstalledLauncherOnlyWhenItLeadsToTheProgram)
{
    // The layout mimics an installation: usr/libexec/datorka/Kalendo is the program,
    // usr/bin/datorka the launcher, and other/Kalendo a program elsewhere.
    QTemporaryDir dir;
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("usr/libexec/datorka")) && root.mkpath(QStringLiteral("usr/bin")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("other")));
    const QString program = root.filePath(QStringLiteral("usr/libexec/datorka/Kalendo"));
    const QString other = root.filePath(QStringLiteral("other/Kalendo"));
    for (const QString& file : { program, other }) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The launcher is relative to the program's folder: from usr/libexec/datorka,
    // ../../bin/datorka leads to usr/bin/datorka.
    const QString launcher = QStringLiteral("../../bin/datorka");
    const QString command = root.filePath(QStringLiteral("usr/bin/datorka"));

    // No launcher (a build folder), or none asked for.
    EXPECT_EQ(startCommand(program, launcher), program);
    EXPECT_EQ(startCommand(program, QString()), program);

    // A relative link, as the installation makes it.
    ASSERT_TRUE(QFile::link(QStringLiteral("../libexec/datorka/Kalendo"), command));
    EXPECT_EQ(startCommand(program, launcher), command);
    // The same program reached through a link to its folder.
    ASSERT_TRUE(
        QFile::link(root.filePath(QStringLiteral("usr/libexec/datorka")), root.filePath(QStringLiteral("alias"))));
    EXPECT_EQ(startCommand(root.filePath(QStringLiteral("alias/Kalendo")), launcher), command);

    // A launcher of another installation, or a plain file of that name, is not ours.
    ASSERT_TRUE(QFile::remove(command));
    ASSERT_TRUE(QFile::link(other, command));
    // The launcher leads to a different executable, so the program path is kept.
    EXPECT_EQ(startCommand(program, launcher), program);
    ASSERT_TRUE(QFile::remove(command));
    {
        QFile f(command);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A regular file in the launcher's place leads nowhere, so the program path is kept again.
    EXPECT_EQ(startCommand(program, launcher), program);
}

// A settings file as an earlier run left it: every value is read with its type, and a
// changed setting rewrites the file with the others kept.
TEST(RegistryFile, ReadsAStoredFileAndKeepsItsOtherValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    // The fixture is copied so that writes never change it, and owner read/write permission makes
    // the copy writable even if the fixture is read-only.
    ASSERT_TRUE(QFile::copy(QStringLiteral(DATORKA_TEST_FIXTURES "/settings.json"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Run on the file as stored and again after a write, so a write that dropped or retyped any
    // other value fails. XPos starts at 812 in the fixture.
    const auto expectStored = [](const RegistryRoot& root, int xPos) {
        ASSERT_FALSE(root.isDamaged());
        EXPECT_EQ(root.readInteger(kProgram, QStringLiteral("XPos")), xPos);
        EXPECT_EQ(root.readInteger(kProgram, QStringLiteral("ypos")), -20);
        EXPECT_EQ(root.readString(kProgram, QStringLiteral("PrivateDataFile")),
            QStringLiteral("/home/jana/Dokumenty/Výročí.dtx"));
        EXPECT_EQ(root.readBinary(kProgram, QStringLiteral("DialogPos")), QByteArray("\x01\x02\x03\x04"));
        EXPECT_FALSE(isPackageEnabled(root, QStringLiteral("Rodina")));
    };
    {
        auto root = RegistryRoot::fromFile(path);
        expectStored(*root, 812);
        root->writeInteger(kProgram, QStringLiteral("XPos"), 10);
    }
    expectStored(*RegistryRoot::fromFile(path), 10);
}

// Two writers of one settings file: the program at exit, another copy of it, datorka-cli
// or an editor. Each write changes only the values it sets; what the other wrote since
// this root read the file stays.
TEST(RegistryFile, AWriteChangesOnlyItsOwnValuesOfTheFileAsItIsNow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DATORKA_TEST_FIXTURES "/settings.json"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Both roots read the file before either of them writes, so first holds stale values when it
    // writes.
    auto first = RegistryRoot::fromFile(path);
    auto second = RegistryRoot::fromFile(path);
    const QString packages = join(kVendor, kPackagesSection);

    second->writeString(kProgram, QStringLiteral("StartMinimized"), QStringLiteral("1"));
    EXPECT_TRUE(second->deleteValue(kProgram, QStringLiteral("DialogPos")));
    setPackageEnabled(*second, QStringLiteral("Rodina"), true);
    first->createKey(kProgram + QStringLiteral("\\Okna")); // opened, no value yet
    first->writeInteger(kProgram, QStringLiteral("XPos"), 10); // the write at exit
    // The value deleted by the other is gone from this root too: nothing is written back.
    EXPECT_FALSE(first->deleteValue(kProgram, QStringLiteral("DialogPos")));

    auto disk = RegistryRoot::fromFile(path);
    // The file has first's XPos and all of second's changes: first read the file again before
    // writing and applied only its own value.
    EXPECT_EQ(disk->readInteger(kProgram, QStringLiteral("XPos")), 10);
    EXPECT_EQ(disk->readInteger(kProgram, QStringLiteral("YPos")), -20);
    EXPECT_EQ(disk->readString(kProgram, QStringLiteral("StartMinimized")), QStringLiteral("1"));
    EXPECT_EQ(disk->readBinary(kProgram, QStringLiteral("DialogPos")), std::nullopt);
    EXPECT_TRUE(isPackageEnabled(*disk, QStringLiteral("Rodina")));
    EXPECT_FALSE(disk->isDamaged());
    // The writer now holds the merged values; its opened key stays open.
    EXPECT_EQ(first->readString(kProgram, QStringLiteral("StartMinimized")), QStringLiteral("1"));
    EXPECT_TRUE(first->keyExists(kProgram + QStringLiteral("\\Okna")));

    // A file gone meanwhile: the write keeps what this root holds.
    ASSERT_TRUE(QFile::remove(path));
    // With no file to merge, the new file is made from second's values in memory, which still
    // include StartMinimized.
    second->writeInteger(kProgram, QStringLiteral("YPos"), 7);
    disk = RegistryRoot::fromFile(path);
    EXPECT_EQ(disk->readInteger(kProgram, QStringLiteral("YPos")), 7);
    EXPECT_EQ(disk->readString(kProgram, QStringLiteral("StartMinimized")), QStringLiteral("1"));
    // Damaged by hand meanwhile: kept aside, the write starts from what this root holds.
    writeFile(path, "{ by hand");
    first->writeInteger(kProgram, QStringLiteral("StayOnTop"), 1);
    EXPECT_EQ(readFile(path + QStringLiteral(".damaged")), QByteArray("{ by hand"));
    disk = RegistryRoot::fromFile(path);
    EXPECT_EQ(disk->readInteger(kProgram, QStringLiteral("StayOnTop")), 1);
    // XPos 10 comes from first's values in memory, because the damaged file contributed nothing.
    EXPECT_EQ(disk->readInteger(kProgram, QStringLiteral("XPos")), 10);
}

// The file is read again under the lock: a writer that holds it finishes first, and its
// values are in the file the waiting write makes.
TEST(RegistryFile, AWriteWaitsForTheLockAndReadsTheFileAfterIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    auto root = RegistryRoot::fromFile(path);
    // The lock file is taken at path.lock, and tryLock(0) takes it without waiting, so root's
    // write below has to wait until it is freed.
    QLockFile other(path + QStringLiteral(".lock"));
    ASSERT_TRUE(other.tryLock(0));
    std::thread holder([&] {
        // The delay lets the main thread's write begin while the lock is still held.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // This writer works on another path, so its own write does not wait on the lock held here.
        auto writer = RegistryRoot::fromFile(path + QStringLiteral(".other"));
        writer->writeString(kProgram, QStringLiteral("PublicDataFile"), QStringLiteral("/srv/Datorka.dtx"));
        // What the other writer leaves: its file renamed over ours, then the lock freed.
        QFile::rename(path + QStringLiteral(".other"), path);
        other.unlock();
    });
    // Blocks until the lock is freed, then reads the renamed file, so the result holds both
    // PublicDataFile and XPos.
    root->writeInteger(kProgram, QStringLiteral("XPos"), 3);
    holder.join();
    auto disk = RegistryRoot::fromFile(path);
    EXPECT_EQ(disk->readString(kProgram, QStringLiteral("PublicDataFile")), QStringLiteral("/srv/Datorka.dtx"));
    EXPECT_EQ(disk->readInteger(kProgram, QStringLiteral("XPos")), 3);
    // No lock file is left behind once the writes are done.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".lock")));
}
} // namespace
