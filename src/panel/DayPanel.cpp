/*
 * Turns a date into the finished day-panel picture: ComposeDay gives the items, PaintDayPanel
 * draws them at the skin's scale, and FinishDayPanel blends the text onto the skin's working copy.
 * EngineDaySource passes lookups through to the occurrence engine.
 */
#include "panel/DayPanel.h"

#include "data/OccurrenceEngine.h"
#include "panel/DayPainter.h"
#include "panel/SkinLayout.h"

const QStringList& EngineDaySource::SelectDayEntries(QDate date)
{
    return FEngine.SelectDayEntries(date);
}

const QStringList& EngineDaySource::watchedNames()
{
    return FEngine.watchedNames();
}

DayPanel::DayPanel(const Regional& regional)
    : FRegional(regional)
    , FFont(DayPanelFont(false))
    , FMeasurer(std::make_unique<QtTextMeasurer>(FFont))
{
}

DayPanel::~DayPanel() = default;

void DayPanel::setSkin(const QImage& skin)
{
    FSkin = skin;
    FWorkingSkin = skin.isNull() ? QImage() : skin.convertToFormat(QImage::Format_RGB32);
}

void DayPanel::setFont(const QFont& font)
{
    FFont = font;
    if (FOwnMeasurer)
        FMeasurer = std::make_unique<QtTextMeasurer>(FFont);
}

void DayPanel::setMeasurer(std::unique_ptr<TextMeasurer> measurer)
{
    // A null measurer brings back one made from the current font, which setFont then remakes; a
    // measurer given by the caller is kept across font changes.
    FOwnMeasurer = !measurer;
    FMeasurer = measurer ? std::move(measurer) : std::make_unique<QtTextMeasurer>(FFont);
}

QImage DayPanel::Render(QDate date, int tag, const NameDayCalendar& calendar, DaySource& source)
{
    ComposedDay day = ComposeDay(date, tag, calendar, source, FRegional, *FMeasurer);
    std::vector<DrawItem>& items = day.items;
    // The scale follows the skin's device pixel ratio and the size is in logical pixels, e.g. a 2x
    // skin of 400×300 pixels gives scale 2 and size 200×150.
    const int scale = FSkin.isNull() ? 1 : qRound(FSkin.devicePixelRatio());
    const QSize size = FSkin.isNull() ? QSize(kSkinWidth, kSkinHeight) : FSkin.size() / scale;
    // The pictures' memory is kept from render to render; the finished one alternates
    // between two, as the window holds the last one while the next is made.
    PaintDayPanel(FText, items, FFont, size, scale);
    FItems = std::move(items);
    FLines = std::move(day.lines);
    if (FWorkingSkin.isNull())
        return FText;
    const auto unheld = [](const QImage& picture) { return picture.isNull() || picture.isDetached(); };
    // FFinished[0] is used when nothing else holds it; otherwise FFinished[1] is used.
    QImage& finished = unheld(FFinished[0]) ? FFinished[0] : FFinished[1];
    FinishDayPanel(finished, FText, FWorkingSkin);
    return finished;
}
