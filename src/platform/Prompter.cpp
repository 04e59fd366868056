#include "platform/Prompter.h"

#include <cstdio>

Answer NonInteractivePrompter::message(
    const QString& caption, const QString& text, MessageKind, const QList<Answer>& buttons)
{
    const QString line = caption.isEmpty() ? text : caption + QStringLiteral(": ") + text;
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    for (Answer safe : { Answer::No, Answer::Cancel, Answer::Abort, Answer::Ok }) {
        if (buttons.contains(safe)) {
            if (buttons.size() > 1)
                std::fprintf(stderr, "(no prompt on the command line: answered %s)\n",
                    safe == Answer::No           ? "No"
                        : safe == Answer::Cancel ? "Cancel"
                        : safe == Answer::Abort  ? "Abort"
                                                 : "OK");
            return safe;
        }
    }
    return buttons.isEmpty() ? Answer::None : buttons.first();
}

std::optional<QString> NonInteractivePrompter::password(const QString&, const QString&)
{
    return std::nullopt;
}

std::optional<QString> NonInteractivePrompter::chooseFile(const FileDialogRequest&)
{
    return std::nullopt;
}
