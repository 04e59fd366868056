/*
 * Tests help routing with no windows. RecordingViewer writes each show request as a line of text,
 * so a test can compare what the user would see. Control and menu help requests become lists of
 * numbered commands with data. HelpDispatcher passes each command through the window handlers,
 * then the application handler, and the viewer acts only when CallHelp is still set at the end.
 * Popup positions travel as one signed 32-bit value, and ApplicationHelpHandler keeps the last one
 * for the popups that follow.
 */
#include "help/HelpRouting.h"
#include "help/HelpContexts.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
// Records what the viewer was asked to show.
class RecordingViewer final : public HelpViewer {
public:
    // Each call appends one line, so the list keeps both the order and the count of show requests.
    void showTopic(int context) override { shown << QStringLiteral("topic %1").arg(context); }
    void showContents() override { shown << QStringLiteral("contents"); }
    void showPopup(int context, QPoint at) override
    {
        shown << QStringLiteral("popup %1 at %2,%3").arg(context).arg(at.x()).arg(at.y());
    }
    QStringList shown;
};

TEST(HelpRouting, PopupPositionsPackIntoTwoSignedHalves)
{
    // Negative coordinates and both ends of the signed 16-bit range must survive a round trip.
    const QPoint cases[] = { { 0, 0 }, { 120, 45 }, { -1, 0 }, { 0, -1 }, { -1280, 700 }, { 32767, -32768 } };
    for (const QPoint p : cases) {
        EXPECT_EQ(UnpackPopupPos(PackPopupPos(p)), p) << p.x() << "," << p.y();
    }
    // x goes in the low 16 bits and y in the high 16, so (0x12, 0x34) packs to 0x00340012.
    EXPECT_EQ(PackPopupPos({ 0x12, 0x34 }), 0x00340012);
    // Each half is read back as signed: the low half 0xFFFF gives x = -1, and the high half 0xFFFE
    // gives y = -2.
    EXPECT_EQ(UnpackPopupPos(static_cast<qint32>(0xFFFEFFFFu)), QPoint(-1, -2));
}

TEST(HelpRouting, ControlAndMenuRequestsBecomeCommands)
{
    using L = QList<HelpCommandCall>;
    // A popup request for 202 becomes two commands: 13 with the packed position, then 8 with the
    // context. A page request is the single command 1 with 202, and context 0 gives no commands.
    EXPECT_EQ(ControlHelpCommands(202, true, { 10, 20 }), (L { { 13, PackPopupPos({ 10, 20 }) }, { 8, 202 } }));
    EXPECT_EQ(ControlHelpCommands(202, false, { 10, 20 }), (L { { 1, 202 } }));
    EXPECT_EQ(ControlHelpCommands(0, true, { 10, 20 }), L {});
    // From a menu's list the first non-zero context is used: {603, 600, 0} gives 603, {0, 601, 0}
    // gives 601, and an all-zero list gives nothing. The popup flag picks command 8 over 1 but
    // adds no 13.
    EXPECT_EQ(MenuHelpCommands({ 603, 600, 0 }, false), (L { { 1, 603 } }));
    EXPECT_EQ(MenuHelpCommands({ 0, 601, 0 }, false), (L { { 1, 601 } }));
    EXPECT_EQ(MenuHelpCommands({ 0, 0, 500 }, true), (L { { 8, 500 } }));
    EXPECT_EQ(MenuHelpCommands({ 0, 0, 0 }, false), L {});
}

// Which request reaches which handler and what the user sees. The windows: the overview
// editor (help button, FormHelp with the column under the mouse), the date picker and the
// packages window (help button, no handler of their own), the type picker (no help
// button) and the widget (no help button; its "Nápověda" sends command 3).
struct RouteCase {
    const char* what;
    bool editorActive; // FormHelp is in the chain
    // Grid column under the mouse; -1 means no column, as below the last row.
    int columnUnderMouse;
    QList<HelpCommandCall> commands;
    // Whether F1 sent the request rather than the help cursor; in the editor, F1 opens the page
    // instead of a column's popup.
    bool fromF1;
    QStringList shown;
};

// Popup anchors: a button and a point in the grid.
const QPoint kButton { 40, 200 };
const QPoint kGrid { 8, 50 };

TEST(HelpRouting, RequestsReachTheirHandlers)
{
    // In the editor, GridColumnHelp turns a popup for context 1 into the popup of the column under
    // the mouse. Columns 0 to 3 give 100 to 103, while no column, a column past 3 or an F1 press
    // open topic 1.
    const RouteCase cases[] = {
        { "date picker, F1 on OK: its popup at the button", false, -1, ControlHelpCommands(202, true, kButton), true,
            { "popup 202 at 40,200" } },
        { "date picker, F1 on the calendar: its page", false, -1, ControlHelpCommands(201, true, kGrid), true,
            { "topic 201" } },
        { "editor, help cursor on the third column: the column's popup at the grid", true, 2,
            ControlHelpCommands(1, true, kGrid), false, { "popup 102 at 8,50" } },
        { "editor, help cursor on the first column", true, 0, ControlHelpCommands(1, true, kGrid), false,
            { "popup 100 at 8,50" } },
        { "editor, help cursor on the flag column", true, 3, ControlHelpCommands(1, true, kGrid), false,
            { "popup 103 at 8,50" } },
        { "editor, F1 in the grid: the editor's page", true, 2, ControlHelpCommands(1, true, kGrid), true,
            { "topic 1" } },
        { "editor, help cursor below the last row: the editor's page", true, -1, ControlHelpCommands(1, true, kGrid),
            false, { "topic 1" } },
        { "editor, help cursor beyond the fourth column: the editor's page", true, 4,
            ControlHelpCommands(1, true, kGrid), false, { "topic 1" } },
        { "editor, help cursor on the header", true, 1, ControlHelpCommands(104, true, { 8, 32 }), false,
            { "popup 104 at 8,32" } },
        { "packages, F1 on the list: its page", false, -1, ControlHelpCommands(500, true, kGrid), true,
            { "topic 500" } },
        { "packages, F1 on Nový: its popup", false, -1, ControlHelpCommands(501, true, kButton), true,
            { "popup 501 at 40,200" } },
        { "password prompt, help cursor on OK", false, -1, ControlHelpCommands(300, true, kButton), false,
            { "popup 300 at 40,200" } },
        { "type picker (no help button), F1 on its list: the page of its context", false, -1,
            ControlHelpCommands(108, false, kButton), true, { "topic 108" } },
        { "a popup of a context without text is still passed on", false, -1,
            { { 13, PackPopupPos(kButton) }, { 8, 108 } }, false, { "popup 108 at 40,200" } },
        { "widget, F1 (Nápověda): the start page", false, -1, { { 3, 0 } }, true, { "contents" } },
        { "widget, F1 on an open item of Změnit datum", false, -1, MenuHelpCommands({ 603, 603, 0 }, false), true,
            { "topic 603" } },
        { "widget, F1 on Vždy na vrchu", false, -1, MenuHelpCommands({ 600, 600, 0 }, false), true, { "topic 600" } },
        { "a popup request of a topic context opens the page", false, -1, MenuHelpCommands({ 602 }, true), true,
            { "topic 602" } },
        { "another command goes nowhere", false, -1, { { 99, 7 } }, true, {} },
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Everything is built anew for each case, so no popup position or handler carries over.
        RecordingViewer viewer;
        HelpDispatcher help;
        help.setViewer(&viewer);
        // Built on the same dispatcher and installed as its application handler.
        ApplicationHelpHandler ApplicationEvents1(help);
        help.setApplicationHandler([&](quint16 Command, qint32 Data, bool& CallHelp) {
            return ApplicationEvents1.ApplicationEvents1Help(Command, Data, CallHelp);
        });
        QStringList editorSaw;
        // The window chain is given as a function that returns the handlers; it holds the editor's
        // handler only while the editor is active.
        help.setWindowHandlers([&] {
            QList<HelpHandler> handlers;
            if (c.editorActive) {
                handlers << [&](quint16 Command, qint32 Data, bool& CallHelp) {
                    editorSaw << QStringLiteral("%1:%2").arg(Command).arg(Data);
                    // GridColumnHelp gets the F1 state from the dispatcher and a callback, so any
                    // command it sends goes through help.HelpCommand again.
                    return GridColumnHelp(Command, Data, CallHelp, help.f1KeyDown(), c.columnUnderMouse,
                        [&](quint16 nested, qint32 data) { help.HelpCommand(nested, data); });
                };
            }
            return handlers;
        });
        help.request(c.commands, c.fromF1);
        EXPECT_EQ(viewer.shown, c.shown);
        if (c.editorActive) {
            // Every command passes the editor's own handler first.
            EXPECT_GE(editorSaw.size(), c.commands.size());
            EXPECT_EQ(editorSaw.first(), QStringLiteral("13:%1").arg(c.commands.first().data));
        }
    }
}

TEST(HelpRouting, ApplicationHandler)
{
    RecordingViewer viewer;
    HelpDispatcher help;
    help.setViewer(&viewer);
    ApplicationHelpHandler handler(help);
    // No position is stored before the first 13.
    EXPECT_EQ(handler.FHelpPopupPos, 0);

    bool CallHelp = true;
    // Command 13 is handled: the handler stores the packed position, clears CallHelp so that
    // nothing else acts on it, and returns true.
    EXPECT_TRUE(handler.ApplicationEvents1Help(13, PackPopupPos({ -5, 7 }), CallHelp));
    EXPECT_FALSE(CallHelp);
    EXPECT_EQ(handler.FHelpPopupPos, PackPopupPos({ -5, 7 }));

    // A popup without a preceding 13 uses the last position.
    CallHelp = true;
    EXPECT_TRUE(handler.ApplicationEvents1Help(8, 203, CallHelp));
    // Sent twice to show that the stored position is kept, not used up by the first popup.
    EXPECT_TRUE(handler.ApplicationEvents1Help(8, 203, CallHelp));
    EXPECT_EQ(viewer.shown, QStringList({ "popup 203 at -5,7", "popup 203 at -5,7" }));

    // Commands it does not know are left alone, CallHelp unchanged.
    for (const quint16 command : { 3, 14, 2 }) {
        CallHelp = true;
        // These are not handled here, so the handler returns false and leaves CallHelp set for the
        // dispatcher.
        EXPECT_FALSE(handler.ApplicationEvents1Help(command, 0, CallHelp));
        EXPECT_TRUE(CallHelp);
    }
}

TEST(HelpRouting, TheLastHandlerThatLeavesCallHelpLetsTheViewerAct)
{
    RecordingViewer viewer;
    HelpDispatcher help;
    help.setViewer(&viewer);
    // Counts the calls of a window handler that declines everything.
    int declined = 0;
    help.setWindowHandlers([&] {
        return QList<HelpHandler> { [&](quint16, qint32, bool&) {
            ++declined;
            return false;
        } };
    });
    // No application handler: 1 and 8 open the page, 3 the start page, 13 nothing.
    help.request({ { 1, 500 }, { 8, 202 }, { 3, 0 }, { 13, 0 } }, true);
    EXPECT_EQ(viewer.shown, QStringList({ "topic 500", "topic 202", "contents" }));
    // Each of the four commands passed the window handler once, 13 included, though it shows
    // nothing.
    EXPECT_EQ(declined, 4);

    // A handler that handles and clears CallHelp ends the command.
    viewer.shown.clear();
    // An application handler that clears CallHelp and reports the command handled. Command 3,
    // which would open the contents, now shows nothing, and HelpCommand returns true.
    help.setApplicationHandler([](quint16, qint32, bool& CallHelp) {
        CallHelp = false;
        return true;
    });
    EXPECT_TRUE(help.HelpCommand(3, 0));
    EXPECT_TRUE(viewer.shown.isEmpty());
}
} // namespace
