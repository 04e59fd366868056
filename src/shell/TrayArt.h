#pragma once
#include <QIcon>
#include <QImage>

// The tray pictures, drawn by code so that every build gets the same pixels: the
// static icon (a calendar sheet) and the ten frames of the celebration animation.
// Dark outlines over light fills keep them readable on light and on dark panels.
namespace TrayArt {
constexpr int kFrameCount = 10;
QImage TaskbarIcon(int size); // the program's icon, "TASKBARICON"
QImage ExplozeFrame(int index, int size); // animation frame 0..9
// Icons carrying the 16 × 16 picture and larger ones for high-density trays.
QIcon TaskbarIconSet();
QList<QIcon> Exploze();
} // namespace TrayArt
