#pragma once
#include "panel/DayComposer.h"

#include <QFont>
#include <QImage>
#include <memory>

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
    const QStringList& SelectDayEntries(QDate date) override;
    const QStringList& watchedNames() override;

private:
    OccurrenceEngine& FEngine;
};

// The drawing of RenderDayPanel: composes one day, paints it, rotates and blends it
// onto the skin. Which day is displayed, which was drawn last and whether a drawing is
// running belong to the main window; this object only turns a day into a picture.
class DayPanel {
public:
    explicit DayPanel(const Regional& regional);
    ~DayPanel();

    // FSkin: the unchanged base of every render. Its device pixel ratio is the scale the
    // day is drawn at (LoadSkin(2) for a screen scaled by 2); the layout stays the same.
    void setSkin(const QImage& skin);
    const QImage& skin() const { return FSkin; }
    // The window's font; measuring follows it unless a measurer is set.
    void setFont(const QFont& font);
    void setMeasurer(std::unique_ptr<TextMeasurer> measurer);

    // The finished picture of `date`, which lies `tag` days from today (the heading
    // says "Dnes je", "Zítra bude", ...). Errors of the lookups reach the caller and
    // leave the previous items in place.
    QImage Render(QDate date, int tag, const NameDayCalendar& calendar, DaySource& source);

    // The draw list of the last render.
    const std::vector<DrawItem>& items() const { return FItems; }
    // The same day as a screen reader reads it (ComposedDay::lines).
    const QStringList& lines() const { return FLines; }

private:
    const Regional& FRegional;
    QImage FSkin;
    QImage FWorkingSkin; // FSkin in 24-bit colour, made once: every render blends onto it
    QImage FText; // the text picture of the last render
    QImage FFinished[2]; // the finished pictures of the last two renders
    QFont FFont;
    std::unique_ptr<TextMeasurer> FMeasurer;
    bool FOwnMeasurer = true;
    std::vector<DrawItem> FItems;
    QStringList FLines;
};
