/*
 * Adapters through which the main window drives the occurrence engine and the day panel.
 * EngineOccurrences forwards each call to the engine it references and offers the worker-thread
 * half of line completion only when that is switched on. ComposedDayPanel owns a DayPanel, loads
 * the 1x skin on first use, keeps the panel's skin at the current scale and picks the panel font
 * once.
 */
#include "shell/ShellAdapters.h"
#include "data/OccurrenceEngine.h"
#include "panel/DayPainter.h"
#include "panel/IsTahomaInstalled.h"
#include "panel/Skin.h"

void EngineOccurrences::ReloadOccurrences(QDate date, const std::function<void()>& updateTrayIcon)
{
    // Set before each reload, so the reload uses the callback passed with this call.
    FEngine.setUpdateTrayIcon(updateTrayIcon);
    FEngine.ReloadOccurrences(date);
}

void EngineOccurrences::ReloadFirstPicture(QDate date, const std::function<void()>& updateTrayIcon)
{
    FEngine.setUpdateTrayIcon(updateTrayIcon);
    FEngine.ReloadFirstPicture(date);
}

void EngineOccurrences::CompleteLines()
{
    FEngine.CompleteLines();
}

OccurrenceEngine::PrepareJob EngineOccurrences::PrepareCompleteLines()
{
    // When switched off, a default PrepareJob, which the port treats as null: the caller then
    // completes the lines on the window's thread.
    return FPrepareOnWorker ? FEngine.PrepareCompleteLines() : OccurrenceEngine::PrepareJob();
}

void EngineOccurrences::CompleteLinesFrom(const std::shared_ptr<const OccurrenceEngine::PreparedFiles>& prepared)
{
    FEngine.CompleteLinesFrom(prepared);
}

const QStringList& EngineOccurrences::SelectDayEntries(QDate date)
{
    return FEngine.SelectDayEntries(date);
}

const QStringList& EngineOccurrences::SelectDayEntriesOnWalk(QDate date, WalkDirection direction)
{
    return FEngine.SelectDayEntries(date, direction);
}

const QStringList& EngineOccurrences::watchedNames()
{
    return FEngine.watchedNames();
}

ComposedDayPanel::ComposedDayPanel(const Regional& regional)
    : FPanel(std::make_unique<DayPanel>(regional))
{
}

ComposedDayPanel::~ComposedDayPanel() = default;

QImage ComposedDayPanel::Skin()
{
    // Loaded on first use. At scale 1 the panel gets the same 1x picture; at any other scale it
    // gets one loaded for that scale.
    if (FSkin.isNull()) {
        FSkin = LoadSkin();
        FPanel->setSkin(FScale == 1 ? FSkin : LoadSkin(FScale));
    }
    return FSkin;
}

bool ComposedDayPanel::setDevicePixelRatio(qreal ratio)
{
    const int scale = PanelScale(ratio);
    if (scale == FScale)
        return false;
    FScale = scale;
    // Before the first Skin() call there is nothing to rescale, and Skin() then loads at the scale
    // set here.
    if (!FSkin.isNull())
        FPanel->setSkin(FScale == 1 ? FSkin : LoadSkin(FScale));
    return true;
}

QImage ComposedDayPanel::Render(QDate date, int tag, const NameDayCalendar& calendar, DaySource& source)
{
    // Makes sure the panel has its skin before it draws.
    Skin();
    // The font at the first picture: the start fills the font database beside the window's
    // thread, and this is the first thing that needs it.
    if (!FFontChosen) {
        FPanel->setFont(DayPanelFont(IsTahomaInstalled()));
        FFontChosen = true;
    }
    return FPanel->Render(date, tag, calendar, source);
}

QString ComposedDayPanel::Reading()
{
    return ReadingText(FPanel->lines());
}
