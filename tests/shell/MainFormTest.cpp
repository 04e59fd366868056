#include "shell/MainForm.h"
#include "InfopakBuildId.h"
#include "ShellFakes.h"
#include "platform/Registry.h"
#include "shell/TrayIcon.h"
#include "support/ModalWindow.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// 2025-03-05 is a Wednesday without a holiday; Kazimír in the Czech calendar,
// Fridrich in the Slovak one (resources/namedays/*.tsv).
const QDate kWednesday(2025, 3, 5);

class MainFormTest : public ::testing::Test, protected FormFakes {
protected:
    bool slovak = false;
    bool withTray = true;
    int quits = 0;

    std::unique_ptr<TMainForm> make(ShellSettings* settings = nullptr)
    {
        TMainForm::Services s = services(settings);
        s.programFolder = QStringLiteral(DATORKA_BINARY_DIR);
        s.infopakBuildId = QByteArrayLiteral(DATORKA_INFOPAK_BUILD_ID);
        s.executablePath = QStringLiteral("/opt/datorka/Kalendo");
        s.slovakUser = slovak;
        s.regional = Regional(Regional::Czech);
        s.quitApplication = [this] { ++quits; };
        s.createTray = withTray;
        s.windowPlaceable = placeable;
        return std::make_unique<TMainForm>(std::move(s));
    }
    std::optional<bool> placeable = true;
};

TEST_F(MainFormTest, StartUpReloadsAndDrawsOnceTheDataLocationsAreKnown)
{
    // No public data file chosen yet: the start asks for it, then draws the day once.
    stored.machine().deleteValue(RegistryKeys::kProgram, QStringLiteral("PublicDataFile"));
    prompter.expectFile(std::nullopt).expectMessage(LocationTexts::kPublicDeclined);
    prompter.onShown = [this](const ScriptedPrompter::Shown&) { log.append(QStringLiteral("question")); };
    auto form = make();
    EXPECT_TRUE(prompter.done());
    const QStringList expected { "question", "question", "reload 2025-03-05", "render 2025-03-05" };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(form->size(), QSize(246, 276));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Datorka"));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(child<QTimer>(*form, "Timer")->isActive());
    EXPECT_EQ(child<QTimer>(*form, "Timer")->interval(), 60000);
}

TEST_F(MainFormTest, AnErrorDuringTheStartIsShownAndTheWindowStillComesUp)
{
    occurrences.failingReload = 1; // the reload after the data locations
    prompter.expectMessage(QStringLiteral("Soubor není datovým souborem programu Datorka."));
    auto form = make();
    EXPECT_TRUE(prompter.done());
    // The day is drawn all the same, without the lines of the file that failed.
    EXPECT_EQ(log, (QStringList { "reload 2025-03-05", "render 2025-03-05" }));
    EXPECT_EQ(shown(*form).pixel(FakePanel::kMark), FakePanel::markOf(kWednesday));
    EXPECT_TRUE(child<QTimer>(*form, "Timer")->isActive());
}

TEST_F(MainFormTest, AnUnchangedDayIsDrawnOnceUnlessForced)
{
    auto form = make();
    log.clear();
    form->RenderDayPanel(false);
    EXPECT_TRUE(log.isEmpty());
    form->RenderDayPanel(true);
    form->setTag(1);
    form->RenderDayPanel(false);
    // The day changes at midnight with the same Tag: a new day to draw.
    clock.setToday(kWednesday.addDays(1));
    form->RenderDayPanel(false);
    EXPECT_EQ(log, (QStringList { "render 2025-03-05", "render 2025-03-06", "render 2025-03-07" }));
    EXPECT_EQ(shown(*form).pixel(FakePanel::kMark), FakePanel::markOf(QDate(2025, 3, 7)));
}

// Messages waiting when a drawing starts are let through once, before the work; a
// drawing they ask for is dropped, not queued.
TEST_F(MainFormTest, ADrawingAskedForWhileDrawingIsDropped)
{
    auto form = make();
    log.clear();
    QMetaObject::invokeMethod(
        form.get(),
        [&] {
            log.append(QStringLiteral("waiting message"));
            form->setTag(2);
            form->RenderDayPanel(true);
        },
        Qt::QueuedConnection);
    form->RenderDayPanel(true);
    EXPECT_EQ(log, (QStringList { "waiting message", "render 2025-03-07" }));
    form->RenderDayPanel(false); // lets messages through, then finds the day unchanged
    EXPECT_EQ(log.size(), 2);
}

TEST_F(MainFormTest, AFailedRenderIsNotRepeatedForTheSameDayUntilForced)
{
    auto form = make();
    log.clear();
    panel.fail = true;
    form->setTag(1);
    EXPECT_THROW(form->RenderDayPanel(false), DatorkaError);
    // The day counts as shown, so the minute timer and unforced redraws do not raise the
    // same error again and again; the last good picture stays.
    form->RenderDayPanel(false);
    fire(*form, "Timer");
    EXPECT_EQ(log, (QStringList { "render 2025-03-06" }));
    EXPECT_EQ(shown(*form).pixel(FakePanel::kMark), FakePanel::markOf(kWednesday));
    EXPECT_TRUE(prompter.shown().isEmpty());
    panel.fail = false;
    form->RenderDayPanel(true);
    EXPECT_EQ(log.last(), QStringLiteral("render 2025-03-06"));
    EXPECT_EQ(log.size(), 2);
    EXPECT_EQ(shown(*form).pixel(FakePanel::kMark), FakePanel::markOf(QDate(2025, 3, 6)));
}

// A midnight tick among the messages a drawing lets through moves the day and sets Tag
// back to 0; the drawing shows that day, although the tick's own drawing was dropped.
TEST_F(MainFormTest, AMidnightTickAmongTheWaitingMessagesIsDrawn)
{
    clock.setNow(QDateTime(kWednesday, QTime(23, 59)));
    auto form = make();
    form->setTag(1);
    form->RenderDayPanel(false); // tomorrow, Thursday
    log.clear();
    clock.setNow(QDateTime(kWednesday.addDays(1), QTime(0, 0, 30)));
    QMetaObject::invokeMethod(child<QTimer>(*form, "Timer"), "timeout", Qt::QueuedConnection);
    // Thursday is the day drawn last, but now as today.
    form->RenderDayPanel(false);
    EXPECT_EQ(form->Tag(), 0);
    EXPECT_EQ(log, (QStringList { "reload 2025-03-06", "render 2025-03-06" }));
    EXPECT_EQ(panel.lastTag, 0);
}

// A damaged data file found by the midnight reload: one error box, not one a minute;
// the new day is drawn all the same.
TEST_F(MainFormTest, AMidnightReloadThatFailsIsToldOnce)
{
    auto form = make();
    form->show();
    occurrences.failingReload = 2; // the start's went well
    clock.setToday(kWednesday.addDays(1));
    log.clear();
    prompter.expectMessage(QStringLiteral("Soubor není datovým souborem programu Datorka."));
    for (int minute = 0; minute < 3; ++minute)
        fire(*form, "Timer");
    EXPECT_TRUE(prompter.done());
    EXPECT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(log, (QStringList { "reload 2025-03-06", "render 2025-03-06" }));
    EXPECT_EQ(shown(*form).pixel(FakePanel::kMark), FakePanel::markOf(QDate(2025, 3, 6)));
}

// Memory that runs out in a command is told in plain words (not "std::bad_alloc"), and
// the widget goes on with the next one.
TEST_F(MainFormTest, ACommandThatRunsOutOfMemoryIsToldPlainlyAndTheWidgetGoesOn)
{
    auto form = make();
    form->show();
    occurrences.failingReload = 2;
    occurrences.failingForMemory = true;
    clock.setToday(kWednesday.addDays(1));
    prompter.expectMessage(QString::fromUtf8("Pro tuto operaci není dost volné paměti; operace byla přerušena."));
    fire(*form, "Timer");
    EXPECT_TRUE(prompter.done());
    clock.setToday(kWednesday.addDays(2));
    log.clear();
    fire(*form, "Timer");
    EXPECT_EQ(log, (QStringList { "reload 2025-03-07", "render 2025-03-07" }));
    EXPECT_EQ(prompter.shown().size(), 1);
}

TEST_F(MainFormTest, PositionFromTheSettings)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint centred(screen.x() + (screen.width() - 246) / 2, screen.y() + (screen.height() - 276) / 2);
    struct Case {
        const char* what;
        QVariant x, y;
        QPoint expected;
    };
    const Case cases[] = {
        { "no values: centred", QVariant(), QVariant(), centred },
        { "stored", 40, 50, QPoint(40, 50) },
        { "x stored as text: centred across", QStringLiteral("40"), 50, QPoint(centred.x(), 50) },
        { "partly on the screen is kept", -100, -100, QPoint(-100, -100) },
        { "on a monitor that is gone: centred", screen.right() + 500, 20, centred },
        { "far above the screen: centred", 10, -5000, centred },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stored.setUserValue(QStringLiteral("XPos"), c.x);
        stored.setUserValue(QStringLiteral("YPos"), c.y);
        auto form = make();
        EXPECT_EQ(form->pos(), c.expected);
    }
}

TEST_F(MainFormTest, WithoutTheUsersSettingsTheWindowKeepsItsDesignedPlace)
{
    // The user's settings cannot be opened: the window stays where it was designed, and
    // the start asks nothing about the private file.
    MemorySettings unreadable(prompter);
    unreadable.machine().createKey(RegistryKeys::kProgram);
    unreadable.machine().writeString(RegistryKeys::kProgram, QStringLiteral("PublicDataFile"), QString());
    unreadable.user().setReadOnly(QStringLiteral("přístup odepřen"));
    auto form = make(&unreadable.settings);
    EXPECT_EQ(form->pos(), QPoint(308, 193));
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(MainFormTest, StayOnTopCountsOnlyAsAnInteger)
{
    stored.setUserValue(QStringLiteral("StayOnTop"), QStringLiteral("1"));
    auto asText = make();
    EXPECT_FALSE(onTop(*asText));
    EXPECT_FALSE(action(*asText, "StayOnTopItem")->isChecked());
    stored.setUserValue(QStringLiteral("StayOnTop"), 1);
    auto form = make();
    EXPECT_TRUE(onTop(*form));
    EXPECT_EQ(form->mask(), SkinShape(panel.Skin()));
    // The mark shows the stored state before any menu opens, so the first Ctrl+T
    // switches it off.
    EXPECT_TRUE(action(*form, "StayOnTopItem")->isChecked());
    action(*form, "StayOnTopItem")->trigger();
    EXPECT_FALSE(onTop(*form));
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

TEST_F(MainFormTest, CtrlTSwitchesStayOnTopAndKeepsTheShapeAndTheWindow)
{
    auto form = make();
    form->move(30, 40);
    form->show();
    const QRegion shape = SkinShape(panel.Skin());
    QMenu* contextMenu = menu(*form, "PopupMenu1");
    for (bool expected : { true, false }) {
        SCOPED_TRACE(expected);
        // Switching recreates the native window: make it the active one again.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), Qt::Key_T, Qt::ControlModifier);
        EXPECT_EQ(onTop(*form), expected);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->mask(), shape);
        EXPECT_EQ(form->pos(), QPoint(30, 40));
        // The menu shows the state when it opens.
        action(*form, "StayOnTopItem")->setChecked(!expected);
        contextMenu->popup(form->pos());
        EXPECT_EQ(action(*form, "StayOnTopItem")->isChecked(), expected);
        contextMenu->hide();
    }
}

TEST_F(MainFormTest, CalendarAfterTheUserLanguage)
{
    for (bool sk : { false, true }) {
        SCOPED_TRACE(sk);
        slovak = sk;
        auto form = make();
        EXPECT_EQ(panel.lastCalendar, sk ? 1 : 0);
        EXPECT_EQ(action(*form, "CalendarSlovakItem")->isChecked(), sk);
        EXPECT_EQ(action(*form, "CalendarCzechItem")->isChecked(), !sk);
        EXPECT_TRUE(tray(*form)->hint().contains(sk ? QStringLiteral("Meniny má ") : QStringLiteral("Svátek má ")));
    }
}

TEST_F(MainFormTest, SwitchingToTheActiveCalendarDoesNothing)
{
    auto form = make();
    log.clear();
    action(*form, "CalendarCzechItem")->trigger();
    EXPECT_TRUE(log.isEmpty());
    action(*form, "CalendarSlovakItem")->trigger();
    EXPECT_EQ(log, QStringList { "render 2025-03-05" }); // redraw only, no reload
    EXPECT_EQ(panel.lastCalendar, 1);
    EXPECT_TRUE(action(*form, "CalendarSlovakItem")->isChecked());
    EXPECT_FALSE(action(*form, "CalendarCzechItem")->isChecked());
}

TEST_F(MainFormTest, MidnightTurnsTheWidgetToTheNewDay)
{
    clock.setNow(QDateTime(kWednesday, QTime(23, 59)));
    auto form = make();
    form->show();
    form->setTag(3); // the user looks three days ahead
    form->RenderDayPanel(false);
    log.clear();
    fire(*form, "Timer");
    EXPECT_TRUE(log.isEmpty()) << "same day: nothing happens";
    EXPECT_EQ(form->Tag(), 3);

    action(*form, "MinimalizeItem")->trigger();
    clock.setNow(QDateTime(kWednesday.addDays(1), QTime(0, 0, 30)));
    fire(*form, "Timer");
    EXPECT_EQ(form->Tag(), 0);
    EXPECT_EQ(log, (QStringList { "reload 2025-03-06", "render 2025-03-06" }));
    EXPECT_TRUE(form->isVisible()) << "restored at the change of day";
    EXPECT_FALSE(action(*form, "WindowRestoreAction")->isEnabled());
}

TEST_F(MainFormTest, MidnightLeavesAHiddenWidgetHiddenWhenItStartsMinimised)
{
    stored.setUserValue(QStringLiteral("StartMinimized"), QStringLiteral("1"));
    for (const bool trayAvailable : { true, false }) {
        SCOPED_TRACE(trayAvailable);
        trayHost.available = trayAvailable;
        clock.setToday(kWednesday);
        auto form = make();
        form->ShowAtStart();
        if (!trayAvailable) {
            // With no tray to start in it shows; the user puts it into the task bar.
            ASSERT_TRUE(form->isVisible() && !form->isMinimized());
            action(*form, "MinimalizeItem")->trigger();
        }
        ASSERT_FALSE(form->isVisible() && !form->isMinimized());
        clock.setToday(kWednesday.addDays(1));
        log.clear();
        fire(*form, "Timer");
        EXPECT_EQ(log, (QStringList { "reload 2025-03-06", "render 2025-03-06" }));
        // In the tray, or in the task bar when there is no tray.
        EXPECT_EQ(form->isVisible(), !trayAvailable);
        EXPECT_EQ(form->isMinimized(), !trayAvailable);
    }
}

// The lines the first picture left out are read once the window is painted, or at
// once when it starts hidden in the tray; not before.
TEST_F(MainFormTest, TheRestOfTheLinesFollowsTheFirstPaint)
{
    for (const bool hidden : { false, true }) {
        SCOPED_TRACE(hidden);
        stored.setUserValue(QStringLiteral("StartMinimized"), hidden ? QStringLiteral("1") : QVariant());
        occurrences.completions = 0;
        auto form = make();
        QCoreApplication::processEvents();
        EXPECT_EQ(occurrences.completions, 0);
        form->ShowAtStart();
        EXPECT_EQ(form->isVisible(), !hidden);
        if (!hidden) {
            QCoreApplication::processEvents();
            EXPECT_EQ(occurrences.completions, 0) << "not before the first paint";
            form->grab();
        }
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
        EXPECT_EQ(occurrences.completions, 1);
    }
}

// Where the source allows it, those lines are read on another thread and handed over on
// the window's thread through the event loop.
TEST_F(MainFormTest, TheRestOfTheLinesIsReadOnAnotherThread)
{
    occurrences.prepareOnWorker = true;
    auto form = make();
    form->ShowAtStart();
    form->grab();
    ASSERT_TRUE(QTest::qWaitFor([&] { return occurrences.handedOver > 0; }, 5000));
    EXPECT_NE(occurrences.preparedOn.load(), std::this_thread::get_id());
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    EXPECT_EQ(occurrences.handedOver, 1);
    EXPECT_EQ(occurrences.completions, 1);
}

TEST_F(MainFormTest, StartMinimised)
{
    stored.setUserValue(QStringLiteral("StartMinimized"), QStringLiteral("1"));
    auto form = make();
    form->ShowAtStart();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(action(*form, "StartMinimizedItem")->isChecked());
    EXPECT_TRUE(action(*form, "WindowRestoreAction")->isEnabled());

    action(*form, "StartMinimizedItem")->trigger();
    EXPECT_EQ(stored.userText(QStringLiteral("StartMinimized")), QStringLiteral("0"));
    action(*form, "StartMinimizedItem")->trigger();
    EXPECT_EQ(stored.userText(QStringLiteral("StartMinimized")), QStringLiteral("1"));

    stored.setUserValue(QStringLiteral("StartMinimized"), QVariant());
    auto normal = make();
    normal->ShowAtStart();
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(normal->isMinimized());
    EXPECT_FALSE(action(*normal, "WindowRestoreAction")->isEnabled());
}

TEST_F(MainFormTest, StartMinimisedThatCannotBeStoredKeepsItsMark)
{
    auto form = make();
    stored.user().setReadOnly(QStringLiteral("přístup odepřen"));
    // The settings in memory are named after the file they stand for.
    prompter.expectMessage(QString::fromUtf8("Nastavení „Spouštět minimalizovaně“ nelze uložit.\n"
                                             "Nastavení nelze uložit do „%1“: přístup odepřen")
                               .arg(Registry::userSettingsPath()));
    action(*form, "StartMinimizedItem")->trigger();
    EXPECT_TRUE(prompter.done());
    EXPECT_FALSE(action(*form, "StartMinimizedItem")->isChecked());
}

TEST_F(MainFormTest, AutoStartWritesAndRemovesTheEntry)
{
    stored.autostart().enable(QStringLiteral("/usr/bin/Kalendo"));
    auto form = make();
    EXPECT_TRUE(action(*form, "AutoStartItem")->isChecked());
    action(*form, "AutoStartItem")->trigger();
    EXPECT_FALSE(stored.autostart().isEnabled());
    action(*form, "AutoStartItem")->trigger();
    EXPECT_TRUE(stored.autostart().isEnabled());
    EXPECT_EQ(stored.autostart().programPath(), QStringLiteral("/opt/datorka/Kalendo"));
}

TEST_F(MainFormTest, AutoStartThatCannotBeStoredPutsTheMarkBackAndSaysWhy)
{
    auto form = make();
    // The entry's folder is a file: the entry cannot be written.
    QFile blocker(stored.dir.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    prompter.expectMessage(QString());
    action(*form, "AutoStartItem")->trigger();
    EXPECT_TRUE(prompter.done());
    EXPECT_TRUE(
        prompter.shown().last().text.startsWith(QString::fromUtf8("Spouštění při startu systému nelze zapnout.\n")))
        << prompter.shown().last().text.toStdString();
    EXPECT_FALSE(action(*form, "AutoStartItem")->isChecked());
    EXPECT_FALSE(stored.autostart().isEnabled());
    ASSERT_FALSE(prompter.shown().isEmpty());
    EXPECT_EQ(prompter.shown().last().messageKind, MessageKind::Error);
}

TEST_F(MainFormTest, MinimiseAndRestore)
{
    auto form = make();
    QAction* restore = action(*form, "WindowRestoreAction");
    form->show();
    EXPECT_FALSE(restore->isEnabled());
    Q_EMIT tray(*form)->doubleClicked(); // showing: only to the front
    EXPECT_TRUE(form->isVisible());

    action(*form, "MinimalizeItem")->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(restore->isEnabled());
    Q_EMIT tray(*form)->doubleClicked();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(restore->isEnabled());

    action(*form, "MinimalizeItem")->trigger();
    Q_EMIT tray(*form)->balloonClicked();
    EXPECT_TRUE(form->isVisible());

    action(*form, "MinimalizeItem")->trigger();
    restore->trigger(); // "&Obnovit" of the tray menu
    EXPECT_TRUE(form->isVisible());
}

// Trays that deliver no double click (StatusNotifierItem) must still bring the widget
// back: one click restores a hidden widget and brings a shown one forward.
TEST_F(MainFormTest, ATrayClickRestoresAHiddenWidgetAndBringsAShownOneForward)
{
    auto form = make();
    form->show();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    Q_EMIT tray(*form)->clicked();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));

    action(*form, "MinimalizeItem")->trigger();
    ASSERT_FALSE(form->isVisible());
    Q_EMIT tray(*form)->clicked();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(action(*form, "WindowRestoreAction")->isEnabled());
    // The double click that follows the click of a double click only raises it.
    Q_EMIT tray(*form)->doubleClicked();
    EXPECT_TRUE(form->isVisible());
}

// Hiding is only for a widget whose tray icon can bring it back: without a tray (none on
// the desktop, or none made) Esc puts it into the task bar, the minimised start is not
// offered and shows the widget (minimised it would be out of sight), and a second start
// brings it back.
TEST_F(MainFormTest, WithoutATrayIconTheWidgetMinimisesInsteadOfHiding)
{
    struct Row {
        bool createTray;
        bool trayAvailable;
        bool hides;
    };
    const Row rows[]
        = { { true, true, true }, { true, false, false }, { false, true, false }, { false, false, false } };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "tray made " << row.createTray << ", available " << row.trayAvailable);
        withTray = row.createTray;
        trayHost.available = row.trayAvailable;
        stored.setUserValue(QStringLiteral("StartMinimized"), QStringLiteral("1"));
        auto form = make();
        // The icon is always handed to the desktop, so a tray that comes up later shows it.
        if (row.createTray) {
            EXPECT_TRUE(tray(*form)->findChild<QSystemTrayIcon*>()->isVisible());
        }
        form->ShowAtStart();
        EXPECT_EQ(form->isVisible(), !row.hides);
        EXPECT_FALSE(form->isMinimized());
        EXPECT_EQ(action(*form, "WindowRestoreAction")->isEnabled(), row.hides);
        QAction* startMinimized = action(*form, "StartMinimizedItem");
        EXPECT_EQ(startMinimized->isEnabled(), row.hides);
        EXPECT_EQ(startMinimized->toolTip() == MainFormTexts::kNoStartMinimizedHere, !row.hides);
        EXPECT_TRUE(startMinimized->isChecked()) << "the stored choice stays";

        form->OnlyOneActivate(); // a second start
        EXPECT_EQ(form->isVisible(), !row.hides);
        EXPECT_FALSE(form->isMinimized());
        if (row.hides)
            continue; // sits in the tray, as it should

        action(*form, "MinimalizeItem")->trigger(); // Esc
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->isMinimized());
        EXPECT_TRUE(action(*form, "WindowRestoreAction")->isEnabled());
        form->OnlyOneActivate();
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->isMinimized());
        EXPECT_FALSE(action(*form, "WindowRestoreAction")->isEnabled());
    }
}

TEST_F(MainFormTest, ATrayThatComesLateTakesTheWidgetAndOneThatGoesGivesItBack)
{
    trayHost.available = false;
    stored.setUserValue(QStringLiteral("StartMinimized"), QStringLiteral("1"));
    auto form = make();
    form->ShowAtStart();
    ASSERT_TRUE(form->isVisible()) << "no tray to start in";
    trayHost.setAvailable(true);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(action(*form, "WindowRestoreAction")->isEnabled());
    EXPECT_TRUE(action(*form, "StartMinimizedItem")->isEnabled());
    trayHost.setAvailable(false);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isMinimized());
    EXPECT_FALSE(action(*form, "StartMinimizedItem")->isEnabled());

    // Hidden in the tray, and the tray gone before the change was noticed: a second start
    // brings the widget back.
    trayHost.setAvailable(true);
    ASSERT_FALSE(form->isVisible());
    trayHost.available = false;
    form->OnlyOneActivate();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isMinimized());
}

TEST_F(MainFormTest, ShortcutsWorkWithoutOpeningTheMenu)
{
    auto form = make();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(onTop(*form));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(stored.autostart().isEnabled());
    QTest::keyClick(form.get(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(stored.userText(QStringLiteral("StartMinimized")), QStringLiteral("1"));
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(menu(*form, "PopupMenu1")->isVisible());
}

TEST_F(MainFormTest, ShiftF10OpensTheMenuAtTheFixedPlace)
{
    auto form = make();
    form->move(10, 10);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QMenu* contextMenu = menu(*form, "PopupMenu1");
    for (Qt::KeyboardModifiers mods :
        { Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::ShiftModifier | Qt::ControlModifier }) {
        QTest::keyClick(form.get(), Qt::Key_F10, mods);
        EXPECT_TRUE(contextMenu->isVisible());
        EXPECT_EQ(contextMenu->pos(), QPoint(10 + 152, 10 + 31));
        contextMenu->hide();
    }
    action(*form, "DisplayMenuIetm")->trigger();
    EXPECT_TRUE(contextMenu->isVisible());
    EXPECT_EQ(contextMenu->pos(), QPoint(162, 41));
    contextMenu->hide();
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
    action(*form, "StayOnTopItem")->trigger();
    action(*form, "KonecItem")->trigger();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(stored.userInteger(QStringLiteral("XPos")), 77);
    EXPECT_EQ(stored.userInteger(QStringLiteral("YPos")), 88);
    EXPECT_EQ(stored.userInteger(QStringLiteral("StayOnTop")), 1);
    EXPECT_FALSE(form->isVisible());
}

// The place and "Vždy na vrchu" are kept when they change, not only at "Konec": a
// session that ends the program without it loses neither.
TEST_F(MainFormTest, PlaceAndStayOnTopAreStoredWhenTheyChange)
{
    auto form = make();
    form->show();
    const std::optional<int> startX = stored.userInteger(QStringLiteral("XPos"));
    form->move(77, 88);
    auto* timer = form->findChild<QTimer*>(QStringLiteral("StorePlaceTimer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(stored.userInteger(QStringLiteral("XPos")), startX) << "a drag is stored once, when it rests";
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored.userInteger(QStringLiteral("XPos")) == 77; }, 5000));
    EXPECT_EQ(stored.userInteger(QStringLiteral("YPos")), 88);
    action(*form, "StayOnTopItem")->trigger();
    EXPECT_EQ(stored.userInteger(QStringLiteral("StayOnTop")), 1);
    action(*form, "StayOnTopItem")->trigger();
    EXPECT_EQ(stored.userInteger(QStringLiteral("StayOnTop")), 0);
}

// Where the compositor places windows (Wayland), the place and "Vždy na vrchu" stored in
// an X11 session stay as they are, and the item says why it cannot be used.
TEST_F(MainFormTest, WhereTheWindowCannotPlaceItselfNeitherPlaceNorStayOnTopIsTouched)
{
    stored.setUserValue(QStringLiteral("XPos"), 300);
    stored.setUserValue(QStringLiteral("YPos"), 200);
    stored.setUserValue(QStringLiteral("StayOnTop"), 1);
    placeable = false;
    auto form = make();
    form->show();
    QAction* onTop = action(*form, "StayOnTopItem");
    EXPECT_FALSE(onTop->isEnabled());
    EXPECT_EQ(onTop->toolTip(), MainFormTexts::kNoStayOnTopHere);
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "the window is never re-created";
    form->move(0, 0);
    // What a drag that came to rest would store.
    QMetaObject::invokeMethod(form->findChild<QTimer*>(QStringLiteral("StorePlaceTimer")), "timeout");
    action(*form, "KonecItem")->trigger();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(stored.userInteger(QStringLiteral("XPos")), 300);
    EXPECT_EQ(stored.userInteger(QStringLiteral("YPos")), 200);
    EXPECT_EQ(stored.userInteger(QStringLiteral("StayOnTop")), 1);
}

TEST_F(MainFormTest, SettingsThatCannotBeStoredAtQuitAreIgnored)
{
    auto form = make();
    stored.user().setReadOnly(QStringLiteral("přístup odepřen"));
    form->move(77, 88);
    form->show();
    form->close();
    EXPECT_EQ(stored.userInteger(QStringLiteral("XPos")), std::nullopt);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(MainFormTest, AboutWithoutAWholeLibraryOfThisBuildSaysWhyAndShowsNothing)
{
    // A folder without Infopak, one with the library of another build, and one with a
    // copy of this build's library cut short.
    QTemporaryDir cut;
    QFile whole(QStringLiteral(DATORKA_BINARY_DIR "/Infopak.so"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile part(cut.filePath(QStringLiteral("Infopak.so")));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write(whole.read(whole.size() / 2));
    part.close();
    const QString empty = QDir::tempPath() + QStringLiteral("/datorka-no-infopak");
    QDir().mkpath(empty);
    struct Case {
        QString folder;
        const char* says;
    };
    const Case cases[] = {
        { empty, "chybí knihovna" },
        { QStringLiteral(DATORKA_BINARY_DIR "/test-infopak-foreign"), "nepatří k této verzi" },
        { cut.path(), "zkrácený" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        TMainForm::Services s = services();
        s.programFolder = c.folder;
        s.infopakBuildId = QByteArrayLiteral(DATORKA_INFOPAK_BUILD_ID);
        s.createTray = false;
        TMainForm lonely(std::move(s));
        prompter.expectMessage(QString());
        action(lonely, "AboutItem")->trigger();
        ASSERT_TRUE(prompter.done());
        const QString text = prompter.shown().last().text;
        EXPECT_TRUE(text.startsWith(QString::fromUtf8("Informace o programu nelze zobrazit: "))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.folder + QStringLiteral("/Infopak.so"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
    }
}

TEST_F(MainFormTest, AboutShowsTheInfoWindowOfTheLibrary)
{
    auto form = make();
    QString seen;
    EXPECT_TRUE(UseModal<QWidget>([&] { action(*form, "AboutItem")->trigger(); },
        [&](QWidget& window) {
            seen = window.windowTitle();
            QTest::keyClick(&window, Qt::Key_Escape);
        }));
    EXPECT_EQ(seen, QStringLiteral("O aplikaci..."));
    EXPECT_TRUE(prompter.shown().isEmpty());
}

} // namespace
