#include "InfopakBuildId.h"
#include "shell/InfoLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QByteArray kBuildId(DATORKA_INFOPAK_BUILD_ID);

TEST(InfoLibraryCheck, TheLibraryOfThisBuildIsAccepted)
{
    EXPECT_EQ(InfoLibrary::Check(QStringLiteral(DATORKA_BINARY_DIR), kBuildId), QString());
}

TEST(InfoLibraryCheck, AMissingOrWrongLibraryIsNamed)
{
    QTemporaryDir empty;
    QTemporaryDir garbage;
    QFile junk(garbage.filePath(InfoLibrary::fileName()));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    struct Case {
        const char* what;
        QString folder;
        const char* says;
    };
    const Case cases[] = {
        { "missing", empty.path(), "chybí knihovna" },
        { "another build", QStringLiteral(DATORKA_BINARY_DIR "/test-infopak-foreign"), "nepatří k této verzi" },
        { "without the exports", QStringLiteral(DATORKA_BINARY_DIR "/test-infopak-noexport"), "nepatří k této verzi" },
        { "not a library", garbage.path(), "nelze načíst" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString message = InfoLibrary::Check(c.folder, kBuildId);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
        EXPECT_TRUE(message.contains(InfoLibrary::pathIn(c.folder))) << message.toStdString();
    }
    // The same library with another expected identifier is refused too.
    EXPECT_FALSE(InfoLibrary::Check(QStringLiteral(DATORKA_BINARY_DIR), "Datorka 2.0.0 Infopak x").isEmpty());
}

TEST(InfoLibraryCheck, PathIsAbsoluteInTheGivenFolderOnly)
{
    const QString path = InfoLibrary::pathIn(QStringLiteral("relative/folder"));
    EXPECT_TRUE(QFileInfo(path).isAbsolute());
    EXPECT_TRUE(path.endsWith(QStringLiteral("/relative/folder/Infopak.so")));
}

} // namespace
