#pragma once
#include "data/OccurrenceEngine.h"
#include "panel/DayComposer.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

class NameDayCalendar;

// The window's one way to the occurrence engine. The day panel reads the lines of the
// days it draws through it as well (it is a DaySource), so the window, the tray refresh
// and the panel all see the same engine.
class OccurrenceSource : public DaySource {
public:
    // Rebuilds the day lines for a span starting at `date`; calls `updateTrayIcon`
    // once today's public and private lines are read, before the packages.
    virtual void ReloadOccurrences(QDate date, const std::function<void()>& updateTrayIcon) = 0;
    // The same for the start's first picture: the lines of other days than the picture's
    // and the tray's may be read later, by CompleteLines or when such a day is asked for.
    virtual void ReloadFirstPicture(QDate date, const std::function<void()>& updateTrayIcon)
    {
        ReloadOccurrences(date, updateTrayIcon);
    }
    virtual void CompleteLines() { }
    // CompleteLines in two halves, where the source allows it: a job for another thread
    // (null: CompleteLines() does it all), and what the job gave, on the window's thread.
    virtual OccurrenceEngine::PrepareJob PrepareCompleteLines() { return {}; }
    virtual void CompleteLinesFrom(const std::shared_ptr<const OccurrenceEngine::PreparedFiles>&) { CompleteLines(); }
    // How many days after today the tray refresh selects as well (from the next reload).
    virtual void setAheadDays(int days) = 0;
    // The lines of a day the search walks to: a day outside the window reloads for the
    // window that starts there, or, walking backward, ends there.
    virtual const QStringList& SelectDayEntriesOnWalk(QDate date, WalkDirection direction) = 0;
};

// The day panel: the skin picture and the finished picture of one day.
class DayPanelSource {
public:
    virtual ~DayPanelSource() = default;
    virtual QImage Skin() = 0;
    // The screen's device pixel ratio: the pictures that follow are drawn for it (the
    // skin above stays 1x; the window's shape is cut in logical pixels). Returns whether
    // they change, so the displayed day is drawn again.
    virtual bool setDevicePixelRatio(qreal ratio) = 0;
    // The picture of `date`, `tag` days from today, with the names of `calendar` and
    // the lines `source` gives. Errors of the lookups reach the caller.
    virtual QImage Render(QDate date, int tag, const NameDayCalendar& calendar, DaySource& source) = 0;
    // The day of the last render as text in reading order, for screen readers.
    virtual QString Reading() = 0;
};
