#pragma once
#include "panel/Skin.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "shell/MainForm.h"
#include "shell/ShellPorts.h"
#include "shell/TrayIcon.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QMap>
#include <QMenu>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <gtest/gtest.h>
#include <stdexcept>

// In-memory settings for the main window, with switches that make writes fail.
class MemoryShellSettings final : public ShellSettings {
public:
    bool keyOpens = true;
    QMap<QString, QVariant> values; // int = integer value, QString = text value
    bool autoStart = false;
    QString autoStartPath;
    bool failAutoStart = false;
    bool failWrites = false;
    int windowWrites = 0;

    bool programKeyOpens() override { return keyOpens; }
    std::optional<int> readInteger(const QString& name) override
    {
        const QVariant v = values.value(name);
        if (!keyOpens || v.typeId() != QMetaType::Int)
            return std::nullopt;
        return v.toInt();
    }
    void writeWindowSettings(int left, int top, bool stayOnTop) override
    {
        ++windowWrites;
        if (failWrites)
            throw DatorkaError(QStringLiteral("write failed"));
        values[QStringLiteral("XPos")] = left;
        values[QStringLiteral("YPos")] = top;
        values[QStringLiteral("StayOnTop")] = stayOnTop ? 1 : 0;
    }
    bool readStartMinimized() override
    {
        return values.value(QStringLiteral("StartMinimized")).toString().toInt() != 0;
    }
    void writeStartMinimized(bool on) override
    {
        if (failWrites)
            throw DatorkaError(QStringLiteral("přístup odepřen"));
        values[QStringLiteral("StartMinimized")] = on ? QStringLiteral("1") : QStringLiteral("0");
    }
    bool autoStartExists() override { return autoStart; }
    void setAutoStart(bool on, const QString& executable) override
    {
        if (failAutoStart)
            throw DatorkaError(QStringLiteral("Soubor nelze zapsat."));
        autoStart = on;
        autoStartPath = on ? executable : QString();
    }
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
    void ReloadOccurrences(QDate date, const std::function<void()>& updateTrayIcon) override
    {
        FLog->append(QStringLiteral("reload ") + date.toString(Qt::ISODate));
        updateTrayIcon();
    }
    const QStringList& SelectDayEntries(QDate) override { return todayLines; }
    const QStringList& watchedNames() override { return watched; }

private:
    QStringList* FLog;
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
    QImage Render(QDate date, int, const NameDayCalendar& calendar, DaySource&) override
    {
        FLog->append(QStringLiteral("render ") + date.toString(Qt::ISODate));
        lastCalendar = calendar.calendar();
        if (fail)
            throw DatorkaError(QStringLiteral("Nebyl nalezen svátek k datu 6.3.2025"));
        QImage picture = FSkin.convertToFormat(QImage::Format_RGB32);
        picture.setPixel(kMark, markOf(date));
        return picture;
    }
    static QRgb markOf(QDate date) { return qRgb(date.day(), date.month(), 7); }
    bool fail = false;
    int lastCalendar = -1;

private:
    QStringList* FLog;
    QImage FSkin;
};

// The form's collaborators as fakes, for the fixtures that build a TMainForm; each
// fixture sets what it varies on the services it gets.
struct FormFakes {
    QStringList log;
    ScriptedPrompter prompter;
    FixedClock clock { QDate(2025, 3, 5) };
    MemoryShellSettings settings;
    FakeOccurrences occurrences { &log };
    FakePanel panel { &log };

    TMainForm::Services services()
    {
        TMainForm::Services s;
        s.prompter = &prompter;
        s.clock = &clock;
        s.settings = &settings;
        s.occurrences = &occurrences;
        s.panel = &panel;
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
