/*
 * Publishes the public list of holidays and anniversaries to a calendar on a server. publish reads
 * the events from the public data file and takes the address and user from the program key of the
 * user's settings, asking through FAskTarget when there is no address or when asked to. It takes a
 * password from the keyring, or from the prompter, then starts a CalendarPublisher in the
 * background and remembers the target and where the password came from. done, connected to the
 * publisher's finished signal, builds the report, keeps a typed password the server did not
 * refuse, forgets a refused keyring password, shows the message and emits finished. While
 * FPublisher is set, publish only informs.
 */
#include "shell/PublishCommands.h"

#include "calendar/NameDayCalendar.h"
#include "data/Subscriptions.h"
#include "packages/SubscriptionsForm.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "shell/CommandContext.h"
#include "shell/DataLocations.h"
#include "shell/MainForm.h"
#include "shell/ShellSettings.h"
#include "subscriptions/Keyring.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace PublishCommandTexts;

namespace {
// The address of a calendar on a server as it is stored: http(s) only, never with a
// password in it (that would be kept readable in the settings).
QUrl PublishAddress(const QString& text)
{
    const QUrl url = FetchUrl(text);
    const QString scheme = url.scheme();
    if ((scheme != QStringLiteral("https") && scheme != QStringLiteral("http")) || url.host().isEmpty())
        throw DatorkaError(formatMessage(PublishTexts::kNotCollection, { text }));
    return url;
}

// A refused password is recognised by any failure text ending with the network authentication
// text; one such failure is enough.
bool RefusedPassword(const PublishResult& result)
{
    for (const QString& failure : result.failures)
        if (failure.endsWith(NetworkTexts::kAuthentication))
            return true;
    return false;
}
} // namespace

// Both fields start from the current target. OK is the default button but is disabled while the
// trimmed address is empty.
TPublishAddressForm::TPublishAddressForm(const PublishTarget& current, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TPublishAddressForm"));
    setWindowTitle(kAddressCaption);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(kAddressIntro, this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    UrlEdit = new QLineEdit(current.url, this);
    UrlEdit->setObjectName(QStringLiteral("UrlEdit"));
    UrlEdit->setPlaceholderText(QStringLiteral("https://server/kalendare/kancelar/"));
    UrlEdit->setMinimumWidth(360);
    UserEdit = new QLineEdit(current.user, this);
    UserEdit->setObjectName(QStringLiteral("UserEdit"));
    form->addRow(kUrlLabel, UrlEdit);
    form->addRow(kUserLabel, UserEdit);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKBtn = new QPushButton(kOk, this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(kCancel, this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Nothing to publish to without an address.
    const auto enable = [this] { OKBtn->setEnabled(!UrlEdit->text().trimmed().isEmpty()); };
    connect(UrlEdit, &QLineEdit::textChanged, this, enable);
    // Run once here so that an empty starting address disables OK before any typing.
    enable();
}

PublishTarget TPublishAddressForm::target() const
{
    // Both fields are trimmed; the address is validated only later, by publish.
    return { UrlEdit->text().trimmed(), UserEdit->text().trimmed() };
}

// By default passwords go through Keyring and the address is asked with TPublishAddressForm;
// setPasswords and setAskTarget replace either.
PublicListPublishing::PublicListPublishing(Prompter& prompter, FileAccess& files, QString cacheFolder, QObject* parent)
    : QObject(parent)
    , FPrompter(prompter)
    , FFiles(files)
    , FCacheFolder(std::move(cacheFolder))
    , FPasswords { .read = [](const QString& user, const QUrl& server) { return Keyring::readPassword(user, server); },
        .keep = [](const QString& user, const QUrl& server,
                    const QString& password) { return Keyring::storePassword(user, server, password); },
        .forget = [](const QString& user, const QUrl& server) { Keyring::removePassword(user, server); } }
    , FAskTarget([](const PublishTarget& current, QWidget* owner) -> std::optional<PublishTarget> {
        TPublishAddressForm form(current, owner);
        // Cancel or closing gives nullopt, and publish then returns without storing anything.
        if (form.exec() != QDialog::Accepted)
            return std::nullopt;
        return form.target();
    })
{
    UseSystemProxy();
}

void PublicListPublishing::publish(const CommandContext& c, bool askAddress)
{
    // While a publish runs, a second request only tells the user so; nothing is read or asked.
    if (isRunning()) {
        FPrompter.information(kStillRunning);
        return;
    }
    const QString publicFile = c.settings.locations().currentPaths().publicDataFile;
    if (publicFile.isEmpty())
        throw DatorkaError(kNoPublicFile);
    // Read before anything is asked: a list that cannot be read needs no address.
    const QList<IcsEvent> events
        = PublicListEvents(FFiles, publicFile, c.clock.now().toUTC(), c.calendar.calendar() == NameDayCalendar::Slovak);
    RegistryRoot& settings = c.settings.store().currentUser();
    // Missing values read as empty strings, and an empty address forces the question below.
    PublishTarget target { settings.readString(RegistryKeys::kProgram, PublishSettings::kUrlValue).value_or(QString()),
        settings.readString(RegistryKeys::kProgram, PublishSettings::kUserValue).value_or(QString()) };
    if (askAddress || target.url.isEmpty()) {
        const std::optional<PublishTarget> asked = FAskTarget(target, &c.form);
        if (!asked)
            return;
        // The answer is validated before anything is written, so an invalid address throws and the
        // stored settings stay as they were. What is stored is the parsed URL's text, not the raw
        // input.
        const QUrl url = PublishAddress(asked->url);
        target = { url.toString(), asked->user.trimmed() };
        settings.createKey(RegistryKeys::kProgram);
        settings.writeString(RegistryKeys::kProgram, PublishSettings::kUrlValue, target.url);
        settings.writeString(RegistryKeys::kProgram, PublishSettings::kUserValue, target.user);
        // Plain http still proceeds, after the warning.
        if (url.scheme() == QStringLiteral("http"))
            FPrompter.message(QString(), SubscriptionTexts::kUnsafeHttp, MessageKind::Warning, { Answer::Ok });
    }
    // Validated again for an address that came from the settings without the question.
    const QUrl server = PublishAddress(target.url);

    std::optional<QString> password;
    std::optional<QString> typed;
    // With no user, no password is read or asked. The keyring is tried first, the prompter only
    // when it yields nothing, and cancelling the prompt ends the publish.
    if (!target.user.isEmpty()) {
        if (FPasswords.read)
            password = FPasswords.read(target.user, server);
        if (!password) {
            typed = FPrompter.password(SubscriptionsFormTexts::kPasswordCaption,
                formatMessage(SubscriptionsFormTexts::kPasswordPrompt, { target.user, server.host() }));
            if (!typed)
                return;
        }
    }
    // The publisher is a child of this object, and its state file is derived from the cache folder
    // and the address.
    auto* publisher = new CalendarPublisher(FFiles, PublishStateFile(FCacheFolder, target.url), this);
    publisher->setLimits(FLimits);
    // With a user set, exactly one of `typed` and `password` holds a value here, because a missing
    // keyring password led to the prompt or to the return above.
    if (!target.user.isEmpty())
        publisher->setCredentials(target.user, typed ? *typed : *password);
    connect(publisher, &CalendarPublisher::finished, this, &PublicListPublishing::done);
    // If start throws, the publisher is deleted and the error propagates; FPublisher is still
    // null, so isRunning stays false.
    try {
        publisher->start(target.url, events);
    } catch (...) {
        delete publisher;
        throw;
    }
    // Set only after a successful start; done reads all four.
    FPublisher = publisher;
    FTarget = target;
    FTypedPassword = typed;
    FKeyringPassword = password.has_value();
}

void PublicListPublishing::done(const PublishResult& result)
{
    // deleteLater rather than delete, since this runs from the publisher's own signal. Clearing
    // the pointer lets the next publish start.
    FPublisher->deleteLater();
    FPublisher = nullptr;
    const QUrl server(FTarget.url);
    // The host and then the created, changed, deleted and unchanged counts fill kDone's
    // placeholders in that order.
    QStringList told { formatMessage(kDone,
        { server.host(), QString::number(result.created), QString::number(result.changed),
            QString::number(result.deleted), QString::number(result.unchanged) }) };
    if (!result.conflicts.isEmpty())
        told.append(kConflicts + QStringLiteral("\r\n") + result.conflicts.join(QStringLiteral("\r\n")));
    if (!result.failures.isEmpty())
        told.append(kFailures + QStringLiteral("\r\n") + result.failures.join(QStringLiteral("\r\n")));
    const bool refused = RefusedPassword(result);
    // A typed password is kept only when no failure shows a refusal. If the keyring declines, its
    // reason is added to the report rather than thrown.
    if (FTypedPassword && !refused && FPasswords.keep) {
        const QString refusal = FPasswords.keep(FTarget.user, server, *FTypedPassword);
        if (!refusal.isEmpty())
            told.append(formatMessage(KeyringTexts::kNotStored, { refusal }));
    }
    // A refused keyring password is forgotten so that the next publish asks again; a refused typed
    // password is simply dropped.
    if (refused && FKeyringPassword && FPasswords.forget)
        FPasswords.forget(FTarget.user, server);
    FTypedPassword.reset();
    FKeyringPassword = false;
    // The message is a warning when there is any conflict or failure.
    const bool clean = result.conflicts.isEmpty() && result.failures.isEmpty();
    FPrompter.message(QString(), told.join(QStringLiteral("\r\n\r\n")),
        clean ? MessageKind::Information : MessageKind::Warning, { Answer::Ok });
    Q_EMIT finished(result);
}
