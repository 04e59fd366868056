#include "panel/IsTahomaInstalled.h"

#include <QFontDatabase>
#include <QStringList>

bool IsTahomaInstalled()
{
    // Asked once, from any thread: the start asks it beside the window's thread, and the
    // first caller of that thread waits for the answer.
    static const bool installed = QFontDatabase::hasFamily(QStringLiteral("Tahoma"));
    return installed;
}
