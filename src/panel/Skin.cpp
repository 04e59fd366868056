#include "panel/Skin.h"
#include "platform/Error.h"

#include <QBitmap>

QImage LoadSkin(int scale)
{
    QImage skin(scale == 2 ? QStringLiteral(":/skin/skin-2x.png") : QStringLiteral(":/skin/skin.png"));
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
