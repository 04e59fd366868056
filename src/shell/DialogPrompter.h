#pragma once
#include "platform/Prompter.h"
#include "platform/Regional.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

// The Czech labels of the message boxes' buttons: Qt's own are English without its
// translations. A Slovak user gets Qt's Slovak ones, as in Qt's own dialogs.
namespace DialogPrompterTexts {
inline const QString kOk = QStringLiteral("OK");
inline const QString kCancel = QStringLiteral("Storno");
inline const QString kAbort = QStringLiteral("Přerušit");
inline const QString kRetry = QStringLiteral("Opakovat");
inline const QString kIgnore = QStringLiteral("Přeskočit");
inline const QString kYes = QStringLiteral("&Ano");
inline const QString kNo = QStringLiteral("&Ne");
} // namespace DialogPrompterTexts

// The prompts of the program as real dialogs: message boxes, the password question and
// the file and folder dialogs. Each belongs to the window in front of the program (the
// modal one, else the active one, else the widget), so that it opens above that window,
// also above a widget that stays on top.
// Where a file dialog opens: the folder the request names, else the one the same command
// (the same caption) used last, else the folder of the offered file, else the documents
// folder, else the home folder: the first of them that `usable` accepts (a folder the user
// can write to). The offered file keeps its name only when the dialog opens elsewhere.
struct DialogStart {
    QString folder;
    QString fileName;
};
DialogStart DialogStartFolder(const FileDialogRequest& request, const QString& remembered, const QString& documents,
    const std::function<bool(const QString& folder)>& usable);

class DialogPrompter final : public Prompter {
public:
    explicit DialogPrompter(Regional::Language language = Regional::Czech)
        : FLanguage(language)
    {
    }
    // The widget: the window a prompt belongs to when no other window of the program is
    // in front.
    void setMainWindow(QWidget* window) { FMainWindow = window; }
    QWidget* owner() const;

    Answer message(
        const QString& caption, const QString& text, MessageKind kind, const QList<Answer>& buttons) override;
    std::optional<QString> password(const QString& caption, const QString& prompt) override;
    std::optional<QString> chooseFile(const FileDialogRequest& request) override;

private:
    Regional::Language FLanguage;
    QPointer<QWidget> FMainWindow;
    // The folder each file dialog (by its caption) was left in, for this run.
    QHash<QString, QString> FLastFolders;
};
