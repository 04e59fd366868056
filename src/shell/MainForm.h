#pragma once
#include "calendar/NameDayCalendar.h"
#include "help/HelpRouting.h"
#include "platform/Regional.h"
#include "shell/NavigationCommands.h"

#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <future>
#include <optional>
#include <vector>

class CalendarSubscriptions;
class PublicListPublishing;
class Clock;
class DayPanelSource;
class FileAccess;
class OccurrenceSource;
class DaySource;
class OverviewRecovery;
class Prompter;
class QSessionManager;
class QAction;
class QActionGroup;
class QMenu;
class ShellSettings;
class TrayHost;
class TFindDialog;
class TrayIcon;
struct CommandContext;

// The window's texts besides its menus, whose captions are in the rows of MenuCommands().
namespace MainFormTexts {
inline const QString kAutoStartNotOn = QStringLiteral("Spouštění při startu systému nelze zapnout.\n");
inline const QString kAutoStartNotOff = QStringLiteral("Spouštění při startu systému nelze vypnout.\n");
inline const QString kStartMinimizedNotStored = QStringLiteral("Nastavení „Spouštět minimalizovaně“ nelze uložit.\n");
inline const QString kAheadNotStored = QStringLiteral("Nastavení „Upozornit předem“ nelze uložit.\n");
// What a screen reader calls the two menus, which have no title of their own.
inline const QString kContextMenuName = QStringLiteral("Nabídka Datorky");
inline const QString kTrayMenuName = QStringLiteral("Nabídka ikony v oznamovací oblasti");
inline const QString kNoStayOnTopHere
    = QStringLiteral("Na této ploše (Wayland) o poloze okna a o tom, zda zůstane vždy na vrchu, rozhoduje "
                     "správce oken, ne program.");
inline const QString kNoStartMinimizedHere
    = QStringLiteral("Tato plocha nemá oznamovací oblast (tray): minimalizovaně spuštěná Datorka by zůstala "
                     "mimo dohled.");
} // namespace MainFormTexts

// The widget: a frameless window shaped like its skin, the hub that owns the calendar,
// the displayed day, the tray icon and the menus from creation to destruction.
//
// Its public side is what other parts of the program ask of the hub: the displayed day
// and the two operations every command that changes data ends with. Controls, handlers
// and fields are its own; tests reach the controls by their object names.
class TMainForm final : public QWidget {
    Q_OBJECT
public:
    // What the window cannot work without is given by reference (designated
    // initializers: `{ .prompter = p, .clock = c, ... }`); the rest may be left out.
    struct Services {
        Prompter& prompter;
        Clock& clock;
        // The settings store and the data locations (the fields FPrivateDataFile,
        // FPublicDataFile and FPackagesPath of the hub live in its DataLocations).
        ShellSettings& settings;
        // The one way to the occurrence engine; the day panel reads through it too.
        OccurrenceSource& occurrences;
        DayPanelSource& panel;
        // Every file the commands read or write goes through it.
        FileAccess& files;
        QString programFolder {}; // holds Infopak
        QByteArray infopakBuildId {}; // the build the Infopak there must belong to
        QString executablePath {}; // written for the start with the system
        // Slovak user language; unset: asked of the system.
        std::optional<bool> slovakUser {};
        std::optional<Regional> regional {};
        bool createTray = true;
        // Whether a window may choose its place and stay on top (not on Wayland, where
        // the compositor decides); unset: the platform is asked.
        std::optional<bool> windowPlaceable {};
        // Whether the desktop has a tray now; unset: the desktop is asked.
        TrayHost* trayHost = nullptr;
        // Ends the application (after the window settings were stored).
        std::function<void()> quitApplication {};
        // The program's help (help/HelpSystem.h): "&Nápověda" opens the book, and the
        // window answers its help commands. None: the help item does nothing.
        HelpDispatcher* help = nullptr;
        // Where the overview keeps unsaved edits for the next start, which offers them;
        // none: they are not kept.
        OverviewRecovery* recovery = nullptr;
        // The subscribed calendars, refreshed in the background from ShowAtStart on;
        // none: the window of them still edits the list, "Obnovit teď" is off.
        CalendarSubscriptions* subscriptions = nullptr;
        // Publishes the public list to a calendar server; none: the window makes its own
        // at the first publish.
        PublicListPublishing* publishing = nullptr;
    };

    explicit TMainForm(Services services, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Shows the widget as the program starts: not at all when it starts hidden in the
    // tray (only the icon shows), minimised when there is no tray to hide it in.
    void ShowAtStart();

    // The displayed day: today + Tag. Changing Tag does not redraw; RenderDayPanel does.
    int Tag() const { return FTag; }
    void setTag(int tag) { FTag = tag; }
    QDate DisplayedDate() const;

    // Rebuilds the occurrence lines for a span starting at `date`, refreshing the tray
    // on the way. For the first picture the lines of the other days follow after the
    // first paint.
    void ReloadOccurrences(QDate date, bool firstPicture = false);
    // Draws the displayed day when it is not the one drawn last, or always with force.
    // A call while a drawing runs (from the messages it lets through) is dropped.
    // `lines`: where the day's lines come from instead of the occurrences.
    void RenderDayPanel(bool force, DaySource* lines = nullptr);
    // Reads the lines the first picture left out, from the event loop.
    void CompleteLinesLater();

public Q_SLOTS:
    // A second copy asked this one to come forward.
    // `token`: the compositor's leave to come forward (Wayland's xdg-activation), from
    // the second start's launcher.
    void OnlyOneActivate(const QString& token = QString());
    // The system asks the program to end (logout, shutdown): as "Konec", but a save
    // question already waiting is not asked again; the edits are kept for the next start
    // (where they cannot be, the question stays and the program runs on).
    void EndRequested();

Q_SIGNALS:
    void panelRendered(QDate date);
    // The window painted its picture for the first time.
    void firstPainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override; // FormKeyDown
    // Closing the widget ends the program (Konec, a termination signal): the open
    // windows are closed first, and one that stays open (the overview's "Storno") keeps
    // the program running.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The menus come from one table (MenuCommands in MainForm.cpp): each row gives an
    // item's menu, object name, caption, shortcuts, help context, Tag and handler.
    struct MenuCommand;
    static const std::vector<MenuCommand>& MenuCommands();
    void CreateMenus();
    QAction* Item(const char* name) const;
    void FormCreate();
    void FormDestroy();
    // Closes the modal windows from the top; false when one stays open.
    bool CloseOpenWindows();
    // The session manager asks the program to save before the session ends.
    void CommitData(QSessionManager& manager);
    void RestorePosition();
    void UpdateTrayIcon();
    void SelectCalendar(int index);
    void ApplyShape();
    bool stayOnTop() const;
    // The tray icon is there to bring a hidden widget back.
    bool trayShowsIcon() const;
    // On the screen: shown and not minimised.
    bool showing() const;
    void TrayAvailabilityChanged(bool available);
    void PopupContextMenu(QPoint at);
    // Runs a menu command; an error ends it with the error box.
    void Command(const std::function<void()>& body);
    void showError(const QString& text);

    // Event handlers, named after their controls (the menu items' in MenuCommands).
    void TimerTimer();
    void HideBalloonHintTimerTimer();
    void CoolTrayIconClick();
    void CoolTrayIconDblClick();
    void WindowRestoreActionExecute();
    void ActionList1Update();
    void MinimalizeItemClick();
    void PopupMenu1Popup();
    void StayOnTopItemClick();
    bool windowPlaceable() const;
    void UpdateStayOnTopItem();
    void AutoStartItemClick();
    void StartMinimizedItemClick();
    void UpdateStartMinimizedItem();
    // Hands an activation token to the platform for the next activation (Wayland only:
    // Qt's Wayland platform reads it from XDG_ACTIVATION_TOKEN and spends it).
    static void UseActivationToken(const QString& token);
    void DisplayMenuIetmClick();
    void KonecItemClick();
    // The commands of the menus forward to their families (DataFileCommands,
    // ICalendarCommands, PackageCommands, NavigationCommands) with the window's context.
    CommandContext context();
    void BrowseForPrivateDataFileClick();
    void BrowseForPublicDataFileClick();
    void BrowseForPackagesPathClick();
    void ExportPrivateDataFileClick();
    void ExportPublicDataFileClick();
    void ImportPrivateDataFileClick();
    void ImportPublicDataFileClick();
    void MergeIntoPrivateDataFileClick();
    void MergeIntoPublicDataFileClick();
    void MergeICalendarIntoPrivateDataFileClick();
    void MergeICalendarIntoPublicDataFileClick();
    void MergeVCardIntoPrivateDataFileClick();
    void MergeVCardIntoPublicDataFileClick();
    // "&Upozornit předem": the item's Tag is the number of days, stored and used at once.
    void AheadItemClick(QAction* sender);
    void SetAheadDays(int days);
    void ExportICalendarItemClick();
    void PackagesItemClick();
    void SubscriptionsItemClick();
    void PublishPublicDataFileClick();
    void PublishAddressClick();
    PublicListPublishing& Publishing();
    void KalendoItemClick();
    // The hidden name-day table maintenance, in the current working folder.
    void ImportSvatkyItemClick();
    void ExportSvatkyItemClick();
    // Raises DatorkaError when the library cannot be loaded or lacks its export.
    void AboutItemClick();
    void CalendarSelectLanguageClick(QAction* sender);
    // "&Nápověda", F1 on the widget: the help book's start page.
    void HelpItemClick();
    // The day steps: the item's Tag is the number of days (0: back to today).
    void ChangeDayItem(QAction* sender);
    void GoToDateItemClick();
    void GoToNameItemClick();
    // One search, from the Find dialog's find-next button.
    void FindDlgFind();

    // Controls.
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QMenu* CalendarMenu = nullptr;
    QAction* StayOnTopItem = nullptr;
    QAction* AutoStartItem = nullptr;
    QAction* StartMinimizedItem = nullptr;
    QAction* CalendarCzechItem = nullptr;
    QAction* CalendarSlovakItem = nullptr;
    QMenu* AheadMenu = nullptr;
    QAction* WindowRestoreAction = nullptr;
    TrayIcon* FCoolTrayIcon = nullptr;
    TrayHost* FTrayHost = nullptr;
    QTimer* Timer = nullptr;
    QTimer* HideBalloonHintTimer = nullptr;
    // Stores the window's place once a move has come to rest (a drag sends many).
    QTimer* StorePlaceTimer = nullptr;
    void StoreWindowSettings();
    QPoint FStoredPlace;
    // A layer of a Wayland desktop (LayerShell.h) places itself and stays on top by its
    // layer; a window flag would re-create it as an ordinary window.
    bool FOnLayer = false;
    bool FLayerOnTop = false;
    TFindDialog* FindDlg = nullptr;

    Services FServices;
    // The application-wide help handler (ApplicationEvents1Help) with the position of
    // the next popup (FHelpPopupPos); registered with the help while the window lives.
    std::optional<ApplicationHelpHandler> ApplicationEvents1;
    Regional FRegional;
    NameDayCalendar FSvatky;
    QIcon FTaskbarIconHandle;
    QImage FSkin;
    QImage FPicture;
    qreal FPanelRatio = 1; // the device pixel ratio the panel was last told
    QStringList FDayEntries;
    int FAheadDays = 0; // the days after today the tray lists too
    QString FLastBalloonText;
    // The displayed day (today + FTag), the day drawn last, and the guard of a drawing
    // that lets messages through: this window is their only keeper.
    int FTag = 0;
    QDate FShownDate;
    bool FRendering = false;
    // A forced drawing asked for by the messages a drawing lets through before its work:
    // that drawing is then forced too, so the request is not lost.
    bool FForcedWhileDrawing = false;
    // The running search's stop request.
    SearchControl FSearch;
    bool FStartHidden = false;
    bool FHideWhenTrayComes = false; // started "minimised" with no tray to start in
    bool FDestroyed = false;
    bool FPainted = false;
    bool FLinesCompleting = false; // the lines the first picture left out are on their way
    std::future<void> FPreparedLines; // their files read on another thread
    // Dragging with a tolerance before the window starts to move.
    std::optional<QPoint> FPressGlobal;
    QPoint FPressPos;
    bool FDragging = false;
};
