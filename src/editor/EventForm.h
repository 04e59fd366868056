#pragma once
#include "data/EntryDocument.h"
#include "data/OverviewRecovery.h"
#include "editor/ComboPopupForm.h"

#include <QDialog>
#include <memory>

class Clock;
class DataFileLocations;
class FileAccess;
class NameDayCalendar;
class Prompter;
class QCheckBox;
class QHeaderView;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QTimer;
class QToolButton;
class Registry;
class Regional;
class TElidedLabel;
class TEntryGrid;
class TFormPosSaver;
class WindowHelpEvent;

// The overview: a modal window that edits anniversary entries as rows of the grid
// Seznam. A new window is in overview mode and loads the public, then the private data
// file while it is created; OpenPackage turns it into package mode for one package.
//
// How the other windows and commands use it:
//
//   TEventForm form(services, parent);            // loads both data files
//   form.exec();                                  // closing asks to save
//
//   // the packages window's "Upravit":
//   TEventForm form(services, parent);
//   if (!form.OpenPackage(name))                  // raises DatorkaError when it cannot be
//       return;                                   // opened; false: password not given
//   form.exec();
//
//   // import and merge: form.ClearRows(); form.LoadEntries(...)...; form.setModified(true);
//   // form.exec().  Export: form.SaveEntries(...) or form.ExportEntries(...), not shown.
//
// The caller reloads and redraws the widget afterwards.
class TEventForm final : public QDialog, private ComboPopupTarget {
    Q_OBJECT
public:
    // The first four are required (designated initializers), the rest may be left out.
    struct Services {
        const Regional& regional;
        const Clock& clock;
        Prompter& prompter;
        // The data files and packages are read and written through it.
        FileAccess& files;
        // The data files and the packages folder; saving asks it for the files.
        DataFileLocations* locations = nullptr;
        // The active name-day calendar, for the spelling of first names; none: no check.
        const NameDayCalendar* calendar = nullptr;
        // Where the window's place is kept ("DialogPos"); none: it is not kept.
        Registry* settings = nullptr;
        // Where unsaved edits of the overview are kept for the next start; none: not kept.
        OverviewRecovery* recovery = nullptr;
    };

    // Creates the window and loads the public and the private data file. A file that
    // fails to load is named in an error message and is never written over from this
    // window; the other file still loads and saves.
    explicit TEventForm(Services services, QWidget* parent = nullptr);
    ~TEventForm() override;

    // Package mode for the package `name` (a file name in the packages folder, without
    // ".imp"): caption, lock panel, three columns, the package's entries. Once only.
    // Raises DatorkaError when the package cannot be opened (locked for good, wrong
    // password, damaged file, a name that is no plain file name): show nothing then.
    // False when the user did not give the password: nothing was read, show nothing.
    bool OpenPackage(const QString& name);

    // Empties the list.
    void ClearRows();
    // Appends the entries of a data or text file (Public: rows flagged "PUBLIC"); the
    // cursor goes to the new empty last row. Raises DatorkaError naming the file when
    // it cannot be read wholly; the rows read before stay.
    void LoadEntries(const QString& file, bool isPublic, bool takeHeaderDate);
    // Appends rows that came from elsewhere (a calendar of another program); the cursor
    // goes to the new empty last row, as after a load.
    void AppendRows(QList<TEntryRow> rows);
    void SaveEntries(const QString& file, bool withPrivate, bool withPublic);
    TextExport ExportEntries(const QString& file, bool withPrivate, bool withPublic);
    // Stores the list: the public and the private data file, or the package. False when
    // the user went back to the password; raises DatorkaError when a file is not stored.
    bool SaveChanges();
    // The number of entries in the status bar, with what will not be saved.
    void UpdateRecordCount();

    // Overview mode with a recovery store: a second after each edit the unsaved list is
    // kept there (KeepRecovery), and the file is removed when the list is saved or the
    // user discards it. A file this window did not write or restore is left alone.
    void KeepRecovery();
    // The list as it was kept, marked modified; this window owns the file from now on.
    void RestoreRecovery(const OverviewRecovery::Kept& kept);
    // The save question is open.
    bool isAsking() const { return FAsking; }
    // The program must end while the save question waits: keeps the edits for the next
    // start and lets the window close without saving. False, and nothing changes, when
    // the edits could not be kept.
    bool EndWithoutQuestion();

    bool isModified() const;
    void setModified(bool on) override;
    const QString& packageFile() const { return FDocument.packageFile(); }
    EntryDocument& document() { return FDocument; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override; // FormShow
    void closeEvent(QCloseEvent* event) override; // FormCloseQuery
    void resizeEvent(QResizeEvent* event) override; // FormCanResize
    void changeEvent(QEvent* event) override; // FormActivate
    void reject() override;

private:
    void FormCreate();
    bool FormCanResize(int& width, int& height) const;
    bool FormCloseQuery();
    bool FormHelp(WindowHelpEvent& help);
    void FormActivate();

    // The cursor is about to move to (column, row). The checks of leaving the current
    // cell, in this order; the first that refuses keeps the cursor where it is:
    bool SeznamSelectCell(int column, int row);
    // - the cell's text, when the user changed it: the list is modified, a type is
    //   completed, a first name checked; false when the user refused an unknown name;
    bool CheckChangedCell(int column, int row);
    void CompleteTypeCell(int row, const QString& text);
    bool CheckNameCell(int row, const QString& text);
    // - for a move to another row, the row being left: an empty one is removed, a
    //   half-filled one keeps the cursor;
    RowCompleteness LeaveRow(int row);
    // - a date cell of a row that stays: a text that is no date is refused with the
    //   error box, a date is written back in the regional form.
    bool CheckDateCell(int row);
    void SeznamEditorPlaced(int column, int row, const QString& text);
    void SeznamSetEditText(int column, int row, const QString& text);
    bool SeznamKeyPress(QChar& key);
    bool SeznamKeyDown(QKeyEvent* event);
    void SeznamMouseDown(Qt::MouseButton button, int column, int row);
    void SeznamDrawCell(QPainter& painter, const QRect& rect, int column, int row, bool current);
    void SeznamTopLeftChanged();
    void ComboBtnClick();
    void InsertItemClick();
    void DeleteItemClick();
    void Konec1Click();
    void HeaderSectionClick(int section);
    void PasswordCheckBoxClick();
    void PasswordEditChange();

    // The checks of leaving the current cell, as for a move to the first cell; when they
    // allow it, the cursor goes to the date cell of its own row.
    bool LeaveChecks();
    // What the cursor's target column is edited with: the editor, or keys alone.
    void ColumnMode(int column);
    // "Osobní" moves a row to the other file's list; refused with a message while a
    // data file was not read wholly (that file is not saved).
    void ToggleFlag(int row);
    // The data file that failed to load, empty when both were read.
    QString UnsavedListFile() const;
    // The flag of a row the user starts.
    const QString& NewRowFlag() const;
    void AddRowAfterTyping(int row);
    void CursorToNewRow();
    void ShowError(const QString& text);
    void ScheduleRecovery();
    void DiscardRecovery();
    // The store of this window's edits: the overview's, or the open package's.
    OverviewRecovery* recovery() const;
    // Offers the package's edits kept from an earlier run, once it is open.
    void OfferPackageRecovery(const QString& name);
    int FixedHeight() const;
    // How much larger than designed the grid's text is (1 at the designed size).
    qreal Scale() const;
    void UpdateSizeHints();
    void ApplyColumnWidths();
    void SyncLock();
    void PopupAtCurrentCell();

    // ComboPopupTarget: the type picker writes into the current cell.
    QString currentCellText() const override;
    void setCurrentCellText(const QString& text) override;
    void pressedOutside(const QPoint& globalPos) override;
    bool modified() const override { return isModified(); }

    Services FServices;
    EntryDocument FDocument;

    // Controls.
    QWidget* Panel1 = nullptr;
    QWidget* PasswordPanel = nullptr;
    QCheckBox* PasswordCheckBox = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    QHeaderView* Header = nullptr;
    TEntryGrid* Seznam = nullptr;
    QToolButton* ComboBtn = nullptr;
    QStatusBar* StatusBar = nullptr;
    TElidedLabel* StatusText = nullptr;
    QMenu* PopupMenu = nullptr;
    TComboPopupForm* ComboPopup = nullptr;
    TFormPosSaver* FormPosSaver = nullptr;
    QTimer* RecoveryTimer = nullptr;

    bool FLoading = false;
    // The recovery file is this window's (written or restored by it); why it could not be
    // written, for the status line.
    bool FRecoveryOwned = false;
    // Where the open package's unsaved edits are kept (the overview's go to the service's).
    std::unique_ptr<OverviewRecovery> FPackageRecovery;
    bool FAsking = false;
    bool FEnding = false;
    QString FRecoveryProblem;
    QString FEnteredText;
    int FScrollBarWidth = 0;
    bool FShown = false;
    bool FResizing = false;
    // The grid's event guards and the last text its editor reported.
    bool SelectCellBusy = false;
    int LastEditCol = -1;
    int LastEditRow = -1;
    QString LastEditText;
};

// The window's texts.
namespace EventFormTexts {
inline const QString kCaption = QStringLiteral("Přehled výročí");
inline const QString kPackageCaption = QStringLiteral("Balíček \"%s\"");
inline const QString kRecordCount = QStringLiteral("Počet záznamů: %d");
inline const QString kSaveQuestion = QStringLiteral("Přejete si uložit změny?");
inline const QString kPackageRecoveryQuestion
    = QStringLiteral("V balíčku \"%s\" zůstaly při posledním ukončení programu neuložené změny.\n\n"
                     "Obnovit neuložené změny z %s?\n\n"
                     "„Ne“ je zahodí, „Storno“ je ponechá do příštího otevření balíčku.");
inline const QString kSortFirst = QStringLiteral("Nejprve dokončete záznam a teprve potom nastavte třídění");
inline const QString kLoadFailedFile
    = QStringLiteral("Soubor \"%s\" se nepodařilo celý načíst. Přehled jej proto nepřepíše, aby se neztratily "
                     "záznamy, které nebyly načteny.");
inline const QString kMoveRefused = QStringLiteral(
    "Soubor \"%s\" se nepodařilo celý načíst a neukládá se. Záznamy proto nelze přesouvat mezi osobními a veřejnými.");
inline const QString kNotSavedStatus = QStringLiteral("Nenačteno celé, neukládá se: %s");
inline const QString kBadPackageName = QStringLiteral("'%s' není platný název balíčku.");
inline const QString kNoPackagesFolder = QStringLiteral("Složka balíčků není určena.");
inline const QString kLock = QStringLiteral("U&zamknout");
// The names a screen reader says of the controls that have no caption of their own.
inline const QString kGridName = QStringLiteral("Seznam svátků a výročí");
inline const QString kHeaderName = QStringLiteral("Sloupce seznamu");
inline const QString kPasswordName = QStringLiteral("Heslo");
inline const QString kComboName = QStringLiteral("Vybrat typ");
inline const QString kMenuName = QStringLiteral("Nabídka seznamu");
} // namespace EventFormTexts
