#include "platform/FileAccess.h"
#include "support/Files.h"
#include "support/SecondUser.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Reading and replacing files on the real disk: the kinds of things a path can name,
// sizes no list reaches, links, permissions, and what another user can plant.
namespace {

struct stat statOf(const QString& path)
{
    struct stat st { };
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Files of the folder besides the expected ones: a temporary file left behind.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void save(const QString& path, const QByteArray& bytes, bool withBackup = true)
{
    ReplaceFileContents(LocalFileAccess::instance(), path, bytes, [withBackup](const QString& target) {
        return ReplaceNames { target + QStringLiteral(".$$$"),
            withBackup ? target + QStringLiteral(".bak") : QString() };
    });
}

QString saveError(const QString& path, const QByteArray& bytes)
{
    try {
        save(path, bytes);
    } catch (const DatorkaError& e) {
        return e.message();
    }
    return QString();
}

// A read that must not wait: a FIFO without a writer would block an open for reading.
std::pair<bool, QString> readWithin(const QString& path, qint64 limit = kMaxDataFileSize)
{
    auto result = std::async(std::launch::async, [path, limit] {
        QByteArray bytes;
        QString error;
        const bool ok = LocalFileAccess::instance().readAll(path, bytes, error, limit);
        return std::make_pair(ok, error);
    });
    if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Unblock the reader so the test program can end, then fail.
        QFile writer(path);
        writer.open(QIODevice::WriteOnly);
        ADD_FAILURE() << "reading " << path.toStdString() << " blocked";
    }
    return result.get();
}

TEST(FileAccess, OnlyRegularFilesAreReadAndTheReasonSaysWhatThePathIs)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.dtx");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath("zero.imp");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString folder = dir.filePath("folder.dtx");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString plain = dir.filePath("plain.dtx");
    writeFile(plain, "\x01\x00");

    struct Case {
        QString path;
        FileKind kind;
        const char* reason; // empty: read
    } cases[] = {
        { plain, FileKind::Regular, "" },
        { fifo, FileKind::Fifo, "Je to pojmenovaná roura (FIFO), ne soubor." },
        { zero, FileKind::Device, "Je to zařízení, ne soubor." },
        { "/dev/null", FileKind::Device, "Je to zařízení, ne soubor." },
        { folder, FileKind::Folder, "Je to složka, ne soubor." },
        { dir.filePath("missing.dtx"), FileKind::Missing, "Soubor nebo složka neexistuje." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(LocalFileAccess::instance().kind(c.path), c.kind);
        const auto [ok, error] = readWithin(c.path);
        EXPECT_EQ(ok, *c.reason == 0);
        EXPECT_EQ(error, QString::fromUtf8(c.reason));
    }
}

TEST(FileAccess, ALimitIsKeptBeforeAnythingIsRead)
{
    QTemporaryDir dir;
    const QString ten = dir.filePath("ten.dtx");
    writeFile(ten, QByteArray(10, 'x'));
    EXPECT_EQ(readWithin(ten, 10), std::make_pair(true, QString()));
    EXPECT_EQ(readWithin(ten, 9), std::make_pair(false, TooLargeReason(9)));
    EXPECT_EQ(TooLargeReason(kMaxDataFileSize),
        QStringLiteral("Soubor je větší než 64 MB, víc, než potřebuje jakýkoli seznam výročí."));

    // A sparse file of 3 GB is refused with the address space limited to 512 MB: it is
    // never read into memory. (Sanitizer builds reserve far more address space up front,
    // so there the limit is left out; the refusal is the same.)
    const QString sparse = dir.filePath("sparse.dtx");
    {
        QFile f(sparse);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(3) << 30));
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__)
        const rlimit limit { rlim_t(512) << 20, rlim_t(512) << 20 };
        ::setrlimit(RLIMIT_AS, &limit);
#endif
        QByteArray bytes;
        QString error;
        const bool ok = LocalFileAccess::instance().readAll(sparse, bytes, error);
        ::_exit(!ok && error == TooLargeReason(kMaxDataFileSize) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST(FileAccess, ReplaceKeepsModeGroupAndTheOldFileAsBackup)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Datorka.dtx");
    writeFile(file, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    // Another group where the user may set one (the administrator may set any).
    const gid_t group = ::geteuid() == 0 ? gid_t(100) : ::getegid();
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), uid_t(-1), group), 0);
    const ino_t oldInode = statOf(file).st_ino;

    save(file, "new");
    EXPECT_EQ(readFile(file), QByteArray("new"));
    EXPECT_EQ(statOf(file).st_mode & 07777, mode_t(0640));
    EXPECT_EQ(statOf(file).st_gid, group);
    // The backup is the old file itself: it never left its name before the new one came.
    EXPECT_EQ(readFile(dir.filePath("Datorka.dtx.bak")), QByteArray("old"));
    EXPECT_EQ(statOf(dir.filePath("Datorka.dtx.bak")).st_ino, oldInode);
    EXPECT_EQ(filesIn(dir.path()), QStringList({ "Datorka.dtx", "Datorka.dtx.bak" }));

    // A new file gets the usual permissions after the umask.
    const mode_t mask = ::umask(022);
    save(dir.filePath("fresh.dtx"), "x");
    ::umask(mask);
    EXPECT_EQ(statOf(dir.filePath("fresh.dtx")).st_mode & 07777, mode_t(0644));
}

// A save that was killed leaves its temporary file. The next save in the folder removes
// such leftovers of the program's own names once they are a day old: regular files of the
// user's own, never a link, never anything named otherwise.
TEST(FileAccess, ASaveRemovesLeftoversOfKilledSavesOlderThanADay)
{
    QTemporaryDir dir;
    const auto at = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    const auto age = [&](const char* name, int hours) {
        const QDateTime when = QDateTime::currentDateTime().addSecs(-hours * 3600);
        struct timespec times[2] = { { when.toSecsSinceEpoch(), 0 }, { when.toSecsSinceEpoch(), 0 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(at(name)).constData(), times, AT_SYMLINK_NOFOLLOW), 0)
            << name;
    };
    writeFile(at("Datorka.dtx"), "old");
    const struct {
        const char* name;
        int hours;
        bool removed;
    } cases[] = {
        { "Datorka.dtx.$$$.Ab12Cd", 25, true },
        { "Datorka.dtx.bak.Ab12Cd", 25, true }, // the second name of a backup not yet renamed
        { "Rodina.imp.$$$.xYz789", 48, true }, // another file's, in the same folder
        { "Datorka.dtx.$$$.Qw34Er", 23, false }, // a save that may still run
        { "Datorka.dtx.$$$.Ab12Cde", 25, false },
        { "Datorka.dtx.$$$.Ab-2Cd", 25, false },
        { "notes.tmp.Ab12Cd", 25, false },
        { "Datorka.dtx.$$$", 25, false },
    };
    for (const auto& c : cases) {
        writeFile(at(c.name), "partial");
        age(c.name, c.hours);
    }
    // A link of the pattern, to a file elsewhere, and a folder of the pattern.
    writeFile(at("victim"), "keep");
    ASSERT_TRUE(QFile::link(at("victim"), at("Link.dtx.$$$.Lk12Lk")));
    age("Link.dtx.$$$.Lk12Lk", 25);
    ASSERT_TRUE(QDir().mkdir(at("Folder.$$$.Fo12Fo")));
    age("Folder.$$$.Fo12Fo", 25);
    // Another user's leftover (only an administrator can make one here).
    writeFile(at("Theirs.dtx.$$$.Th12Th"), "partial");
    const bool theirs
        = ::chown(QFile::encodeName(at("Theirs.dtx.$$$.Th12Th")).constData(), ::geteuid() + 1000, gid_t(-1)) == 0;
    age("Theirs.dtx.$$$.Th12Th", 25);

    save(at("Datorka.dtx"), "new");
    EXPECT_EQ(readFile(at("Datorka.dtx")), QByteArray("new"));
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(at(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(QFileInfo(at("Link.dtx.$$$.Lk12Lk")).isSymLink());
    EXPECT_EQ(readFile(at("victim")), QByteArray("keep"));
    EXPECT_TRUE(QFileInfo(at("Folder.$$$.Fo12Fo")).isDir());
    // Without an administrator the file is the user's own and goes as the others.
    EXPECT_EQ(QFileInfo::exists(at("Theirs.dtx.$$$.Th12Th")), theirs);
}

TEST(FileAccess, ASaveThroughALinkWritesItsTarget)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkdir(dir.filePath("synced")));
    const QString target = dir.filePath("synced/calendar.dtx");
    writeFile(target, "old");
    const QString link = dir.filePath("Datorka.dtx");
    ASSERT_TRUE(QFile::link("synced/calendar.dtx", link)); // relative, as users make them

    save(link, "new");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(target), QByteArray("new"));
    EXPECT_EQ(readFile(dir.filePath("synced/calendar.dtx.bak")), QByteArray("old"));
    EXPECT_EQ(filesIn(dir.path()), QStringList({ "Datorka.dtx", "synced" }));
    EXPECT_EQ(filesIn(dir.filePath("synced")), QStringList({ "calendar.dtx", "calendar.dtx.bak" }));

    // A link to nothing yet: the file is created where it points.
    const QString dangling = dir.filePath("later.dtx");
    ASSERT_TRUE(QFile::link("synced/later.dtx", dangling));
    save(dangling, "first");
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(readFile(dir.filePath("synced/later.dtx")), QByteArray("first"));
}

TEST(FileAccess, WhatMayNotBeReplacedIsRefusedAndLeftAlone)
{
    QTemporaryDir dir;
    const QString readOnly = dir.filePath("ro.dtx");
    writeFile(readOnly, "keep");
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    const QString folder = dir.filePath("folder.dtx");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString fifo = dir.filePath("pipe.dtx");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    EXPECT_EQ(saveError(readOnly, "new"),
        "Do souboru „" + readOnly + "“ nelze zapsat. Soubor je jen pro čtení: nesmíte jej měnit.");
    EXPECT_EQ(readFile(readOnly), QByteArray("keep"));
    EXPECT_EQ(saveError(folder, "new"), "Do souboru „" + folder + "“ nelze zapsat. Je to složka, ne soubor.");
    EXPECT_EQ(
        saveError(fifo, "new"), "Do souboru „" + fifo + "“ nelze zapsat. Je to pojmenovaná roura (FIFO), ne soubor.");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(filesIn(dir.path()), QStringList({ "folder.dtx", "pipe.dtx", "ro.dtx" }));

    // A link that belongs to another user is not followed.
    const QString victim = dir.filePath("victim.txt");
    writeFile(victim, "precious");
    const QString planted = dir.filePath("planted.dtx");
    ASSERT_TRUE(QFile::link(victim, planted));
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(QFile::encodeName(planted).constData(), 65534, 65534), 0);
        EXPECT_EQ(saveError(planted, "evil"),
            "Do souboru „" + planted + "“ nelze zapsat. Je to symbolický odkaz, který patří jinému uživateli.");
        EXPECT_EQ(readFile(victim), QByteArray("precious"));
    }
}

// Another user plants links in a folder that both may write, where the shared data file
// lives: at the old fixed temporary name, at the backup name, and in place of the data
// file itself. None of it reaches the victim's file.
TEST(FileAccess, AnotherUsersLinksNeverLeadTheSaveToTheVictimsFiles)
{
    QString whyNot;
    const std::optional<SecondUser> other = SecondUser::get(whyNot);
    if (!other)
        GTEST_SKIP() << "no second user: " << whyNot.toStdString();

    QTemporaryDir shared;
    QTemporaryDir home; // the victim's own, private folder
    for (const mode_t folderMode : { mode_t(01777), mode_t(0777) }) {
        SCOPED_TRACE(folderMode);
        ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), folderMode), 0);
        const QString victim = home.filePath("important.txt");
        writeFile(victim, "precious");
        const QString pub = shared.filePath("pub.dtx");
        QFile::remove(pub);
        writeFile(pub, "old list");
        ASSERT_EQ(::chmod(QFile::encodeName(pub).constData(), 0644), 0);

        for (const char* name : { "pub.dtx.$$$", "pub.dtx.bak", "pub.$$$" }) {
            QString errors;
            ASSERT_TRUE(other->run("ln", { "-sfn", victim, shared.filePath(QString::fromLatin1(name)) }, &errors))
                << errors.toStdString();
        }
        EXPECT_EQ(saveError(pub, "new list"), QString());
        EXPECT_EQ(readFile(victim), QByteArray("precious"));
        EXPECT_FALSE(QFileInfo(pub).isSymLink());
        EXPECT_EQ(readFile(pub), QByteArray("new list"));
        EXPECT_FALSE(QFileInfo(shared.filePath("pub.dtx.bak")).isSymLink());
        EXPECT_EQ(readFile(shared.filePath("pub.dtx.bak")), QByteArray("old list"));

        // Without the sticky bit the other user can put a link in place of the file itself.
        if (folderMode == 0777) {
            QString errors;
            ASSERT_TRUE(other->run("ln", { "-sfn", victim, pub }, &errors)) << errors.toStdString();
            ASSERT_TRUE(QFileInfo(pub).isSymLink());
            EXPECT_EQ(saveError(pub, "evil"),
                "Do souboru „" + pub + "“ nelze zapsat. Je to symbolický odkaz, který patří jinému uživateli.");
            EXPECT_EQ(readFile(victim), QByteArray("precious"));
        }
        for (const QString& f : filesIn(shared.path()))
            QFile::remove(shared.filePath(f));
    }
}

} // namespace

namespace {

// The reasons a user meets with files read in Czech, whatever catalogue the system has.
TEST(FileAccess, TheSystemsReasonsAreCzech)
{
    const struct {
        int error;
        QString text;
    } cases[] = {
        { ENOENT, QStringLiteral("Soubor nebo složka neexistuje.") },
        { EACCES, QStringLiteral("Přístup byl odepřen.") },
        { EPERM, QStringLiteral("Přístup byl odepřen.") },
        { EROFS, QStringLiteral("Disk je připojen jen pro čtení.") },
        { ENOSPC, QStringLiteral("Na disku není volné místo.") },
        { ENOTDIR, QStringLiteral("Část cesty není složka.") },
        { ELOOP, QStringLiteral("Cesta vede přes příliš mnoho odkazů.") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemErrorReason(c.error), c.text) << c.error;
    // What the program has no words for, the system says.
    EXPECT_FALSE(SystemErrorReason(EPROTO).isEmpty());

    // As a read through a file that is no folder reports it.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("soubor"));
    writeFile(file, "x");
    QByteArray bytes;
    QString error;
    EXPECT_FALSE(LocalFileAccess::instance().readAll(file + QStringLiteral("/dalsi.dtx"), bytes, error, 1024));
    EXPECT_EQ(error, QStringLiteral("Část cesty není složka."));
}

} // namespace
