#pragma once
#include "panel/DayPanel.h"
#include "shell/ShellPorts.h"

#include <functional>
#include <memory>

class OccurrenceEngine;

// The occurrence engine as the main window drives it: the tray refresh runs between
// the engine's today pass and its window pass.
class EngineOccurrences final : public OccurrenceSource {
public:
    explicit EngineOccurrences(OccurrenceEngine& engine)
        : FEngine(engine)
    {
    }
    void ReloadOccurrences(QDate date, const std::function<void()>& updateTrayIcon) override;
    void ReloadFirstPicture(QDate date, const std::function<void()>& updateTrayIcon) override;
    void CompleteLines() override;
    // The program's engine reads the real disk, which another thread may read as well;
    // without this the lines are completed on the window's thread.
    void setPrepareOnWorker(bool on) { FPrepareOnWorker = on; }
    OccurrenceEngine::PrepareJob PrepareCompleteLines() override;
    void CompleteLinesFrom(const std::shared_ptr<const OccurrenceEngine::PreparedFiles>& prepared) override;
    void setAheadDays(int days) override { FEngine.setAheadDays(days); }
    const QStringList& SelectDayEntries(QDate date) override;
    const QStringList& SelectDayEntriesOnWalk(QDate date, WalkDirection direction) override;
    const QStringList& watchedNames() override;

private:
    OccurrenceEngine& FEngine;
    bool FPrepareOnWorker = false;
};

// The day panel of the main window: composition, painting, rotation and blend onto the
// clipboard skin. The window decides which day to draw and when.
class ComposedDayPanel final : public DayPanelSource {
public:
    explicit ComposedDayPanel(const Regional& regional);
    ~ComposedDayPanel() override;
    QImage Skin() override;
    bool setDevicePixelRatio(qreal ratio) override;
    QImage Render(QDate date, int tag, const NameDayCalendar& calendar, DaySource& source) override;
    QString Reading() override;

private:
    std::unique_ptr<DayPanel> FPanel;
    QImage FSkin; // 1x: the window's shape
    bool FFontChosen = false;
    int FScale = 1; // the scale the day is drawn at
};
