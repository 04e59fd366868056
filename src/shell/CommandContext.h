#pragma once
#include "editor/EventForm.h"
#include "platform/Prompter.h"

class Clock;
class FileAccess;
class NameDayCalendar;
class OccurrenceSource;
class OverviewRecovery;
class Prompter;
class Regional;
class ShellSettings;
class TMainForm;

// What a command of the widget works with: the window (the parent of its dialogs, the
// displayed day and the reload and redraw that end a command), the window's services,
// its regional format and name-day calendar. The window makes one for each command; the
// command families (DataFileCommands, ICalendarCommands, NavigationCommands,
// PackageCommands) are free functions over it.
struct CommandContext {
    TMainForm& form;
    Prompter& prompter;
    const Clock& clock;
    ShellSettings& settings;
    FileAccess& files;
    OccurrenceSource& occurrences;
    const Regional& regional;
    NameDayCalendar& calendar;
    // Where the overview keeps unsaved edits for the next start; none: nowhere.
    OverviewRecovery* recovery = nullptr;

    // The end of every command that changed data or a location: the panel and the tray
    // show it at once.
    void showChanges() const;
    // What an overview editor needs of the hub: the calendar for the names, the data
    // locations, the settings store for its place, the prompter, the files.
    TEventForm::Services editorServices() const;
    // The error box of a command that goes on.
    void showError(const QString& text) const;
};

// The question for a file to open.
FileDialogRequest OpenFileRequest(
    const QString& caption, const QString& filter, const QString& suffix, const QString& fileName);
