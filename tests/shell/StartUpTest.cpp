#include "ShellFakes.h"
#include "data/OccurrenceEngine.h"
#include "shell/MainForm.h"
#include "shell/ShellAdapters.h"
#include "shell/TrayIcon.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The widget with the real settings store (in memory), the data-location steps and the
// occurrence engine, as Kalendo wires them.
class StartUpTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    FixedClock clock { QDate(2025, 3, 5) };
    std::unique_ptr<Registry> registry = Registry::inMemory();
    Autostart autostart { dir.filePath(QStringLiteral("autostart/datorka.desktop")) };
    RegistryShellSettings settings { *registry, autostart };
    OccurrenceEngine engine { clock, &registry->currentUser() };
    EngineOccurrences occurrences { engine };
    QStringList log;
    FakePanel panel { &log };

    SystemPaths paths()
    {
        SystemPaths p;
        p.programFolder = dir.path() + u'/';
        p.loginName = QStringLiteral("jana");
        p.documentsFolder = dir.filePath(QStringLiteral("Dokumenty"));
        return p;
    }

    std::unique_ptr<TMainForm> make(DataLocations& locations)
    {
        TMainForm::Services s;
        s.prompter = &prompter;
        s.clock = &clock;
        s.settings = &settings;
        s.occurrences = &occurrences;
        s.panel = &panel;
        s.programFolder = QStringLiteral(DATORKA_BINARY_DIR);
        s.executablePath = QStringLiteral("/opt/datorka/Kalendo");
        s.slovakUser = false;
        s.regional = Regional(Regional::Czech);
        s.locationSteps = LocationSteps(locations, engine);
        return std::make_unique<TMainForm>(std::move(s));
    }
};

TEST_F(StartUpTest, FirstStartShowsTheWidgetAndTheInfoWindowBeforeTheQuestions)
{
    prompter.expectMessage(LocationTexts::kUpdateText)
        .expectFile(std::nullopt)
        .expectMessage(LocationTexts::kPrivateDeclined)
        .expectFile(std::nullopt)
        .expectMessage(LocationTexts::kPublicDeclined);
    DataLocations locations(*registry, prompter, paths());

    qsizetype promptsBeforeInfo = -1;
    bool widgetShownBeforeInfo = false;
    QWidget* widget = nullptr;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->windowTitle() == QStringLiteral("O aplikaci...")) {
            promptsBeforeInfo = prompter.shown().size();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("MainForm") && w->isVisible())
                    widgetShownBeforeInfo = true;
            QTest::keyClick(modal, Qt::Key_Return);
        }
    });
    poll.start(10);
    auto form = make(locations);
    widget = form.get();
    poll.stop();

    EXPECT_EQ(promptsBeforeInfo, 0);
    EXPECT_TRUE(widgetShownBeforeInfo);
    EXPECT_TRUE(prompter.done()) << prompter.remaining() << " prompts not shown";
    EXPECT_EQ(registry->currentUser().readInteger(RegistryKeys::kProgram, QStringLiteral("FirstStart2005")), 0);
    EXPECT_TRUE(widget->isVisible());
    // Drawn before and after the locations.
    EXPECT_EQ(log, (QStringList { "render 2025-03-05", "render 2025-03-05" }));
    EXPECT_EQ(tray(*form)->hint(), QStringLiteral("Dnes je středa 5. 3. 2025\r\nSvátek má Kazimír"));
    EXPECT_EQ(tray(*form)->balloonsShown(), 1);
}

TEST_F(StartUpTest, LaterStartsAskNothing)
{
    RegistryRoot& user = registry->currentUser();
    user.createKey(RegistryKeys::kProgram);
    user.writeInteger(RegistryKeys::kProgram, QStringLiteral("FirstStart2005"), 0);
    user.writeString(RegistryKeys::kProgram, QStringLiteral("PrivateDataFile"), QString());
    user.writeInteger(RegistryKeys::kProgram, QStringLiteral("XPos"), 12);
    user.writeString(RegistryKeys::kProgram, QStringLiteral("YPos"), QStringLiteral("34")); // text: ignored
    user.writeString(RegistryKeys::kProgram, QStringLiteral("StartMinimized"), QStringLiteral("1"));
    registry->localMachine().createKey(RegistryKeys::kProgram);
    registry->localMachine().writeString(RegistryKeys::kProgram, QStringLiteral("PublicDataFile"), QString());
    DataLocations locations(*registry, prompter, paths());
    auto form = make(locations);
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->startsHidden());
    EXPECT_EQ(form->x(), 12);
    EXPECT_EQ(locations.FPackagesPath, dir.path() + u'/');

    form->move(50, 60);
    form->close();
    EXPECT_EQ(user.readInteger(RegistryKeys::kProgram, QStringLiteral("XPos")), 50);
    EXPECT_EQ(user.readInteger(RegistryKeys::kProgram, QStringLiteral("YPos")), 60);
    EXPECT_EQ(user.readInteger(RegistryKeys::kProgram, QStringLiteral("StayOnTop")), 0);
}

TEST_F(StartUpTest, WindowSettingsInTheStore)
{
    RegistryRoot& user = registry->currentUser();
    EXPECT_FALSE(settings.programKeyOpens());
    settings.writeStartMinimized(true);
    EXPECT_TRUE(settings.programKeyOpens());
    EXPECT_EQ(user.value(RegistryKeys::kProgram, QStringLiteral("StartMinimized")),
        std::optional<RegistryValue>(QStringLiteral("1")));
    EXPECT_TRUE(settings.readStartMinimized());
    user.writeInteger(RegistryKeys::kProgram, QStringLiteral("StartMinimized"), 0); // a number counts too
    EXPECT_FALSE(settings.readStartMinimized());

    EXPECT_FALSE(settings.autoStartExists());
    settings.setAutoStart(true, QStringLiteral("/opt/datorka/Kalendo"));
    EXPECT_TRUE(settings.autoStartExists());
    EXPECT_EQ(autostart.programPath(), QStringLiteral("/opt/datorka/Kalendo"));
    settings.setAutoStart(false, QString());
    EXPECT_FALSE(settings.autoStartExists());
}

TEST_F(StartUpTest, AnAutostartEntryThatCannotBeWrittenIsReported)
{
    // The entry's folder is a file: the entry cannot be written.
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Autostart blocked(dir.filePath(QStringLiteral("blocked/datorka.desktop")));
    RegistryShellSettings blockedSettings(*registry, blocked);
    registry->currentUser().createKey(RegistryKeys::kProgram);
    registry->currentUser().writeInteger(RegistryKeys::kProgram, QStringLiteral("FirstStart2005"), 0);
    registry->currentUser().writeString(RegistryKeys::kProgram, QStringLiteral("PrivateDataFile"), QString());
    registry->localMachine().createKey(RegistryKeys::kProgram);
    registry->localMachine().writeString(RegistryKeys::kProgram, QStringLiteral("PublicDataFile"), QString());
    DataLocations locations(*registry, prompter, paths());
    TMainForm::Services s;
    s.prompter = &prompter;
    s.clock = &clock;
    s.settings = &blockedSettings;
    s.occurrences = &occurrences;
    s.panel = &panel;
    s.createTray = false;
    s.locationSteps = LocationSteps(locations, engine);
    TMainForm form(std::move(s));
    prompter.expectMessage(QString());
    action(form, "AutoStartItem")->trigger();
    ASSERT_TRUE(prompter.done());
    EXPECT_FALSE(action(form, "AutoStartItem")->isChecked());
    EXPECT_TRUE(
        prompter.shown().last().text.startsWith(QString::fromUtf8("Spouštění při startu systému nelze zapnout.")))
        << prompter.shown().last().text.toStdString();
    EXPECT_FALSE(blockedSettings.autoStartExists());
}

} // namespace

namespace {

TEST_F(StartUpTest, TheWidgetShowsTheComposedDayOnItsSkin)
{
    RegistryRoot& user = registry->currentUser();
    user.createKey(RegistryKeys::kProgram);
    user.writeInteger(RegistryKeys::kProgram, QStringLiteral("FirstStart2005"), 0);
    user.writeString(RegistryKeys::kProgram, QStringLiteral("PrivateDataFile"), QString());
    registry->localMachine().createKey(RegistryKeys::kProgram);
    registry->localMachine().writeString(RegistryKeys::kProgram, QStringLiteral("PublicDataFile"), QString());
    DataLocations locations(*registry, prompter, paths());
    const Regional regional(Regional::Czech);
    ComposedDayPanel composed(regional);
    TMainForm::Services s;
    s.prompter = &prompter;
    s.clock = &clock;
    s.settings = &settings;
    s.occurrences = &occurrences;
    s.panel = &composed;
    s.slovakUser = false;
    s.createTray = false;
    s.locationSteps = LocationSteps(locations, engine);
    TMainForm form(std::move(s));

    const QImage skin = composed.Skin().convertToFormat(QImage::Format_RGB32);
    const QImage today = shown(form);
    ASSERT_EQ(today.size(), QSize(246, 276));
    EXPECT_NE(today, skin) << "text was written on the sheet";
    EXPECT_EQ(form.mask(), SkinShape(skin)) << "the text does not change the shape";
    // Outside the sheet the skin is untouched.
    EXPECT_EQ(today.pixel(0, 0), skin.pixel(0, 0));

    action(form, "CalendarSlovakItem")->trigger();
    const QImage slovak = shown(form);
    EXPECT_NE(slovak, today) << "Fridrich instead of Kazimír";
    QSignalSpy rendered(&form, &TMainForm::panelRendered);
    form.setTag(1);
    form.RenderDayPanel(false);
    ASSERT_EQ(rendered.size(), 1);
    EXPECT_EQ(rendered.first().first().toDate(), QDate(2025, 3, 6));
    EXPECT_NE(shown(form), slovak);
}

} // namespace
