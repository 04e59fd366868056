#include "panel/DayPanel.h"
#include "calendar/NameDayCalendar.h"
#include "panel/DayPainter.h"
#include "panel/Skin.h"
#include "platform/Error.h"
#include "platform/Regional.h"
#include "support/LoadedCalendar.h"

#include <cstdlib>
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

// The mean difference per channel of two pictures of one size in logical pixels, each
// averaged over blocks of `block` logical pixels: what the eye sees from afar, where
// finer letters do not count but text in another place does.
double blockDifference(const QImage& a, const QImage& b, int block)
{
    auto averages = [block](const QImage& picture) {
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
        const int s = qRound(picture.devicePixelRatio()) * block;
        std::vector<double> out;
        for (int by = 0; by + s <= rgb.height(); by += s)
            for (int bx = 0; bx + s <= rgb.width(); bx += s)
                for (int channel = 0; channel < 3; ++channel) {
                    double sum = 0;
                    for (int y = by; y < by + s; ++y)
                        for (int x = bx; x < bx + s; ++x)
                            sum += (rgb.pixel(x, y) >> (8 * channel)) & 0xff;
                    out.push_back(sum / (s * s));
                }
        return out;
    };
    const std::vector<double> va = averages(a), vb = averages(b);
    if (va.size() != vb.size() || va.empty())
        return 255;
    double sum = 0;
    for (std::size_t i = 0; i < va.size(); ++i)
        sum += std::abs(va[i] - vb[i]);
    return sum / double(va.size());
}

// On a screen scaled by 2 the same day is drawn with twice the pixels: the same draw
// list, the text turned about the same point onto the paper of the 2x skin, so that from
// afar it is the 1x picture.
TEST(DayPanel, AtScaleTwoTheSameDayIsDrawnWithTwiceThePixels)
{
    PanelFixture f;
    const QDate day(2006, 4, 16);
    const QImage one = f.panel.Render(day, 0, f.calendar, f.source);
    DayPanel panel(f.regional);
    const QImage skin = LoadSkin(2);
    panel.setSkin(skin);
    const QImage two = panel.Render(day, 0, f.calendar, f.source);
    EXPECT_EQ(panel.items(), f.panel.items());
    ASSERT_EQ(two.size(), one.size() * 2);
    EXPECT_EQ(two.devicePixelRatio(), 2);

    const QImage skinRgb = skin.convertToFormat(QImage::Format_RGB32);
    int changed = 0;
    for (int y = 0; y < two.height(); ++y) {
        for (int x = 0; x < two.width(); ++x) {
            if ((two.pixel(x, y) & 0xffffffu) == (skinRgb.pixel(x, y) & 0xffffffu))
                continue;
            ++changed;
            ASSERT_GE(skin.pixelIndex(x, y), kSkinFirstPaperIndex) << x << "," << y;
        }
    }
    EXPECT_GT(changed, 4 * 1500);
    // Measured: about 2 for the same day; the text moved by 2 pixels gives about 10,
    // the next day's text about 5.
    EXPECT_LT(blockDifference(two, one, 3), 3.5);
}

// A panel uses its pictures' memory again from render to render: a picture the caller
// still holds never changes, and every render is the picture a new panel makes of that
// day, at both scales, with and without a skin, the caller keeping none, one or all.
TEST(DayPanel, RendersNeverChangeAPictureTheCallerHolds)
{
    PanelFixture f;
    const QDate days[] = { QDate(2006, 4, 16), QDate(2006, 4, 17), QDate(2026, 12, 24), QDate(2026, 2, 28) };
    const auto fresh = [&](QDate day, int scale, bool skin) {
        DayPanel panel(f.regional);
        if (skin)
            panel.setSkin(LoadSkin(scale));
        return panel.Render(day, 0, f.calendar, f.source).copy();
    };
    for (const int scale : { 1, 2 }) {
        for (const bool skin : { true, false }) {
            for (const int keep : { 0, 1, 4 }) {
                SCOPED_TRACE(testing::Message() << "scale " << scale << ", skin " << skin << ", keep " << keep);
                DayPanel panel(f.regional);
                if (skin)
                    panel.setSkin(LoadSkin(scale));
                std::vector<std::pair<QImage, QImage>> held; // as returned, as it was then
                for (int round = 0; round < 2; ++round) {
                    for (const QDate day : days) {
                        const QImage picture = panel.Render(day, 0, f.calendar, f.source);
                        EXPECT_EQ(picture, fresh(day, scale, skin)) << day.toString(Qt::ISODate).toStdString();
                        if (keep > 0) {
                            held.emplace_back(picture, picture.copy());
                            if (int(held.size()) > keep)
                                held.erase(held.begin());
                        }
                        for (const auto& [kept, then] : held)
                            ASSERT_EQ(kept, then);
                    }
                }
            }
        }
    }
}

// The text picture at scale 2: each item's text where it was at 1x and as large, drawn
// finer (an enlarged 1x picture would have whole 2 x 2 blocks only), clipped to the same
// boxes.
TEST(DayPainter, AtScaleTwoTheLettersAreDrawnFinerInTheSameBoxes)
{
    PanelFixture f;
    f.panel.Render(QDate(2006, 4, 16), 0, f.calendar, f.source);
    const std::vector<DrawItem>& items = f.panel.items();
    const QFont font = DayPanelFont(false);
    const QImage one = PaintDayPanel(items, font, QSize(246, 276));
    const QImage two = PaintDayPanel(items, font, QSize(246, 276), 2);
    ASSERT_EQ(two.size(), QSize(492, 552));
    EXPECT_EQ(two.devicePixelRatio(), 2);
    // The ink of a box, in logical pixels: at 2x a pixel counts as half.
    auto inkBounds = [](const QImage& picture, const DrawItem& item) {
        const int s = qRound(picture.devicePixelRatio());
        QRectF bounds;
        for (int y = item.top * s; y < item.bottom * s; ++y)
            for (int x = item.left * s; x < item.right * s; ++x)
                if (!isWhite(picture.pixel(x, y)))
                    bounds |= QRectF(double(x) / s, double(y) / s, 1.0 / s, 1.0 / s);
        return bounds;
    };
    auto inABox = [&](int x, int y) {
        for (const DrawItem& item : items)
            if (x >= item.left && x < item.right && y >= item.top && y < item.bottom)
                return true;
        return false;
    };
    int inkBlocks = 0, mixedBlocks = 0;
    for (const DrawItem& item : items) {
        const QRectF a = inkBounds(one, item), b = inkBounds(two, item);
        ASSERT_EQ(a.isEmpty(), b.isEmpty()) << item.text.toStdString();
        if (a.isEmpty())
            continue;
        for (const double d :
            { a.left() - b.left(), a.top() - b.top(), a.right() - b.right(), a.bottom() - b.bottom() })
            EXPECT_LE(std::abs(d), 1.5) << item.text.toStdString();
    }
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            int ink = 0;
            for (const QPoint d : { QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1) })
                ink += !isWhite(two.pixel(2 * x + d.x(), 2 * y + d.y()));
            if (ink) {
                ASSERT_TRUE(inABox(x, y)) << "ink outside every box at " << x << "," << y;
            }
            inkBlocks += ink > 0;
            mixedBlocks += ink > 0 && ink < 4;
        }
    }
    ASSERT_GT(inkBlocks, 1000);
    // Measured: about four in five blocks with ink are mixed.
    EXPECT_GT(mixedBlocks, inkBlocks / 2);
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
