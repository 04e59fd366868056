#pragma once
#include "calendar/NameDayCalendar.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/Regional.h"
#include "shell/ShellPorts.h"

#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QMenu;
class TrayIcon;

// The widget: a frameless window shaped like its skin, the hub that owns the calendar,
// the occurrence lines, the tray icon and the menus from creation to destruction.
class TMainForm final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        Prompter* prompter = nullptr;
        Clock* clock = nullptr;
        ShellSettings* settings = nullptr;
        OccurrenceSource* occurrences = nullptr;
        DayPanelSource* panel = nullptr;
        QString programFolder; // holds Infopak
        QString executablePath; // written for the start with the system
        // The data-location steps of the start (first start and file locations).
        std::function<void(TMainForm&)> locationSteps;
        // Slovak user language; unset: asked of the system.
        std::optional<bool> slovakUser;
        std::optional<Regional> regional;
        bool createTray = true;
        // Ends the application (after the window settings were stored).
        std::function<void()> quitApplication;
    };

    static constexpr int kWidth = 246;
    static constexpr int kHeight = 276;
    static constexpr QPoint kDesignedPos { 308, 193 };
    static constexpr QPoint kMenuOffset { 152, 31 };

    explicit TMainForm(Services services, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Start-up state.
    bool startsHidden() const { return FStartHidden; }

    // The displayed day.
    int Tag() const { return FTag; }
    void setTag(int tag) { FTag = tag; }
    QDate DisplayedDate() const;
    QDate ShownDate() const { return FShownDate; }

    // The hub's operations.
    void ReloadOccurrences(QDate date);
    void RenderDayPanel(bool force);
    void UpdateTrayIcon();
    void SelectCalendar(int index);
    int FCalendar() const { return FSvatky.calendar(); }
    const NameDayCalendar& Svatky() const { return FSvatky; }
    QStringList FDayEntries;
    QString FLastBalloonText;

    // Event handlers, named after their controls.
    void TimerTimer();
    void FormDestroy();
    void HideBalloonHintTimerTimer();
    void CoolTrayIconClick();
    void CoolTrayIconDblClick();
    void WindowRestoreActionExecute();
    void ActionList1Update();
    void MinimalizeItemClick();
    void PopupMenu1Popup();
    void StayOnTopItemClick();
    void AutoStartItemClick();
    void StartMinimizedItemClick();
    void DisplayMenuIetmClick();
    void KonecItemClick();
    // Raises DatorkaError when the library cannot be loaded or lacks its export.
    void AboutItemClick();
    void CalendarSelectLanguageClick(QAction* sender);
    // A second copy asked this one to come forward.
    void OnlyOneActivate();

    // Shape of the window: everything of the picture that is not magenta.
    void ApplyShape();
    static QRegion ShapeOf(const QImage& picture);
    bool stayOnTop() const;
    QImage picture() const { return FPicture; }
    QPoint menuPoint() const { return pos() + kMenuOffset; }

    // Controls.
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QMenu* CalendarMenu = nullptr;
    QMenu* Datovsoubory1 = nullptr;
    QMenu* GoToMenu = nullptr;
    QActionGroup* CalendarGroup = nullptr;
    QAction* StayOnTopItem = nullptr;
    QAction* AutoStartItem = nullptr;
    QAction* StartMinimizedItem = nullptr;
    QAction* CalendarCzechItem = nullptr;
    QAction* CalendarSlovakItem = nullptr;
    QAction* MinimalizeItem = nullptr;
    QAction* AboutItem = nullptr;
    QAction* KonecItem = nullptr;
    QAction* DisplayMenuIetm = nullptr;
    QAction* WindowRestoreAction = nullptr;
    QAction* Oaplikaci1 = nullptr;
    QAction* Konec1 = nullptr;
    TrayIcon* FCoolTrayIcon = nullptr;
    QTimer Timer;
    QTimer HideBalloonHintTimer;

Q_SIGNALS:
    void panelRendered(QDate date);
    // The window painted its picture for the first time.
    void firstPainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override; // FormKeyDown
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateMenus();
    void FormCreate();
    void RestorePosition();
    void PopupContextMenu(QPoint at);
    // Runs a menu command; an error ends it with the error box.
    void Command(const std::function<void()>& body);
    void showError(const QString& text);

    Services FServices;
    Regional FRegional;
    NameDayCalendar FSvatky;
    QIcon FTaskbarIconHandle;
    QImage FSkin;
    QImage FPicture;
    QDate FShownDate;
    int FTag = 0;
    bool FStartHidden = false;
    bool FDestroyed = false;
    bool FRendering = false;
    bool FPainted = false;
    // Dragging with a tolerance before the window starts to move.
    std::optional<QPoint> FPressGlobal;
    QPoint FPressPos;
    bool FDragging = false;
};
