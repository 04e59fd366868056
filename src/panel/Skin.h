#pragma once
#include "panel/SkinLayout.h"

#include <QImage>
#include <QRegion>

namespace SkinTexts {
inline const QString kMissing = QStringLiteral("Obrázek vzhledu (skin) chybí nebo je poškozen.");
} // namespace SkinTexts

// The skin picture of the widget (246 x 276, 256 colours, magenta outside the clipboard),
// drawn at build time and carried as a resource. Raises DatorkaError when missing.
// At scale 2 the same clipboard at twice the pixels (device pixel ratio 2), for screens
// scaled by 2; its magenta is exactly that of the 1x skin, pixel for pixel.
QImage LoadSkin(int scale = 1);

// The scale the panel is drawn at on a screen of this device pixel ratio: 2 from 1.5 on
// (the window system scales the picture the rest of the way), else 1.
int PanelScale(qreal devicePixelRatio);

// The colour cut out of the window's shape.
constexpr QRgb kSkinTransparentColour = 0xffff00ffu;

// The window's shape for a picture: every pixel that is not the transparent colour.
QRegion SkinShape(const QImage& picture);
