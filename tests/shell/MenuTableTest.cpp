#include "ShellFakes.h"
#include "shell/MainForm.h"
#include "support/ModalWindow.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <functional>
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

    // A desktop with a tray, as most users have: every item is offered.
    void SetUp() override
    {
        TMainForm::Services s = czechServices();
        s.createTray = true;
        form = std::make_unique<TMainForm>(std::move(s));
    }
};

// The order and the texts of the context menu; the commands without a handler would be
// shown disabled; the maintenance items and the keyboard's menu item are not shown.
TEST_F(MenuTableTest, TheContextMenuAsTheUserSeesIt)
{
    const QStringList expected {
        "&Vždy na vrchu\tCtrl+T",
        "&Spouštět při startu\tCtrl+S",
        "Spouště&t minimalizovaně\tCtrl+M",
        "&Upozornit předem",
        "  &neupozorňovat",
        "  &1 den",
        "  &2 dny",
        "  &3 dny",
        "  &týden",
        "  1&4 dní",
        "  3&0 dní",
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
        "  &Zveřejnit veřejné svátky a výročí na serveru...",
        "  Adresa &serveru pro zveřejnění...",
        "  -",
        "  Sloučení osobních svátků a výročí...",
        "  Sloučení veřejných svátků a výročí....",
        "  Sloučení osobních svátků a výročí s kalendářem (iCalendar)...",
        "  Sloučení veřejných svátků a výročí s kalendářem (iCalendar)...",
        "  Sloučení osobních svátků a výročí s kontakty (vCard)...",
        "  Sloučení veřejných svátků a výročí s kontakty (vCard)...",
        "-",
        "&Minimalizovat\tEsc",
        "&Přehled výročí\tEnter",
        "&Balíčky\tAlt+B",
        "Odebírané ka&lendáře...",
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

// Every key the menu shows works on the widget while the menu is closed: it triggers
// its item, and so the item's command (what each command does is tested with it). A
// window a command opens is closed at once.
TEST_F(MenuTableTest, EveryKeyTheMenuShowsTriggersItsItemOnTheWidget)
{
    QList<QAction*> withKeys;
    const std::function<void(const QMenu*)> collect = [&](const QMenu* m) {
        for (QAction* a : m->actions()) {
            if (!a->isVisible())
                continue;
            if (const QMenu* sub = QMenu::menuInAction(a))
                collect(sub);
            else if (!a->shortcuts().isEmpty())
                withKeys.append(a);
        }
    };
    collect(menu(*form, "PopupMenu1"));
    ASSERT_FALSE(withKeys.isEmpty());
    for (QAction* item : std::as_const(withKeys)) {
        for (const QKeySequence& key : item->shortcuts()) {
            SCOPED_TRACE(item->objectName().toStdString() + " " + key.toString().toStdString());
            // Some commands hide the widget (Esc, Ctrl+T); the keys work while it is active.
            form->showNormal();
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            QSignalSpy triggered(item, &QAction::triggered);
            UseModal<QDialog>([&] { QTest::keySequence(form.get(), key); }, [](QDialog& window) { window.reject(); });
            EXPECT_EQ(triggered.count(), 1);
        }
    }
}

// The calendar items choose one calendar, either way, and show which.
TEST_F(MenuTableTest, TheCalendarItemsChooseOneCalendar)
{
    QAction* czech = action(*form, "CalendarCzechItem");
    QAction* slovak = action(*form, "CalendarSlovakItem");
    for (int round = 0; round < 2; ++round) {
        slovak->trigger();
        EXPECT_EQ(panel.lastCalendar, 1);
        EXPECT_TRUE(slovak->isChecked());
        EXPECT_FALSE(czech->isChecked());
        czech->trigger();
        EXPECT_EQ(panel.lastCalendar, 0);
        EXPECT_TRUE(czech->isChecked());
        EXPECT_FALSE(slovak->isChecked());
    }
}

} // namespace
