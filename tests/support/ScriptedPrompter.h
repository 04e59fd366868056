#pragma once
#include "platform/Prompter.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// A prompter for tests: each expected prompt is scripted in order with the text it must
// show and the answer to give. A prompt that was not expected, or that shows another
// text, fails the test; every prompt shown is recorded.
class ScriptedPrompter final : public Prompter {
public:
    struct Shown {
        enum Kind { Message, Password, File } kind;
        QString caption;
        QString text; // message text, password prompt, or dialog caption
        MessageKind messageKind = MessageKind::Information;
        QList<Answer> buttons;
        FileDialogRequest request;
    };

    // Expect a message whose text is `text` (empty: any text), answered with `answer`.
    ScriptedPrompter& expectMessage(
        const QString& text, Answer answer = Answer::Ok, std::optional<QList<Answer>> buttons = std::nullopt);
    ScriptedPrompter& expectPassword(std::optional<QString> typed);
    ScriptedPrompter& expectFile(std::optional<QString> path);

    Answer message(
        const QString& caption, const QString& text, MessageKind kind, const QList<Answer>& buttons) override;
    std::optional<QString> password(const QString& caption, const QString& prompt) override;
    std::optional<QString> chooseFile(const FileDialogRequest& request) override;

    // Called with each prompt as it is shown, before it is answered (to see where in a
    // sequence of other events the prompts come).
    std::function<void(const Shown&)> onShown;

    const QList<Shown>& shown() const { return FShown; }
    QStringList messages() const;
    // True when every scripted prompt was shown.
    bool done() const { return FNext == FScript.size(); }
    int remaining() const { return static_cast<int>(FScript.size() - FNext); }

private:
    struct Step {
        Shown::Kind kind;
        QString text;
        std::optional<QList<Answer>> buttons;
        Answer answer = Answer::Ok;
        std::optional<QString> value;
    };
    const Step* next(Shown::Kind kind, const QString& text);

    QList<Step> FScript;
    qsizetype FNext = 0;
    QList<Shown> FShown;
};
