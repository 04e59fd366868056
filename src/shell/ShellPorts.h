#pragma once
#include <QDate>
#include <QFont>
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

// The occurrence engine as the main window drives it.
class OccurrenceSource {
public:
    virtual ~OccurrenceSource() = default;
    // Rebuilds the day lines for a span starting at `date`; calls `updateTrayIcon`
    // once today's public and private lines are read, before the packages.
    virtual void ReloadOccurrences(QDate date, const std::function<void()>& updateTrayIcon) = 0;
    // The display lines of the date (reloading first when the date is outside the span).
    virtual QStringList SelectDayEntries(QDate date) = 0;
    virtual QStringList WatchedNames() const = 0;
};

// The day panel: the skin picture and the composed picture of a day.
class DayPanelSource {
public:
    virtual ~DayPanelSource() = default;
    virtual QImage Skin() = 0;
    struct Request {
        QDate displayed;
        QDate today;
        int tag = 0;
        const NameDayCalendar* calendar = nullptr;
        OccurrenceSource* occurrences = nullptr;
        QFont font;
    };
    virtual QImage Render(const Request& request) = 0;
};
