#pragma once
#include <QString>
#include <memory>

class QLockFile;

// Why a folder is no private folder, and why the lock cannot be taken.
namespace InstanceLockTexts {
inline const QString kSymbolicLink = QStringLiteral("Je to symbolický odkaz, ne složka.");
inline const QString kNotAFolder = QStringLiteral("Není to složka.");
inline const QString kOtherOwner = QStringLiteral("Patří jinému uživateli.");
inline const QString kOthersWrite = QStringLiteral("Mohou do ní zapisovat i jiní uživatelé.");
inline const QString kLockReplaced = QStringLiteral("Něco stále zabírá místo zámkového souboru.");
} // namespace InstanceLockTexts

// Makes `path` a folder only this user may change: created with rights for the user
// alone when missing (its parents as usual). Empty when it is such a folder; otherwise
// why it is not (a link, no folder, another user's, writable by others, or the
// system's reason why it cannot be made).
QString PreparePrivateFolder(const QString& path);

// A lock that one process at a time holds. The system releases it when its process
// ends in any way, so nothing a crashed process left behind keeps a later one out, and
// whatever lies at the path that is no lock file of this user is cleared away.
class InstanceLock {
public:
    enum Result { Acquired, HeldByAnother, Failed };

    explicit InstanceLock(QString path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Result tryLock();
    // The reason of a failed tryLock.
    const QString& errorString() const { return FError; }

private:
    QString FPath;
    QString FError;
    int FFd = -1;
};
