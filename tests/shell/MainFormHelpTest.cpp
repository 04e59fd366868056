#include "ShellFakes.h"
#include "help/ContextHelp.h"
#include "help/HelpContexts.h"
#include "help/HelpPopup.h"
#include "help/HelpSystem.h"
#include "help/HelpWindow.h"
#include "shell/MainForm.h"

#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The widget with the program's help over the book the build made.
class MainFormHelpTest : public ::testing::Test, protected FormFakes {
protected:
    QTemporaryDir cache;
    HelpSystem help { { &prompter, { QStringLiteral(DATORKA_BINARY_DIR) }, cache.path(), false } };
    std::unique_ptr<TMainForm> form;

    void SetUp() override
    {
        TMainForm::Services s = czechServices();
        s.help = &help.dispatcher();
        form = std::make_unique<TMainForm>(std::move(s));
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    QString shownPage() const
    {
        return help.window() ? QFileInfo(help.window()->currentPage().path()).fileName() : QString();
    }
};

TEST_F(MainFormHelpTest, F1OnTheWidgetOpensTheStartPage)
{
    EXPECT_TRUE(action(*form, "HelpItem")->isEnabled());
    QTest::keyClick(form.get(), Qt::Key_F1);
    ASSERT_NE(help.window(), nullptr);
    EXPECT_TRUE(help.window()->isVisible());
    EXPECT_EQ(shownPage(), QStringLiteral("index.html"));

    // "&Nápověda" in the menu does the same.
    help.window()->showPage(help.book().topicPage(HelpContext::Packages));
    action(*form, "HelpItem")->trigger();
    EXPECT_EQ(shownPage(), QStringLiteral("index.html"));
}

// F1 on an open item of the widget's menu opens the page of that part of the menu.
TEST_F(MainFormHelpTest, F1OnAnOpenMenuItemOpensThePageOfItsSection)
{
    const struct {
        const char* menu;
        const char* item;
        const char* page;
    } cases[] = {
        { "PopupMenu1", "StayOnTopItem", "plocha.html" },
        { "PopupMenu1", "HelpItem", "plocha.html" },
        { "CalendarMenu", "CalendarSlovakItem", "kalendar.html" },
        { "Datovsoubory1", "ImportPublicDataFile", "datove-soubory.html" },
        { "GoToMenu", "GoToTomorrowDay", "zmena-data.html" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        if (help.window())
            help.window()->showPage(help.book().startPage());
        QMenu* open = menu(*form, c.menu);
        open->popup(form->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(open));
        open->setActiveAction(action(*form, c.item));
        QTest::keyClick(open, Qt::Key_F1);
        EXPECT_FALSE(open->isVisible());
        EXPECT_EQ(shownPage(), QLatin1String(c.page));
    }
    // The submenu's entry in the context menu opens the submenu's page.
    help.window()->showPage(help.book().startPage());
    QMenu* contextMenu = menu(*form, "PopupMenu1");
    contextMenu->popup(form->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(contextMenu));
    contextMenu->setActiveAction(menu(*form, "GoToMenu")->menuAction());
    QTest::keyClick(contextMenu, Qt::Key_F1);
    EXPECT_EQ(shownPage(), QStringLiteral("zmena-data.html"));
}

// The widget's help handler answers the dialogs' popup requests while the widget lives.
TEST_F(MainFormHelpTest, TheWidgetsHandlerShowsPopupsWhereTheLastRequestSaid)
{
    HelpDispatcher& dispatcher = help.dispatcher();
    EXPECT_TRUE(dispatcher.HelpCommand(HelpCommand::SetPopupPos, PackPopupPos({ 60, 70 })));
    EXPECT_TRUE(dispatcher.HelpCommand(HelpCommand::ContextPopup, HelpContext::PackagesCloseBtn));
    ASSERT_TRUE(help.popup()->isVisible());
    EXPECT_EQ(help.popup()->text(), QStringLiteral("Zavře okno pro práci s balíčky."));
    EXPECT_EQ(help.popup()->geometry().topLeft(), QPoint(60, 70));
    help.popup()->hide();

    // A popup request of a topic context opens the page.
    EXPECT_TRUE(dispatcher.HelpCommand(HelpCommand::ContextPopup, HelpContext::DateCalendar));
    EXPECT_FALSE(help.popup()->isVisible());
    EXPECT_EQ(shownPage(), QStringLiteral("vyber-data.html"));

    // Gone with the widget: nobody takes the position any more.
    form.reset();
    EXPECT_FALSE(dispatcher.HelpCommand(HelpCommand::SetPopupPos, PackPopupPos({ 1, 1 })));
}
} // namespace
