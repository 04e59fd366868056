#include "shell/DialogPrompter.h"
#include "editor/PasswordDlg.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

Answer DialogPrompter::message(
    const QString& caption, const QString& text, MessageKind kind, const QList<Answer>& buttons)
{
    QMessageBox box;
    box.setWindowTitle(caption.isEmpty() ? QStringLiteral("Datorka") : caption);
    box.setText(text);
    switch (kind) {
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    }
    struct Map {
        Answer answer;
        QMessageBox::StandardButton button;
        const char16_t* text; // the Czech label: Qt's own are English without its translations
    };
    const Map map[] = { { Answer::Ok, QMessageBox::Ok, u"OK" }, { Answer::Cancel, QMessageBox::Cancel, u"Storno" },
        { Answer::Abort, QMessageBox::Abort, u"Přerušit" }, { Answer::Retry, QMessageBox::Retry, u"Opakovat" },
        { Answer::Ignore, QMessageBox::Ignore, u"Přeskočit" }, { Answer::Yes, QMessageBox::Yes, u"&Ano" },
        { Answer::No, QMessageBox::No, u"&Ne" } };
    bool first = true;
    for (Answer a : buttons)
        for (const Map& m : map)
            if (m.answer == a) {
                QPushButton* b = box.addButton(m.button);
                b->setText(QString::fromUtf16(m.text));
                if (first)
                    box.setDefaultButton(b);
                first = false;
            }
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const Map& m : map)
        if (m.button == clicked)
            return m.answer;
    return Answer::Cancel;
}

std::optional<QString> DialogPrompter::password(const QString& caption, const QString& prompt)
{
    TPasswordDlg dialog;
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    if (!prompt.isEmpty())
        dialog.setPrompt(prompt);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.typed();
}

std::optional<QString> DialogPrompter::chooseFile(const FileDialogRequest& request)
{
    QFileDialog dialog(nullptr, request.caption, request.directory, request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (request.mode == FileDialogRequest::Folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else if (request.mode == FileDialogRequest::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        if (!request.overwritePrompt)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}
