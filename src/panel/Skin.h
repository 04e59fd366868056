#pragma once
#include "panel/SkinLayout.h"

#include <QImage>
#include <QRegion>

// The skin picture of the widget (246 x 276, 256 colours, magenta outside the clipboard),
// drawn at build time and carried as a resource. Raises DatorkaError when missing.
QImage LoadSkin();

// The colour cut out of the window's shape.
constexpr QRgb kSkinTransparentColour = 0xffff00ffu;

// The window's shape for a picture: every pixel that is not the transparent colour.
QRegion SkinShape(const QImage& picture);
