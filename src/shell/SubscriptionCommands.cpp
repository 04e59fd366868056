/*
 * Runs the background refresh of the subscribed calendars and the command that opens their window.
 * CalendarSubscriptions hands the enabled subscriptions to CalendarRefresh, whose finished signal
 * comes back to finished(). That method compares each result with its earlier failing state, emits
 * tell() only when that state flips, and emits changed() when anything new arrived. It then runs
 * every queued done callback. Passwords are read from the keyring for each subscription as it is
 * fetched. ShowSubscriptions gives the form its services, runs it modally and then lets the widget
 * show what changed.
 */
#include "shell/SubscriptionCommands.h"

#include "packages/SubscriptionsForm.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Registry.h"
#include "shell/CommandContext.h"
#include "shell/MainForm.h"
#include "shell/ShellSettings.h"
#include "subscriptions/Keyring.h"

#include <algorithm>

using namespace SubscriptionTellTexts;

namespace {
QString localTime(const QDateTime& utc)
{
    // Converts to the machine's zone before formatting, so the age of a copy reads as the user's
    // own clock.
    return utc.toLocalTime().toString(QStringLiteral("d. M. yyyy H:mm"));
}
} // namespace

CalendarSubscriptions::CalendarSubscriptions(
    RegistryRoot& user, FileAccess& files, const Clock& clock, QString cacheFolder, QObject* parent)
    : QObject(parent)
    , FUser(user)
    , FFiles(files)
    , FClock(clock)
    , FFolder(std::move(cacheFolder))
    , FRefresh(files, FFolder)
{
    UseSystemProxy();
    // A keyring error for one calendar becomes "no password" here instead of leaving the refresh
    // as an exception.
    FRefresh.setPasswords([](const Subscription& s) -> std::optional<QString> {
        try {
            return Keyring::readPassword(s.user, FetchUrl(s.url));
        } catch (const DatorkaError&) {
            return std::nullopt;
        }
    });
    connect(&FRefresh, &CalendarRefresh::finished, this, &CalendarSubscriptions::finished);
    // Timer ticks refresh with no callback; the interval is set only in start(), so a changed
    // setting takes effect at the next start().
    connect(&FTimer, &QTimer::timeout, this, [this] { refresh(); });
}

int CalendarSubscriptions::refreshHours() const
{
    const int hours = FUser.readInteger(RegistryKeys::kProgram, SubscriptionSettings::kRefreshHoursValue)
                          .value_or(SubscriptionSettings::kDefaultRefreshHours);
    // A stored 0 or negative value becomes 1 hour, and anything above kMaxRefreshHours is cut down
    // to it.
    return std::clamp(hours, 1, SubscriptionSettings::kMaxRefreshHours);
}

QStringList CalendarSubscriptions::staleNotes() const
{
    QStringList notes;
    for (const Subscription& s : ReadSubscriptions(FUser)) {
        if (!s.enabled)
            continue;
        const SubscriptionCache cache = CacheFilesFor(FFolder, s.url);
        const CacheState state = LoadCacheState(FFiles, cache.stateFile);
        // All three must hold: a recorded failure, a valid time of the last good fetch, and the
        // entries file still present. A calendar that failed before any successful fetch gets no
        // line.
        if (!state.failure.isEmpty() && state.fetched.isValid() && FFiles.exists(cache.entriesFile))
            notes.append(formatMessage(kStaleHint, { s.name, localTime(state.fetched) }));
    }
    return notes;
}

void CalendarSubscriptions::start()
{
    FTimer.start(std::chrono::hours(refreshHours()));
    refresh();
}

void CalendarSubscriptions::refresh(std::function<void()> done)
{
    // Callbacks pile up in FWaiting until the next finished(), which runs all of them, so two
    // requests before one answer are both called.
    if (done)
        FWaiting.append(std::move(done));
    QList<Subscription> enabled;
    for (const Subscription& s : ReadSubscriptions(FUser))
        if (s.enabled)
            enabled.append(s);
    FRefresh.setToday(FClock.today());
    FRefresh.start(enabled);
}

void CalendarSubscriptions::finished(const QList<RefreshResult>& results)
{
    bool anyNew = false;
    for (const RefreshResult& r : results) {
        // Only an Ok result without a reason counts as new content; an Ok result with a reason
        // does not fire changed() on its own.
        anyNew = anyNew || (r.status == RefreshStatus::Ok && r.reason.isEmpty());
        const bool failing = r.status != RefreshStatus::Ok;
        // An unchanged failing state is skipped, so a calendar that keeps failing is told about
        // only once.
        if (failing == r.wasFailing)
            continue;
        // The tooltip says which copy shows: it is made again with the reload.
        anyNew = true;
        if (failing) {
            // A name with no stored subscription falls back to a default Subscription and its url.
            const CacheState state = LoadCacheState(FFiles,
                CacheFilesFor(FFolder, FindSubscription(FUser, r.name).value_or(Subscription {}).url).stateFile);
            // The wording about a shown copy needs both a Cached status and a valid fetch time;
            // otherwise only the reason is given.
            const QString body = r.status == RefreshStatus::Cached && state.fetched.isValid()
                ? formatMessage(kFailingCached, { r.reason, localTime(state.fetched) })
                : formatMessage(kFailingNoCopy, { r.reason });
            Q_EMIT tell(formatMessage(kFailing, { r.name }), body);
        } else {
            Q_EMIT tell(formatMessage(kBack, { r.name }), kBackBody);
        }
    }
    if (anyNew)
        Q_EMIT changed();
    // Moving the list out first lets a callback call refresh() again; its new callback waits for
    // the next round instead of running now.
    const QList<std::function<void()>> waiting = std::move(FWaiting);
    FWaiting.clear();
    for (const auto& done : waiting)
        done();
}

namespace SubscriptionCommands {

void ShowSubscriptions(const CommandContext& c, CalendarSubscriptions* subscriptions)
{
    {
        TSubscriptionsForm::Services s { .prompter = c.prompter,
            .files = c.files,
            .user = c.settings.store().currentUser(),
            .cacheFolder = subscriptions ? subscriptions->cacheFolder() : CalendarsCacheFolder() };
        // Without a running CalendarSubscriptions the form gets no refreshNow, and the cache
        // folder comes from CalendarsCacheFolder().
        if (subscriptions)
            s.refreshNow = [subscriptions](std::function<void()> done) { subscriptions->refresh(std::move(done)); };
        s.keepPassword = [](const QString& user, const QUrl& server, const QString& password) {
            const QString refusal = Keyring::storePassword(user, server, password);
            // An empty refusal means the password was stored; otherwise the form gets the refusal
            // wrapped in kNotStored.
            return refusal.isEmpty() ? QString() : formatMessage(KeyringTexts::kNotStored, { refusal });
        };
        TSubscriptionsForm form(std::move(s), &c.form);
        form.exec();
    }
    // Runs after the block has ended, so the form is destroyed before the widget reloads.
    c.showChanges();
}

} // namespace SubscriptionCommands
