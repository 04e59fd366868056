/*
 * Helpers over the per-command context. showChanges ends a command: it offers the tray notice,
 * then reloads and redraws the displayed day. editorServices copies the context's services into
 * the overview editor's Services. showError shows an error box with a single Ok. OpenFileRequest
 * builds an Open-mode dialog request.
 */
#include "shell/CommandContext.h"

#include "shell/MainForm.h"
#include "shell/NoticeCommands.h"
#include "shell/ShellSettings.h"

void CommandContext::showChanges() const
{
    // Before the reload, so that an answer shows in the tray at once.
    NoticeCommands::OfferWithFirstEntry(*this);
    // Reloads the date the window displays now, not today, before the panel is drawn from it.
    form.ReloadOccurrences(form.DisplayedDate());
    form.RenderDayPanel(true);
}

TEventForm::Services CommandContext::editorServices() const
{
    TEventForm::Services s { .regional = regional, .clock = clock, .prompter = prompter, .files = files };
    // These are addresses of the context's settings and calendar, so the Services must not outlive
    // them.
    s.locations = &settings.locations();
    s.calendar = &calendar;
    s.settings = &settings.store();
    s.recovery = recovery;
    return s;
}

void CommandContext::showError(const QString& text) const
{
    prompter.message(PrompterTexts::kCaption, text, MessageKind::Error, { Answer::Ok });
}

FileDialogRequest OpenFileRequest(
    const QString& caption, const QString& filter, const QString& suffix, const QString& fileName)
{
    FileDialogRequest r;
    r.mode = FileDialogRequest::Open;
    r.caption = caption;
    r.filter = filter;
    r.defaultSuffix = suffix;
    r.fileName = fileName;
    return r;
}
