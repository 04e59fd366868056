#pragma once
#include "platform/Prompter.h"

// The Czech labels of the message boxes' buttons: Qt's own are English without its
// translations.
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
// the file and folder dialogs.
class DialogPrompter final : public Prompter {
public:
    Answer message(
        const QString& caption, const QString& text, MessageKind kind, const QList<Answer>& buttons) override;
    std::optional<QString> password(const QString& caption, const QString& prompt) override;
    std::optional<QString> chooseFile(const FileDialogRequest& request) override;
};
