/*
 * Tests the subscriptions window through its widgets, found by object name, and checks the results
 * in the user's settings with FindSubscription and ReadSubscriptions. Each fixture test builds the
 * form with make(), which routes the refresh and keyring callbacks into a counter and a log. A
 * refresh therefore finishes only when the test calls the stored pendingDone. The scripted
 * prompter must be given each expected password or message before the click that asks for it. The
 * last test calls the static StateText directly, without a window.
 */
#include "packages/SubscriptionsForm.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "support/FailingFileAccess.h"
#include "support/Files.h"
#include "support/ScriptedPrompter.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
using namespace SubscriptionsFormTexts;

// The window over the user's settings in memory, a temporary cache folder, the scripted
// prompter; "Obnovit teď" and the keyring are logs.
class SubscriptionsFormTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    RegistryRoot user;
    ScriptedPrompter prompter;
    FailingFileAccess files;
    int refreshes = 0;
    // Set only once refreshNow has run; calling it stands for the refresh finishing.
    std::function<void()> pendingDone;
    QStringList kept; // "user@host:password" handed to the keyring

    std::unique_ptr<TSubscriptionsForm> make()
    {
        TSubscriptionsForm::Services s {
            .prompter = prompter, .files = files, .user = user, .cacheFolder = dir.path()
        };
        // The completion is kept, not called, so the form stays in its refreshing state until the
        // test releases it.
        s.refreshNow = [this](std::function<void()> done) {
            ++refreshes;
            pendingDone = std::move(done);
        };
        s.keepPassword = [this](const QString& name, const QUrl& server, const QString& password) {
            kept.append(name + u'@' + server.host() + u':' + password);
            return QString();
        };
        auto form = std::make_unique<TSubscriptionsForm>(std::move(s));
        form->show();
        return form;
    }
    template <class T> static T* find(QWidget& form, const char* name)
    {
        return form.findChild<T*>(QString::fromLatin1(name));
    }
    static QStringList rows(QWidget& form)
    {
        // Column 0 holds the name and its check box, column 1 the state text.
        auto* list = find<QTreeWidget>(form, "Seznam");
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            // Each row becomes, for example, "[x] kancelar | " followed by the state text, so one
            // comparison checks the check box, the name and the state.
            out.append((item->checkState(0) == Qt::Checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] "))
                + item->text(0) + QStringLiteral(" | ") + item->text(1));
        }
        return out;
    }
};

TEST_F(SubscriptionsFormTest, AddingAsksThePasswordOnceKeepsItInTheKeyringAndRefreshes)
{
    auto form = make();
    find<QLineEdit>(*form, "UrlEdit")->setText(QStringLiteral("webcal://example.cz/dav/kancelar.ics"));
    find<QLineEdit>(*form, "UserEdit")->setText(QStringLiteral("jana"));
    // The password answer has to be queued before the click, because the prompt comes during it.
    prompter.expectPassword(QStringLiteral("Tajné"));
    find<QPushButton>(*form, "AddBtn")->click();
    EXPECT_EQ(kept, QStringList { QStringLiteral("jana@example.cz:Tajné") });
    const std::optional<Subscription> added = FindSubscription(user, QStringLiteral("kancelar"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->url, QStringLiteral("webcal://example.cz/dav/kancelar.ics"));
    EXPECT_EQ(added->user, QStringLiteral("jana"));
    EXPECT_EQ(refreshes, 1);
    // While the captured refresh is pending, the row shows kRefreshing instead of a fetch state.
    EXPECT_EQ(rows(*form), QStringList { QStringLiteral("[x] kancelar | ") + kRefreshing });
    // The answers came: the state is read again.
    pendingDone();
    EXPECT_EQ(rows(*form), QStringList { QStringLiteral("[x] kancelar | ") + kNeverFetched });

    // The same address again gets a name of its own; an http:// one is warned about.
    find<QLineEdit>(*form, "UrlEdit")->setText(QStringLiteral("http://example.cz/dav/kancelar.ics"));
    // Only the unsafe-http warning is scripted, and the keyring log stays at one entry, so no
    // password is kept for this add.
    prompter.expectMessage(SubscriptionTexts::kUnsafeHttp);
    find<QPushButton>(*form, "AddBtn")->click();
    // The name comes from the file name, and a clash gets a numbered suffix: kancelar, then
    // kancelar (2).
    EXPECT_TRUE(FindSubscription(user, QStringLiteral("kancelar (2)")));
    EXPECT_EQ(kept.size(), 1); // no user name, no password

    // A bad address changes nothing and says why.
    find<QLineEdit>(*form, "UrlEdit")->setText(QStringLiteral("ftp://example.cz/a.ics"));
    // The refusal message carries the rejected address as its argument.
    prompter.expectMessage(formatMessage(SubscriptionTexts::kBadUrl, { QStringLiteral("ftp://example.cz/a.ics") }));
    find<QPushButton>(*form, "AddBtn")->click();
    EXPECT_EQ(ReadSubscriptions(user).size(), 2);
}

TEST_F(SubscriptionsFormTest, TheCheckBoxAndTheNameAreStoredAtOnceAndABadNameIsRefused)
{
    StoreSubscription(user, { QStringLiteral("Kancelář"), QStringLiteral("https://a/k.ics"), true, {} });
    StoreSubscription(user, { QStringLiteral("Rodina"), QStringLiteral("https://a/r.ics"), true, {} });
    auto form = make();
    auto* list = find<QTreeWidget>(*form, "Seznam");
    // Unchecking the box writes enabled to the settings at once, with no separate save step.
    list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(FindSubscription(user, QStringLiteral("Rodina"))->enabled);

    list->topLevelItem(0)->setText(0, QStringLiteral("Firma"));
    // The rename re-sorts the list, and processing events lets that happen first. Firma then sorts
    // before Rodina, so it stays row 0.
    QCoreApplication::processEvents(); // the list is sorted again
    EXPECT_FALSE(FindSubscription(user, QStringLiteral("Kancelář")));
    EXPECT_EQ(FindSubscription(user, QStringLiteral("Firma"))->url, QStringLiteral("https://a/k.ics"));

    struct Case {
        const char* name;
        QString told;
    };
    // A clash is found regardless of case (rodina against Rodina), a slash is forbidden, and an
    // empty name has its own message. After each refusal the rows are unchanged.
    const Case refused[] = {
        { "rodina", formatMessage(SubscriptionTexts::kNameExists, { QStringLiteral("rodina") }) },
        { "a/b", formatMessage(SubscriptionTexts::kForbiddenName, { QStringLiteral("a/b") }) },
        { "", SubscriptionTexts::kEmptyName },
    };
    for (const Case& c : refused) {
        prompter.expectMessage(c.told);
        list->topLevelItem(0)->setText(0, QString::fromUtf8(c.name));
        EXPECT_EQ(rows(*form),
            (QStringList {
                QStringLiteral("[x] Firma | ") + kNeverFetched, QStringLiteral("[ ] Rodina | ") + kNeverFetched }))
            << c.name;
    }
}

TEST_F(SubscriptionsFormTest, RemovingAsksFirst)
{
    StoreSubscription(user, { QStringLiteral("Kancelář"), QStringLiteral("https://a/k.ics"), true, {} });
    auto form = make();
    // Answering No leaves the stored subscription in place. Only the second prompt, answered Yes,
    // removes it.
    prompter.expectMessage(formatMessage(kRemoveQuestion, { QStringLiteral("Kancelář") }), Answer::No);
    find<QPushButton>(*form, "RemoveBtn")->click();
    EXPECT_EQ(ReadSubscriptions(user).size(), 1);
    prompter.expectMessage(formatMessage(kRemoveQuestion, { QStringLiteral("Kancelář") }), Answer::Yes);
    find<QPushButton>(*form, "RemoveBtn")->click();
    EXPECT_TRUE(ReadSubscriptions(user).isEmpty());
    EXPECT_TRUE(rows(*form).isEmpty());
}

TEST(SubscriptionsForm, TheStateSaysHowOldTheShownCopyIs)
{
    // 9:05 UTC is shown in the machine's local time, so the expected text is built the same way
    // rather than fixed.
    const QDateTime fetched(QDate(2026, 12, 13), QTime(9, 5), QTimeZone::utc());
    const QString local = fetched.toLocalTime().toString(QStringLiteral("d. M. yyyy H:mm"));
    CacheState ok;
    ok.fetched = fetched;
    // failing keeps the fetch time of ok, while neverFetched has a failure but no fetch time,
    // which selects the message without a copy.
    CacheState failing = ok;
    failing.failure = QStringLiteral("server nepřijímá spojení");
    CacheState neverFetched;
    neverFetched.failure = failing.failure;
    EXPECT_EQ(TSubscriptionsForm::StateText(ok, true), formatMessage(kFetched, { local }));
    EXPECT_EQ(TSubscriptionsForm::StateText(failing, true),
        formatMessage(kFailing, { QStringLiteral("server nepřijímá spojení"), local }));
    EXPECT_EQ(TSubscriptionsForm::StateText(neverFetched, false),
        formatMessage(kFailingNoCopy, { QStringLiteral("server nepřijímá spojení") }));
    // A default state with no copy gives kNeverFetched.
    EXPECT_EQ(TSubscriptionsForm::StateText({}, false), kNeverFetched);
}
} // namespace
