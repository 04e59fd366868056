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
    QStringList SelectDayEntries(QDate date) override;
    QStringList WatchedNames() const override;

private:
    OccurrenceEngine& FEngine;
};

// The day panel of the main window: composition, painting, rotation and blend onto the
// clipboard skin. The window keeps the displayed day and the busy flag; every request
// here is a forced render of the day asked for.
class ComposedDayPanel final : public DayPanelSource {
public:
    ComposedDayPanel(OccurrenceEngine& engine, const Regional& regional, const Clock& clock);
    ~ComposedDayPanel() override;
    QImage Skin() override;
    QImage Render(const Request& request) override;

private:
    std::unique_ptr<EngineDaySource> FSource;
    std::unique_ptr<DayPanel> FPanel;
    const Regional& FRegional;
    const Clock& FClock;
    QImage FSkin;
};

// Step 12 of the start: the first-start info window and the data-file locations, which
// then become the engine's inputs.
std::function<void(TMainForm&)> LocationSteps(DataLocations& locations, OccurrenceEngine& engine, Prompter& prompter);
