#pragma once
#include <QByteArray>
#include <QObject>
#include <QRect>
#include <QString>
#include <optional>

class Prompter;
class Registry;
class RegistryRoot;
class QWidget;

// The registry root a position lives under, in the order the stored component knows them.
// Only the user's and the machine-wide root are kept, each in its settings file.
enum TRootKeyType { rkHKEY_LOCAL_MACHINE = 0, rkHKEY_USERS = 1, rkHKEY_CLASSES_ROOT = 2, rkHKEY_CURRENT_USER = 3 };

// The saver's messages. A key that cannot be made names the settings file (%s), then the key.
namespace FormPosSaverTexts {
inline const QString kOwnerNotAForm = QStringLiteral("Tento prvek může vlastnit pouze formulář");
inline const QString kNoRestorePath = QStringLiteral("Není nastavena cesta k položce ve které je uložena poloha okna");
inline const QString kNoRestoreName = QStringLiteral("Není nastaveno jméno položky ve které je uložena poloha okna");
inline const QString kNoStorePath
    = QStringLiteral("Není nastavena cesta k položce do které má být poloha okna uložena");
inline const QString kNoStoreName = QStringLiteral("Není nastaveno jméno položky do které má být poloha okna uložena");
inline const QString kCannotCreatePath = QStringLiteral("V souboru nastavení „%s“ nelze vytvořit cestu %s");
inline const QString kNoSettingsFile = QStringLiteral("Cestu %s nelze vytvořit: program ukládá nastavení jen do "
                                                      "souboru nastavení uživatele a do souboru nastavení počítače.");
} // namespace FormPosSaverTexts

// A window's place as one binary settings value: the form's name, left, top, width,
// height (value-stream strings and integers, back to back) and one byte, 09 for a
// maximised window and 08 otherwise.
struct FormPlacement {
    QString name;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool maximised = false;
};
QByteArray EncodeFormPlacement(const FormPlacement& placement);
// Reads a stored value; a damaged one raises the reader's DatorkaError. A value that
// ends after the height, or whose last byte is no flag, is not maximised.
FormPlacement DecodeFormPlacement(const QByteArray& bytes);

// Makes a window reopen where the user left it: on its owner form, it reads the stored
// place when the form has been built (Loaded) and writes it when it is destroyed. Both
// need RegistryPath and RegistryName; errors go to the standard error display and never
// stop the form.
//
// The owner must destroy it while the form is still whole (the form's destructor body),
// since the place is read from the form. Left and top are the outer frame's corner, as
// Qt moves a window; width and height are the client area, which is what Qt restores
// exactly (the frame is the window manager's and differs from desktop to desktop).
class TFormPosSaver final : public QObject {
    Q_OBJECT
public:
    // Raises DatorkaError "Tento prvek může vlastnit pouze formulář" when `owner` is no
    // window. RegistryName starts as the owner's name.
    TFormPosSaver(QObject* owner, Registry& registry, Prompter& prompter);
    ~TFormPosSaver() override;

    TRootKeyType RegistryRootKey = rkHKEY_CURRENT_USER;
    QString RegistryPath;
    QString RegistryName;

    // After the properties are set: restores the stored place.
    void Loaded();
    void RestorePosition();
    void StorePosition();

    // A companion value beside the place: the screen scale the place was stored at, so a
    // place taken at another scale is only used when most of it is on a screen.
    QString scaleValueName() const { return RegistryName + QStringLiteral("Scale"); }

private:
    RegistryRoot* root() const;
    void showError(const QString& text) const;
    // Whether a stored rectangle may be used on today's screens.
    bool placeFits(const QRect& rect, std::optional<int> storedScale) const;
    int currentScale() const;

    QWidget* FForm = nullptr;
    Registry& FRegistry;
    Prompter& FPrompter;
};

// The settings the overview window's saver uses.
namespace FormPosSettings {
inline const QString kPath = QStringLiteral("\\Software\\Velmora\\Datorka");
inline const QString kName = QStringLiteral("DialogPos");
} // namespace FormPosSettings
