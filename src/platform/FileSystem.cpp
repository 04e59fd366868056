/*
 * Implements the file helpers declared in the header on top of Qt and POSIX calls. Atomic writes
 * go through a FileAccess object, with the shorter overload using the local instance; a
 * FileWriteError from ReplaceFileContents becomes a DatorkaError through fail, the single error
 * exit of the throwing helpers. keepNumberedCopy, makePrivateFolder and removeTree act on the
 * local file system directly, the folder check reading ownership and mode bits from stat. identify
 * turns stat fields into a FileIdentity, and samePath compares two identities first, then the
 * resolved path strings.
 */
#include "platform/FileSystem.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace FileSystem {
namespace {

// The path is shown with native separators and, together with the reason, fills the two
// placeholders of the given text; being noreturn, callers need no return after calling it.
[[noreturn]] void fail(const QString& message, const QString& path, const QString& reason)
{
    throw DatorkaError(formatMessage(message, { QDir::toNativeSeparators(path), reason }));
}

} // namespace

void writeFileAtomically(const QString& path, const QByteArray& data)
{
    writeFileAtomically(LocalFileAccess::instance(), path, data);
}

void writeFileAtomically(FileAccess& files, const QString& path, const QByteArray& data)
{
    try {
        // The temporary name sits next to the target, so data.dtx is written as data.dtx.tmp
        // first; the second name of the pair is left empty.
        ReplaceFileContents(files, path, data, [](const QString& target) {
            return ReplaceNames { target + QStringLiteral(".tmp"), QString() };
        });
    } catch (const FileWriteError& e) {
        // Turns the write error into the program's own error type, reusing the file and reason the
        // exception carries.
        fail(FileSystemTexts::kCannotWrite, e.file(), e.reason());
    }
}

void copyFileReplacing(FileAccess& files, const QString& source, const QString& target)
{
    QByteArray bytes;
    QString error;
    // The whole source is read into memory first, so a read failure throws before the target is
    // touched.
    if (!files.readAll(source, bytes, error))
        fail(FileSystemTexts::kCannotRead, source, error);
    writeFileAtomically(files, target, bytes);
}

QString keepNumberedCopy(const QString& path, const QString& base)
{
    // Tries base, base.2, base.3 and so on up to base.10000; n == 1 maps to the bare base, so no
    // base.1 is ever made.
    for (int n = 1; n <= 10000; ++n) {
        const QString name = n == 1 ? base : base + QStringLiteral(".%1").arg(n);
        // link never replaces an existing name; it fails with EEXIST instead, so a taken name is
        // skipped rather than overwritten.
        if (::link(QFile::encodeName(path).constData(), QFile::encodeName(name).constData()) == 0)
            return name;
        if (errno == EEXIST)
            continue;
        // These four errors mean no hard link can be made here (not permitted, not supported, too
        // many links, another device); any other error is a real failure and throws.
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != EXDEV)
            fail(FileSystemTexts::kCannotCreate, name, SystemErrorReason(errno));
        // No hard links here: an exclusive copy.
        if (QFileInfo::exists(name) || QFileInfo(name).isSymLink())
            continue;
        QByteArray bytes;
        QString error;
        // The copy fallback reads the whole file with no size limit.
        if (!LocalFileAccess::instance().readAll(path, bytes, error, std::numeric_limits<qint64>::max()))
            fail(FileSystemTexts::kCannotRead, path, error);
        // Made only where nothing has the name, never through a link.
        if (!LocalFileAccess::instance().createNew(name, bytes, error))
            fail(FileSystemTexts::kCannotCreate, name, error);
        return name;
    }
    // Reached only when every name from base to base.10000 already exists.
    fail(FileSystemTexts::kCannotCreate, base, FileSystemTexts::kNoNumberLeft);
}

bool makePrivateFolder(const QString& path, QString& error)
{
    const QFileInfo info(path);
    // absolutePath is the folder containing path, so only the parents are made here; on Unix the
    // folder itself is made by mkdir below.
    if (!QDir().mkpath(info.absolutePath())) {
        error = QStringLiteral("Nelze vytvořit složku „%1“.").arg(QDir::toNativeSeparators(info.absolutePath()));
        return false;
    }
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(info.absoluteFilePath());
    const QByteArray parent = QFile::encodeName(info.absolutePath());
    const auto reason = [&](int code) {
        error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), SystemErrorReason(code));
        return false;
    };
    // Someone else who may change the folder around it could swap ours for a link at
    // any moment; a sticky folder (/tmp) lets nobody touch the entries of others.
    struct stat st;
    if (::stat(parent.constData(), &st) != 0)
        return reason(errno);
    // Refused when the parent belongs neither to this user nor to root, or when group or others
    // may write to it without the sticky bit: /tmp (root, mode 1777) passes, a 0777 folder without
    // the sticky bit fails.
    if ((st.st_uid != ::geteuid() && st.st_uid != 0) || ((st.st_mode & 0022) != 0 && (st.st_mode & S_ISVTX) == 0)) {
        error = QStringLiteral("Složka „%1“ není jen vaše: mohou ji měnit i jiní uživatelé.")
                    .arg(QDir::toNativeSeparators(info.absolutePath()));
        return false;
    }
    // lstat does not follow links, so a symbolic link at the name is unlinked itself, never its
    // target; an existing folder is kept for the checks below.
    if (::lstat(name.constData(), &st) == 0) {
        if (!S_ISDIR(st.st_mode) && ::unlink(name.constData()) != 0)
            return reason(errno);
    } else if (errno != ENOENT) {
        return reason(errno);
    }
    // EEXIST is accepted because a folder kept above, or one made meanwhile, is checked right
    // after.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return reason(errno);
    // Checked again after mkdir, so a link or another user's folder that appeared in between is
    // refused rather than used.
    if (::lstat(name.constData(), &st) != 0)
        return reason(errno);
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        error = QStringLiteral("Složka „%1“ patří jinému uživateli.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // Compares all permission and special bits: a kept folder with mode 0755 is set to 0700, one
    // already 0700 is left alone.
    if ((st.st_mode & 07777) != 0700 && ::chmod(name.constData(), 0700) != 0)
        return reason(errno);
    return true;
#else
    // Without the POSIX ownership checks the folder is simply made along with its parents.
    if (!QDir().mkpath(path)) {
        error = QStringLiteral("Nelze vytvořit složku „%1“.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
#endif
}

bool removeTree(const QString& path)
{
    // info is read before the removal, so a path that did not exist at all also counts as removed.
    const QFileInfo info(path);
    // QDir lists a linked folder's entries and removes them; only a real folder is
    // emptied (its own links inside are removed as files).
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(path) || (!info.exists() && !info.isSymLink());
    return QDir(path).removeRecursively();
}

std::optional<FileIdentity> identify(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    struct stat st;
    // stat follows symbolic links, so a link yields the identity of its target; a missing file or
    // a broken link yields nothing.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    FileIdentity id;
    id.isDirectory = S_ISDIR(st.st_mode);
    id.size = st.st_size;
    // Seconds and nanoseconds merge into one count: 1 s plus 500000000 ns gives 1500000000.
    id.modifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.changedNs = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    id.inode = st.st_ino;
    id.device = st.st_dev;
    return id;
}

QString expandedPath(const QString& path)
{
    // An empty path stays empty instead of becoming the current folder.
    if (path.isEmpty())
        return path;
    // A relative path is taken against the current folder, and dot segments and doubled slashes
    // go: a/../b/./c in /home/u gives /home/u/b/c.
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
}

namespace {

// The expanded path with the links of its existing part resolved: the canonical path of
// the longest part that exists, then the rest as written.
QString resolvedPath(const QString& path)
{
    const QString expanded = expandedPath(path);
    QString existing = expanded;
    QStringList rest;
    // Walks up until some ancestor exists: for /home/u/new/file.txt where only /home/u exists,
    // rest collects new and file.txt behind the canonical /home/u.
    for (;;) {
        const QFileInfo info(existing);
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty()) {
            rest.prepend(canonical);
            return QDir::cleanPath(rest.join(u'/'));
        }
        const QString parent = info.path();
        // Nothing on the way up exists, so the expanded path is compared as written.
        if (parent == existing || parent.isEmpty())
            return expanded;
        rest.prepend(info.fileName());
        existing = parent;
    }
}

} // namespace

bool samePath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // identify follows links, so a link and its target match here by device and inode.
    const std::optional<FileIdentity> ia = identify(a);
    const std::optional<FileIdentity> ib = identify(b);
    // Two names of one file (links of any kind, another spelling the file system
    // accepts) share its device and inode.
    if (ia && ib && ia->inode != 0 && ib->inode != 0)
        return ia->device == ib->device && ia->inode == ib->inode;
    // Letter case always counts in this fallback comparison.
    const Qt::CaseSensitivity letterCase = Qt::CaseSensitive;
    return resolvedPath(a).compare(resolvedPath(b), letterCase) == 0;
}

} // namespace FileSystem
