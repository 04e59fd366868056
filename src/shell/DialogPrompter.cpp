#include "shell/DialogPrompter.h"

#include <QFileDialog>
#include <QInputDialog>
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
    };
    const Map map[] = { { Answer::Ok, QMessageBox::Ok }, { Answer::Cancel, QMessageBox::Cancel },
        { Answer::Abort, QMessageBox::Abort }, { Answer::Retry, QMessageBox::Retry },
        { Answer::Ignore, QMessageBox::Ignore }, { Answer::Yes, QMessageBox::Yes }, { Answer::No, QMessageBox::No } };
    bool first = true;
    for (Answer a : buttons)
        for (const Map& m : map)
            if (m.answer == a) {
                QPushButton* b = box.addButton(m.button);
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
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, caption, prompt, QLineEdit::Password, QString(), &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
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
