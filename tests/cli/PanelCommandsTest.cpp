/*
 * Tests of the panel and render commands, run through the command line against a private data file
 * that the fixture writes before each test. run() pins the calendar to cz and today to 2006-04-16,
 * and points the settings at files inside the test's own folder. The panel test compares the
 * opening of the printed draw list item by item. The render tests check the PNG's size at scales 1
 * and 2, its magenta corner, and how the output path is handled when it is a symbolic link. The
 * last test separates argument errors, which exit with 2, from a failed write, which exits with 1.
 */
#include "CliSupport.h"
#include "data/AnniversaryKind.h"
#include "platform/DayNumber.h"
#include "platform/ValueStream.h"
#include "support/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
class CliPanel : public ::testing::Test {
protected:
    // Builds the private file as one list, writing each entry as three values in this order: the
    // day number as a 32-bit integer, the kind as an 8-bit integer, then the name.
    void SetUp() override
    {
        QByteArray bytes;
        ValueWriter w(bytes);
        w.writeListBegin();
        const struct {
            QDate date;
            int kind;
            const char* name;
        } entries[] = { { QDate(1990, 4, 16), akBirthday, "Irena Malá" }, { QDate(2000, 4, 17), akEvent, "Pomlázka" } };
        for (const auto& e : entries) {
            w.writeInteger(static_cast<std::int32_t>(DayNumber::fromDate(e.date)));
            w.writeInt8(static_cast<std::int8_t>(e.kind));
            w.writeString(QString::fromUtf8(e.name));
        }
        w.writeListEnd();
        writeFile(priv(), bytes);
    }
    QString priv() const { return dir.filePath(QStringLiteral("osobni.dtx")); }
    // Every run gets the same calendar and the same today, so the output never depends on the
    // clock or on the machine's locale.
    CliRun run(const QStringList& args) const
    {
        QStringList all { QStringLiteral("--calendar"), QStringLiteral("cz"), QStringLiteral("--today"),
            QStringLiteral("2006-04-16") };
        all += args;
        // Settings of their own, so that no stored location of the user is read.
        return runCli(all, {},
            { QStringLiteral("DATORKA_USER_SETTINGS=") + dir.filePath(QStringLiteral("user.json")),
                QStringLiteral("DATORKA_MACHINE_SETTINGS=") + dir.filePath(QStringLiteral("machine.json")) });
    }
    QTemporaryDir dir;
};
} // namespace

// The draw list with the real fonts: colours, bold flags, CR LF shown as " | ", the rule,
// the watched name day's halo, the day's anniversaries and those of the following days.
TEST_F(CliPanel, PanelPrintsTheDrawList)
{
    const CliRun r
        = run({ QStringLiteral("panel"), QStringLiteral("--private"), priv(), QStringLiteral("2006-04-16") });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.lines();
    // Stops at once when the list is short, so the comparison of its opening below always has 17
    // items to match.
    ASSERT_GE(lines.size(), 20);
    const QStringList opening {
        QStringLiteral("#000000 - Dnes je neděle"),
        QStringLiteral("#000000 - 16. dubna 2006"),
        QStringLiteral("#ffff00 - Svátek má Irena"),
        QStringLiteral("#ffff00 - Svátek má Irena"),
        QStringLiteral("#ffff00 - Svátek má Irena"),
        QStringLiteral("#ffff00 - Svátek má Irena"),
        QStringLiteral("#ff0000 - Svátek má Irena"),
        QStringLiteral("#808000 - Boží hod | den pracovního klidu"),
        QStringLiteral("#006000 - >"),
        QStringLiteral("#006000 - Irena Malá [16.]"),
        QStringLiteral("#000000 - ----"),
        QStringLiteral("#000080 B po"),
        QStringLiteral("#000080 - 17."),
        QStringLiteral("#000080 -   4."),
        QStringLiteral("#000080 - Rudolf | Velikonoční pondělí"),
        QStringLiteral("#800000 - Pomlázka"),
        QStringLiteral("#000080 - út"),
    };
    // Only the opening items are fixed; how many following days come after them depends on the
    // height of the sheet.
    EXPECT_EQ(lines.mid(0, opening.size()), opening);
    // Following days down to the bottom of the sheet, each as four items.
    EXPECT_GE(lines.filter(QStringLiteral("#000080 - ")).size(), 12);
}

TEST_F(CliPanel, RenderWritesThePicture)
{
    const QString out = dir.filePath(QStringLiteral("den.png"));
    const CliRun r
        = run({ QStringLiteral("render"), QStringLiteral("--private"), priv(), QStringLiteral("2006-04-17"), out });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage picture(out);
    // 246 × 276 is the picture's size at scale 1.
    ASSERT_EQ(picture.size(), QSize(246, 276));
    // The mask keeps only the RGB bits, so the alpha channel does not change the result.
    EXPECT_EQ(picture.pixel(0, 0) & 0xffffffu, 0xff00ffu); // magenta corner, cut from the window

    // For a screen scaled by 2: twice the pixels, the same day.
    const QString twice = dir.filePath(QStringLiteral("den-2x.png"));
    const CliRun r2 = run({ QStringLiteral("render"), QStringLiteral("--private"), priv(), QStringLiteral("--scale"),
        QStringLiteral("2"), QStringLiteral("2006-04-17"), twice });
    ASSERT_EQ(r2.exitCode, 0) << r2.err.toStdString();
    // At scale 2 both sides double: 2 × 246 = 492 and 2 × 276 = 552.
    EXPECT_EQ(QImage(twice).size(), QSize(492, 552));
}

// The picture is written as every other file: a link another user planted at the name
// is not followed to the file it points at, and a link of the user's own is.
TEST_F(CliPanel, RenderNeverWritesThroughAnotherUsersLink)
{
    const QString victim = dir.filePath(QStringLiteral("important.txt"));
    writeFile(victim, "precious");
    const QString own = dir.filePath(QStringLiteral("own.png"));
    // This link is made by the test's own process, so it belongs to the user running the command.
    ASSERT_TRUE(QFile::link(victim, own));
    const CliRun followed = run({ QStringLiteral("render"), QStringLiteral("2006-04-17"), own });
    ASSERT_EQ(followed.exitCode, 0) << followed.err.toStdString();
    EXPECT_TRUE(QFileInfo(own).isSymLink());
    // The picture went through the user's own link: the link is still there, and the target now
    // holds a 246 × 276 PNG.
    EXPECT_EQ(QImage(victim).size(), QSize(246, 276));

    // Only root may change the owner of a link, so the second half needs root to run.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user needs root to make";
    writeFile(victim, "precious");
    const QString planted = dir.filePath(QStringLiteral("den.png"));
    ASSERT_TRUE(QFile::link(victim, planted));
    // lchown changes the owner of the link itself, not of important.txt, so the link now belongs
    // to another user.
    ASSERT_EQ(::lchown(QFile::encodeName(planted).constData(), 65534, 65534), 0);
    const CliRun r = run({ QStringLiteral("render"), QStringLiteral("2006-04-17"), planted });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("symbolický odkaz, který patří jinému uživateli")))
        << r.err.toStdString();
    // The refused write leaves the target's bytes and the planted link exactly as they were.
    EXPECT_EQ(readFile(victim), QByteArray("precious"));
    EXPECT_TRUE(QFileInfo(planted).isSymLink());
}

TEST_F(CliPanel, BadArgumentsExitWithTwo)
{
    // No date, an impossible date, an unknown option, render without an output path, and a scale
    // of 3 where 2 is accepted above.
    const QStringList bad[] = {
        { QStringLiteral("panel") },
        { QStringLiteral("panel"), QStringLiteral("2006-02-30") },
        { QStringLiteral("panel"), QStringLiteral("--bogus"), QStringLiteral("2006-04-16") },
        { QStringLiteral("render"), QStringLiteral("2006-04-16") },
        { QStringLiteral("render"), QStringLiteral("--scale"), QStringLiteral("3"), QStringLiteral("2006-04-16"),
            QStringLiteral("x.png") },
    };
    for (const QStringList& args : bad)
        EXPECT_EQ(run(args).exitCode, 2) << args.join(u' ').toStdString();
    // A folder that does not exist is a failure while writing, not a bad argument, so it exits
    // with 1 and prints a message.
    const CliRun unwritable = run({ QStringLiteral("render"), QStringLiteral("2006-04-16"),
        dir.filePath(QStringLiteral("no/such/folder/x.png")) });
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_FALSE(unwritable.err.isEmpty());
}
