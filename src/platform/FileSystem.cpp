#include "platform/FileSystem.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

namespace FileSystem {
namespace {

[[noreturn]] void fail(const QString& what, const QString& path, const QString& reason)
{
    throw DatorkaError(QStringLiteral("%1 „%2“: %3").arg(what, QDir::toNativeSeparators(path), reason));
}

#ifdef Q_OS_UNIX
QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A name next to the target that no other writer of the same target uses.
QString temporaryName(const QString& path)
{
    return path + QStringLiteral(".tmp%1").arg(QCoreApplication::applicationPid());
}

void writeAll(int fd, const char* data, qsizetype size, const QString& path, const QString& temp)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            ::unlink(QFile::encodeName(temp).constData());
            fail(QStringLiteral("Nelze zapsat soubor"), path, systemReason(error));
        }
        data += n;
        size -= n;
    }
}

void commit(int fd, const QString& temp, const QString& path)
{
    const QByteArray tempName = QFile::encodeName(temp);
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(tempName.constData());
        fail(QStringLiteral("Nelze zapsat soubor"), path, systemReason(error));
    }
    ::close(fd);
    if (::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(tempName.constData());
        fail(QStringLiteral("Nelze zapsat soubor"), path, systemReason(error));
    }
    // The rename itself must reach the disk too.
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

int createTemporary(const QString& temp, const QString& path, mode_t mode)
{
    const int fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        fail(QStringLiteral("Nelze zapsat soubor"), path, systemReason(errno));
    return fd;
}
#endif

} // namespace

void writeFileAtomically(const QString& path, const QByteArray& data)
{
#ifdef Q_OS_UNIX
    const QString temp = temporaryName(path);
    const int fd = createTemporary(temp, path, 0644);
    writeAll(fd, data.constData(), data.size(), path, temp);
    commit(fd, temp, path);
#else
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        fail(QStringLiteral("Nelze zapsat soubor"), path, file.errorString());
#endif
}

void copyFileReplacing(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Nelze číst soubor"), source, in.errorString());
#ifdef Q_OS_UNIX
    const QString temp = temporaryName(target);
    const int fd = createTemporary(temp, target, 0644);
    char buffer[65536];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            ::close(fd);
            ::unlink(QFile::encodeName(temp).constData());
            fail(QStringLiteral("Nelze číst soubor"), source, in.errorString());
        }
        if (n == 0)
            break;
        writeAll(fd, buffer, n, target, temp);
    }
    commit(fd, temp, target);
#else
    writeFileAtomically(target, in.readAll());
#endif
}

std::optional<FileIdentity> identify(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    FileIdentity id;
    id.isDirectory = S_ISDIR(st.st_mode);
    id.size = st.st_size;
    id.modifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.changedNs = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    id.inode = st.st_ino;
    id.device = st.st_dev;
    return id;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    FileIdentity id;
    id.isDirectory = info.isDir();
    id.size = info.size();
    id.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    id.changedNs = info.metadataChangeTime().toMSecsSinceEpoch() * 1000000;
    return id;
#endif
}

QString expandedPath(const QString& path)
{
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
}

bool samePath(const QString& a, const QString& b)
{
    return expandedPath(a).compare(expandedPath(b), Qt::CaseInsensitive) == 0;
}

} // namespace FileSystem
