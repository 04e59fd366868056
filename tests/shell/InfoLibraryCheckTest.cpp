#include "InfopakBuildId.h"
#include "shell/InfoLibrary.h"
#include "support/Files.h"

#include <QDir>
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
    writeFile(garbage.filePath(InfoLibrary::fileName()), "not a library");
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

QByteArray thisBuildsLibrary()
{
    return readFile(QStringLiteral(DATORKA_BINARY_DIR "/Infopak.so"));
}

// The loader maps a library cut short and dies of SIGBUS on the first page past the
// end: such a file is refused before it is loaded, wherever it was cut.
TEST(InfoLibraryCheck, ALibraryCutShortIsRefusedBeforeItIsLoaded)
{
    const QByteArray whole = thisBuildsLibrary();
    ASSERT_GT(whole.size(), 4096);
    const qsizetype lengths[]
        = { 0, 4, 63, 64, 200, 4096, whole.size() / 4, whole.size() / 2, whole.size() - 4096, whole.size() - 1 };
    for (const qsizetype length : lengths) {
        SCOPED_TRACE(length);
        QTemporaryDir dir;
        writeFile(dir.filePath(InfoLibrary::fileName()), whole.left(length));
        const QString message = InfoLibrary::Check(dir.path(), kBuildId);
        EXPECT_TRUE(message.contains(QString::fromUtf8("nelze načíst"))) << message.toStdString();
        EXPECT_TRUE(
            message.contains(QStringLiteral("zkrácený")) || message.contains(QStringLiteral("nemá hlavičku knihovny")))
            << message.toStdString();
    }
    // The whole copy is the library itself.
    QTemporaryDir dir;
    writeFile(dir.filePath(InfoLibrary::fileName()), whole);
    EXPECT_EQ(InfoLibrary::Check(dir.path(), kBuildId), QString());
}

// Only the file of that exact name is loaded: not one in a folder the loader tries for a
// processor type, nor one with a "lib" prefix, nor anything that is no file.
TEST(InfoLibraryCheck, OnlyTheExactFileIsLoaded)
{
    const QByteArray whole = thisBuildsLibrary();
    QTemporaryDir dir;
    for (const char* elsewhere : { "haswell", "x86_64", "glibc-hwcaps/x86-64-v3", "tls" }) {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromUtf8(elsewhere)));
        writeFile(dir.filePath(QString::fromUtf8(elsewhere) + u'/' + InfoLibrary::fileName()), whole);
    }
    writeFile(dir.filePath(QStringLiteral("lib") + InfoLibrary::fileName()), whole);
    writeFile(dir.filePath(QStringLiteral("Infopak")), whole);
    EXPECT_TRUE(InfoLibrary::Check(dir.path(), kBuildId).contains(QString::fromUtf8("chybí knihovna")));

    ASSERT_TRUE(QDir(dir.path()).mkdir(InfoLibrary::fileName()));
    const QString folder = InfoLibrary::Check(dir.path(), kBuildId);
    EXPECT_TRUE(folder.contains(QStringLiteral("Je to složka"))) << folder.toStdString();
}

TEST(InfoLibraryCheck, PathIsAbsoluteInTheGivenFolderOnly)
{
    const QString path = InfoLibrary::pathIn(QStringLiteral("relative/folder"));
    EXPECT_TRUE(QFileInfo(path).isAbsolute());
    EXPECT_TRUE(path.endsWith(QStringLiteral("/relative/folder/Infopak.so")));
}

} // namespace
