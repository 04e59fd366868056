/*
 * Reports whether a font family named Tahoma is installed, asking the font database only on the
 * first call.
 */
#include "shell/IsTahomaInstalled.h"

#include <QFontDatabase>
#include <QStringList>

bool IsTahomaInstalled()
{
    static bool checked = false;
    static bool installed = false;
    if (!checked) {
        installed = QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive);
        checked = true;
    }
    return installed;
}
