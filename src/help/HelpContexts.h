#pragma once
#include <QString>
#include <optional>
#include <span>

// Help context numbers of the program's controls. A window gives each control its number
// with setHelpContext (help/ContextHelp.h); F1 and the help cursor then show the popup or
// the book's page that belongs to it.
namespace HelpContext {
// Overview editor TEventForm: the grid Seznam opens the page of the editor on F1; the help
// cursor explains the column under the mouse (EventGridColumn + column).
inline constexpr int EventGrid = 1;
inline constexpr int EventGridColumn = 100;
inline constexpr int EventHeader = 104;
inline constexpr int EventPasswordCheckBox = 105;
inline constexpr int EventPasswordEdit = 106;
inline constexpr int EventStatusBar = 107;
// Type picker TComboPopupForm, its ListBox.
inline constexpr int TypePickerList = 108;
// Date picker TDateEnterForm.
inline constexpr int DateCalendar = 201;
inline constexpr int DateOkBtn = 202;
inline constexpr int DateCancelBtn = 203;
// Password prompt TPasswordDlg.
inline constexpr int PasswordOKBtn = 300;
inline constexpr int PasswordCancelBtn = 301;
inline constexpr int PasswordEdit = 302;
// Packages window TPackagesForm: the window and its list Seznam, then the buttons.
inline constexpr int Packages = 500;
inline constexpr int PackagesNewBtn = 501;
inline constexpr int PackagesEditBtn = 502;
inline constexpr int PackagesDeleteBtn = 503;
inline constexpr int PackagesCloseBtn = 504;
// The widget's menu PopupMenu1 and its submenus.
inline constexpr int MainMenu = 600;
inline constexpr int CalendarMenu = 601;
inline constexpr int DataFilesMenu = 602;
inline constexpr int GoToMenu = 603;
} // namespace HelpContext

// What a help context shows.
enum class HelpShownAs {
    Popup, // a short text in a yellow popup
    Topic, // a page of the help book
    TopicOrColumnPopup, // the grid: its page on F1, the column's popup under the help cursor
};

struct HelpContextRow {
    int context;
    const char* control; // window and control, as the windows name them
    HelpShownAs shownAs;
};

// Every help context of the program, in ascending order.
std::span<const HelpContextRow> HelpContextTable();

// Contexts whose popup request opens the book's page instead: 1, 201, 500, 600 to 603.
bool IsTopicContext(int context);

// The popup text of a context as the program keeps it ("\r\n" line breaks, "\n" a line feed
// alone, tabs), or nothing when no text exists for it.
std::optional<QString> HelpPopupText(int context);

// The text as a popup shows it: every line break one new line, tabs kept.
QString PopupDisplayText(const QString& text);

// The identifier under which the help book lists the page of a topic context.
QString HelpTopicId(int context);
