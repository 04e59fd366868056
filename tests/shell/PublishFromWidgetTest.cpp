// The public list published from the widget's menu to a real CalDAV server (Radicale on
// 127.0.0.1, started by each test with a throw-away storage).
#include "ShellFakes.h"
#include "data/DataFile.h"
#include "data/Subscriptions.h"
#include "platform/DayNumber.h"
#include "platform/Registry.h"
#include "shell/MainForm.h"
#include "shell/PublishCommands.h"
#include "support/Accessibility.h"
#include "support/Files.h"
#include "support/ModalWindow.h"
#include "support/Radicale.h"

#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
const QString kUser = QStringLiteral("kancelar");
const QString kPassword = QStringLiteral("Tajné heslo 1");

TAnniversary entry(QDate date, TAnniversaryKind kind, const char* name)
{
    return { static_cast<std::int32_t>(DayNumber::fromDate(date)), kind, QString::fromUtf8(name), false };
}

const QList<TAnniversary> kOffice {
    entry(QDate(1980, 3, 15), akBirthday, "Karel Novák"),
    entry(QDate(2001, 6, 1), akAnniversary, "Založení firmy"),
    entry(QDate(2026, 4, 20), akReminder, "Inventura skladu"),
};

QString told(int created, int changed, int deleted, int unchanged)
{
    return formatMessage(PublishCommandTexts::kDone,
        { QStringLiteral("127.0.0.1"), QString::number(created), QString::number(changed), QString::number(deleted),
            QString::number(unchanged) });
}

class PublishFromWidgetTest : public ::testing::Test, protected FormFakes, protected TestFolder {
protected:
    RadicaleServer radicale { QString::fromUtf8(DATORKA_RADICALE), dir.path() };
    PublicListPublishing publishing { prompter, LocalFileAccess::instance(), path("cache") };
    QHash<QString, QString> keyring; // "user@server" -> password
    std::unique_ptr<TMainForm> form;

    void SetUp() override
    {
        if (!radicale.installed())
            GTEST_SKIP() << "radicale is not installed (scripts/bootstrap.sh installs it)";
        publishing.setPasswords({ .read = [this](const QString& user, const QUrl& server) -> std::optional<QString> {
                                     const QString key = user + u'@' + server.host();
                                     if (!keyring.contains(key))
                                         return std::nullopt;
                                     return keyring.value(key);
                                 },
            .keep =
                [this](const QString& user, const QUrl& server, const QString& password) {
                    keyring.insert(user + u'@' + server.host(), password);
                    return QString();
                },
            .forget
            = [this](const QString& user, const QUrl& server) { keyring.remove(user + u'@' + server.host()); } });
        TMainForm::Services s = czechServices();
        s.publishing = &publishing;
        form = std::make_unique<TMainForm>(std::move(s));
        write("verejne.dtx", WriteDataFile(std::nullopt, std::nullopt, kOffice));
        stored.settings.locations().setPublicDataFile(path("verejne.dtx"));
    }

    // The menu item, then the end of the publish it started; the result as told.
    PublishResult publish(const char* item = "PublishPublicDataFile")
    {
        QSignalSpy finished(&publishing, &PublicListPublishing::finished);
        action(*form, item)->trigger();
        EXPECT_TRUE(publishing.isRunning() || !finished.isEmpty());
        if (finished.isEmpty() && !finished.wait(30000))
            ADD_FAILURE() << "the publish did not end";
        return finished.isEmpty() ? PublishResult {} : finished.first().first().value<PublishResult>();
    }
    // The address dialog, answered with the address and the user.
    void answerAddress(const QString& url, const QString& user)
    {
        publishing.setAskTarget([=, this](const PublishTarget& current, QWidget* parent) {
            std::optional<PublishTarget> chosen;
            const bool shown = UseModal<TPublishAddressForm>(
                [&] {
                    TPublishAddressForm dialog(current, parent);
                    if (dialog.exec() == QDialog::Accepted)
                        chosen = dialog.target();
                },
                [&](TPublishAddressForm& dialog) {
                    child<QLineEdit>(dialog, "UrlEdit")->setText(url);
                    child<QLineEdit>(dialog, "UserEdit")->setText(user);
                    child<QPushButton>(dialog, "OKBtn")->click();
                });
            EXPECT_TRUE(shown);
            asked.append(current.url);
            return chosen;
        });
    }
    QString storedText(const QString& name) const { return stored.userText(name).value_or(QStringLiteral("<none>")); }

    QStringList asked; // the address each question showed
};
} // namespace

// The address is asked for once and kept; the publish runs while the widget goes on (a
// second request meanwhile is told to wait), and its result is told in Czech.
TEST_F(PublishFromWidgetTest, TheAddressIsAskedOnceAndEachPublishSendsWhatChanged)
{
    ASSERT_EQ(radicale.start(), QString());
    answerAddress(radicale.collection(), QString());
    prompter.expectMessage(SubscriptionTexts::kUnsafeHttp)
        .expectMessage(PublishCommandTexts::kStillRunning)
        .expectMessage(told(3, 0, 0, 0));
    QSignalSpy finished(&publishing, &PublicListPublishing::finished);
    action(*form, "PublishPublicDataFile")->trigger();
    // The command came back before the server answered: the window was not held.
    EXPECT_TRUE(publishing.isRunning());
    EXPECT_TRUE(finished.isEmpty());
    action(*form, "PublishPublicDataFile")->trigger();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_TRUE(prompter.done()) << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(asked, QStringList { QString() });
    EXPECT_EQ(radicale.logged("PUT"), 3);
    EXPECT_EQ(storedText(PublishSettings::kUrlValue), radicale.collection());
    EXPECT_EQ(storedText(PublishSettings::kUserValue), QString());

    // Again without a change: no question, nothing sent.
    prompter.expectMessage(told(0, 0, 0, 3));
    publish();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(radicale.logged("PUT"), 3);

    // One entry fewer: one DELETE.
    write("verejne.dtx", WriteDataFile(std::nullopt, std::nullopt, kOffice.mid(0, 2)));
    prompter.expectMessage(told(0, 0, 1, 2));
    const PublishResult r = publish();
    EXPECT_EQ(r.deleted, 1);
    EXPECT_EQ(radicale.logged("DELETE"), 1);
    EXPECT_TRUE(prompter.done()) << prompter.messages().join(u'\n').toStdString();

    // The other item asks again, showing the stored address.
    answerAddress(radicale.collection(), QString());
    prompter.expectMessage(SubscriptionTexts::kUnsafeHttp).expectMessage(told(0, 0, 0, 2));
    publish("PublishAddress");
    EXPECT_EQ(asked, (QStringList { QString(), radicale.collection() }));
    EXPECT_TRUE(prompter.done()) << prompter.messages().join(u'\n').toStdString();
}

// An event someone changed on the server is kept there and named; a server that cannot
// be reached is named with its reason; an address that is no calendar server's is
// refused before anything is stored.
TEST_F(PublishFromWidgetTest, ConflictsAndFailuresAreToldByName)
{
    ASSERT_EQ(radicale.start(), QString());
    stored.setUserValue(PublishSettings::kUrlValue, radicale.collection());
    prompter.expectMessage(told(3, 0, 0, 0));
    publish();

    QByteArray listing;
    ASSERT_EQ(radicale.request("PROPFIND", QStringLiteral("/office/calendar/"), {}, &listing), 207);
    QString birthday;
    QByteArray event;
    for (const QString& part : QString::fromUtf8(listing).split(QStringLiteral("href>"))) {
        const QString href = part.section(u'<', 0, 0);
        if (href.endsWith(QStringLiteral(".ics")) && radicale.request("GET", href, {}, &event) == 200
            && event.contains("narozeniny")) {
            birthday = href;
            break;
        }
    }
    ASSERT_FALSE(birthday.isEmpty()) << listing.toStdString();
    event.replace("narozeniny", "narozeniny (oslava v pátek)");
    const int edited = radicale.request("PUT", birthday, event);
    ASSERT_TRUE(edited == 201 || edited == 204) << edited;

    write("verejne.dtx", WriteDataFile(std::nullopt, std::nullopt, kOffice.mid(1)));
    prompter.expectMessage(told(0, 0, 0, 2) + QStringLiteral("\r\n\r\n") + PublishCommandTexts::kConflicts
        + QStringLiteral("\r\nKarel Novák – narozeniny"));
    const PublishResult conflict = publish();
    EXPECT_EQ(conflict.conflicts, QStringList { QStringLiteral("Karel Novák – narozeniny") });
    EXPECT_EQ(prompter.shown().last().messageKind, MessageKind::Warning);
    QByteArray kept;
    EXPECT_EQ(radicale.request("GET", birthday, {}, &kept), 200);
    EXPECT_TRUE(kept.contains("oslava v pátek"));

    // The server is gone: neither the new entry nor the removal goes out.
    radicale.stop();
    write("verejne.dtx",
        WriteDataFile(
            std::nullopt, std::nullopt, kOffice.mid(1) + QList { entry(QDate(2026, 5, 4), akReminder, "Audit") }));
    prompter.expectMessage(QString());
    const PublishResult failed = publish();
    QStringList failures = failed.failures;
    failures.sort();
    EXPECT_EQ(failures,
        (QStringList { QStringLiteral("Audit: ") + NetworkTexts::kRefused,
            QStringLiteral("Karel Novák – narozeniny: ") + NetworkTexts::kRefused }));
    EXPECT_EQ(prompter.messages().last(),
        told(0, 0, 0, 2) + QStringLiteral("\r\n\r\n") + PublishCommandTexts::kFailures + QStringLiteral("\r\n")
            + failed.failures.join(QStringLiteral("\r\n")));
    EXPECT_TRUE(prompter.done()) << prompter.messages().join(u'\n').toStdString();

    // A file:// address, or one with a password in it, is refused and not stored.
    for (const QString& address : { QStringLiteral("file:///home/jana/kalendar/"),
             QStringLiteral("https://jana:heslo@server.example/kalendar/") }) {
        answerAddress(address, QString());
        prompter.expectMessage(QString());
        action(*form, "PublishAddress")->trigger();
        EXPECT_TRUE(prompter.done()) << address.toStdString();
        EXPECT_EQ(prompter.shown().last().messageKind, MessageKind::Error) << address.toStdString();
        EXPECT_FALSE(publishing.isRunning());
        EXPECT_EQ(storedText(PublishSettings::kUrlValue), radicale.collection());
    }
}

// A password is asked for when the keyring has none, kept there only once the server took
// it, never in the settings; one the server refuses is forgotten, so the next publish
// asks again.
TEST_F(PublishFromWidgetTest, APasswordIsAskedOnceAndKeptInTheKeyring)
{
    ASSERT_EQ(radicale.start(kUser, kPassword), QString());
    answerAddress(radicale.collection(), kUser);
    const QString refused = told(0, 0, 0, 0) + QStringLiteral("\r\n\r\n") + PublishCommandTexts::kFailures;
    prompter.expectMessage(SubscriptionTexts::kUnsafeHttp)
        .expectPassword(QStringLiteral("spatne"))
        .expectMessage(QString());
    publish();
    EXPECT_TRUE(prompter.messages().last().startsWith(refused)) << prompter.messages().last().toStdString();
    EXPECT_TRUE(prompter.messages().last().contains(NetworkTexts::kAuthentication));
    EXPECT_TRUE(keyring.isEmpty());

    prompter.expectPassword(kPassword).expectMessage(told(3, 0, 0, 0));
    publish();
    EXPECT_EQ(keyring, (QHash<QString, QString> { { kUser + QStringLiteral("@127.0.0.1"), kPassword } }));

    // From the keyring: no question.
    write("verejne.dtx", WriteDataFile(std::nullopt, std::nullopt, kOffice.mid(1)));
    prompter.expectMessage(told(0, 0, 1, 2));
    publish();
    EXPECT_TRUE(prompter.done()) << prompter.messages().join(u'\n').toStdString();

    // The password was changed on the server: the kept one is forgotten.
    keyring[kUser + QStringLiteral("@127.0.0.1")] = QStringLiteral("stare heslo");
    write("verejne.dtx", WriteDataFile(std::nullopt, std::nullopt, kOffice));
    prompter.expectMessage(QString());
    publish();
    EXPECT_TRUE(prompter.messages().last().contains(NetworkTexts::kAuthentication));
    EXPECT_TRUE(keyring.isEmpty());
    EXPECT_TRUE(prompter.done());

    // The settings name the user, never a password.
    EXPECT_EQ(storedText(PublishSettings::kUserValue), kUser);
    for (const QString& name : stored.user().valueNames(RegistryKeys::kProgram))
        EXPECT_FALSE(storedText(name).contains(kPassword)) << name.toStdString();
}

// The address question read by a screen reader in Czech; without an address there is
// nothing to confirm, and what is typed comes back trimmed.
TEST(PublishAddressForm, NamedInCzechAndConfirmedOnlyWithAnAddress)
{
    TPublishAddressForm dialog({ QString(), QStringLiteral("jana") });
    expectNamed(dialog,
        { { "Zveřejnění na serveru", QAccessible::Dialog }, { "Adresa kalendáře:", QAccessible::EditableText },
            { "Uživatel (nepovinný):", QAccessible::EditableText }, { "OK", QAccessible::Button },
            { "Storno", QAccessible::Button } });
    auto* ok = child<QPushButton>(dialog, "OKBtn");
    EXPECT_FALSE(ok->isEnabled());
    child<QLineEdit>(dialog, "UrlEdit")->setText(QStringLiteral("  https://server.example/kalendare/kancelar/ "));
    EXPECT_TRUE(ok->isEnabled());
    const PublishTarget target = dialog.target();
    EXPECT_EQ(target.url, QStringLiteral("https://server.example/kalendare/kancelar/"));
    EXPECT_EQ(target.user, QStringLiteral("jana"));
}

// A public file that is not there is told before any question, and nothing is sent.
TEST_F(PublishFromWidgetTest, APublicFileThatIsNotThereIsToldBeforeAnythingIsAsked)
{
    const QString missing = path("jinde/verejne.dtx");
    stored.settings.locations().setPublicDataFile(missing);
    answerAddress(QStringLiteral("http://127.0.0.1:9/kalendar/"), QString());
    prompter.expectMessage(formatMessage(PublishTexts::kNoPublicList, { QDir::toNativeSeparators(missing) }));
    action(*form, "PublishPublicDataFile")->trigger();
    EXPECT_TRUE(prompter.done()) << prompter.messages().join(u'\n').toStdString();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(publishing.isRunning());
}
