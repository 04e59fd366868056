#include "MemoryFileAccess.h"
#include "support/ScriptedPrompter.h"

#include "data/DataFile.h"
#include "data/EntryDocument.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

// Every step of a save is made to fail in turn: creating, writing, flushing and closing
// the temporary file, deleting the old backup, and both renames. Afterwards the file
// must still be readable under its own name, holding either the old or the new entries,
// the failure must be reported, and no temporary file may be left behind.
namespace {
const QString kFile = QStringLiteral("/d/Datorka.dtx");
const QString kBackup = QStringLiteral("/d/Datorka.bak");
const QString kTemp = QStringLiteral("/d/Datorka.$$$");

QByteArray oldContent()
{
    return WriteDataFile(std::nullopt, 30000.0, { TAnniversary { 18327, akBirthday, QStringLiteral("Stará"), false } });
}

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
            fs.files[kBackup] = QByteArray("older backup");
        doc.table().appendEntries({ TEntryRow { QStringLiteral("1.1.2000"), QStringLiteral("událost"),
                                        QStringLiteral("Nová"), QStringLiteral("PUBLIC") },
            TEntryRow { QString(), QStringLiteral("svátek"), QStringLiteral("Jana"), QStringLiteral("PUBLIC") } });
    }
    // The error message, or an empty text on success.
    QString run()
    {
        try {
            doc.SaveEntries(kFile, true, true);
        } catch (const DatorkaError& e) {
            return e.message();
        }
        return QString();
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
};
} // namespace

TEST(SaveFaults, EveryFailingStepLeavesTheOldFileAndIsReported)
{
    for (bool withOldFile : { true, false }) {
        for (bool withBackup : { true, false }) {
            Save clean(withOldFile, withBackup);
            ASSERT_EQ(clean.run(), QString());
            ASSERT_EQ(clean.namesUnderTheFileName(), QStringList({ "Nová", "Jana" }));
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
                // first save, no file at all).
                if (withOldFile)
                    EXPECT_EQ(s.fs.files.value(kFile), oldContent());
                else
                    EXPECT_FALSE(s.fs.files.contains(kFile));
                EXPECT_FALSE(s.fs.files.contains(kTemp)) << "temporary file left behind";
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
        { "create /d/Datorka.$$$", "Cannot create file \"/d/Datorka.$$$\". Permission denied" },
        { "write /d/Datorka.$$$", "Cannot write file \"/d/Datorka.$$$\". No space left on device" },
        { "flush /d/Datorka.$$$", "Cannot write file \"/d/Datorka.$$$\". No space left on device" },
        { "remove /d/Datorka.bak", "Cannot delete file \"/d/Datorka.bak\". Permission denied" },
        { "rename /d/Datorka.dtx -> /d/Datorka.bak",
            "Cannot rename file \"/d/Datorka.dtx\" to \"/d/Datorka.bak\". Permission denied" },
        { "rename /d/Datorka.$$$ -> /d/Datorka.dtx",
            "Cannot rename file \"/d/Datorka.$$$\" to \"/d/Datorka.dtx\". Permission denied" },
    };
    Save clean(true, true);
    ASSERT_EQ(clean.run(), QString());
    for (const Case& c : cases) {
        const int k = static_cast<int>(clean.fs.trace.indexOf(QString::fromUtf8(c.step))) + 1;
        ASSERT_GT(k, 0) << c.step;
        Save s(true, true);
        s.fs.failCalls = { k };
        EXPECT_EQ(s.run(), QString::fromUtf8(c.message)) << c.step;
    }
}

// When the last rename fails and moving the old file back fails too, the message says
// where the previous content is, and it is there.
TEST(SaveFaults, FailedRollbackSaysWhereTheOldFileIs)
{
    Save clean(true, false);
    ASSERT_EQ(clean.run(), QString());
    const int last = static_cast<int>(clean.fs.trace.size());
    Save s(true, false);
    s.fs.failCalls = { last, last + 1 };
    EXPECT_EQ(s.run(),
        QStringLiteral("Cannot rename file \"/d/Datorka.$$$\" to \"/d/Datorka.dtx\". Permission denied "
                       "The previous content is in \"/d/Datorka.bak\"."));
    EXPECT_EQ(s.fs.files.value(kBackup), oldContent());
}
