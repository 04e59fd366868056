#pragma once
#include "panel/DayPanel.h"
#include "platform/DataLocations.h"
#include "platform/Registry.h"
#include "platform/SystemPaths.h"
#include "shell/ShellPorts.h"

#include <functional>
#include <memory>

class OccurrenceEngine;
class TMainForm;

// The main window's settings in the typed store: the per-user program key and the
// autostart entry that stands for the "Run" value.
class RegistryShellSettings final : public ShellSettings {
public:
    RegistryShellSettings(Registry& registry, Autostart autostart);
    bool programKeyOpens() override;
    std::optional<int> readInteger(const QString& name) override;
    void writeWindowSettings(int left, int top, bool stayOnTop) override;
    bool readStartMinimized() override;
    void writeStartMinimized(bool on) override;
    bool autoStartExists() override;
    void setAutoStart(bool on, const QString& executable) override;

private:
    Registry& FRegistry;
    Autostart FAutostart;
};

// The occurrence engine as the main window drives it: the tray refresh runs between
// the engine's today pass and its window pass.
class EngineOccurrences final : public OccurrenceSource {
public:
    explicit EngineOccurrences(OccurrenceEngine& engine)
        : FEngine(engine)
    {
    }
    void ReloadOccurrences(QDate date, const std::function<void()>& updateTrayIcon) override;
    const QStringList& SelectDayEntries(QDate date) override;
    const QStringList& watchedNames() override;

private:
    OccurrenceEngine& FEngine;
};

// The day panel of the main window: composition, painting, rotation and blend onto the
// clipboard skin. The window decides which day to draw and when.
class ComposedDayPanel final : public DayPanelSource {
public:
    explicit ComposedDayPanel(const Regional& regional);
    ~ComposedDayPanel() override;
    QImage Skin() override;
    QImage Render(QDate date, int tag, const NameDayCalendar& calendar, DaySource& source) override;

private:
    std::unique_ptr<DayPanel> FPanel;
    QImage FSkin;
};

// The data-file locations of the start, which then become the engine's inputs.
std::function<void(const std::function<void()>&)> LocationSteps(DataLocations& locations, OccurrenceEngine& engine);
