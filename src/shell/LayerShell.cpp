#include "shell/LayerShell.h"

#include <QGuiApplication>
#include <QPoint>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#ifdef DATORKA_LAYER_SHELL
#include <LayerShellQt/Window>
#include <cstring>
#include <wayland-client.h>
#endif

#ifdef DATORKA_LAYER_SHELL
namespace {

// LayerShellQt does not say whether the compositor has the protocol (GNOME and weston do
// not), and a layer surface it cannot make would never show; so the compositor is asked
// first, on a short connection of its own.
bool CompositorOffersLayerShell()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return false;
    bool offered = false;
    static const wl_registry_listener listener {
        [](void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
            if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0)
                *static_cast<bool*>(data) = true;
        },
        [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &offered);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return offered;
}

QScreen* ScreenAt(const QWidget* window, const QPoint& topLeft)
{
    if (QScreen* screen = QGuiApplication::screenAt(topLeft))
        return screen;
    return window->screen();
}

} // namespace

bool LayerShell::Adopt(QWidget* window)
{
    if (QGuiApplication::platformName() != QLatin1String("wayland") || !CompositorOffersLayerShell())
        return false;
    // The layer is chosen before the compositor hears of the window, so the native
    // window is made now and shown later.
    window->winId();
    QWindow* handle = window->windowHandle();
    if (!handle)
        return false;
    LayerShellQt::Window* layer = LayerShellQt::Window::get(handle);
    if (!layer)
        return false;
    layer->setScope(QStringLiteral("datorka"));
    layer->setAnchors(
        LayerShellQt::Window::Anchors(LayerShellQt::Window::AnchorTop | LayerShellQt::Window::AnchorLeft));
    layer->setExclusiveZone(0);
    // Keys reach it once clicked, like any window; it never takes them from others.
    layer->setKeyboardInteractivity(LayerShellQt::Window::KeyboardInteractivityOnDemand);
    layer->setLayer(LayerShellQt::Window::LayerBottom);
    return true;
}

void LayerShell::Place(QWidget* window, const QPoint& topLeft, bool onTop)
{
    QWindow* handle = window->windowHandle();
    if (!handle)
        return;
    LayerShellQt::Window* layer = LayerShellQt::Window::get(handle);
    if (!layer)
        return;
    // A layer lies on one monitor, chosen when it is first shown.
    if (QScreen* at = ScreenAt(window, topLeft); at && !window->isVisible() && at != handle->screen())
        handle->setScreen(at);
    const QScreen* screen = handle->screen();
    const QPoint inScreen = screen ? topLeft - screen->geometry().topLeft() : topLeft;
    layer->setMargins(QMargins(std::max(0, inScreen.x()), std::max(0, inScreen.y()), 0, 0));
    layer->setLayer(onTop ? LayerShellQt::Window::LayerTop : LayerShellQt::Window::LayerBottom);
}

#else

bool LayerShell::Adopt(QWidget*)
{
    return false;
}

void LayerShell::Place(QWidget*, const QPoint&, bool)
{
}

#endif
