#pragma once
#include "data/OccurrenceEngine.h"
#include "panel/Skin.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "shell/MainForm.h"
#include "shell/ShellAdapters.h"
#include "shell/ShellPorts.h"
#include "shell/ShellSettings.h"
#include "shell/TrayHost.h"
#include "shell/TrayIcon.h"
#include "support/FailingFileAccess.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QMap>
#include <QMenu>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>
#include <atomic>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <thread>

// The program's settings in memory: the store starts empty; a test writes the values
// it needs (laterStart() for a user who has answered the start-up questions before).
struct MemorySettings {
    QTemporaryDir dir;
    ShellSettings settings;
    explicit MemorySettings(Prompter& prompter)
        : settings(Registry::inMemory(), prompter, paths(dir), autostart())
    {
    }
    static SystemPaths paths(const QTemporaryDir& dir)
    {
        SystemPaths p;
        p.programFolder = dir.path() + u'/';
        p.loginName = QStringLiteral("jana");
        p.documentsFolder = dir.filePath(QStringLiteral("Dokumenty"));
        return p;
    }
    RegistryRoot& user() { return settings.store().currentUser(); }
    RegistryRoot& machine() { return settings.store().localMachine(); }
    // A user who has started the program before and declined both data files: the
    // start asks nothing.
    void laterStart()
    {
        user().createKey(RegistryKeys::kProgram);
        user().writeInteger(RegistryKeys::kProgram, QStringLiteral("FirstStart2005"), 0);
        user().writeString(RegistryKeys::kProgram, QStringLiteral("PrivateDataFile"), QString());
        machine().createKey(RegistryKeys::kProgram);
        machine().writeString(RegistryKeys::kProgram, QStringLiteral("PublicDataFile"), QString());
    }
    // A value of the per-user program key: an int is stored as an integer, a text as a
    // string; an invalid variant removes the value.
    void setUserValue(const QString& name, const QVariant& value)
    {
        if (!value.isValid())
            user().deleteValue(RegistryKeys::kProgram, name);
        else if (value.typeId() == QMetaType::Int)
            user().writeInteger(RegistryKeys::kProgram, name, value.toInt());
        else
            user().writeString(RegistryKeys::kProgram, name, value.toString());
    }
    std::optional<int> userInteger(const QString& name) const
    {
        return settings.store().currentUser().readInteger(RegistryKeys::kProgram, name);
    }
    std::optional<QString> userText(const QString& name) const
    {
        return settings.store().currentUser().readString(RegistryKeys::kProgram, name);
    }
    // The start-with-the-system entry the settings write.
    Autostart autostart() const { return Autostart(dir.filePath(QStringLiteral("autostart/datorka.desktop"))); }
};

// Occurrences with lines the test sets; every call is written to the shared log.
class FakeOccurrences final : public OccurrenceSource {
public:
    explicit FakeOccurrences(QStringList* log)
        : FLog(log)
    {
    }
    QStringList todayLines;
    QStringList watched;
    // The reload with this number (counted from 1) fails as a damaged data file does.
    int failingReload = 0;
    // ... as one does that runs out of memory.
    bool failingForMemory = false;
    void ReloadOccurrences(QDate date, const std::function<void()>& updateTrayIcon) override
    {
        FLog->append(QStringLiteral("reload ") + date.toString(Qt::ISODate));
        if (++FReloads == failingReload) {
            if (failingForMemory)
                throw std::bad_alloc();
            throw DatorkaError(QStringLiteral("Soubor není datovým souborem programu Datorka."));
        }
        updateTrayIcon();
    }
    const QStringList& SelectDayEntries(QDate) override { return todayLines; }
    const QStringList& watchedNames() override { return watched; }
    // How often the lines a first picture left out were asked for.
    int completions = 0;
    void CompleteLines() override { ++completions; }
    // With this set they come in two halves: a job (the thread it ran on is kept) and
    // the hand-over of what it gave.
    bool prepareOnWorker = false;
    std::atomic<std::thread::id> preparedOn {};
    int handedOver = 0;
    OccurrenceEngine::PrepareJob PrepareCompleteLines() override
    {
        if (!prepareOnWorker)
            return {};
        return [this] {
            preparedOn = std::this_thread::get_id();
            return std::shared_ptr<const OccurrenceEngine::PreparedFiles>();
        };
    }
    void CompleteLinesFrom(const std::shared_ptr<const OccurrenceEngine::PreparedFiles>&) override
    {
        ++handedOver;
        ++completions;
    }
    int aheadDays = 0;
    void setAheadDays(int days) override { aheadDays = days; }
    // The search's walk: the lines of `linesOn`; `onWalk` sees each day first (a test
    // looks at the windows there, or stops the search, or fails it).
    QMap<QDate, QStringList> linesOn;
    std::function<void(QDate, WalkDirection)> onWalk;
    int walkedDays = 0;
    const QStringList& SelectDayEntriesOnWalk(QDate date, WalkDirection direction) override
    {
        ++walkedDays;
        if (onWalk)
            onWalk(date, direction);
        FWalkLines = linesOn.value(date);
        return FWalkLines;
    }

private:
    QStringList* FLog;
    int FReloads = 0;
    QStringList FWalkLines;
};

// A desktop whose tray the test puts up and takes away; it has one unless told otherwise.
class FakeTrayHost final : public TrayHost {
public:
    bool available = true;
    // Every balloon the icons made here showed, as "title|text".
    QStringList balloons;
    bool isAvailable() const override { return available; }
    TrayIcon* createIcon(QObject* parent) override
    {
        TrayIcon* icon = TrayHost::createIcon(parent);
        connect(icon, &TrayIcon::balloonShown, this,
            [this](const QString& title, const QString& text) { balloons.append(title + u'|' + text); });
        return icon;
    }
    void setAvailable(bool on)
    {
        available = on;
        Q_EMIT availabilityChanged(on);
    }
};

// The clipboard skin with a mark of the day drawn (so a picture tells which day it
// shows), each render written to the log.
class FakePanel final : public DayPanelSource {
public:
    static constexpr QPoint kMark { 120, 140 }; // on the sheet

    explicit FakePanel(QStringList* log)
        : FLog(log)
        , FSkin(LoadSkin())
    {
    }
    QImage Skin() override { return FSkin; }
    bool setDevicePixelRatio(qreal ratio) override
    {
        lastRatio = ratio;
        return false;
    }
    QImage Render(QDate date, int tag, const NameDayCalendar& calendar, DaySource&) override
    {
        FLog->append(QStringLiteral("render ") + date.toString(Qt::ISODate));
        lastCalendar = calendar.calendar();
        lastTag = tag;
        if (fail)
            throw DatorkaError(QStringLiteral("Nebyl nalezen svátek k datu 6.3.2025"));
        lastDate = date;
        QImage picture = FSkin.convertToFormat(QImage::Format_RGB32);
        picture.setPixel(kMark, markOf(date));
        return picture;
    }
    static QRgb markOf(QDate date) { return qRgb(date.day(), date.month(), 7); }
    // The reading names the day drawn last.
    QString Reading() override { return readingOf(lastDate); }
    static QString readingOf(QDate date) { return QStringLiteral("Den ") + date.toString(Qt::ISODate) + u'.'; }
    bool fail = false;
    QDate lastDate;
    qreal lastRatio = 0; // the device pixel ratio the window gave, 0 before it did
    int lastCalendar = -1;
    int lastTag = 0;

private:
    QStringList* FLog;
    QImage FSkin;
};

// The form's collaborators as fakes (the settings are the real ones, in memory), for
// the fixtures that build a TMainForm; each fixture sets what it varies on the services
// it gets.
struct FormFakes {
    QStringList log;
    ScriptedPrompter prompter;
    FixedClock clock { QDate(2025, 3, 5) };
    MemorySettings stored { prompter };
    FakeOccurrences occurrences { &log };
    FakePanel panel { &log };
    FakeTrayHost trayHost;

    // A user who has started the program before: the window's start asks nothing.
    FormFakes() { stored.laterStart(); }

    // The files are the real disk; the settings the ones in memory unless given.
    TMainForm::Services services(ShellSettings* settings = nullptr)
    {
        TMainForm::Services s { .prompter = prompter,
            .clock = clock,
            .settings = settings ? *settings : stored.settings,
            .occurrences = occurrences,
            .panel = panel,
            .files = LocalFileAccess::instance() };
        s.trayHost = &trayHost;
        return s;
    }
    // The services of a Czech user's widget without a tray icon, as most tests make it.
    TMainForm::Services czechServices()
    {
        TMainForm::Services s = services();
        s.slovakUser = false;
        s.regional = Regional(Regional::Czech);
        s.createTray = false;
        return s;
    }
};

// The widget's collaborators as Kalendo wires them: the real occurrence engine over the
// disk (whose operations named in `files.failing` fail), the real settings store in
// memory, the data-location steps; the panel and the tray host are fakes.
struct EngineFakes {
    ScriptedPrompter prompter;
    FixedClock clock { QDate(2025, 3, 5) };
    MemorySettings stored { prompter };
    ShellSettings& settings = stored.settings;
    RegistryRoot& user = stored.user();
    RegistryRoot& machine = stored.machine();
    FailingFileAccess files;
    OccurrenceEngine engine { clock, files, &user };
    EngineOccurrences occurrences { engine };
    QStringList log;
    FakePanel panel { &log };
    FakeTrayHost trayHost;

    EngineFakes() { engine.setLocations(&settings.locations()); }

    // A Czech user's widget with a tray icon, drawn by `dayPanel` when given.
    TMainForm::Services services(DayPanelSource* dayPanel = nullptr)
    {
        TMainForm::Services s { .prompter = prompter,
            .clock = clock,
            .settings = settings,
            .occurrences = occurrences,
            .panel = dayPanel ? *dayPanel : panel,
            .files = files };
        s.slovakUser = false;
        s.regional = Regional(Regional::Czech);
        s.trayHost = &trayHost;
        return s;
    }
};

// A control of the window by its object name; the test fails when there is none.
template <class T> T* child(const QObject& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        ADD_FAILURE() << "no " << T::staticMetaObject.className() << " named " << name;
        throw std::runtime_error(name);
    }
    return found;
}
inline QAction* action(const QObject& window, const char* name)
{
    return child<QAction>(window, name);
}
inline QMenu* menu(const QObject& window, const char* name)
{
    return child<QMenu>(window, name);
}
// The tray icon of the window (there is one when the form was made with a tray).
inline TrayIcon* tray(const QObject& window)
{
    TrayIcon* found = window.findChild<TrayIcon*>();
    if (!found) {
        ADD_FAILURE() << "no tray icon";
        throw std::runtime_error("tray");
    }
    return found;
}
// Lets a timer of the window fire now, as if its interval had passed.
inline void fire(const QObject& window, const char* timer)
{
    QMetaObject::invokeMethod(child<QTimer>(window, timer), "timeout");
}
inline bool onTop(const QWidget& window)
{
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}
// What the window shows, as it would be put on the screen.
inline QImage shown(QWidget& window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}
// What the widget shows of a day's picture: the picture inside its shape, transparent
// outside (black once compared as RGB, as shown() gives it).
inline QImage shapedAs(const QImage& picture, const QRegion& shape)
{
    QImage out(picture.size(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(picture.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setClipRegion(shape);
    p.drawImage(0, 0, picture);
    p.end();
    return out.convertToFormat(QImage::Format_RGB32);
}
