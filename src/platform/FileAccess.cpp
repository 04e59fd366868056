#include "platform/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {
#ifndef Q_OS_WIN
// Makes a rename in the folder survive a power cut; a folder that cannot be synced
// (some network file systems) is not an error of the save.
void syncFolderOf(const QString& path)
{
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
#endif

class LocalWritableFile final : public WritableFile {
public:
    explicit LocalWritableFile(const QString& path)
        : FFile(path)
    {
    }
    bool open() { return FFile.open(QIODevice::WriteOnly | QIODevice::Truncate); }

    bool write(QByteArrayView data) override
    {
        qsizetype done = 0;
        while (done < data.size()) {
            const qint64 n = FFile.write(data.data() + done, data.size() - done);
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }

    bool flush() override
    {
        if (!FFile.flush())
            return false;
#ifdef Q_OS_WIN
        if (_commit(FFile.handle()) != 0) {
            FSyncError = QStringLiteral("The data could not be written to the disk.");
            return false;
        }
#else
        if (::fsync(FFile.handle()) != 0) {
            FSyncError = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
#endif
        return true;
    }

    bool close() override
    {
        FFile.close();
        return FFile.error() == QFileDevice::NoError;
    }

    QString errorString() const override
    {
        return FSyncError.isEmpty() ? FFile.errorString() : FSyncError;
    }

private:
    QFile FFile;
    QString FSyncError;
};
} // namespace

bool LocalFileAccess::exists(const QString& path) const
{
    return QFileInfo(path).isFile();
}

bool LocalFileAccess::readAll(const QString& path, QByteArray& out, QString& error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return false;
    }
    out = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        error = f.errorString();
        return false;
    }
    return true;
}

std::unique_ptr<WritableFile> LocalFileAccess::create(const QString& path, QString& error)
{
    auto file = std::make_unique<LocalWritableFile>(path);
    if (!file->open()) {
        error = file->errorString();
        return nullptr;
    }
    return file;
}

bool LocalFileAccess::remove(const QString& path, QString& error)
{
    QFile f(path);
    if (!f.remove()) {
        error = f.errorString();
        return false;
    }
    return true;
}

bool LocalFileAccess::rename(const QString& from, const QString& to, QString& error)
{
    QFile f(from);
    if (QFileInfo::exists(to)) {
        error = QStringLiteral("The destination file exists.");
        return false;
    }
    if (!f.rename(to)) {
        error = f.errorString();
        return false;
    }
    return true;
}

void LocalFileAccess::syncFolder(const QString& path)
{
#ifndef Q_OS_WIN
    syncFolderOf(path);
#else
    Q_UNUSED(path);
#endif
}

LocalFileAccess& LocalFileAccess::instance()
{
    static LocalFileAccess fs;
    return fs;
}
