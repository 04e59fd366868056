#include "panel/DayPanel.h"
#include "calendar/NameDayCalendar.h"
#include "panel/DayPainter.h"
#include "panel/Skin.h"
#include "platform/Error.h"
#include "platform/Regional.h"
#include "support/LoadedCalendar.h"

#include <gtest/gtest.h>

namespace {
// No anniversaries; fails on request.
class CountingSource final : public DaySource {
public:
    bool fail = false;
    const QStringList& SelectDayEntries(QDate) override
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
    NameDayCalendar calendar = loadedCalendar();
    Regional regional;
    CountingSource source;
    DayPanel panel { regional };
    PanelFixture() { panel.setSkin(LoadSkin()); }
};

bool isWhite(QRgb p)
{
    return (p & 0xffffffu) == 0xffffffu;
}
} // namespace

// A lookup error reaches the caller; the draw list of the last good render stays.
TEST(DayPanel, ErrorReachesTheCallerAndKeepsTheLastItems)
{
    PanelFixture f;
    f.panel.Render(QDate(2006, 4, 16), 0, f.calendar, f.source);
    const std::vector<DrawItem> before = f.panel.items();
    ASSERT_FALSE(before.empty());
    f.source.fail = true;
    EXPECT_THROW(f.panel.Render(QDate(2006, 4, 19), 3, f.calendar, f.source), DatorkaError);
    EXPECT_EQ(f.panel.items(), before);
}

// The finished picture: the skin's size, the magenta untouched, text on the paper only.
TEST(DayPanel, FinishedPictureLiesOnTheSkin)
{
    PanelFixture f;
    const QImage picture = f.panel.Render(QDate(2006, 4, 16), 0, f.calendar, f.source);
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
