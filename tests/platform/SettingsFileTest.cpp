#include "platform/Error.h"
#include "platform/Registry.h"
#include "support/Files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

// The settings file when its path names something else, and when it is damaged again
// and again.
namespace {
using namespace RegistryKeys;

// A path that is no file — say the variable pointed at ~/.config by mistake — is never
// read, moved or written over: defaults for this run, a message that says what it is,
// and every change refused with the same reason.
TEST(SettingsFile, APathThatIsNoFileGivesDefaultsAndIsLeftAlone)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("config");
    ASSERT_TRUE(QDir().mkdir(folder));
    writeFile(folder + "/other-program.conf", "theirs");
    const QString fifo = dir.filePath("settings.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    struct Case {
        QString path;
        const char* what;
    } cases[] = {
        { folder, "je to složka, ne soubor" },
        { fifo, "je to pojmenovaná roura (FIFO), ne soubor" },
        { QStringLiteral("/dev/null"), "je to zařízení, ne soubor" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QElapsedTimer timer;
        timer.start();
        auto root = RegistryRoot::fromFile(c.path);
        EXPECT_LT(timer.elapsed(), 5000);
        EXPECT_TRUE(root->isDamaged());
        EXPECT_TRUE(root->damageMessage().contains(QDir::toNativeSeparators(c.path)));
        EXPECT_TRUE(root->damageMessage().contains(QString::fromUtf8(c.what))) << root->damageMessage().toStdString();
        EXPECT_EQ(root->readInteger(kProgram, QStringLiteral("XPos")), std::nullopt);
        EXPECT_THROW(root->createKey(kProgram), DatorkaError);
        try {
            root->writeString(kProgram, QStringLiteral("StartMinimized"), QStringLiteral("1"));
            ADD_FAILURE() << "the write went through";
        } catch (const DatorkaError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.what))) << e.message().toStdString();
        }
        EXPECT_EQ(root->readString(kProgram, QStringLiteral("StartMinimized")), std::nullopt);
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({ "other-program.conf" }));
    EXPECT_EQ(readFile(folder + "/other-program.conf"), QByteArray("theirs"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
        QStringList({ "config", "settings.fifo" }));
}

// Opening the program's key leaves a damaged file as it is; the first real change keeps it under a new name, and a
// second damage never overwrites the first copy.
TEST(SettingsFile, EveryDamagedVersionIsKeptNumbered)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    const QByteArray damage[] = { "{ first", "{ second", "{ third" };
    const QString copies[] = { path + ".damaged", path + ".damaged.2", path + ".damaged.3" };
    for (int i = 0; i < 3; ++i) {
        writeFile(path, damage[i]);
        auto root = RegistryRoot::fromFile(path);
        ASSERT_TRUE(root->isDamaged());
        root->createKey(kProgram);
        EXPECT_TRUE(root->keyExists(kProgram));
        EXPECT_EQ(readFile(path), damage[i]);
        EXPECT_FALSE(QFile::exists(copies[i]));

        root->writeInteger(kProgram, QStringLiteral("FirstStart2005"), 0);
        EXPECT_FALSE(root->isDamaged());
        for (int j = 0; j <= i; ++j)
            EXPECT_EQ(readFile(copies[j]), damage[j]) << j;
        EXPECT_EQ(RegistryRoot::fromFile(path)->readInteger(kProgram, QStringLiteral("FirstStart2005")), 0);
    }
}

} // namespace
