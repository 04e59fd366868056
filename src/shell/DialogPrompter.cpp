/*
 * Shows the program's prompts as Qt dialogs placed over whichever program window is in front, and
 * owner() picks that parent for every dialog. message() builds a QMessageBox from the requested
 * answers, with Czech labels or, for Slovak, Qt's translated ones. password() wraps TPasswordDlg.
 * chooseFile() asks DialogStartFolder where to open and remembers, per caption, the folder the
 * user left the dialog in, for the rest of the run.
 */
#include "shell/DialogPrompter.h"
#include "editor/PasswordDlg.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

// Tries the modal dialog, then the active window, then the main window, and takes the first one
// that exists and is visible. A destroyed main window reads as null through the QPointer; with no
// candidate the dialog opens without a parent.
QWidget* DialogPrompter::owner() const
{
    for (QWidget* w : { QApplication::activeModalWidget(), QApplication::activeWindow(), FMainWindow.data() })
        if (w && w->isVisible())
            return w;
    return nullptr;
}

namespace {
// Qt's label of a standard button in the loaded translation; `ours` where none is loaded.
QString QtLabel(const char* source, const QString& ours)
{
    // translate() returns the source itself when no loaded translation has it. For example, "&Yes"
    // comes back unchanged, and the Czech label is used instead.
    const QString translated = QCoreApplication::translate("QPlatformTheme", source);
    return translated == QLatin1StringView(source) ? ours : translated;
}
} // namespace

Answer DialogPrompter::message(
    const QString& caption, const QString& text, MessageKind kind, const QList<Answer>& buttons)
{
    QMessageBox box(owner());
    box.setWindowTitle(caption.isEmpty() ? PrompterTexts::kCaption : caption);
    // File names and what files hold are shown as they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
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
        // The reference points at the namespace-level constants, which outlive the table.
        const QString& text;
        const char* qtSource; // Qt's text of the button, for its translation
    };
    using namespace DialogPrompterTexts;
    const Map map[] = { { Answer::Ok, QMessageBox::Ok, kOk, "OK" },
        { Answer::Cancel, QMessageBox::Cancel, kCancel, "Cancel" },
        { Answer::Abort, QMessageBox::Abort, kAbort, "Abort" }, { Answer::Retry, QMessageBox::Retry, kRetry, "Retry" },
        { Answer::Ignore, QMessageBox::Ignore, kIgnore, "Ignore" }, { Answer::Yes, QMessageBox::Yes, kYes, "&Yes" },
        { Answer::No, QMessageBox::No, kNo, "&No" } };
    // Buttons are added in the order the caller lists them, and the first one becomes the default,
    // the one Enter presses.
    bool first = true;
    for (Answer a : buttons)
        for (const Map& m : map)
            if (m.answer == a) {
                QPushButton* b = box.addButton(m.button);
                // Only Slovak looks up Qt's translation; every other language takes the Czech
                // label.
                b->setText(FLanguage == Regional::Slovak ? QtLabel(m.qtSource, m.text) : m.text);
                if (first)
                    box.setDefaultButton(b);
                first = false;
            }
    box.exec();
    // The clicked button is mapped back through the same table; a result that matches none of its
    // buttons gives Cancel.
    const auto clicked = box.standardButton(box.clickedButton());
    for (const Map& m : map)
        if (m.button == clicked)
            return m.answer;
    return Answer::Cancel;
}

std::optional<QString> DialogPrompter::password(const QString& caption, const QString& prompt)
{
    TPasswordDlg dialog(owner());
    // An empty caption or prompt keeps the dialog's own text; any result other than Accepted gives
    // nullopt.
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    if (!prompt.isEmpty())
        dialog.setPrompt(prompt);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.typed();
}

// Example: with no request.directory, a usable remembered "/home/u/Docs/" and fileName
// "/tmp/a.ics", the folder becomes "/home/u/Docs" and fileName just "a.ics". With no remembered
// folder, a usable /tmp wins instead and the full path "/tmp/a.ics" is kept. A relative fileName
// offers no folder and keeps its name.
DialogStart DialogStartFolder(const FileDialogRequest& request, const QString& remembered, const QString& documents,
    const std::function<bool(const QString& folder)>& usable)
{
    const QFileInfo offered(request.fileName);
    const QString offeredFolder
        = !request.fileName.isEmpty() && offered.isAbsolute() ? offered.absolutePath() : QString();
    DialogStart start;
    for (const QString& folder : { request.directory, remembered, offeredFolder, documents, QDir::homePath() }) {
        if (!folder.isEmpty() && usable(folder)) {
            start.folder = QDir::cleanPath(folder);
            break;
        }
    }
    // When no candidate folder is usable, start.folder stays empty.
    if (!request.fileName.isEmpty())
        start.fileName = !offeredFolder.isEmpty() && QDir::cleanPath(offeredFolder) == start.folder
            ? offered.absoluteFilePath()
            : offered.fileName();
    return start;
}

std::optional<QString> DialogPrompter::chooseFile(const FileDialogRequest& request)
{
    // The usable test accepts only an existing folder the user can write to.
    const DialogStart start = DialogStartFolder(request, FLastFolders.value(request.caption),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), [](const QString& folder) {
            const QFileInfo info(folder);
            return info.isDir() && info.isWritable();
        });
    QFileDialog dialog(owner(), request.caption, start.folder, request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Folder mode shows directories only. Save mode confirms overwriting unless the request turns
    // that off. Any other mode lets the user pick or type any name.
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
    if (!start.fileName.isEmpty())
        dialog.selectFile(start.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Only the first selected path is returned.
    const QString chosen = dialog.selectedFiles().first();
    // A chosen folder is remembered as it is, and a file by the folder that holds it. They are
    // stored under the caption, so each command keeps its own folder.
    FLastFolders.insert(
        request.caption, request.mode == FileDialogRequest::Folder ? chosen : QFileInfo(chosen).absolutePath());
    return chosen;
}
