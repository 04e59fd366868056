#include "support/ScriptedPrompter.h"

#include "data/DataFile.h"
#include "data/EntryDocument.h"
#include "data/OccurrenceEngine.h"
#include "platform/Clock.h"
#include "platform/DayNumber.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/Registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

// Paths that name no data file — a FIFO, a device, a folder, a sparse file of gigabytes —
// given to the engine and to the overview's load: nothing waits, nothing fills the
// memory, and every refusal says what the path is.
namespace {

void put(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

QByteArray oneBirthday(const QString& name)
{
    const auto day = static_cast<std::int32_t>(DayNumber::fromDate(QDate(1990, 3, 3)));
    return WriteDataFile(std::nullopt, std::nullopt, { TAnniversary { day, akBirthday, name, false } });
}

class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(packages));
        ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
        ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero")));
        ASSERT_TRUE(QDir().mkdir(dir.filePath("folder")));
        QFile sparse(dir.filePath("sparse"));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sparse.resize(qint64(3) << 30));
    }

    QTemporaryDir dir;
    const QString packages = dir.filePath("balicky/");
    FixedClock clock { QDate(2025, 3, 3) };
    RegistryRoot user;
    OccurrenceEngine engine { clock, &user };
};

TEST_F(HostileFiles, PackagesThatAreNoFilesAreSkippedAndTheOthersRead)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(packages + "a-pipe.imp").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", packages + "b-zero.imp"));
    ASSERT_TRUE(QFile::link(dir.filePath("sparse"), packages + "c-sparse.imp"));
    ASSERT_TRUE(QDir().mkdir(packages + "d-folder.imp"));
    put(packages + "e-good.imp", oneBirthday(QStringLiteral("Jan")));
    engine.setDataFiles(QString(), QString(), packages);

    QElapsedTimer timer;
    timer.start();
    engine.ReloadOccurrences(clock.today());
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(engine.SelectDayEntries(clock.today()), QStringList({ "Jan [35.]" }));
}

TEST_F(HostileFiles, ADataFileThatIsNoFileIsRefusedNamingWhatItIs)
{
    struct Case {
        const char* name;
        const char* reason;
    } cases[] = {
        { "pipe", "It is a named pipe (FIFO), not a file." },
        { "zero", "It is a device, not a file." },
        { "sparse", "The file is larger than 64 MB, more than any list of entries needs." },
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        engine.setDataFiles(path, QString(), packages);
        try {
            engine.ReloadOccurrences(clock.today());
            ADD_FAILURE() << c.name << ": no error";
        } catch (const DatorkaError& e) {
            EXPECT_EQ(e.message(),
                QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), c.reason));
        }
    }
    // A folder is no data file either, and the engine passes over it as over a missing one.
    engine.setDataFiles(dir.filePath("folder"), QString(), packages);
    EXPECT_NO_THROW(engine.ReloadOccurrences(clock.today()));
}

TEST_F(HostileFiles, TheOverviewLoadSaysWhatThePathIs)
{
    Regional regional;
    ScriptedPrompter prompter;
    struct Case {
        const char* name;
        const char* reason;
    } cases[] = {
        { "folder", "It is a folder, not a file." },
        { "pipe", "It is a named pipe (FIFO), not a file." },
        { "zero", "It is a device, not a file." },
        { "sparse", "The file is larger than 64 MB, more than any list of entries needs." },
    };
    for (const Case& c : cases) {
        EntryDocument doc(regional, clock, prompter, LocalFileAccess::instance());
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        try {
            doc.LoadEntries(path, true, true);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const DatorkaError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Cannot open file \"%1\". %2").arg(path, c.reason));
        }
        // What was not read is not written over.
        EXPECT_TRUE(doc.loadFailed(path)) << c.name;
    }
}

} // namespace
