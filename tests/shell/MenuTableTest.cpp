#include "ShellFakes.h"
#include "shell/MainForm.h"
#include "shell/VclShortCut.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

TEST(VclShortCut, MenuTableNumbersBecomeKeys)
{
    struct Case {
        int value;
        const char* keys;
    };
    // The numbers of the menu tables and the keys they stand for.
    const Case cases[] = {
        { 16468, "Ctrl+T" },
        { 16467, "Ctrl+S" },
        { 16461, "Ctrl+M" },
        { 27, "Esc" },
        { 13, "Return" },
        { 32834, "Alt+B" },
        { 112, "F1" },
        { 32883, "Alt+F4" },
        { 8313, "Shift+F10" },
        { 33, "PgUp" },
        { 38, "Up" },
        { 36, "Home" },
        { 40, "Down" },
        { 34, "PgDown" },
        { 16455, "Ctrl+G" },
        { 16454, "Ctrl+F" },
        { 0, "" },
        { 255, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(VclShortCut(c.value).toString().toStdString(), c.keys) << c.value;
}

struct Row {
    const char* name;
    const char* caption;
    const char* keys;
    bool visible;
};

void expectMenu(QMenu* menu, const std::vector<Row>& rows)
{
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(rows.size())) << menu->objectName().toStdString();
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const QAction* a = actions.at(static_cast<qsizetype>(i));
        SCOPED_TRACE(r.name);
        EXPECT_EQ(a->objectName().toStdString(), r.name);
        if (QString::fromUtf8(r.caption) == QLatin1String("-"))
            EXPECT_TRUE(a->isSeparator());
        else
            EXPECT_EQ(a->text().toStdString(), r.caption);
        EXPECT_EQ(a->shortcut().toString().toStdString(), r.keys);
        EXPECT_EQ(a->isVisible(), r.visible);
    }
}

class MenuTableTest : public ::testing::Test, protected FormFakes {
protected:
    std::unique_ptr<TMainForm> form;

    void SetUp() override
    {
        TMainForm::Services s = services();
        s.slovakUser = false;
        s.createTray = false;
        form = std::make_unique<TMainForm>(std::move(s));
    }
};

TEST_F(MenuTableTest, ContextMenuInOrder)
{
    expectMenu(menu(*form, "PopupMenu1"),
        {
            { "ImportSvatkyItem", "Import svátků", "", false },
            { "ExportSvatkyItem", "Export svátků", "", false },
            { "StayOnTopItem", "&Vždy na vrchu", "Ctrl+T", true },
            { "AutoStartItem", "&Spouštět při startu", "Ctrl+S", true },
            { "StartMinimizedItem", "Spouště&t minimalizovaně", "Ctrl+M", true },
            { "CalendarMenu", "K&alendář", "", true },
            { "Datovsoubory1", "&Datové soubory", "", true },
            { "N3", "-", "", true },
            { "MinimalizeItem", "&Minimalizovat", "Esc", true },
            { "KalendoItem", "&Přehled výročí", "Return", true },
            { "PackagesItem", "&Balíčky", "Alt+B", true },
            { "N5", "-", "", true },
            { "GoToMenu", "&Změnit datum", "", true },
            { "N2", "-", "", true },
            { "AboutItem", "&O aplikaci...", "", true },
            { "HelpItem", "&Nápověda", "F1", true },
            { "N1", "-", "", true },
            { "KonecItem", "&Konec", "Alt+F4", true },
            { "DisplayMenuIetm", "display menu", "Shift+F10", false },
        });
}

TEST_F(MenuTableTest, Submenus)
{
    expectMenu(menu(*form, "CalendarMenu"),
        {
            { "CalendarCzechItem", "&český", "", true },
            { "CalendarSlovakItem", "&slovenský", "", true },
        });
    EXPECT_TRUE(action(*form, "CalendarCzechItem")->actionGroup()->isExclusive());
    EXPECT_EQ(action(*form, "CalendarCzechItem")->data().toInt(), 0);
    EXPECT_EQ(action(*form, "CalendarSlovakItem")->data().toInt(), 1);
    expectMenu(menu(*form, "Datovsoubory1"),
        {
            { "BrowseForPrivateDataFile", "Osobní svátky a výročí...", "", true },
            { "BrowseForPublicDataFile", "Veřejné svátky a výročí...", "", true },
            { "BrowseForPackagesPath", "Umístění balíčků...", "", true },
            { "N6", "-", "", true },
            { "ImportPrivateDataFile", "Import osobních svátků a výročí...", "", true },
            { "ImportPublicDataFile", "Import veřejných svátků a výročí...", "", true },
            { "ExportPrivateDataFile", "Export osobních svátků a výročí...", "", true },
            { "ExportPublicDataFile", "Export veřejných svátků a výročí...", "", true },
            { "N7", "-", "", true },
            { "MergeIntoPrivateDataFile", "Sloučení osobních svátků a výročí...", "", true },
            { "MergeIntoPublicDataFile", "Sloučení veřejných svátků a výročí....", "", true },
            { "N8", "-", "", false },
            { "BackupDataFiles", "Zálohování datových souborů...", "", false },
            { "RestoreDataFiles", "Obnova datových souborů...", "", false },
        });
    expectMenu(menu(*form, "GoToMenu"),
        {
            { "GoToPrevWeekItem", "&předchozí týden", "PgUp", true },
            { "GoToYesterdayItem", "&včera", "Up", true },
            { "GoToTodayItem", "&dnes", "Home", true },
            { "GoToTomorrowDay", "&zítra", "Down", true },
            { "GoToNextWeekItem", "d&alší týden", "PgDown", true },
            { "GoToN1", "-", "", true },
            { "GoToDateItem", "&konkrétní datum...", "Ctrl+G", true },
            { "GoToNameItem", "&vyhledat výročí...", "Ctrl+F", true },
        });
}

TEST_F(MenuTableTest, TrayMenu)
{
    expectMenu(menu(*form, "PopupMenu2"),
        {
            { "WindowRestoreAction", "&Obnovit", "", true },
            { "Oaplikaci1", "&O aplikaci...", "", true },
            { "N4", "-", "", true },
            { "Konec1", "&Konec", "", true },
        });
    EXPECT_EQ(menu(*form, "PopupMenu2")->defaultAction(), action(*form, "WindowRestoreAction"));
}

TEST_F(MenuTableTest, EveryShortcutOfTheMenuIsAlsoOnTheWindow)
{
    const QList<QAction*> onWindow = form->actions();
    QList<QMenu*> menus { menu(*form, "PopupMenu1"), menu(*form, "CalendarMenu"), menu(*form, "Datovsoubory1"),
        menu(*form, "GoToMenu") };
    for (QMenu* menu : menus)
        for (QAction* a : menu->actions()) {
            if (!a->shortcut().isEmpty()) {
                EXPECT_TRUE(onWindow.contains(a)) << a->objectName().toStdString();
            }
        }
}

} // namespace
