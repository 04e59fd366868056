#include "shell/MainForm.h"
#include "panel/Skin.h"
#include "panel/TraySummary.h"
#include "platform/Error.h"
#include "shell/InfoLibrary.h"
#include "shell/IsTahomaInstalled.h"
#include "shell/TrayArt.h"
#include "shell/TrayIcon.h"
#include "shell/VclShortCut.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWindow>

namespace {

constexpr int kWidth = 246;
constexpr int kHeight = 276;
constexpr QPoint kDesignedPos { 308, 193 };
// Where Shift+F10 opens the context menu, from the window's top left corner.
constexpr QPoint kMenuOffset { 152, 31 };

// One row of a menu table: the item's name, caption, shortcut (menu-table number) and
// whether it is shown. A caption "-" is a separator.
struct MenuRow {
    const char* name;
    const char* caption;
    int shortcut = 0;
    bool visible = true;
};

QAction* addRow(QWidget* owner, QMenu* menu, const MenuRow& row)
{
    auto* action = new QAction(QString::fromUtf8(row.caption), owner);
    action->setObjectName(QString::fromLatin1(row.name));
    if (QString::fromUtf8(row.caption) == QLatin1String("-")) {
        // A separator with a text would be drawn as a section title.
        action->setText(QString());
        action->setSeparator(true);
    }
    if (row.shortcut != 0) {
        action->setShortcut(VclShortCut(row.shortcut));
        action->setShortcutContext(Qt::WindowShortcut);
        // The shortcut works while the widget has the focus, without opening the menu.
        owner->addAction(action);
    }
    action->setVisible(row.visible);
    menu->addAction(action);
    return action;
}

QMenu* addSubmenu(QWidget* owner, QMenu* menu, const char* name, const char* caption)
{
    auto* sub = new QMenu(QString::fromUtf8(caption), owner);
    sub->setObjectName(QString::fromLatin1(name));
    sub->menuAction()->setObjectName(QString::fromLatin1(name));
    menu->addMenu(sub);
    return sub;
}

// Items whose commands come with the data-file commands, the navigation and the help;
// present in the menu, inactive until then.
void disable(QAction* action)
{
    action->setEnabled(false);
}

bool slovakSystemLanguage()
{
    return QLocale::system().language() == QLocale::Slovak;
}

} // namespace

TMainForm::TMainForm(Services services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , FServices(std::move(services))
    , FRegional(FServices.regional ? *FServices.regional : Regional::fromSystem())
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Datorka"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    move(kDesignedPos);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(11);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(60000);
    connect(Timer, &QTimer::timeout, this, [this] { Command([this] { TimerTimer(); }); });
    HideBalloonHintTimer = new QTimer(this);
    HideBalloonHintTimer->setObjectName(QStringLiteral("HideBalloonHintTimer"));
    HideBalloonHintTimer->setInterval(10000);
    connect(HideBalloonHintTimer, &QTimer::timeout, this, &TMainForm::HideBalloonHintTimerTimer);

    CreateMenus();
    // Leaving the session or a termination signal ends the program without a close:
    // the window settings are kept all the same.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TMainForm::FormDestroy);
    FormCreate();
    Timer->start();
}

TMainForm::~TMainForm()
{
    if (!FDestroyed) {
        FDestroyed = true;
        Timer->stop();
        HideBalloonHintTimer->stop();
    }
}

void TMainForm::CreateMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TMainForm::PopupMenu1Popup);

    QMenu* m = PopupMenu1;
    addRow(this, m, { "ImportSvatkyItem", "Import svátků", 0, false });
    addRow(this, m, { "ExportSvatkyItem", "Export svátků", 0, false });
    StayOnTopItem = addRow(this, m, { "StayOnTopItem", "&Vždy na vrchu", 16468 });
    StayOnTopItem->setCheckable(true);
    AutoStartItem = addRow(this, m, { "AutoStartItem", "&Spouštět při startu", 16467 });
    AutoStartItem->setCheckable(true);
    StartMinimizedItem = addRow(this, m, { "StartMinimizedItem", "Spouště&t minimalizovaně", 16461 });
    StartMinimizedItem->setCheckable(true);

    CalendarMenu = addSubmenu(this, m, "CalendarMenu", "K&alendář");
    auto* calendarGroup = new QActionGroup(this);
    calendarGroup->setExclusive(true);
    CalendarCzechItem = addRow(this, CalendarMenu, { "CalendarCzechItem", "&český" });
    CalendarCzechItem->setData(0);
    CalendarSlovakItem = addRow(this, CalendarMenu, { "CalendarSlovakItem", "&slovenský" });
    CalendarSlovakItem->setData(1);
    for (QAction* a : { CalendarCzechItem, CalendarSlovakItem }) {
        a->setCheckable(true);
        calendarGroup->addAction(a);
    }
    CalendarCzechItem->setChecked(true);

    QMenu* Datovsoubory1 = addSubmenu(this, m, "Datovsoubory1", "&Datové soubory");
    const MenuRow dataRows[] = {
        { "BrowseForPrivateDataFile", "Osobní svátky a výročí..." },
        { "BrowseForPublicDataFile", "Veřejné svátky a výročí..." },
        { "BrowseForPackagesPath", "Umístění balíčků..." },
        { "N6", "-" },
        { "ImportPrivateDataFile", "Import osobních svátků a výročí..." },
        { "ImportPublicDataFile", "Import veřejných svátků a výročí..." },
        { "ExportPrivateDataFile", "Export osobních svátků a výročí..." },
        { "ExportPublicDataFile", "Export veřejných svátků a výročí..." },
        { "N7", "-" },
        { "MergeIntoPrivateDataFile", "Sloučení osobních svátků a výročí..." },
        { "MergeIntoPublicDataFile", "Sloučení veřejných svátků a výročí...." },
        { "N8", "-", 0, false },
        { "BackupDataFiles", "Zálohování datových souborů...", 0, false },
        { "RestoreDataFiles", "Obnova datových souborů...", 0, false },
    };
    for (const MenuRow& row : dataRows) {
        QAction* a = addRow(this, Datovsoubory1, row);
        if (!a->isSeparator())
            disable(a);
    }

    addRow(this, m, { "N3", "-" });
    QAction* MinimalizeItem = addRow(this, m, { "MinimalizeItem", "&Minimalizovat", 27 });
    disable(addRow(this, m, { "KalendoItem", "&Přehled výročí", 13 }));
    disable(addRow(this, m, { "PackagesItem", "&Balíčky", 32834 }));
    addRow(this, m, { "N5", "-" });

    QMenu* GoToMenu = addSubmenu(this, m, "GoToMenu", "&Změnit datum");
    const MenuRow goRows[] = {
        { "GoToPrevWeekItem", "&předchozí týden", 33 },
        { "GoToYesterdayItem", "&včera", 38 },
        { "GoToTodayItem", "&dnes", 36 },
        { "GoToTomorrowDay", "&zítra", 40 },
        { "GoToNextWeekItem", "d&alší týden", 34 },
        { "GoToN1", "-" },
        { "GoToDateItem", "&konkrétní datum...", 16455 },
        { "GoToNameItem", "&vyhledat výročí...", 16454 },
    };
    for (const MenuRow& row : goRows) {
        QAction* a = addRow(this, GoToMenu, row);
        if (!a->isSeparator())
            disable(a);
    }

    addRow(this, m, { "N2", "-" });
    QAction* AboutItem = addRow(this, m, { "AboutItem", "&O aplikaci..." });
    disable(addRow(this, m, { "HelpItem", "&Nápověda", 112 }));
    addRow(this, m, { "N1", "-" });
    QAction* KonecItem = addRow(this, m, { "KonecItem", "&Konec", 32883 });
    QAction* DisplayMenuIetm = addRow(this, m, { "DisplayMenuIetm", "display menu", 8313, false });

    connect(StayOnTopItem, &QAction::triggered, this, [this] { Command([this] { StayOnTopItemClick(); }); });
    connect(AutoStartItem, &QAction::triggered, this, [this] { Command([this] { AutoStartItemClick(); }); });
    connect(StartMinimizedItem, &QAction::triggered, this, [this] { Command([this] { StartMinimizedItemClick(); }); });
    for (QAction* a : { CalendarCzechItem, CalendarSlovakItem })
        connect(a, &QAction::triggered, this, [this, a] { Command([this, a] { CalendarSelectLanguageClick(a); }); });
    connect(MinimalizeItem, &QAction::triggered, this, [this] { Command([this] { MinimalizeItemClick(); }); });
    connect(AboutItem, &QAction::triggered, this, [this] { Command([this] { AboutItemClick(); }); });
    connect(KonecItem, &QAction::triggered, this, [this] { Command([this] { KonecItemClick(); }); });
    connect(DisplayMenuIetm, &QAction::triggered, this, [this] { Command([this] { DisplayMenuIetmClick(); }); });

    // The tray menu.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    WindowRestoreAction = new QAction(QString::fromUtf8("&Obnovit"), this);
    WindowRestoreAction->setObjectName(QStringLiteral("WindowRestoreAction"));
    PopupMenu2->addAction(WindowRestoreAction);
    PopupMenu2->setDefaultAction(WindowRestoreAction);
    auto* Oaplikaci1 = new QAction(QString::fromUtf8("&O aplikaci..."), this);
    Oaplikaci1->setObjectName(QStringLiteral("Oaplikaci1"));
    PopupMenu2->addAction(Oaplikaci1);
    QAction* n4 = PopupMenu2->addSeparator();
    n4->setObjectName(QStringLiteral("N4"));
    auto* Konec1 = new QAction(QString::fromUtf8("&Konec"), this);
    Konec1->setObjectName(QStringLiteral("Konec1"));
    PopupMenu2->addAction(Konec1);
    connect(PopupMenu2, &QMenu::aboutToShow, this, &TMainForm::ActionList1Update);
    connect(
        WindowRestoreAction, &QAction::triggered, this, [this] { Command([this] { WindowRestoreActionExecute(); }); });
    connect(Oaplikaci1, &QAction::triggered, this, [this] { Command([this] { AboutItemClick(); }); });
    // Queued: closing the widget from its own tray menu must not delete the menu while
    // it is still delivering the click.
    connect(
        Konec1, &QAction::triggered, this, [this] { Command([this] { KonecItemClick(); }); }, Qt::QueuedConnection);
}

// The order matters: the settings, the calendar and the tray must be in place before
// the first reload (which refreshes the tray) and the first picture; the data
// locations may ask questions, so the widget shows a picture before them.
void TMainForm::FormCreate()
{
    try {
        setFixedSize(kWidth, kHeight);
        FTaskbarIconHandle = TrayArt::TaskbarIconSet();
        setWindowIcon(FTaskbarIconHandle);
        if (FServices.createTray) {
            FCoolTrayIcon = new TrayIcon(this);
            FCoolTrayIcon->setIconList(TrayArt::Exploze());
            FCoolTrayIcon->setHint(windowTitle());
            FCoolTrayIcon->setIcon(FTaskbarIconHandle);
            FCoolTrayIcon->setPopupMenu(PopupMenu2);
            connect(FCoolTrayIcon, &TrayIcon::clicked, this, &TMainForm::CoolTrayIconClick);
            connect(FCoolTrayIcon, &TrayIcon::doubleClicked, this, &TMainForm::CoolTrayIconDblClick);
            connect(FCoolTrayIcon, &TrayIcon::balloonClicked, this, &TMainForm::CoolTrayIconDblClick);
        }
        // The window keeps its own copy of the skin; its shape comes from it.
        FSkin = FServices.panel->Skin();
        FPicture = FSkin;
        ApplyShape();
        RestorePosition();
        AutoStartItem->setChecked(false);
        AutoStartItem->setChecked(FServices.settings->autoStartExists());
        // Starting hidden: only the tray icon shows, and "&Obnovit" brings the widget.
        StartMinimizedItem->setChecked(FServices.settings->readStartMinimized());
        FStartHidden = StartMinimizedItem->isChecked();
        WindowRestoreAction->setEnabled(FStartHidden);
        // The calendar follows the user's language at every start; the choice in the
        // menu is not stored.
        const bool slovak = FServices.slovakUser ? *FServices.slovakUser : slovakSystemLanguage();
        FSvatky.setCalendar(slovak ? NameDayCalendar::Slovak : NameDayCalendar::Czech);
        (slovak ? CalendarSlovakItem : CalendarCzechItem)->setChecked(true);
        FSvatky.LoadCalendar();
        FDayEntries.clear();
        if (IsTahomaInstalled()) {
            QFont f = font();
            f.setFamily(QStringLiteral("Tahoma"));
            setFont(f);
        }
        // A first picture before the data locations are known (nothing to read yet).
        ReloadOccurrences(DisplayedDate());
        RenderDayPanel(true);
        FServices.settings->locations().DetermineLocations([this] {
            show();
            // The info window only informs: when it cannot be shown, the user hears
            // why and the locations are still asked for.
            Command([this] { AboutItemClick(); });
        });
        // And again with the data of the files just located.
        ReloadOccurrences(DisplayedDate());
        RenderDayPanel(true);
    } catch (const DatorkaError& e) {
        // The window still comes up with what was reached.
        showError(e.message());
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
}

void TMainForm::RestorePosition()
{
    ShellSettings& settings = *FServices.settings;
    if (!settings.programKeyOpens())
        return; // the designed position stays
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QPoint centred(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    const std::optional<int> x = settings.readInteger(QStringLiteral("XPos"));
    const std::optional<int> y = settings.readInteger(QStringLiteral("YPos"));
    QPoint p(x ? *x : centred.x(), y ? *y : centred.y());
    // A position on a monitor that is gone would lose the widget: place it as if none
    // were stored.
    bool onScreen = false;
    const QRect window(p, size());
    for (QScreen* s : QGuiApplication::screens())
        onScreen = onScreen || s->geometry().intersects(window);
    if (!onScreen && !QGuiApplication::screens().isEmpty())
        p = centred;
    move(p);
    if (const std::optional<int> top = settings.readInteger(QStringLiteral("StayOnTop"))) {
        setWindowFlag(Qt::WindowStaysOnTopHint, *top != 0);
        ApplyShape();
    }
}

QDate TMainForm::DisplayedDate() const
{
    return FServices.clock->today().addDays(FTag);
}

void TMainForm::ReloadOccurrences(QDate date)
{
    FServices.occurrences->ReloadOccurrences(date, [this] { UpdateTrayIcon(); });
}

void TMainForm::RenderDayPanel(bool force)
{
    // A nested call from the messages let through below is dropped, not queued.
    if (FRendering)
        return;
    FRendering = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear { FRendering };
    // Pending timers and paints run once before the work; what the user types waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QDate displayed = DisplayedDate();
    if (!force && displayed == FShownDate)
        return;
    // Taken before the work: a day whose composition fails is not tried again by every
    // unforced redraw and minute tick, only by a forced call or another day.
    FShownDate = displayed;
    const QImage composed = FServices.panel->Render(displayed, FTag, FSvatky, *FServices.occurrences);
    if (!composed.isNull())
        FPicture = composed;
    update();
    Q_EMIT panelRendered(displayed);
}

void TMainForm::UpdateTrayIcon()
{
    const QDate today = FServices.clock->today();
    FDayEntries = FServices.occurrences->SelectDayEntries(today);
    const TraySummary s
        = BuildTraySummary(today, FRegional, FSvatky, FServices.occurrences->watchedNames(), FDayEntries);
    if (!FCoolTrayIcon)
        return;
    FCoolTrayIcon->setVisible(true);
    FCoolTrayIcon->setHint(s.hint);
    if (FCoolTrayIcon->cycleIcons() != s.active)
        FCoolTrayIcon->setCycleIcons(s.active);
    if (!FCoolTrayIcon->cycleIcons())
        FCoolTrayIcon->setIcon(FTaskbarIconHandle);
    const QString balloon = s.header + s.balloonBody;
    if (balloon != FLastBalloonText) {
        FLastBalloonText = balloon;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        FCoolTrayIcon->showBalloonHint(s.header, s.balloonBody, HideBalloonHintTimer->interval() / 1000);
        HideBalloonHintTimer->start();
    }
}

void TMainForm::HideBalloonHintTimerTimer()
{
    if (FCoolTrayIcon)
        FCoolTrayIcon->hideBalloonHint();
    HideBalloonHintTimer->stop();
}

void TMainForm::TimerTimer()
{
    if (DisplayedDate() == FShownDate)
        return;
    FTag = 0;
    ReloadOccurrences(DisplayedDate());
    RenderDayPanel(true);
    if (!(StartMinimizedItem->isChecked() && !isVisible())) {
        ActionList1Update();
        if (WindowRestoreAction->isEnabled())
            WindowRestoreActionExecute();
        raise();
        activateWindow();
    }
}

void TMainForm::CoolTrayIconClick()
{
    // The program's last active window: an open dialog first, else the widget if shown.
    QWidget* window = QApplication::activeModalWidget();
    if (!window && isVisible())
        window = this;
    if (window) {
        window->raise();
        window->activateWindow();
    }
}

void TMainForm::CoolTrayIconDblClick()
{
    ActionList1Update();
    if (WindowRestoreAction->isEnabled())
        Command([this] { WindowRestoreActionExecute(); });
    raise();
}

void TMainForm::WindowRestoreActionExecute()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    WindowRestoreAction->setEnabled(false);
}

void TMainForm::ActionList1Update()
{
    WindowRestoreAction->setEnabled(!isVisible());
}

void TMainForm::MinimalizeItemClick()
{
    hide();
    WindowRestoreAction->setEnabled(true);
}

void TMainForm::PopupMenu1Popup()
{
    StayOnTopItem->setChecked(stayOnTop());
}

bool TMainForm::stayOnTop() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void TMainForm::StayOnTopItemClick()
{
    // The action has already toggled its check mark.
    const bool on = StayOnTopItem->isChecked();
    const bool wasVisible = isVisible();
    const QPoint at = pos();
    // Changing the flag recreates the native window, which loses its shape.
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    move(at);
    ApplyShape();
    if (wasVisible)
        show();
}

void TMainForm::AutoStartItemClick()
{
    const bool on = AutoStartItem->isChecked();
    try {
        FServices.settings->setAutoStart(on, FServices.executablePath);
    } catch (const DatorkaError& e) {
        // The mark shows only what was stored.
        AutoStartItem->setChecked(!on);
        showError((on ? QString::fromUtf8("Spouštění při startu systému nelze zapnout.\n")
                      : QString::fromUtf8("Spouštění při startu systému nelze vypnout.\n"))
            + e.message());
    }
}

void TMainForm::StartMinimizedItemClick()
{
    const bool on = StartMinimizedItem->isChecked();
    try {
        FServices.settings->writeStartMinimized(on);
    } catch (const DatorkaError& e) {
        StartMinimizedItem->setChecked(!on);
        showError(QString::fromUtf8("Nastavení „Spouštět minimalizovaně“ nelze uložit.\n") + e.message());
    }
}

void TMainForm::PopupContextMenu(QPoint at)
{
    PopupMenu1->popup(at);
}

void TMainForm::DisplayMenuIetmClick()
{
    PopupContextMenu(pos() + kMenuOffset);
}

void TMainForm::KonecItemClick()
{
    close();
}

void TMainForm::AboutItemClick()
{
    InfoLibrary::Show(FServices.programFolder, this);
}

void TMainForm::CalendarSelectLanguageClick(QAction* sender)
{
    SelectCalendar(sender->data().toInt());
}

void TMainForm::SelectCalendar(int index)
{
    if (index == FSvatky.calendar())
        return;
    FSvatky.setCalendar(index == 1 ? NameDayCalendar::Slovak : NameDayCalendar::Czech);
    (index == 1 ? CalendarSlovakItem : CalendarCzechItem)->setChecked(true);
    FSvatky.LoadCalendar();
    RenderDayPanel(true);
}

void TMainForm::OnlyOneActivate()
{
    if (!isVisible())
        return; // sits in the tray: left alone
    if (isMinimized()) {
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        show();
    }
    raise();
    activateWindow();
}

void TMainForm::ApplyShape()
{
    const QRegion shape = SkinShape(FSkin);
    if (!shape.isEmpty())
        setMask(shape);
}

void TMainForm::FormDestroy()
{
    if (FDestroyed)
        return;
    FDestroyed = true;
    FServices.settings->writeWindowSettings(x(), y(), stayOnTop());
    Timer->stop();
    HideBalloonHintTimer->stop();
    if (FCoolTrayIcon) {
        FCoolTrayIcon->setCycleIcons(false);
        FCoolTrayIcon->setVisible(false);
    }
    if (FServices.quitApplication)
        FServices.quitApplication();
}

void TMainForm::Command(const std::function<void()>& body)
{
    try {
        body();
    } catch (const DatorkaError& e) {
        showError(e.message());
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
}

void TMainForm::showError(const QString& text)
{
    if (FServices.prompter)
        FServices.prompter->message(QStringLiteral("Datorka"), text, MessageKind::Error, { Answer::Ok });
}

void TMainForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (FPicture.isNull())
        p.fillRect(rect(), Qt::white);
    else
        p.drawImage(0, 0, FPicture);
    if (!FPainted) {
        FPainted = true;
        QMetaObject::invokeMethod(this, &TMainForm::firstPainted, Qt::QueuedConnection);
    }
}

void TMainForm::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        FPressGlobal = event->globalPosition().toPoint();
        FPressPos = pos();
        FDragging = false;
    }
    QWidget::mousePressEvent(event);
}

void TMainForm::mouseMoveEvent(QMouseEvent* event)
{
    if (!FPressGlobal || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint delta = event->globalPosition().toPoint() - *FPressGlobal;
    if (!FDragging) {
        if (delta.manhattanLength() <= 5)
            return; // a click, not yet a drag
        FDragging = true;
        // Where the window system moves windows itself (Wayland, most X11 managers),
        // hand the drag over to it.
        if (windowHandle() && QGuiApplication::platformName() != QLatin1String("offscreen")
            && windowHandle()->startSystemMove()) {
            FPressGlobal.reset();
            return;
        }
    }
    move(FPressPos + delta);
}

void TMainForm::mouseReleaseEvent(QMouseEvent* event)
{
    FPressGlobal.reset();
    FDragging = false;
    QWidget::mouseReleaseEvent(event);
}

void TMainForm::contextMenuEvent(QContextMenuEvent* event)
{
    PopupContextMenu(event->globalPos());
}

void TMainForm::keyPressEvent(QKeyEvent* event)
{
    // FormKeyDown: Shift+F10, whatever other modifiers are down.
    if (event->key() == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier)) {
        PopupContextMenu(pos() + kMenuOffset);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    FormDestroy();
    event->accept();
}

void TMainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ActionList1Update();
}

void TMainForm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    ActionList1Update();
}

void TMainForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Minimised by the window manager: the widget goes to the tray, when there is one,
    // instead of the task bar.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && FCoolTrayIcon
        && QSystemTrayIcon::isSystemTrayAvailable()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isMinimized())
                    MinimalizeItemClick();
            },
            Qt::QueuedConnection);
    }
}
