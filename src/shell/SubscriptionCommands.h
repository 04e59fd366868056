#pragma once
#include "subscriptions/CalendarRefresh.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <functional>

class Clock;
class FileAccess;
class RegistryRoot;
struct CommandContext;

namespace SubscriptionTellTexts {
inline const QString kFailing = QStringLiteral("Kalendář „%s“ nelze obnovit");
inline const QString kFailingCached = QStringLiteral("%s. Ukazuje se jeho kopie z %s.");
inline const QString kFailingNoCopy = QStringLiteral("%s.");
inline const QString kBack = QStringLiteral("Kalendář „%s“ je opět dostupný");
inline const QString kBackBody = QStringLiteral("Ukazuje se znovu jeho aktuální obsah.");
// A line of the tray's tooltip for a calendar that shows an older copy.
inline const QString kStaleHint = QStringLiteral("%s: nedostupný, kopie z %s");
} // namespace SubscriptionTellTexts

// The subscribed calendars of the running widget: fetched in the background at the
// start and then every few hours (the stored setting), never blocking the window. When a
// calendar's body changed, or it started or stopped failing, changed() asks for a reload
// (which also makes the tray's tooltip again); a calendar that starts or stops failing is
// told once through tell(), never at every refresh.
class CalendarSubscriptions : public QObject {
    Q_OBJECT
public:
    CalendarSubscriptions(
        RegistryRoot& user, FileAccess& files, const Clock& clock, QString cacheFolder, QObject* parent = nullptr);

    // The first refresh now, the next ones every refreshHours().
    void start();
    // A refresh of every enabled calendar; `done` runs once each has its answer.
    void refresh(std::function<void()> done = {});
    int refreshHours() const;
    // One line for each enabled calendar whose last refresh failed: how old the copy is
    // that the widget shows.
    QStringList staleNotes() const;
    const QString& cacheFolder() const { return FFolder; }
    RegistryRoot& user() { return FUser; }
    FileAccess& files() { return FFiles; }

Q_SIGNALS:
    void changed();
    void tell(const QString& title, const QString& text);

private:
    void finished(const QList<RefreshResult>& results);

    RegistryRoot& FUser;
    FileAccess& FFiles;
    const Clock& FClock;
    QString FFolder;
    CalendarRefresh FRefresh;
    QTimer FTimer;
    QList<std::function<void()>> FWaiting;
};

// "Odebírané &kalendáře...".
namespace SubscriptionCommands {
// The window of the subscribed calendars; then the widget shows what changed.
void ShowSubscriptions(const CommandContext& c, CalendarSubscriptions* subscriptions);
} // namespace SubscriptionCommands
