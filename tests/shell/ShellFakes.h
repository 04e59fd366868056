#pragma once
#include "panel/Skin.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "shell/MainForm.h"
#include "shell/ShellPorts.h"
#include "support/ScriptedPrompter.h"

#include <QMap>
#include <QStringList>
#include <QVariant>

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
    QStringList SelectDayEntries(QDate) override { return todayLines; }
    QStringList WatchedNames() const override { return watched; }

private:
    QStringList* FLog;
};

// The clipboard skin without text, with each render written to the log.
class FakePanel final : public DayPanelSource {
public:
    explicit FakePanel(QStringList* log)
        : FLog(log)
        , FSkin(LoadSkin())
    {
    }
    QImage Skin() override { return FSkin; }
    QImage Render(const Request& request) override
    {
        FLog->append(QStringLiteral("render ") + request.displayed.toString(Qt::ISODate));
        if (fail)
            throw DatorkaError(QStringLiteral("Nebyl nalezen svátek k datu 6.3.2025"));
        return FSkin;
    }
    bool fail = false;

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
