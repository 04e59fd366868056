#pragma once
#include <QByteArray>
#include <QString>

class QWidget;

// What cannot be done (kCannotStart, kCannotShow), then why (%s: the library's path).
namespace InfoLibraryTexts {
inline const QString kCannotStart = QStringLiteral("Program Datorka nelze spustit: ");
inline const QString kCannotShow = QStringLiteral("Informace o programu nelze zobrazit: ");
inline const QString kMissing = QStringLiteral("chybí knihovna „%s“.\nNainstalujte prosím program znovu.");
inline const QString kCannotLoad = QStringLiteral("knihovnu „%s“ nelze načíst.\n%s");
inline const QString kOtherVersion
    = QStringLiteral("knihovna „%s“ nepatří k této verzi programu.\nNainstalujte prosím program znovu.");
} // namespace InfoLibraryTexts

// The program's side of the info library: it lives next to the executable and is loaded
// by its full path only (never through a search path), for each use anew, after the
// file was found whole.
namespace InfoLibrary {
QString fileName(); // "Infopak.so", "Infopak.dll"
QString pathIn(const QString& folder); // folder + file name, absolute
// Empty when the library in `folder` is there and belongs to this build (its exported
// build identifier equals `expectedBuildId`); otherwise the message to show.
QString Check(const QString& folder, const QByteArray& expectedBuildId);
// Loads the library, checks it as Check does, calls ShowInfo(owner) and unloads it in
// every case. A library that cannot be loaded or is not of this build raises
// DatorkaError with the message Check gives (it names the reason).
void Show(const QString& folder, const QByteArray& expectedBuildId, QWidget* owner);
} // namespace InfoLibrary
