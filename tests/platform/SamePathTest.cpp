#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The public and the private file must never be one file, or each save would overwrite
// the other's entries; two files must never be taken for one.
TEST(SamePath, NamesOfOneFileAndNamesOfTwo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto at = [&](const char* relative) { return dir.filePath(QString::fromUtf8(relative)); };
    const auto make = [&](const char* relative) {
        QFile f(at(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(relative);
    };
    ASSERT_TRUE(QDir().mkpath(at("docs")));
    ASSERT_TRUE(QDir().mkpath(at("x")));
    make("docs/Datorka.dtx");
    make("x/Data.dtx");
    make("x/data.dtx");
    ASSERT_TRUE(QFile::link(at("docs"), at("shared"))); // shared -> docs
    ASSERT_TRUE(QFile::link(at("docs/Datorka.dtx"), at("link.dtx")));
    ASSERT_EQ(
        ::link(QFile::encodeName(at("docs/Datorka.dtx")).constData(), QFile::encodeName(at("hard.dtx")).constData()),
        0);

    struct Row {
        const char* a;
        const char* b;
        bool same;
    };
    const Row rows[] = {
        { "docs/Datorka.dtx", "docs/Datorka.dtx", true },
        { "docs/Datorka.dtx", "shared/Datorka.dtx", true }, // through a linked folder
        { "docs/Datorka.dtx", "link.dtx", true }, // a link to the file
        { "docs/Datorka.dtx", "hard.dtx", true }, // a second name of it
        { "docs/Datorka.dtx", "x/../docs/./Datorka.dtx", true },
        { "docs/nový.dtx", "shared/nový.dtx", true }, // not there yet, one folder
        { "docs/nový.dtx", "shared/x/../nový.dtx", true },
        { "x/Data.dtx", "x/data.dtx", false }, // two files
        { "docs/Nový.dtx", "docs/nový.dtx", false }, // not there yet: letter case counts
        { "docs/Datorka.dtx", "docs/datorka.dtx", false }, // one there, one not
        { "docs/Datorka.dtx", "x/Datorka.dtx", false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.a << " / " << row.b);
        EXPECT_EQ(FileSystem::samePath(at(row.a), at(row.b)), row.same);
        EXPECT_EQ(FileSystem::samePath(at(row.b), at(row.a)), row.same);
    }
    EXPECT_FALSE(FileSystem::samePath(QString(), QString()));
    EXPECT_FALSE(FileSystem::samePath(QString(), at("docs/Datorka.dtx")));
}

} // namespace
