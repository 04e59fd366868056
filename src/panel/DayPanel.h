#pragma once
#include "panel/DayComposer.h"

#include <QFont>
#include <QImage>
#include <functional>
#include <memory>

class Clock;
class NameDayCalendar;
class OccurrenceEngine;
class Regional;

// The occurrence engine as the day panel reads it.
class EngineDaySource final : public DaySource {
public:
    explicit EngineDaySource(OccurrenceEngine& engine)
        : FEngine(engine)
    {
    }
    const QStringList& dayEntries(QDate date) override;
    const QStringList& watchedNames() override;

private:
    OccurrenceEngine& FEngine;
};

// RenderDayPanel of the main window: composes the displayed day (today + Tag), paints
// it, rotates and blends it onto the skin, and hands the picture to the window.
class DayPanel {
public:
    DayPanel(const NameDayCalendar& calendar, DaySource& source, const Regional& regional, const Clock& clock);
    ~DayPanel();

    // FSkin: the unchanged base of every render.
    void setSkin(const QImage& skin);
    const QImage& skin() const { return FSkin; }
    // The window's font; measuring follows it unless a measurer is set.
    void setFont(const QFont& font);
    void setMeasurer(std::unique_ptr<TextMeasurer> measurer);
    // Lets the platform process pending window messages once (step before the work).
    void setProcessMessages(std::function<void()> pump) { FProcessMessages = std::move(pump); }
    // Receives each finished picture (the skin component's picture).
    void setShowPicture(std::function<void(const QImage&)> show) { FShowPicture = std::move(show); }

    int Tag() const { return FTag; }
    void setTag(int tag) { FTag = tag; }
    QDate DisplayedDate() const;

    // Redraws when the displayed day differs from the one shown, or always with force.
    // A call while a render is running (from the message pump) is dropped. Errors of the
    // lookups reach the caller; the previous picture stays and FShownDate keeps the new
    // day. Returns whether a picture was composed.
    bool RenderDayPanel(bool force);

    QDate ShownDate() const { return FShownDate; }
    const QImage& picture() const { return FPicture; }
    const std::vector<DrawItem>& items() const { return FItems; }
    // How many times the panel was composed (a render that got as far as composing).
    int renderCount() const { return FRenderCount; }

private:
    const NameDayCalendar& FCalendar;
    DaySource& FSource;
    const Regional& FRegional;
    const Clock& FClock;
    QImage FSkin;
    QImage FWorkingSkin; // FSkin in 24-bit colour, made once: every render blends onto it
    QFont FFont;
    std::unique_ptr<TextMeasurer> FMeasurer;
    bool FOwnMeasurer = true;
    std::function<void()> FProcessMessages;
    std::function<void(const QImage&)> FShowPicture;
    int FTag = 0;
    QDate FShownDate;
    QImage FPicture;
    std::vector<DrawItem> FItems;
    int FRenderCount = 0;
};
