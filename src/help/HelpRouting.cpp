/*
 * Turns help requests into lists of commands and runs them. ControlHelpCommands and
 * MenuHelpCommands build the list for a control or a menu item. The dispatcher offers each command
 * to the window handlers, then to the application handler. If CallHelp is still set afterwards, it
 * falls back to the viewer. ApplicationHelpHandler keeps the position from SetPopupPos for the
 * ContextPopup that follows, so that pair must arrive in that order.
 */
#include "help/HelpRouting.h"
#include "help/HelpContexts.h"

qint32 PackPopupPos(QPoint pos)
{
    // Each coordinate keeps its low 16 bits, with x in the low half and y in the high half. The
    // point (-5, 300) packs to 0x012CFFFB, and UnpackPopupPos restores it. Values outside -32768
    // to 32767 wrap around.
    const auto x = static_cast<quint16>(static_cast<qint16>(pos.x()));
    const auto y = static_cast<quint16>(static_cast<qint16>(pos.y()));
    return static_cast<qint32>((static_cast<quint32>(y) << 16) | x);
}

QPoint UnpackPopupPos(qint32 packed)
{
    const auto bits = static_cast<quint32>(packed);
    return { static_cast<qint16>(bits & 0xFFFF), static_cast<qint16>(bits >> 16) };
}

QList<HelpCommandCall> ControlHelpCommands(int context, bool windowHasHelpButton, QPoint controlTopLeft)
{
    // Context 0 means the control has no help, so no command is sent.
    if (context == 0)
        return {};
    if (windowHasHelpButton)
        return { { HelpCommand::SetPopupPos, PackPopupPos(controlTopLeft) }, { HelpCommand::ContextPopup, context } };
    return { { HelpCommand::Context, context } };
}

QList<HelpCommandCall> MenuHelpCommands(std::initializer_list<int> contexts, bool activeWindowHasHelpButton)
{
    // The first non-zero context in the order given wins; zeros are skipped.
    for (const int context : contexts) {
        if (context == 0)
            continue;
        if (activeWindowHasHelpButton)
            return { { HelpCommand::ContextPopup, context } };
        return { { HelpCommand::Context, context } };
    }
    return {};
}

bool HelpDispatcher::HelpCommand(quint16 Command, qint32 Data)
{
    bool CallHelp = true;
    bool handled = false;
    // Window handlers are asked first and the application handler last. The first handler that
    // returns true ends the search.
    QList<HelpHandler> handlers = FWindowHandlers ? FWindowHandlers() : QList<HelpHandler>();
    if (FApplicationHandler)
        handlers.append(FApplicationHandler);
    for (const HelpHandler& handler : handlers) {
        if (handler && handler(Command, Data, CallHelp)) {
            handled = true;
            break;
        }
    }
    // A handler that clears CallHelp ends the request. Otherwise Context and ContextPopup both go
    // to the viewer's showTopic, even if a handler has already reported them handled.
    if (!CallHelp)
        return handled;
    switch (Command) {
    case HelpCommand::Context:
    case HelpCommand::ContextPopup:
        showTopic(Data);
        return true;
    case HelpCommand::Contents:
        showContents();
        return true;
    default:
        return handled;
    }
}

void HelpDispatcher::request(const QList<HelpCommandCall>& commands, bool fromF1Key)
{
    // The outer flag is saved and restored, so a request made while another is running does not
    // leave the wrong F1 state behind.
    const bool outer = FF1KeyDown;
    FF1KeyDown = fromF1Key;
    for (const HelpCommandCall& call : commands)
        HelpCommand(call.command, call.data);
    FF1KeyDown = outer;
}

void HelpDispatcher::showTopic(int context)
{
    if (FViewer)
        FViewer->showTopic(context);
}

void HelpDispatcher::showContents()
{
    if (FViewer)
        FViewer->showContents();
}

void HelpDispatcher::displayTextPopup(int context, QPoint screenPos)
{
    if (FViewer)
        FViewer->showPopup(context, screenPos);
}

bool ApplicationHelpHandler::ApplicationEvents1Help(quint16 Command, qint32 Data, bool& CallHelp)
{
    // A popup request for a topic context becomes a page request. ContextPopup 201, for example,
    // opens the calendar's page.
    if (Command == HelpCommand::ContextPopup && IsTopicContext(Data))
        Command = HelpCommand::Context;
    switch (Command) {
    case HelpCommand::Context:
        FHelp.showTopic(Data);
        CallHelp = false;
        return true;
    case HelpCommand::SetPopupPos:
        // The position is kept packed and unpacked only when the popup is shown.
        FHelpPopupPos = Data;
        CallHelp = false;
        return true;
    case HelpCommand::ContextPopup:
        FHelp.displayTextPopup(Data, UnpackPopupPos(FHelpPopupPos));
        CallHelp = false;
        return true;
    default:
        return false;
    }
}

bool GridColumnHelp(quint16 Command, qint32 Data, bool& CallHelp, bool f1KeyDown, int column,
    const std::function<void(quint16 Command, qint32 Data)>& helpCommand)
{
    // Only a help-cursor popup request on the grid's context 1 counts here; F1 falls through to
    // the grid's page.
    if (Command != HelpCommand::ContextPopup || Data != HelpContext::EventGrid || f1KeyDown)
        return false;
    constexpr int kColumnsWithHelp = 4;
    if (column < 0 || column >= kColumnsWithHelp)
        return false;
    CallHelp = false;
    // Columns 0 to 3 map to contexts 100 to 103, so column 2 sends a popup request for 102.
    helpCommand(HelpCommand::ContextPopup, HelpContext::EventGridColumn + column);
    return true;
}
