#pragma once
#include "data/ICalendar.h"
#include "platform/FileAccess.h"
#include "subscriptions/CalendarRefresh.h"

#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

namespace PublishTexts {
inline const QString kNotCollection = QStringLiteral("'%s' není adresa kalendáře na serveru (https:// nebo http://)");
inline const QString kNoPublicList
    = QStringLiteral("Veřejný datový soubor '%s' neexistuje. Nic se nezveřejní a na serveru se nic nesmaže.");
} // namespace PublishTexts

// The events of the public list as a publish sends them: one per entry, with the UIDs
// the export makes, the kind's words in the calendar's language. The widget and the
// command line make them alike, so either may publish after the other. A file that is not
// there is an error, not an empty list: a mistyped or moved file would otherwise remove
// every published event from the server.
QList<IcsEvent> PublicListEvents(FileAccess& files, const QString& publicFile, const QDateTime& stamp, bool slovak);

// What a publish did.
struct PublishResult {
    int created = 0;
    int changed = 0;
    int deleted = 0;
    int unchanged = 0;
    // Entries whose event someone changed (or made, or removed) on the server since the
    // last publish: left as the server has them.
    QStringList conflicts;
    QStringList failures; // "name: reason"
};

// Keeps a calendar collection of a CalDAV server equal to a list of events, one resource
// per event named after its UID: new ones are put only where nothing is (If-None-Match),
// changed ones and removed ones only where the server still has what was published last
// (If-Match with the ETag kept from then). What was published, and its ETags, is kept in
// a state file, so a publish without a change sends nothing.
class CalendarPublisher : public QObject {
    Q_OBJECT
public:
    CalendarPublisher(FileAccess& files, QString stateFile, QObject* parent = nullptr);
    void setLimits(const FetchLimits& limits) { FLimits = limits; }
    void setCredentials(QString user, QString password);

    // Raises DatorkaError for an address that is no http(s) collection.
    void start(const QString& collection, const QList<IcsEvent>& events);

Q_SIGNALS:
    void finished(const PublishResult& result);

private:
    struct Published {
        QByteArray etag;
        QByteArray hash;
        QString name;
    };
    void send(const QString& uid, const QString& name, const QByteArray& method, const QByteArray& body,
        const QByteArray& hash, const QByteArray& condition, const QByteArray& conditionValue);
    void done();
    QByteArray stateBytes() const;
    void loadState();

    FileAccess& FFiles;
    QString FStateFile;
    FetchLimits FLimits;
    QString FUser;
    QString FPassword;
    QUrl FCollection;
    QNetworkAccessManager FNetwork;
    QHash<QString, Published> FPublished; // by UID
    QHash<QNetworkReply*, bool> FAuthenticated;
    PublishResult FResult;
    int FPending = 0;
};
