#include "shell/DialogPrompter.h"
#include "editor/PasswordDlg.h"
#include "support/ModalWindow.h"
#include "support/TypeText.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The message box shows the buttons asked for with Czech labels, the first as the
// default, and answers with the one clicked.
TEST(DialogPrompter, CzechButtonsAndTheAnswerClicked)
{
    struct Row {
        QList<Answer> buttons;
        QStringList labels; // in the order asked for
        int click;
    };
    const Row rows[] = {
        { { Answer::Ok, Answer::Cancel }, { "OK", "Storno" }, 1 },
        { { Answer::Yes, Answer::No }, { "&Ano", "&Ne" }, 0 },
        { { Answer::Abort, Answer::Ignore }, { "Přerušit", "Přeskočit" }, 1 },
        { { Answer::Retry, Answer::Cancel }, { "Opakovat", "Storno" }, 0 },
    };
    for (const Row& row : rows) {
        DialogPrompter prompter;
        QStringList labels;
        QString defaultLabel;
        Answer answer {};
        EXPECT_TRUE(UseModal<QMessageBox>(
            [&] {
                answer = prompter.message(
                    QStringLiteral("Datorka"), QStringLiteral("Otázka"), MessageKind::Warning, row.buttons);
            },
            [&](QMessageBox& box) {
                for (QAbstractButton* b : box.buttons())
                    labels.append(b->text());
                defaultLabel = box.defaultButton() ? box.defaultButton()->text() : QString();
                for (QAbstractButton* b : box.buttons())
                    if (b->text() == row.labels.at(row.click))
                        b->click();
            }));
        EXPECT_EQ(answer, row.buttons.at(row.click));
        labels.sort();
        QStringList expected = row.labels;
        expected.sort();
        EXPECT_EQ(labels, expected);
        EXPECT_EQ(defaultLabel, row.labels.first());
    }
}

// A file named "<h1>x.ics" is shown by its name: the box reads no markup from it.
TEST(DialogPrompter, FileNamesAreShownAsTheyAreNotAsMarkup)
{
    DialogPrompter prompter;
    const QString text = QStringLiteral("Soubor <h1>x.ics</h1> <a href=\"file:///etc\">odkaz</a> nelze číst.");
    Qt::TextFormat format = Qt::RichText;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        format = box->textFormat();
        shown = box->text();
        box->buttons().first()->click();
    });
    prompter.message(QString(), text, MessageKind::Error, { Answer::Ok });
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, text);
}

// The password question is the editor's dialog.
// Runs `user` as soon as the dialog is up (the prompt is modal), then returns what the
// prompter gave back.
std::optional<QString> askWhile(const std::function<void(TPasswordDlg&)>& user)
{
    DialogPrompter prompter;
    std::optional<QString> typed;
    EXPECT_TRUE(UseModal<TPasswordDlg>(
        [&] {
            typed = prompter.password(
                QStringLiteral("Ochrana balíčku"), QStringLiteral("Vložte heslo opravňující vstup do balíčku:"));
        },
        user));
    return typed;
}

TEST(DialogPrompter, AsksForThePasswordThroughTheEditorsDialog)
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
