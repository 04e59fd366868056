/*
 * Tests FileSystem::makePrivateFolder and FileSystem::removeTree inside a temporary folder. The
 * first test puts each kind of entry that may stand where a private folder is wanted at the path,
 * one at a time. For each, it expects a real folder with mode 0700 in its place, while a victim
 * folder reached only through links keeps its file. The second test expects a refusal inside a
 * folder that everyone may write, unless that folder has the sticky bit, and inside a folder
 * handed to another user when chown allows that. The third test expects removal to delete links
 * rather than their targets, and to succeed on a path that never existed.
 */
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns the permission and special bits (mask 07777) of the entry itself, because lstat does not
// follow a link. It returns 0 when the entry cannot be stat'ed, so a missing path never compares
// equal to 0700.
mode_t modeOf(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// ASSERT_TRUE in a void helper returns only from the helper on failure; the calling test goes on
// running but is marked failed.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A cache folder whose contents the program removes: whatever stands in its place is
// replaced by a folder of the user's own, and nothing a link points to is touched.
TEST(PrivateFolder, WhateverIsInItsPlaceBecomesAFolderOfTheUsersOwn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The target of the links that some cases plant; after every case the checks expect it and
    // keep.txt to be untouched.
    const QString victim = dir.filePath(QStringLiteral("victim"));
    ASSERT_TRUE(QDir().mkpath(victim));
    write(victim + QStringLiteral("/keep.txt"), "data");

    // Each case prepares the path in its own way before makePrivateFolder runs; plant receives the
    // full path of the folder to be made.
    const struct {
        const char* name;
        std::function<void(const QString&)> plant;
    } cases[] = {
        { "nothing there, its parents neither",
            [](const QString& p) { QDir(QFileInfo(p).path()).removeRecursively(); } },
        { "a folder open to all",
            [](const QString& p) {
                // chmod follows mkpath because the mode mkpath gives is cut down by the umask;
                // 0777 makes the folder open to all whatever the umask is.
                QDir().mkpath(p);
                ::chmod(QFile::encodeName(p).constData(), 0777);
            } },
        { "a link to a folder", [&](const QString& p) { QFile::link(victim, p); } },
        { "a link to a file", [&](const QString& p) { QFile::link(victim + QStringLiteral("/keep.txt"), p); } },
        { "a dangling link", [&](const QString& p) { QFile::link(dir.filePath(QStringLiteral("none")), p); } },
        { "a file", [](const QString& p) { write(p, "x"); } },
    };
    int n = 0;
    for (const auto& c : cases) {
        // Every failure inside this iteration is reported together with the case name.
        SCOPED_TRACE(c.name);
        // Each case gets its own parent, cache1/datorka through cache6/datorka, because n is
        // incremented before use, so leftovers of one case cannot affect the next. The first case
        // removes this parent again, so makePrivateFolder must create missing parents as well.
        const QString parent = dir.filePath(QStringLiteral("cache%1/datorka").arg(++n));
        const QString path = parent + QStringLiteral("/help");
        ASSERT_TRUE(QDir().mkpath(parent));
        c.plant(path);
        QString error;
        EXPECT_TRUE(FileSystem::makePrivateFolder(path, error)) << error.toStdString();
        const QFileInfo made(path);
        EXPECT_FALSE(made.isSymLink());
        EXPECT_TRUE(made.isDir());
        // An exact 0700 means only the owner may read, write or enter the folder.
        EXPECT_EQ(modeOf(path), 0700u);
        // The victim must still be a real folder: a planted link has to be removed itself, never
        // its target.
        EXPECT_TRUE(QFileInfo(victim).isDir() && !QFileInfo(victim).isSymLink());
        EXPECT_TRUE(QFile::exists(victim + QStringLiteral("/keep.txt")));
        // And made again, it stays as it is.
        write(path + QStringLiteral("/index"), "i");
        EXPECT_TRUE(FileSystem::makePrivateFolder(path, error)) << error.toStdString();
        EXPECT_TRUE(QFile::exists(path + QStringLiteral("/index")));
    }
}

TEST(PrivateFolder, NotInAFolderOthersMayChangeNorOfAnotherUser)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString open = dir.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkpath(open));
    // Without the sticky bit, mode 0777 lets any user rename or delete the entries of others, so
    // the call is expected to fail and to fill in an error.
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    QString error;
    EXPECT_FALSE(FileSystem::makePrivateFolder(open + QStringLiteral("/help"), error));
    EXPECT_FALSE(error.isEmpty());
    // A folder like /tmp, where nobody may touch the entries of others, will do.
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 01777), 0);
    // Mode 01777 only adds the sticky bit, and now the same call is expected to succeed.
    EXPECT_TRUE(FileSystem::makePrivateFolder(open + QStringLiteral("/help"), error)) << error.toStdString();

    // Only an administrator can hand a folder to another user.
    const QString others = dir.filePath(QStringLiteral("others"));
    ASSERT_TRUE(QDir().mkpath(others));
    // geteuid() + 1000 is simply a different uid. chown succeeds only with the privilege to change
    // owners, and otherwise this check is skipped. When it does succeed, the call must refuse and
    // leave the folder in place.
    if (::chown(QFile::encodeName(others).constData(), ::geteuid() + 1000, static_cast<gid_t>(-1)) == 0) {
        EXPECT_FALSE(FileSystem::makePrivateFolder(others, error));
        EXPECT_TRUE(QFileInfo(others).isDir());
    }
}

TEST(PrivateFolder, RemovingATreeNeverFollowsALink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString victim = dir.filePath(QStringLiteral("victim"));
    ASSERT_TRUE(QDir().mkpath(victim + QStringLiteral("/sub")));
    write(victim + QStringLiteral("/sub/keep.txt"), "data");

    const QString linked = dir.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(victim, linked));
    // On a link to a folder, removeTree is expected to remove the link alone; the victim's file is
    // checked further down.
    EXPECT_TRUE(FileSystem::removeTree(linked));
    EXPECT_FALSE(QFileInfo(linked).isSymLink());

    const QString tree = dir.filePath(QStringLiteral("tree"));
    ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/a")));
    write(tree + QStringLiteral("/a/f"), "x");
    // A link inside the tree that points at victim: removing the tree must not descend through it.
    ASSERT_TRUE(QFile::link(victim, tree + QStringLiteral("/a/link")));
    EXPECT_TRUE(FileSystem::removeTree(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(QFile::exists(victim + QStringLiteral("/sub/keep.txt")));
    // A path that never existed counts as removed.
    EXPECT_TRUE(FileSystem::removeTree(dir.filePath(QStringLiteral("never-there"))));
}

} // namespace
