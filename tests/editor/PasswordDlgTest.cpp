#include "editor/PasswordDlg.h"
#include "help/ContextHelp.h"
#include "help/HelpContexts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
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

// What the edit takes is what a key types: a pasted password with a tab or an escape
// is refused as a whole, as --password-stdin refuses it.
TEST(PasswordDlg, TheEditTakesNoControlCharacters)
{
    TPasswordDlg dialog;
    const struct {
        const char* pasted;
        const char* taken;
    } cases[] = {
        { "tajne heslo", "tajne heslo" },
        { "tajne\theslo", "" },
        { "\x1B[31mheslo", "" },
        { "heslo\n", "" },
        { "ta\xC2\xADjne", "ta\xC2\xADjne" },
    };
    for (const auto& c : cases) {
        dialog.Password->clear();
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        dialog.Password->paste();
        EXPECT_EQ(dialog.typed(), QString::fromUtf8(c.taken)) << c.pasted;
    }
}

} // namespace
