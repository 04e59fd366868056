#pragma once
#include <QByteArray>
#include <QString>

class QWidget;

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
