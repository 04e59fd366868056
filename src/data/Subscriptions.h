#pragma once
#include "data/Anniversary.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

class FileAccess;
class RegistryRoot;

// Calendars of other people or servers, given by URL, whose all-day events the widget
// shows read-only beside the packages. The list lives in the user's settings, one key per
// calendar below kSubscriptionsKey; what was fetched last lives in the cache folder.
struct Subscription {
    QString name;
    QString url; // as the user gave it (webcal:// included)
    bool enabled = true;
    QString user; // for a server that asks for a password; the password is in the keyring
    friend bool operator==(const Subscription&, const Subscription&) = default;
};

namespace SubscriptionTexts {
inline const QString kEmptyName = QStringLiteral("Musíte zadat jméno kalendáře");
inline const QString kNameTooLong = QStringLiteral("Jméno kalendáře je příliš dlouhé (max. 64 znaků)");
inline const QString kForbiddenName = QStringLiteral("'%s' není povolené jméno kalendáře: nesmí obsahovat "
                                                     "žádný ze znaků \\ / : * ? \" < > | ; ani řídicí znaky.");
inline const QString kNameExists = QStringLiteral("Kalendář '%s' již existuje");
inline const QString kNoSuchName = QStringLiteral("Odebíraný kalendář '%s' neexistuje");
inline const QString kBadUrl = QStringLiteral("'%s' není adresa kalendáře: Datorka umí https://, http://, "
                                              "webcal:// a file://");
inline const QString kUrlWithPassword
    = QStringLiteral("Adresa nesmí obsahovat heslo: uložilo by se čitelně do nastavení. Jméno uživatele "
                     "zadejte zvlášť, heslo se uloží do klíčenky.");
inline const QString kUnsafeHttp
    = QStringLiteral("Adresa http:// není zabezpečená: kalendář i heslo jdou sítí čitelně a kdokoli po cestě je "
                     "může změnit. Použijte https://, pokud to server umí.");
} // namespace SubscriptionTexts

namespace SubscriptionSettings {
// "\SOFTWARE\Velmora\Datorka\Odebírané kalendáře\<name>" holds "Url", "Enabled" (0/1)
// and "User" of one calendar.
inline const QString kSubscriptionsKey = QStringLiteral("\\SOFTWARE\\Velmora\\Datorka\\Odebírané kalendáře");
// Hours between two refreshes of the running widget, in the program key.
inline const QString kRefreshHoursValue = QStringLiteral("CalendarRefreshHours");
inline constexpr int kDefaultRefreshHours = 4;
inline constexpr int kMaxRefreshHours = 24 * 7;
inline constexpr int kMaxNameLength = 64;
} // namespace SubscriptionSettings

// The calendars in the order of their names (locale-aware); a key without a usable URL
// is left out.
QList<Subscription> ReadSubscriptions(const RegistryRoot& currentUser);
// Adds the calendar, or replaces the one of that name (letter case ignored).
void StoreSubscription(RegistryRoot& currentUser, const Subscription& subscription);
// False when there is none of that name.
bool RemoveSubscription(RegistryRoot& currentUser, const QString& name);
std::optional<Subscription> FindSubscription(const RegistryRoot& currentUser, const QString& name);
// Why a name cannot be a calendar's: empty, too long, a character the settings' key
// paths or the refresh's output lines use.
std::optional<QString> SubscriptionNameRefusal(const QString& name);
// A name for a calendar of the URL: the file name without its extension, else the host.
QString SuggestedSubscriptionName(const QUrl& url);

// The URL that is fetched: webcal:// becomes https://; only https, http and file are
// taken, never one with a password in it. Raises DatorkaError with the reason.
QUrl FetchUrl(const QString& text);

// What the cache keeps of one calendar: the body in "<key>.ics", its entries as a data
// file in "<key>.dtx" (what the widget reads: the calendar is taken apart once, when it
// is fetched, away from the window's thread), the validators and the time of the last
// answer in "<key>.state", where key is a digest of the URL, so that no text from outside
// makes a file name.
struct SubscriptionCache {
    QString calendarFile;
    QString entriesFile;
    QString stateFile;
};
SubscriptionCache CacheFilesFor(const QString& folder, const QString& url);
// What was published to a collection last (the ETags of its events), in the same folder.
QString PublishStateFile(const QString& folder, const QString& collectionUrl);
// The cache folder of the calendars: $XDG_CACHE_HOME/datorka/calendars/.
QString CalendarsCacheFolder();

// The side file's contents.
struct CacheState {
    QString url;
    QByteArray etag;
    QByteArray lastModified;
    QDateTime fetched; // UTC, the last answer of the server (200 or 304)
    QDateTime tried; // UTC, the last attempt
    QString failure; // why the last attempt failed; empty when it did not
    int entries = 0; // in the cached body
    friend bool operator==(const CacheState&, const CacheState&) = default;
};
QByteArray WriteCacheState(const CacheState& state);
// A file that cannot be read gives an empty state (the next fetch is a full one).
CacheState ReadCacheState(QByteArrayView bytes);
// The state file of the calendar; empty when there is none.
CacheState LoadCacheState(FileAccess& files, const QString& stateFile);

// The entries of a fetched body as the iCalendar import decides them, as the bytes of a
// data file; raises DatorkaError for a body that is no calendar.
struct CalendarEntriesFile {
    QByteArray bytes;
    int entries = 0;
};
CalendarEntriesFile CalendarEntries(QByteArrayView body, QDate today);
