#pragma once
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <algorithm>

// The windows were designed in an 8 point font beside the desktop's usual 9 points. A
// window keeps that proportion to the application's font: the designed look at the usual
// size (or a smaller one), and larger text (a larger desktop font) makes the window's text
// larger with it.
inline QFont DesignFont(QFont base, qreal designPoints)
{
    constexpr qreal kUsualDesktopPoints = 9.0;
    const QFont app = QGuiApplication::font();
    const qreal points = app.pointSizeF() > 0 ? app.pointSizeF() : kUsualDesktopPoints;
    base.setPointSizeF(std::max(designPoints, designPoints * points / kUsualDesktopPoints));
    return base;
}

// The same for a window designed in a font of `designPixels` pixels, beside the usual
// 12 pixels (9 points on a screen of 96 dots per inch): a larger font or a denser screen
// (QT_FONT_DPI) makes it larger.
inline QFont DesignPixelFont(QFont base, int designPixels)
{
    constexpr qreal kUsualDesktopPixels = 12.0;
    const int pixels = QFontInfo(QGuiApplication::font()).pixelSize();
    base.setPixelSize(std::max(designPixels, qRound(designPixels * pixels / kUsualDesktopPixels)));
    return base;
}
