#include "panel/DayPainter.h"

#include "panel/RotateBlend.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
// Word wrap at the box's width; left or right aligned; no mnemonics ("&" stays as is).
int textFlags(bool alignRight)
{
    return Qt::TextWordWrap | Qt::AlignTop | (alignRight ? Qt::AlignRight : Qt::AlignLeft);
}
} // namespace

QFont DayPanelFont(bool tahomaInstalled)
{
    QFont font(tahomaInstalled ? QStringLiteral("Tahoma") : QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    // Small text drawn crisp, as the rotation's bilinear sampling smooths it anyway.
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QString PanelLineBreaks(const QString& text)
{
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

QtTextMeasurer::QtTextMeasurer(const QFont& font)
    : FFont(font)
    , FBold(font)
{
    FBold.setBold(true);
}

int QtTextMeasurer::textHeight(const QString& text, int width, bool bold)
{
    const QFontMetrics metrics(bold ? FBold : FFont);
    return metrics.boundingRect(QRect(0, 0, width, 1 << 20), textFlags(false), PanelLineBreaks(text)).height();
}

QImage PaintDayPanel(const std::vector<DrawItem>& items, const QFont& font, QSize size, int scale)
{
    QImage picture;
    PaintDayPanel(picture, items, font, size, scale);
    return picture;
}

void PaintDayPanel(QImage& picture, const std::vector<DrawItem>& items, const QFont& font, QSize size, int scale)
{
    if (!picture.isDetached() || picture.size() != size * scale || picture.format() != QImage::Format_RGB32)
        picture = QImage(size * scale, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The painter works in the logical pixels of the boxes and lays the text out there,
    // as the measurer did; only the glyphs are drawn at the finer scale.
    picture.setDevicePixelRatio(scale);
    QPainter p(&picture);
    QFont bold(font);
    bold.setBold(true);
    for (const DrawItem& item : items) {
        const QRect box(item.left, item.top, item.right - item.left, item.bottom - item.top);
        p.setClipRect(box);
        if (item.kind == DrawItem::Rule) {
            p.fillRect(box, QColor::fromRgb(item.colour));
            continue;
        }
        p.setFont(item.bold ? bold : font);
        p.setPen(QColor::fromRgb(item.colour));
        p.drawText(box, textFlags(item.alignRight), PanelLineBreaks(item.text));
    }
}

void FinishDayPanel(QImage& text, const QImage& skin)
{
    FinishDayPanel(text, text, skin);
}

void FinishDayPanel(QImage& finished, const QImage& text, const QImage& skin)
{
    // A skin already in 24-bit colour is used as it is (no copy).
    const QImage working = skin.format() == QImage::Format_RGB32 ? skin : skin.convertToFormat(QImage::Format_RGB32);
    // The turn works on pixels: a picture with twice the pixels turns about its own
    // centre, on which the larger skin's sheet is drawn.
    RotateBlend(finished, text, &working, -180);
    finished.setDevicePixelRatio(skin.devicePixelRatio());
}
