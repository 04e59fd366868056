#include "panel/Skin.h"
#include "panel/RotateBlend.h"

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

TEST(Skin, SizePaletteAndTransparentColour)
{
    const QImage skin = LoadSkin();
    ASSERT_EQ(skin.format(), QImage::Format_Indexed8);
    EXPECT_EQ(skin.size(), QSize(kSkinWidth, kSkinHeight));
    ASSERT_EQ(skin.colorCount(), 256);
    EXPECT_EQ(skin.color(kSkinTransparentIndex), kSkinTransparentColour);
    // No colour but index 0 is magenta or close to it: a pinkish entry would show as a
    // fringe that the window shape does not cut away.
    for (int i = 1; i < 256; ++i) {
        const QRgb c = skin.color(i);
        EXPECT_FALSE(qRed(c) > 180 && qBlue(c) > 180 && qGreen(c) < 120) << "palette entry " << i;
    }
    // The corners are outside the clipboard.
    for (QPoint p : { QPoint(0, 0), QPoint(kSkinWidth - 1, 0), QPoint(0, kSkinHeight - 1),
             QPoint(kSkinWidth - 1, kSkinHeight - 1) })
        EXPECT_EQ(skin.pixelIndex(p), kSkinTransparentIndex);
}

// The outline is cut hard: every pixel is either the magenta of index 0 or an opaque
// clipboard colour, and the clipboard is one piece (no stray islands of colour).
TEST(Skin, CrispOutlineInOnePiece)
{
    const QImage skin = LoadSkin();
    int solid = 0;
    QPoint seed(-1, -1);
    for (int y = 0; y < skin.height(); ++y)
        for (int x = 0; x < skin.width(); ++x)
            if (skin.pixelIndex(x, y) != kSkinTransparentIndex) {
                ++solid;
                if (seed.x() < 0)
                    seed = QPoint(x, y);
            }
    ASSERT_GT(solid, kSkinWidth * kSkinHeight / 2);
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
TEST(Skin, RotatedTextColumnLiesOnPaper)
{
    const QImage skin = LoadSkin();
    const auto [C, S] = RotationFor(-180);
    const int cx = skin.width() / 2, cy = skin.height() / 2;
    int checked = 0;
    for (int y = 0; y < skin.height(); ++y) {
        for (int x = 0; x < skin.width(); ++x) {
            const std::int64_t X = std::int64_t(cx) * 65536 + std::int64_t(x - cx) * C - std::int64_t(y - cy) * S;
            const std::int64_t Y = std::int64_t(cy) * 65536 + std::int64_t(x - cx) * S + std::int64_t(y - cy) * C;
            const int u = int(X >> 16), v = int(Y >> 16);
            if (!inTextColumn(u, v) && !inTextColumn(u + 1, v) && !inTextColumn(u, v + 1)
                && !inTextColumn(u + 1, v + 1))
                continue;
            ++checked;
            ASSERT_GE(skin.pixelIndex(x, y), kSkinFirstPaperIndex) << "skin pixel (" << x << ", " << y << ")";
            // and light enough under the text for dark letters to read
            ASSERT_GT(qGray(skin.pixel(x, y)), 200) << "skin pixel (" << x << ", " << y << ")";
        }
    }
    // The column covers about 150 x 188 pixels.
    EXPECT_GT(checked, 150 * 188 * 9 / 10);
}
