/*
 * Checks how datorka-cli handles paths that are not regular files, and an output file it may not
 * write. SetUp puts a folder named like a data file, two named pipes and a link to /dev/zero into
 * a temporary folder. The first test expects entries, convert and day to fail with exit code 1 and
 * a Czech message naming what the path is, without blocking on a pipe or reading the device. The
 * second test makes an existing output read-only and expects convert to refuse it and leave the
 * file's bytes as they were.
 */
#include "CliSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

// The command line given paths that are no data files: it says what they are, at once.
namespace {

class CliHostile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkdir(dir.filePath("folder.dtx")));
        // Opening a FIFO for reading blocks until a writer appears, so the timer in the test
        // checks that the program finds out what the path is without hanging on it.
        ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.dtx")).constData(), 0600), 0);
        ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero.dtx")));
        // The .txt pipe checks that text input is refused the same way as data files.
        ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.txt")).constData(), 0600), 0);
    }
    QTemporaryDir dir;
};

TEST_F(CliHostile, EachCommandSaysWhatThePathIs)
{
    struct Case {
        const char* file;
        const char* reason;
    } cases[] = {
        { "folder.dtx", "Je to složka, ne soubor." },
        { "pipe.dtx", "Je to pojmenovaná roura (FIFO), ne soubor." },
        { "pipe.txt", "Je to pojmenovaná roura (FIFO), ne soubor." },
        { "zero.dtx", "Je to zařízení, ne soubor." },
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        const QString message = QStringLiteral("datorka-cli: Soubor „%1“ nelze otevřít. %2").arg(path, c.reason);
        QElapsedTimer timer;
        timer.start();
        CliRun r = runCli({ "entries", path });
        EXPECT_EQ(r.exitCode, 1) << c.file;
        EXPECT_EQ(r.err.trimmed(), message);
        r = runCli({ "convert", path, dir.filePath("out.dtx") });
        EXPECT_EQ(r.exitCode, 1) << c.file;
        EXPECT_EQ(r.err.trimmed(), message);
        // The display skips a folder as it skips a missing file.
        if (QString::fromLatin1(c.file).endsWith(".dtx") && !QString::fromLatin1(c.file).startsWith("folder")) {
            r = runCli({ "--today", "2025-03-03", "day", "--public", path, "2025-03-03" });
            EXPECT_EQ(r.exitCode, 1) << c.file;
            EXPECT_TRUE(r.err.contains(c.reason)) << r.err.toStdString();
        }
        // Each case, with all its runs, must finish within 20 seconds.
        EXPECT_LT(timer.elapsed(), 20000) << c.file;
    }
    // None of the refused convert runs created the output file.
    EXPECT_FALSE(QFile::exists(dir.filePath("out.dtx")));
}

TEST_F(CliHostile, AReadOnlyOutputIsRefusedAndKept)
{
    QFile in(dir.filePath("in.txt"));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write("N;Jan;5.3.1950\r\n");
    in.close();
    for (const char* name : { "ro.dtx", "ro.txt" }) {
        const QString out = dir.filePath(QString::fromLatin1(name));
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
        f.close();
        // Mode 0444 makes the file read-only. convert must refuse it with exit code 1, and the
        // check that follows reads "keep" back.
        ASSERT_EQ(::chmod(QFile::encodeName(out).constData(), 0444), 0);
        const CliRun r = runCli({ "convert", in.fileName(), out });
        EXPECT_EQ(r.exitCode, 1) << name;
        EXPECT_EQ(r.err.trimmed(),
            QStringLiteral("datorka-cli: Do souboru „%1“ nelze zapsat. Soubor je jen pro čtení: nesmíte jej měnit.")
                .arg(out));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("keep")) << name;
        f.close();
    }
}

} // namespace
