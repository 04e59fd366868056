#include "shell/DialogPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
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
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* b : box->buttons())
                labels.append(b->text());
            defaultLabel = box->defaultButton() ? box->defaultButton()->text() : QString();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == row.labels.at(row.click))
                    b->click();
        });
        const Answer answer
            = prompter.message(QStringLiteral("Datorka"), QStringLiteral("Otázka"), MessageKind::Warning, row.buttons);
        EXPECT_EQ(answer, row.buttons.at(row.click));
        labels.sort();
        QStringList expected = row.labels;
        expected.sort();
        EXPECT_EQ(labels, expected);
        EXPECT_EQ(defaultLabel, row.labels.first());
    }
}

} // namespace
