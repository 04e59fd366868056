#pragma once
#include "panel/DayComposer.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class NameDayCalendar;

// What the main window needs of the settings: the per-user program key (window
// position, stay on top, start hidden) and the start-with-the-system entry. Reads
// follow the store's typing rules: an integer counts only when stored as one.
class ShellSettings {
public:
    virtual ~ShellSettings() = default;
    // False when the per-user program key cannot be opened for reading.
    virtual bool programKeyOpens() = 0;
    virtual std::optional<int> readInteger(const QString& name) = 0;
    // Window settings at exit; raises DatorkaError when they cannot be stored.
    virtual void writeWindowSettings(int left, int top, bool stayOnTop) = 0;
    virtual bool readStartMinimized() = 0;
    virtual void writeStartMinimized(bool on) = 0; // the text "1" / "0"
    virtual bool autoStartExists() = 0;
    // Writes or removes the start-with-the-system entry; raises DatorkaError with the
    // reason when that fails.
    virtual void setAutoStart(bool on, const QString& executable) = 0;
};

// The window's one way to the occurrence engine. The day panel reads the lines of the
// days it draws through it as well (it is a DaySource), so the window, the tray refresh
// and the panel all see the same engine.
class OccurrenceSource : public DaySource {
public:
    // Rebuilds the day lines for a span starting at `date`; calls `updateTrayIcon`
    // once today's public and private lines are read, before the packages.
    virtual void ReloadOccurrences(QDate date, const std::function<void()>& updateTrayIcon) = 0;
};

// The day panel: the skin picture and the finished picture of one day.
class DayPanelSource {
public:
    virtual ~DayPanelSource() = default;
    virtual QImage Skin() = 0;
    // The picture of `date`, `tag` days from today, with the names of `calendar` and
    // the lines `source` gives. Errors of the lookups reach the caller.
    virtual QImage Render(QDate date, int tag, const NameDayCalendar& calendar, DaySource& source) = 0;
};
