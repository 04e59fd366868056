#include "support/Accessibility.h"
#include "ShellFakes.h"
#include "shell/FindDialog.h"
#include "shell/MainForm.h"
#include "shell/SearchProgress.h"
#include "shell/ShellAdapters.h"

#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QDate kWednesday(2025, 3, 5);

class AccessibilityTest : public ::testing::Test, protected FormFakes {
protected:
    std::unique_ptr<TMainForm> make()
    {
        auto form = std::make_unique<TMainForm>(czechServices());
        form->move(10, 10);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }
};

// The widget's accessible object: the program's name, the day as description and text,
// following every step of the day (that it is announced, the AT-SPI test hears).
TEST_F(AccessibilityTest, TheWidgetReadsTheDayAndFollowsEachStep)
{
    auto form = make();
    QAccessibleInterface* widget = QAccessible::queryAccessibleInterface(form.get());
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->text(QAccessible::Name), QStringLiteral("Datorka"));
    EXPECT_EQ(widget->role(), QAccessible::Window);
    EXPECT_TRUE(widget->state().focusable);
    EXPECT_EQ(widget->text(QAccessible::Description), FakePanel::readingOf(kWednesday));
    QAccessibleTextInterface* text = widget->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), FakePanel::readingOf(kWednesday));
    EXPECT_EQ(text->text(4, 8), QStringLiteral("2025"));

    const struct {
        Qt::Key key;
        int days; // from the Wednesday
    } steps[] = { { Qt::Key_PageDown, 7 }, { Qt::Key_Up, 6 }, { Qt::Key_Home, 0 }, { Qt::Key_Down, 1 },
        { Qt::Key_PageUp, -6 } };
    for (const auto& s : steps) {
        QTest::keyClick(form.get(), s.key);
        const QString reading = FakePanel::readingOf(kWednesday.addDays(s.days));
        EXPECT_EQ(widget->text(QAccessible::Description), reading) << s.days;
        EXPECT_EQ(text->text(0, -1), reading) << s.days;
        EXPECT_EQ(text->characterCount(), reading.size()) << s.days;
    }
}

// With the real composition the reading is the day's text, changed data included.
TEST(AccessibleDayPanel, ReadsTheComposedDay)
{
    EngineFakes fakes;
    fakes.stored.laterStart();
    // The panel keeps the regional settings it is given: they live as long as it.
    const Regional czech(Regional::Czech);
    ComposedDayPanel panel { czech };
    TMainForm form(fakes.services(&panel));
    QAccessibleInterface* widget = QAccessible::queryAccessibleInterface(&form);
    ASSERT_NE(widget, nullptr);
    const QString reading = widget->text(QAccessible::Description);
    EXPECT_TRUE(reading.startsWith(QStringLiteral("Dnes je středa 5. března 2025. Svátek má Kazimír. čtvrtek 6. 3. ")))
        << reading.toStdString();

    form.setTag(-1);
    form.RenderDayPanel(false);
    EXPECT_TRUE(
        widget->text(QAccessible::Description)
            .startsWith(QStringLiteral("Včera bylo úterý 4. března 2025. Svátek má Stela. středa 5. 3. Kazimír.")))
        << widget->text(QAccessible::Description).toStdString();
}

// A Slovak user's panel speaks Slovak, and so does what a reader hears: the heading, the
// weekdays and months, the name day and the following days, in the words the picture
// draws.
TEST(AccessibleDayPanel, ReadsASlovakUsersDayInSlovak)
{
    EngineFakes fakes;
    fakes.stored.laterStart();
    // The panel keeps the regional settings it is given: they live as long as it.
    const Regional slovak(Regional::Slovak);
    ComposedDayPanel panel { slovak };
    TMainForm::Services services = fakes.services(&panel);
    services.slovakUser = true;
    services.regional = slovak;
    TMainForm form(services);
    QAccessibleInterface* widget = QAccessible::queryAccessibleInterface(&form);
    ASSERT_NE(widget, nullptr);
    const QString today = widget->text(QAccessible::Description);
    EXPECT_TRUE(today.startsWith(QStringLiteral("Dnes je streda 5. marca 2025. Meniny má "))) << today.toStdString();
    EXPECT_TRUE(today.contains(QStringLiteral(" štvrtok 6. 3. "))) << today.toStdString();
    EXPECT_FALSE(today.contains(QStringLiteral("Svátek má"))) << today.toStdString();

    form.setTag(1);
    form.RenderDayPanel(false);
    const QString tomorrow = widget->text(QAccessible::Description);
    EXPECT_TRUE(tomorrow.startsWith(QStringLiteral("Zajtra bude štvrtok 6. marca 2025. Meniny má ")))
        << tomorrow.toStdString();
    EXPECT_EQ(widget->textInterface()->text(0, -1), tomorrow);
}

// The context menu opens from the keyboard: Shift+F10, the Menu key, and a menu request
// the platform makes of the Menu key, all at the same place by the widget.
TEST_F(AccessibilityTest, TheMenuKeyOpensTheContextMenu)
{
    auto form = make();
    QMenu* contextMenu = menu(*form, "PopupMenu1");
    const std::function<void()> openers[] = {
        [&] { QTest::keyClick(form.get(), Qt::Key_F10, Qt::ShiftModifier); },
        [&] { QTest::keyClick(form.get(), Qt::Key_Menu); },
        [&] {
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), form->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(form.get(), &request);
        },
    };
    for (const auto& open : openers) {
        open();
        EXPECT_TRUE(contextMenu->isVisible());
        EXPECT_EQ(contextMenu->pos(), QPoint(10 + 152, 10 + 31));
        contextMenu->hide();
    }
    // A click opens it where the mouse is.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(30, 40), form->mapToGlobal(QPoint(30, 40)));
    QApplication::sendEvent(form.get(), &click);
    EXPECT_EQ(contextMenu->pos(), form->mapToGlobal(QPoint(30, 40)));
    contextMenu->hide();
    EXPECT_EQ(form->focusPolicy(), Qt::StrongFocus);
}

} // namespace

namespace {

// The widget's menus, the Find dialog and the progress window: every control named in
// Czech with its role; the animation is busy while it plays.
TEST_F(AccessibilityTest, MenusAndDialogsNameTheirControls)
{
    auto form = make();
    TFindDialog find(form.get());
    TSearchProgressForm progress(form.get(), SearchProgressTexts::kCaption, -1);
    const struct {
        QWidget* window;
        std::vector<AccessibleRow> rows;
    } windows[] = {
        { menu(*form, "PopupMenu1"),
            { { "Nabídka Datorky", QAccessible::PopupMenu }, { "Vždy na vrchu", QAccessible::MenuItem },
                { "Upozornit předem", QAccessible::MenuItem }, { "Přehled výročí", QAccessible::MenuItem },
                { "Změnit datum", QAccessible::MenuItem }, { "Nápověda", QAccessible::MenuItem },
                { "Konec", QAccessible::MenuItem } } },
        { menu(*form, "PopupMenu2"),
            { { "Nabídka ikony v oznamovací oblasti", QAccessible::PopupMenu },
                { "Obnovit", QAccessible::MenuItem } } },
        { menu(*form, "GoToMenu"),
            { { "Změnit datum", QAccessible::PopupMenu }, { "další týden", QAccessible::MenuItem },
                { "vyhledat výročí...", QAccessible::MenuItem } } },
        { &find,
            { { "Najít", QAccessible::Dialog }, { "Najít:", QAccessible::EditableText },
                { "Pouze celá slova", QAccessible::CheckBox }, { "Směr", QAccessible::Grouping },
                { "Nahoru", QAccessible::RadioButton }, { "Dolů", QAccessible::RadioButton },
                { "Najít další", QAccessible::Button }, { "Storno", QAccessible::Button } } },
        { &progress,
            { { "Hledám výročí", QAccessible::Dialog }, { "Probíhá hledání", QAccessible::Animation },
                { "Storno", QAccessible::Button } } },
    };
    for (const auto& w : windows)
        expectNamed(*w.window, w.rows);

    auto* animation = progress.findChild<FindAnimation*>();
    ASSERT_NE(animation, nullptr);
    QAccessibleInterface* busy = QAccessible::queryAccessibleInterface(animation);
    EXPECT_TRUE(busy->state().busy);
    animation->stop();
    EXPECT_FALSE(busy->state().busy);
}

} // namespace
