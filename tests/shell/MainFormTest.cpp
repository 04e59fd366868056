#include "shell/MainForm.h"
#include "ShellFakes.h"
#include "shell/TrayIcon.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// 2025-03-05 is a Wednesday without a holiday; Kazimír in the Czech calendar,
// Fridrich in the Slovak one (resources/namedays/*.tsv).
const QDate kWednesday(2025, 3, 5);

class MainFormTest : public ::testing::Test, protected FormFakes {
protected:
    std::function<void(TMainForm&)> locationSteps;
    bool slovak = false;
    int quits = 0;

    std::unique_ptr<TMainForm> make()
    {
        TMainForm::Services s = services();
        s.programFolder = QStringLiteral(DATORKA_BINARY_DIR);
        s.executablePath = QStringLiteral("/opt/datorka/Kalendo");
        s.locationSteps = locationSteps;
        s.slovakUser = slovak;
        s.regional = Regional(Regional::Czech);
        s.quitApplication = [this] { ++quits; };
        return std::make_unique<TMainForm>(std::move(s));
    }
};

TEST_F(MainFormTest, StartUpReloadsAndDrawsBeforeAndAfterTheDataLocations)
{
    locationSteps = [this](TMainForm& form) {
        log.append(QStringLiteral("locations"));
        EXPECT_EQ(form.ShownDate(), kWednesday); // the first picture is already there
    };
    auto form = make();
    const QStringList expected { "reload 2025-03-05", "render 2025-03-05", "locations", "reload 2025-03-05",
        "render 2025-03-05" };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(form->size(), QSize(246, 276));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Datorka"));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(form->Timer.isActive());
    EXPECT_EQ(form->Timer.interval(), 60000);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(MainFormTest, AnErrorInTheLocationStepsIsShownAndTheWindowStillComesUp)
{
    locationSteps = [](TMainForm&) { throw DatorkaError(QStringLiteral("Přístup odepřen.")); };
    prompter.expectMessage(QStringLiteral("Přístup odepřen."));
    auto form = make();
    EXPECT_TRUE(prompter.done());
    // The second reload and draw do not run; the first picture stays.
    EXPECT_EQ(log, (QStringList { "reload 2025-03-05", "render 2025-03-05" }));
    EXPECT_EQ(form->ShownDate(), kWednesday);
}

TEST_F(MainFormTest, AFailedRenderIsNotRepeatedForTheSameDayUntilForced)
{
    auto form = make();
    log.clear();
    panel.fail = true;
    form->setTag(1);
    EXPECT_THROW(form->RenderDayPanel(false), DatorkaError);
    // The day counts as shown, so the minute timer and unforced redraws do not raise the
    // same error again and again.
    EXPECT_EQ(form->ShownDate(), kWednesday.addDays(1));
    form->RenderDayPanel(false);
    form->TimerTimer();
    EXPECT_EQ(log, (QStringList { "render 2025-03-06" }));
    panel.fail = false;
    form->RenderDayPanel(true);
    EXPECT_EQ(log.last(), QStringLiteral("render 2025-03-06"));
    EXPECT_EQ(log.size(), 2);
}

TEST_F(MainFormTest, PositionFromTheSettings)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint centred(screen.x() + (screen.width() - 246) / 2, screen.y() + (screen.height() - 276) / 2);
    struct Case {
        const char* what;
        bool keyOpens;
        QVariant x, y;
        QPoint expected;
    };
    const Case cases[] = {
        { "no program key: designed place", false, 40, 50, QPoint(308, 193) },
        { "no values: centred", true, QVariant(), QVariant(), centred },
        { "stored", true, 40, 50, QPoint(40, 50) },
        { "x stored as text: centred across", true, QStringLiteral("40"), 50, QPoint(centred.x(), 50) },
        { "partly on the screen is kept", true, -100, -100, QPoint(-100, -100) },
        { "on a monitor that is gone: centred", true, screen.right() + 500, 20, centred },
        { "far above the screen: centred", true, 10, -5000, centred },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.keyOpens = c.keyOpens;
        settings.values.clear();
        if (c.x.isValid())
            settings.values[QStringLiteral("XPos")] = c.x;
        if (c.y.isValid())
            settings.values[QStringLiteral("YPos")] = c.y;
        auto form = make();
        EXPECT_EQ(form->pos(), c.expected);
    }
}

TEST_F(MainFormTest, StayOnTopCountsOnlyAsAnInteger)
{
    settings.values[QStringLiteral("StayOnTop")] = QStringLiteral("1");
    EXPECT_FALSE(make()->stayOnTop());
    settings.values[QStringLiteral("StayOnTop")] = 1;
    auto form = make();
    EXPECT_TRUE(form->stayOnTop());
    EXPECT_EQ(form->mask(), TMainForm::ShapeOf(panel.Skin()));
}

TEST_F(MainFormTest, TheShapeIsTheSkinWithoutItsMagenta)
{
    auto form = make();
    const QImage skin = panel.Skin();
    const QRegion shape = form->mask();
    ASSERT_FALSE(shape.isEmpty());
    for (const QPoint p : { QPoint(0, 0), QPoint(245, 275), QPoint(120, 140), QPoint(20, 30), QPoint(5, 150) })
        EXPECT_EQ(shape.contains(p), skin.pixel(p) != qRgb(255, 0, 255)) << p.x() << "," << p.y();
}

TEST_F(MainFormTest, StayOnTopKeepsTheShapeAndTheWindow)
{
    auto form = make();
    form->move(30, 40);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QRegion shape = TMainForm::ShapeOf(panel.Skin());
    for (bool expected : { true, false }) {
        form->StayOnTopItem->trigger();
        EXPECT_EQ(form->stayOnTop(), expected);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->mask(), shape);
        EXPECT_EQ(form->pos(), QPoint(30, 40));
        form->PopupMenu1Popup();
        EXPECT_EQ(form->StayOnTopItem->isChecked(), expected);
    }
}

TEST_F(MainFormTest, CalendarAfterTheUserLanguage)
{
    for (bool sk : { false, true }) {
        slovak = sk;
        auto form = make();
        EXPECT_EQ(form->FCalendar(), sk ? 1 : 0);
        EXPECT_EQ(form->CalendarSlovakItem->isChecked(), sk);
        EXPECT_EQ(form->CalendarCzechItem->isChecked(), !sk);
    }
}

TEST_F(MainFormTest, SwitchingToTheActiveCalendarDoesNothing)
{
    auto form = make();
    log.clear();
    form->CalendarCzechItem->trigger();
    EXPECT_TRUE(log.isEmpty());
    form->CalendarSlovakItem->trigger();
    EXPECT_EQ(log, QStringList { "render 2025-03-05" }); // redraw only, no reload
    EXPECT_EQ(form->FCalendar(), 1);
    EXPECT_TRUE(form->CalendarSlovakItem->isChecked());
    EXPECT_FALSE(form->CalendarCzechItem->isChecked());
}

TEST_F(MainFormTest, MidnightTurnsTheWidgetToTheNewDay)
{
    clock.setNow(QDateTime(kWednesday, QTime(23, 59)));
    auto form = make();
    form->show();
    form->setTag(3); // the user looks three days ahead
    form->RenderDayPanel(false);
    log.clear();
    form->TimerTimer();
    EXPECT_TRUE(log.isEmpty()) << "same day: nothing happens";
    EXPECT_EQ(form->Tag(), 3);

    form->MinimalizeItemClick();
    clock.setNow(QDateTime(kWednesday.addDays(1), QTime(0, 0, 30)));
    form->TimerTimer();
    EXPECT_EQ(form->Tag(), 0);
    EXPECT_EQ(log, (QStringList { "reload 2025-03-06", "render 2025-03-06" }));
    EXPECT_EQ(form->ShownDate(), QDate(2025, 3, 6));
    EXPECT_TRUE(form->isVisible()) << "restored at the change of day";
    EXPECT_FALSE(form->WindowRestoreAction->isEnabled());
}

TEST_F(MainFormTest, MidnightLeavesAHiddenWidgetHiddenWhenItStartsMinimised)
{
    settings.values[QStringLiteral("StartMinimized")] = QStringLiteral("1");
    auto form = make();
    ASSERT_TRUE(form->startsHidden());
    clock.setToday(kWednesday.addDays(1));
    form->TimerTimer();
    EXPECT_EQ(form->ShownDate(), kWednesday.addDays(1));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainFormTest, StartMinimised)
{
    settings.values[QStringLiteral("StartMinimized")] = QStringLiteral("1");
    auto form = make();
    EXPECT_TRUE(form->startsHidden());
    EXPECT_TRUE(form->StartMinimizedItem->isChecked());
    EXPECT_TRUE(form->WindowRestoreAction->isEnabled());

    form->StartMinimizedItem->trigger();
    EXPECT_EQ(settings.values.value(QStringLiteral("StartMinimized")), QVariant(QStringLiteral("0")));
    form->StartMinimizedItem->trigger();
    EXPECT_EQ(settings.values.value(QStringLiteral("StartMinimized")), QVariant(QStringLiteral("1")));

    settings.values.clear();
    auto normal = make();
    EXPECT_FALSE(normal->startsHidden());
    EXPECT_FALSE(normal->WindowRestoreAction->isEnabled());
}

TEST_F(MainFormTest, StartMinimisedThatCannotBeStoredKeepsItsMark)
{
    auto form = make();
    settings.failWrites = true;
    prompter.expectMessage(QString::fromUtf8("Nastavení „Spouštět minimalizovaně“ nelze uložit.\npřístup odepřen"));
    form->StartMinimizedItem->trigger();
    EXPECT_TRUE(prompter.done());
    EXPECT_FALSE(form->StartMinimizedItem->isChecked());
}

TEST_F(MainFormTest, AutoStartWritesAndRemovesTheEntry)
{
    settings.autoStart = true;
    auto form = make();
    EXPECT_TRUE(form->AutoStartItem->isChecked());
    form->AutoStartItem->trigger();
    EXPECT_FALSE(settings.autoStart);
    form->AutoStartItem->trigger();
    EXPECT_TRUE(settings.autoStart);
    EXPECT_EQ(settings.autoStartPath, QStringLiteral("/opt/datorka/Kalendo"));
}

TEST_F(MainFormTest, AutoStartThatCannotBeStoredPutsTheMarkBackAndSaysWhy)
{
    auto form = make();
    settings.failAutoStart = true;
    prompter.expectMessage(QString::fromUtf8("Spouštění při startu systému nelze zapnout.\nSoubor nelze zapsat."));
    form->AutoStartItem->trigger();
    EXPECT_TRUE(prompter.done());
    EXPECT_FALSE(form->AutoStartItem->isChecked());
    EXPECT_FALSE(settings.autoStart);
    ASSERT_FALSE(prompter.shown().isEmpty());
    EXPECT_EQ(prompter.shown().last().messageKind, MessageKind::Error);
}

TEST_F(MainFormTest, MinimiseAndRestore)
{
    auto form = make();
    form->show();
    form->ActionList1Update();
    EXPECT_FALSE(form->WindowRestoreAction->isEnabled());
    form->CoolTrayIconDblClick(); // showing: only to the front
    EXPECT_TRUE(form->isVisible());

    form->MinimalizeItemClick();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->WindowRestoreAction->isEnabled());
    form->CoolTrayIconDblClick();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->WindowRestoreAction->isEnabled());

    form->MinimalizeItemClick();
    form->WindowRestoreAction->trigger(); // "&Obnovit" of the tray menu
    EXPECT_TRUE(form->isVisible());
}

TEST_F(MainFormTest, ATrayClickBringsTheShownWidgetForwardButDoesNotRestoreIt)
{
    auto form = make();
    form->show();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form->CoolTrayIconClick();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));

    form->MinimalizeItemClick();
    form->CoolTrayIconClick();
    EXPECT_FALSE(form->isVisible()) << "a single click leaves the tray alone";
}

TEST_F(MainFormTest, ShortcutsWorkWithoutOpeningTheMenu)
{
    auto form = make();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(form->stayOnTop());
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(settings.autoStart);
    QTest::keyClick(form.get(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(settings.values.value(QStringLiteral("StartMinimized")), QVariant(QStringLiteral("1")));
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->PopupMenu1->isVisible());
}

TEST_F(MainFormTest, ShiftF10OpensTheMenuAtTheFixedPlace)
{
    auto form = make();
    form->move(10, 10);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    for (Qt::KeyboardModifiers mods :
        { Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::ShiftModifier | Qt::ControlModifier }) {
        QTest::keyClick(form.get(), Qt::Key_F10, mods);
        EXPECT_TRUE(form->PopupMenu1->isVisible());
        EXPECT_EQ(form->PopupMenu1->pos(), QPoint(10 + 152, 10 + 31));
        form->PopupMenu1->hide();
    }
    form->DisplayMenuIetm->trigger();
    EXPECT_TRUE(form->PopupMenu1->isVisible());
    EXPECT_EQ(form->PopupMenu1->pos(), QPoint(162, 41));
    form->PopupMenu1->hide();
}

TEST_F(MainFormTest, DraggingStartsAfterFivePixels)
{
    auto form = make();
    form->move(100, 100);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::mousePress(form.get(), Qt::LeftButton, {}, QPoint(120, 140));
    QMouseEvent small(
        QEvent::MouseMove, QPointF(123, 142), form->mapToGlobal(QPointF(123, 142)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(form.get(), &small);
    EXPECT_EQ(form->pos(), QPoint(100, 100)) << "within the tolerance the window stays";
    QMouseEvent far(QEvent::MouseMove, QPointF(123, 142), form->mapToGlobal(QPointF(120, 140)) + QPointF(30, 20),
        Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(form.get(), &far);
    EXPECT_EQ(form->pos(), QPoint(130, 120));
    QTest::mouseRelease(form.get(), Qt::LeftButton, {}, QPoint(150, 160));
}

TEST_F(MainFormTest, QuitStoresTheWindowSettings)
{
    auto form = make();
    form->move(77, 88);
    form->show();
    form->StayOnTopItem->trigger();
    form->KonecItem->trigger();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(settings.values.value(QStringLiteral("XPos")), QVariant(77));
    EXPECT_EQ(settings.values.value(QStringLiteral("YPos")), QVariant(88));
    EXPECT_EQ(settings.values.value(QStringLiteral("StayOnTop")), QVariant(1));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainFormTest, SettingsThatCannotBeStoredAtQuitAreIgnored)
{
    auto form = make();
    settings.failWrites = true;
    form->show();
    form->close();
    EXPECT_EQ(settings.windowWrites, 1);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(MainFormTest, AboutWithoutTheLibraryShowsTheLoaderReason)
{
    // A folder without Infopak.
    const QString empty = QDir::tempPath() + QStringLiteral("/datorka-no-infopak");
    QDir().mkpath(empty);
    TMainForm::Services s = services();
    s.programFolder = empty;
    s.createTray = false;
    TMainForm lonely(std::move(s));
    prompter.expectMessage(QString());
    lonely.AboutItem->trigger();
    ASSERT_TRUE(prompter.done());
    const QString text = prompter.shown().last().text;
    EXPECT_TRUE(text.contains(empty + QStringLiteral("/Infopak.so"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("No such file"))) << text.toStdString();
}

TEST_F(MainFormTest, AboutShowsTheInfoWindowOfTheLibrary)
{
    auto form = make();
    QString seen;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            seen = w->windowTitle();
            QTest::keyClick(w, Qt::Key_Escape);
        }
    });
    closer.start(20);
    form->AboutItem->trigger();
    EXPECT_EQ(seen, QStringLiteral("O aplikaci..."));
    EXPECT_TRUE(prompter.shown().isEmpty());
}

} // namespace
