#pragma once
#include "data/Subscriptions.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class FileAccess;
class Prompter;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class RegistryRoot;

namespace SubscriptionsFormTexts {
inline const QString kCaption = QStringLiteral("Odebírané kalendáře");
inline const QString kListLabel = QStringLiteral("Kalendáře z jiných počítačů a serverů, které program ukazuje:");
inline const QString kNameColumn = QStringLiteral("Název");
inline const QString kStateColumn = QStringLiteral("Stav");
inline const QString kUrlLabel = QStringLiteral("&Adresa:");
inline const QString kUserLabel = QStringLiteral("&Uživatel (nepovinný):");
inline const QString kPasswordCaption = QStringLiteral("Heslo k serveru");
inline const QString kPasswordPrompt = QStringLiteral("Heslo uživatele %s pro %s:");
inline const QString kRemoveQuestion = QStringLiteral("Opravdu chcete kalendář %s přestat odebírat?");
inline const QString kNeverFetched = QStringLiteral("zatím nestažen");
inline const QString kFetched = QStringLiteral("aktuální, staženo %s");
inline const QString kFailing = QStringLiteral("nedostupný (%s), ukazuje se kopie z %s");
inline const QString kFailingNoCopy = QStringLiteral("nedostupný (%s)");
inline const QString kNumberedName = QStringLiteral("%s (%d)");
inline const QString kRefreshing = QStringLiteral("obnovuje se…");
} // namespace SubscriptionsFormTexts

// The window "Odebírané kalendáře": the calendars the widget shows besides its own data,
// each switched on or off by its check box, named in place (F2), added from an address,
// removed, and refreshed on request. Every change is stored at once, as in the packages
// window; the calling command shows the result when it closes.
class TSubscriptionsForm : public QDialog {
    Q_OBJECT
public:
    struct Services {
        Prompter& prompter;
        FileAccess& files;
        RegistryRoot& user;
        QString cacheFolder; // where each calendar's state is read
        // Fetches the calendars now; `done` runs when every one has its answer.
        std::function<void(std::function<void()> done)> refreshNow {};
        // Keeps the password in the desktop's keyring: empty, or why it could not.
        std::function<QString(const QString& user, const QUrl& server, const QString& password)> keepPassword {};
    };

    explicit TSubscriptionsForm(Services services, QWidget* parent = nullptr);

    // What the state column says of a calendar's last refresh.
    static QString StateText(const CacheState& state, bool cached);

private:
    void LoadList();
    void AddBtnClick();
    void RemoveBtnClick();
    void RefreshBtnClick();
    void SeznamChanged(QTreeWidgetItem* item, int column);

    Services FServices;
    bool FUpdating = false;
    QTreeWidget* Seznam = nullptr;
    QLineEdit* UrlEdit = nullptr;
    QLineEdit* UserEdit = nullptr;
    QPushButton* AddBtn = nullptr;
    QPushButton* RemoveBtn = nullptr;
    QPushButton* RefreshBtn = nullptr;
    QPushButton* CloseBtn = nullptr;
};
