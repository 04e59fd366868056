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
    HelpSystem help { { &prompter, { QStringLiteral(DATORKA_BINARY_DIR) }, cache.path(), {} } };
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

// F1 on an open item of the widget's menu opens the page of that part of the menu: every
// item of the context menu and of each of its submenus; the tray menu opens none.
TEST_F(MainFormHelpTest, F1OnAnOpenMenuItemOpensThePageOfItsSection)
{
    // F1 on `item` of the open `open`; the page shown after it, and whether the menu gave
    // way to it.
    bool closed = false;
    const auto f1On = [&](QMenu* open, QAction* item) {
        if (help.window())
            help.window()->showPage(help.book().startPage());
        open->popup(form->mapToGlobal(QPoint(20, 20)));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(open));
        open->setActiveAction(item);
        QTest::keyClick(open, Qt::Key_F1);
        closed = !open->isVisible();
        open->hide();
        return shownPage();
    };
    const struct {
        const char* menu;
        const char* page;
    } sections[] = {
        { "PopupMenu1", "plocha.html" },
        { "CalendarMenu", "kalendar.html" },
        { "Datovsoubory1", "datove-soubory.html" },
        { "GoToMenu", "zmena-data.html" },
    };
    for (const auto& section : sections) {
        QMenu* open = menu(*form, section.menu);
        for (QAction* item : open->actions()) {
            if (item->isSeparator() || !item->isVisible())
                continue;
            SCOPED_TRACE(item->objectName().toStdString());
            // A submenu's entry opens the submenu's page.
            const QMenu* sub = QMenu::menuInAction(item);
            const char* page = section.page;
            for (const auto& other : sections)
                if (sub && sub->objectName() == QLatin1String(other.menu))
                    page = other.page;
            EXPECT_EQ(f1On(open, item), QLatin1String(page));
            EXPECT_TRUE(closed);
        }
    }
    const QStringList sectionPages { "plocha.html", "kalendar.html", "datove-soubory.html", "zmena-data.html" };
    QMenu* trayMenu = menu(*form, "PopupMenu2");
    for (QAction* item : trayMenu->actions()) {
        if (item->isSeparator())
            continue;
        SCOPED_TRACE(item->objectName().toStdString());
        EXPECT_FALSE(sectionPages.contains(f1On(trayMenu, item)));
    }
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
