#pragma once
#include "subscriptions/Publisher.h"

#include <QDialog>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class Prompter;
class QLineEdit;
class QPushButton;
class RegistryRoot;
struct CommandContext;

namespace PublishCommandTexts {
inline const QString kAddressCaption = QStringLiteral("Zveřejnění na serveru");
inline const QString kAddressIntro
    = QStringLiteral("Veřejné svátky a výročí se zveřejní jako kalendář na serveru CalDAV (Nextcloud, Radicale "
                     "a jiné), odkud je ostatní odebírají. Zadejte adresu kalendáře na serveru. Heslo se uloží do "
                     "klíčenky, nikdy do nastavení.");
inline const QString kUrlLabel = QStringLiteral("&Adresa kalendáře:");
inline const QString kUserLabel = QStringLiteral("&Uživatel (nepovinný):");
inline const QString kOk = QStringLiteral("OK");
inline const QString kCancel = QStringLiteral("Storno");
inline const QString kNoPublicFile
    = QStringLiteral("Soubor veřejných svátků a výročí není nastaven, není co zveřejnit.");
inline const QString kStillRunning = QStringLiteral("Zveřejňování na serveru ještě neskončilo.");
inline const QString kDone = QStringLiteral("Zveřejnění na serveru %s: přidáno %d, změněno %d, odstraněno %d, "
                                            "beze změny %d.");
inline const QString kConflicts
    = QStringLiteral("Tyto události mezitím někdo změnil na serveru, a proto tam zůstaly tak, jak je změnil:");
inline const QString kFailures = QStringLiteral("Tyto události se zveřejnit nepodařilo:");
} // namespace PublishCommandTexts

namespace PublishSettings {
// The calendar on the server the public list goes to and the user name for it, in the
// program key of the user's settings; the password is in the keyring.
inline const QString kUrlValue = QStringLiteral("PublishUrl");
inline const QString kUserValue = QStringLiteral("PublishUser");
} // namespace PublishSettings

// Where the public list is published.
struct PublishTarget {
    QString url;
    QString user; // empty: the server asks for no password
};

// The question for the server's address: the calendar's address and the user name.
class TPublishAddressForm : public QDialog {
    Q_OBJECT
public:
    explicit TPublishAddressForm(const PublishTarget& current, QWidget* parent = nullptr);
    PublishTarget target() const;

private:
    QLineEdit* UrlEdit = nullptr;
    QLineEdit* UserEdit = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

// The public list published from the widget: one publish at a time, run by the network
// in the background while the widget goes on; its result is told in a message box when
// it ends. A password typed for it goes to the keyring once the server took it; one from
// the keyring that the server refuses is forgotten, so the next publish asks again.
class PublicListPublishing : public QObject {
    Q_OBJECT
public:
    // The keyring, replaceable by a test.
    struct Passwords {
        std::function<std::optional<QString>(const QString& user, const QUrl& server)> read;
        // Empty when kept, else why not.
        std::function<QString(const QString& user, const QUrl& server, const QString& password)> keep;
        std::function<void(const QString& user, const QUrl& server)> forget;
    };

    PublicListPublishing(Prompter& prompter, FileAccess& files, QString cacheFolder, QObject* parent = nullptr);
    void setPasswords(Passwords passwords) { FPasswords = std::move(passwords); }
    void setLimits(const FetchLimits& limits) { FLimits = limits; }
    // How the address is asked for (the dialog unless a test says otherwise).
    void setAskTarget(std::function<std::optional<PublishTarget>(const PublishTarget& current, QWidget* parent)> ask)
    {
        FAskTarget = std::move(ask);
    }
    bool isRunning() const { return FPublisher != nullptr; }

    // "Zveřejnit na serveru": the stored address (asked for when there is none yet, or
    // when `askAddress`), the password, then the publish in the background.
    void publish(const CommandContext& c, bool askAddress);

Q_SIGNALS:
    // After the result was told.
    void finished(const PublishResult& result);

private:
    void done(const PublishResult& result);

    Prompter& FPrompter;
    FileAccess& FFiles;
    QString FCacheFolder;
    Passwords FPasswords;
    FetchLimits FLimits;
    std::function<std::optional<PublishTarget>(const PublishTarget&, QWidget*)> FAskTarget;
    CalendarPublisher* FPublisher = nullptr; // the publish under way
    PublishTarget FTarget;
    std::optional<QString> FTypedPassword; // typed for this publish, kept when the server takes it
    bool FKeyringPassword = false; // the password came from the keyring
};
