/*
 * Fetches subscribed calendars over HTTP(S) or from local files and caches each one. start counts
 * every calendar in FPending and calls fetch, whose Job is shared by the reply's handlers. A reply
 * ends in received, then either store, which checks and writes the body on a worker thread, or
 * fail, which keeps the cached body. Every path ends in complete, whose last call emits finished.
 * ReplyFailure turns reply errors into the user's texts and names the environment's proxy where
 * one stands in the way.
 */
#include "subscriptions/CalendarRefresh.h"

#include "platform/Error.h"
#include "platform/FileSystem.h"

#include <QAuthenticator>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

using namespace NetworkTexts;

void PrepareRequest(QNetworkRequest& request, const FetchLimits& limits)
{
    request.setTransferTimeout(limits.timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(limits.maxRedirects);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Datorka/2.0"));
}

void UseSystemProxy()
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

namespace {
// The HTTP proxy a request to the URL goes through (the environment's, as the process
// chose it), as "host:port"; empty when it goes straight to the server. Qt connects to
// such a proxy as to the server itself, so its failures come as the server's.
QString ProxyFor(const QUrl& url)
{
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    // No list, an explicit or default no-proxy entry, or an entry without a host all mean a direct
    // connection; otherwise only the first entry counts, e.g. host px and port 3128 give
    // "px:3128".
    if (proxies.isEmpty() || proxies.first().type() == QNetworkProxy::NoProxy
        || proxies.first().type() == QNetworkProxy::DefaultProxy || proxies.first().hostName().isEmpty())
        return {};
    return proxies.first().hostName() + u':' + QString::number(proxies.first().port());
}
} // namespace

QString ReplyFailure(QNetworkReply* reply, const FetchLimits& limits)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    // These errors come from the first hop: when a proxy is in the way they are the proxy's own,
    // so they are told with its host:port before the server texts below.
    if (error == QNetworkReply::ConnectionRefusedError || error == QNetworkReply::RemoteHostClosedError
        || error == QNetworkReply::HostNotFoundError) {
        if (const QString proxy = ProxyFor(reply->url()); !proxy.isEmpty())
            return formatMessage(error == QNetworkReply::ConnectionRefusedError ? kProxyRefused
                    : error == QNetworkReply::RemoteHostClosedError             ? kProxyClosed
                                                                                : kProxyNotFound,
                { proxy });
    }
    switch (error) {
    case QNetworkReply::NoError:
        return {};
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return kTimeout;
    case QNetworkReply::ConnectionRefusedError:
        return kRefused;
    // The server took the connection, so it runs: saying it refuses would send the user
    // looking for a server that is down.
    case QNetworkReply::RemoteHostClosedError:
        return kClosed;
    case QNetworkReply::HostNotFoundError:
        return formatMessage(kHostNotFound, { reply->url().host() });
    case QNetworkReply::SslHandshakeFailedError:
        return formatMessage(kTls, { reply->errorString() });
    case QNetworkReply::TooManyRedirectsError:
        return formatMessage(kTooManyRedirects, { QString::number(limits.maxRedirects) });
    case QNetworkReply::InsecureRedirectError:
        return kInsecureRedirect;
    case QNetworkReply::AuthenticationRequiredError:
        return kAuthentication;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return formatMessage(kProxy, { reply->errorString() });
    default:
        break;
    }
    // Any other error that has an HTTP status is told by status and reason phrase, e.g. 404 and
    // "Not Found"; trimmed drops the trailing space when the server sent no phrase.
    if (status != 0)
        return formatMessage(kHttpStatus,
            { QString::number(status),
                QString::fromLatin1(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray()) })
            .trimmed();
    return formatMessage(kNetwork, { reply->errorString() });
}

QString StatusWord(RefreshStatus status)
{
    // Failed falls out of the switch, so any value not listed also gives "failed".
    switch (status) {
    case RefreshStatus::Ok:
        return QStringLiteral("ok");
    case RefreshStatus::Cached:
        return QStringLiteral("cached");
    case RefreshStatus::Failed:
        break;
    }
    return QStringLiteral("failed");
}

// One calendar's attempt, shared by pointer among the reply handlers, the deferred failures and
// the worker of store, all of which may run after fetch returns; abortReason is set just before
// the program aborts the reply.
struct CalendarRefresh::Job {
    Subscription calendar;
    SubscriptionCache cache;
    CacheState state; // as the attempt found it
    bool authenticated = false; // the password was given once for this request
    QString abortReason; // why the program cut the answer off
};

CalendarRefresh::CalendarRefresh(FileAccess& files, QString cacheFolder, QObject* parent)
    : QObject(parent)
    , FFiles(files)
    , FFolder(std::move(cacheFolder))
    , FToday(QDate::currentDate())
{
    // Certificate errors are never ignored: sslErrors has no handler that would.
    connect(&FNetwork, &QNetworkAccessManager::authenticationRequired, this,
        [this](QNetworkReply* reply, QAuthenticator* authenticator) {
            const std::shared_ptr<Job> job = FReplies.value(reply);
            // A second question for the same request means the password was refused.
            if (!job || job->authenticated || job->calendar.user.isEmpty() || !FPasswords)
                return;
            // The source may have no password; the challenge then goes unanswered, and the reply
            // ends as AuthenticationRequiredError, which is told as kAuthentication.
            const std::optional<QString> password = FPasswords(job->calendar);
            if (!password)
                return;
            // Marked before answering, so the challenge that follows a refused password is left
            // unanswered instead of repeating.
            job->authenticated = true;
            authenticator->setUser(job->calendar.user);
            authenticator->setPassword(*password);
        });
}

void CalendarRefresh::start(const QList<Subscription>& calendars)
{
    // A name that is already running, or repeated in this list, is skipped, so each calendar has
    // one fetch under way at a time.
    for (const Subscription& calendar : calendars) {
        if (FRunning.contains(calendar.name))
            continue;
        FRunning.append(calendar.name);
        ++FPending;
        fetch(calendar);
    }
    // When nothing was started and nothing is running, finished is emitted at once with an empty
    // list, before start returns.
    if (FPending == 0)
        Q_EMIT finished({});
}

void CalendarRefresh::fetch(const Subscription& calendar)
{
    auto job = std::make_shared<Job>();
    job->calendar = calendar;
    job->cache = CacheFilesFor(FFolder, calendar.url);
    job->state = LoadCacheState(FFiles, job->cache.stateFile);
    // Validators of another address (the cache of a URL that was changed) do not count.
    if (job->state.url != calendar.url)
        job->state = {};
    QUrl url;
    try {
        url = FetchUrl(calendar.url);
    } catch (const DatorkaError& e) {
        // Failures found here are deferred by a zero timer so complete never runs inside start's
        // loop, where it could bring FPending to zero and emit finished before the later calendars
        // are counted.
        QTimer::singleShot(0, this, [this, job, reason = e.message()] { fail(job, reason); });
        return;
    }
    // A local file is read whole, up to maxBytes, and stored with no validators, so its next fetch
    // is a plain read again.
    if (url.isLocalFile()) {
        QByteArray body;
        QString error;
        if (!FFiles.readAll(url.toLocalFile(), body, error, FLimits.maxBytes)) {
            QTimer::singleShot(0, this, [this, job, error] { fail(job, error); });
            return;
        }
        store(job, std::move(body), {}, {});
        return;
    }

    QNetworkRequest request(url);
    PrepareRequest(request, FLimits);
    request.setRawHeader("Accept", "text/calendar, */*;q=0.5");
    // Conditional only while the body the validators belong to is there, with its entries.
    if (FFiles.exists(job->cache.calendarFile) && FFiles.exists(job->cache.entriesFile)) {
        if (!job->state.etag.isEmpty())
            request.setRawHeader("If-None-Match", job->state.etag);
        if (!job->state.lastModified.isEmpty())
            request.setRawHeader("If-Modified-Since", job->state.lastModified);
    }
    QNetworkReply* reply = FNetwork.get(request);
    // Registered so the authentication handler can find the job; the entry is removed when the
    // reply finishes.
    FReplies.insert(reply, job);
    // Sets the reason before aborting, because the abort ends the reply as a cancel and received
    // must tell this reason instead. The limit is told in whole MB, rounded down.
    const auto tooLarge = [this, job, reply] {
        job->abortReason = formatMessage(kTooLarge, { QString::number(FLimits.maxBytes / (1024 * 1024)) });
        reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply, tooLarge] {
        // Checked as soon as the headers arrive, so a body announced as too large is refused
        // before it is downloaded.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > FLimits.maxBytes)
            tooLarge();
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, tooLarge](qint64 received, qint64) {
        if (received > FLimits.maxBytes)
            tooLarge();
    });
    // A server that trickles a byte now and then never trips the inactivity timeout.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [job, reply] {
        job->abortReason = kTimeout;
        reply->abort();
    });
    // Ten times the inactivity timeout bounds the whole transfer, which is 300 s with the 30000 ms
    // default; the timer is a child of the reply and is deleted with it.
    deadline->start(FLimits.timeoutMs * 10);
    // deleteLater keeps the reply alive until control returns to the event loop, so received can
    // still read its status and body.
    connect(reply, &QNetworkReply::finished, this, [this, job, reply] {
        FReplies.remove(reply);
        reply->deleteLater();
        received(job, reply);
    });
}

void CalendarRefresh::received(const std::shared_ptr<Job>& job, QNetworkReply* reply)
{
    if (!job->abortReason.isEmpty()) {
        fail(job, job->abortReason);
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A 304 counts only while the cached body and its entries are both still there; if either went
    // missing meanwhile, the 304 falls through to the checks below and fails.
    if (status == 304 && FFiles.exists(job->cache.calendarFile) && FFiles.exists(job->cache.entriesFile)) {
        // The cached body stands: the state gets the fetch time and loses its failure, and the
        // entries count carries over from the last full fetch.
        CacheState state = job->state;
        const bool wasFailing = !state.failure.isEmpty();
        state.url = job->calendar.url;
        state.fetched = state.tried = QDateTime::currentDateTimeUtc();
        state.failure.clear();
        QString error;
        try {
            FileSystem::writeFileAtomically(FFiles, job->cache.stateFile, WriteCacheState(state));
        } catch (const DatorkaError&) {
            // The body is the server's; only the next request is not conditional.
        }
        complete(job, { job->calendar.name, RefreshStatus::Ok, state.entries, kNotModified, wasFailing });
        return;
    }
    // Only 200 is taken as a body: another status with no reply error, e.g. 204, fails as "server
    // odpověděl 204".
    if (const QString failure = ReplyFailure(reply, FLimits); !failure.isEmpty() || status != 200) {
        fail(job,
            failure.isEmpty() ? formatMessage(kHttpStatus, { QString::number(status), QString() }).trimmed() : failure);
        return;
    }
    store(job, reply->readAll(), reply->rawHeader("ETag"), reply->rawHeader("Last-Modified"));
}

void CalendarRefresh::store(const std::shared_ptr<Job>& job, QByteArray body, QByteArray etag, QByteArray lastModified)
{
    // Reading ten thousand events takes longer than a frame: not on the window's thread.
    auto outcome = std::make_shared<RefreshResult>();
    // Members are copied to locals and files is taken by reference, so the worker reads nothing of
    // this object that the window's thread could change.
    const QDate today = FToday;
    const QString folder = FFolder;
    FileAccess& files = FFiles;
    QThread* worker = QThread::create([=, &files, body = std::move(body)] {
        CacheState state = job->state;
        outcome->name = job->calendar.name;
        outcome->wasFailing = !state.failure.isEmpty();
        state.url = job->calendar.url;
        state.tried = QDateTime::currentDateTimeUtc();
        CalendarEntriesFile entries;
        try {
            entries = CalendarEntries(body, today);
        } catch (const DatorkaError& e) {
            outcome->reason = formatMessage(kNotCalendar, { e.message() });
        }
        if (outcome->reason.isEmpty()) {
            try {
                QString error;
                if (!FileSystem::makePrivateFolder(folder, error))
                    throw DatorkaError(error);
                // The entries first: a body is never there without the entries it gives.
                FileSystem::writeFileAtomically(files, job->cache.entriesFile, entries.bytes);
                FileSystem::writeFileAtomically(files, job->cache.calendarFile, body);
                // The validators and the entries count change only once both files are written, so
                // the state never describes a body that is not there.
                state.etag = etag;
                state.lastModified = lastModified;
                state.fetched = state.tried;
                state.entries = entries.entries;
                state.failure.clear();
                outcome->status = RefreshStatus::Ok;
                outcome->entries = entries.entries;
            } catch (const DatorkaError& e) {
                outcome->reason = formatMessage(kCannotCache, { e.message() });
            }
        }
        if (!outcome->reason.isEmpty()) {
            state.failure = outcome->reason;
            // On failure, a cached body still shows: the result is Cached with the entries count
            // from the state, or else Failed with none.
            const bool cached = files.exists(job->cache.calendarFile);
            outcome->status = cached ? RefreshStatus::Cached : RefreshStatus::Failed;
            outcome->entries = cached ? state.entries : 0;
        }
        try {
            FileSystem::writeFileAtomically(files, job->cache.stateFile, WriteCacheState(state));
        } catch (const DatorkaError&) {
            // Without the side file the next request is a full one; nothing is lost.
        }
    });
    // finished is delivered to this object's thread, so complete runs where the other jobs
    // complete, and no counter is shared across threads.
    connect(worker, &QThread::finished, this, [this, job, worker, outcome] {
        worker->deleteLater();
        complete(job, *outcome);
    });
    worker->start();
}

void CalendarRefresh::fail(const std::shared_ptr<Job>& job, const QString& reason)
{
    CacheState state = job->state;
    RefreshResult result { job->calendar.name, RefreshStatus::Failed, 0, reason, !state.failure.isEmpty() };
    if (FFiles.exists(job->cache.calendarFile)) {
        result.status = RefreshStatus::Cached;
        result.entries = state.entries;
    }
    state.url = job->calendar.url;
    state.tried = QDateTime::currentDateTimeUtc();
    state.failure = reason;
    QString error;
    if (FileSystem::makePrivateFolder(FFolder, error)) {
        try {
            FileSystem::writeFileAtomically(FFiles, job->cache.stateFile, WriteCacheState(state));
        } catch (const DatorkaError&) {
            // The failure is told now; only the next one would be told again.
        }
    }
    complete(job, result);
}

void CalendarRefresh::complete(const std::shared_ptr<Job>& job, RefreshResult result)
{
    FRunning.removeOne(job->calendar.name);
    FResults.append(result);
    Q_EMIT calendarDone(result);
    // The last pending job ends the batch; the results come in the order the jobs ended.
    if (--FPending == 0) {
        const QList<RefreshResult> results = std::move(FResults);
        // Cleared before the signal, so a start() called from a finished handler begins a fresh
        // list.
        FResults.clear();
        Q_EMIT finished(results);
    }
}
