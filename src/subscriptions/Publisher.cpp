/*
 * Publishes the program's events to a collection on an HTTP server, one resource per event UID,
 * and keeps in a JSON state file what was published. start checks the address and reads that
 * state, then sends a conditional PUT for each new or changed event and a DELETE for each one no
 * longer listed. Each reply updates FPublished and FResult, and the last one calls done, which
 * writes the state and emits finished. The etag conditions make the server refuse to write over a
 * resource changed elsewhere, and such a refusal is counted as a conflict.
 */
#include "subscriptions/Publisher.h"

#include "platform/Error.h"
#include "platform/FileSystem.h"

#include <QAuthenticator>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
// What an event says, without the time it was written: an unchanged entry gives the
// same digest at every publish.
QByteArray contentHash(const QByteArray& bytes)
{
    // Lines that start with DTSTAMP are left out, so an event exported again at another time
    // hashes the same and is not sent again.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QByteArray& line : bytes.split('\n'))
        if (!line.startsWith("DTSTAMP"))
            hash.addData(line);
    return hash.result().toHex();
}
} // namespace

QList<IcsEvent> PublicListEvents(FileAccess& files, const QString& publicFile, const QDateTime& stamp, bool slovak)
{
    if (publicFile.isEmpty() || !files.exists(publicFile))
        throw DatorkaError(formatMessage(PublishTexts::kNoPublicList, { QDir::toNativeSeparators(publicFile) }));
    const IcsExportInput in = ReadExportSources(files, publicFile, QString());
    IcsExportOptions options;
    options.stamp = stamp;
    options.slovak = slovak;
    return WriteICalendarEvents(in.sources, options);
}

CalendarPublisher::CalendarPublisher(FileAccess& files, QString stateFile, QObject* parent)
    : QObject(parent)
    , FFiles(files)
    , FStateFile(std::move(stateFile))
{
    // FAuthenticated marks, per reply, that credentials were given; the entry goes when the reply
    // finishes.
    connect(&FNetwork, &QNetworkAccessManager::authenticationRequired, this,
        [this](QNetworkReply* reply, QAuthenticator* authenticator) {
            // Given once per request: a second question means the password was refused.
            if (FUser.isEmpty() || FAuthenticated.value(reply))
                return;
            FAuthenticated.insert(reply, true);
            authenticator->setUser(FUser);
            authenticator->setPassword(FPassword);
        });
}

void CalendarPublisher::setCredentials(QString user, QString password)
{
    FUser = std::move(user);
    FPassword = std::move(password);
}

void CalendarPublisher::loadState()
{
    // Cleared first: a missing, unreadable or foreign state means nothing counts as published, so
    // every event goes out as a create.
    FPublished.clear();
    QByteArray bytes;
    QString error;
    if (!FFiles.exists(FStateFile) || !FFiles.readAll(FStateFile, bytes, error))
        return;
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    // What was published to another address says nothing about this one.
    if (o.value(QStringLiteral("url")).toString() != FCollection.toString())
        return;
    const QJsonObject items = o.value(QStringLiteral("events")).toObject();
    for (auto it = items.begin(); it != items.end(); ++it) {
        const QJsonObject item = it.value().toObject();
        FPublished.insert(it.key(),
            { item.value(QStringLiteral("etag")).toString().toLatin1(),
                item.value(QStringLiteral("hash")).toString().toLatin1(),
                item.value(QStringLiteral("name")).toString() });
    }
}

QByteArray CalendarPublisher::stateBytes() const
{
    QJsonObject items;
    for (auto it = FPublished.begin(); it != FPublished.end(); ++it)
        items.insert(it.key(),
            QJsonObject { { QStringLiteral("etag"), QString::fromLatin1(it->etag) },
                { QStringLiteral("hash"), QString::fromLatin1(it->hash) }, { QStringLiteral("name"), it->name } });
    return QJsonDocument(
        QJsonObject { { QStringLiteral("url"), FCollection.toString() }, { QStringLiteral("events"), items } })
        .toJson(QJsonDocument::Compact);
}

void CalendarPublisher::start(const QString& collection, const QList<IcsEvent>& events)
{
    QUrl url(collection, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only absolute http or https URLs with a host are taken, with the scheme in any case.
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")))
        throw DatorkaError(formatMessage(PublishTexts::kNotCollection, { collection }));
    if (!url.path().endsWith(u'/'))
        url.setPath(url.path() + u'/');
    FCollection = url;
    FResult = {};
    // Called after FCollection is set, because loadState compares the saved url with it.
    loadState();

    QHash<QString, bool> present;
    for (const IcsEvent& event : events) {
        present.insert(event.uid, true);
        const QByteArray hash = contentHash(event.bytes);
        const auto old = FPublished.constFind(event.uid);
        // A new uid is created only if absent (If-None-Match *); a changed hash replaces only the
        // version last seen (If-Match with its etag); the same hash sends nothing.
        if (old == FPublished.cend())
            send(event.uid, event.summary, "PUT", event.bytes, hash, "If-None-Match", "*");
        else if (old->hash != hash)
            send(event.uid, event.summary, "PUT", event.bytes, hash, "If-Match", old->etag);
        else
            ++FResult.unchanged;
    }
    // A published uid that is no longer among the events is deleted, again only if it is unchanged
    // on the server.
    const QList<QString> uids = FPublished.keys();
    for (const QString& uid : uids)
        if (!present.contains(uid))
            send(uid, FPublished.value(uid).name, "DELETE", {}, {}, "If-Match", FPublished.value(uid).etag);
    // With nothing to send, done is deferred so finished still comes after start returns, as it
    // does when requests run.
    if (FPending == 0)
        QTimer::singleShot(0, this, [this] { done(); });
}

void CalendarPublisher::send(const QString& uid, const QString& name, const QByteArray& method, const QByteArray& body,
    const QByteArray& hash, const QByteArray& condition, const QByteArray& conditionValue)
{
    QUrl url = FCollection;
    // The uid is percent-encoded whole, '/' included, so "a b/c" gives the resource
    // "a%20b%2Fc.ics" directly in the collection.
    url.setPath(FCollection.path() + QString::fromLatin1(QUrl::toPercentEncoding(uid)) + QStringLiteral(".ics"),
        QUrl::StrictMode);
    QNetworkRequest request(url);
    PrepareRequest(request, FLimits);
    // A changed resource is never written after a redirect to somewhere else.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // An empty etag, when the server sent none, sends the request without a condition.
    if (!conditionValue.isEmpty())
        request.setRawHeader(condition, conditionValue);
    if (method == "PUT")
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/calendar; charset=utf-8"));
    QNetworkReply* reply = FNetwork.sendCustomRequest(request, method, body);
    ++FPending;
    connect(reply, &QNetworkReply::finished, this, [=, this] {
        FAuthenticated.remove(reply);
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A 412 means the server's resource is not the version last seen, or already exists for a
        // create; the record is kept, so the next publish meets the same condition.
        if (status == 412) {
            FResult.conflicts.append(name);
        } else if (method == "DELETE" && (status == 404 || status == 410 || (status >= 200 && status < 300))) {
            FPublished.remove(uid);
            ++FResult.deleted;
        } else if (method == "PUT" && status >= 200 && status < 300) {
            (condition == "If-None-Match" ? FResult.created : FResult.changed) += 1;
            FPublished.insert(uid, { reply->rawHeader("ETag"), hash, name });
        } else {
            // A status that carries no reply error still gets the generic status text.
            QString reason = ReplyFailure(reply, FLimits);
            if (reason.isEmpty())
                reason = formatMessage(NetworkTexts::kHttpStatus, { QString::number(status), QString() }).trimmed();
            FResult.failures.append(name + QStringLiteral(": ") + reason);
        }
        if (--FPending == 0)
            done();
    });
}

void CalendarPublisher::done()
{
    QString error;
    try {
        // The state is written even when requests failed, so what did succeed is not sent again; a
        // write failure joins the failures, and finished is still emitted.
        if (!FileSystem::makePrivateFolder(QFileInfo(FStateFile).absolutePath(), error))
            throw DatorkaError(error);
        FileSystem::writeFileAtomically(FFiles, FStateFile, stateBytes());
    } catch (const DatorkaError& e) {
        FResult.failures.append(formatMessage(NetworkTexts::kCannotCache, { e.message() }));
    }
    Q_EMIT finished(FResult);
}
