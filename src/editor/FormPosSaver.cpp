/*
 * Keeps a window's place in a settings root as one binary value, plus a companion integer holding
 * the screen scale it was stored at. The constructor binds to the owner window and takes its
 * object name as RegistryName. Loaded restores the place once RegistryPath and RegistryName are
 * set, and the destructor stores it. Errors in both paths are shown through the Prompter and not
 * passed on. RestorePosition and StorePosition raise DatorkaError when called directly.
 */
#include "editor/FormPosSaver.h"

#include "platform/Error.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/ValueStream.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

using namespace FormPosSaverTexts;

namespace {
constexpr std::uint8_t kMaximised = 0x09;
constexpr std::uint8_t kNotMaximised = 0x08;

// Gives the scale as a percentage of device pixels: a ratio of 1.25 gives 125, and no screen
// counts as 100.
int scaleOf(const QScreen* screen)
{
    return screen ? qRound(screen->devicePixelRatio() * 100) : 100;
}

// Returns 0 for an empty rectangle; qint64 keeps width times height from overflowing int.
qint64 area(const QRect& r)
{
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}
} // namespace

QByteArray EncodeFormPlacement(const FormPlacement& p)
{
    QByteArray bytes;
    ValueWriter w(bytes);
    w.writeString(p.name);
    w.writeInteger(p.left);
    w.writeInteger(p.top);
    w.writeInteger(p.width);
    w.writeInteger(p.height);
    // One raw byte after the value-stream fields; DecodeFormPlacement reads it only when bytes
    // remain.
    bytes.append(char(p.maximised ? kMaximised : kNotMaximised));
    return bytes;
}

FormPlacement DecodeFormPlacement(const QByteArray& bytes)
{
    ValueReader r(bytes);
    FormPlacement p;
    p.name = r.readString();
    p.left = r.readInteger();
    p.top = r.readInteger();
    p.width = r.readInteger();
    p.height = r.readInteger();
    // Values of older versions end here; anything but the flag byte counts as "no".
    p.maximised = !r.atEnd() && r.readByte() == kMaximised;
    return p;
}

TFormPosSaver::TFormPosSaver(QObject* owner, Registry& registry, Prompter& prompter)
    : QObject(owner)
    , FRegistry(registry)
    , FPrompter(prompter)
{
    // qobject_cast yields null for a non-widget, and isWindow refuses child widgets.
    auto* form = qobject_cast<QWidget*>(owner);
    if (!form || !form->isWindow())
        throw DatorkaError(kOwnerNotAForm);
    FForm = form;
    RegistryName = form->objectName();
}

TFormPosSaver::~TFormPosSaver()
{
    // A minimised window is not stored, so the last stored place stays. The destructor must not
    // throw, so a failed store is shown instead.
    if (RegistryPath.isEmpty() || RegistryName.isEmpty() || !FForm || FForm->isMinimized())
        return;
    try {
        StorePosition();
    } catch (const DatorkaError& e) {
        showError(e.message());
    }
}

void TFormPosSaver::Loaded()
{
    if (RegistryPath.isEmpty() || RegistryName.isEmpty())
        return;
    try {
        RestorePosition();
    } catch (const DatorkaError& e) {
        // The form keeps its designed place; the next store writes a sound value.
        showError(e.message());
    }
}

RegistryRoot* TFormPosSaver::root() const
{
    switch (RegistryRootKey) {
    case rkHKEY_CURRENT_USER:
        return &FRegistry.currentUser();
    case rkHKEY_LOCAL_MACHINE:
        return &FRegistry.localMachine();
    default:
        // This platform keeps no other roots.
        return nullptr;
    }
}

void TFormPosSaver::RestorePosition()
{
    if (RegistryPath.isEmpty())
        throw DatorkaError(kNoRestorePath);
    if (RegistryName.isEmpty())
        throw DatorkaError(kNoRestoreName);
    if (!FForm)
        throw DatorkaError(kOwnerNotAForm);
    const RegistryRoot* settings = root();
    if (!settings || !settings->keyExists(RegistryPath))
        return;
    const std::optional<QByteArray> value = settings->readBinary(RegistryPath, RegistryName);
    if (!value || value->isEmpty())
        return;
    const FormPlacement p = DecodeFormPlacement(*value);
    // A value stored for a form with another object name is ignored.
    if (p.name != FForm->objectName())
        return;
    const QRect rect(p.left, p.top, p.width, p.height);
    const std::optional<int> scale = settings->readInteger(RegistryPath, scaleValueName());
    // A place on a monitor that is gone, or mostly off the screens at another scale,
    // would lose the window: it stays where it was designed to open.
    if (!placeFits(rect, scale))
        return;
    if (p.maximised) {
        // A maximised place only sets the window state; the stored rectangle is not applied.
        FForm->setWindowState(FForm->windowState() | Qt::WindowMaximized);
        return;
    }
    // A fixed-size window (minimum equals maximum) keeps its designed size and is only moved.
    const bool sizeable = FForm->minimumSize() != FForm->maximumSize();
    if (sizeable)
        FForm->resize(p.width, p.height);
    FForm->move(p.left, p.top);
}

void TFormPosSaver::StorePosition()
{
    if (RegistryPath.isEmpty())
        throw DatorkaError(kNoStorePath);
    if (RegistryName.isEmpty())
        throw DatorkaError(kNoStoreName);
    if (!FForm)
        throw DatorkaError(kOwnerNotAForm);
    RegistryRoot* settings = root();
    if (!settings)
        throw DatorkaError(formatMessage(kNoSettingsFile, { RegistryPath }));
    try {
        if (!settings->keyExists(RegistryPath))
            settings->createKey(RegistryPath);
    } catch (const DatorkaError&) {
        // Any failure to make the key is raised again, naming the settings file and the path.
        throw DatorkaError(formatMessage(kCannotCreatePath, { settings->where(), RegistryPath }));
    }
    FormPlacement p;
    p.name = FForm->objectName();
    p.left = FForm->x();
    p.top = FForm->y();
    p.width = FForm->width();
    p.height = FForm->height();
    p.maximised = FForm->isMaximized();
    settings->writeBinary(RegistryPath, RegistryName, EncodeFormPlacement(p));
    // The scale is a hint for the next restore; a place stored without it still counts.
    try {
        // A failed scale write is swallowed, so the place already written still stands.
        settings->writeInteger(RegistryPath, scaleValueName(), scaleOf(FForm->screen()));
    } catch (const DatorkaError&) {
    }
}

int TFormPosSaver::currentScale() const
{
    return scaleOf(FForm ? FForm->screen() : QGuiApplication::primaryScreen());
}

bool TFormPosSaver::placeFits(const QRect& rect, std::optional<int> storedScale) const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Without known screens nothing can be checked, and the place is accepted.
    if (screens.isEmpty())
        return true;
    qint64 visible = 0;
    const QScreen* home = nullptr;
    // visible sums the rectangle's overlap with every screen; home is the screen that holds its
    // centre, and the last match wins.
    for (const QScreen* s : screens) {
        const QRect shared = s->geometry().intersected(rect);
        visible += area(shared);
        if (s->geometry().contains(rect.center()))
            home = s;
    }
    if (visible == 0)
        return false;
    const int scaleNow = home ? scaleOf(home) : currentScale();
    // At a different scale, at least half of the rectangle must be visible. Example: 800x600 with
    // 300x600 visible gives 360000 against 480000, so it is refused. At the same or an unknown
    // scale, any visible part is enough.
    if (storedScale && *storedScale != scaleNow)
        return visible * 2 >= area(rect);
    return true;
}

void TFormPosSaver::showError(const QString& text) const
{
    FPrompter.message(PrompterTexts::kCaption, text, MessageKind::Error, { Answer::Ok });
}
