#include "panel/Skin.h"
#include "platform/Error.h"

QImage LoadSkin()
{
    QImage skin(QStringLiteral(":/skin/skin.png"));
    if (skin.isNull() || skin.width() != kSkinWidth || skin.height() != kSkinHeight)
        throw DatorkaError(QStringLiteral("Obrázek vzhledu (skin) chybí nebo je poškozen."));
    return skin;
}
