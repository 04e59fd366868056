#pragma once
#include "panel/BlendChannel.h"

#include <QImage>
#include <QRgb>
#include <cstdint>

// Rotation of the text picture and its blend onto the skin. Pixels are QRgb values
// (0xffRRGGBB); only the three colour channels take part, results carry alpha 0xff.

// Bilinear sample of four neighbours in 16.16 fixed point: p00 at (u, v), p01 at
// (u, v + 1), p10 at (u + 1, v), p11 at (u + 1, v + 1); fx and fy are fractions 0..65535.
// The weights are 65535 - f and f, so a white area may come out as 254.
QRgb BilinearPixel(QRgb p00, QRgb p01, QRgb p10, QRgb p11, std::uint32_t fx, std::uint32_t fy);

// Text pixel over skin pixel: near-white text (every channel 254 or more) leaves the skin;
// otherwise each channel is the geometric mean t^(3/4) * k^(1/4), rounded, 0 where either is 0.
QRgb BlendPixel(QRgb text, QRgb skin);

// The 16.16 cosine and sine for an angle in tenths of a degree (the picture turns by
// -angle, counter-clockwise on screen for a negative angle), truncated toward zero.
struct RotationConstants {
    std::int32_t C;
    std::int32_t S;
};
RotationConstants RotationFor(int angle);

// Rotates source by angle (tenths of a degree) about the output's centre with bilinear
// sampling (white outside the source) and blends the result onto skin, which is not
// rotated; without skin the rotated picture is the result. destination may be the
// source itself. When a picture cannot be read (null), destination stays unchanged.
// The output has the skin's size when a skin is given, else the source's; format RGB32.
void RotateBlend(QImage& destination, const QImage& source, const QImage* skin, int angle);
