/*
 * Implements the subscriptions command, with its list, add, remove and refresh actions, and the
 * publish command. Each action works on the current user's registry, which addSubscriptionCommands
 * resolves after taking the action word. Refresh and publish start an asynchronous object and run
 * a local QEventLoop until its finished signal delivers the results. Server passwords come either
 * from one line of standard input or from the keyring. A password given on standard input is
 * stored in the keyring: by refresh only after a subscription refreshed successfully, by publish
 * right away.
 */
#include "cli/Cli.h"
#include "data/DataFile.h"
#include "data/ICalendar.h"
#include "data/Subscriptions.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "subscriptions/CalendarRefresh.h"
#include "subscriptions/Keyring.h"
#include "subscriptions/Publisher.h"

#include <QDateTime>
#include <QEventLoop>
#include <iostream>
#include <string>

using namespace CliTexts;

namespace {
const char* const kSubscriptionsUsage
    = "subscriptions list | add URL [--name NAME] [--user USER [--password-stdin]] | remove NAME | refresh "
      "[--timeout SECONDS] [--password-stdin]";
const char* const kPublishUsage = "publish URL [--public FILE] [--user USER [--password-stdin]] [--timeout SECONDS]";

// The server's password, one line of standard input (never an argument, which the
// process list shows).
QString serverPassword()
{
    // Only one line is read. End of input gives an error, and a trailing carriage return is
    // dropped so a Windows line ending does not become part of the password.
    std::string line;
    if (!std::getline(std::cin, line))
        throw DatorkaError(kNoPasswordInput);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

FetchLimits limitsFrom(CliContext& ctx, const char* usage)
{
    FetchLimits limits;
    // The last --timeout given wins, and it must be between 1 and 3600 whole seconds. For example,
    // "30" gives 30000 ms, while "0" or "abc" is a usage error. Without the option, FetchLimits
    // keeps its own defaults.
    const QStringList timeout = ctx.takeOption(QStringLiteral("--timeout"));
    if (!timeout.isEmpty()) {
        bool ok = false;
        const int seconds = timeout.last().toInt(&ok);
        if (!ok || seconds < 1 || seconds > 3600)
            throw UsageError { formatMessage(kBadTimeout, { timeout.last(), QString::fromUtf8(usage) }) };
        limits.timeoutMs = seconds * 1000;
    }
    return limits;
}

// Kept in the keyring for the next time; a desktop without one is told, not fatal.
void keepPassword(const QString& user, const QUrl& server, const QString& password)
{
    const QString refusal = Keyring::storePassword(user, server, password);
    // A non-empty refusal means the password was not stored. It is printed as a warning and the
    // command continues.
    if (!refusal.isEmpty())
        printError(formatMessage(KeyringTexts::kNotStored, { refusal }));
}

int listCalendars(CliContext& ctx, RegistryRoot& user)
{
    // Each line has the form name;on|off;url.
    if (!ctx.args.isEmpty())
        throw UsageError { formatMessage(kUsage, { QString::fromUtf8(kSubscriptionsUsage) }) };
    for (const Subscription& s : ReadSubscriptions(user))
        ctx.out(s.name + u';' + (s.enabled ? QStringLiteral("on") : QStringLiteral("off")) + u';' + s.url);
    return 0;
}

int addCalendar(CliContext& ctx, RegistryRoot& user)
{
    // The options are taken before ctx.single, so only the URL is left. The last --name and the
    // last --user win, and a given name is normalised to NFC.
    const QStringList names = ctx.takeOption(QStringLiteral("--name"));
    const QStringList users = ctx.takeOption(QStringLiteral("--user"));
    const bool passwordFromStdin = ctx.takeFlag(QStringLiteral("--password-stdin"));
    const QString url = ctx.single(kSubscriptionsUsage);
    // The parsed URL is used for the suggested name, the scheme check and the keyring key. The
    // stored url is the trimmed text.
    const QUrl fetched = FetchUrl(url);
    Subscription s;
    s.url = url.trimmed();
    s.name
        = names.isEmpty() ? SuggestedSubscriptionName(fetched) : names.last().normalized(QString::NormalizationForm_C);
    s.user = users.isEmpty() ? QString() : users.last();
    // The name is checked for validity before it is checked for duplicates. A name that already
    // exists is an error.
    if (const auto refusal = SubscriptionNameRefusal(s.name))
        throw UsageError { *refusal };
    if (FindSubscription(user, s.name))
        throw DatorkaError(formatMessage(SubscriptionTexts::kNameExists, { s.name }));
    if (fetched.scheme() == QStringLiteral("http"))
        printError(SubscriptionTexts::kUnsafeHttp);
    // Standard input is read only when a user is also given.
    if (passwordFromStdin && !s.user.isEmpty())
        keepPassword(s.user, fetched, serverPassword());
    StoreSubscription(user, s);
    ctx.out(s.name);
    return 0;
}

int removeCalendar(CliContext& ctx, RegistryRoot& user)
{
    const QString name = ctx.single(kSubscriptionsUsage);
    const std::optional<Subscription> found = FindSubscription(user, name);
    if (!found)
        throw DatorkaError(formatMessage(SubscriptionTexts::kNoSuchName, { name }));
    // The subscription is removed by the name FindSubscription returned, not by the text that was
    // typed.
    RemoveSubscription(user, found->name);
    // The cached body goes with the calendar, unless another one has the same address.
    bool shared = false;
    // The scan runs after the removal, so the removed subscription does not count as sharing its
    // own address.
    for (const Subscription& other : ReadSubscriptions(user))
        shared = shared || other.url == found->url;
    if (!shared) {
        const SubscriptionCache cache = CacheFilesFor(CalendarsCacheFolder(), found->url);
        QString error;
        for (const QString& file : { cache.calendarFile, cache.entriesFile, cache.stateFile })
            if (LocalFileAccess::instance().exists(file))
                LocalFileAccess::instance().remove(file, error);
    }
    return 0;
}

int refreshCalendars(CliContext& ctx, RegistryRoot& user)
{
    // The options are removed before the check for leftover arguments.
    const FetchLimits limits = limitsFrom(ctx, kSubscriptionsUsage);
    const bool passwordFromStdin = ctx.takeFlag(QStringLiteral("--password-stdin"));
    if (!ctx.args.isEmpty())
        throw UsageError { formatMessage(kUsage, { QString::fromUtf8(kSubscriptionsUsage) }) };
    std::optional<QString> given;
    // A password given on standard input is read once and offered for every enabled subscription,
    // in place of the keyring.
    if (passwordFromStdin)
        given = serverPassword();
    QList<Subscription> enabled;
    for (const Subscription& s : ReadSubscriptions(user))
        if (s.enabled)
            enabled.append(s);

    UseSystemProxy();
    CalendarRefresh refresh(LocalFileAccess::instance(), CalendarsCacheFolder());
    refresh.setLimits(limits);
    refresh.setToday(ctx.clock.today());
    // The callback runs for each subscription. A keyring error becomes nullopt, so that
    // subscription is refreshed without a password.
    refresh.setPasswords([&](const Subscription& s) -> std::optional<QString> {
        if (given)
            return given;
        try {
            return Keyring::readPassword(s.user, FetchUrl(s.url));
        } catch (const DatorkaError&) {
            return std::nullopt;
        }
    });
    QList<RefreshResult> results;
    QEventLoop loop;
    QObject::connect(&refresh, &CalendarRefresh::finished, &loop, [&](const QList<RefreshResult>& r) {
        results = r;
        loop.quit();
    });
    refresh.start(enabled);
    // The loop runs only while a refresh is still in progress. If start() already finished, the
    // loop would have been quit before exec() and would wait forever.
    if (refresh.isRunning())
        loop.exec();
    // In the order of the list, whatever order the answers came in.
    bool all = true;
    for (const Subscription& s : std::as_const(enabled)) {
        for (const RefreshResult& r : std::as_const(results)) {
            if (r.name != s.name)
                continue;
            all = all && r.status == RefreshStatus::Ok;
            // The reason goes through TerminalText and has its semicolons turned into commas, so
            // each line keeps exactly four fields.
            ctx.out(r.name + u';' + StatusWord(r.status) + u';' + QString::number(r.entries) + u';'
                + TerminalText(r.reason).replace(u';', u','));
            if (r.status == RefreshStatus::Ok && given && !s.user.isEmpty())
                keepPassword(s.user, FetchUrl(s.url), *given);
        }
    }
    // Any result other than Ok gives exit status 1.
    return all ? 0 : 1;
}

int publish(CliContext& ctx)
{
    const CliLocations s = setUpLocations(ctx);
    const FetchLimits limits = limitsFrom(ctx, kPublishUsage);
    const QStringList users = ctx.takeOption(QStringLiteral("--user"));
    const bool passwordFromStdin = ctx.takeFlag(QStringLiteral("--password-stdin"));
    const QString url = ctx.single(kPublishUsage);
    // Publishing needs a public data file.
    if (s.locations.publicDataFile.isEmpty())
        throw DatorkaError(kNoPublicFile);

    // Only the public list's events are published, stamped with the current UTC time.
    const QList<IcsEvent> events = PublicListEvents(LocalFileAccess::instance(), s.locations.publicDataFile,
        QDateTime::currentDateTimeUtc(), ctx.calendar.calendar() == NameDayCalendar::Slovak);

    UseSystemProxy();
    // The publish state is kept in a file chosen by the target URL within the calendars cache
    // folder.
    CalendarPublisher publisher(LocalFileAccess::instance(), PublishStateFile(CalendarsCacheFolder(), url));
    publisher.setLimits(limits);
    // Credentials are set only with --user. The password comes from standard input or the keyring,
    // and an absent one becomes an empty string.
    if (!users.isEmpty()) {
        const QUrl server(url);
        std::optional<QString> password;
        if (passwordFromStdin)
            password = serverPassword();
        else
            password = Keyring::readPassword(users.last(), server);
        publisher.setCredentials(users.last(), password.value_or(QString()));
        // Unlike refresh, publish stores a password read from standard input before publishing.
        if (passwordFromStdin)
            keepPassword(users.last(), server, *password);
    }
    PublishResult result;
    QEventLoop loop;
    QObject::connect(&publisher, &CalendarPublisher::finished, &loop, [&](const PublishResult& r) {
        result = r;
        loop.quit();
    });
    publisher.start(url, events);
    loop.exec();
    ctx.out(formatMessage(kPublished,
        { QString::number(result.created), QString::number(result.changed), QString::number(result.deleted),
            QString::number(result.unchanged) }));
    // Conflicts go to standard output and failures to standard error. Either one makes the exit
    // status 1.
    for (const QString& name : std::as_const(result.conflicts))
        ctx.out(formatMessage(kChangedOnServer, { TerminalText(name) }));
    for (const QString& failure : std::as_const(result.failures))
        printError(TerminalText(failure));
    return result.conflicts.isEmpty() && result.failures.isEmpty() ? 0 : 1;
}
} // namespace

void addSubscriptionCommands(QList<CliCommand>& commands)
{
    commands.append({ NetCommands::kSubscriptions, NetCommands::kSubscriptionsHelp, [](CliContext& ctx) {
                         if (ctx.args.isEmpty())
                             throw UsageError { formatMessage(kUsage, { QString::fromUtf8(kSubscriptionsUsage) }) };
                         // The action word is taken before setUpLocations, so the action's own
                         // options and arguments are what remain. An unknown action is a usage
                         // error.
                         const QString action = ctx.args.takeFirst();
                         CliLocations s = setUpLocations(ctx);
                         RegistryRoot& user = s.registry->currentUser();
                         if (action == QStringLiteral("list"))
                             return listCalendars(ctx, user);
                         if (action == QStringLiteral("add"))
                             return addCalendar(ctx, user);
                         if (action == QStringLiteral("remove"))
                             return removeCalendar(ctx, user);
                         if (action == QStringLiteral("refresh"))
                             return refreshCalendars(ctx, user);
                         throw UsageError { formatMessage(kUsage, { QString::fromUtf8(kSubscriptionsUsage) }) };
                     } });
    commands.append({ NetCommands::kPublish, NetCommands::kPublishHelp, [](CliContext& ctx) { return publish(ctx); } });
}
