#include "support/ScriptedPrompter.h"

#include "data/DataFile.h"
#include "data/EntryDocument.h"
#include "data/OccurrenceEngine.h"
#include "data/TextExchange.h"
#include "platform/Clock.h"
#include "platform/DayNumber.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/Registry.h"
#include "support/Files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Paths that name no data file — a FIFO, a device, a folder, a sparse file of gigabytes —
// given to the engine and to the overview's load: nothing waits, nothing fills the
// memory, and every refusal says what the path is.
namespace {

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
    OccurrenceEngine engine { clock, LocalFileAccess::instance(), &user };
};

TEST_F(HostileFiles, PackagesThatAreNoFilesAreSkippedAndTheOthersRead)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(packages + "a-pipe.imp").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", packages + "b-zero.imp"));
    ASSERT_TRUE(QFile::link(dir.filePath("sparse"), packages + "c-sparse.imp"));
    ASSERT_TRUE(QDir().mkdir(packages + "d-folder.imp"));
    writeFile(packages + "e-good.imp", oneBirthday(QStringLiteral("Jan")));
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
        { "pipe", "Je to pojmenovaná roura (FIFO), ne soubor." },
        { "zero", "Je to zařízení, ne soubor." },
        { "sparse", "Soubor je větší než 64 MB, víc, než potřebuje jakýkoli seznam výročí." },
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        engine.setDataFiles(path, QString(), packages);
        try {
            engine.ReloadOccurrences(clock.today());
            ADD_FAILURE() << c.name << ": no error";
        } catch (const DatorkaError& e) {
            EXPECT_EQ(e.message(),
                QStringLiteral("Soubor „%1“ nelze otevřít. %2").arg(QDir::toNativeSeparators(path), c.reason));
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
        { "folder", "Je to složka, ne soubor." },
        { "pipe", "Je to pojmenovaná roura (FIFO), ne soubor." },
        { "zero", "Je to zařízení, ne soubor." },
        { "sparse", "Soubor je větší než 64 MB, víc, než potřebuje jakýkoli seznam výročí." },
        // A text file too: it was once read to its end, gigabytes, before its first line.
        { "sparse.txt", "Soubor je větší než 64 MB, víc, než potřebuje jakýkoli seznam výročí." },
    };
    ASSERT_TRUE(QFile::link(dir.filePath("sparse"), dir.filePath("sparse.txt")));
    for (const Case& c : cases) {
        EntryDocument doc(regional, clock, prompter, LocalFileAccess::instance());
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        try {
            doc.LoadEntries(path, true, true);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const DatorkaError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Soubor „%1“ nelze otevřít. %2").arg(path, c.reason));
        }
        // What was not read is not written over.
        EXPECT_TRUE(doc.loadFailed(path)) << c.name;
    }
}

// The streamed import reads the very lines the whole-file reading gives, with line breaks
// and the UTF-8 mark at every place relative to the 64 KB read buffer.
TEST(StreamedImport, LinesAreThoseOfTheWholeFile)
{
    const QByteArray pad(65533, 'x');
    const QByteArray inputs[] = {
        "",
        "\r\n",
        "a\r\nb\nc\rd",
        "a\r\n\r\nb\r\n",
        "a\n\n",
        "\xEF\xBB\xBF",
        "\xEF\xBB\xBF\r\nN;Jan Nov\xC3\xA1k;\r\n\xEF\xBB\xBFx",
        "N;Jan Nov\xC3\xA1k;\nS;Jir\xCC\x8Ci\xCC\x81;",
        "N;Jan Nov\xE1k;\r\nN;\x8Eofie;",
        "N;Nov\xC3\xA1k;\nN;Nov\xE1k;", // one line not UTF-8: the whole file is code page 1250
        pad + "\r\nb", // CR LF split by the end of the buffer
        pad + "a\r\nb", // CR the last byte of the buffer
        pad + "ab\r\n", // LF the first byte of the next buffer
        pad + "\xC3\xA1\n\xC3\xA1", // a UTF-8 letter across the buffer end
        QByteArray(60000, 'y') + "\n" + pad + "\n" + pad,
    };
    QTemporaryDir dir;
    for (const QByteArray& bytes : inputs) {
        const QString path = dir.filePath("in.txt");
        writeFile(path, bytes);
        ImportLineReader reader(LocalFileAccess::instance(), path);
        QStringList lines;
        ImportLineReader::Line line;
        while (reader.next(line)) {
            EXPECT_FALSE(line.tooLong);
            lines.append(line.text);
        }
        EXPECT_EQ(lines, SplitTextLines(DecodeTextFile(bytes))) << bytes.left(40).toStdString();
    }
}

// A line of 60 MB is rejected as too long, and the lines after it are read, with the
// address space limited to 512 MB: the import never holds the line (one of 100 MB once
// took 938 MB; the file stays within the limit of kMaxDataFileSize).
// (Sanitizer builds reserve far more address space up front; there the limit is left out.)
TEST(StreamedImport, AnOverlongLineIsRejectedWithoutBeingHeld)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray chunk(1 << 20, 'x');
        for (int i = 0; i < 60; ++i)
            f.write(chunk);
        f.write("\r\nN;Jan;5.3.1950\r\n");
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__)
        const rlimit limit { rlim_t(512) << 20, rlim_t(512) << 20 };
        ::setrlimit(RLIMIT_AS, &limit);
#endif
        int code = 0;
        try {
            Regional regional;
            FixedClock clock;
            ScriptedPrompter prompter;
            EntryDocument doc(regional, clock, prompter, LocalFileAccess::instance());
            QStringList rejected;
            doc.setRejectedLineHandler([&](int number, const QString& message, const QString& line) {
                rejected.append(QString::number(number) + u'|' + message + u'|' + QString::number(line.size()));
                return true;
            });
            doc.LoadEntries(path, true, false);
            if (rejected != QStringList({ "1|Řádek 1 je delší než 65536 bajtů.|201" }))
                code = 2;
            else if (doc.table().RecordCount() != 1 || doc.table().row(0).Name != QStringLiteral("Jan"))
                code = 3;
        } catch (...) {
            code = 4;
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Text files up to the limit of data files are read; one byte more and the file is
// refused before its lines are looked at.
TEST(StreamedImport, TextFilesHaveTheLimitOfDataFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("in.txt");
    for (const qint64 size : { kMaxDataFileSize, kMaxDataFileSize + 1 }) {
        SCOPED_TRACE(size);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("N;Jan;5.3.1950\n");
            ASSERT_TRUE(f.resize(size));
        }
        const auto read = [&] {
            ImportLineReader reader(LocalFileAccess::instance(), path);
            ImportLineReader::Line line;
            EXPECT_TRUE(reader.next(line));
            EXPECT_EQ(line.text, QStringLiteral("N;Jan;5.3.1950"));
        };
        if (size <= kMaxDataFileSize) {
            EXPECT_NO_THROW(read());
        } else {
            try {
                read();
                ADD_FAILURE() << "no error";
            } catch (const DatorkaError& e) {
                EXPECT_EQ(e.message(),
                    QStringLiteral("Soubor „%1“ nelze otevřít. %2").arg(path, TooLargeReason(kMaxDataFileSize)));
            }
        }
    }
}

} // namespace
