/*
 * Answers the prompts of the code under test from a script of expected steps and records every
 * prompt it is shown. The expect calls append steps to FScript and return the prompter, so a
 * script is written as one chain. Each prompt method first appends to FShown and then takes the
 * next step through next(). next() reports an unscripted prompt, or one of the wrong kind or text,
 * as a non-fatal gtest failure. Steps must be scripted in the order the prompts come, because
 * FNext only moves forward.
 */
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

ScriptedPrompter& ScriptedPrompter::expectMessage(
    const QString& text, Answer answer, std::optional<QList<Answer>> buttons)
{
    FScript.append({ Shown::Message, text, std::move(buttons), answer, std::nullopt });
    return *this;
}

ScriptedPrompter& ScriptedPrompter::expectPassword(std::optional<QString> typed)
{
    // password() returns only the step's value, so the Ok answer is never read for this kind of
    // step.
    FScript.append({ Shown::Password, QString(), std::nullopt, Answer::Ok, std::move(typed) });
    return *this;
}

ScriptedPrompter& ScriptedPrompter::expectFile(std::optional<QString> path)
{
    FScript.append({ Shown::File, QString(), std::nullopt, Answer::Ok, std::move(path) });
    return *this;
}

const ScriptedPrompter::Step* ScriptedPrompter::next(Shown::Kind kind, const QString& text)
{
    // Every caller appends to FShown before calling next(), so last() is the prompt being
    // answered.
    if (onShown)
        onShown(FShown.last());
    if (FNext >= FScript.size()) {
        ADD_FAILURE() << "unexpected prompt: " << text.toStdString();
        return nullptr;
    }
    // The step is used up even when its kind does not match, so the steps after it stay paired
    // with their prompts.
    const Step& step = FScript.at(FNext++);
    EXPECT_EQ(step.kind, kind) << "prompt of another kind: " << text.toStdString();
    // An empty scripted text matches any text. File steps are always checked this way.
    if (!step.text.isEmpty()) {
        EXPECT_EQ(step.text.toStdString(), text.toStdString());
    }
    return &step;
}

Answer ScriptedPrompter::message(
    const QString& caption, const QString& text, MessageKind kind, const QList<Answer>& buttons)
{
    FShown.append({ Shown::Message, caption, text, kind, buttons, {} });
    const Step* step = next(Shown::Message, text);
    if (!step)
        return buttons.isEmpty() ? Answer::None : buttons.first();
    // Buttons are compared only when the step named them.
    if (step->buttons) {
        EXPECT_EQ(*step->buttons, buttons) << "buttons of: " << text.toStdString();
    }
    return step->answer;
}

std::optional<QString> ScriptedPrompter::password(const QString& caption, const QString& prompt)
{
    FShown.append({ Shown::Password, caption, prompt, MessageKind::Information, {}, {} });
    const Step* step = next(Shown::Password, prompt);
    return step ? step->value : std::nullopt;
}

std::optional<QString> ScriptedPrompter::chooseFile(const FileDialogRequest& request)
{
    FShown.append({ Shown::File, request.caption, request.caption, MessageKind::Information, {}, request });
    // An empty text is passed, so a file step never checks the dialog's caption.
    const Step* step = next(Shown::File, QString());
    return step ? step->value : std::nullopt;
}

QStringList ScriptedPrompter::messages() const
{
    QStringList out;
    for (const Shown& s : FShown)
        if (s.kind == Shown::Message)
            out.append(s.text);
    return out;
}
