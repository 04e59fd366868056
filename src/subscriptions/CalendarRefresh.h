#pragma once
#include "data/Subscriptions.h"
#include "platform/FileAccess.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;

// Why a request failed, in the words the user reads.
namespace NetworkTexts {
inline const QString kNotModified = QStringLiteral("beze změny");
inline const QString kHttpStatus = QStringLiteral("server odpověděl %d %s");
inline const QString kTimeout = QStringLiteral("server neodpověděl včas");
inline const QString kRefused = QStringLiteral("server nepřijímá spojení");
inline const QString kClosed = QStringLiteral("server ukončil spojení, aniž odpověděl");
inline const QString kHostNotFound = QStringLiteral("server „%s“ nebyl nalezen");
inline const QString kTls = QStringLiteral("certifikát serveru není platný, spojení bylo odmítnuto (%s)");
inline const QString kTooManyRedirects = QStringLiteral("příliš mnoho přesměrování (víc než %d)");
inline const QString kInsecureRedirect = QStringLiteral("přesměrování z https:// na nezabezpečenou adresu odmítnuto");
inline const QString kTooLarge = QStringLiteral("odpověď je větší než %d MB");
inline const QString kNotCalendar = QStringLiteral("odpověď není kalendář: %s");
inline const QString kAuthentication = QStringLiteral("server chce jméno a heslo, které nesedí nebo chybí");
inline const QString kProxy = QStringLiteral("chyba proxy serveru (%s)");
// A request that goes through the proxy of the environment reaches the proxy, not the
// server: what fails on the way is the proxy's.
inline const QString kProxyRefused = QStringLiteral("proxy server %s nepřijímá spojení (nastavení http_proxy, "
                                                    "https_proxy, no_proxy)");
inline const QString kProxyClosed = QStringLiteral("proxy server %s ukončil spojení, aniž odpověděl");
inline const QString kProxyNotFound = QStringLiteral("proxy server „%s“ nebyl nalezen");
inline const QString kCannotCache = QStringLiteral("odpověď nelze uložit: %s");
inline const QString kNetwork = QStringLiteral("chyba sítě (%s)");
} // namespace NetworkTexts

// How a network answer is waited for: the most seconds without any data, the most
// redirects followed, the largest body taken (as the import takes files).
struct FetchLimits {
    int timeoutMs = 30000;
    int maxRedirects = 5;
    qint64 maxBytes = kMaxDataFileSize;
};

// Sets up a request as every request of the program goes out: the inactivity timeout, the
// redirects (never from https to http), the user agent. Used by the refresh and the publish.
void PrepareRequest(QNetworkRequest& request, const FetchLimits& limits);
// The reason of a failed reply in the program's words (empty when it did not fail).
QString ReplyFailure(QNetworkReply* reply, const FetchLimits& limits);
// The proxy from the environment (http_proxy, https_proxy, no_proxy) for every request
// of the process.
void UseSystemProxy();

enum class RefreshStatus { Ok, Cached, Failed };
QString StatusWord(RefreshStatus status); // "ok", "cached", "failed"

struct RefreshResult {
    QString name;
    RefreshStatus status = RefreshStatus::Failed;
    int entries = 0; // in the calendar that shows now (fetched or cached)
    QString reason; // why it was not refreshed; "beze změny" for a 304
    bool wasFailing = false; // the attempt before this one failed too
};

// Fetches subscribed calendars in the background and keeps each answer in the cache
// folder: the body replaced atomically, and beside it the validators for the next
// conditional request. A calendar that cannot be fetched keeps its cached body.
class CalendarRefresh : public QObject {
    Q_OBJECT
public:
    // The password of a calendar's user, when one is known.
    using PasswordSource = std::function<std::optional<QString>(const Subscription&)>;

    CalendarRefresh(FileAccess& files, QString cacheFolder, QObject* parent = nullptr);
    void setLimits(const FetchLimits& limits) { FLimits = limits; }
    void setPasswords(PasswordSource passwords) { FPasswords = std::move(passwords); }
    void setToday(QDate today) { FToday = today; }

    // Starts a refresh of the calendars (a running one goes on; those asked for again
    // are not fetched twice). finished() follows once each has its result.
    void start(const QList<Subscription>& calendars);
    bool isRunning() const { return FPending > 0; }

Q_SIGNALS:
    void calendarDone(const RefreshResult& result);
    void finished(const QList<RefreshResult>& results);

private:
    struct Job;
    void fetch(const Subscription& calendar);
    void received(const std::shared_ptr<Job>& job, QNetworkReply* reply);
    // Checks and stores a body away from the window's thread, then completes the job.
    void store(const std::shared_ptr<Job>& job, QByteArray body, QByteArray etag, QByteArray lastModified);
    void fail(const std::shared_ptr<Job>& job, const QString& reason);
    void complete(const std::shared_ptr<Job>& job, RefreshResult result);

    FileAccess& FFiles;
    QString FFolder;
    FetchLimits FLimits;
    PasswordSource FPasswords;
    QDate FToday;
    QNetworkAccessManager FNetwork;
    QHash<QNetworkReply*, std::shared_ptr<Job>> FReplies; // the requests under way
    int FPending = 0;
    QStringList FRunning;
    QList<RefreshResult> FResults;
};
