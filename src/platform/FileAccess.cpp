/*
 * Implements the file operations on the local disk with POSIX calls, and ReplaceFileContents,
 * which drives any FileAccess through a replace that survives a crash. ReplaceFileContents
 * resolves the target through links and checks that it may be replaced. It then writes and fsyncs
 * a uniquely named temporary file, optionally gives the old file a fresh backup name, renames the
 * temporary over the target, syncs the folder and sweeps stale leftovers. Reads go through
 * openRegular, which checks the file kind both before and after opening. Failures come back as
 * Czech reason texts from SystemErrorReason in the caller's error string.
 */
#include "platform/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstring>
#include <limits>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileAccessTexts;

namespace {
// Six letters or digits: with O_EXCL a name taken by anyone is simply skipped.
QString randomSuffix()
{
    // The string has 62 characters; sizeof also counts the terminating NUL, so the -1 makes
    // bounded(62) pick only indices 0 to 61.
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString s(QStringLiteral("."));
    for (int i = 0; i < 6; ++i)
        s += QLatin1Char(kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))]);
    return s;
}

// createUnique and duplicate give up after this many names that are already taken.
constexpr int kNameAttempts = 100;

QString systemReason(int error)
{
    return SystemErrorReason(error);
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

FileKind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISFIFO(mode))
        return FileKind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::Device;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    return FileKind::Other;
}

class LocalWritableFile final : public WritableFile {
public:
    LocalWritableFile(QString path, int fd)
        : WritableFile(std::move(path))
        , FFd(fd)
    {
    }
    ~LocalWritableFile() override
    {
        if (FFd >= 0)
            ::close(FFd);
    }

    // ::write may take fewer bytes than asked, so the loop goes on from where it stopped. An
    // interrupted call (EINTR) is retried; any other error is kept for errorString().
    bool write(QByteArrayView data) override
    {
        const char* p = data.data();
        qsizetype left = data.size();
        while (left > 0) {
            const ssize_t n = ::write(FFd, p, static_cast<size_t>(left));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                FError = errno;
                return false;
            }
            p += n;
            left -= n;
        }
        return true;
    }

    bool flush() override
    {
        if (::fsync(FFd) != 0) {
            FError = errno;
            return false;
        }
        return true;
    }

    bool close() override
    {
        // The descriptor is marked closed before ::close, so the destructor never closes it a
        // second time, even when close fails.
        const int fd = FFd;
        FFd = -1;
        if (::close(fd) != 0) {
            FError = errno;
            return false;
        }
        return true;
    }

    QString errorString() const override { return systemReason(FError); }

private:
    int FFd;
    int FError = 0;
};

// Makes a rename in the folder survive a power cut; a folder that cannot be synced
// (some network file systems) is not an error of the save.
void syncFolderOf(const QString& path)
{
    const int fd = ::open(native(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Reads the whole of an open regular file, refusing more than `limit` bytes (a file
// may grow after it was looked at).
bool readOpened(int fd, qint64 expected, QByteArray& out, QString& error, qint64 limit)
{
    QByteArray bytes;
    // Reserves the size stat reported, capped at the limit, so a file claiming a huge size never
    // allocates more than may be read.
    bytes.reserve(static_cast<qsizetype>(std::min(expected, limit)) + 1);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = systemReason(errno);
            return false;
        }
        if (n == 0)
            break;
        // Checked before appending, so no more than `limit` bytes are ever held; a file of exactly
        // `limit` bytes is accepted.
        if (bytes.size() + n > limit) {
            error = TooLargeReason(limit);
            return false;
        }
        bytes.append(buffer, n);
    }
    out = std::move(bytes);
    return true;
}
} // namespace

// A regular file has nothing to refuse, so its reason is empty; Other falls through to the general
// text.
QString NotAFileReason(FileKind kind)
{
    switch (kind) {
    case FileKind::Missing:
        return kMissing;
    case FileKind::Regular:
        return QString();
    case FileKind::Folder:
        return kFolder;
    case FileKind::Fifo:
        return kFifo;
    case FileKind::Device:
        return kDevice;
    case FileKind::Socket:
        return kSocket;
    case FileKind::Other:
        break;
    }
    return kNotRegular;
}

QString TooLargeReason(qint64 limit)
{
    // Shown in whole mebibytes, rounded down: kMaxDataFileSize, 64 * 1024 * 1024, gives "64".
    return formatMessage(kTooLarge, { QString::number(limit / (1024 * 1024)) });
}

FileWriteError::FileWriteError(Step step, QString file, QString reason, QString message)
    : DatorkaError(std::move(message))
    , FStep(step)
    , FFile(std::move(file))
    , FReason(std::move(reason))
{
}

namespace {
// Serves reads from bytes already loaded. The default openForReading uses it, so a FileAccess
// without streaming of its own still offers ReadableFile.
class BufferedFile final : public ReadableFile {
public:
    explicit BufferedFile(QByteArray bytes)
        : FBytes(std::move(bytes))
    {
    }
    qint64 read(char* buffer, qint64 size) override
    {
        // At the end n is 0, which callers take as end of file. This reader never fails, so its
        // errorString is empty.
        const qint64 n = std::min<qint64>(size, FBytes.size() - FPos);
        std::memcpy(buffer, FBytes.constData() + FPos, static_cast<size_t>(n));
        FPos += n;
        return n;
    }
    QString errorString() const override { return QString(); }

private:
    QByteArray FBytes;
    qint64 FPos = 0;
};
} // namespace

std::unique_ptr<ReadableFile> FileAccess::openForReading(const QString& path, QString& error)
{
    QByteArray bytes;
    // No size limit here, since openForReading promises files of any size; this default still
    // holds the whole file in memory.
    if (!readAll(path, bytes, error, std::numeric_limits<qint64>::max()))
        return nullptr;
    return std::make_unique<BufferedFile>(std::move(bytes));
}

void ReplaceFileContents(FileAccess& fs, const QString& path, QByteArrayView bytes,
    const std::function<ReplaceNames(const QString& target)>& namesFor)
{
    QString target;
    QString error;
    // Links are resolved first, so the temporary file, the backup and the final rename all happen
    // beside the real file. Renaming onto the link itself would replace the link with a plain
    // file.
    if (!fs.writeTarget(path, target, error))
        throw FileWriteError(FileWriteError::Refused, path, error, formatMessage(kCannotWriteFile, { path, error }));
    if (const QString refusal = fs.replaceRefusal(target); !refusal.isEmpty())
        throw FileWriteError(
            FileWriteError::Refused, target, refusal, formatMessage(kCannotWriteFile, { target, refusal }));
    const ReplaceNames names = namesFor(target);

    std::unique_ptr<WritableFile> out = fs.createUnique(names.temporaryPrefix, target, error);
    if (!out)
        throw FileWriteError(
            FileWriteError::Create, target, error, formatMessage(kCannotCreateFile, { target, error }));
    const QString temporary = out->path();
    // Removes the temporary file by name and ignores a failure to do so, because an exception is
    // about to be thrown anyway.
    auto discard = [&fs, &temporary] {
        QString ignored;
        fs.remove(temporary, ignored);
    };
    // Permissions are narrowed before any byte is written, so the contents are never readable by
    // others.
    if (names.ownerOnly && !fs.makeOwnerOnly(temporary, error)) {
        out.reset();
        discard();
        throw FileWriteError(
            FileWriteError::Create, target, error, formatMessage(kCannotCreateFile, { target, error }));
    }
    // The new file reaches the disk before it takes the name, so a power cut leaves the
    // old or the new file, never a torn one.
    if (!out->write(bytes) || !out->flush() || !out->close()) {
        // The reason is read before reset(), because errorString belongs to the writer that
        // reset() destroys.
        const QString reason = out->errorString();
        out.reset();
        discard();
        throw FileWriteError(
            FileWriteError::Write, target, reason, formatMessage(kCannotWriteFile, { target, reason }));
    }
    out.reset();

    // The backup is a second name of the old file, made under a fresh name and renamed
    // over the previous backup: the file itself never leaves its name.
    if (!names.backup.isEmpty() && fs.kind(target) == FileKind::Regular) {
        // On a first save nothing is at the target yet, so no backup is made. Otherwise the old
        // file gets a fresh name first, so that a failed rename leaves the previous backup intact.
        const std::optional<QString> second = fs.duplicate(target, names.backup, error);
        if (!second) {
            discard();
            throw FileWriteError(
                FileWriteError::Backup, names.backup, error, formatMessage(kCannotCreateFile, { names.backup, error }));
        }
        // On failure the extra name is removed again, so the old file keeps only its own name.
        if (!fs.replace(*second, names.backup, error)) {
            QString ignored;
            fs.remove(*second, ignored);
            discard();
            throw FileWriteError(FileWriteError::Backup, names.backup, error,
                formatMessage(kCannotRenameFile, { *second, names.backup, error }));
        }
    }
    // Until this rename succeeds, every failure leaves the target as it was.
    if (!fs.replace(temporary, target, error)) {
        discard();
        throw FileWriteError(
            FileWriteError::Replace, target, error, formatMessage(kCannotRenameFile, { temporary, target, error }));
    }
    // One folder sync makes the renames durable.
    fs.syncFolder(target);
    // The sweep runs only after the new file is in place, and covers the temporaries and backup
    // candidates of this file.
    QStringList prefixes { names.temporaryPrefix };
    if (!names.backup.isEmpty())
        prefixes.append(names.backup);
    fs.removeLeftovers(prefixes);
}

bool LocalFileAccess::makeOwnerOnly(const QString& path, QString& error)
{
    // The mode is set to exactly 0600; chmod does not apply the umask.
    if (::chmod(native(path).constData(), 0600) == 0)
        return true;
    error = systemReason(errno);
    return false;
}

FileKind LocalFileAccess::kind(const QString& path) const
{
    if (path.isEmpty())
        return FileKind::Missing;
    struct stat st;
    if (::stat(native(path).constData(), &st) != 0)
        // Something that cannot be looked at is there as far as the caller knows;
        // reading it gives the system's reason.
        return errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Other;
    return kindOf(st.st_mode);
}

namespace {
// Owns the descriptor and closes it when destroyed. O_NONBLOCK does not affect reads of a regular
// file, so read still waits for data.
class LocalReadableFile final : public ReadableFile {
public:
    explicit LocalReadableFile(int fd)
        : FFd(fd)
    {
    }
    ~LocalReadableFile() override { ::close(FFd); }
    qint64 read(char* buffer, qint64 size) override
    {
        for (;;) {
            const ssize_t n = ::read(FFd, buffer, static_cast<size_t>(size));
            if (n >= 0)
                return n;
            if (errno != EINTR) {
                FError = errno;
                return -1;
            }
        }
    }
    QString errorString() const override { return systemReason(FError); }

private:
    int FFd;
    int FError = 0;
};

// Opens a regular file for reading; anything else is not opened (a FIFO would wait).
int openRegular(const QString& path, QString& error, struct stat& st)
{
    const QByteArray name = native(path);
    if (::stat(name.constData(), &st) != 0) {
        error = systemReason(errno);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = NotAFileReason(kindOf(st.st_mode));
        return -1;
    }
    // O_NONBLOCK keeps open from waiting should the path have become a FIFO after stat. O_NOCTTY
    // keeps a terminal from becoming the controlling terminal.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = systemReason(errno);
        return -1;
    }
    // And again on what was opened, in case the path was swapped in between.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // If fstat itself failed, st still holds the regular mode from the first stat, so errno's
        // reason is taken; it is read before close can change errno.
        error = S_ISREG(st.st_mode) ? systemReason(errno) : NotAFileReason(kindOf(st.st_mode));
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

bool LocalFileAccess::readAll(const QString& path, QByteArray& out, QString& error, qint64 limit)
{
    struct stat st;
    const int fd = openRegular(path, error, st);
    if (fd < 0)
        return false;
    bool ok = false;
    // A file that stat already shows over the limit is refused unread. readOpened checks again
    // while reading, because the file may grow.
    if (st.st_size > limit)
        error = TooLargeReason(limit);
    else
        ok = readOpened(fd, st.st_size, out, error, limit);
    ::close(fd);
    return ok;
}

std::unique_ptr<ReadableFile> LocalFileAccess::openForReading(const QString& path, QString& error)
{
    struct stat st;
    const int fd = openRegular(path, error, st);
    if (fd < 0)
        return nullptr;
    return std::make_unique<LocalReadableFile>(fd);
}

bool LocalFileAccess::writeTarget(const QString& path, QString& target, QString& error)
{
    QString p = path;
    // Follows one link per turn so that each link's owner can be checked. A relative link is
    // resolved against the link's folder: /home/u/data pointing to sync/list.txt gives
    // /home/u/sync/list.txt.
    for (int hops = 0;; ++hops) {
        struct stat st;
        // A failing lstat also ends the walk, because nothing is there; the save then creates the
        // file under that name.
        if (::lstat(native(p).constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = p; // nothing there yet, or the file itself
            return true;
        }
        // After 40 links the walk stops with the reason the system gives for a loop of links.
        if (hops == 40) {
            error = systemReason(ELOOP);
            return false;
        }
        // Where several users may write the folder, another user's link could point at
        // any of this user's files.
        if (st.st_uid != ::geteuid() && st.st_uid != 0) {
            error = kForeignLink;
            return false;
        }
        char buffer[4096];
        const ssize_t n = ::readlink(native(p).constData(), buffer, sizeof buffer);
        // readlink neither terminates nor reports truncation, so a result that fills the buffer
        // may be cut short, and it is refused as too long.
        if (n < 0 || n == ssize_t(sizeof buffer)) {
            error = systemReason(n < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        const QString link = QFile::decodeName(QByteArray(buffer, n));
        p = QDir::cleanPath(QDir::isAbsolutePath(link) ? link : QFileInfo(p).absolutePath() + u'/' + link);
    }
}

QString LocalFileAccess::replaceRefusal(const QString& path) const
{
    struct stat st;
    if (::stat(native(path).constData(), &st) != 0)
        return QString(); // nothing to replace; creating the file tells what fails
    if (!S_ISREG(st.st_mode))
        return NotAFileReason(kindOf(st.st_mode));
    // No write permission for anyone is a read-only file also for the administrator.
    if ((st.st_mode & 0222) == 0 || ::access(native(path).constData(), W_OK) != 0) {
        // A read-only mount is reported as such; any other refusal of write access counts as a
        // read-only file.
        if (errno == EROFS)
            return systemReason(EROFS);
        return kReadOnly;
    }
    return QString();
}

std::unique_ptr<WritableFile> LocalFileAccess::createUnique(
    const QString& prefix, const QString& likeFile, QString& error)
{
    struct stat like;
    // Set only when the target exists and is a regular file; otherwise a plain new file is made.
    const bool haveLike = ::stat(native(likeFile).constData(), &like) == 0 && S_ISREG(like.st_mode);
    // A new file gets the usual permissions after the umask; one replacing a file starts
    // private and then takes that file's permissions.
    const mode_t createMode = haveLike ? 0600 : 0666;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString name = prefix + randomSuffix();
        // With O_CREAT | O_EXCL an existing name, link or not, is never opened; EEXIST just moves
        // on to the next name.
        const int fd = ::open(
            native(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, createMode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            error = systemReason(errno);
            return nullptr;
        }
        if (haveLike) {
            // Only the 0777 bits are copied, never setuid, setgid or sticky. fchown changes the
            // owner only for root (-1 leaves it as is). If the group cannot be set, the group bits
            // are cleared, so 0664 becomes 0604.
            mode_t mode = like.st_mode & 0777;
            // The group of the old file where allowed; where not, its members' rights
            // are not handed to the user's own group.
            if (::fchown(fd, ::geteuid() == 0 ? like.st_uid : uid_t(-1), like.st_gid) != 0)
                mode &= ~mode_t(0070);
            ::fchmod(fd, mode);
        }
        return std::make_unique<LocalWritableFile>(name, fd);
    }
    error = systemReason(EEXIST);
    return nullptr;
}

std::optional<QString> LocalFileAccess::duplicate(const QString& existing, const QString& prefix, QString& error)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString name = prefix + randomSuffix();
        // A hard link gives the backup at once, sharing the old file's contents and permissions.
        if (::link(native(existing).constData(), native(name).constData()) == 0)
            return name;
        if (errno == EEXIST)
            continue;
        // These errors mean this file system or file allows no further hard link, so a copy is
        // made instead; any other error ends duplicate.
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != EXDEV && errno != ENOSYS) {
            error = systemReason(errno);
            return std::nullopt;
        }
        break; // no hard links here: a copy
    }
    QByteArray bytes;
    // The old file was readable and within the limit when it was loaded.
    if (!readAll(existing, bytes, error, std::numeric_limits<qint64>::max()))
        return std::nullopt;
    std::unique_ptr<WritableFile> copy = createUnique(prefix, existing, error);
    if (!copy)
        return std::nullopt;
    if (!copy->write(bytes) || !copy->flush() || !copy->close()) {
        error = copy->errorString();
        const QString name = copy->path();
        copy.reset();
        ::unlink(native(name).constData());
        return std::nullopt;
    }
    return copy->path();
}

bool LocalFileAccess::replace(const QString& from, const QString& to, QString& error)
{
    // rename replaces an existing `to` atomically, which the replace step relies on.
    if (::rename(native(from).constData(), native(to).constData()) != 0) {
        error = systemReason(errno);
        return false;
    }
    return true;
}

bool LocalFileAccess::remove(const QString& path, QString& error)
{
    if (::unlink(native(path).constData()) != 0) {
        error = systemReason(errno);
        return false;
    }
    return true;
}

QStringList LocalFileAccess::fileNames(const QString& folder, const QString& suffix) const
{
    if (folder.isEmpty())
        return {};
    QStringList names
        = QDir(folder).entryList({ u'*' + suffix }, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    // By the characters of the name, the same order in every locale.
    std::sort(names.begin(), names.end());
    return names;
}

bool LocalFileAccess::createNew(const QString& path, QByteArrayView bytes, QString& error)
{
    const int fd
        = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        error = systemReason(errno);
        return false;
    }
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    int failure = 0;
    // The loop stops at the first error other than EINTR; a write that wrote nothing is simply
    // retried.
    while (left > 0 && failure == 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno != EINTR)
            failure = errno;
        else if (n > 0) {
            data += n;
            left -= n;
        }
    }
    // fsync and close errors are kept only when nothing failed before, so the first failure is the
    // one reported.
    if (failure == 0 && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(native(path).constData());
        error = systemReason(failure);
        return false;
    }
    return true;
}

bool LocalFileAccess::rename(const QString& from, const QString& to, QString& error)
{
    // RENAME_NOREPLACE makes the kernel itself refuse an existing `to`. EINVAL (not supported by
    // the file system) and ENOSYS (no such call) lead to the link-based fallback.
    if (::renameat2(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) {
        error = systemReason(errno);
        return false;
    }
    // A file system without the no-replace rename: a second name then the old one gone,
    // which refuses an existing target just as well.
    if (::link(native(from).constData(), native(to).constData()) != 0 || ::unlink(native(from).constData()) != 0) {
        // If link succeeded but unlink failed, the file is left with both names and false is
        // returned.
        error = systemReason(errno);
        return false;
    }
    return true;
}

void LocalFileAccess::syncFolder(const QString& path)
{
    syncFolderOf(path);
}

void LocalFileAccess::removeLeftovers(const QStringList& prefixes)
{
    if (prefixes.isEmpty())
        return;
    // The folder of the first prefix serves for all of them.
    const QDir folder = QFileInfo(prefixes.first()).absoluteDir();
    // randomSuffix(): a dot and six letters or digits.
    QStringList alternatives { QStringLiteral(".+\\.\\$\\$\\$") };
    for (const QString& prefix : prefixes)
        alternatives.append(QRegularExpression::escape(QFileInfo(prefix).fileName()));
    // A name matches when it is a prefix's file name, or any name ending in ".$$$", followed by
    // the random suffix: the prefix "list.tmp" matches "list.tmp.aB3xY9". Escaping keeps dots in
    // prefixes literal.
    const QRegularExpression ours(QStringLiteral("^(?:%1)\\.[A-Za-z0-9]{6}$").arg(alternatives.join(u'|')),
        QRegularExpression::DotMatchesEverythingOption);
    // Only files untouched for 24 hours go, so a save still running in another process keeps its
    // temporary file.
    const time_t dayAgo = ::time(nullptr) - 24 * 60 * 60;
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!ours.match(name).hasMatch())
            continue;
        const QByteArray path = native(folder.filePath(name));
        struct stat st;
        // lstat, not stat: a link named like a leftover is never followed or removed, and only the
        // user's own regular files go.
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && st.st_mtime < dayAgo)
            ::unlink(path.constData());
    }
}

LocalFileAccess& LocalFileAccess::instance()
{
    static LocalFileAccess fs;
    return fs;
}

// The errors users usually meet get the program's own Czech texts, with EPERM sharing the text of
// EACCES. Every other number falls back to strerror in the local encoding.
QString SystemErrorReason(int error)
{
    switch (error) {
    case ENOENT:
        return kMissing;
    case EACCES:
    case EPERM:
        return kAccessDenied;
    case EROFS:
        return kReadOnlyFileSystem;
    case ENOSPC:
        return kNoSpace;
    case EDQUOT:
        return kQuota;
    case EEXIST:
        return kExists;
    case ENOTDIR:
        return kNotAFolder;
    case EISDIR:
        return kIsAFolder;
    case ENAMETOOLONG:
        return kNameTooLong;
    case ELOOP:
        return kTooManyLinks;
    case EIO:
        return kInputOutput;
    case EBUSY:
    case ETXTBSY:
        return kBusy;
    case EMFILE:
    case ENFILE:
        return kTooManyOpen;
    case EXDEV:
        return kOtherDisk;
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}
