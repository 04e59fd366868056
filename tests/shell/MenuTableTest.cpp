#include "ShellFakes.h"
#include "help/ContextHelp.h"
#include "help/HelpContexts.h"
#include "shell/MainForm.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// A menu as the user sees it: one line per shown item, the items of a submenu indented,
// "-" for a separator, the shortcut after a tab, " [off]" when the item is disabled.
QStringList seen(const QMenu* menu, const QString& indent = {})
{
    QStringList lines;
    for (const QAction* a : menu->actions()) {
        if (!a->isVisible())
            continue;
        if (a->isSeparator()) {
            lines.append(indent + u'-');
            continue;
        }
        QString line = indent + a->text();
        if (!a->shortcut().isEmpty())
            line += u'\t' + a->shortcut().toString();
        if (!a->isEnabled())
            line += QStringLiteral(" [off]");
        lines.append(line);
        if (const QMenu* sub = QMenu::menuInAction(a))
            lines.append(seen(sub, indent + QStringLiteral("  ")));
    }
    return lines;
}

class MenuTableTest : public ::testing::Test, protected FormFakes {
protected:
    std::unique_ptr<TMainForm> form;

    void SetUp() override { form = std::make_unique<TMainForm>(czechServices()); }
};

// The order and the texts of the context menu; the commands without a handler would be
// shown disabled; the maintenance items and the keyboard's menu item are not shown.
TEST_F(MenuTableTest, TheContextMenuAsTheUserSeesIt)
{
    const QStringList expected {
        "&Vždy na vrchu\tCtrl+T",
        "&Spouštět při startu\tCtrl+S",
        "Spouště&t minimalizovaně\tCtrl+M",
        "K&alendář",
        "  &český",
        "  &slovenský",
        "&Datové soubory",
        "  Osobní svátky a výročí...",
        "  Veřejné svátky a výročí...",
        "  Umístění balíčků...",
        "  -",
        "  Import osobních svátků a výročí...",
        "  Import veřejných svátků a výročí...",
        "  Export osobních svátků a výročí...",
        "  Export veřejných svátků a výročí...",
        "  Export do kalendáře (iCalendar)...",
        "  -",
        "  Sloučení osobních svátků a výročí...",
        "  Sloučení veřejných svátků a výročí....",
        "  Sloučení osobních svátků a výročí s kalendářem (iCalendar)...",
        "  Sloučení veřejných svátků a výročí s kalendářem (iCalendar)...",
        "-",
        "&Minimalizovat\tEsc",
        "&Přehled výročí\tEnter",
        "&Balíčky\tAlt+B",
        "-",
        "&Změnit datum",
        "  &předchozí týden\tPgUp",
        "  &včera\tUp",
        "  &dnes\tHome",
        "  &zítra\tDown",
        "  d&alší týden\tPgDown",
        "  -",
        "  &konkrétní datum...\tCtrl+G",
        "  &vyhledat výročí...\tCtrl+F",
        "-",
        "&O aplikaci...",
        "&Nápověda\tF1",
        "-",
        "&Konec\tAlt+F4",
    };
    EXPECT_EQ(seen(menu(*form, "PopupMenu1")).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

TEST_F(MenuTableTest, TheTrayMenuAsTheUserSeesIt)
{
    QMenu* trayMenu = menu(*form, "PopupMenu2");
    // The widget is not hidden, so there is nothing to restore.
    EXPECT_EQ(seen(trayMenu), (QStringList { "&Obnovit [off]", "&O aplikaci...", "-", "&Konec" }));
    EXPECT_EQ(trayMenu->defaultAction(), action(*form, "WindowRestoreAction"));
}

// What the commands of later work find in their items: Enter from both keys, and the
// day offset of each step in the item's Tag.
TEST_F(MenuTableTest, ItemsCarryTheirKeysAndTags)
{
    EXPECT_EQ(action(*form, "KalendoItem")->shortcuts(),
        (QList<QKeySequence> { QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return) }));
    struct Step {
        const char* name;
        int offset;
        Qt::Key key;
    };
    const Step steps[] = {
        { "GoToPrevWeekItem", -7, Qt::Key_PageUp },
        { "GoToYesterdayItem", -1, Qt::Key_Up },
        { "GoToTodayItem", 0, Qt::Key_Home },
        { "GoToTomorrowDay", 1, Qt::Key_Down },
        { "GoToNextWeekItem", 7, Qt::Key_PageDown },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const QAction* item = action(*form, step.name);
        ASSERT_TRUE(item->data().isValid());
        EXPECT_EQ(item->data().toInt(), step.offset);
        EXPECT_EQ(item->shortcut(), QKeySequence(step.key));
    }
    const QAction* czech = action(*form, "CalendarCzechItem");
    const QAction* slovak = action(*form, "CalendarSlovakItem");
    EXPECT_EQ(czech->data(), QVariant(0));
    EXPECT_EQ(slovak->data(), QVariant(1));
    ASSERT_NE(czech->actionGroup(), nullptr);
    EXPECT_EQ(czech->actionGroup(), slovak->actionGroup());
    EXPECT_TRUE(czech->actionGroup()->isExclusive());
}

// F1 on an open item shows the page of its menu section: the context menu's own items
// 600, each submenu and its items its number; the tray menu has no help.
TEST_F(MenuTableTest, HelpContextsFollowTheMenuSections)
{
    QMenu* contextMenu = menu(*form, "PopupMenu1");
    EXPECT_EQ(helpContext(contextMenu), HelpContext::MainMenu);
    const std::pair<const char*, int> sections[] = {
        { "CalendarMenu", HelpContext::CalendarMenu },
        { "Datovsoubory1", HelpContext::DataFilesMenu },
        { "GoToMenu", HelpContext::GoToMenu },
    };
    for (QAction* item : contextMenu->actions()) {
        if (item->isSeparator() || QMenu::menuInAction(item))
            continue;
        EXPECT_EQ(helpContext(item), HelpContext::MainMenu) << item->objectName().toStdString();
    }
    for (const auto& [name, context] : sections) {
        QMenu* section = menu(*form, name);
        EXPECT_EQ(helpContext(section), context) << name;
        EXPECT_EQ(helpContext(section->menuAction()), context) << name;
        for (QAction* item : section->actions()) {
            if (!item->isSeparator()) {
                EXPECT_EQ(helpContext(item), context) << item->objectName().toStdString();
            }
        }
    }
    for (QAction* item : menu(*form, "PopupMenu2")->actions())
        EXPECT_EQ(helpContext(item), 0) << item->objectName().toStdString();
}

TEST_F(MenuTableTest, EveryShortcutOfTheMenuIsAlsoOnTheWindow)
{
    const QList<QAction*> onWindow = form->actions();
    int withShortcut = 0;
    for (QMenu* m : form->findChildren<QMenu*>())
        for (QAction* a : m->actions()) {
            if (!a->shortcut().isEmpty()) {
                ++withShortcut;
                EXPECT_TRUE(onWindow.contains(a)) << a->objectName().toStdString();
            }
        }
    EXPECT_GT(withShortcut, 0);
}

} // namespace
