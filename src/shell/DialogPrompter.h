#pragma once
#include "platform/Prompter.h"

// The prompts of the program as real dialogs: message boxes, the password question and
// the file and folder dialogs.
class DialogPrompter final : public Prompter {
public:
    Answer message(
        const QString& caption, const QString& text, MessageKind kind, const QList<Answer>& buttons) override;
    std::optional<QString> password(const QString& caption, const QString& prompt) override;
    std::optional<QString> chooseFile(const FileDialogRequest& request) override;
};
