#include "editor/PasswordDlg.h"
#include "help/ContextHelp.h"
#include "help/HelpContexts.h"
#include "shell/DialogPrompter.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(PasswordDlg, LooksAsDesigned)
{
    TPasswordDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Ochrana balíčku"));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("Vložte heslo opravňující vstup do balíčku:"));
    EXPECT_EQ(dialog.Label2->text(), dialog.Label1->text());
    // The engraved look: the second label one pixel right and down, under the first,
    // in the light colour of buttons.
    EXPECT_EQ(dialog.Label2->pos(), dialog.Label1->pos() + QPoint(1, 1));
    EXPECT_LT(dialog.children().indexOf(dialog.Label2), dialog.children().indexOf(dialog.Label1));
    EXPECT_EQ(dialog.Label2->palette().color(QPalette::WindowText), dialog.palette().color(QPalette::Light));
    EXPECT_EQ(dialog.OKBtn->text(), QStringLiteral("OK"));
    EXPECT_TRUE(dialog.OKBtn->isDefault());
    EXPECT_EQ(dialog.CancelBtn->text(), QStringLiteral("Storno"));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(helpContext(dialog.OKBtn), HelpContext::PasswordOKBtn);
    EXPECT_EQ(helpContext(dialog.CancelBtn), HelpContext::PasswordCancelBtn);
    EXPECT_EQ(helpContext(dialog.Password), HelpContext::PasswordEdit);
    EXPECT_TRUE(hasHelpButton(&dialog));
}

TEST(PasswordDlg, TheEditIsMaskedAndTakesAtMost32Characters)
{
    TPasswordDlg dialog;
    QTest::keyClicks(dialog.Password, QString(40, u'x'));
    EXPECT_EQ(dialog.typed(), QString(32, u'x'));
    EXPECT_EQ(dialog.Password->displayText(), QString(32, u'*'));
}

// Runs `user` as soon as the dialog is up (the prompt is modal), then returns what the
// prompter gave back.
std::optional<QString> askWhile(const std::function<void(TPasswordDlg&)>& user)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TPasswordDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        user(*dialog);
    });
    DialogPrompter prompter;
    const auto typed = prompter.password(
        QStringLiteral("Ochrana balíčku"), QStringLiteral("Vložte heslo opravňující vstup do balíčku:"));
    EXPECT_TRUE(seen);
    return typed;
}

TEST(PasswordDlg, ThePrompterAsksThroughIt)
{
    EXPECT_EQ(askWhile([](TPasswordDlg& d) {
        TypeText(d.Password, QStringLiteral("Žluťoučký kůň"));
        QTest::keyClick(d.Password, Qt::Key_Return);
    }),
        QStringLiteral("Žluťoučký kůň"));
    EXPECT_EQ(askWhile([](TPasswordDlg& d) {
        QTest::keyClicks(d.Password, QStringLiteral("abc"));
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    }),
        QStringLiteral("abc"));
    EXPECT_EQ(askWhile([](TPasswordDlg& d) {
        QTest::keyClicks(d.Password, QStringLiteral("abc"));
        QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
    }),
        std::nullopt);
    EXPECT_EQ(askWhile([](TPasswordDlg& d) { QTest::keyClick(d.Password, Qt::Key_Escape); }), std::nullopt);
}

} // namespace
