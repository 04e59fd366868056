#pragma once
#include "platform/Regional.h"

#include <QList>
#include <QString>
#include <QStringList>

class QCoreApplication;
class QTranslator;

// Qt's own texts (message-box buttons, file dialogs, the names of keys in menus) in the
// user's language next to the program's Czech: Slovak for a Slovak user (Czech where
// the Slovak catalogue has no text), Czech for everybody else.
namespace QtTranslations {
// Where the system keeps Qt's catalogues (Debian: qt6-translations-l10n).
QString SystemFolder();
// Loads the catalogues of Qt's base and of its help module from folder and installs
// them in app (which owns them). Returns those installed; a missing catalogue leaves
// Qt's English texts, which is no error.
QList<QTranslator*> Install(QCoreApplication& app, Regional::Language language, const QString& folder = SystemFolder());
} // namespace QtTranslations
