#include "MemoryFileAccess.h"
#include "support/ScriptedPrompter.h"

#include "data/DataFile.h"
#include "data/EntryDocument.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

// Every step of a save is made to fail in turn, and the program is "killed" before each
// step in turn. Afterwards the file's own name must hold the old or the new entries,
// a failure must be reported, and the next save must work without reusing anything a
// dead save left behind.
namespace {
const QString kFile = QStringLiteral("/d/Datorka.dtx");
const QString kBackup = QStringLiteral("/d/Datorka.bak");
const QString kTempPrefix = QStringLiteral("/d/Datorka.$$$");

QByteArray oldContent()
{
    return WriteDataFile(std::nullopt, 30000.0, { TAnniversary { 18327, akBirthday, QStringLiteral("Stará"), false } });
}
const QByteArray kOlderBackup("older backup");

struct Save {
    Regional regional;
    FixedClock clock;
    ScriptedPrompter prompter;
    MemoryFileAccess fs;
    EntryDocument doc { regional, clock, prompter, fs };

    explicit Save(bool withOldFile, bool withBackup)
    {
        if (withOldFile)
            fs.files[kFile] = oldContent();
        if (withBackup)
            fs.files[kBackup] = kOlderBackup;
        doc.table().appendEntries({ TEntryRow { QStringLiteral("1.1.2000"), QStringLiteral("událost"),
                                        QStringLiteral("Nová"), QStringLiteral("PUBLIC") },
            TEntryRow { QString(), QStringLiteral("svátek"), QStringLiteral("Jana"), QStringLiteral("PUBLIC") } });
    }
    // The error message, or an empty text on success.
    QString run()
    {
        return errorOf([&] { doc.SaveEntries(kFile, true, true); });
    }
    QStringList namesUnderTheFileName() const
    {
        QStringList names;
        if (!fs.files.contains(kFile))
            return names;
        for (const TAnniversary& e : ReadDataFile(fs.files.value(kFile)).entries)
            names.append(e.Name);
        return names;
    }
    // Files that are neither the data file nor its backup.
    QStringList leftovers() const
    {
        QStringList names = fs.namesStartingWith(QStringLiteral("/d/"));
        names.removeAll(kFile);
        names.removeAll(kBackup);
        return names;
    }
};

const QStringList kNewNames { "Nová", "Jana" };
} // namespace

TEST(SaveFaults, EveryFailingStepLeavesTheOldFileAndIsReported)
{
    for (bool withOldFile : { true, false }) {
        for (bool withBackup : { true, false }) {
            Save clean(withOldFile, withBackup);
            ASSERT_EQ(clean.run(), QString());
            ASSERT_EQ(clean.namesUnderTheFileName(), kNewNames);
            const QStringList steps = clean.fs.trace;
            ASSERT_GE(steps.size(), 5);
            for (int k = 1; k <= steps.size(); ++k) {
                SCOPED_TRACE(QStringLiteral("old file %1, backup %2, failing: %3")
                                 .arg(withOldFile)
                                 .arg(withBackup)
                                 .arg(steps.at(k - 1))
                                 .toStdString());
                Save s(withOldFile, withBackup);
                s.fs.failCalls = { k };
                const QString error = s.run();
                EXPECT_FALSE(error.isEmpty()) << "a failure reported as success";
                // Nothing is lost: the old entries under the file's own name (or, for a
                // first save, no file at all), and a backup of the old file or the older one.
                if (withOldFile)
                    EXPECT_EQ(s.fs.files.value(kFile), oldContent());
                else
                    EXPECT_FALSE(s.fs.files.contains(kFile));
                const std::optional<QByteArray> backup
                    = s.fs.files.contains(kBackup) ? std::optional(s.fs.files.value(kBackup)) : std::nullopt;
                const std::optional<QByteArray> backupBefore = withBackup ? std::optional(kOlderBackup) : std::nullopt;
                EXPECT_TRUE(backup == backupBefore || (withOldFile && backup == oldContent()));
                EXPECT_EQ(s.leftovers(), QStringList()) << "temporary file left behind";
            }
        }
    }
}

TEST(SaveFaults, MessagesNameTheFailingStep)
{
    struct Case {
        const char* step;
        const char* message;
    } cases[] = {
        { "create /d/Datorka.$$$.1", "Soubor „/d/Datorka.dtx“ nelze vytvořit. Permission denied" },
        { "write /d/Datorka.$$$.1", "Do souboru „/d/Datorka.dtx“ nelze zapsat. No space left on device" },
        { "flush /d/Datorka.$$$.1", "Do souboru „/d/Datorka.dtx“ nelze zapsat. No space left on device" },
        { "close /d/Datorka.$$$.1", "Do souboru „/d/Datorka.dtx“ nelze zapsat. No space left on device" },
        { "link /d/Datorka.dtx -> /d/Datorka.bak.1", "Soubor „/d/Datorka.bak“ nelze vytvořit. Permission denied" },
        { "replace /d/Datorka.bak.1 -> /d/Datorka.bak",
            "Soubor „/d/Datorka.bak.1“ nelze přejmenovat na „/d/Datorka.bak“. Permission denied" },
        { "replace /d/Datorka.$$$.1 -> /d/Datorka.dtx",
            "Soubor „/d/Datorka.$$$.1“ nelze přejmenovat na „/d/Datorka.dtx“. Permission denied" },
    };
    Save clean(true, true);
    ASSERT_EQ(clean.run(), QString());
    ASSERT_EQ(clean.fs.trace.size(), std::size(cases));
    for (const Case& c : cases) {
        const int k = static_cast<int>(clean.fs.trace.indexOf(QString::fromUtf8(c.step))) + 1;
        ASSERT_GT(k, 0) << c.step;
        Save s(true, true);
        s.fs.failCalls = { k };
        EXPECT_EQ(s.run(), QString::fromUtf8(c.message)) << c.step;
    }
}

// The program dies before each step in turn (no clean-up runs). The name holds the old
// or the new file at every point, the backup is never the only copy, and the next save
// works: it writes under a fresh name and leaves what the dead save left alone.
TEST(SaveFaults, KilledAtAnyStepTheNameHoldsTheOldOrTheNewFile)
{
    for (bool withBackup : { true, false }) {
        Save clean(true, withBackup);
        ASSERT_EQ(clean.run(), QString());
        const int steps = static_cast<int>(clean.fs.trace.size());
        for (int k = 1; k <= steps; ++k) {
            SCOPED_TRACE(QStringLiteral("backup %1, killed before: %2")
                             .arg(withBackup)
                             .arg(clean.fs.trace.at(k - 1))
                             .toStdString());
            Save s(true, withBackup);
            s.fs.killAt = k;
            EXPECT_THROW(s.doc.SaveEntries(kFile, true, true), MemoryFileAccess::Killed);
            const QStringList names = s.namesUnderTheFileName();
            EXPECT_TRUE(names == QStringList({ "Stará" }) || names == kNewNames) << names.join(u',').toStdString();
            const QMap<QString, QByteArray> leftBehind = [&] {
                QMap<QString, QByteArray> m;
                for (const QString& n : s.leftovers())
                    m.insert(n, s.fs.files.value(n));
                return m;
            }();

            // The user starts the program again and saves once more.
            const QByteArray before = s.fs.files.value(kFile);
            s.fs.killAt = 0;
            s.fs.trace.clear();
            s.doc.table().appendEntry(
                TEntryRow { QStringLiteral("2.2.2002"), QStringLiteral("událost"), QStringLiteral("Další"), "PUBLIC" });
            ASSERT_EQ(s.run(), QString());
            EXPECT_EQ(s.namesUnderTheFileName(), QStringList({ "Nová", "Jana", "Další" }));
            EXPECT_EQ(s.fs.files.value(kBackup), before);
            for (auto it = leftBehind.begin(); it != leftBehind.end(); ++it) {
                EXPECT_EQ(s.fs.files.value(it.key()), it.value()) << "a stale file was reused";
                for (const QString& call : s.fs.trace)
                    EXPECT_FALSE(call.contains(it.key())) << call.toStdString();
            }
        }
    }
}

// A file the user may not write, or a name that holds no file, is refused before any
// file is created, with a message that says why.
TEST(SaveFaults, AReadOnlyFileOrAFolderIsRefusedAndLeftAlone)
{
    struct Case {
        const char* what;
        std::function<void(MemoryFileAccess&)> arrange;
        const char* message;
    } cases[] = {
        { "read-only", [](MemoryFileAccess& fs) { fs.readOnly.append(kFile); },
            "Do souboru „/d/Datorka.dtx“ nelze zapsat. Soubor je jen pro čtení: nesmíte jej měnit." },
        { "folder",
            [](MemoryFileAccess& fs) {
                fs.files.remove(kFile);
                fs.others[kFile] = FileKind::Folder;
            },
            "Do souboru „/d/Datorka.dtx“ nelze zapsat. Je to složka, ne soubor." },
        { "fifo",
            [](MemoryFileAccess& fs) {
                fs.files.remove(kFile);
                fs.others[kFile] = FileKind::Fifo;
            },
            "Do souboru „/d/Datorka.dtx“ nelze zapsat. Je to pojmenovaná roura (FIFO), ne soubor." },
    };
    for (const Case& c : cases) {
        Save s(true, true);
        c.arrange(s.fs);
        const auto before = s.fs.files;
        EXPECT_EQ(s.run(), QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(s.fs.trace, QStringList()) << c.what;
        EXPECT_EQ(s.fs.files, before) << c.what;
    }
}

// The text export is written the same way: killed at any step or stopped by a full disk,
// the export file holds the old text or the new one, never a part.
TEST(SaveFaults, TheTextExportIsReplacedInOneStep)
{
    const QString exported = QStringLiteral("/d/export.txt");
    const QByteArray oldText("narozeniny;Star\xE1;1.1.1990\r\n");
    const QByteArray newText("ud\xE1lost;Nov\xE1;1.1.2000\r\nsv\xE1tek;Jana;\r\n");
    Save clean(false, false);
    clean.fs.files[exported] = oldText;
    clean.doc.ExportEntries(exported, true, true);
    ASSERT_EQ(clean.fs.files.value(exported), newText);
    const int steps = static_cast<int>(clean.fs.trace.size());
    for (int k = 1; k <= steps; ++k) {
        SCOPED_TRACE(clean.fs.trace.at(k - 1).toStdString());
        for (const bool kill : { true, false }) {
            Save s(false, false);
            s.fs.files[exported] = oldText;
            (kill ? s.fs.killAt : s.fs.failCalls.emplaceBack()) = k;
            EXPECT_ANY_THROW(s.doc.ExportEntries(exported, true, true));
            const QByteArray now = s.fs.files.value(exported);
            EXPECT_TRUE(now == oldText || (kill && now == newText)) << now.toStdString();
            if (!kill) {
                EXPECT_EQ(s.leftovers(), QStringList({ exported }));
            }
        }
    }
}
