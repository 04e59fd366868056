#include "panel/RotateBlend.h"

#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>

namespace {
QImage filled(int w, int h, QRgb colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// A skin-like picture with every channel value somewhere, magenta included.
QImage noisySkin(int w, int h, quint32 seed)
{
    QRandomGenerator rng(seed);
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, (x + y) % 17 == 0 ? qRgb(255, 0, 255) : (rng.generate() | 0xff000000u));
    return img;
}

// Mostly white with scattered dark and coloured text-like pixels, up to the borders.
QImage sparseText(int w, int h, quint32 seed)
{
    QRandomGenerator rng(seed);
    QImage img = filled(w, h, qRgb(255, 255, 255));
    for (int i = 0; i < w * h / 6; ++i) {
        const int x = int(rng.bounded(w));
        const int y = int(rng.bounded(h));
        const int kind = int(rng.bounded(4));
        img.setPixel(x, y, kind == 0 ? qRgb(0, 0, 0) : kind == 1 ? qRgb(128, 0, 0) : (rng.generate() | 0xff000000u));
    }
    return img;
}

// The rotation written out as directly as possible: floating point nowhere but in the
// blend, every sample bounds-checked, no shortcut. The fast version must match it.
QImage referenceRotateBlend(const QImage& source, const QImage* skin, int angle)
{
    const int W = skin ? skin->width() : source.width();
    const int H = skin ? skin->height() : source.height();
    const auto [C, S] = RotationFor(angle);
    const int cx = W / 2, cy = H / 2;
    auto sample = [&](int u, int v) {
        if (u < 0 || v < 0 || u >= source.width() || v >= source.height())
            return qRgb(255, 255, 255);
        return source.pixel(u, v);
    };
    QImage out(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const std::int64_t X = std::int64_t(cx) * 65536 + std::int64_t(x - cx) * C - std::int64_t(y - cy) * S;
            const std::int64_t Y = std::int64_t(cy) * 65536 + std::int64_t(x - cx) * S + std::int64_t(y - cy) * C;
            const int u = int(std::floor(double(X) / 65536.0));
            const int v = int(std::floor(double(Y) / 65536.0));
            const auto fx = std::uint32_t(X - std::int64_t(u) * 65536);
            const auto fy = std::uint32_t(Y - std::int64_t(v) * 65536);
            QRgb value = BilinearPixel(sample(u, v), sample(u, v + 1), sample(u + 1, v), sample(u + 1, v + 1), fx, fy);
            if (skin)
                value = BlendPixel(value, skin->pixel(x, y));
            out.setPixel(x, y, value);
        }
    }
    return out;
}

::testing::AssertionResult samePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff))
                return ::testing::AssertionFailure()
                    << "pixel (" << x << ", " << y << "): " << std::hex << (a.pixel(x, y) & 0xffffff) << " vs "
                    << (b.pixel(x, y) & 0xffffff);
    return ::testing::AssertionSuccess();
}
} // namespace

TEST(RotationConstants, EighteenDegrees)
{
    const RotationConstants r = RotationFor(-180);
    EXPECT_EQ(r.C, 62328);
    EXPECT_EQ(r.S, 20251);
    const RotationConstants zero = RotationFor(0);
    EXPECT_EQ(zero.C, 65536);
    EXPECT_EQ(zero.S, 0);
    const RotationConstants back = RotationFor(180); // sine truncated toward zero, not down
    EXPECT_EQ(back.C, 62328);
    EXPECT_EQ(back.S, -20251);
}

// Values worked out by hand from the 16.16 formula (each half rounded on bit 31).
TEST(BilinearPixel, HandComputedSamples)
{
    const QRgb white = qRgb(255, 255, 255);
    EXPECT_EQ(BilinearPixel(white, white, white, white, 0, 0) & 0xffffff, 0xffffffu);
    // Equal weights: 255 * 65535 * 32767 and * 32768, each / 2^32 rounded: 127 + 127.
    EXPECT_EQ(BilinearPixel(white, white, white, white, 32768, 32768) & 0xffffff, 0xfefefeu);
    // Black top-left, fx = 1/2, fy = 1/4: top = 255 * 32768, bottom = 255 * 65535.
    // A = bottom * 16384 -> 63.75 -> 64; B = top * 49151 -> 95.62 -> 96; sum 160.
    EXPECT_EQ(BilinearPixel(qRgb(0, 0, 0), white, white, white, 32768, 16384) & 0xffffff, 0xa0a0a0u);
    // Channels are independent.
    EXPECT_EQ(
        BilinearPixel(qRgb(255, 0, 0), qRgb(255, 0, 0), qRgb(255, 0, 0), qRgb(255, 0, 0), 0, 0) & 0xffffff, 0xff0000u);
}

TEST(BlendPixel, FormulaTableAndRules)
{
    // 100^(3/4) * 200^(1/4) = 118.92 -> 119; 128^(3/4) * 240^(1/4) = 149.99 -> 150.
    EXPECT_EQ(BlendChannel(100, 200), 119);
    EXPECT_EQ(BlendChannel(128, 240), 150);
    EXPECT_EQ(BlendChannel(0, 200), 0);
    EXPECT_EQ(BlendChannel(200, 0), 0);
    EXPECT_EQ(BlendChannel(255, 255), 255);
    const QRgb skin = qRgb(201, 152, 103);
    // Near white (254 or more in every channel) leaves the skin, magenta included.
    EXPECT_EQ(BlendPixel(qRgb(254, 254, 254), skin) & 0xffffff, skin & 0xffffff);
    EXPECT_EQ(BlendPixel(qRgb(255, 254, 255), qRgb(255, 0, 255)) & 0xffffff, 0xff00ffu);
    // One channel below 254 blends all three.
    EXPECT_EQ(BlendPixel(qRgb(253, 255, 255), skin) & 0xffffff,
        (QRgb(BlendChannel(253, 201)) << 16) | (QRgb(BlendChannel(255, 152)) << 8) | BlendChannel(255, 103));
    EXPECT_EQ(BlendPixel(qRgb(0, 0, 0), skin) & 0xffffff, 0u);
    EXPECT_EQ(BlendPixel(qRgb(0, 128, 128), qRgb(240, 230, 200)) & 0xffff0000, 0xff000000u); // red stays 0
}

// The rotation's blend is table driven; every entry of the table must equal the formula.
TEST(BlendPixel, TableAgreesWithFormulaEverywhere)
{
    for (int t = 0; t < 256; ++t) {
        for (int k = 0; k < 256; ++k) {
            const int expected
                = (t == 0 || k == 0) ? 0 : int(std::lround(std::exp((3 * std::log(t) + std::log(k)) / 4.0)));
            ASSERT_EQ(BlendChannel(t, k), expected) << t << "," << k;
            // Through the whole rotation (angle 0 is the identity) with one text pixel.
            if (t < 254 && (k % 51 == 0 || t % 37 == 0)) {
                QImage text = filled(1, 1, qRgb(t, t, t));
                const QImage skin = filled(1, 1, qRgb(k, k, k));
                QImage out;
                RotateBlend(out, text, &skin, 0);
                ASSERT_EQ(out.pixel(0, 0) & 0xffffff, QRgb(expected * 0x010101)) << t << "," << k;
            }
        }
    }
    // Every pair through the rotation at once (the table is written by the build): the
    // text's value in x, the skin's in y.
    QImage text(254, 256, QImage::Format_RGB32);
    QImage skin(254, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 254; ++x) {
            text.setPixel(x, y, qRgb(x, 255 - x, x / 2));
            skin.setPixel(x, y, qRgb(y, y / 3, 255 - y));
        }
    QImage out;
    RotateBlend(out, text, &skin, 0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 254; ++x)
            ASSERT_EQ(out.pixel(x, y) & 0xffffff, BlendPixel(text.pixel(x, y), skin.pixel(x, y)) & 0xffffff)
                << x << "," << y;
}

TEST(RotateBlend, WhitePictureGivesTheSkinExactly)
{
    const QImage skin = noisySkin(246, 276, 7);
    QImage text = filled(246, 276, qRgb(255, 255, 255));
    RotateBlend(text, text, &skin, -180);
    EXPECT_TRUE(samePixels(text, skin));
}

TEST(RotateBlend, BlackStaysBlackAndZeroChannelsStayZero)
{
    const QImage skin = noisySkin(246, 276, 11);
    QImage black = filled(246, 276, qRgb(0, 0, 0));
    RotateBlend(black, black, &skin, 0);
    for (int y = 0; y < 276; ++y)
        for (int x = 0; x < 246; ++x)
            ASSERT_EQ(black.pixel(x, y) & 0xffffff, 0u) << x << "," << y;

    // Teal text (no red) over the skin: the red channel is 0 wherever the text is solid.
    QImage teal = filled(246, 276, qRgb(0, 128, 128));
    RotateBlend(teal, teal, &skin, -180);
    for (int y = 100; y < 180; ++y)
        for (int x = 90; x < 160; ++x)
            ASSERT_EQ(qRed(teal.pixel(x, y)), 0) << x << "," << y;
}

TEST(RotateBlend, AngleZeroIsTheBlendOfEachPixel)
{
    const QImage skin = noisySkin(60, 40, 3);
    const QImage text = sparseText(60, 40, 5);
    QImage out;
    RotateBlend(out, text, &skin, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(out.pixel(x, y) & 0xffffff, BlendPixel(text.pixel(x, y), skin.pixel(x, y)) & 0xffffff)
                << x << "," << y;
}

// Output pixel (130, 100) of the 246 x 276 picture at -180: X = 123 * 65536 + 7 * 62328
// + 38 * 20251 = 9266762 -> u = 141, fx = 26186; Y = 138 * 65536 + 7 * 20251 - 38 * 62328
// = 6817261 -> v = 104, fy = 1517. Samples (10, 200, 60), white, black, white give
// (107, 219, 137); over the skin (200, 150, 100) the blend gives (125, 199, 127).
TEST(RotateBlend, HandComputedPixel)
{
    QImage text = filled(246, 276, qRgb(255, 255, 255));
    text.setPixel(141, 104, qRgb(10, 200, 60));
    text.setPixel(141, 105, qRgb(0, 0, 0));
    QImage skin = filled(246, 276, qRgb(200, 150, 100));
    QImage rotated;
    RotateBlend(rotated, text, nullptr, -180);
    EXPECT_EQ(rotated.pixel(130, 100) & 0xffffff, QRgb(0x6bdb89)); // (107, 219, 137)
    RotateBlend(text, text, &skin, -180);
    EXPECT_EQ(text.pixel(130, 100) & 0xffffff, QRgb(0x7dc77f)); // (125, 199, 127)
}

TEST(RotateBlend, TextLineRisesToTheRight)
{
    QImage text = filled(246, 276, qRgb(255, 255, 255));
    for (int x = 40; x < 200; ++x)
        text.setPixel(x, 138, qRgb(0, 0, 0));
    RotateBlend(text, text, nullptr, -180);
    // The darkest pixel of a column left of the centre lies lower than one to the right.
    auto darkestRow = [&](int x) {
        int best = 0, bestValue = 256;
        for (int y = 0; y < 276; ++y)
            if (qRed(text.pixel(x, y)) < bestValue)
                bestValue = qRed(text.pixel(x, y)), best = y;
        return best;
    };
    EXPECT_GT(darkestRow(73), 138 + 10);
    EXPECT_LT(darkestRow(173), 138 - 10);
}

// The fast version (interior path, white shortcut, blend table) against the direct
// formula, with text up to the borders so that the outside samples matter.
TEST(RotateBlend, MatchesTheDirectFormula)
{
    const struct {
        int w, h, angle;
        bool withSkin;
    } cases[] = { { 246, 276, -180, true }, { 246, 276, -180, false }, { 31, 17, 450, true }, { 17, 31, -900, true },
        { 40, 40, 1234, false }, { 2, 1, -180, true }, { 1, 1, 300, true } };
    quint32 seed = 1;
    for (const auto& c : cases) {
        const QImage skin = noisySkin(c.w, c.h, ++seed);
        const QImage text = sparseText(c.w, c.h, ++seed);
        QImage out;
        RotateBlend(out, text, c.withSkin ? &skin : nullptr, c.angle);
        EXPECT_TRUE(samePixels(out, referenceRotateBlend(text, c.withSkin ? &skin : nullptr, c.angle)))
            << c.w << "x" << c.h << " angle " << c.angle << (c.withSkin ? " skin" : "");
    }
}

TEST(RotateBlend, UnreadablePicturesLeaveTheDestination)
{
    QImage dest = filled(4, 4, qRgb(1, 2, 3));
    const QImage skin = filled(4, 4, qRgb(9, 9, 9));
    RotateBlend(dest, QImage(), &skin, -180);
    EXPECT_EQ(dest.pixel(0, 0) & 0xffffff, QRgb(0x010203));
    const QImage nullSkin;
    RotateBlend(dest, filled(4, 4, qRgb(0, 0, 0)), &nullSkin, -180);
    EXPECT_EQ(dest.pixel(0, 0) & 0xffffff, QRgb(0x010203));
}

TEST(RotateBlend, TwentyFourBitInputIsAccepted)
{
    const QImage skin = noisySkin(50, 30, 21);
    const QImage text = sparseText(50, 30, 22);
    QImage a, b;
    RotateBlend(a, text, &skin, -180);
    RotateBlend(b, text.convertToFormat(QImage::Format_RGB888), &skin, -180);
    EXPECT_TRUE(samePixels(a, b));
}
