#pragma once
#include <QString>

struct CommandContext;
class TFindDialog;

// Where a running search stands: the progress window's Storno and the end of the program
// stop it; at the end of the program nothing more is said.
struct SearchControl {
    bool stopRequested = false;
    bool programEnding = false;
};

// What a search that finds nothing says.
namespace NavigationTexts {
inline const QString kNotFoundCaption = QStringLiteral("Text nebyl nalezen");
inline const QString kGoOnQuestion = QStringLiteral(
    "Bylo prohledáno nejbližších deset let a nebyl nalezen žádný výskyt řetězce '%s'.\r\n\r\nPřejete si pokračovat "
    "ve vyhledávání?");
inline const QString kNotFound = QStringLiteral("Hledaný text nebyl nalezen");
} // namespace NavigationTexts

// "&Změnit datum": the day steps, a date picked, an anniversary searched for. Each moves
// the displayed day and redraws the panel when the day changed.
namespace NavigationCommands {
// `days` days on (0: back to today), as far as the calendar's first and last day.
void StepDays(const CommandContext& c, int days);
// The date picker; a displayed day outside its span ends the command with its message.
void GoToDate(const CommandContext& c);
// One search for the Find dialog's text from the displayed day, with the progress
// window; found: the day shows, else it is said.
void FindNext(const CommandContext& c, TFindDialog& dialog, SearchControl& control);
} // namespace NavigationCommands
