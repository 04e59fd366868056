/*
 * Keeps the list of subscribed calendars in the user's settings and names the cache files for each
 * fetched calendar. Each calendar is one subkey under kSubscriptionsKey, holding the Url, Enabled
 * and User values. Finding and removing go through ReadSubscriptions, so they see the same
 * filtered list and match names without regard to letter case. FetchUrl turns what the user typed
 * into the URL that is actually fetched. Cache file names come from a SHA-256 digest, the side
 * state is stored as JSON, and CalendarEntries turns a fetched iCalendar body into data file bytes
 * with its entry count.
 */
#include "data/Subscriptions.h"

#include "data/DataFile.h"
#include "data/ICalendar.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/Registry.h"
#include "platform/SystemPaths.h"

#include <QCollator>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

using namespace SubscriptionTexts;
using namespace SubscriptionSettings;

namespace {
const QString kUrlValue = QStringLiteral("Url");
const QString kEnabledValue = QStringLiteral("Enabled");
const QString kUserValue = QStringLiteral("User");

// The name goes after a backslash, so it must hold no backslash of its own;
// SubscriptionNameRefusal forbids one, which keeps every calendar one level below
// kSubscriptionsKey.
QString keyOf(const QString& name)
{
    return kSubscriptionsKey + u'\\' + name;
}
} // namespace

QList<Subscription> ReadSubscriptions(const RegistryRoot& currentUser)
{
    QList<Subscription> out;
    for (const QString& name : currentUser.subKeyNames(kSubscriptionsKey)) {
        const QString key = keyOf(name);
        const std::optional<QString> url = currentUser.readString(key, kUrlValue);
        // A key with no Url, an empty Url, or a name the program would refuse is skipped rather
        // than reported.
        if (!url || url->isEmpty() || SubscriptionNameRefusal(name))
            continue;
        Subscription s;
        s.name = name;
        s.url = *url;
        // A missing Enabled value counts as enabled, and any nonzero number counts as true.
        s.enabled = currentUser.readInteger(key, kEnabledValue).value_or(1) != 0;
        s.user = currentUser.readString(key, kUserValue).value_or(QString());
        out.append(s);
    }
    // The collator uses the default locale, so accented names sort where that language puts them.
    QCollator collator;
    std::sort(out.begin(), out.end(),
        [&](const Subscription& a, const Subscription& b) { return collator.compare(a.name, b.name) < 0; });
    return out;
}

std::optional<Subscription> FindSubscription(const RegistryRoot& currentUser, const QString& name)
{
    // Every call reads and sorts the whole list again; the first name that matches ignoring case
    // is returned.
    for (const Subscription& s : ReadSubscriptions(currentUser))
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    return std::nullopt;
}

void StoreSubscription(RegistryRoot& currentUser, const Subscription& subscription)
{
    // The name is checked before anything is written, so a forbidden character never reaches a key
    // path.
    if (const auto refusal = SubscriptionNameRefusal(subscription.name))
        throw DatorkaError(*refusal);
    std::vector<RegistryRoot::Entry> values { { kUrlValue, subscription.url },
        { kEnabledValue, std::int32_t { subscription.enabled ? 1 : 0 } } };
    // With no user name, no User value is written at all.
    if (!subscription.user.isEmpty())
        values.push_back({ kUserValue, subscription.user });
    currentUser.replaceKey(keyOf(subscription.name), values);
}

bool RemoveSubscription(RegistryRoot& currentUser, const QString& name)
{
    const std::optional<Subscription> found = FindSubscription(currentUser, name);
    // The key is deleted under the stored spelling: asking for "work" deletes the key "Work".
    return found && currentUser.deleteKey(keyOf(found->name));
}

std::optional<QString> SubscriptionNameRefusal(const QString& name)
{
    if (name.trimmed().isEmpty())
        return kEmptyName;
    if (name.size() > kMaxNameLength)
        return kNameTooLong;
    // The backslash separates key paths, and the semicolon separates fields in the refresh's
    // output lines.
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|;");
    for (QChar c : name)
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            return formatMessage(kForbiddenName, { name });
    return std::nullopt;
}

QString SuggestedSubscriptionName(const QUrl& url)
{
    // completeBaseName drops only the last extension, so "/cal/team.ics" gives "team". A path of
    // "/" gives an empty name, and then the host is used.
    QString name = QFileInfo(url.path()).completeBaseName();
    if (name.isEmpty())
        name = url.host();
    QString clean;
    for (QChar c : name)
        if (!QStringLiteral("\\/:*?\"<>|;").contains(c) && c.category() != QChar::Other_Control)
            clean.append(c);
    clean = clean.left(kMaxNameLength).trimmed();
    // This fallback is used when every character was filtered out or the URL had neither a path
    // name nor a host.
    return clean.isEmpty() ? QStringLiteral("Kalendář") : clean;
}

QUrl FetchUrl(const QString& text)
{
    QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Both webcal and webcals become https; a plain http URL is left as http.
    if (scheme == QStringLiteral("webcal") || scheme == QStringLiteral("webcals"))
        url.setScheme(QStringLiteral("https"));
    const QString fetched = url.scheme().toLower();
    const bool web = fetched == QStringLiteral("https") || fetched == QStringLiteral("http");
    if (!url.isValid() || (!web && fetched != QStringLiteral("file")) || (web && url.host().isEmpty())
        || (fetched == QStringLiteral("file") && url.toLocalFile().isEmpty()))
        throw DatorkaError(formatMessage(kBadUrl, { text }));
    if (!url.password().isEmpty())
        throw DatorkaError(kUrlWithPassword);
    return url;
}

namespace {
// A file name from a digest: nothing of the URL itself reaches the path.
QString digestPath(const QString& folder, const QByteArray& text)
{
    // The first 32 hex characters are kept, which is 128 bits of the digest.
    const QString key
        = QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(32));
    return folder.endsWith(u'/') ? folder + key : folder + u'/' + key;
}
} // namespace

SubscriptionCache CacheFilesFor(const QString& folder, const QString& url)
{
    const QString base = digestPath(folder, url.toUtf8());
    return { base + QStringLiteral(".ics"), base + QStringLiteral(".dtx"), base + QStringLiteral(".state") };
}

QString PublishStateFile(const QString& folder, const QString& collectionUrl)
{
    // The "publish\n" prefix keeps this digest apart from the one CacheFilesFor makes for the same
    // URL.
    return digestPath(folder, "publish\n" + collectionUrl.toUtf8()) + QStringLiteral(".published");
}

QString CalendarsCacheFolder()
{
    return cacheFolder() + QStringLiteral("/calendars/");
}

QByteArray WriteCacheState(const CacheState& state)
{
    QJsonObject o;
    o.insert(QStringLiteral("url"), state.url);
    o.insert(QStringLiteral("etag"), QString::fromLatin1(state.etag));
    o.insert(QStringLiteral("lastModified"), QString::fromLatin1(state.lastModified));
    // An invalid time is written as an empty string, and ReadCacheState reads that back as an
    // invalid QDateTime.
    o.insert(QStringLiteral("fetched"), state.fetched.isValid() ? state.fetched.toString(Qt::ISODate) : QString());
    o.insert(QStringLiteral("tried"), state.tried.isValid() ? state.tried.toString(Qt::ISODate) : QString());
    o.insert(QStringLiteral("failure"), state.failure);
    o.insert(QStringLiteral("entries"), state.entries);
    return QJsonDocument(o).toJson();
}

CacheState ReadCacheState(QByteArrayView bytes)
{
    // Malformed JSON or a non-object gives an empty object, so every field keeps its default.
    const QJsonObject o = QJsonDocument::fromJson(bytes.toByteArray()).object();
    CacheState state;
    state.url = o.value(QStringLiteral("url")).toString();
    state.etag = o.value(QStringLiteral("etag")).toString().toLatin1();
    state.lastModified = o.value(QStringLiteral("lastModified")).toString().toLatin1();
    state.fetched = QDateTime::fromString(o.value(QStringLiteral("fetched")).toString(), Qt::ISODate);
    state.tried = QDateTime::fromString(o.value(QStringLiteral("tried")).toString(), Qt::ISODate);
    state.failure = o.value(QStringLiteral("failure")).toString();
    // A missing or negative count becomes 0.
    state.entries = std::max(0, o.value(QStringLiteral("entries")).toInt());
    return state;
}

CacheState LoadCacheState(FileAccess& files, const QString& stateFile)
{
    QByteArray bytes;
    QString error;
    // A read error gives an empty state, exactly as a missing file does; the error text is
    // dropped.
    if (!files.exists(stateFile) || !files.readAll(stateFile, bytes, error, 1024 * 1024))
        return {};
    return ReadCacheState(bytes);
}

CalendarEntriesFile CalendarEntries(QByteArrayView body, QDate today)
{
    const QList<TAnniversary> entries = ReadICalendar(body, today).entries;
    return { WriteDataFile(std::nullopt, std::nullopt, entries), static_cast<int>(entries.size()) };
}
