/*
 * Provides interim versions of the day panel and the prompter: a panel that paints a plain
 * clipboard picture with the date and name day, and prompter methods that open standard Qt
 * message, text-input and file dialogs. Each prompter method is modal and returns only once its
 * dialog closes.
 */
#include "shell/InterimParts.h"
#include "calendar/NameDayCalendar.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>

QImage InterimPanel::Skin()
{
    // Sized as the window's fixed 246 by 276; the magenta fill is the area outside the rounded
    // board.
    QImage skin(246, 276, QImage::Format_RGB32);
    skin.fill(qRgb(255, 0, 255));
    QPainter p(&skin);
    QPainterPath board;
    board.addRoundedRect(QRectF(14, 18, 218, 252), 14, 14);
    p.fillPath(board, QColor(0x8a, 0x5a, 0x2b));
    p.fillRect(QRectF(30, 34, 186, 222), Qt::white);
    p.fillRect(QRectF(88, 6, 70, 26), QColor(0x9a, 0x9a, 0xa0));
    return skin;
}

QImage InterimPanel::Render(const Request& request)
{
    QImage picture = Skin();
    QPainter p(&picture);
    p.setFont(request.font);
    p.setPen(Qt::black);
    QString text = QStringLiteral("Dnes je\n") + request.displayed.toString(QStringLiteral("d. M. yyyy"));
    if (request.calendar) {
        // The second argument is left empty; the name line is added only when the day has names.
        const NameDay day = request.calendar->GetNameDay(request.displayed, {});
        if (!day.names.isEmpty())
            text += QStringLiteral("\n") + day.names;
    }
    p.drawText(QRect(40, 50, 166, 180), Qt::AlignLeft | Qt::TextWordWrap, text);
    return picture;
}

Answer DialogPrompter::message(const QString& caption, const QString& text, MessageKind kind,
                               const QList<Answer>& buttons)
{
    QMessageBox box;
    box.setWindowTitle(caption.isEmpty() ? QStringLiteral("Datorka") : caption);
    box.setText(text);
    switch (kind) {
    case MessageKind::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageKind::Information: box.setIcon(QMessageBox::Information); break;
    case MessageKind::Confirmation: box.setIcon(QMessageBox::Question); break;
    }
    struct Map {
        Answer answer;
        QMessageBox::StandardButton button;
    };
    // Translates between the prompter's answers and Qt's standard buttons; an answer without a row
    // here gets no button.
    const Map map[] = {{Answer::Ok, QMessageBox::Ok},         {Answer::Cancel, QMessageBox::Cancel},
                       {Answer::Abort, QMessageBox::Abort},   {Answer::Retry, QMessageBox::Retry},
                       {Answer::Ignore, QMessageBox::Ignore}, {Answer::Yes, QMessageBox::Yes},
                       {Answer::No, QMessageBox::No}};
    // The first mapped answer in the caller's order becomes the default button, so {Yes, No} makes
    // Yes the default; a duplicate answer adds a second button.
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
    // When the clicked button matches no row, the answer falls back to Cancel.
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
    // A cancelled dialog yields no value, so an empty password stays distinct from a refusal.
    return ok ? std::optional<QString>(text) : std::nullopt;
}

std::optional<QString> DialogPrompter::chooseFile(const FileDialogRequest& request)
{
    QFileDialog dialog(nullptr, request.caption, request.directory, request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Folder picks directories only, Save asks before overwriting unless overwritePrompt is false,
    // and any other mode accepts any file name, existing or not.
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
    // A rejected dialog or an empty selection returns no value; otherwise only the first selected
    // path is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}
