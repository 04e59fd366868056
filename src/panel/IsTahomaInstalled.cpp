#include "panel/IsTahomaInstalled.h"

#include <QFontDatabase>
#include <QStringList>

bool IsTahomaInstalled()
{
    static bool checked = false;
    static bool installed = false;
    if (!checked) {
        installed = QFontDatabase::hasFamily(QStringLiteral("Tahoma"));
        checked = true;
    }
    return installed;
}
