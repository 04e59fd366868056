#include "shell/DialogPrompter.h"
#include "editor/PasswordDlg.h"
#include "support/ModalWindow.h"
#include "support/TypeText.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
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

// Qt's Slovak translation, as far as the message boxes read it.
class SlovakButtons final : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "QPlatformTheme") != 0)
            return {};
        const QHash<QString, QString> texts { { QStringLiteral("&Yes"), QStringLiteral("&Áno") },
            { QStringLiteral("&No"), QStringLiteral("&Nie") }, { QStringLiteral("Cancel"), QStringLiteral("Zrušiť") } };
        return texts.value(QString::fromLatin1(source));
    }
    bool isEmpty() const override { return false; }
};

// A Slovak user reads the buttons in Qt's Slovak, as in Qt's own dialogs; a Czech user
// keeps the program's Czech ones whatever translation is loaded.
TEST(DialogPrompter, ASlovakUserGetsQtsSlovakButtons)
{
    SlovakButtons slovak;
    QCoreApplication::installTranslator(&slovak);
    struct Row {
        Regional::Language language;
        QStringList labels;
    };
    const Row rows[]
        = { { Regional::Slovak, { "&Áno", "&Nie", "Zrušiť" } }, { Regional::Czech, { "&Ano", "&Ne", "Storno" } } };
    for (const Row& row : rows) {
        DialogPrompter prompter(row.language);
        QStringList labels;
        EXPECT_TRUE(UseModal<QMessageBox>(
            [&] {
                prompter.message(QString(), QStringLiteral("Uložiť?"), MessageKind::Confirmation,
                    { Answer::Yes, Answer::No, Answer::Cancel });
            },
            [&](QMessageBox& box) {
                for (QAbstractButton* b : box.buttons())
                    labels.append(b->text());
                box.buttons().first()->click();
            }));
        labels.sort();
        QStringList expected = row.labels;
        expected.sort();
        EXPECT_EQ(labels, expected);
    }
    QCoreApplication::removeTranslator(&slovak);
}

// A prompt belongs to the window in front of the program, else to the widget, so that it
// opens above it (also above a widget that stays on top); a hidden widget owns none.
TEST(DialogPrompter, APromptBelongsToTheWindowInFront)
{
    QWidget widget;
    widget.setWindowFlag(Qt::WindowStaysOnTopHint);
    DialogPrompter prompter;
    prompter.setMainWindow(&widget);
    const auto parentOfABox = [&] {
        QWidget* parent = reinterpret_cast<QWidget*>(1);
        UseModal<QMessageBox>(
            [&] {
                prompter.message(
                    QString(), QStringLiteral("Hledaný text nebyl nalezen"), MessageKind::Information, { Answer::Ok });
            },
            [&](QMessageBox& box) {
                parent = box.parentWidget();
                box.buttons().first()->click();
            });
        return parent;
    };
    EXPECT_EQ(parentOfABox(), nullptr) << "the widget hidden in the tray";
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    EXPECT_EQ(parentOfABox(), &widget);

    // A dialog of the program in front: the prompt is its own.
    QDialog dialog(&widget);
    QWidget* parent = nullptr;
    QTimer::singleShot(0, [&] {
        parent = parentOfABox();
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(parent, &dialog);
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

namespace {

// A file dialog never opens in a folder the user cannot write; each command (caption)
// comes back to its own last folder; an offered file keeps its name elsewhere.
TEST(DialogPrompter, WhereAFileDialogOpens)
{
    const QString program = QStringLiteral("/usr/libexec/datorka");
    const QString docs = QStringLiteral("/home/eva/Dokumenty");
    const QString last = QStringLiteral("/home/eva/zalohy");
    const QString home = QDir::homePath();
    const struct {
        const char* name;
        QString directory;
        QString fileName;
        QString remembered;
        QStringList writable;
        QString folder;
        QString file;
    } cases[] = {
        { "the offered file's folder, writable", {}, program + "/eva.dat", {}, { program, docs }, program,
            program + "/eva.dat" },
        { "the offered file's folder, read-only", {}, program + "/eva.dat", {}, { docs }, docs, "eva.dat" },
        { "this command's last folder wins", {}, program + "/eva.dat", last, { program, docs, last }, last, "eva.dat" },
        { "a last folder since gone", {}, program + "/eva.dat", last, { docs }, docs, "eva.dat" },
        { "a named folder", docs, "vyroci.txt", last, { docs, last }, docs, "vyroci.txt" },
        { "a bare name", {}, "vyroci.txt", {}, { docs }, docs, "vyroci.txt" },
        { "no documents folder", {}, "vyroci.txt", {}, { home }, home, "vyroci.txt" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileDialogRequest request;
        request.caption = QStringLiteral("Import");
        request.directory = c.directory;
        request.fileName = c.fileName;
        const DialogStart start = DialogStartFolder(
            request, c.remembered, docs, [&](const QString& folder) { return c.writable.contains(folder); });
        EXPECT_EQ(start.folder, c.folder);
        EXPECT_EQ(start.fileName, c.file);
    }
}

// The prompter remembers the folder per command for the rest of the run.
TEST(DialogPrompter, EachCommandComesBackToItsOwnFolder)
{
    QTemporaryDir first;
    QTemporaryDir second;
    DialogPrompter prompter;
    // Opens the command's dialog offering `file`, notes the folder shown and takes the
    // offered file.
    const auto choose = [&](const QString& caption, const QString& file, QString& shown) {
        FileDialogRequest request;
        request.caption = caption;
        request.mode = FileDialogRequest::Save;
        request.fileName = file;
        std::optional<QString> chosen;
        EXPECT_TRUE(UseModal<QFileDialog>([&] { chosen = prompter.chooseFile(request); },
            [&](QFileDialog& dialog) {
                shown = dialog.directory().absolutePath();
                QMetaObject::invokeMethod(&dialog, "accept");
            }));
        return chosen;
    };
    QString shown;
    EXPECT_EQ(choose(QStringLiteral("Export"), first.filePath(QStringLiteral("a.txt")), shown),
        first.filePath(QStringLiteral("a.txt")));
    EXPECT_EQ(choose(QStringLiteral("Import"), second.filePath(QStringLiteral("b.txt")), shown),
        second.filePath(QStringLiteral("b.txt")));
    // Offered a bare name now, each comes back to where it was left.
    choose(QStringLiteral("Export"), QStringLiteral("c.txt"), shown);
    EXPECT_EQ(shown, QDir(first.path()).absolutePath());
    choose(QStringLiteral("Import"), QStringLiteral("d.txt"), shown);
    EXPECT_EQ(shown, QDir(second.path()).absolutePath());
}

} // namespace
