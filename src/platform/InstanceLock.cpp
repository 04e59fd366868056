#include "platform/InstanceLock.h"
#include "platform/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString systemReason(int error)
{
    return SystemErrorReason(error);
}
} // namespace

QString PreparePrivateFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0) {
        if (errno != ENOENT)
            return systemReason(errno);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            return systemReason(errno);
        if (::lstat(name.constData(), &st) != 0)
            return systemReason(errno);
    }
    if (S_ISLNK(st.st_mode))
        return InstanceLockTexts::kSymbolicLink;
    if (!S_ISDIR(st.st_mode))
        return InstanceLockTexts::kNotAFolder;
    if (st.st_uid != ::geteuid())
        return InstanceLockTexts::kOtherOwner;
    if ((st.st_mode & 022) != 0)
        return InstanceLockTexts::kOthersWrite;
    return QString();
}

InstanceLock::InstanceLock(QString path)
    : FPath(std::move(path))
{
}

InstanceLock::~InstanceLock()
{
    // The lock file stays: removing it could let two processes lock two different files.
    if (FFd >= 0)
        ::close(FFd);
}

InstanceLock::Result InstanceLock::tryLock()
{
    if (FFd >= 0)
        return Acquired;
    const QByteArray name = QFile::encodeName(FPath);
    // Whatever is in the way (a folder, a FIFO, a link, another user's file) is no lock
    // of ours: it is cleared and the lock made anew, once or twice.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd
            = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        struct stat st;
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                // Only for a person looking: the content means nothing to the lock.
                const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
                if (::ftruncate(fd, 0) == 0 && ::write(fd, pid.constData(), size_t(pid.size())) < 0) {
                    // An unwritten number changes nothing.
                }
                FFd = fd;
                return Acquired;
            }
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return HeldByAnother;
            FError = systemReason(error);
            return Failed;
        }
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        else if (error != EISDIR && error != ELOOP && error != ENXIO && error != EACCES && error != EPERM) {
            FError = systemReason(error);
            return Failed;
        }
        if (::unlink(name.constData()) != 0 && ::rmdir(name.constData()) != 0) {
            FError = systemReason(errno);
            return Failed;
        }
    }
    FError = InstanceLockTexts::kLockReplaced;
    return Failed;
}
