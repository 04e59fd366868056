#include "panel/Skin.h"
#include "panel/RotateBlend.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {
// Right edge of the text column for a line whose top is y (exclusive).
int textRightEdge(int y)
{
    return y / 9 + 123 + 50;
}
// Whether a text-picture pixel can carry text: x from 49 (the halo's left offset) to the
// sloping right edge, y from the first line top to the last row above 238.
bool inTextColumn(int x, int y)
{
    return y >= 50 && y < 238 && x >= 49 && x < textRightEdge(y);
}
} // namespace

// Both skins: 1x, and 2x for screens scaled by 2.
class SkinAtScale : public testing::TestWithParam<int> { };
INSTANTIATE_TEST_SUITE_P(Skin, SkinAtScale, testing::Values(1, 2));

TEST_P(SkinAtScale, SizePaletteAndTransparentColour)
{
    const int scale = GetParam();
    const QImage skin = LoadSkin(scale);
    ASSERT_EQ(skin.format(), QImage::Format_Indexed8);
    EXPECT_EQ(skin.size(), QSize(kSkinWidth, kSkinHeight) * scale);
    EXPECT_EQ(skin.devicePixelRatio(), scale);
    ASSERT_EQ(skin.colorCount(), 256);
    EXPECT_EQ(skin.color(kSkinTransparentIndex), kSkinTransparentColour);
    // No colour but index 0 is magenta or close to it: a pinkish entry would show as a
    // fringe that the window shape does not cut away.
    for (int i = 1; i < 256; ++i) {
        const QRgb c = skin.color(i);
        EXPECT_FALSE(qRed(c) > 180 && qBlue(c) > 180 && qGreen(c) < 120) << "palette entry " << i;
    }
    // The corners are outside the clipboard.
    for (QPoint p : { QPoint(0, 0), QPoint(skin.width() - 1, 0), QPoint(0, skin.height() - 1),
             QPoint(skin.width() - 1, skin.height() - 1) })
        EXPECT_EQ(skin.pixelIndex(p), kSkinTransparentIndex);
}

// The outline is cut hard: every pixel is either the magenta of index 0 or an opaque
// clipboard colour, and the clipboard is one piece (no stray islands of colour).
TEST_P(SkinAtScale, CrispOutlineInOnePiece)
{
    const QImage skin = LoadSkin(GetParam());
    int solid = 0;
    QPoint seed(-1, -1);
    for (int y = 0; y < skin.height(); ++y)
        for (int x = 0; x < skin.width(); ++x)
            if (skin.pixelIndex(x, y) != kSkinTransparentIndex) {
                ++solid;
                if (seed.x() < 0)
                    seed = QPoint(x, y);
            }
    ASSERT_GT(solid, skin.width() * skin.height() / 2);
    std::vector<char> seen(std::size_t(skin.width() * skin.height()), 0);
    std::vector<QPoint> stack { seed };
    int reached = 0;
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        if (p.x() < 0 || p.y() < 0 || p.x() >= skin.width() || p.y() >= skin.height())
            continue;
        char& s = seen[std::size_t(p.y() * skin.width() + p.x())];
        if (s || skin.pixelIndex(p) == kSkinTransparentIndex)
            continue;
        s = 1;
        ++reached;
        stack.insert(stack.end(), { p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1) });
    }
    EXPECT_EQ(reached, solid);
}

// Every skin pixel whose rotated sample reaches the text column (any of the four bilinear
// neighbours) is paper: no text ever lands on the board, the clip or the magenta.
// At scale 2 the text picture has twice the pixels and turns about its own centre.
TEST_P(SkinAtScale, RotatedTextColumnLiesOnPaper)
{
    const int scale = GetParam();
    const QImage skin = LoadSkin(scale);
    // A pixel of the larger text picture carries text where its 1x pixel may.
    auto inColumn = [scale](int u, int v) { return u >= 0 && v >= 0 && inTextColumn(u / scale, v / scale); };
    const auto [C, S] = RotationFor(-180);
    const int cx = skin.width() / 2, cy = skin.height() / 2;
    int checked = 0;
    for (int y = 0; y < skin.height(); ++y) {
        for (int x = 0; x < skin.width(); ++x) {
            const std::int64_t X = std::int64_t(cx) * 65536 + std::int64_t(x - cx) * C - std::int64_t(y - cy) * S;
            const std::int64_t Y = std::int64_t(cy) * 65536 + std::int64_t(x - cx) * S + std::int64_t(y - cy) * C;
            const int u = int(X >> 16), v = int(Y >> 16);
            if (!inColumn(u, v) && !inColumn(u + 1, v) && !inColumn(u, v + 1) && !inColumn(u + 1, v + 1))
                continue;
            ++checked;
            ASSERT_GE(skin.pixelIndex(x, y), kSkinFirstPaperIndex) << "skin pixel (" << x << ", " << y << ")";
            // and light enough under the text for dark letters to read
            ASSERT_GT(qGray(skin.pixel(x, y)), 200) << "skin pixel (" << x << ", " << y << ")";
        }
    }
    // The column covers about 150 x 188 pixels.
    EXPECT_GT(checked, 150 * 188 * 9 / 10 * scale * scale);
}

// The window's shape is cut from the 1x skin in logical pixels, so the 2x skin is magenta
// exactly where its 1x pixel is: no pink speck inside the shape, nothing cut off. And it
// is the same clipboard: averaged back to 1x its colours are those of the 1x skin.
TEST(Skin, TheLargerSkinIsTheSameClipboardCutAlongTheSameOutline)
{
    const QImage one = LoadSkin(1);
    const QImage two = LoadSkin(2);
    const QImage twoRgb = two.convertToFormat(QImage::Format_RGB32);
    double difference = 0;
    int inside = 0;
    for (int y = 0; y < two.height(); ++y)
        for (int x = 0; x < two.width(); ++x)
            ASSERT_EQ(
                two.pixelIndex(x, y) == kSkinTransparentIndex, one.pixelIndex(x / 2, y / 2) == kSkinTransparentIndex)
                << x << "," << y;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            if (one.pixelIndex(x, y) == kSkinTransparentIndex)
                continue;
            int r = 0, g = 0, b = 0;
            for (const QPoint d : { QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1) }) {
                const QRgb p = twoRgb.pixel(2 * x + d.x(), 2 * y + d.y());
                r += qRed(p);
                g += qGreen(p);
                b += qBlue(p);
            }
            const QRgb p = one.pixel(x, y);
            difference += (std::abs(r / 4 - qRed(p)) + std::abs(g / 4 - qGreen(p)) + std::abs(b / 4 - qBlue(p))) / 3.0;
            ++inside;
        }
    }
    EXPECT_LT(difference / inside, 8.0) << "mean difference per channel";
}
