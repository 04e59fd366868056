#include "panel/DayPanel.h"
#include "calendar/NameDayCalendar.h"
#include "panel/DayPainter.h"
#include "panel/Skin.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Regional.h"

#include <gtest/gtest.h>

namespace {
NameDayCalendar czech()
{
    NameDayCalendar c;
    c.setCalendar(NameDayCalendar::Czech);
    c.LoadCalendar();
    return c;
}

// No anniversaries; fails on request.
class CountingSource final : public DaySource {
public:
    bool fail = false;
    const QStringList& dayEntries(QDate) override
    {
        if (fail)
            throw DatorkaError(QStringLiteral("Neplatný formát balíčku"));
        return FNone;
    }
    const QStringList& watchedNames() override { return FNone; }

private:
    QStringList FNone;
};

struct PanelFixture {
    NameDayCalendar calendar = czech();
    Regional regional;
    FixedClock clock { QDate(2006, 4, 16) };
    CountingSource source;
    DayPanel panel { calendar, source, regional, clock };
    int shown = 0;
    PanelFixture()
    {
        panel.setSkin(LoadSkin());
        panel.setShowPicture([this](const QImage&) { ++shown; });
    }
};

bool isWhite(QRgb p)
{
    return (p & 0xffffffu) == 0xffffffu;
}
} // namespace

TEST(DayPanel, UnchangedDayIsComposedOnceUnlessForced)
{
    PanelFixture f;
    EXPECT_TRUE(f.panel.RenderDayPanel(false));
    EXPECT_FALSE(f.panel.RenderDayPanel(false));
    EXPECT_EQ(f.panel.renderCount(), 1);
    EXPECT_TRUE(f.panel.RenderDayPanel(true));
    EXPECT_EQ(f.panel.renderCount(), 2);
    f.panel.setTag(1);
    EXPECT_TRUE(f.panel.RenderDayPanel(false));
    EXPECT_EQ(f.panel.ShownDate(), QDate(2006, 4, 17));
    EXPECT_EQ(f.shown, 3);
    // The day changes at midnight with the same Tag: a new day to draw.
    f.clock.setToday(QDate(2006, 4, 17));
    EXPECT_TRUE(f.panel.RenderDayPanel(false));
    EXPECT_EQ(f.panel.ShownDate(), QDate(2006, 4, 18));
}

// The message pump runs once per call, before the unchanged-day test; a render it
// triggers is dropped, not queued.
TEST(DayPanel, NestedCallFromTheMessagePumpIsDropped)
{
    PanelFixture f;
    int pumps = 0;
    bool nestedResult = true;
    f.panel.setProcessMessages([&] {
        ++pumps;
        if (pumps == 1)
            nestedResult = f.panel.RenderDayPanel(true);
    });
    EXPECT_TRUE(f.panel.RenderDayPanel(true));
    EXPECT_FALSE(nestedResult);
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(f.panel.renderCount(), 1);
    EXPECT_FALSE(f.panel.RenderDayPanel(false)); // pumps, then finds the day unchanged
    EXPECT_EQ(pumps, 2);
}

// A lookup error: it reaches the caller, the busy flag is cleared, the previous picture
// stays, and the shown date already holds the new day.
TEST(DayPanel, ErrorKeepsThePictureAndTheNewDay)
{
    PanelFixture f;
    ASSERT_TRUE(f.panel.RenderDayPanel(true));
    const QImage before = f.panel.picture();
    f.source.fail = true;
    f.panel.setTag(3);
    EXPECT_THROW(f.panel.RenderDayPanel(false), DatorkaError);
    EXPECT_EQ(f.panel.ShownDate(), QDate(2006, 4, 19));
    EXPECT_EQ(f.panel.picture(), before);
    EXPECT_EQ(f.shown, 1);
    // An unforced call for the same day does nothing; a forced one tries again.
    EXPECT_FALSE(f.panel.RenderDayPanel(false));
    f.source.fail = false;
    EXPECT_TRUE(f.panel.RenderDayPanel(true));
    EXPECT_EQ(f.shown, 2);
}

// The finished picture: the skin's size, the magenta untouched, text on the paper only.
TEST(DayPanel, FinishedPictureLiesOnTheSkin)
{
    PanelFixture f;
    ASSERT_TRUE(f.panel.RenderDayPanel(true));
    const QImage& picture = f.panel.picture();
    const QImage skin = LoadSkin().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), skin.size());
    const QImage indexed = LoadSkin();
    int changed = 0;
    for (int y = 0; y < skin.height(); ++y) {
        for (int x = 0; x < skin.width(); ++x) {
            const QRgb p = picture.pixel(x, y) & 0xffffffu;
            if (p == (skin.pixel(x, y) & 0xffffffu))
                continue;
            ++changed;
            ASSERT_GE(indexed.pixelIndex(x, y), kSkinFirstPaperIndex) << x << "," << y;
        }
    }
    EXPECT_GT(changed, 1500); // the day's texts
}

TEST(DayPainter, FontIsArialAtElevenPixels)
{
    const QFont font = DayPanelFont(false);
    EXPECT_EQ(font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_FALSE(font.bold());
    EXPECT_EQ(DayPanelFont(true).family(), QStringLiteral("Tahoma"));
}

// Each item is drawn in its box only, clipped there, and a rule is one black row.
TEST(DayPainter, ItemsStayInTheirBoxes)
{
    DrawItem cut;
    cut.left = 62;
    cut.top = 225;
    cut.right = TextRightEdge(225);
    cut.bottom = 238; // the bottom limit cuts a taller text
    cut.alignRight = true;
    cut.colour = PanelColours::Maroon;
    cut.text = QStringLiteral("Žluťoučký kůň úpěl ďábelské ódy, dlouhý text, který se zalomí na víc řádků");
    DrawItem rule;
    rule.kind = DrawItem::Rule;
    rule.left = 50;
    rule.top = 122;
    rule.right = TextRightEdge(122);
    rule.bottom = 123;
    const QImage picture = PaintDayPanel({ cut, rule }, DayPanelFont(false), QSize(246, 276));
    int inside = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const bool inCut = x >= cut.left && x < cut.right && y >= cut.top && y < cut.bottom;
            const bool inRule = x >= rule.left && x < rule.right && y == rule.top;
            const QRgb p = picture.pixel(x, y);
            if (inRule)
                ASSERT_EQ(p & 0xffffffu, 0u) << x << "," << y;
            else if (!inCut)
                ASSERT_TRUE(isWhite(p)) << x << "," << y;
            else if (!isWhite(p))
                ++inside;
        }
    }
    EXPECT_GT(inside, 100);
}

// The real measurer wraps and breaks lines like the painter: more width, fewer lines.
TEST(DayPainter, RealMeasurerWrapsAndBreaksLines)
{
    QtTextMeasurer m(DayPanelFont(false));
    const int one = m.textHeight(QStringLiteral("Boží hod"), 120, false);
    EXPECT_GE(one, 11);
    EXPECT_LE(one, 16);
    EXPECT_EQ(m.textHeight(QStringLiteral("Boží hod\r\nden pracovního klidu"), 120, false), 2 * one);
    const QString longText = QStringLiteral("Výročí založení spolku přátel starých hodin a kalendářů [25.]");
    EXPECT_GT(m.textHeight(longText, 80, false), m.textHeight(longText, 160, false));
    EXPECT_EQ(m.textHeight(longText, 2000, false), one);
}
