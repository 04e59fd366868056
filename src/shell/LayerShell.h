#pragma once

class QPoint;
class QWidget;

// The widget as a layer of a Wayland desktop (the wlr-layer-shell protocol of sway, KDE
// Plasma and other wlroots compositors): the one way a Wayland window keeps a place of
// its own and stays above the others without being re-created. Only in a build made with
// DATORKA_LAYER_SHELL (LayerShellQt for Qt 6), and only where the compositor offers the
// protocol; everywhere else the window stays an ordinary one and the compositor places it.
namespace LayerShell {

// Makes the window a layer surface, anchored at the desktop's top left corner; called
// before the window is first shown. False where the build or the compositor has none.
bool Adopt(QWidget* window);

// The place (in the desktop's coordinates) and the layer of an adopted window: above the
// other windows when onTop, under them (on the desktop) otherwise.
void Place(QWidget* window, const QPoint& topLeft, bool onTop);

} // namespace LayerShell
