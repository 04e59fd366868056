#pragma once
#include <QEvent>
#include <QtGlobal>

class QObject;
class QWidget;

// Context help for the program's windows. A window only says which control explains what;
// the help system (help/HelpSystem.h, one per program) does the rest:
//
//   setHelpContext(OkBtn, HelpContext::DateOkBtn);   // contexts: help/HelpContexts.h
//   enableContextHelp(this);                          // in the window's constructor
//
// F1 on a control (or a child of it without its own context) then shows the control's
// popup at its top-left corner, or opens the book's page for the topic contexts. The help
// cursor (the title bar's help button where the desktop shows one, and Shift+F1) does the
// same for a clicked control. In a window without enableContextHelp, F1 opens the page of
// the context. F1 on an open menu item opens the page of the item's context (else the
// menu's, else the active window's).
void setHelpContext(QObject* controlOrAction, int context);
int helpContext(const QObject* object);

// Gives the window the help button (Qt::WindowContextHelpButtonHint) and Shift+F1 for the
// help cursor; F1 in it shows popups.
void enableContextHelp(QWidget* window);
bool hasHelpButton(const QWidget* window);

// Runs a help command (help/HelpRouting.h) through the handlers, from anywhere: the main
// window's "&Nápověda" sends HelpCommand::Contents. Returns whether it was handled.
bool ApplicationHelpCommand(quint16 Command, qint32 Data);

// A window's help event (its OnHelp). A window that handles help itself overrides event();
// the overview editor's FormHelp is the one such window:
//
//   bool TEventForm::event(QEvent* e)
//   {
//       if (e->type() == WindowHelpEvent::type()) {
//           auto* help = static_cast<WindowHelpEvent*>(e);
//           help->Handled = FormHelp(*help);
//           return true;
//       }
//       return QDialog::event(e);
//   }
//
//   bool TEventForm::FormHelp(WindowHelpEvent& help)
//   {
//       const QPoint at = Seznam->viewport()->mapFromGlobal(QCursor::pos());
//       const int column = Seznam->rowAt(at.y()) < 0 ? -1 : Seznam->columnAt(at.x());
//       return GridColumnHelp(help, column);
//   }
//
// A window that does not handle it leaves Handled false and the command goes on.
class WindowHelpEvent final : public QEvent {
public:
    static QEvent::Type type();
    WindowHelpEvent(quint16 command, qint32 data, bool callHelp, bool f1KeyDown);

    quint16 Command;
    qint32 Data;
    bool CallHelp;
    bool Handled = false;
    // The request came from the F1 key (not from the help cursor).
    bool F1KeyDown;
};

// The grid's column popups for TEventForm's FormHelp: `column` is the column of the grid
// Seznam under the mouse cursor (-1 when the cursor is on no cell). Returns whether the
// request was handled (CallHelp is then cleared).
bool GridColumnHelp(WindowHelpEvent& request, int column);
