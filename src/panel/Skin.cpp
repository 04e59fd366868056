#include "panel/Skin.h"
#include "platform/Error.h"

#include <QBitmap>
#include <QImageReader>

QImage LoadSkin(int scale)
{
    // Read as the PNG it is: asking the image plugins first would load every one of them
    // (and the SVG library) before the first paint.
    QImageReader reader(scale == 2 ? QStringLiteral(":/skin/skin-2x.png") : QStringLiteral(":/skin/skin.png"), "png");
    reader.setAutoDetectImageFormat(false);
    QImage skin = reader.read();
    if (scale < 1 || scale > 2 || skin.isNull() || skin.width() != kSkinWidth * scale
        || skin.height() != kSkinHeight * scale)
        throw DatorkaError(SkinTexts::kMissing);
    skin.setDevicePixelRatio(scale);
    return skin;
}

int PanelScale(qreal devicePixelRatio)
{
    return devicePixelRatio >= 1.5 ? 2 : 1;
}

QRegion SkinShape(const QImage& picture)
{
    if (picture.isNull())
        return {};
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // The mask marks the transparent pixels; as a bitmap region it keeps all the others.
    return QRegion(QBitmap::fromImage(rgb.createMaskFromColor(kSkinTransparentColour, Qt::MaskInColor)));
}
