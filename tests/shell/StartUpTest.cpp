/*
 * Checks what the main widget does at start-up and afterwards, using fakes inherited from
 * EngineFakes: a scripted prompter, an in-memory user store, a tray host recording balloons, a
 * clock and a render log. Each test fills the store or writes data files first, then builds the
 * widget with make(). It then drives the widget through actions, timers, reloads or moves between
 * screens. Results are read back from the store, the tray hint and balloons, the prompter's
 * record, or the pixels the widget shows. The expected texts assume today is 5 March 2025 at
 * start, as the first test's render log shows.
 */
#include "InfopakBuildId.h"
#include "ShellFakes.h"
#include "data/Anniversary.h"
#include "data/DataFile.h"
#include "data/OccurrenceEngine.h"
#include "platform/DayNumber.h"
#include "platform/FileAccess.h"
#include "shell/MainForm.h"
#include "shell/ShellAdapters.h"
#include "shell/ShellSettings.h"
#include "shell/TrayIcon.h"
#include "support/Files.h"
#include "support/LoadedCalendar.h"
#include "support/ModalWindow.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The widget with the real settings store (in memory), the data-location steps and the
// occurrence engine, as Kalendo wires them.
class StartUpTest : public ::testing::Test, protected EngineFakes {
protected:
    // Builds the widget with the fixture's services, so every test shares one store, prompter and
    // tray host. The program folder and build id come from the build, so the info-pack location is
    // resolved against real build output. With no dayPanel given, the fake `panel` does the
    // drawing; the scale test reads its lastRatio. withTray false leaves the tray out, which the
    // pixel tests use.
    std::unique_ptr<TMainForm> make(DayPanelSource* dayPanel = nullptr, bool withTray = true)
    {
        TMainForm::Services s = services(dayPanel);
        s.programFolder = QStringLiteral(DATORKA_BINARY_DIR);
        s.infopakBuildId = QByteArrayLiteral(DATORKA_INFOPAK_BUILD_ID);
        s.executablePath = QStringLiteral("/opt/datorka/Kalendo");
        s.createTray = withTray;
        return std::make_unique<TMainForm>(std::move(s));
    }

    // A data file with one birthday.
    QString dataFile(const QString& name, const QString& person, QDate born)
    {
        // The file sits in the stored data folder, so a later start that points PrivateDataFile at
        // it finds it without prompting.
        const QString path = stored.dir.filePath(name);
        writeFile(path,
            WriteDataFile(std::nullopt, std::nullopt,
                { TAnniversary { std::int32_t(DayNumber::fromDate(born)), akBirthday, person, false } }));
        return path;
    }
};

TEST_F(StartUpTest, FirstStartShowsTheWidgetAndTheInfoWindowBeforeTheQuestions)
{
    // The prompter fails the test if prompts arrive in another order. Here it declines both the
    // private and the public file choice, each answered by the matching declined message.
    prompter.expectMessage(LocationTexts::kWelcomeText)
        .expectFile(std::nullopt)
        .expectMessage(LocationTexts::kPrivateDeclined)
        .expectFile(std::nullopt)
        .expectMessage(LocationTexts::kPublicDeclined);

    // Starts at -1 so that a modal which never appears cannot pass as zero prompts shown.
    qsizetype promptsBeforeInfo = -1;
    bool widgetShownBeforeInfo = false;
    QString info;
    std::unique_ptr<TMainForm> form;
    // make() runs inside UseModal, because the info dialog opens during construction. The callback
    // inspects the dialog and closes it with Return; otherwise construction would not return.
    EXPECT_TRUE(UseModal<QDialog>([&] { form = make(); },
        [&](QDialog& modal) {
            info = modal.windowTitle();
            promptsBeforeInfo = prompter.shown().size();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("MainForm") && w->isVisible())
                    widgetShownBeforeInfo = true;
            QTest::keyClick(&modal, Qt::Key_Return);
        }));

    EXPECT_EQ(info, QStringLiteral("O aplikaci..."));
    // No location prompt may come before the info window; they all follow once it is closed.
    EXPECT_EQ(promptsBeforeInfo, 0);
    EXPECT_TRUE(widgetShownBeforeInfo);
    EXPECT_TRUE(prompter.done()) << prompter.remaining() << " prompts not shown";
    // The first-start flag is cleared to 0 once the questions are done, so the next start is
    // treated as a later one.
    EXPECT_EQ(user.readInteger(RegistryKeys::kProgram, QStringLiteral("FirstStart2005")), 0);
    EXPECT_TRUE(form->isVisible());
    // Drawn before and after the locations.
    EXPECT_EQ(log, (QStringList { "render 2025-03-05", "render 2025-03-05" }));
    // The tray hint joins the weekday and date line with the name-day line by CRLF; the one
    // balloon is the day's notification.
    EXPECT_EQ(tray(*form)->hint(), QStringLiteral("Dnes je středa 5. 3. 2025\r\nSvátek má Kazimír"));
    EXPECT_EQ(trayHost.balloons.size(), 1);
}

TEST_F(StartUpTest, LaterStartsAskNothing)
{
    // Marks the store as already set up, so no welcome or location questions run.
    stored.laterStart();
    user.writeInteger(RegistryKeys::kProgram, QStringLiteral("XPos"), 12);
    user.writeString(RegistryKeys::kProgram, QStringLiteral("YPos"), QStringLiteral("34")); // text: ignored
    user.writeString(RegistryKeys::kProgram, QStringLiteral("StartMinimized"), QStringLiteral("1"));
    auto form = make();
    EXPECT_TRUE(prompter.shown().isEmpty());
    // StartMinimized stored as the text "1" keeps the widget hidden, while XPos 12 is still
    // applied.
    form->ShowAtStart();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->x(), 12);
    // The packages path is the stored data folder with a trailing slash added.
    EXPECT_EQ(settings.locations().packagesPath(), stored.dir.path() + u'/');

    form->move(50, 60);
    form->close();
    EXPECT_EQ(user.readInteger(RegistryKeys::kProgram, QStringLiteral("XPos")), 50);
    EXPECT_EQ(user.readInteger(RegistryKeys::kProgram, QStringLiteral("YPos")), 60);
    // Closing writes the current position and StayOnTop as 0, replacing the text YPos with a
    // number.
    EXPECT_EQ(user.readInteger(RegistryKeys::kProgram, QStringLiteral("StayOnTop")), 0);
}

// The seam of every command that moves a data file: one call changes the location, the
// engine reads the new file at the next reload, and the widget and the tray show it.
TEST_F(StartUpTest, AChangedPrivateFileShowsItsEntriesAtTheNextReload)
{
    // Both people share today's date, 5 March. Born in 1990 and 1985, they turn 35 and 40 in 2025,
    // which gives "[35.]" and "[40.]" below.
    const QString before = dataFile(QStringLiteral("stary.dtx"), QStringLiteral("Adam Starý"), QDate(1990, 3, 5));
    const QString after = dataFile(QStringLiteral("novy.dtx"), QStringLiteral("Jana Nová"), QDate(1985, 3, 5));
    stored.laterStart();
    user.writeString(RegistryKeys::kProgram, QStringLiteral("PrivateDataFile"), before);
    const Regional regional(Regional::Czech);
    ComposedDayPanel composed(regional);
    auto form = make(&composed);
    ASSERT_FALSE(trayHost.balloons.isEmpty());
    ASSERT_TRUE(trayHost.balloons.last().contains(QStringLiteral("Adam Starý [35.]")))
        << trayHost.balloons.last().toStdString();
    const QImage withAdam = shown(*form);

    // Changing the location alone reads nothing; the balloon still names Adam until the reload and
    // render that follow.
    settings.locations().setPrivateDataFile(after);
    EXPECT_TRUE(trayHost.balloons.last().contains(QStringLiteral("Adam Starý"))) << "nothing is read yet";
    form->ReloadOccurrences(form->DisplayedDate());
    form->RenderDayPanel(true);
    EXPECT_TRUE(trayHost.balloons.last().contains(QStringLiteral("Jana Nová [40.]")))
        << trayHost.balloons.last().toStdString();
    EXPECT_FALSE(trayHost.balloons.last().contains(QStringLiteral("Adam Starý")));
    // The pixel comparison needs the real ComposedDayPanel; the fake panel would draw the same
    // thing for either file.
    EXPECT_NE(shown(*form), withAdam) << "the widget shows the other birthday";
    // The overview saves the private entries to the new file without asking.
    EXPECT_EQ(settings.locations().GetPrivateDataFile(), after);
    EXPECT_TRUE(prompter.shown().isEmpty());
    // Changing back shows the first file's birthday again.
    settings.locations().setPrivateDataFile(before);
    form->ReloadOccurrences(form->DisplayedDate());
    form->RenderDayPanel(true);
    EXPECT_EQ(shown(*form), withAdam);
}

// "Upozornit předem": the stored number of days is read at the start and checks its item;
// the tooltip and the day's notification end with the next days' entries; another choice
// is stored and shown at once; an unchanged day brings no second notification, a new day
// one.
TEST_F(StartUpTest, TheTrayLooksAheadAsManyDaysAsChosen)
{
    // With today 2025-03-05, Jana's birthday on 6 March is tomorrow, her 40th. The wedding on 11
    // March is 6 days ahead, its 25th. So a 3-day look-ahead shows only Jana, and a 7-day one
    // shows both.
    const QString file = stored.dir.filePath(QStringLiteral("osobni.dtx"));
    const auto day = [](QDate d) { return std::int32_t(DayNumber::fromDate(d)); };
    writeFile(file,
        WriteDataFile(std::nullopt, std::nullopt,
            { TAnniversary { day(QDate(1985, 3, 6)), akBirthday, QStringLiteral("Jana Nová"), false },
                TAnniversary { day(QDate(2000, 3, 11)), akAnniversary, QStringLiteral("Svatba Nováků"), false } }));
    stored.laterStart();
    user.writeString(RegistryKeys::kProgram, QStringLiteral("PrivateDataFile"), file);
    user.writeInteger(RegistryKeys::kProgram, QStringLiteral("AheadDays"), 3);
    auto form = make();
    // The stored AheadDays value of 3 selects the matching menu item at construction.
    EXPECT_TRUE(action(*form, "Ahead3Item")->isChecked());
    ASSERT_FALSE(trayHost.balloons.isEmpty());
    const qsizetype atStart = trayHost.balloons.size();
    EXPECT_TRUE(trayHost.balloons.last().endsWith(QStringLiteral("\r\nZítra: Jana Nová [40.]")))
        << trayHost.balloons.last().toStdString();
    EXPECT_TRUE(tray(*form)->hint().endsWith(QStringLiteral("\r\nZítra: Jana Nová [40.]")));

    // A new choice is stored, redrawn and announced at once with one extra balloon.
    action(*form, "Ahead7Item")->trigger();
    EXPECT_EQ(user.readInteger(RegistryKeys::kProgram, QStringLiteral("AheadDays")), 7);
    ASSERT_EQ(trayHost.balloons.size(), atStart + 1);
    EXPECT_TRUE(trayHost.balloons.last().endsWith(
        QStringLiteral("\r\nZítra: Jana Nová [40.]\r\nZa 6 dní: Svatba Nováků [25.]")))
        << trayHost.balloons.last().toStdString();
    // Reloading the same day with unchanged data must not raise the notification again.
    form->ReloadOccurrences(form->DisplayedDate());
    EXPECT_EQ(trayHost.balloons.size(), atStart + 1) << "the same day with the same data";

    action(*form, "AheadNoneItem")->trigger();
    EXPECT_EQ(user.readInteger(RegistryKeys::kProgram, QStringLiteral("AheadDays")), 0);
    EXPECT_FALSE(tray(*form)->hint().contains(QStringLiteral("Jana")));
    EXPECT_FALSE(trayHost.balloons.last().contains(QStringLiteral("Jana")));

    action(*form, "Ahead1Item")->trigger();
    const qsizetype before = trayHost.balloons.size();
    // Moving the clock a day and firing the timer gives a new day. Jana's birthday is now today,
    // so with a 1-day look-ahead her line has no "Zítra:" prefix.
    clock.setToday(QDate(2025, 3, 6));
    fire(*form, "Timer");
    ASSERT_EQ(trayHost.balloons.size(), before + 1);
    EXPECT_TRUE(trayHost.balloons.last().endsWith(QStringLiteral("\r\nJana Nová [40.]")))
        << trayHost.balloons.last().toStdString();
}

TEST_F(StartUpTest, WindowSettingsInTheStore)
{
    // With an empty store the program key does not exist until the first write creates it.
    EXPECT_FALSE(settings.programKeyOpens());
    settings.writeStartMinimized(true);
    EXPECT_TRUE(settings.programKeyOpens());
    EXPECT_EQ(user.value(RegistryKeys::kProgram, QStringLiteral("StartMinimized")),
        std::optional<RegistryValue>(QStringLiteral("1")));
    EXPECT_TRUE(settings.readStartMinimized());
    // StartMinimized is accepted both as the text "1" written by the store and as a number.
    user.writeInteger(RegistryKeys::kProgram, QStringLiteral("StartMinimized"), 0); // a number counts too
    EXPECT_FALSE(settings.readStartMinimized());

    settings.writeWindowSettings(-5, 300, true);
    EXPECT_EQ(settings.readInteger(QStringLiteral("XPos")), -5);
    EXPECT_EQ(settings.readInteger(QStringLiteral("YPos")), 300);
    EXPECT_EQ(settings.readInteger(QStringLiteral("StayOnTop")), 1);
    // Positions are read only as numbers; a text value gives nullopt, not 100.
    user.writeString(RegistryKeys::kProgram, QStringLiteral("XPos"), QStringLiteral("100")); // text: not a place
    EXPECT_EQ(settings.readInteger(QStringLiteral("XPos")), std::nullopt);
    user.setReadOnly(QStringLiteral("no access"));
    settings.writeWindowSettings(1, 2, false); // errors at exit are ignored
    // The read-only store drops the write silently, so YPos keeps the 300 written before.
    EXPECT_EQ(settings.readInteger(QStringLiteral("YPos")), 300);

    EXPECT_FALSE(settings.autoStartExists());
    settings.setAutoStart(true, QStringLiteral("/opt/datorka/Kalendo"));
    EXPECT_TRUE(settings.autoStartExists());
    EXPECT_EQ(stored.autostart().programPath(), QStringLiteral("/opt/datorka/Kalendo"));
    settings.setAutoStart(false, QString());
    EXPECT_FALSE(settings.autoStartExists());
}

TEST_F(StartUpTest, TheWindowSettingsAtExitLeaveASettingsFileThatCouldNotBeRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{ not json");
    damaged.close();
    // The settings are built over a store loaded from a file that is not valid JSON. Writing the
    // window settings must leave that file byte for byte as it was, not replace it with a fresh
    // document.
    ShellSettings fromFile(std::make_unique<Registry>(RegistryRoot::fromFile(path), std::make_unique<RegistryRoot>()),
        prompter, {}, Autostart(dir.filePath(QStringLiteral("datorka.desktop"))));
    fromFile.writeWindowSettings(10, 20, true);
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    EXPECT_EQ(damaged.readAll(), QByteArray("{ not json"));
}

TEST_F(StartUpTest, TheWidgetShowsTheComposedDayOnItsSkin)
{
    stored.laterStart();
    const Regional regional(Regional::Czech);
    ComposedDayPanel composed(regional);
    auto form = make(&composed, false);

    // Converted to RGB32 so that the comparison with the grabbed widget image does not fail on
    // pixel format alone.
    const QImage skin = composed.Skin().convertToFormat(QImage::Format_RGB32);
    const QImage today = shown(*form);
    ASSERT_EQ(today.size(), QSize(246, 276));
    // The rendered day must differ from the bare skin cut to the same mask, proving text was drawn
    // on it.
    EXPECT_NE(today, shapedAs(skin, form->mask())) << "text was written on the sheet";
    EXPECT_EQ(form->mask(), SkinShape(skin)) << "the text does not change the shape";
    // Outside the clipboard nothing is painted: transparent where a compositor takes the
    // mask only for clicks.
    EXPECT_EQ(qAlpha(form->grab().toImage().pixel(0, 0)), 0);

    action(*form, "CalendarSlovakItem")->trigger();
    const QImage slovak = shown(*form);
    EXPECT_NE(slovak, today) << "Fridrich instead of Kazimír";
    QSignalSpy rendered(form.get(), &TMainForm::panelRendered);
    // With tag 1 the panel renders the day after the displayed 2025-03-05, as the emitted date
    // shows.
    form->setTag(1);
    form->RenderDayPanel(false);
    ASSERT_EQ(rendered.size(), 1);
    EXPECT_EQ(rendered.first().first().toDate(), QDate(2025, 3, 6));
    EXPECT_NE(shown(*form), slovak);
}

// The window tells the panel its screen's device pixel ratio and shows the day drawn for
// it; the shape stays the 1x skin's, in logical pixels. ctest also runs this on a screen
// scaled by 2 (QT_SCALE_FACTOR=2, DATORKA_EXPECT_RATIO=2): there the widget shows the day
// drawn at twice the pixels, not the 1x picture enlarged.
TEST_F(StartUpTest, TheWidgetShowsTheDayDrawnForItsScreensScale)
{
    stored.laterStart();
    // The fake panel records the ratio it was asked to draw for, which must equal the widget's
    // own.
    auto fake = make();
    EXPECT_EQ(panel.lastRatio, fake->devicePixelRatioF());
    fake.reset();

    const Regional regional(Regional::Czech);
    ComposedDayPanel composed(regional);
    auto form = make(&composed, false);
    const qreal ratio = form->devicePixelRatioF();
    // Set only in the scaled run; there it guards against the environment silently giving a ratio
    // of 1.
    if (qEnvironmentVariableIsSet("DATORKA_EXPECT_RATIO")) {
        ASSERT_EQ(ratio, qEnvironmentVariable("DATORKA_EXPECT_RATIO").toDouble());
    }
    ComposedDayPanel reference(regional);
    // The reference is drawn independently at the widget's ratio; its size is the logical 246 by
    // 276 multiplied by PanelScale(ratio).
    reference.setDevicePixelRatio(ratio);
    const QImage drawn = reference.Render(form->DisplayedDate(), 0, loadedCalendar(NameDayCalendar::Czech), occurrences)
                             .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(drawn.size(), QSize(246, 276) * PanelScale(ratio));
    EXPECT_EQ(shown(*form), shapedAs(drawn, form->mask()));
    EXPECT_EQ(form->mask(), SkinShape(composed.Skin()));
}

// Moved to a screen of another scale, the widget draws the day again for that screen.
// ctest runs this with two offscreen screens, the second scaled by 2
// (shell.StartUpTest.TwoScreens); with one screen there is nowhere to move it.
TEST_F(StartUpTest, MovedToAScreenOfAnotherScaleTheWidgetDrawsTheDayForIt)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Two screens with equal ratios would never trigger a redraw, so that case is skipped as well.
    if (screens.size() < 2 || screens[0]->devicePixelRatio() == screens[1]->devicePixelRatio())
        GTEST_SKIP() << "needs two screens of different scales";
    stored.laterStart();
    const Regional regional(Regional::Czech);
    ComposedDayPanel composed(regional);
    auto form = make(&composed, false);
    // Draws the expected picture for a given ratio, cut to the widget's mask as shown() returns
    // it.
    auto reference = [&](qreal ratio) {
        ComposedDayPanel drawn(regional);
        drawn.setDevicePixelRatio(ratio);
        return shapedAs(
            drawn.Render(form->DisplayedDate(), 0, loadedCalendar(NameDayCalendar::Czech), occurrences), form->mask());
    };
    form->move(screens[0]->geometry().topLeft() + QPoint(10, 10));
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->screen() == screens[0]; }));
    EXPECT_EQ(shown(*form), reference(screens[0]->devicePixelRatio()));

    QSignalSpy rendered(form.get(), &TMainForm::panelRendered);
    form->move(screens[1]->geometry().topLeft() + QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->screen() == screens[1]; }));
    shown(*form); // a paint finds the other ratio and asks for the drawing
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rendered.isEmpty(); }));
    EXPECT_EQ(shown(*form), reference(screens[1]->devicePixelRatio()));
    EXPECT_EQ(form->mask(), SkinShape(composed.Skin())) << "the shape stays in logical pixels";

    // And back.
    form->move(screens[0]->geometry().topLeft() + QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->screen() == screens[0]; }));
    shown(*form);
    // Moving back costs a second render, so the spy must reach 2, not stay at 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rendered.size() == 2; }));
    EXPECT_EQ(shown(*form), reference(screens[0]->devicePixelRatio()));
}

} // namespace
