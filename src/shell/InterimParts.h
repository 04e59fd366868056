#pragma once
#include "platform/Prompter.h"
#include "shell/ShellPorts.h"


// Stand-in used by the program until the day panel is wired: a plain clipboard
// picture with the day's heading and name day.
class InterimPanel final : public DayPanelSource {
public:
    QImage Skin() override;
    QImage Render(const Request& request) override;

private:
    QImage FSkin;
};

// Real dialogs.
class DialogPrompter final : public Prompter {
public:
    Answer message(const QString& caption, const QString& text, MessageKind kind,
                   const QList<Answer>& buttons) override;
    std::optional<QString> password(const QString& caption, const QString& prompt) override;
    std::optional<QString> chooseFile(const FileDialogRequest& request) override;
};
