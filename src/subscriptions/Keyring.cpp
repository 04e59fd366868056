#include "subscriptions/Keyring.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {
const QString kService = QStringLiteral("Datorka");

QString keyOf(const QString& user, const QUrl& server)
{
    return user + u'@'
        + server.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
              .toString();
}

// Runs a keyring job to its end: the keyring answers over the session bus.
void runJob(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    // Never the "insecure fallback", which would keep the password in a plain file.
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}
} // namespace

namespace Keyring {
std::optional<QString> readPassword(const QString& user, const QUrl& server)
{
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(keyOf(user, server));
    runJob(job);
    if (job.error() != QKeychain::NoError)
        return std::nullopt;
    return job.textData();
}

QString storePassword(const QString& user, const QUrl& server, const QString& password)
{
    QKeychain::WritePasswordJob job(kService);
    job.setKey(keyOf(user, server));
    job.setTextData(password);
    runJob(job);
    return job.error() == QKeychain::NoError ? QString() : job.errorString();
}

void removePassword(const QString& user, const QUrl& server)
{
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(keyOf(user, server));
    runJob(job);
}
} // namespace Keyring
