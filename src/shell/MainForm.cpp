#include "shell/MainForm.h"
#include "data/DataFile.h"
#include "data/OccurrenceEngine.h"
#include "data/OverviewRecovery.h"
#include "editor/EventForm.h"
#include "help/ContextHelp.h"
#include "help/HelpContexts.h"
#include "panel/IsTahomaInstalled.h"
#include "panel/Skin.h"
#include "panel/TraySummary.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/Prompter.h"
#include "shell/CommandContext.h"
#include "shell/DataFileCommands.h"
#include "shell/FindDialog.h"
#include "shell/ICalendarCommands.h"
#include "shell/InfoLibrary.h"
#include "shell/LayerShell.h"
#include "shell/NameDayTables.h"
#include "shell/NoticeCommands.h"
#include "shell/PackageCommands.h"
#include "shell/PublishCommands.h"
#include "shell/ShellAccessible.h"
#include "shell/ShellPorts.h"
#include "shell/ShellSettings.h"
#include "shell/SingleInstance.h"
#include "shell/SubscriptionCommands.h"
#include "shell/TrayArt.h"
#include "shell/TrayHost.h"
#include "shell/TrayIcon.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QSessionManager>
#include <QWindow>
#include <algorithm>
#include <exception>
#include <memory>

namespace {

constexpr int kWidth = 246;
constexpr int kHeight = 276;
constexpr QPoint kDesignedPos { 308, 193 };
// Where Shift+F10 opens the context menu, from the window's top left corner.
constexpr QPoint kMenuOffset { 152, 31 };

bool slovakSystemLanguage()
{
    return QLocale::system().language() == QLocale::Slovak;
}

// What runs when an item is chosen: a method of the window, given the item itself when
// the method reads the item's Tag (the calendar items, the day steps).
class MenuHandler {
public:
    MenuHandler(std::nullptr_t = nullptr) { }
    MenuHandler(void (TMainForm::*click)())
        : FClick(click)
    {
    }
    MenuHandler(void (TMainForm::*click)(QAction* sender))
        : FClickWithSender(click)
    {
    }
    explicit operator bool() const { return FClick || FClickWithSender; }
    void operator()(TMainForm& form, QAction* sender) const
    {
        if (FClick)
            (form.*FClick)();
        else
            (form.*FClickWithSender)(sender);
    }

private:
    void (TMainForm::*FClick)() = nullptr;
    void (TMainForm::*FClickWithSender)(QAction*) = nullptr;
};

enum MenuFlag {
    Hidden = 1, // never shown (maintenance items, the keyboard's menu item)
    Checkable = 2,
    Radio = 4, // checkable, one of the checkable items of its menu
    Submenu = 8, // the row is a menu; rows naming it as their menu are its items
    DefaultItem = 16, // shown bold, chosen by a double click
    Queued = 32, // runs after the menu has finished delivering the click
};

} // namespace

// One item of the window's menus.
struct TMainForm::MenuCommand {
    const char* menu; // the menu the item is in
    const char* name; // the item's object name
    const char* caption; // "-": a separator
    QList<QKeySequence> shortcuts {}; // the first is the one the menu shows
    int helpContext = 0; // what F1 on the open item shows
    MenuHandler handler {}; // none: the item is shown disabled
    int flags = 0;
    // The item's Tag: the calendar of a calendar item, the day offset of a day step.
    std::optional<int> tag {};
};

// Every item of the widget's context menu PopupMenu1 and of the tray menu PopupMenu2,
// in menu order. A command that comes with a later change puts its handler into its row:
// nothing else is needed for the item to work, shortcut and help included.
const std::vector<TMainForm::MenuCommand>& TMainForm::MenuCommands()
{
    const char* const m = "PopupMenu1";
    // Help contexts: the context menu, and each submenu with its items.
    const int mainHelp = HelpContext::MainMenu;
    const int calendarHelp = HelpContext::CalendarMenu;
    const int dataFilesHelp = HelpContext::DataFilesMenu;
    const int goToHelp = HelpContext::GoToMenu;
    static const std::vector<MenuCommand> table {
        // menu, name, caption, shortcuts, help context, handler, flags, Tag
        { m, "ImportSvatkyItem", "Import svátků", {}, mainHelp, &TMainForm::ImportSvatkyItemClick, Hidden },
        { m, "ExportSvatkyItem", "Export svátků", {}, mainHelp, &TMainForm::ExportSvatkyItemClick, Hidden },
        { m, "StayOnTopItem", "&Vždy na vrchu", { Qt::CTRL | Qt::Key_T }, mainHelp, &TMainForm::StayOnTopItemClick,
            Checkable },
        { m, "AutoStartItem", "&Spouštět při startu", { Qt::CTRL | Qt::Key_S }, mainHelp,
            &TMainForm::AutoStartItemClick, Checkable },
        { m, "StartMinimizedItem", "Spouště&t minimalizovaně", { Qt::CTRL | Qt::Key_M }, mainHelp,
            &TMainForm::StartMinimizedItemClick, Checkable },
        { m, "AheadMenu", "&Upozornit předem", {}, mainHelp, nullptr, Submenu },
        { "AheadMenu", "AheadNoneItem", "&neupozorňovat", {}, mainHelp, &TMainForm::AheadItemClick, Radio, 0 },
        { "AheadMenu", "Ahead1Item", "&1 den", {}, mainHelp, &TMainForm::AheadItemClick, Radio, 1 },
        { "AheadMenu", "Ahead2Item", "&2 dny", {}, mainHelp, &TMainForm::AheadItemClick, Radio, 2 },
        { "AheadMenu", "Ahead3Item", "&3 dny", {}, mainHelp, &TMainForm::AheadItemClick, Radio, 3 },
        { "AheadMenu", "Ahead7Item", "&týden", {}, mainHelp, &TMainForm::AheadItemClick, Radio, 7 },
        { "AheadMenu", "Ahead14Item", "1&4 dní", {}, mainHelp, &TMainForm::AheadItemClick, Radio, 14 },
        { "AheadMenu", "Ahead30Item", "3&0 dní", {}, mainHelp, &TMainForm::AheadItemClick, Radio, 30 },
        { m, "CalendarMenu", "K&alendář", {}, calendarHelp, nullptr, Submenu },
        { "CalendarMenu", "CalendarCzechItem", "&český", {}, calendarHelp, &TMainForm::CalendarSelectLanguageClick,
            Radio, 0 },
        { "CalendarMenu", "CalendarSlovakItem", "&slovenský", {}, calendarHelp, &TMainForm::CalendarSelectLanguageClick,
            Radio, 1 },
        { m, "Datovsoubory1", "&Datové soubory", {}, dataFilesHelp, nullptr, Submenu },
        { "Datovsoubory1", "BrowseForPrivateDataFile", "Osobní svátky a výročí...", {}, dataFilesHelp,
            &TMainForm::BrowseForPrivateDataFileClick },
        { "Datovsoubory1", "BrowseForPublicDataFile", "Veřejné svátky a výročí...", {}, dataFilesHelp,
            &TMainForm::BrowseForPublicDataFileClick },
        { "Datovsoubory1", "BrowseForPackagesPath", "Umístění balíčků...", {}, dataFilesHelp,
            &TMainForm::BrowseForPackagesPathClick },
        { "Datovsoubory1", "N6", "-" },
        { "Datovsoubory1", "ImportPrivateDataFile", "Import osobních svátků a výročí...", {}, dataFilesHelp,
            &TMainForm::ImportPrivateDataFileClick },
        { "Datovsoubory1", "ImportPublicDataFile", "Import veřejných svátků a výročí...", {}, dataFilesHelp,
            &TMainForm::ImportPublicDataFileClick },
        { "Datovsoubory1", "ExportPrivateDataFile", "Export osobních svátků a výročí...", {}, dataFilesHelp,
            &TMainForm::ExportPrivateDataFileClick },
        { "Datovsoubory1", "ExportPublicDataFile", "Export veřejných svátků a výročí...", {}, dataFilesHelp,
            &TMainForm::ExportPublicDataFileClick },
        { "Datovsoubory1", "ExportICalendarItem", "Export do kalendáře (iCalendar)...", {}, dataFilesHelp,
            &TMainForm::ExportICalendarItemClick },
        { "Datovsoubory1", "PublishPublicDataFile", "&Zveřejnit veřejné svátky a výročí na serveru...", {},
            dataFilesHelp, &TMainForm::PublishPublicDataFileClick },
        { "Datovsoubory1", "PublishAddress", "Adresa &serveru pro zveřejnění...", {}, dataFilesHelp,
            &TMainForm::PublishAddressClick },
        { "Datovsoubory1", "N7", "-" },
        { "Datovsoubory1", "MergeIntoPrivateDataFile", "Sloučení osobních svátků a výročí...", {}, dataFilesHelp,
            &TMainForm::MergeIntoPrivateDataFileClick },
        { "Datovsoubory1", "MergeIntoPublicDataFile", "Sloučení veřejných svátků a výročí....", {}, dataFilesHelp,
            &TMainForm::MergeIntoPublicDataFileClick },
        { "Datovsoubory1", "MergeICalendarIntoPrivateDataFile",
            "Sloučení osobních svátků a výročí s kalendářem (iCalendar)...", {}, dataFilesHelp,
            &TMainForm::MergeICalendarIntoPrivateDataFileClick },
        { "Datovsoubory1", "MergeICalendarIntoPublicDataFile",
            "Sloučení veřejných svátků a výročí s kalendářem (iCalendar)...", {}, dataFilesHelp,
            &TMainForm::MergeICalendarIntoPublicDataFileClick },
        { "Datovsoubory1", "MergeVCardIntoPrivateDataFile", "Sloučení osobních svátků a výročí s kontakty (vCard)...",
            {}, dataFilesHelp, &TMainForm::MergeVCardIntoPrivateDataFileClick },
        { "Datovsoubory1", "MergeVCardIntoPublicDataFile", "Sloučení veřejných svátků a výročí s kontakty (vCard)...",
            {}, dataFilesHelp, &TMainForm::MergeVCardIntoPublicDataFileClick },
        { "Datovsoubory1", "N8", "-", {}, 0, nullptr, Hidden },
        { "Datovsoubory1", "BackupDataFiles", "Zálohování datových souborů...", {}, dataFilesHelp, nullptr, Hidden },
        { "Datovsoubory1", "RestoreDataFiles", "Obnova datových souborů...", {}, dataFilesHelp, nullptr, Hidden },
        { m, "N3", "-" },
        { m, "MinimalizeItem", "&Minimalizovat", { Qt::Key_Escape }, mainHelp, &TMainForm::MinimalizeItemClick },
        // Enter of the keypad and of the main keyboard; the menu names the first, and Qt
        // calls the main one "Return", in Czech too.
        { m, "KalendoItem", "&Přehled výročí", { Qt::Key_Enter, Qt::Key_Return }, mainHelp,
            &TMainForm::KalendoItemClick },
        { m, "PackagesItem", "&Balíčky", { Qt::ALT | Qt::Key_B }, mainHelp, &TMainForm::PackagesItemClick },
        { m, "SubscriptionsItem", "Odebírané ka&lendáře...", {}, mainHelp, &TMainForm::SubscriptionsItemClick },
        { m, "N5", "-" },
        { m, "GoToMenu", "&Změnit datum", {}, goToHelp, nullptr, Submenu },
        { "GoToMenu", "GoToPrevWeekItem", "&předchozí týden", { Qt::Key_PageUp }, goToHelp, &TMainForm::ChangeDayItem,
            0, -7 },
        { "GoToMenu", "GoToYesterdayItem", "&včera", { Qt::Key_Up }, goToHelp, &TMainForm::ChangeDayItem, 0, -1 },
        { "GoToMenu", "GoToTodayItem", "&dnes", { Qt::Key_Home }, goToHelp, &TMainForm::ChangeDayItem, 0, 0 },
        { "GoToMenu", "GoToTomorrowDay", "&zítra", { Qt::Key_Down }, goToHelp, &TMainForm::ChangeDayItem, 0, 1 },
        { "GoToMenu", "GoToNextWeekItem", "d&alší týden", { Qt::Key_PageDown }, goToHelp, &TMainForm::ChangeDayItem, 0,
            7 },
        { "GoToMenu", "GoToN1", "-" },
        { "GoToMenu", "GoToDateItem", "&konkrétní datum...", { Qt::CTRL | Qt::Key_G }, goToHelp,
            &TMainForm::GoToDateItemClick },
        { "GoToMenu", "GoToNameItem", "&vyhledat výročí...", { Qt::CTRL | Qt::Key_F }, goToHelp,
            &TMainForm::GoToNameItemClick },
        { m, "N2", "-" },
        { m, "AboutItem", "&O aplikaci...", {}, mainHelp, &TMainForm::AboutItemClick },
        { m, "HelpItem", "&Nápověda", { Qt::Key_F1 }, mainHelp, &TMainForm::HelpItemClick },
        { m, "N1", "-" },
        { m, "KonecItem", "&Konec", { Qt::ALT | Qt::Key_F4 }, mainHelp, &TMainForm::KonecItemClick },
        // Exists for its shortcut; the window's own key handling opens the menu too.
        { m, "DisplayMenuIetm", "display menu", { Qt::SHIFT | Qt::Key_F10 }, mainHelp, &TMainForm::DisplayMenuIetmClick,
            Hidden },

        // The tray icon's menu.
        { "PopupMenu2", "WindowRestoreAction", "&Obnovit", {}, 0, &TMainForm::WindowRestoreActionExecute, DefaultItem },
        { "PopupMenu2", "Oaplikaci1", "&O aplikaci...", {}, 0, &TMainForm::AboutItemClick },
        { "PopupMenu2", "N4", "-" },
        // Queued: closing the widget from its own tray menu must not delete the menu
        // while it is still delivering the click.
        { "PopupMenu2", "Konec1", "&Konec", {}, 0, &TMainForm::KonecItemClick, Queued },
    };
    return table;
}

void TMainForm::CreateMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setAccessibleName(MainFormTexts::kContextMenuName);
    setHelpContext(PopupMenu1, HelpContext::MainMenu);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->setAccessibleName(MainFormTexts::kTrayMenuName);
    QHash<QString, QMenu*> menus { { PopupMenu1->objectName(), PopupMenu1 }, { PopupMenu2->objectName(), PopupMenu2 } };
    QHash<QMenu*, QActionGroup*> radioGroups;

    for (const MenuCommand& row : MenuCommands()) {
        QMenu* menu = menus.value(QString::fromLatin1(row.menu));
        Q_ASSERT(menu);
        const QString name = QString::fromLatin1(row.name);
        const QString caption = QString::fromUtf8(row.caption);
        if (row.flags & Submenu) {
            auto* sub = new QMenu(caption, this);
            sub->setObjectName(name);
            // Opened, a submenu is a window of its own: a screen reader names it by its item.
            sub->setAccessibleName(QString(caption).remove(u'&'));
            sub->menuAction()->setObjectName(name);
            setHelpContext(sub, row.helpContext);
            setHelpContext(sub->menuAction(), row.helpContext);
            menu->addMenu(sub);
            menus.insert(name, sub);
            continue;
        }
        auto* item = new QAction(this);
        item->setObjectName(name);
        if (caption == QLatin1String("-")) {
            // A separator with a text would be drawn as a section title.
            item->setSeparator(true);
            item->setVisible(!(row.flags & Hidden));
            menu->addAction(item);
            continue;
        }
        item->setText(caption);
        if (!row.shortcuts.isEmpty()) {
            item->setShortcuts(row.shortcuts);
            item->setShortcutContext(Qt::WindowShortcut);
            // The shortcut works while the widget has the focus, without opening the menu.
            addAction(item);
        }
        if (row.helpContext != 0)
            setHelpContext(item, row.helpContext);
        if (row.tag)
            item->setData(*row.tag);
        item->setCheckable(row.flags & (Checkable | Radio));
        if (row.flags & Radio) {
            QActionGroup*& group = radioGroups[menu];
            if (!group)
                group = new QActionGroup(this);
            group->addAction(item);
        }
        item->setVisible(!(row.flags & Hidden));
        if (row.flags & DefaultItem)
            menu->setDefaultAction(item);
        if (const MenuHandler handler = row.handler) {
            connect(
                item, &QAction::triggered, this, [this, item, handler] { Command([&] { handler(*this, item); }); },
                row.flags & Queued ? Qt::QueuedConnection : Qt::AutoConnection);
        } else {
            // Its command comes with a later change: shown, but it does nothing yet.
            item->setEnabled(false);
        }
        menu->addAction(item);
    }

    CalendarMenu = menus.value(QStringLiteral("CalendarMenu"));
    AheadMenu = menus.value(QStringLiteral("AheadMenu"));
    StayOnTopItem = Item("StayOnTopItem");
    AutoStartItem = Item("AutoStartItem");
    StartMinimizedItem = Item("StartMinimizedItem");
    CalendarCzechItem = Item("CalendarCzechItem");
    CalendarSlovakItem = Item("CalendarSlovakItem");
    WindowRestoreAction = Item("WindowRestoreAction");
    CalendarCzechItem->setChecked(true);
    UpdateStayOnTopItem();
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TMainForm::PopupMenu1Popup);
    connect(PopupMenu2, &QMenu::aboutToShow, this, &TMainForm::ActionList1Update);
}

void TMainForm::UpdateStayOnTopItem()
{
    // Where the compositor places windows, re-creating the window would only move it
    // elsewhere: the item says why it is off.
    const bool placeable = windowPlaceable();
    StayOnTopItem->setEnabled(placeable);
    StayOnTopItem->setToolTip(placeable ? QString() : MainFormTexts::kNoStayOnTopHere);
    PopupMenu1->setToolTipsVisible(!placeable);
}

QAction* TMainForm::Item(const char* name) const
{
    auto* item = findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    Q_ASSERT(item);
    return item;
}

TMainForm::TMainForm(Services services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , FServices(std::move(services))
    , FRegional(FServices.regional ? *FServices.regional : Regional::fromSystem())
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(PrompterTexts::kCaption);
    // A screen reader finds the program's name and the day's text (RenderDayPanel).
    InstallShellAccessibility();
    setAccessibleName(PrompterTexts::kCaption);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // An alpha channel, so that what lies outside the clipboard is transparent also where
    // the window's mask shapes only its clicks (Wayland); on X11 the mask shapes it too.
    setAttribute(Qt::WA_TranslucentBackground);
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
    StorePlaceTimer = new QTimer(this);
    StorePlaceTimer->setObjectName(QStringLiteral("StorePlaceTimer"));
    StorePlaceTimer->setSingleShot(true);
    StorePlaceTimer->setInterval(1000);
    connect(StorePlaceTimer, &QTimer::timeout, this, &TMainForm::StoreWindowSettings);
    FTrayHost = FServices.trayHost ? FServices.trayHost : new SystemTrayHost(this);
    connect(FTrayHost, &TrayHost::availabilityChanged, this, &TMainForm::TrayAvailabilityChanged);

    CreateMenus();
    if (FServices.help) {
        ApplicationEvents1.emplace(*FServices.help);
        FServices.help->setApplicationHandler([this](quint16 Command, qint32 Data, bool& CallHelp) {
            return ApplicationEvents1->ApplicationEvents1Help(Command, Data, CallHelp);
        });
    }
    // Leaving the session or a termination signal ends the program without a close:
    // the window settings are kept all the same.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TMainForm::FormDestroy);
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TMainForm::CommitData, Qt::DirectConnection);
    FormCreate();
    Timer->start();
}

TMainForm::~TMainForm()
{
    if (FServices.help)
        FServices.help->setApplicationHandler({});
    if (!FDestroyed) {
        FDestroyed = true;
        Timer->stop();
        HideBalloonHintTimer->stop();
    }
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
            FCoolTrayIcon = FTrayHost->createIcon(this);
            FCoolTrayIcon->setIconList(TrayArt::Exploze());
            FCoolTrayIcon->setHint(windowTitle());
            FCoolTrayIcon->setIcon(FTaskbarIconHandle);
            FCoolTrayIcon->setPopupMenu(PopupMenu2);
            connect(FCoolTrayIcon, &TrayIcon::clicked, this, &TMainForm::CoolTrayIconClick);
            connect(FCoolTrayIcon, &TrayIcon::doubleClicked, this, &TMainForm::CoolTrayIconDblClick);
            connect(FCoolTrayIcon, &TrayIcon::balloonClicked, this, &TMainForm::CoolTrayIconDblClick);
            connect(FCoolTrayIcon, &TrayIcon::activationTokenGiven, this, &TMainForm::UseActivationToken);
        }
        if (FServices.subscriptions) {
            connect(FServices.subscriptions, &CalendarSubscriptions::changed, this, [this] {
                Command([this] {
                    ReloadOccurrences(DisplayedDate());
                    RenderDayPanel(true);
                });
            });
            // Told in the tray's balloon, or not at all: a message box would stop the widget.
            connect(FServices.subscriptions, &CalendarSubscriptions::tell, this,
                [this](const QString& title, const QString& text) {
                    if (FCoolTrayIcon)
                        FCoolTrayIcon->showBalloonHint(title, text, HideBalloonHintTimer->interval() / 1000);
                });
        }
        // The window keeps its own copy of the skin; its shape comes from it.
        FSkin = FServices.panel.Skin();
        FPicture = FSkin;
        // Drawn for the screen the window comes up on; a later change shows at a paint.
        FPanelRatio = devicePixelRatioF();
        FServices.panel.setDevicePixelRatio(FPanelRatio);
        ApplyShape();
        FOnLayer = !FServices.windowPlaceable && LayerShell::Adopt(this);
        UpdateStayOnTopItem();
        RestorePosition();
        AutoStartItem->setChecked(false);
        AutoStartItem->setChecked(FServices.settings.autoStartExists());
        // Starting hidden: only the tray icon shows, and "&Obnovit" brings the widget.
        StartMinimizedItem->setChecked(FServices.settings.readStartMinimized());
        FStartHidden = StartMinimizedItem->isChecked();
        UpdateStartMinimizedItem();
        WindowRestoreAction->setEnabled(FStartHidden);
        // The calendar follows the user's language at every start; the choice in the
        // menu is not stored.
        const bool slovak = FServices.slovakUser ? *FServices.slovakUser : slovakSystemLanguage();
        FSvatky.setCalendar(slovak ? NameDayCalendar::Slovak : NameDayCalendar::Czech);
        (slovak ? CalendarSlovakItem : CalendarCzechItem)->setChecked(true);
        FSvatky.LoadCalendar();
        FDayEntries.clear();
        SetAheadDays(FServices.settings.readAheadDays());
        FServices.settings.locations().DetermineLocations(FServices.files, [this] {
            // A user's first start shows the window before the data locations are known
            // (nothing to read yet): it is drawn with what there is.
            ReloadOccurrences(DisplayedDate());
            RenderDayPanel(true);
            show();
            // The info window only informs: when it cannot be shown, the user hears
            // why and the locations are still asked for.
            Command([this] { AboutItemClick(); });
        });
        NoticeCommands::SettleForExistingEntries(context());
        // Drawn once with the data of the files just located; what the picture does not
        // show is read after the first paint.
        ReloadOccurrences(DisplayedDate(), true);
        RenderDayPanel(true);
    } catch (const std::exception& e) {
        // The window still comes up with what was reached.
        showError(ExceptionText(e));
        if (!FShownDate.isValid()) {
            // The day itself, without the lines of the files that could not be read.
            NoDayEntries none;
            try {
                RenderDayPanel(true, &none);
            } catch (const std::exception&) {
                // The error is told; the window shows its skin.
            }
        }
    }
    // After the first picture, which has its own font: the font database is filled
    // beside the window's thread meanwhile.
    if (IsTahomaInstalled()) {
        QFont f = font();
        f.setFamily(QStringLiteral("Tahoma"));
        setFont(f);
    }
}

bool TMainForm::windowPlaceable() const
{
    if (FServices.windowPlaceable)
        return *FServices.windowPlaceable;
    return FOnLayer || !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void TMainForm::RestorePosition()
{
    ShellSettings& settings = FServices.settings;
    // Where the window cannot place itself, the place and the flag stay for the sessions
    // where it can.
    if (!windowPlaceable())
        return;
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
    FStoredPlace = p;
    if (const std::optional<int> top = settings.readInteger(QStringLiteral("StayOnTop"))) {
        if (FOnLayer)
            FLayerOnTop = *top != 0;
        else
            setWindowFlag(Qt::WindowStaysOnTopHint, *top != 0);
        // The mark shows the state from the start: Ctrl+T toggles from it.
        StayOnTopItem->setChecked(*top != 0);
        ApplyShape();
    }
}

QDate TMainForm::DisplayedDate() const
{
    return FServices.clock.today().addDays(FTag);
}

void TMainForm::ReloadOccurrences(QDate date, bool firstPicture)
{
    // The stored choice, also when a command other than the menu's stored it.
    SetAheadDays(FServices.settings.readAheadDays());
    if (!firstPicture) {
        FServices.occurrences.ReloadOccurrences(date, [this] { UpdateTrayIcon(); });
        return;
    }
    FServices.occurrences.ReloadFirstPicture(date, [this] { UpdateTrayIcon(); });
    // The rest follows the first paint (ShowAtStart, paintEvent), through the event
    // loop; a day asked for meanwhile completes the lines itself.
    FLinesCompleting = true;
    if (FPainted)
        CompleteLinesLater();
}

void TMainForm::CompleteLinesLater()
{
    // Two hops: what the paint queued (the first-paint signal) is handled before.
    QTimer::singleShot(0, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (!FLinesCompleting)
                return; // already on their way
            FLinesCompleting = false;
            // The files are read and parsed on another thread where the source allows it,
            // so that a click right after the start is not kept waiting by a large file.
            // A day asked for meanwhile completes the lines itself, as before.
            if (OccurrenceEngine::PrepareJob job = FServices.occurrences.PrepareCompleteLines()) {
                FPreparedLines = std::async(std::launch::async, [this, job = std::move(job)] {
                    std::shared_ptr<const OccurrenceEngine::PreparedFiles> prepared = job();
                    QMetaObject::invokeMethod(
                        this,
                        [this, prepared] {
                            Command([this, prepared] { FServices.occurrences.CompleteLinesFrom(prepared); });
                        },
                        Qt::QueuedConnection);
                });
                return;
            }
            Command([this] { FServices.occurrences.CompleteLines(); });
        });
    });
}

void TMainForm::RenderDayPanel(bool force, DaySource* lines)
{
    // A nested call from the messages let through below is dropped, not queued; a forced
    // one makes this drawing forced, as long as its work has not begun.
    if (FRendering) {
        FForcedWhileDrawing = FForcedWhileDrawing || force;
        return;
    }
    FRendering = true;
    FForcedWhileDrawing = false;
    const auto clear = qScopeGuard([this] { FRendering = false; });
    // Pending timers and paints run once before the work; what the user types waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The day, Tag and the force are read after the messages: a midnight tick among them
    // has moved the day and set Tag back to 0.
    force = force || FForcedWhileDrawing;
    FForcedWhileDrawing = false;
    const QDate displayed = DisplayedDate();
    if (!force && displayed == FShownDate)
        return;
    // Taken before the work: a day whose composition fails is not tried again by every
    // unforced redraw and minute tick, only by a forced call or another day.
    FShownDate = displayed;
    const QImage composed = FServices.panel.Render(
        displayed, FTag, FSvatky, lines ? *lines : static_cast<DaySource&>(FServices.occurrences));
    if (!composed.isNull())
        FPicture = composed;
    // The new day is announced: a screen reader says it after Page Down as well.
    const QString before = accessibleDescription();
    if (const QString reading = FServices.panel.Reading(); reading != before) {
        setAccessibleDescription(reading);
        DayPanelAccessible::announce(this, before);
    }
    update();
    Q_EMIT panelRendered(displayed);
}

void TMainForm::UpdateTrayIcon()
{
    const QDate today = FServices.clock.today();
    FDayEntries = FServices.occurrences.SelectDayEntries(today);
    // The next days were read by the same pass (the engine was told how many).
    const QList<AheadDay> ahead = CollectAheadDays(
        today, FAheadDays, [this](QDate day) { return FServices.occurrences.SelectDayEntries(day); });
    const TraySummary s
        = BuildTraySummary(today, FRegional, FSvatky, FServices.occurrences.watchedNames(), FDayEntries, ahead);
    if (!FCoolTrayIcon)
        return;
    FCoolTrayIcon->setVisible(true);
    // A calendar that cannot be fetched shows an older copy: the tooltip says how old.
    const QStringList stale = FServices.subscriptions ? FServices.subscriptions->staleNotes() : QStringList();
    FCoolTrayIcon->setHint(
        stale.isEmpty() ? s.hint : s.hint + QStringLiteral("\r\n") + stale.join(QStringLiteral("\r\n")));
    const QString balloon = s.header + s.balloonBody;
    const bool news = balloon != FLastBalloonText;
    // The firework plays when the day's news comes (a new day, a changed list), not at
    // every minute's refresh.
    if (FCoolTrayIcon->cycleIcons() != s.active || (s.active && news))
        FCoolTrayIcon->setCycleIcons(s.active);
    if (!FCoolTrayIcon->cycleIcons())
        FCoolTrayIcon->setIcon(FTaskbarIconHandle);
    if (news) {
        FLastBalloonText = balloon;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        FCoolTrayIcon->showBalloonHint(s.header, s.balloonBody, HideBalloonHintTimer->interval() / 1000);
        HideBalloonHintTimer->start();
    }
}

void TMainForm::HideBalloonHintTimerTimer()
{
    // The balloon was shown with this timer's time-out, so the desktop has withdrawn it.
    HideBalloonHintTimer->stop();
}

void TMainForm::TimerTimer()
{
    if (DisplayedDate() == FShownDate)
        return;
    FTag = 0;
    // A reload that fails (a damaged data file) is told once: the new day is still drawn,
    // so it counts as shown and the next tick does not try again. The first error is
    // the one told.
    std::exception_ptr failure;
    try {
        ReloadOccurrences(DisplayedDate());
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        RenderDayPanel(true);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (!(StartMinimizedItem->isChecked() && !showing())) {
        ActionList1Update();
        if (WindowRestoreAction->isEnabled())
            WindowRestoreActionExecute();
        raise();
        activateWindow();
    }
    if (failure)
        std::rethrow_exception(failure);
}

void TMainForm::CoolTrayIconClick()
{
    // The program's last active window: an open dialog first, else the widget if shown.
    QWidget* window = QApplication::activeModalWidget();
    if (!window && !isVisible()) {
        // Some trays deliver no double click: one click brings a hidden widget back.
        CoolTrayIconDblClick();
        return;
    }
    if (!window)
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
    WindowRestoreAction->setEnabled(!showing());
}

void TMainForm::MinimalizeItemClick()
{
    // With no tray icon to come back from, hiding would lose the widget: it goes to the
    // task bar instead.
    if (!trayShowsIcon()) {
        showMinimized();
        ActionList1Update();
        return;
    }
    hide();
    WindowRestoreAction->setEnabled(true);
}

bool TMainForm::trayShowsIcon() const
{
    return FCoolTrayIcon && FTrayHost->isAvailable();
}

bool TMainForm::showing() const
{
    return isVisible() && !isMinimized();
}

void TMainForm::ShowAtStart()
{
    if (!FStartHidden) {
        show();
    } else if (!trayShowsIcon()) {
        // Minimised with no tray (GNOME) it would be out of sight at login: it shows, and
        // goes into a tray that comes up later (a panel starting after it).
        show();
        FHideWhenTrayComes = true;
    }
    ActionList1Update();
    // Started hidden there is no paint to wait for; a window the desktop does not
    // expose gets its lines a little later all the same.
    if (FLinesCompleting && !isVisible())
        CompleteLinesLater();
    else if (FLinesCompleting)
        QTimer::singleShot(2000, this, [this] {
            if (FLinesCompleting)
                CompleteLinesLater();
        });
    // The subscribed calendars are fetched once the widget is up, in the background.
    if (FServices.subscriptions)
        QTimer::singleShot(0, FServices.subscriptions, &CalendarSubscriptions::start);
    // Edits an earlier run could not save are offered once the widget is up.
    if (FServices.recovery && FServices.recovery->exists())
        QTimer::singleShot(0, this, [this] { Command([this] { DataFileCommands::OfferRecovery(context()); }); });
}

void TMainForm::TrayAvailabilityChanged(bool available)
{
    if (FDestroyed)
        return;
    UpdateStartMinimizedItem();
    if (!FCoolTrayIcon)
        return;
    const bool startInTray = available && std::exchange(FHideWhenTrayComes, false);
    if (available && isVisible() && (isMinimized() || startInTray)) {
        // A tray came up (late at login): the minimised widget lives there now.
        MinimalizeItemClick();
    } else if (!available && !isVisible()) {
        // The tray went away with the icon that would bring the widget back.
        showMinimized();
        ActionList1Update();
    }
}

void TMainForm::PopupMenu1Popup()
{
    StayOnTopItem->setChecked(stayOnTop());
    UpdateStartMinimizedItem();
}

// Starting minimised means starting in the tray; without one the choice would hide the
// widget from sight, so it is offered only where a tray is, and the menu says why.
void TMainForm::UpdateStartMinimizedItem()
{
    const bool tray = trayShowsIcon();
    StartMinimizedItem->setEnabled(tray);
    StartMinimizedItem->setToolTip(tray ? QString() : MainFormTexts::kNoStartMinimizedHere);
    PopupMenu1->setToolTipsVisible(!tray || !windowPlaceable());
}

bool TMainForm::stayOnTop() const
{
    if (FOnLayer)
        return FLayerOnTop;
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void TMainForm::StayOnTopItemClick()
{
    // The action has already toggled its check mark.
    const bool on = StayOnTopItem->isChecked();
    if (FOnLayer) {
        FLayerOnTop = on;
        LayerShell::Place(this, pos(), on);
        StoreWindowSettings();
        return;
    }
    const bool wasVisible = isVisible();
    const QPoint at = pos();
    // Changing the flag recreates the native window, which loses its shape.
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    move(at);
    ApplyShape();
    if (wasVisible)
        show();
    // Kept at once, not only at exit: a session that ends without one would lose it.
    StoreWindowSettings();
}

void TMainForm::StoreWindowSettings()
{
    // A place the window did not choose is not stored over the one it did.
    if (!windowPlaceable())
        return;
    FServices.settings.writeWindowSettings(x(), y(), stayOnTop());
    FStoredPlace = pos();
}

void TMainForm::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // A layer is where its margins put it; a drag moves them.
    if (FOnLayer)
        LayerShell::Place(this, pos(), FLayerOnTop);
    if (isVisible() && !FDestroyed && pos() != FStoredPlace)
        StorePlaceTimer->start();
}

void TMainForm::AutoStartItemClick()
{
    const bool on = AutoStartItem->isChecked();
    try {
        FServices.settings.setAutoStart(on, FServices.executablePath);
    } catch (const DatorkaError& e) {
        // The mark shows only what was stored.
        AutoStartItem->setChecked(!on);
        showError((on ? MainFormTexts::kAutoStartNotOn : MainFormTexts::kAutoStartNotOff) + e.message());
    }
}

void TMainForm::StartMinimizedItemClick()
{
    const bool on = StartMinimizedItem->isChecked();
    try {
        FServices.settings.writeStartMinimized(on);
    } catch (const DatorkaError& e) {
        StartMinimizedItem->setChecked(!on);
        showError(MainFormTexts::kStartMinimizedNotStored + e.message());
    }
}

void TMainForm::AheadItemClick(QAction* sender)
{
    const int days = sender->data().toInt();
    const int before = FAheadDays;
    try {
        FServices.settings.writeAheadDays(days);
    } catch (const DatorkaError& e) {
        // The mark shows only what was stored.
        SetAheadDays(before);
        showError(MainFormTexts::kAheadNotStored + e.message());
        return;
    }
    SetAheadDays(days);
    // The tray and the notification show the new days at once.
    ReloadOccurrences(DisplayedDate());
    RenderDayPanel(true);
}

void TMainForm::SetAheadDays(int days)
{
    FAheadDays = std::clamp(days, 0, OccurrenceEngine::kMaxAheadDays);
    FServices.occurrences.setAheadDays(FAheadDays);
    // A number stored by hand that the menu does not offer checks no item.
    for (QAction* item : AheadMenu->actions())
        item->setChecked(item->data().toInt() == FAheadDays);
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

CommandContext TMainForm::context()
{
    return { *this, FServices.prompter, FServices.clock, FServices.settings, FServices.files, FServices.occurrences,
        FRegional, FSvatky, FServices.recovery };
}

void TMainForm::BrowseForPrivateDataFileClick()
{
    DataFileCommands::BrowseForDataFile(context(), false);
}

void TMainForm::BrowseForPublicDataFileClick()
{
    DataFileCommands::BrowseForDataFile(context(), true);
}

void TMainForm::BrowseForPackagesPathClick()
{
    DataFileCommands::BrowseForPackagesPath(context());
}

void TMainForm::ImportPrivateDataFileClick()
{
    DataFileCommands::Import(context(), ImportKind::ImportPrivate);
}

void TMainForm::ImportPublicDataFileClick()
{
    DataFileCommands::Import(context(), ImportKind::ImportPublic);
}

void TMainForm::MergeIntoPrivateDataFileClick()
{
    DataFileCommands::Import(context(), ImportKind::MergePrivate);
}

void TMainForm::MergeIntoPublicDataFileClick()
{
    DataFileCommands::Import(context(), ImportKind::MergePublic);
}

void TMainForm::ExportPrivateDataFileClick()
{
    DataFileCommands::Export(context(), false);
}

void TMainForm::ExportPublicDataFileClick()
{
    DataFileCommands::Export(context(), true);
}

void TMainForm::KalendoItemClick()
{
    DataFileCommands::OpenOverview(context());
}

void TMainForm::MergeICalendarIntoPrivateDataFileClick()
{
    ICalendarCommands::Merge(context(), false);
}

void TMainForm::MergeICalendarIntoPublicDataFileClick()
{
    ICalendarCommands::Merge(context(), true);
}

void TMainForm::MergeVCardIntoPrivateDataFileClick()
{
    ICalendarCommands::MergeContacts(context(), false);
}

void TMainForm::MergeVCardIntoPublicDataFileClick()
{
    ICalendarCommands::MergeContacts(context(), true);
}

void TMainForm::ExportICalendarItemClick()
{
    ICalendarCommands::Export(context());
}

void TMainForm::PackagesItemClick()
{
    PackageCommands::ShowPackages(context());
}

void TMainForm::SubscriptionsItemClick()
{
    SubscriptionCommands::ShowSubscriptions(context(), FServices.subscriptions);
}

PublicListPublishing& TMainForm::Publishing()
{
    if (!FServices.publishing)
        FServices.publishing
            = new PublicListPublishing(FServices.prompter, FServices.files, CalendarsCacheFolder(), this);
    return *FServices.publishing;
}

void TMainForm::PublishPublicDataFileClick()
{
    Publishing().publish(context(), false);
}

void TMainForm::PublishAddressClick()
{
    Publishing().publish(context(), true);
}

void TMainForm::ImportSvatkyItemClick()
{
    NameDayTables::ImportTables(FServices.files, QDir::currentPath());
}

void TMainForm::ExportSvatkyItemClick()
{
    DataFileCommands::RefuseProgramFile(context(), QDir::current().filePath(NameDayTables::kExportedTable));
    NameDayTables::ExportTable(FServices.files, QDir::currentPath());
}

void TMainForm::ChangeDayItem(QAction* sender)
{
    NavigationCommands::StepDays(context(), sender->data().toInt());
}

void TMainForm::GoToDateItemClick()
{
    NavigationCommands::GoToDate(context());
}

void TMainForm::GoToNameItemClick()
{
    // Made at its first use: the start does not wait for a dialog most days never see.
    if (!FindDlg) {
        FindDlg = new TFindDialog(this);
        connect(FindDlg, &TFindDialog::Find, this, [this] { Command([this] { FindDlgFind(); }); });
    }
    FindDlg->Execute();
}

void TMainForm::FindDlgFind()
{
    NavigationCommands::FindNext(context(), *FindDlg, FSearch);
}

void TMainForm::AboutItemClick()
{
    InfoLibrary::Show(FServices.programFolder, FServices.infopakBuildId, this);
}

void TMainForm::HelpItemClick()
{
    // No window handles the contents command, so the help opens the start page.
    if (FServices.help)
        FServices.help->HelpCommand(HelpCommand::Contents, 0);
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

void TMainForm::UseActivationToken(const QString& token)
{
    if (SingleInstance::validToken(token.toLatin1()) && QGuiApplication::platformName() == QStringLiteral("wayland"))
        qputenv("XDG_ACTIVATION_TOKEN", token.toLatin1());
}

void TMainForm::OnlyOneActivate(const QString& token)
{
    UseActivationToken(token);
    if (!isVisible()) {
        // Sitting in the tray it is left alone; without a tray icon nothing else would
        // bring it back.
        if (!trayShowsIcon())
            WindowRestoreActionExecute();
        return;
    }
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
    // A search still running ends with the program.
    FSearch.stopRequested = true;
    FSearch.programEnding = true;
    StoreWindowSettings();
    StorePlaceTimer->stop();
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
    // Memory that ran out is told in plain words too, and the widget goes on.
    RunSlot(FServices.prompter, PrompterTexts::kCaption, body);
}

void TMainForm::showError(const QString& text)
{
    FServices.prompter.message(PrompterTexts::kCaption, text, MessageKind::Error, { Answer::Ok });
}

void TMainForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const qreal ratio = devicePixelRatioF();
    // Nothing outside the clipboard: where the compositor takes the mask only for clicks
    // (Wayland), the skin's magenta stays transparent all the same.
    if (!mask().isEmpty())
        p.setClipRegion(mask());
    if (FPicture.isNull()) {
        p.fillRect(rect(), Qt::white);
    } else {
        // A picture drawn for another ratio is scaled smoothly until its redraw.
        if (!qFuzzyCompare(FPicture.devicePixelRatio(), ratio))
            p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(0, 0, FPicture);
    }
    // Moved to a screen of another scale (or the scale changed): the day is drawn again
    // for it, after this paint.
    if (!qFuzzyCompare(ratio, FPanelRatio)) {
        FPanelRatio = ratio;
        QMetaObject::invokeMethod(
            this,
            [this] {
                Command([this] {
                    if (FServices.panel.setDevicePixelRatio(FPanelRatio))
                        RenderDayPanel(true);
                });
            },
            Qt::QueuedConnection);
    }
    if (!FPainted) {
        FPainted = true;
        QMetaObject::invokeMethod(this, &TMainForm::firstPainted, Qt::QueuedConnection);
        if (FLinesCompleting)
            CompleteLinesLater();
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
    // From the keyboard (the Menu key) the menu opens where Shift+F10 opens it.
    PopupContextMenu(event->reason() == QContextMenuEvent::Keyboard ? pos() + kMenuOffset : event->globalPos());
}

void TMainForm::keyPressEvent(QKeyEvent* event)
{
    // FormKeyDown: Shift+F10, whatever other modifiers are down.
    // The Menu key as well, where the platform sends it as a key and not as a menu request.
    if ((event->key() == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier)) || event->key() == Qt::Key_Menu) {
        PopupContextMenu(pos() + kMenuOffset);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TMainForm::CloseOpenWindows()
{
    // The overview keeps what it holds first: should the question below never be
    // answered (the system ends the program), the edits are there at the next start.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* overview = qobject_cast<TEventForm*>(w); overview && overview->isVisible())
            overview->KeepRecovery();
    // Modal windows close from the top; the overview asks whether to save, and its
    // "Storno" keeps it open and the program running.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        if (modal->isVisible())
            return false;
    }
    return true;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (!CloseOpenWindows()) {
        event->ignore();
        return;
    }
    FormDestroy();
    event->accept();
}

void TMainForm::EndRequested()
{
    QList<TEventForm*> asking;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* overview = qobject_cast<TEventForm*>(w); overview && overview->isVisible() && overview->isAsking())
            asking.append(overview);
    if (asking.isEmpty()) {
        close();
        return;
    }
    for (TEventForm* overview : asking) {
        if (!overview->EndWithoutQuestion())
            return; // edits that cannot be kept wait for the answer
    }
    // The question runs inside the overview's closing, so the overview cannot be closed
    // from here: the question goes, the overview closes after it, and the program ends
    // once the overview is gone.
    connect(
        asking.first(), &QObject::destroyed, this, [this] { close(); }, Qt::QueuedConnection);
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (qobject_cast<TEventForm*>(modal))
            break;
        modal->close();
        if (modal->isVisible())
            break;
    }
}

void TMainForm::CommitData(QSessionManager& manager)
{
    // The session is ending. Where the user can answer, the open windows ask their
    // questions and "Storno" cancels the logout; where not, the overview's edits are
    // kept for the next start and nothing is asked.
    if (!manager.allowsInteraction()) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* overview = qobject_cast<TEventForm*>(w); overview && overview->isVisible())
                overview->KeepRecovery();
        return;
    }
    if (!CloseOpenWindows())
        manager.cancel();
    manager.release();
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
    if (event->type() != QEvent::WindowStateChange || !WindowRestoreAction)
        return;
    ActionList1Update();
    // Minimised by the window manager: the widget goes to the tray, when there is one,
    // instead of the task bar.
    if (isMinimized() && trayShowsIcon()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isMinimized())
                    MinimalizeItemClick();
            },
            Qt::QueuedConnection);
    }
}
