#pragma once
#include <QObject>
#include <QTimer>

class TrayIcon;

// Whether the desktop has a notification area for the tray icon now, and when that
// changes: a tray may come up after the program at login, or go away with its panel.
class TrayHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isAvailable() const = 0;
    // The icon that the widget shows in the area, made once when the widget starts.
    virtual TrayIcon* createIcon(QObject* parent);

Q_SIGNALS:
    void availabilityChanged(bool available);
};

// The desktop's own answer. Qt tells no change of it, so it is asked again every few
// seconds; the question is cheap (Qt tracks the tray's window itself).
class SystemTrayHost final : public TrayHost {
    Q_OBJECT
public:
    static constexpr int kPollInterval = 2000; // ms

    explicit SystemTrayHost(QObject* parent = nullptr);
    bool isAvailable() const override;

private:
    void poll();

    QTimer FPoll;
    bool FAvailable = false;
};
