/*
 * RunSlot runs a body and shows any escaping std::exception with a non-empty text as an error
 * through the given prompter. NonInteractivePrompter prints each message to stderr and picks an
 * answer without asking, while its password and file prompts always decline.
 */
#include "platform/Prompter.h"
#include "platform/Error.h"

#include "platform/Error.h"

#include <cstdio>

void RunSlot(Prompter& prompter, const QString& caption, const std::function<void()>& body)
{
    try {
        body();
    } catch (const std::exception& e) {
        // An error without a text has nothing to tell: the user ended the step.
        if (const QString text = ExceptionText(e); !text.isEmpty())
            prompter.message(caption, text, MessageKind::Error, { Answer::Ok });
    }
}

Answer NonInteractivePrompter::message(
    const QString& caption, const QString& text, MessageKind, const QList<Answer>& buttons)
{
    const QString line = caption.isEmpty() ? text : caption + QStringLiteral(": ") + text;
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    // Order of preference: No, then Cancel, Abort, Ok; buttons {Yes, No} give No, and {Ok, Cancel}
    // give Cancel.
    for (Answer safe : { Answer::No, Answer::Cancel, Answer::Abort, Answer::Ok }) {
        if (buttons.contains(safe)) {
            // The chosen answer is printed only when there was more than one button to choose
            // from.
            if (buttons.size() > 1)
                std::fprintf(stderr, "%s\n",
                    formatMessage(PrompterTexts::kAnswered,
                        { safe == Answer::No             ? PrompterTexts::kNo
                                : safe == Answer::Cancel ? PrompterTexts::kCancel
                                : safe == Answer::Abort  ? PrompterTexts::kAbort
                                                         : PrompterTexts::kOk })
                        .toUtf8()
                        .constData());
            return safe;
        }
    }
    // No safe answer is offered, so the first (default) button wins: {Retry, Ignore} gives Retry;
    // an empty list gives None.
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
