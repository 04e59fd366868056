#pragma once
#include <QDialog>
#include <QPersistentModelIndex>
#include <QString>
#include <functional>
#include <optional>

class FileAccess;
class Prompter;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class RegistryRoot;

// "Balíčky svátků a výročí": the packages of the packages folder (".imp" files), each
// switched on or off by its check box, created, renamed in place, deleted and opened for
// editing. Every change is made at once; the command that shows the window reloads and
// redraws the widget after it closes.
class TPackagesForm final : public QDialog {
    Q_OBJECT
public:
    // The prompter and the files are required (designated initializers), the rest not.
    struct Services {
        Prompter& prompter;
        // The package files are listed, made, renamed and deleted through it.
        FileAccess& files;
        // The user's settings, where each package's flag is kept ("1" on, "0" off).
        RegistryRoot* user = nullptr;
        // The packages folder with a trailing delimiter; empty: no packages.
        QString packagesPath {};
        // Opens the package of that name in the overview editor and shows it modally;
        // raises DatorkaError when it cannot be opened (an empty message: nothing to tell).
        std::function<void(QWidget* parent, const QString& name)> editPackage {};
    };

    explicit TPackagesForm(Services services, QWidget* parent = nullptr);
    ~TPackagesForm() override;

    static constexpr int kMaxNameLength = 64;
    // The reason a name cannot be a package's, or nothing when it can: too long, empty, a
    // forbidden character, or a name that would not stay a file of the packages folder.
    static std::optional<QString> NameRefusal(const QString& name);

    void done(int result) override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    class NameDelegate;
    friend class NameDelegate;

    void FormCreate();
    void LoadPackageList();
    void NewBtnClick();
    void EditBtnClick();
    void DeleteBtnClick();
    void SeznamChanging(QTreeWidgetItem* item);
    bool SeznamKeyDown(int key);
    void SeznamEdited(QTreeWidgetItem* item, const QString& typed);
    void CloseBtnClick();

    // A name edit is confirmed; it is carried out once the editor has closed.
    void EditConfirmed(const QModelIndex& index, const QString& text);
    void ProcessConfirmedEdit();
    bool editing() const;
    QString fileOf(const QTreeWidgetItem* item) const;
    void showError(const QString& text);
    void writeFlag(const QString& name, bool on);
    void removeFlag(const QString& name);

    Services FServices;
    // While set, item changes are not written (the list being filled, a new item added).
    bool FUpdating = false;
    // While set, a finished edit is not carried out (an edit being cancelled).
    bool FIgnoreEdit = false;
    // A confirmed edit waiting for its editor to close.
    std::optional<std::pair<QPersistentModelIndex, QString>> FConfirmedEdit;

    // Controls.
    QLabel* SeznamLabel = nullptr;
    QLabel* SeznamHighlightLabel = nullptr;
    QTreeWidget* Seznam = nullptr;
    QPushButton* NewBtn = nullptr;
    QPushButton* EditBtn = nullptr;
    QPushButton* DeleteBtn = nullptr;
    QPushButton* CloseBtn = nullptr;
    NameDelegate* FDelegate = nullptr;
};

// The window's texts.
namespace PackagesTexts {
inline const QString kCaption = QStringLiteral("Balíčky svátků a výročí");
inline const QString kLabel = QStringLiteral("Označte balíčky svátků a výročí, které smí program používat:");
inline const QString kColumn = QStringLiteral("Název balíčku");
inline const QString kListName = QStringLiteral("Seznam balíčků");
inline const QString kNew = QStringLiteral("&Nový");
inline const QString kEdit = QStringLiteral("&Upravit");
inline const QString kDelete = QStringLiteral("&Vymazat");
inline const QString kClose = QStringLiteral("&Zavřít");
inline const QString kTooLong = QStringLiteral("Nové jméno balíčku je příliš dlouhé (max. 64 znaků)");
inline const QString kEmpty = QStringLiteral("Musíte zadat jméno balíčku");
inline const QString kForbidden
    = QStringLiteral("'%s' není povolený název balíčku.\r\n\r\nV názvu balíčku se nesmí vyskytovat žádný z "
                     "následujících znaků:\r\n\\ / : * ? \" < > |");
// "." and ".." name folders, and a trailing dot or space is dropped by some file systems.
inline const QString kNotAFileName
    = QStringLiteral("'%s' není povolený název balíčku.\r\n\r\nNázev balíčku nesmí být \".\" ani \"..\" a nesmí "
                     "končit mezerou ani tečkou.");
inline const QString kExists = QStringLiteral("Balíček '%s' již existuje");
// The flags of the settings ignore letter case, file names do not: two such packages
// would share one flag.
inline const QString kExistsInOtherCase
    = QStringLiteral("Balíček '%s' již existuje jako '%s'. Názvy balíčků se nesmí lišit jen velikostí písmen.");
// %s the package, then the system's reason, then the folder.
inline const QString kCannotRename = QStringLiteral("Balíček nelze přejmenovat na '%s': %s");
inline const QString kCannotCreate = QStringLiteral("Nelze vytvořit balíček '%s': %s");
inline const QString kCannotDelete = QStringLiteral("Balíček %s nelze odstranit: %s");
inline const QString kWhereFolderIsChanged = QStringLiteral(
    "\n\nBalíčky jsou ve složce „%s“; jinou složku zvolíte v nabídce Datové soubory, Umístění balíčků...");
inline const QString kDeleteQuestion = QStringLiteral("Opravdu chcete balíček %s odstranit?");
inline const QString kFlagNotStored = QStringLiteral("Nastavení balíčku '%s' nelze uložit.\r\n%s");
} // namespace PackagesTexts
