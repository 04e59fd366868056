#pragma once
#include "panel/DayComposer.h"

#include <QFont>
#include <QImage>
#include <vector>

// The main window's font as the panel uses it: "Arial" (11-pixel characters), or
// "Tahoma" when that font is installed; normal style, no prefix processing.
QFont DayPanelFont(bool tahomaInstalled);

// Measures with the real font metrics, exactly as PaintDayPanel draws.
class QtTextMeasurer final : public TextMeasurer {
public:
    explicit QtTextMeasurer(const QFont& font);
    int textHeight(const QString& text, int width, bool bold) override;

private:
    QFont FFont;
    QFont FBold;
};

// The text picture: white, 24-bit colour (stored as RGB32), of the given size, with
// the items drawn on it (transparent background, word wrap, each clipped to its box).
// At scale 2 it has twice the pixels (device pixel ratio 2): the same boxes and line
// breaks, the letters drawn at twice the size rather than enlarged.
QImage PaintDayPanel(const std::vector<DrawItem>& items, const QFont& font, QSize size, int scale = 1);
// The same picture made in `picture`, whose memory is used again when it has that size
// and nothing else holds it: fresh memory of a picture with the pixels of scale 2 costs
// more in page faults than the painting.
void PaintDayPanel(QImage& picture, const std::vector<DrawItem>& items, const QFont& font, QSize size, int scale = 1);

// Finishes the panel: turns the text picture by 18 degrees and blends it onto the skin
// (any format; converted to a 24-bit working copy) of the same scale. text becomes the
// finished picture, with the skin's device pixel ratio.
void FinishDayPanel(QImage& text, const QImage& skin);
// The same into `finished`, whose memory is used again as in PaintDayPanel; text stays.
void FinishDayPanel(QImage& finished, const QImage& text, const QImage& skin);

// Qt breaks lines at "\n"; the panel's texts separate lines by CR LF.
QString PanelLineBreaks(const QString& text);
