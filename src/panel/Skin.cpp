#include "panel/Skin.h"
#include "platform/Error.h"

#include <QBitmap>

QImage LoadSkin()
{
    QImage skin(QStringLiteral(":/skin/skin.png"));
    if (skin.isNull() || skin.width() != kSkinWidth || skin.height() != kSkinHeight)
        throw DatorkaError(QStringLiteral("Obrázek vzhledu (skin) chybí nebo je poškozen."));
    return skin;
}

QRegion SkinShape(const QImage& picture)
{
    if (picture.isNull())
        return {};
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // The mask marks the transparent pixels; as a bitmap region it keeps all the others.
    return QRegion(QBitmap::fromImage(rgb.createMaskFromColor(kSkinTransparentColour, Qt::MaskInColor)));
}
