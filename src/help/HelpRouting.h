#pragma once
#include <QList>
#include <QPoint>
#include <QString>
#include <QtGlobal>
#include <functional>

// The help commands that travel between a window and the help viewer.
namespace HelpCommand {
inline constexpr quint16 Context = 1; // show the book's page of a help context
inline constexpr quint16 Contents = 3; // show the book's start page with its contents
inline constexpr quint16 ContextPopup = 8; // show the popup of a help context
inline constexpr quint16 SetPopupPos = 13; // screen position of the next popup (packed)
inline constexpr quint16 DisplayTextPopup = 14; // the viewer's text popup
} // namespace HelpCommand

// A screen position as help commands carry it: x in the low 16 bits, y in the high 16
// bits, both signed (screens left of or above the primary one give negative values).
qint32 PackPopupPos(QPoint pos);
QPoint UnpackPopupPos(qint32 packed);

// One help command with its data.
struct HelpCommandCall {
    quint16 command;
    qint32 data;
    friend bool operator==(const HelpCommandCall&, const HelpCommandCall&) = default;
};

// The commands that F1 or a help-cursor click on a control turns into. `context` is the
// nearest non-zero help context of the control and its parents (0: no help, no command).
// A window with the help button asks for a popup at the control's top-left corner; any
// other window for the page.
QList<HelpCommandCall> ControlHelpCommands(int context, bool windowHasHelpButton, QPoint controlTopLeft);

// The commands of F1 on an open menu: the item's context, else the menu's, else the active
// window's (the first non-zero of `contexts`).
QList<HelpCommandCall> MenuHelpCommands(std::initializer_list<int> contexts, bool activeWindowHasHelpButton);

// What the help viewer is asked to show: the help window and the popups in the program,
// a recorder in tests.
class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    // The page of a topic context (the start page when the book has none for it).
    virtual void showTopic(int context) = 0;
    // The start page with the book's contents.
    virtual void showContents() = 0;
    // The popup text of `context` with its top-left corner at `screenPos`; nothing for a
    // context without a text.
    virtual void showPopup(int context, QPoint screenPos) = 0;
};

// One help event handler (a window's or the application's): returns whether it handled
// the command; clearing CallHelp keeps the command from the viewer.
using HelpHandler = std::function<bool(quint16 Command, qint32 Data, bool& CallHelp)>;

// The application's help system: a command goes to the help handler of the window that
// holds the focused control, then to the active window's when that is another one, then to
// the application's handler; when the last one leaves CallHelp set, the viewer does the
// command's default: 1 and 8 the page of the context, 3 the start page.
class HelpDispatcher {
public:
    void setViewer(HelpViewer* viewer) { FViewer = viewer; }
    void setApplicationHandler(HelpHandler handler) { FApplicationHandler = std::move(handler); }
    // The handlers of the focused control's window and of the active window, in that order.
    void setWindowHandlers(std::function<QList<HelpHandler>()> handlers) { FWindowHandlers = std::move(handlers); }

    // Runs one command through the handlers; returns whether one of them handled it.
    bool HelpCommand(quint16 Command, qint32 Data);
    // Runs the commands of one request of the user. `fromF1Key` tells the handlers that
    // the F1 key is down (rather than the help cursor having been clicked).
    void request(const QList<HelpCommandCall>& commands, bool fromF1Key);
    // While a request runs: whether it came from the F1 key.
    bool f1KeyDown() const { return FF1KeyDown; }

    // The viewer's answers, for the handlers.
    void showTopic(int context);
    void showContents();
    void displayTextPopup(int context, QPoint screenPos);

private:
    HelpViewer* FViewer = nullptr;
    HelpHandler FApplicationHandler;
    std::function<QList<HelpHandler>()> FWindowHandlers;
    bool FF1KeyDown = false;
};

// The widget's application-wide help handler, `ApplicationEvents1Help`: topic contexts open
// their page also when a popup was asked for, other contexts get their popup at the place
// that the last command 13 gave. The main window owns it as ApplicationEvents1.
class ApplicationHelpHandler {
public:
    explicit ApplicationHelpHandler(HelpDispatcher& help)
        : FHelp(help)
    {
    }
    bool ApplicationEvents1Help(quint16 Command, qint32 Data, bool& CallHelp);
    // Screen position of the next popup, packed as command 13 delivers it.
    qint32 FHelpPopupPos = 0;

private:
    HelpDispatcher& FHelp;
};

// The overview editor's help handler (FormHelp of TEventForm): the help cursor clicked on
// the grid explains the column under the mouse with the popup of EventGridColumn + column,
// issued as a nested command 8 through `helpCommand`; that popup appears where the
// preceding command 13 put it, the grid's top-left corner. F1 on the grid, a click below
// the last row (column -1) or beyond the fourth column is declined, and the grid's page
// opens. `column` is the grid column under the mouse cursor.
bool GridColumnHelp(quint16 Command, qint32 Data, bool& CallHelp, bool f1KeyDown, int column,
    const std::function<void(quint16 Command, qint32 Data)>& helpCommand);
