/*
 * Sends desktop notifications to the freedesktop notification service over D-Bus and turns its
 * clicks, activation tokens and failures into Qt signals. show() keeps only the newest request in
 * FWaiting. send() first asks the service, once, whether it reads markup in the body, and then
 * calls Notify asynchronously. notified() records the returned id and calls send() again for
 * whatever arrived in the meantime. FAsking allows one call at a time, so requests made during a
 * call collapse into the last one. FId is passed back as the id to replace and is cleared when the
 * service closes that notification.
 */
#include "shell/DesktopNotifications.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
// The notification interface has the same name as the service.
const QString kInterface = QString::fromLatin1(DesktopNotifications::kService);

// The picture as the notification protocol carries it: (iiibiiay), RGBA rows.
struct NotificationImage {
    QImage image;
};

// Writes the image in the (iiibiiay) order: width, height, row stride, has-alpha, bits per sample,
// channels, then the pixel bytes. Converting to RGBA8888 first makes true, 8 and 4 correct for any
// source format.
QDBusArgument& operator<<(QDBusArgument& arg, const NotificationImage& icon)
{
    const QImage rgba = icon.image.convertToFormat(QImage::Format_RGBA8888);
    arg.beginStructure();
    arg << rgba.width() << rgba.height() << static_cast<int>(rgba.bytesPerLine()) << true << 8 << 4
        << QByteArray(reinterpret_cast<const char*>(rgba.constBits()), rgba.sizeInBytes());
    arg.endStructure();
    return arg;
}

// Reads the same layout back. icon.image stays untouched unless the fields describe 8-bit RGBA
// with enough bytes; for example, width 2, height 3 and stride 8 need at least 24 bytes.
const QDBusArgument& operator>>(const QDBusArgument& arg, NotificationImage& icon)
{
    int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
    bool alpha = false;
    QByteArray data;
    arg.beginStructure();
    arg >> width >> height >> stride >> alpha >> bits >> channels >> data;
    arg.endStructure();
    // copy() gives the image its own pixels, because this QImage constructor only wraps the bytes
    // of `data`, and `data` ends with this function.
    if (width > 0 && height > 0 && stride >= width * 4 && bits == 8 && channels == 4 && data.size() >= stride * height)
        icon.image
            = QImage(reinterpret_cast<const uchar*>(data.constData()), width, height, stride, QImage::Format_RGBA8888)
                  .copy();
    return arg;
}

// Line ends become plain LF in every case; escaping applies only when the service parses the body
// as markup.
QString bodyFor(const QString& text, bool markup)
{
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Names such as "Jan & Eva" or "<Honza>" are text, not markup.
    return markup ? body.toHtmlEscaped() : body;
}
} // namespace

Q_DECLARE_METATYPE(NotificationImage)

DesktopNotifications::DesktopNotifications(QObject* parent)
    : QObject(parent)
{
}

DesktopNotifications::DesktopNotifications(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , FBus(bus)
{
}

DesktopNotifications::~DesktopNotifications() = default;

// Takes the session bus on first use unless the constructor was given a bus. The three signal
// connections are made once, and only on a connected bus, so a bus that was down is tried again on
// the next call.
QDBusConnection& DesktopNotifications::bus()
{
    if (!FBus)
        FBus = QDBusConnection::sessionBus();
    if (!FSignalsConnected && FBus->isConnected()) {
        FSignalsConnected = true;
        const QString service = QString::fromLatin1(kService), path = QString::fromLatin1(kPath);
        FBus->connect(
            service, path, kInterface, QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
        FBus->connect(
            service, path, kInterface, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
        // Sent before the click's ActionInvoked: the leave to bring a window forward.
        FBus->connect(
            service, path, kInterface, QStringLiteral("ActivationToken"), this, SLOT(onActivationToken(uint, QString)));
    }
    return *FBus;
}

// True when the service is registered now or the bus lists it among the names it can start on
// demand. A missing bus, or a bus without an interface, gives false.
bool DesktopNotifications::available()
{
    QDBusConnection& b = bus();
    if (!b.isConnected() || !b.interface())
        return false;
    const QString service = QString::fromLatin1(kService);
    if (b.interface()->isServiceRegistered(service).value())
        return true;
    const QDBusReply<QStringList> activatable = b.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(service);
}

void DesktopNotifications::show(const QString& title, const QString& text, const QImage& icon, int timeoutMs)
{
    // A newer request overwrites one that is still waiting, so only the latest is sent once the
    // current call ends.
    FWaiting = Request { title, text, icon, timeoutMs };
    if (!FAsking)
        send();
}

void DesktopNotifications::send()
{
    if (!FWaiting)
        return;
    FAsking = true;
    QDBusConnection& b = bus();
    const QString service = QString::fromLatin1(kService), path = QString::fromLatin1(kPath);
    // If the capability call fails, FMarkup stays unset and the next send asks again; the waiting
    // request is reported through failed() and dropped.
    if (!FMarkup) {
        // Whether the body is read as markup decides how it is written; asked once.
        auto* watcher = new QDBusPendingCallWatcher(
            b.asyncCall(QDBusMessage::createMethodCall(service, path, kInterface, QStringLiteral("GetCapabilities"))),
            this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            const QDBusPendingReply<QStringList> reply = *call;
            if (reply.isError()) {
                FAsking = false;
                const Request lost = *std::exchange(FWaiting, std::nullopt);
                Q_EMIT failed(lost.title, lost.text);
                return;
            }
            // send() is re-entered with FAsking still true and, now that FMarkup is known, goes on
            // to Notify.
            FMarkup = reply.value().contains(QStringLiteral("body-markup"));
            send();
        });
        return;
    }
    const Request r = *std::exchange(FWaiting, std::nullopt);
    // Registering the D-Bus type once, on the first Notify, lets the image-data hint carry a
    // NotificationImage.
    static const QMetaType imageType = qDBusRegisterMetaType<NotificationImage>();
    Q_UNUSED(imageType);
    QVariantMap hints;
    // Urgency 1 is the protocol's normal level.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    // GNOME and KDE group the notifications with the program by its desktop entry.
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral(DATORKA_APP_ID));
    if (!r.icon.isNull())
        hints.insert(QStringLiteral("image-data"), QVariant::fromValue(NotificationImage { r.icon }));
    // The arguments follow Notify's order: application name, the id to replace (0 for a new
    // notification), icon name, summary, body, the actions as key and label pairs, the hints and
    // the timeout.
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, kInterface, QStringLiteral("Notify"));
    // The installed icon by name, for the services that show no pixels of the hint.
    call << DesktopNotificationsTexts::kAppName << FId << QStringLiteral(DATORKA_APP_ID) << r.title
         << bodyFor(r.text, *FMarkup) << QStringList { QStringLiteral("default"), DesktopNotificationsTexts::kRestore }
         << hints << r.timeoutMs;
    // r is captured by value, so notified() can still name it in failed() after FWaiting has moved
    // on.
    auto* watcher = new QDBusPendingCallWatcher(b.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, r](QDBusPendingCallWatcher* done) { notified(done, r); });
}

// Ends the call under way. On error the id is forgotten, so the next notification is a new one,
// and failed() is emitted only when no newer request waits, since that request takes its place.
// send() then passes on any waiting request.
void DesktopNotifications::notified(QDBusPendingCallWatcher* call, const Request& sent)
{
    call->deleteLater();
    FAsking = false;
    const QDBusPendingReply<uint> reply = *call;
    if (reply.isError()) {
        FId = 0;
        if (!FWaiting)
            Q_EMIT failed(sent.title, sent.text);
    } else {
        FId = reply.value();
        Q_EMIT answered();
    }
    send();
}

// Only the default action of the notification shown last emits clicked(). FId is 0 while none is
// shown, so id 0 never matches.
void DesktopNotifications::onActionInvoked(uint id, const QString& action)
{
    if (id != 0 && id == FId && action == QStringLiteral("default"))
        Q_EMIT clicked();
}

// Tokens for any notification other than the one shown last are ignored.
void DesktopNotifications::onActivationToken(uint id, const QString& token)
{
    if (id != 0 && id == FId)
        Q_EMIT activationToken(token);
}

void DesktopNotifications::onClosed(uint id, uint)
{
    // A closed notification cannot be replaced; the next one is new.
    if (id != 0 && id == FId)
        FId = 0;
}
