#include "help/HelpSystem.h"
#include "help/ContextHelp.h"
#include "help/HelpContexts.h"
#include "help/HelpPopup.h"
#include "help/HelpWindow.h"
#include "platform/Prompter.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QWhatsThis>
#include <QWindow>

namespace {
const char* const kHelpContextProperty = "helpContext";

// Application->HelpCommand, sent to the application object, where the help system's filter
// takes it.
class HelpCommandEvent final : public QEvent {
public:
    static QEvent::Type type()
    {
        static const auto kType = static_cast<QEvent::Type>(QEvent::registerEventType());
        return kType;
    }
    HelpCommandEvent(quint16 command, qint32 data)
        : QEvent(type())
        , Command(command)
        , Data(data)
    {
    }
    quint16 Command;
    qint32 Data;
    bool Handled = false;
};
} // namespace

void setHelpContext(QObject* controlOrAction, int context)
{
    controlOrAction->setProperty(kHelpContextProperty, context);
    // F1 on a submenu's entry in its parent menu asks the entry's action.
    if (auto* menu = qobject_cast<QMenu*>(controlOrAction))
        menu->menuAction()->setProperty(kHelpContextProperty, context);
}

int helpContext(const QObject* object)
{
    return object ? object->property(kHelpContextProperty).toInt() : 0;
}

void enableContextHelp(QWidget* window)
{
    window->setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    // Most Linux desktops draw no help button in the title bar; Shift+F1 gives the cursor.
    QAction* whatsThis = QWhatsThis::createAction(window);
    whatsThis->setObjectName(QStringLiteral("WhatsThisAction"));
    window->addAction(whatsThis);
}

bool hasHelpButton(const QWidget* window)
{
    return window && window->windowFlags().testFlag(Qt::WindowContextHelpButtonHint);
}

bool ApplicationHelpCommand(quint16 Command, qint32 Data)
{
    HelpCommandEvent event(Command, Data);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
    return event.Handled;
}

QEvent::Type WindowHelpEvent::type()
{
    static const auto kType = static_cast<QEvent::Type>(QEvent::registerEventType());
    return kType;
}

WindowHelpEvent::WindowHelpEvent(quint16 command, qint32 data, bool callHelp, bool f1KeyDown)
    : QEvent(type())
    , Command(command)
    , Data(data)
    , CallHelp(callHelp)
    , F1KeyDown(f1KeyDown)
{
}

bool GridColumnHelp(WindowHelpEvent& request, int column)
{
    return GridColumnHelp(request.Command, request.Data, request.CallHelp, request.F1KeyDown, column,
        [](quint16 Command, qint32 Data) { ApplicationHelpCommand(Command, Data); });
}

HelpSystem::HelpSystem(Options options, QObject* parent)
    : QObject(parent)
    , FOptions(std::move(options))
    , FBook(FOptions.bookFolders, FOptions.searchFolder)
    , FPopup(std::make_unique<HelpPopup>())
{
    FDispatcher.setViewer(this);
    FDispatcher.setWindowHandlers([this] { return windowHandlers(); });
    QCoreApplication::instance()->installEventFilter(this);
}

HelpSystem::~HelpSystem()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

QList<HelpHandler> HelpSystem::windowHandlers() const
{
    QList<QWidget*> windows;
    QWidget* first = FOrigin;
    if (!first && QApplication::focusWidget())
        first = QApplication::focusWidget()->window();
    if (first)
        windows << first;
    if (QWidget* active = QApplication::activeWindow(); active && active != first)
        windows << active;
    QList<HelpHandler> handlers;
    for (QWidget* window : windows) {
        handlers << [window = QPointer<QWidget>(window), this](quint16 Command, qint32 Data, bool& CallHelp) {
            if (!window)
                return false;
            WindowHelpEvent event(Command, Data, CallHelp, FDispatcher.f1KeyDown());
            QCoreApplication::sendEvent(window, &event);
            CallHelp = event.CallHelp;
            return event.Handled;
        };
    }
    return handlers;
}

bool HelpSystem::hidePopup()
{
    if (!FPopup->isVisible())
        return false;
    FPopup->hide();
    return true;
}

bool HelpSystem::controlHelp(QWidget* control, bool fromF1Key)
{
    QWidget* owner = nullptr;
    int context = 0;
    for (QWidget* widget = control; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        context = helpContext(widget);
        if (context != 0) {
            owner = widget;
            break;
        }
    }
    if (!owner)
        return false;
    QWidget* window = owner->window();
    // A popup (the type picker) belongs to the window it opened from.
    if (window->windowType() == Qt::Popup && window->parentWidget())
        window = window->parentWidget()->window();
    const QList<HelpCommandCall> commands
        = ControlHelpCommands(context, hasHelpButton(window), owner->mapToGlobal(QPoint(0, 0)));
    const QPointer<QWidget> outer = FOrigin;
    FOrigin = window;
    FDispatcher.request(commands, fromF1Key);
    FOrigin = outer;
    return true;
}

bool HelpSystem::menuHelp(QMenu* menu)
{
    QWidget* active = QApplication::activeWindow();
    const QList<HelpCommandCall> commands = MenuHelpCommands(
        { helpContext(menu->activeAction()), helpContext(menu), helpContext(active) }, hasHelpButton(active));
    if (commands.isEmpty())
        return false;
    // The menus give way to what the help shows.
    while (QWidget* open = QApplication::activePopupWidget()) {
        if (!open->close())
            break;
    }
    const QPointer<QWidget> outer = FOrigin;
    FOrigin = active;
    FDispatcher.request(commands, true);
    FOrigin = outer;
    return true;
}

bool HelpSystem::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Shortcuts come before the key: claimed here, the key reaches the filter below
        // instead of running a command of the window under the popup.
        if (FPopup->isVisible()) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        // Any key closes a popup, and does nothing else.
        if (hidePopup())
            return true;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            break;
        if (auto* menu = qobject_cast<QMenu*>(watched))
            return menuHelp(menu);
        // An open picker is what the user looks at, also where the desktop leaves the keys
        // with the window under it.
        if (QWidget* popup = QApplication::activePopupWidget(); popup && !qobject_cast<QMenu*>(popup)) {
            if (controlHelp(popup->focusWidget() ? popup->focusWidget() : popup, true))
                return true;
        }
        if (auto* widget = qobject_cast<QWidget*>(watched))
            return controlHelp(widget, true);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
        // A click anywhere closes a popup and is not passed on.
        if (hidePopup())
            return true;
        break;
    case QEvent::Wheel:
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationDeactivate:
        hidePopup();
        break;
    case QEvent::QueryWhatsThis:
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
                if (helpContext(w) != 0) {
                    event->accept();
                    return true;
                }
            }
        }
        break;
    case QEvent::WhatsThis:
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && controlHelp(widget, false)) {
            event->accept();
            // The help cursor's click ends the mode, once Qt's handler of the click is done
            // with it (ending it here would delete that handler under its feet).
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { QWhatsThis::leaveWhatsThisMode(); }, Qt::QueuedConnection);
            return true;
        }
        break;
    default:
        if (event->type() == HelpCommandEvent::type() && watched == QCoreApplication::instance()) {
            auto* command = static_cast<HelpCommandEvent*>(event);
            command->Handled = FDispatcher.HelpCommand(command->Command, command->Data);
            return true;
        }
        break;
    }
    return false;
}

void HelpSystem::showTopic(int context)
{
    if (!FBook.open()) {
        if (FOptions.prompter)
            FOptions.prompter->error(FBook.error());
        return;
    }
    presentPage(FBook.topicPage(context));
}

void HelpSystem::showContents()
{
    if (!FBook.open()) {
        if (FOptions.prompter)
            FOptions.prompter->error(FBook.error());
        return;
    }
    presentPage(FBook.startPage());
}

void HelpSystem::showPopup(int context, QPoint screenPos)
{
    const std::optional<QString> text = HelpPopupText(context);
    if (!text)
        return;
    if (!FPopupFontSet) {
        FPopup->setTahoma(FOptions.tahoma && FOptions.tahoma());
        FPopupFontSet = true;
    }
    FPopup->showText(PopupDisplayText(*text), screenPos);
}

void HelpSystem::presentPage(const QUrl& url)
{
    if (!FWindow)
        FWindow = std::make_unique<HelpWindow>(FBook);
    FWindow->showPage(url);
    // A window that a modal dialog's request opens belongs to that dialog, so the dialog
    // does not block it; a change of owner takes effect when the window is shown again.
    FWindow->winId();
    QWidget* modal = QApplication::activeModalWidget();
    QWindow* owner = modal && modal != FWindow.get() ? modal->windowHandle() : nullptr;
    if (FWindow->windowHandle()->transientParent() != owner) {
        FWindow->hide();
        FWindow->windowHandle()->setTransientParent(owner);
    }
    if (FWindow->isMinimized())
        FWindow->showNormal();
    FWindow->show();
    FWindow->raise();
    FWindow->activateWindow();
}
