#pragma once
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// Every modal question, message, file dialog and the password prompt goes through this
// interface, so start-up, save and import paths can be driven by tests and by the
// command line, which never prompts.
enum class MessageKind { Error, Warning, Information, Confirmation };
enum class Answer { None, Ok, Cancel, Abort, Retry, Ignore, Yes, No };

namespace PrompterTexts {
// The caption of the program's own message boxes.
inline const QString kCaption = QStringLiteral("Datorka");
// What the command line says of a question it cannot ask.
inline const QString kAnswered = QStringLiteral("(no prompt on the command line: answered %s)");
inline const QString kNo = QStringLiteral("No");
inline const QString kCancel = QStringLiteral("Cancel");
inline const QString kAbort = QStringLiteral("Abort");
inline const QString kOk = QStringLiteral("OK");
} // namespace PrompterTexts

struct FileDialogRequest {
    enum Mode { Open, Save, Folder };
    Mode mode = Open;
    QString caption;
    QString directory; // initial folder
    QString fileName; // initial file name
    QString filter; // "Data (*.dtx);;Všechny soubory (*.*)"
    QString defaultSuffix;
    bool overwritePrompt = true;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows text with the given buttons (the first one is the default); returns the
    // button chosen, or Answer::Cancel / Answer::None when the box was closed.
    virtual Answer message(const QString& caption, const QString& text, MessageKind kind, const QList<Answer>& buttons)
        = 0;
    // The password prompt: the text typed, or nothing when cancelled.
    virtual std::optional<QString> password(const QString& caption, const QString& prompt) = 0;
    // A file-open, file-save or folder dialog: the chosen path, or nothing when cancelled.
    virtual std::optional<QString> chooseFile(const FileDialogRequest& request) = 0;

    // Shorthands for the common boxes.
    void error(const QString& text) { message(QString(), text, MessageKind::Error, { Answer::Ok }); }
    void information(const QString& text) { message(QString(), text, MessageKind::Information, { Answer::Ok }); }
    bool confirm(const QString& text)
    {
        return message(QString(), text, MessageKind::Confirmation, { Answer::Yes, Answer::No }) == Answer::Yes;
    }
};

// The one guard around a window's slots: runs `body`; a DatorkaError or any other
// std::exception that leaves it ends the slot in the error box titled `caption` (with
// the text ExceptionText gives; none when that is empty), and the window goes on: no
// exception reaches Qt.
void RunSlot(Prompter& prompter, const QString& caption, const std::function<void()>& body);

// For the command line and other places without a user: writes every message to
// stderr, answers each question with its safe choice (No, Cancel, Abort — never a
// destructive one), and declines every dialog and password prompt.
class NonInteractivePrompter final : public Prompter {
public:
    Answer message(
        const QString& caption, const QString& text, MessageKind kind, const QList<Answer>& buttons) override;
    std::optional<QString> password(const QString& caption, const QString& prompt) override;
    std::optional<QString> chooseFile(const FileDialogRequest& request) override;
};
