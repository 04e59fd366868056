/*
 * Tests the help system by driving it the way a user does. Each test builds a HelpSystem over the
 * built help folder, with a temporary cache and a scripted prompter, and routes its dispatcher's
 * application commands to an ApplicationHelpHandler. It then presses F1, clicks with the
 * what's-this cursor or sends help commands, and checks the popup or the help window that results.
 * The sample Dialog marks its grid and two buttons with help contexts. It answers WindowHelpEvent
 * by passing the grid column under the mouse to GridColumnHelp. shownPage reduces the window's
 * current page to a file name, so the checks compare file names only.
 */
#include "help/HelpSystem.h"
#include "help/ContextHelp.h"
#include "help/HelpContexts.h"
#include "help/HelpPopup.h"
#include "help/HelpWindow.h"
#include "support/LargeText.h"
#include "support/ModalWindow.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpContentWidget>
#include <QHelpEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <gtest/gtest.h>

namespace {
// The folder named by DATORKA_HELP_FOLDER at build time. The fixture passes it as the single entry
// of the folders where the book is looked for.
const QString kBuilt = QStringLiteral(DATORKA_HELP_FOLDER);

// A dialog like the program's: two buttons, and a grid that explains its columns.
class Dialog final : public QDialog {
public:
    // helpButton decides whether enableContextHelp is called. The tests compare a window that has
    // the help button with one that lacks it.
    explicit Dialog(bool helpButton)
    {
        auto* layout = new QVBoxLayout(this);
        Grid = new QTableWidget(3, 4, this);
        Grid->verticalHeader()->hide();
        Grid->horizontalHeader()->hide();
        // Fixed 60-pixel columns let the cases map an x position to a column. Column 0 spans 0–59,
        // column 1 spans 60–119, column 2 spans 120–179 and column 3 spans 180–239, so x = 130
        // lands in column 2.
        for (int column = 0; column < 4; ++column)
            Grid->setColumnWidth(column, 60);
        // The 200-pixel minimum leaves empty viewport below the three rows. A click at y = 190
        // therefore hits no row.
        Grid->setMinimumHeight(200);
        Ok = new QPushButton(QStringLiteral("OK"), this);
        Cancel = new QPushButton(QStringLiteral("Storno"), this);
        layout->addWidget(Grid);
        layout->addWidget(Ok);
        layout->addWidget(Cancel);
        setHelpContext(Grid, HelpContext::EventGrid);
        setHelpContext(Ok, HelpContext::DateOkBtn);
        setHelpContext(Cancel, HelpContext::DateCancelBtn);
        if (helpButton)
            enableContextHelp(this);
        move(100, 60);
    }
    QTableWidget* Grid;
    QPushButton* Ok;
    QPushButton* Cancel;

protected:
    bool event(QEvent* e) override
    {
        // The help system's own event type, sent when the window itself is asked for help.
        // Returning true keeps QDialog from handling it, and Handled reports back whether the form
        // gave help.
        if (e->type() == WindowHelpEvent::type()) {
            auto* help = static_cast<WindowHelpEvent*>(e);
            help->Handled = FormHelp(*help);
            return true;
        }
        return QDialog::event(e);
    }

private:
    bool FormHelp(WindowHelpEvent& help)
    {
        // FormHelp reads the cursor position rather than a click position, so callers must move
        // the cursor before asking for help.
        const QPoint at = Grid->viewport()->mapFromGlobal(QCursor::pos());
        // A point outside every row gives column -1. The cases expect the editor's page instead of
        // a popup for that value.
        const int column = Grid->rowAt(at.y()) < 0 ? -1 : Grid->columnAt(at.x());
        return GridColumnHelp(help, column);
    }
};

class HelpSystemTest : public ::testing::Test {
protected:
    // Members are built in declaration order. cache and prompter therefore exist before help uses
    // them, and ApplicationEvents1 comes after help because it needs help's dispatcher.
    HelpSystemTest()
        : help({ &prompter, { kBuilt }, cache.filePath(QStringLiteral("help")), {} })
        , ApplicationEvents1(help.dispatcher())
    {
        // The dispatcher calls this lambda with each application command; the lambda passes all
        // three arguments on to ApplicationEvents1Help unchanged and returns its result.
        help.dispatcher().setApplicationHandler([this](quint16 Command, qint32 Data, bool& CallHelp) {
            return ApplicationEvents1.ApplicationEvents1Help(Command, Data, CallHelp);
        });
    }

    void showActive(QWidget& window)
    {
        window.show();
        window.activateWindow();
        // A fatal assertion in a helper returns only from the helper. The calling test goes on,
        // but it is already marked as failed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QString shownPage() const
    {
        // An empty string means no help window has been made yet, so checks made before any page
        // opens still compare cleanly.
        return help.window() ? QFileInfo(help.window()->currentPage().path()).fileName() : QString();
    }

    QTemporaryDir cache;
    ScriptedPrompter prompter;
    HelpSystem help;
    ApplicationHelpHandler ApplicationEvents1;
};

TEST_F(HelpSystemTest, F1OnAButtonShowsItsPopupAtTheButton)
{
    Dialog dialog(true);
    showActive(dialog);
    dialog.Ok->setFocus();
    // OK carries a popup context and the dialog has the help button, so F1 should show a popup and
    // make no window.
    QTest::keyClick(dialog.Ok, Qt::Key_F1);

    HelpPopup* popup = help.popup();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->text(), QStringLiteral("Provede nastavení datumu v kalendáři na vybrané datum."));
    EXPECT_EQ(popup->geometry().topLeft(), dialog.Ok->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(popup->font().pointSize(), 9);
    EXPECT_EQ(help.window(), nullptr);

    // Light yellow with black text.
    const QImage shot = popup->grab().toImage();
    // Pixel (3, 3) lies inside the popup, away from its text, so it shows the background colour.
    EXPECT_EQ(QColor(shot.pixel(3, 3)), QColor(255, 255, 192));
    // The loops stop at the first pure black pixel, which can only come from the text.
    bool black = false;
    for (int y = 0; y < shot.height() && !black; ++y) {
        for (int x = 0; x < shot.width() && !black; ++x)
            black = QColor(shot.pixel(x, y)) == QColor(0, 0, 0);
    }
    EXPECT_TRUE(black);

    // Any key closes it and goes no further: Esc does not close the dialog as well.
    QTest::keyClick(dialog.Ok, Qt::Key_Escape);
    // The popup takes the Escape itself, so the dialog still shows on the next line.
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(dialog.isVisible());
}

// The key that closes a popup runs no shortcut of the window either (the overview's Ins
// inserts a row, its Esc closes it).
TEST_F(HelpSystemTest, TheKeyThatClosesAPopupRunsNoShortcut)
{
    // A fresh dialog and action for each key keep the trigger count starting at zero.
    for (const Qt::Key key : { Qt::Key_Insert, Qt::Key_Escape, Qt::Key_Delete }) {
        SCOPED_TRACE(key);
        Dialog dialog(true);
        auto* command = new QAction(&dialog);
        command->setShortcut(QKeySequence(key));
        command->setShortcutContext(Qt::WindowShortcut);
        dialog.addAction(command);
        QSignalSpy triggered(command, &QAction::triggered);
        showActive(dialog);
        dialog.Grid->setFocus();
        QTest::keyClick(dialog.Grid, key);
        // This proves the shortcut works, so a count still at one after the popup closes means the
        // closing key was swallowed.
        ASSERT_EQ(triggered.count(), 1) << "the shortcut works without a popup";

        dialog.Ok->setFocus();
        QTest::keyClick(dialog.Ok, Qt::Key_F1);
        ASSERT_TRUE(help.popup()->isVisible());
        QTest::keyClick(dialog.Ok, key);
        EXPECT_FALSE(help.popup()->isVisible());
        EXPECT_EQ(triggered.count(), 1);
        EXPECT_TRUE(dialog.isVisible());
    }
}

// F1 in a picker that pops up from a window with the help button explains the picker.
TEST_F(HelpSystemTest, F1InAPickerOfAWindowWithTheHelpButtonShowsThePickersPopup)
{
    Dialog dialog(true);
    showActive(dialog);
    // Qt::Popup makes the picker its own pop-up window, which is parented to the dialog.
    auto* picker = new QWidget(&dialog, Qt::Popup | Qt::FramelessWindowHint);
    auto* list = new QListWidget(picker);
    list->addItems({ QStringLiteral("narozeniny"), QStringLiteral("výročí") });
    setHelpContext(list, HelpContext::TypePickerList);
    picker->resize(100, 60);
    picker->move(dialog.mapToGlobal(QPoint(20, 20)));
    picker->show();
    list->setFocus();
    // The key reaches the list, or (X11) the control of the window under the picker.
    for (QWidget* receiver : { static_cast<QWidget*>(list), static_cast<QWidget*>(dialog.Grid) }) {
        help.popup()->hide();
        QTest::keyClick(receiver, Qt::Key_F1);
        ASSERT_TRUE(help.popup()->isVisible());
        // The expected text is built from the picker's context with the same conversion the popup
        // uses.
        EXPECT_EQ(help.popup()->text(), PopupDisplayText(*HelpPopupText(HelpContext::TypePickerList)));
        EXPECT_EQ(help.window(), nullptr) << "no page opens";
    }
}

TEST_F(HelpSystemTest, PopupsUseTahomaWhenItIsInstalled)
{
    HelpPopup popup;
    popup.setTahoma(true);
    EXPECT_EQ(popup.font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(popup.font().pointSize(), 9);
}

TEST_F(HelpSystemTest, APopupKeepsItsLinesAndStaysOnTheScreen)
{
    HelpPopup popup;
    // Context 101's text has several lines, which makes it suitable for checking line breaks and
    // placement.
    const QString kinds = PopupDisplayText(*HelpPopupText(101));
    const QSize size = popup.sizeFor(kinds);
    // Seven lines, none of them wrapped.
    EXPECT_GE(size.height(), 7 * popup.fontMetrics().lineSpacing());
    // A height between seven line spacings and eight line spacings plus 20 pixels shows that the
    // text keeps exactly seven lines and none wraps.
    EXPECT_LT(size.height(), 8 * popup.fontMetrics().lineSpacing() + 20);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Anchoring the popup five pixels from the bottom-right corner would push it off the screen
    // unless it is moved back.
    popup.showText(kinds, screen.bottomRight() - QPoint(5, 5));
    EXPECT_TRUE(screen.contains(popup.geometry()));
}

// Larger text of the desktop makes a popup's text larger, and the popup with it.
TEST_F(HelpSystemTest, APopupGrowsWithTheDesktopsText)
{
    const QString kinds = PopupDisplayText(*HelpPopupText(101));
    // The usual size is measured with a temporary popup before the font is enlarged.
    const QSize usual = HelpPopup().sizeFor(kinds);
    // The application font is scaled only while `large` is in scope. A popup made afterwards
    // therefore picks up the larger font.
    const LargeApplicationFont large(2.0);
    HelpPopup popup;
    // 9 points times 2 gives 18. The 17.5 bound leaves room for rounding.
    EXPECT_GE(popup.font().pointSizeF(), 17.5);
    const QSize size = popup.sizeFor(kinds);
    EXPECT_GT(size.width(), usual.width());
    EXPECT_GE(size.height(), 7 * popup.fontMetrics().lineSpacing());
}

TEST_F(HelpSystemTest, F1OnATopicControlOpensItsPage)
{
    Dialog dialog(true);
    // Giving Cancel a topic context in place of its popup context makes F1 open a page instead of
    // a popup.
    setHelpContext(dialog.Cancel, HelpContext::DateCalendar);
    showActive(dialog);
    dialog.Cancel->setFocus();
    QTest::keyClick(dialog.Cancel, Qt::Key_F1);
    EXPECT_FALSE(help.popup()->isVisible());
    ASSERT_NE(help.window(), nullptr);
    EXPECT_TRUE(help.window()->isVisible());
    EXPECT_EQ(shownPage(), QStringLiteral("vyber-data.html"));
    EXPECT_TRUE(help.window()->browser()->toPlainText().contains(QStringLiteral("Vyberte datum")));
}

// Esc closes the help window, and only it: the dialog that asked for help stays open.
TEST_F(HelpSystemTest, EscClosesTheHelpWindowAndLeavesItsDialogOpen)
{
    Dialog dialog(true);
    setHelpContext(dialog.Cancel, HelpContext::DateCalendar);
    showActive(dialog);
    dialog.Cancel->setFocus();
    QTest::keyClick(dialog.Cancel, Qt::Key_F1);
    HelpWindow* window = help.window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    // Esc is tried once with the browser focused and once with the contents focused. The window is
    // shown and activated again before each try because the previous Escape hid it.
    for (QWidget* focused : { static_cast<QWidget*>(window->browser()), static_cast<QWidget*>(window->contents()) }) {
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(dialog.isVisible());
    }
}

TEST_F(HelpSystemTest, WithoutTheHelpButtonF1OpensThePageOfTheContext)
{
    Dialog dialog(false);
    setHelpContext(&dialog, HelpContext::Packages);
    // Setting the "helpContext" property to an empty QVariant removes the button's own context, so
    // the lookup falls back to the dialog's Packages context.
    dialog.Ok->setProperty("helpContext", QVariant());
    showActive(dialog);
    // The button has no context of its own: its window's counts.
    QTest::keyClick(dialog.Ok, Qt::Key_F1);
    EXPECT_EQ(shownPage(), QStringLiteral("balicky.html"));
    EXPECT_FALSE(help.popup()->isVisible());
}

TEST_F(HelpSystemTest, TheHelpCursorOnTheGridExplainsTheColumnUnderTheMouse)
{
    Dialog dialog(true);
    showActive(dialog);
    QWidget* viewport = dialog.Grid->viewport();
    const QPoint gridCorner = dialog.Grid->mapToGlobal(QPoint(0, 0));
    // In the three popup cases, column n gives popup text 100 + n. For example, (130, 10) lies in
    // column 2 and gives text 102.
    const struct {
        QPoint at; // in the viewport
        QString popup; // empty: the editor's page opens
    } cases[] = {
        { { 130, 10 }, *HelpPopupText(102) }, { { 10, 30 }, *HelpPopupText(100) }, { { 200, 5 }, *HelpPopupText(103) },
        { { 70, 190 }, QString() }, // below the last row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.x());
        help.popup()->hide();
        // The cursor is moved first because FormHelp reads QCursor::pos, not the click position.
        QCursor::setPos(viewport->mapToGlobal(c.at));
        QWhatsThis::enterWhatsThisMode();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, c.at);
        QCoreApplication::processEvents();
        // A click with the help cursor ends what's-this mode, whether or not it gave help.
        EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
        if (c.popup.isEmpty()) {
            EXPECT_FALSE(help.popup()->isVisible());
            EXPECT_EQ(shownPage(), QStringLiteral("prehled-vyroci.html"));
        } else {
            ASSERT_TRUE(help.popup()->isVisible());
            EXPECT_EQ(help.popup()->text(), PopupDisplayText(c.popup));
            // The popup is placed at the grid's top-left corner, not at the click.
            EXPECT_EQ(help.popup()->geometry().topLeft(), gridCorner);
        }
    }

    // F1 in the grid opens the editor's page, wherever the mouse is.
    help.popup()->hide();
    // The window exists because the last case opened a page. Going back to the start page makes
    // the check below prove that F1 opened the editor's page again.
    help.window()->showPage(help.book().startPage());
    QCursor::setPos(viewport->mapToGlobal(QPoint(130, 10)));
    dialog.Grid->setFocus();
    QTest::keyClick(dialog.Grid, Qt::Key_F1);
    EXPECT_FALSE(help.popup()->isVisible());
    EXPECT_EQ(shownPage(), QStringLiteral("prehled-vyroci.html"));
}

TEST_F(HelpSystemTest, TheHelpCursorOnAControlWithoutHelpChangesNothing)
{
    Dialog dialog(true);
    auto* plain = new QPushButton(QStringLiteral("bez nápovědy"), &dialog);
    dialog.layout()->addWidget(plain);
    showActive(dialog);
    QWhatsThis::enterWhatsThisMode();
    QTest::mouseClick(plain, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(help.popup()->isVisible());
    EXPECT_EQ(help.window(), nullptr);
    // Leaving the mode explicitly ensures no later test starts with the help cursor active.
    QWhatsThis::leaveWhatsThisMode();
}

TEST_F(HelpSystemTest, F1OnAnOpenMenuItemOpensThePageOfItsPartOfTheMenu)
{
    QWidget widget;
    widget.resize(246, 276);
    showActive(widget);
    QMenu PopupMenu1(&widget);
    setHelpContext(&PopupMenu1, HelpContext::MainMenu);
    QAction* stayOnTop = PopupMenu1.addAction(QStringLiteral("&Vždy na vrchu"));
    setHelpContext(stayOnTop, HelpContext::MainMenu);
    QMenu* GoToMenu = PopupMenu1.addMenu(QStringLiteral("&Změnit datum"));
    setHelpContext(GoToMenu, HelpContext::GoToMenu);
    QAction* today = GoToMenu->addAction(QStringLiteral("&dnes"));
    setHelpContext(today, HelpContext::GoToMenu);
    QAction* plain = PopupMenu1.addAction(QStringLiteral("bez kontextu"));
    // "Nápověda" carries F1 as its shortcut on the widget, as the widget's menu does.
    QAction* HelpItem = PopupMenu1.addAction(QStringLiteral("&Nápověda"));
    // Adding the action to the widget makes F1 a shortcut whenever the widget has focus. The cases
    // check that F1 inside an open menu gives item help instead.
    HelpItem->setShortcut(Qt::Key_F1);
    widget.addAction(HelpItem);
    int helpItemClicks = 0;
    QObject::connect(HelpItem, &QAction::triggered, [&] {
        ++helpItemClicks;
        ApplicationHelpCommand(HelpCommand::Contents, 0);
    });

    const struct {
        QMenu* menu;
        QAction* item;
        const char* page;
    } cases[] = {
        { &PopupMenu1, stayOnTop, "plocha.html" }, { &PopupMenu1, GoToMenu->menuAction(), "zmena-data.html" },
        { GoToMenu, today, "zmena-data.html" }, { &PopupMenu1, plain, "plocha.html" }, // the menu's context
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // The first case has no window yet. Later cases reset to the start page, so seeing the
        // same page twice still proves a fresh open.
        if (help.window())
            help.window()->showPage(help.book().startPage());
        c.menu->popup(widget.mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.menu));
        c.menu->setActiveAction(c.item);
        QTest::keyClick(c.menu, Qt::Key_F1);
        // F1 closes the menu before the page opens.
        EXPECT_FALSE(c.menu->isVisible());
        EXPECT_EQ(shownPage(), QLatin1String(c.page));
    }
    // None of the four presses reached the F1 shortcut.
    EXPECT_EQ(helpItemClicks, 0);

    // F1 on the widget itself is the shortcut of "Nápověda": the start page.
    help.window()->showPage(help.book().topicPage(HelpContext::MainMenu));
    widget.activateWindow();
    widget.setFocus();
    QTest::keyClick(&widget, Qt::Key_F1);
    EXPECT_EQ(helpItemClicks, 1);
    EXPECT_EQ(shownPage(), QStringLiteral("index.html"));
}

TEST_F(HelpSystemTest, TheContentsCommandOpensTheStartPage)
{
    EXPECT_TRUE(ApplicationHelpCommand(HelpCommand::Contents, 0));
    EXPECT_EQ(shownPage(), QStringLiteral("index.html"));
    EXPECT_TRUE(help.window()->isVisible());
}

TEST_F(HelpSystemTest, AMissingBookIsReportedAndTheProgramGoesOn)
{
    QTemporaryDir empty;
    // An empty folder holds no book, and an empty cache path is given.
    HelpSystem missing({ &prompter, { empty.path() }, QString(), {} });
    ApplicationHelpHandler handler(missing.dispatcher());
    missing.dispatcher().setApplicationHandler([&](quint16 Command, qint32 Data, bool& CallHelp) {
        return handler.ApplicationEvents1Help(Command, Data, CallHelp);
    });
    // Two expected messages are queued, one for each request below.
    prompter.expectMessage(QString()).expectMessage(QString());
    missing.dispatcher().request({ { HelpCommand::Contents, 0 } }, true);
    missing.dispatcher().request({ { HelpCommand::Context, 500 } }, true);
    EXPECT_TRUE(prompter.done());
    // Each message names the missing book file and the folder that was searched.
    for (const QString& text : prompter.messages()) {
        EXPECT_TRUE(text.contains(QStringLiteral("Kalendo.qhc")));
        EXPECT_TRUE(text.contains(empty.path()));
    }
    EXPECT_EQ(missing.window(), nullptr);
    // Popups do not need the book.
    missing.dispatcher().request({ { 13, PackPopupPos({ 50, 50 }) }, { 8, 504 } }, true);
    EXPECT_TRUE(missing.popup()->isVisible());
    EXPECT_EQ(missing.popup()->text(), QStringLiteral("Zavře okno pro práci s balíčky."));
}

TEST_F(HelpSystemTest, TheHelpWindowGoesBackAndForthAndSearches)
{
    ApplicationHelpCommand(HelpCommand::Contents, 0);
    HelpWindow* window = help.window();
    ASSERT_NE(window, nullptr);
    // At the first page there is no history yet, so Back is disabled.
    EXPECT_FALSE(window->backAction()->isEnabled());
    window->showPage(help.book().topicPage(HelpContext::Packages));
    EXPECT_EQ(shownPage(), QStringLiteral("balicky.html"));
    // The page wears the book's style sheet: a dark red heading.
    QTextBlock heading = window->browser()->document()->firstBlock();
    // The blocks are walked until the heading's text is found, so the check reads that heading's
    // own character format.
    while (heading.isValid() && heading.text() != QStringLiteral("Balíčky svátků a výročí"))
        heading = heading.next();
    ASSERT_TRUE(heading.isValid());
    EXPECT_EQ(heading.charFormat().foreground().color(), QColor(0x80, 0, 0));
    ASSERT_TRUE(window->backAction()->isEnabled());
    window->backAction()->trigger();
    EXPECT_EQ(shownPage(), QStringLiteral("index.html"));
    ASSERT_TRUE(window->forwardAction()->isEnabled());
    window->forwardAction()->trigger();
    EXPECT_EQ(shownPage(), QStringLiteral("balicky.html"));
    window->homeAction()->trigger();
    EXPECT_EQ(shownPage(), QStringLiteral("index.html"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Nápověda – Datorka")) << "the program's name once";

    // A link of the page opens its target, anchors included.
    window->browser()->setSource(window->currentPage().resolved(QUrl(QStringLiteral("zmena-data.html#hledani"))));
    EXPECT_EQ(shownPage(), QStringLiteral("zmena-data.html"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Změna data a hledání výročí – Datorka"));

    QSignalSpy searched(window, &HelpWindow::searchFinished);
    window->search(QStringLiteral("heslo"));
    // The search runs in the background. The test waits up to 20 seconds for searchFinished.
    ASSERT_TRUE(searched.wait(20000));
    QStringList titles;
    for (int i = 0; i < window->searchResults()->count(); ++i)
        titles << window->searchResults()->item(i)->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("Balíčky svátků a výročí"))) << titles.join(u',').toStdString();
    // Emitting itemClicked directly stands in for a click. Each item's Qt::UserRole holds its page
    // URL.
    window->searchResults()->itemClicked(window->searchResults()->item(0));
    EXPECT_EQ(window->currentPage(), window->searchResults()->item(0)->data(Qt::UserRole).toUrl());
}

// A single click on a topic of the contents opens its page.
TEST_F(HelpSystemTest, ASingleClickOnATopicOfTheContentsOpensIt)
{
    ApplicationHelpCommand(HelpCommand::Contents, 0);
    HelpWindow* window = help.window();
    ASSERT_NE(window, nullptr);
    QHelpContentWidget* contents = window->contents();
    const QUrl packages = help.book().topicPage(HelpContext::Packages);
    QModelIndex topic = contents->indexOf(packages);
    // The contents are polled at most 100 times, 50 ms apart, for up to five seconds in all.
    for (int i = 0; i < 100 && !topic.isValid(); ++i) {
        QTest::qWait(50); // the contents are read in the background
        topic = contents->indexOf(packages);
    }
    ASSERT_TRUE(topic.isValid());
    // Scrolling first keeps the topic's visualRect inside the viewport, so the click lands on it.
    contents->scrollTo(topic);
    EXPECT_EQ(shownPage(), QStringLiteral("index.html"));
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {}, contents->visualRect(topic).center());
    EXPECT_EQ(shownPage(), QStringLiteral("balicky.html"));
}

TEST_F(HelpSystemTest, AModalDialogDoesNotBlockTheHelpItOpens)
{
    Dialog dialog(true);
    setHelpContext(dialog.Cancel, HelpContext::DateCalendar);
    bool backWorked = false;
    // UseModal runs exec(), and the second lambda acts while the dialog is open. The true result
    // is expected.
    EXPECT_TRUE(UseModal<QDialog>([&] { dialog.exec(); },
        [&](QDialog&) {
            dialog.Cancel->setFocus();
            QTest::keyClick(dialog.Cancel, Qt::Key_F1);
            HelpWindow* window = help.window();
            if (window && QTest::qWaitForWindowExposed(window)) {
                // Switching to the start page makes a working Back lead back to vyber-data.html.
                window->showPage(help.book().startPage());
                // A click on the tool bar's Zpět, delivered to the window as the windowing
                // system delivers it, so that the blocking rules of modal windows apply.
                for (QObject* object : window->backAction()->associatedObjects()) {
                    auto* button = qobject_cast<QWidget*>(object);
                    if (button && button != window && button->isVisible()) {
                        // The button's centre is mapped into the window's coordinates because the
                        // click is sent to the window's QWindow.
                        QTest::mouseClick(
                            window->windowHandle(), Qt::LeftButton, {}, button->mapTo(window, button->rect().center()));
                    }
                }
                backWorked = QFileInfo(window->currentPage().path()).fileName() == QStringLiteral("vyber-data.html");
            }
            // Rejecting ends exec(), so UseModal can return.
            dialog.reject();
        }));
    EXPECT_TRUE(backWorked);
}
} // namespace
