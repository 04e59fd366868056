#include "panel/DayPanel.h"

#include "data/OccurrenceEngine.h"
#include "panel/DayPainter.h"
#include "panel/SkinLayout.h"
#include "platform/Clock.h"

namespace {
// Set while a panel is being rendered, process-wide: the message pump inside a render
// may deliver a timer or a menu command that asks for another render.
bool gRendering = false;

struct BusyGuard {
    BusyGuard() { gRendering = true; }
    ~BusyGuard() { gRendering = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
};
} // namespace

const QStringList& EngineDaySource::dayEntries(QDate date)
{
    return FEngine.SelectDayEntries(date);
}

const QStringList& EngineDaySource::watchedNames()
{
    return FEngine.watchedNames();
}

DayPanel::DayPanel(const NameDayCalendar& calendar, DaySource& source, const Regional& regional, const Clock& clock)
    : FCalendar(calendar)
    , FSource(source)
    , FRegional(regional)
    , FClock(clock)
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
    FOwnMeasurer = !measurer;
    FMeasurer = measurer ? std::move(measurer) : std::make_unique<QtTextMeasurer>(FFont);
}

QDate DayPanel::DisplayedDate() const
{
    return FClock.today().addDays(FTag);
}

bool DayPanel::RenderDayPanel(bool force)
{
    if (gRendering)
        return false;
    BusyGuard busy;
    if (FProcessMessages)
        FProcessMessages();
    const QDate displayed = DisplayedDate();
    if (displayed == FShownDate && !force)
        return false;
    // Set before the work: a failing lookup does not make the next unforced call retry.
    FShownDate = displayed;
    ++FRenderCount;
    std::vector<DrawItem> items = ComposeDayPanel(displayed, FTag, FCalendar, FSource, FRegional, *FMeasurer);
    QImage picture = PaintDayPanel(items, FFont, FSkin.isNull() ? QSize(kSkinWidth, kSkinHeight) : FSkin.size());
    if (!FWorkingSkin.isNull())
        FinishDayPanel(picture, FWorkingSkin);
    FItems = std::move(items);
    FPicture = picture;
    if (FShowPicture)
        FShowPicture(FPicture);
    return true;
}
