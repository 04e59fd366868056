/*
 * The overview window of entries with a date, type, name and flag column. A document holds the
 * entry table that the header and the TEntryGrid both show, and the window turns the grid's
 * signals into checks of the cell and row being left before the cursor may move. Each change of
 * the table is kept in a recovery store a second later, and closing asks whether to save. Package
 * mode opens one package file with a lock line and three columns. Column widths, row pitch and
 * window size follow the grid's font, and the window's height snaps to whole rows; loads and
 * restores set FLoading to keep the checks and recovery quiet meanwhile.
 */
#include "editor/EventForm.h"

#include "calendar/NameDayCalendar.h"
#include "data/AnniversaryKind.h"
#include "data/DataFileLocations.h"
#include "data/PasswordLock.h"
#include "editor/DesignFont.h"
#include "editor/EditorAccessible.h"
#include "editor/ElidedLabel.h"
#include "editor/EntryGrid.h"
#include "editor/FormPosSaver.h"
#include "editor/MaskedEdit.h"
#include "help/ContextHelp.h"
#include "help/HelpContexts.h"
#include "panel/IsTahomaInstalled.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/Prompter.h"
#include "platform/ValueStream.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>
#include <QWindow>

namespace {
using namespace EventFormTexts;

// Design sizes in pixels.
constexpr int kClientWidth = 401;
constexpr int kClientHeight = 273;
constexpr int kPanelBorder = 8;
constexpr int kPasswordPanelHeight = 25;
constexpr int kHeaderHeight = 18;
// The password field takes at most this many characters.
constexpr int kMaxPasswordLength = 32;
// The cell widths of the columns; each column also holds the grid line right of it.
constexpr int kColumnWidths[] = { 64, 76, 194, 43 };
constexpr int kCheckBoxSize = 11;
// Room in a cell beside its text: the text starts 2 px in, and keeps as much to the right.
constexpr int kCellTextMargins = 4;

// The widest date of the regional format in the font: the date column holds every date
// whole ("20. 10. 2000" in Slovak is wider than the designed column).
int WidestDate(const Regional& regional, const QFontMetrics& metrics)
{
    // Every day of the three years is formatted and measured in the given font; the widest width
    // wins.
    int widest = 0;
    for (const int year : { 2000, 1988, 2888 }) {
        for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1))
            widest = std::max(widest, metrics.horizontalAdvance(regional.formatShortDate(d)));
    }
    return widest;
}

// The two check-box images: an empty box (grey frame, white inside) and the same box
// ticked.
QImage CheckBoxImage(bool ticked)
{
    // The frame covers all four edges; the tick, two pixels in, leaves a one-pixel white gap
    // inside the frame (x from 2 to 8 in an 11 px box).
    QImage image(kCheckBoxSize, kCheckBoxSize, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const QRgb frame = qRgb(128, 128, 128);
    for (int i = 0; i < kCheckBoxSize; ++i) {
        image.setPixel(i, 0, frame);
        image.setPixel(i, kCheckBoxSize - 1, frame);
        image.setPixel(0, i, frame);
        image.setPixel(kCheckBoxSize - 1, i, frame);
    }
    if (ticked) {
        // A 7 x 7 tick, two pixels from the frame.
        static const char* const tick[]
            = { "......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...." };
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x)
                if (tick[y][x] == '#')
                    image.setPixel(2 + x, 2 + y, qRgb(0, 0, 0));
    }
    return image;
}

// The combo button's glyph: a black triangle pointing down in a 7 x 7 picture.
QPixmap ComboGlyph()
{
    QImage image(7, 7, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Row y covers x from y to 6 − y: widths 7, 5, 3 and 1, drawn at picture rows 2 to 5.
    for (int y = 0; y < 4; ++y)
        for (int x = y; x < 7 - y; ++x)
            image.setPixel(x, 2 + y, qRgb(0, 0, 0));
    return QPixmap::fromImage(image);
}

// The header: sections of fixed width; "Osobní" does not sort and does not look pressed.
class EntryHeader final : public QHeaderView {
public:
    explicit EntryHeader(QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Presses on sections right of the name column never reach the header, so they neither
        // sort nor look pressed.
        if (logicalIndexAt(event->position().toPoint()) > EntryTable::ColName)
            return;
        QHeaderView::mousePressEvent(event);
    }
};

// A password the lock can hold: characters of code page 1250 only, since the digest is
// made of those bytes and any other character would be hashed as "?"; and only what
// the password prompt can type.
class Cp1250Validator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        return PasswordFitsCodePage(input) && PasswordCanBeTyped(input) ? Acceptable : Invalid;
    }
};
} // namespace

// Builds the controls, connects the grid's signals to the window's handlers, loads the lists in
// FormCreate, then sizes the window and restores its stored place.
TEventForm::TEventForm(Services services, QWidget* parent)
    : QDialog(parent)
    , FServices(std::move(services))
    , FDocument(FServices.regional, FServices.clock, FServices.prompter, FServices.files, FServices.locations)
{
    setObjectName(QStringLiteral("EventForm"));
    setWindowTitle(kCaption);
    // Designed in an 8 point font; larger text of the desktop makes it larger.
    setFont(DesignFont(font(), 8));
    setSizeGripEnabled(false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(kPanelBorder, kPanelBorder, kPanelBorder, kPanelBorder);
    panel->setSpacing(0);

    PasswordPanel = new QWidget(Panel1);
    PasswordPanel->setObjectName(QStringLiteral("PasswordPanel"));
    auto* lock = new QHBoxLayout(PasswordPanel);
    lock->setContentsMargins(0, 0, 0, 4);
    PasswordCheckBox = new QCheckBox(kLock, PasswordPanel);
    PasswordCheckBox->setObjectName(QStringLiteral("PasswordCheckBox"));
    PasswordEdit = new QLineEdit(PasswordPanel);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    // Disabled until the lock box is ticked; PasswordCheckBoxClick and SyncLock keep the two in
    // step.
    MakeMaskedEdit(PasswordEdit, kMaxPasswordLength);
    PasswordEdit->setValidator(new Cp1250Validator(PasswordEdit));
    PasswordEdit->setEnabled(false);
    lock->addWidget(PasswordCheckBox);
    lock->addWidget(PasswordEdit, 1);
    PasswordPanel->hide();
    // clicked, not toggled: only a user's click runs the handler, never SyncLock's setChecked.
    connect(PasswordCheckBox, &QCheckBox::clicked, this, [this] { PasswordCheckBoxClick(); });
    connect(PasswordEdit, &QLineEdit::textChanged, this, [this] { PasswordEditChange(); });

    Header = new EntryHeader(Panel1);
    Header->setObjectName(QStringLiteral("Header"));
    Header->setSectionsClickable(true);
    Header->setHighlightSections(false);
    Header->setSectionResizeMode(QHeaderView::Fixed);
    Header->setMinimumSectionSize(1);
    Header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Header and grid share the document's table, so the headings come from its headerData.
    Header->setModel(&FDocument.table());
    connect(Header, &QHeaderView::sectionClicked, this, [this](int s) { HeaderSectionClick(s); });

    Seznam = new TEntryGrid(Panel1);
    Seznam->setModel(&FDocument.table());
    Seznam->setMinimumHeight(40);
    // Same-thread connections run directly, so each handler's answer is in the reference before
    // the grid goes on.
    connect(Seznam, &TEntryGrid::cellSelecting, this,
        [this](int c, int r, bool& allowed) { allowed = SeznamSelectCell(c, r); });
    connect(Seznam, &TEntryGrid::editorPlaced, this, &TEventForm::SeznamEditorPlaced);
    connect(Seznam, &TEntryGrid::editTextChanged, this, &TEventForm::SeznamSetEditText);
    connect(Seznam, &TEntryGrid::keyTyped, this, [this](QChar& key, bool& kept) { kept = SeznamKeyPress(key); });
    connect(Seznam, &TEntryGrid::keyDown, this, [this](QKeyEvent* e, bool& consumed) { consumed = SeznamKeyDown(e); });
    connect(Seznam, &TEntryGrid::cellPressed, this, &TEventForm::SeznamMouseDown);
    connect(Seznam, &TEntryGrid::cellDrawn, this, &TEventForm::SeznamDrawCell);
    connect(Seznam, &TEntryGrid::topLeftChanged, this, &TEventForm::SeznamTopLeftChanged);

    // A child of the viewport: SeznamTopLeftChanged places it over the type cell in viewport
    // coordinates.
    ComboBtn = new QToolButton(Seznam->viewport());
    ComboBtn->setObjectName(QStringLiteral("ComboBtn"));
    ComboBtn->setIcon(ComboGlyph());
    ComboBtn->setIconSize(QSize(7, 7));
    // Pressing it leaves the focus in the grid or its editor.
    ComboBtn->setFocusPolicy(Qt::NoFocus);
    ComboBtn->setAutoRaise(false);
    ComboBtn->hide();
    // Names for a screen reader where a control has no caption; the combo button and the
    // grid's check boxes are drawn, their roles and states come with their interfaces.
    InstallEditorAccessibility();
    ComboBtn->setAccessibleName(kComboName);
    Seznam->setAccessibleName(kGridName);
    Header->setAccessibleName(kHeaderName);
    PasswordEdit->setAccessibleName(kPasswordName);
    connect(ComboBtn, &QToolButton::clicked, this, [this] { ComboBtnClick(); });

    panel->addWidget(PasswordPanel);
    panel->addWidget(Header);
    panel->addWidget(Seznam, 1);
    outer->addWidget(Panel1, 1);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(true);
    StatusText = new TElidedLabel(StatusBar);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    StatusBar->addWidget(StatusText, 1);
    outer->addWidget(StatusBar);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu->setAccessibleName(kMenuName);
    // An item with no handler is a separator.
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence key;
        void (TEventForm::*click)();
    };
    const Item items[] = {
        { "InsertItem", "&Nový záznam", QKeySequence(Qt::Key_Insert), &TEventForm::InsertItemClick },
        { "DeleteItem", "&Vymaž záznam", QKeySequence(Qt::CTRL | Qt::Key_Delete), &TEventForm::DeleteItemClick },
        { "N1", "-", {}, nullptr },
        { "Konec1", "&Konec", QKeySequence(Qt::Key_Escape), &TEventForm::Konec1Click },
    };
    for (const Item& item : items) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(item.name));
        if (!item.click) {
            a->setSeparator(true);
            PopupMenu->addAction(a);
            continue;
        }
        a->setText(QString::fromUtf8(item.caption));
        a->setShortcut(item.key);
        // The keys work while the grid or its editor has the focus, as the grid's menu.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        Seznam->addAction(a);
        const auto click = item.click;
        connect(a, &QAction::triggered, this, [this, click] {
            // Each command runs inside RunSlot with the prompter and its caption.
            RunSlot(FServices.prompter, PrompterTexts::kCaption, [this, click] { (this->*click)(); });
        });
        PopupMenu->addAction(a);
    }
    Seznam->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Seznam, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { PopupMenu->popup(Seznam->viewport()->mapToGlobal(at)); });

    setHelpContext(Seznam, HelpContext::EventGrid);
    setHelpContext(Header, HelpContext::EventHeader);
    setHelpContext(PasswordCheckBox, HelpContext::EventPasswordCheckBox);
    setHelpContext(PasswordEdit, HelpContext::EventPasswordEdit);
    setHelpContext(StatusBar, HelpContext::EventStatusBar);
    enableContextHelp(this);

    RecoveryTimer = new QTimer(this);
    RecoveryTimer->setObjectName(QStringLiteral("RecoveryTimer"));
    RecoveryTimer->setSingleShot(true);
    // Single-shot: each change restarts it, so a burst of edits is written once, a second after
    // the last.
    RecoveryTimer->setInterval(1000);
    connect(RecoveryTimer, &QTimer::timeout, this, &TEventForm::KeepRecovery);
    // Every change of the list, also a sort, keeps it again a second later.
    const QAbstractItemModel* model = &FDocument.table();
    connect(model, &QAbstractItemModel::rowsInserted, this, &TEventForm::ScheduleRecovery);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TEventForm::ScheduleRecovery);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TEventForm::ScheduleRecovery);
    connect(model, &QAbstractItemModel::modelReset, this, &TEventForm::ScheduleRecovery);
    connect(model, &QAbstractItemModel::dataChanged, this, &TEventForm::ScheduleRecovery);

    // The record count in the status line follows every change of the row count.
    connect(&FDocument.table(), &QAbstractItemModel::rowsInserted, this, [this] { UpdateRecordCount(); });
    connect(&FDocument.table(), &QAbstractItemModel::rowsRemoved, this, [this] { UpdateRecordCount(); });
    connect(&FDocument.table(), &QAbstractItemModel::modelReset, this, [this] { UpdateRecordCount(); });

    // Before the sizing below: the window's width follows the grid's, which follows the font and
    // columns set there.
    FormCreate();

    // Designed to open centred on the screen; a stored place wins.
    int w = kClientWidth;
    // The design height in the grid's scale; FormCanResize then snaps it to whole rows and takes
    // the width from the grid.
    int h = qRound(kClientHeight * Scale());
    FormCanResize(w, h);
    resize(w, h);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2);
    }
    // Without settings the window opens centred and its place is not kept.
    if (FServices.settings) {
        FormPosSaver = new TFormPosSaver(this, *FServices.settings, FServices.prompter);
        FormPosSaver->RegistryPath = FormPosSettings::kPath;
        FormPosSaver->RegistryName = FormPosSettings::kName;
        FormPosSaver->Loaded();
    }
    Seznam->setFocus();
}

TEventForm::~TEventForm()
{
    // Closed without the question (the program ends under it): the edits are kept.
    if (isModified() && RecoveryTimer->isActive())
        KeepRecovery();
    // The place is taken from the whole window.
    delete FormPosSaver;
    FormPosSaver = nullptr;
}

void TEventForm::FormCreate()
{
    // The font first: the columns are sized for it.
    if (IsTahomaInstalled()) {
        QFont f = font();
        f.setFamily(QStringLiteral("Tahoma"));
        setFont(f);
    }
    // The scroll bar's width is taken out of the name column and added to the grid's width.
    FScrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Seznam);
    // Created here, after the font, so ComboBtnClick can place it under the type cell.
    ComboPopup = new TComboPopupForm(*this, this);
    ApplyColumnWidths();
    UpdateSizeHints();

    // Each file on its own: a file that fails leaves the other one loaded, so that no
    // save from this window drops entries it did not read.
    const DataFilePaths paths = FServices.locations ? FServices.locations->currentPaths() : DataFilePaths {};
    ClearRows();
    // The public file is read with takeHeaderDate, the private one without.
    const std::pair<QString, bool> files[] = { { paths.publicDataFile, true }, { paths.privateDataFile, false } };
    for (const auto& [file, isPublic] : files) {
        try {
            LoadEntries(file, isPublic, isPublic);
        } catch (const DatorkaError& e) {
            ShowError(e.message());
        }
    }
}

void TEventForm::ApplyColumnWidths()
{
    const int frame = Seznam->frameWidth();
    const bool package = FDocument.table().packageMode();
    // The designed widths, larger with larger text; each at least as wide as what it shows.
    const QFontMetrics metrics = Seznam->fontMetrics();
    // The grid's row height against the designed 17 px: rows of 21 px give about 1.24.
    const qreal scale = Scale();
    const int dateWidth
        = std::max(qRound(kColumnWidths[0] * scale), WidestDate(FServices.regional, metrics) + kCellTextMargins);
    int kindWidth = qRound(kColumnWidths[1] * scale);
    // Every kind name must fit whole into the type column.
    for (const char16_t* kind : KindNames)
        kindWidth = std::max(kindWidth, metrics.horizontalAdvance(QString::fromUtf16(kind)) + kCellTextMargins);
    // Qt counts the grid line into the column.
    int widths[] = { dateWidth + 1, kindWidth + 1, qRound(kColumnWidths[2] * scale) + 1 - FScrollBarWidth,
        qRound(kColumnWidths[3] * scale) + 1 };
    // A column's heading fits over it, between the header's margins.
    const int headerMargin = Header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, Header);
    for (int c = 0; c < 4; ++c) {
        const QString heading = FDocument.table().headerData(c, Qt::Horizontal).toString();
        widths[c] = std::max(widths[c], Header->fontMetrics().horizontalAdvance(heading) + 2 * headerMargin + 1);
    }
    // Rows, the header and the lock's line grow with the text.
    Header->setFixedHeight(std::max(kHeaderHeight, Header->fontMetrics().height() + 4));
    PasswordPanel->setFixedHeight(qRound(kPasswordPanelHeight * scale));
    // The package has no flag column: its width goes to the name column, and only three columns
    // are laid out.
    if (package)
        widths[2] += widths[3];
    const int columns = package ? 3 : 4;
    for (int c = 0; c < columns; ++c)
        Seznam->setColumnWidth(c, widths[c]);
    // Frames, scroll bar and columns: with a 2 px frame, a 17 px scroll bar and columns of 65, 77,
    // 178 and 44, the grid is 385 px wide.
    int gridWidth = 2 * frame + FScrollBarWidth;
    for (int c = 0; c < columns; ++c)
        gridWidth += widths[c];
    Seznam->setFixedWidth(gridWidth);
    // The header's sections lie over the columns and the grid's frame; the last one also
    // spans the scroll bar.
    for (int c = 0; c < columns; ++c) {
        int w = widths[c];
        if (c == 0)
            w += frame;
        if (c == columns - 1)
            w += frame + FScrollBarWidth;
        Header->resizeSection(c, w);
    }
}

qreal TEventForm::Scale() const
{
    return qreal(Seznam->cellHeight()) / TEntryGrid::kRowHeight;
}

int TEventForm::FixedHeight() const
{
    // Everything but the rows: the panel's borders, the lock line when shown, the header, the
    // grid's frame and the status bar.
    return 2 * kPanelBorder + (PasswordPanel->isHidden() ? 0 : PasswordPanel->height()) + Header->height()
        + 2 * Seznam->frameWidth() + StatusBar->sizeHint().height();
}

bool TEventForm::FormCanResize(int& width, int& height) const
{
    const int fixed = FixedHeight();
    const int pitch = Seznam->rowPitch();
    // Rounds to the nearest whole row, at least two: fixed 100, pitch 18 and height 250 give (150
    // + 9) / 18 = 8 rows, so height becomes 244.
    const int rows = std::max(2, (height - fixed + pitch / 2) / pitch);
    height = fixed + rows * pitch;
    // The width never follows the request; it is always the grid's width plus the borders.
    width = Seznam->width() + 2 * kPanelBorder;
    return true;
}

void TEventForm::UpdateSizeHints()
{
    int w = 0;
    int minimum = 0;
    // Asking for height 0 yields the two-row minimum.
    FormCanResize(w, minimum);
    setFixedWidth(w);
    setMinimumHeight(minimum);
    // The window manager offers heights of whole rows only.
    setBaseSize(w, FixedHeight());
    // Steps of one row pitch from the base size, which is the height without rows.
    setSizeIncrement(1, Seznam->rowPitch());
    // Qt keeps these on the widget and does not hand them to a window created later.
    if (QWindow* window = windowHandle()) {
        window->setBaseSize(baseSize());
        window->setSizeIncrement(sizeIncrement());
    }
}

void TEventForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A maximised window has the size the desktop gives it; a snap would restore it.
    if (FResizing || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    int w = width();
    int h = height();
    FormCanResize(w, h);
    if (h != height() || w != width()) {
        // Set around the resize so its resizeEvent returns at once.
        FResizing = true;
        resize(w, h);
        FResizing = false;
    }
}

void TEventForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (FShown)
        return;
    // Only the first show sets the size hints and snaps the height.
    FShown = true;
    UpdateSizeHints();
    // One pixel more runs the height rule on the shown window (not on a maximised one).
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        int w = width();
        int h = height() + 1;
        FormCanResize(w, h);
        resize(w, h);
    }
    // The cursor row is scrolled into view, then the combo button placed over it.
    Seznam->scrollTo(Seznam->currentIndex());
    SeznamTopLeftChanged();
}

void TEventForm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TEventForm::FormActivate()
{
    // A click back into the window closes the picker; its own opening must not.
    if (ComboPopup->isVisible() && QApplication::activePopupWidget() != ComboPopup)
        ComboPopup->hide();
}

bool TEventForm::event(QEvent* e)
{
    // The help event's Handled tells its sender whether the window explained anything.
    if (e->type() == WindowHelpEvent::type()) {
        auto* help = static_cast<WindowHelpEvent*>(e);
        help->Handled = FormHelp(*help);
        return true;
    }
    return QDialog::event(e);
}

bool TEventForm::FormHelp(WindowHelpEvent& help)
{
    // The help cursor on the grid explains the column under the mouse.
    const QPoint at = Seznam->viewport()->mapFromGlobal(QCursor::pos());
    const bool inside = Seznam->viewport()->rect().contains(at);
    // Only a point over a row gives a column; elsewhere −1 is passed on.
    const int column = inside && Seznam->rowAt(at.y()) >= 0 ? Seznam->columnAt(at.x()) : -1;
    return GridColumnHelp(help, column);
}

void TEventForm::ShowError(const QString& text)
{
    FServices.prompter.message(PrompterTexts::kCaption, text, MessageKind::Error, { Answer::Ok });
}

// --- the list -------------------------------------------------------------------------

bool TEventForm::isModified() const
{
    return FDocument.isModified();
}

void TEventForm::setModified(bool on)
{
    FDocument.setModified(on);
    // Every change marked here also schedules a recovery write.
    ScheduleRecovery();
}

void TEventForm::ScheduleRecovery()
{
    // Nothing is scheduled while rows load or a recovery is restored, nor with nothing modified.
    if (recovery() && !FLoading && !FDocument.isLoading() && isModified())
        RecoveryTimer->start();
}

void TEventForm::KeepRecovery()
{
    // Stopped first, so a direct call leaves no write pending.
    RecoveryTimer->stop();
    OverviewRecovery* store = recovery();
    if (!store || !isModified())
        return;
    // A file kept from an earlier run that the user has not decided about stays as it is.
    if (!FRecoveryOwned && store->exists())
        return;
    // The status line is redrawn only when the problem changes: a write failing after a success,
    // or succeeding again.
    const QString problem = FRecoveryProblem;
    try {
        store->write({ FServices.clock.now(), FDocument.snapshot() });
        // Owned: later writes overwrite the file and DiscardRecovery may remove it.
        FRecoveryOwned = true;
        FRecoveryProblem.clear();
    } catch (const DatorkaError& e) {
        FRecoveryProblem = e.message();
    }
    if (FRecoveryProblem != problem)
        UpdateRecordCount();
}

void TEventForm::DiscardRecovery()
{
    RecoveryTimer->stop();
    // Only a file this window wrote, or was handed by a restore or a No, is removed.
    if (!recovery() || !FRecoveryOwned)
        return;
    try {
        recovery()->remove();
        FRecoveryOwned = false;
    } catch (const DatorkaError& e) {
        ShowError(e.message());
    }
}

OverviewRecovery* TEventForm::recovery() const
{
    // A package has its own store, made in OpenPackage; otherwise the services' store is used,
    // which may be null.
    return FDocument.packageFile().isEmpty() ? FServices.recovery : FPackageRecovery.get();
}

void TEventForm::OfferPackageRecovery(const QString& name)
{
    OverviewRecovery* store = recovery();
    if (!store || !store->exists())
        return;
    std::optional<OverviewRecovery::Kept> kept;
    try {
        kept = store->read();
    } catch (const DatorkaError& e) {
        ShowError(e.message());
        return;
    }
    // A store that reads nothing offers nothing.
    if (!kept)
        return;
    // The time of the kept edits is written in Czech form whatever the regional settings.
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    const QString when = czech.toString(kept->savedAt.toLocalTime(), OverviewRecoveryTexts::kTimeFormat);
    switch (FServices.prompter.message(PrompterTexts::kCaption, formatMessage(kPackageRecoveryQuestion, { name, when }),
        MessageKind::Confirmation, { Answer::Yes, Answer::No, Answer::Cancel })) {
    case Answer::Yes: {
        // The password was given to open the package; it still opens the kept lock.
        const QString password = FDocument.password();
        RestoreRecovery(*kept);
        // The password is kept only when it still matches the restored lock's digest.
        if (FDocument.locked() && !password.isEmpty() && kept->document.lockDigest == PasswordDigest(password))
            FDocument.setPassword(password);
        SyncLock();
        return;
    }
    case Answer::No:
        // Taking ownership lets DiscardRecovery remove the kept file.
        FRecoveryOwned = true;
        DiscardRecovery();
        return;
    // Cancel leaves the kept file as it is, unowned, so later writes in this window skip it.
    default:
        return;
    }
}

void TEventForm::RestoreRecovery(const OverviewRecovery::Kept& kept)
{
    if (FLoading || FDocument.isLoading())
        return;
    // FLoading keeps SeznamSelectCell and ScheduleRecovery quiet while the table changes.
    FLoading = true;
    // The cursor is parked on the first cell before the rows are replaced.
    Seznam->placeCursor(0, 0);
    FDocument.restore(kept.document);
    FRecoveryOwned = true;
    FLoading = false;
    CursorToNewRow();
}

void TEventForm::ClearRows()
{
    if (FLoading || FDocument.isLoading())
        return;
    FLoading = true;
    Seznam->placeCursor(0, 0);
    FDocument.ClearRows();
    Seznam->setEditing(true);
    // Placed again on the fresh table; its first cell's text becomes the baseline CheckChangedCell
    // compares against.
    Seznam->placeCursor(0, 0);
    Seznam->setTopRow(0);
    FEnteredText = FDocument.table().cell(0, 0);
    FLoading = false;
    UpdateRecordCount();
}

void TEventForm::LoadEntries(const QString& file, bool isPublic, bool takeHeaderDate)
{
    if (FLoading || FDocument.isLoading())
        return;
    FLoading = true;
    // Resets FLoading on every exit, also when an error is thrown on.
    const auto done = qScopeGuard([this] { FLoading = false; });
    try {
        FDocument.LoadEntries(file, isPublic, takeHeaderDate);
    } catch (const WrongPasswordError&) {
        CursorToNewRow();
        throw;
    } catch (const DatorkaError& e) {
        // Also after a failure the cursor goes to the new row: where it stood, rows of
        // the file have taken the place of the empty row.
        CursorToNewRow();
        // The message gains the name of the file that failed.
        throw DatorkaError(e.message() + QStringLiteral("\r\n\r\n") + formatMessage(kLoadFailedFile, { file }));
    }
    CursorToNewRow();
}

void TEventForm::AppendRows(QList<TEntryRow> rows)
{
    if (FLoading || FDocument.isLoading())
        return;
    // Moving the cursor while the rows come is no leaving of a row the user typed.
    FLoading = true;
    FDocument.table().appendEntries(std::move(rows));
    CursorToNewRow();
    FLoading = false;
}

void TEventForm::CursorToNewRow()
{
    SyncLock();
    const EntryTable& table = FDocument.table();
    const int last = table.rows() - 1;
    Seznam->setEditing(true);
    Seznam->placeCursor(last, 0);
    // Scrolled only when the last row lies below the shown rows; it then becomes the bottom row:
    // 30 rows with 8 shown put row 22 on top.
    if (last >= Seznam->TopRow() + Seznam->VisibleRowCount())
        Seznam->setTopRow(table.rows() - Seznam->VisibleRowCount());
    UpdateRecordCount();
    // The new row's text is the baseline for the first check.
    FEnteredText = table.cell(last, 0);
}

void TEventForm::SaveEntries(const QString& file, bool withPrivate, bool withPublic)
{
    FDocument.SaveEntries(file, withPrivate, withPublic);
}

TextExport TEventForm::ExportEntries(const QString& file, bool withPrivate, bool withPublic)
{
    return FDocument.ExportEntries(file, withPrivate, withPublic);
}

bool TEventForm::SaveChanges()
{
    if (!FDocument.packageFile().isEmpty()) {
        // A refused package save puts the focus on the password field.
        if (!FDocument.SaveChanges()) {
            PasswordEdit->setFocus();
            return false;
        }
        return true;
    }
    if (!FServices.locations)
        return FDocument.SaveChanges(); // fails with its message
    // A file that was not read wholly is not written; the other one is.
    QStringList refused;
    // Both files are tried before anything is thrown, so one refused file does not stop the
    // other's save.
    const QString publicFile = FServices.locations->GetPublicDataFile();
    if (FDocument.loadFailed(publicFile))
        refused.append(formatMessage(EntryDocumentTexts::kNotAllRead, { publicFile }));
    else
        FDocument.SaveEntries(publicFile, false, true);
    const QString privateFile = FServices.locations->GetPrivateDataFile();
    if (FDocument.loadFailed(privateFile))
        refused.append(formatMessage(EntryDocumentTexts::kNotAllRead, { privateFile }));
    else
        FDocument.SaveEntries(privateFile, true, false);
    if (!refused.isEmpty())
        throw DatorkaError(refused.join(QStringLiteral("\r\n\r\n")));
    return true;
}

void TEventForm::UpdateRecordCount()
{
    // The parts are joined with dashes: count, unread text, unsaved lists, recovery problem.
    QStringList parts { formatMessage(kRecordCount, { QString::number(FDocument.table().RecordCount()) }) };
    if (const QString kept = FDocument.KeptUnreadText(); !kept.isEmpty())
        parts.append(kept);
    QString tip;
    if (!FDocument.failedLoads().isEmpty()) {
        QStringList names;
        for (const QString& file : FDocument.failedLoads())
            names.append(QFileInfo(file).fileName());
        parts.append(formatMessage(kNotSavedStatus, { names.join(QStringLiteral(", ")) }));
        // The tooltip lists the full paths of the lists that failed to load.
        tip = FDocument.failedLoads().join(u'\n');
    }
    if (!FRecoveryProblem.isEmpty())
        parts.append(FRecoveryProblem);
    StatusText->setFullText(parts.join(QStringLiteral(" — ")), tip);
}

void TEventForm::SyncLock()
{
    // Blocked so that setting the text does not run PasswordEditChange and mark the list modified.
    const QSignalBlocker blockBox(PasswordCheckBox);
    const QSignalBlocker blockEdit(PasswordEdit);
    PasswordCheckBox->setChecked(FDocument.locked());
    PasswordEdit->setText(FDocument.password());
    PasswordEdit->setEnabled(FDocument.locked());
}

// --- package mode ---------------------------------------------------------------------

bool TEventForm::OpenPackage(const QString& name)
{
    // The name comes from a file of the packages folder; anything that would lead out
    // of the folder is no package.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'/')
        || name.contains(u'\\') || name.contains(QChar(0)))
        throw DatorkaError(formatMessage(kBadPackageName, { name }));
    const QString folder = FServices.locations ? FServices.locations->currentPaths().packagesPath : QString();
    if (folder.isEmpty())
        throw DatorkaError(kNoPackagesFolder);
    setWindowTitle(formatMessage(kPackageCaption, { name }));
    // The number of rows shown now is kept across the lock line appearing.
    const int rowsShown = (height() - FixedHeight()) / Seznam->rowPitch();
    PasswordPanel->show();
    const QString file = folder + name + QStringLiteral(".imp");
    // The columns are laid out again only when the table was not in package mode yet.
    if (!FDocument.table().packageMode()) {
        FDocument.setPackageFile(file);
        ApplyColumnWidths();
    } else {
        FDocument.setPackageFile(file);
    }
    UpdateSizeHints();
    // The same rows as before, at least two, below the taller fixed part.
    resize(width(), FixedHeight() + std::max(2, rowsShown) * Seznam->rowPitch());
    if (FServices.recovery)
        FPackageRecovery = std::make_unique<OverviewRecovery>(
            FServices.files, FServices.recovery->folder(), OverviewRecovery::packageFileName(name));
    // The package is read as public, without the header's date.
    ClearRows();
    LoadEntries(file, true, false);
    // A failed load offers no recovery and answers false.
    if (FDocument.loadFailed(file))
        return false;
    OfferPackageRecovery(name);
    return true;
}

// --- the grid's events ----------------------------------------------------------------

void TEventForm::ColumnMode(int column)
{
    // The type and flag columns take keys and clicks, not text.
    Seznam->setEditing(column == EntryTable::ColDate || column == EntryTable::ColName);
}

bool TEventForm::SeznamSelectCell(int c, int r)
{
    // While a check runs or rows load, any move is allowed without another round of checks.
    if (SelectCellBusy || FLoading || FDocument.isLoading())
        return true;
    SelectCellBusy = true;
    const auto done = qScopeGuard([this] { SelectCellBusy = false; });

    const int col = Seznam->Col();
    const int row = Seznam->Row();
    // A refused changed cell keeps the cursor where it is.
    if (!CheckChangedCell(col, row))
        return false;

    bool rowRemoved = false;
    if (r != row) {
        switch (LeaveRow(row)) {
        case RowCompleteness::Empty:
            rowRemoved = true;
            // Leaving empty row 3 for row 5 deletes row 3 and puts the cursor on row 4, the same
            // entry; the grid's own move is refused as it would land a row too low.
            if (r > row) {
                // The target moved up with the rows below the removed one.
                ColumnMode(c);
                Seznam->placeCursor(r - 1, c);
                FEnteredText = FDocument.table().cell(r - 1, c);
                return false;
            }
            break;
        // An incomplete row keeps the cursor in it.
        case RowCompleteness::Incomplete:
            return false;
        case RowCompleteness::Complete:
            break;
        }
    }

    // The date just left is checked unless its row went away.
    if (!rowRemoved && col == EntryTable::ColDate && !CheckDateCell(row))
        return false;

    // The text of the target cell becomes the baseline for the next check.
    FEnteredText = FDocument.table().cell(r, c);
    ColumnMode(c);
    return true;
}

bool TEventForm::CheckChangedCell(int col, int row)
{
    const QString text = FDocument.table().cell(row, col);
    // A cell passed over without typing needs no check.
    if (text == FEnteredText)
        return true;
    setModified(true);
    if (text.isEmpty())
        return true;
    // A type cell is completed from its prefix; a name cell is checked against the calendar.
    if (col == EntryTable::ColType)
        CompleteTypeCell(row, text);
    else if (col == EntryTable::ColName)
        return CheckNameCell(row, text);
    return true;
}

void TEventForm::CompleteTypeCell(int row, const QString& text)
{
    if (const auto kind = FindKindByPrefix(text))
        FDocument.table().setCell(row, EntryTable::ColType, KindName(*kind));
}

bool TEventForm::CheckNameCell(int row, const QString& text)
{
    EntryTable& table = FDocument.table();
    const auto kind = KindOfTypeCell(table.cell(row, EntryTable::ColType));
    // No check for kinds it does not apply to, nor without a calendar.
    if (!kind || !NameCheckApplies(*kind) || !FServices.calendar)
        return true;
    const QString checked = CheckName(*FServices.calendar, text);
    // A found name may be written differently and replaces the typed one.
    if (!checked.isEmpty()) {
        table.setCell(row, EntryTable::ColName, checked);
        return true;
    }
    // An unknown name stays with OK; Cancel keeps the cursor in the cell.
    return FServices.prompter.message(PrompterTexts::kCaption, NameNotFoundMessage(text), MessageKind::Information,
               { Answer::Ok, Answer::Cancel })
        == Answer::Ok;
}

RowCompleteness TEventForm::LeaveRow(int row)
{
    EntryTable& table = FDocument.table();
    // Whether the row is the table's last one goes into the judgement.
    const RowCompleteness completeness = Completeness(table.row(row), row == table.rows() - 1);
    // A row judged empty is deleted as the cursor leaves it.
    if (completeness == RowCompleteness::Empty)
        table.deleteRow(row);
    return completeness;
}

bool TEventForm::CheckDateCell(int row)
{
    EntryTable& table = FDocument.table();
    const QString date = table.cell(row, EntryTable::ColDate);
    if (date.isEmpty())
        return true;
    // An unreadable date keeps the cursor in the cell with a message.
    const auto day = TryTextToDate(FServices.regional, date);
    if (!day) {
        ShowError(formatMessage(AnniversaryTexts::kInvalidDateMessage, { date }));
        return false;
    }
    TEntryRow written = table.row(row);
    SetDateCell(written, FServices.regional, *day);
    // The row is written back only when the date text changes or its day was not known yet, so a
    // date in another accepted form comes back in the regional short form.
    if (written.Date != date || !table.row(row).knownDay())
        table.setRow(row, written);
    return true;
}

bool TEventForm::LeaveChecks()
{
    const int row = Seznam->Row();
    // Runs the checks of a move to the first cell without moving there.
    if (!SeznamSelectCell(0, 0))
        return false;
    // The cursor stays in its row (after a removed empty row, the row that took its
    // place) and goes to its date cell.
    const int last = FDocument.table().rows() - 1;
    // After a removed last row the cursor goes to the new last row.
    const int stay = std::min(row, last);
    SelectCellBusy = true;
    ColumnMode(EntryTable::ColDate);
    Seznam->placeCursor(stay, EntryTable::ColDate);
    SelectCellBusy = false;
    FEnteredText = FDocument.table().cell(stay, EntryTable::ColDate);
    return true;
}

void TEventForm::AddRowAfterTyping(int row)
{
    EntryTable& table = FDocument.table();
    // Typing into the last row appends an empty row, so the list keeps one at its end for the next
    // entry.
    if (row == table.rows() - 1)
        table.appendEmptyRow();
}

void TEventForm::SeznamEditorPlaced(int c, int r, const QString& v)
{
    // What the editor shows when it opens is the cell as it stands, never an edit.
    LastEditCol = c;
    LastEditRow = r;
    LastEditText = v;
}

void TEventForm::SeznamSetEditText(int c, int r, const QString& v)
{
    // Only text different from the last text seen in that cell marks the list modified.
    if (!isModified() && (c != LastEditCol || r != LastEditRow || v != LastEditText))
        setModified(true);
    LastEditCol = c;
    LastEditRow = r;
    LastEditText = v;
    EntryTable& table = FDocument.table();
    // Compared in NFC form, so the same letters in another form do not rewrite the cell.
    if (table.cell(r, c) != v.normalized(QString::NormalizationForm_C))
        table.setCell(r, c, v);
    if (v.isEmpty())
        return;
    AddRowAfterTyping(r);
    // A row the user starts is a birthday of the saved list (the public one, when both
    // are saved) until they say otherwise.
    if (table.cell(r, EntryTable::ColType).isEmpty())
        table.setCell(r, EntryTable::ColType, KindName(akBirthday));
    if (table.cell(r, EntryTable::ColFlag).isEmpty())
        table.setCell(r, EntryTable::ColFlag, NewRowFlag());
}

bool TEventForm::SeznamKeyPress(QChar& key)
{
    EntryTable& table = FDocument.table();
    const int row = Seznam->Row();
    switch (Seznam->Col()) {
    case EntryTable::ColDate: {
        const QChar separator = FServices.regional.dateSeparator();
        // In the date column ',', '.' and '/' become the regional separator; only digits, the
        // separator, Backspace and Enter are kept.
        if (key == u',' || key == u'.' || key == u'/')
            key = separator;
        return key == u'\b' || key == u'\r' || key.isDigit() || key == separator;
    }
    case EntryTable::ColType:
        // A character naming a kind sets the whole type cell; the character itself is always
        // dropped, so the cell never holds free text.
        if (const auto kind = KindOfTypedChar(key)) {
            table.setCell(row, EntryTable::ColType, KindName(*kind));
            setModified(true);
            AddRowAfterTyping(row);
        }
        if (table.cell(row, EntryTable::ColFlag).isEmpty())
            table.setCell(row, EntryTable::ColFlag, NewRowFlag());
        return false;
    case EntryTable::ColFlag:
        // Space toggles the flag; nothing is typed.
        if (key == u' ')
            ToggleFlag(row);
        return false;
    default:
        // The name column keeps every character.
        return true;
    }
}

QString TEventForm::UnsavedListFile() const
{
    if (!FServices.locations || FDocument.failedLoads().isEmpty())
        return {};
    const DataFilePaths paths = FServices.locations->currentPaths();
    // The first list that failed to load, public before private; none when all loaded.
    for (const QString& file : { paths.publicDataFile, paths.privateDataFile })
        if (!file.isEmpty() && FDocument.loadFailed(file))
            return file;
    return {};
}

const QString& TEventForm::NewRowFlag() const
{
    // A new entry goes into the list that is saved.
    if (!FServices.locations || FDocument.failedLoads().isEmpty())
        return PublicFlag();
    const DataFilePaths paths = FServices.locations->currentPaths();
    const bool publicUnsaved = FDocument.loadFailed(paths.publicDataFile);
    const bool privateUnsaved = !paths.privateDataFile.isEmpty() && FDocument.loadFailed(paths.privateDataFile);
    // New rows go private only when the public file failed and the private one loaded.
    return publicUnsaved && !privateUnsaved ? PrivateFlag() : PublicFlag();
}

void TEventForm::ToggleFlag(int row)
{
    // A file not read wholly is never written: an entry moved into its list would be in
    // neither file after the save, and one moved out of it would be in both.
    if (const QString unsaved = UnsavedListFile(); !unsaved.isEmpty()) {
        ShowError(formatMessage(kMoveRefused, { unsaved }));
        return;
    }
    EntryTable& table = FDocument.table();
    const bool isPublic = table.cell(row, EntryTable::ColFlag) == PublicFlag();
    table.setCell(row, EntryTable::ColFlag, isPublic ? PrivateFlag() : PublicFlag());
    setModified(true);
    AddRowAfterTyping(row);
}

bool TEventForm::SeznamKeyDown(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Shift+F10 opens the menu at the current cell.
    if (event->key() == Qt::Key_F10 && mods == Qt::ShiftModifier) {
        PopupAtCurrentCell();
        return true;
    }
    const bool altDown = event->key() == Qt::Key_Down && mods == Qt::AltModifier;
    const bool f4 = event->key() == Qt::Key_F4 && mods == Qt::NoModifier;
    if ((altDown || f4) && Seznam->Col() == EntryTable::ColType) {
        const int row = Seznam->Row();
        const int visible = Seznam->VisibleRowCount();
        // The row is scrolled into view first, so the picker opens under a shown cell.
        if (row < Seznam->TopRow())
            Seznam->setTopRow(row);
        else if (row >= Seznam->TopRow() + visible)
            Seznam->setTopRow(std::max(0, row - visible + 1)); // the row becomes the last one shown
        ComboBtnClick();
        return true;
    }
    return false;
}

void TEventForm::PopupAtCurrentCell()
{
    const QRect cell = Seznam->CellRect(Seznam->Col(), Seznam->Row());
    PopupMenu->popup(Seznam->viewport()->mapToGlobal(cell.center()));
}

void TEventForm::SeznamMouseDown(Qt::MouseButton button, int column, int row)
{
    // Package mode has no flag column.
    if (button != Qt::LeftButton || column != EntryTable::ColFlag || FDocument.table().packageMode())
        return;
    // The click has moved the cursor there unless the cell being left refused it.
    if (Seznam->Col() != column || Seznam->Row() != row)
        return;
    ToggleFlag(row);
}

void TEventForm::SeznamDrawCell(QPainter& painter, const QRect& rect, int column, int row, bool current)
{
    if (column != EntryTable::ColFlag || FDocument.table().packageMode())
        return;
    const QString flag = FDocument.table().cell(row, column);
    if (flag.isEmpty())
        return;
    // Built once and shared by every draw.
    static const QImage images[] = { CheckBoxImage(false), CheckBoxImage(true) };
    // A private entry shows ticked, any other flag empty.
    const QImage& image = images[flag == PrivateFlag() ? 1 : 0];
    // Filled over the grid's text, so only the box shows.
    painter.fillRect(rect, palette().color(current ? QPalette::Highlight : QPalette::Base));
    painter.drawImage(
        rect.left() + (rect.width() - image.width()) / 2, rect.top() + (rect.height() - image.height()) / 2, image);
}

void TEventForm::SeznamTopLeftChanged()
{
    const int row = Seznam->Row();
    const bool shown = Seznam->currentIndex().isValid() && Seznam->Col() == EntryTable::ColType
        && row >= Seznam->TopRow() && row < Seznam->TopRow() + Seznam->VisibleRowCount();
    if (shown) {
        const QRect cell = Seznam->CellRect(EntryTable::ColType, row);
        // A 15 px wide button at the cell's right edge, one pixel in at the top and bottom: a 17
        // px cell gives a 15 × 15 button.
        ComboBtn->setGeometry(cell.left() + cell.width() - 16, cell.top() + 1, 15, Seznam->cellHeight() - 2);
    }
    ComboBtn->setVisible(shown);
}

void TEventForm::ComboBtnClick()
{
    const QRect cell = Seznam->CellRect(EntryTable::ColType, Seznam->Row());
    const QPoint topLeft = Seznam->viewport()->mapToGlobal(cell.topLeft());
    // The picker opens under the type cell with its current text selected, then assistive
    // technology hears it expanded.
    ComboPopup->placeUnder(QRect(topLeft, cell.size()));
    ComboPopup->selectText(currentCellText());
    ComboPopup->show();
    AnnounceExpanded(ComboBtn);
}

QString TEventForm::currentCellText() const
{
    return FDocument.table().cell(Seznam->Row(), Seznam->Col());
}

void TEventForm::setCurrentCellText(const QString& text)
{
    FDocument.table().setCell(Seznam->Row(), Seznam->Col(), text);
}

void TEventForm::pressedOutside(const QPoint& globalPos)
{
    // A press on another cell moves the cursor there, through the checks of a click.
    const QPoint at = Seznam->viewport()->mapFromGlobal(globalPos);
    if (!Seznam->viewport()->rect().contains(at))
        return;
    const QModelIndex index = Seznam->indexAt(at);
    // setCurrentIndex goes through the same checks as a click.
    if (index.isValid() && index != Seznam->currentIndex())
        Seznam->setCurrentIndex(index);
}

void TEventForm::InsertItemClick()
{
    // A new empty row goes in at the cursor's row, after the current row passes its checks, and
    // the cursor goes to its date cell.
    if (!LeaveChecks())
        return;
    setModified(true);
    const int row = Seznam->Row();
    FDocument.table().insertEmptyRow(row);
    ColumnMode(EntryTable::ColDate);
    Seznam->placeCursor(row, EntryTable::ColDate);
    FEnteredText = FDocument.table().cell(row, EntryTable::ColDate);
}

void TEventForm::DeleteItemClick()
{
    // No checks: the current row goes whatever it holds.
    setModified(true);
    const int row = Seznam->Row();
    EntryTable& table = FDocument.table();
    table.deleteRow(row);
    // The cursor keeps its row index, or takes the new last row when the last was deleted.
    const int stay = std::min(row, table.rows() - 1);
    ColumnMode(EntryTable::ColDate);
    Seznam->placeCursor(stay, EntryTable::ColDate);
    FEnteredText = table.cell(stay, EntryTable::ColDate);
}

void TEventForm::Konec1Click()
{
    close();
}

void TEventForm::HeaderSectionClick(int section)
{
    // Only the date, type and name columns sort.
    if (section < EntryTable::ColDate || section > EntryTable::ColName)
        return;
    if (!LeaveChecks()) {
        ShowError(kSortFirst);
        return;
    }
    // Names sort by the rules of the regional language, Slovak or Czech.
    const QLocale locale(
        FServices.regional.language() == Regional::Slovak ? QLocale::Slovak : QLocale::Czech, QLocale::AnyTerritory);
    FDocument.table().sortByColumn(section, RowComparer(FServices.regional, locale));
    // The cell under the cursor after the sort is the new baseline.
    FEnteredText = currentCellText();
}

void TEventForm::PasswordCheckBoxClick()
{
    const bool on = PasswordCheckBox->isChecked();
    PasswordEdit->setEnabled(on);
    QPalette pal = PasswordEdit->palette();
    if (on) {
        // The field's base colour shows whether the lock is on.
        pal.setColor(QPalette::Base, QGuiApplication::palette().color(QPalette::Base));
        PasswordEdit->setPalette(pal);
        if (isVisible())
            PasswordEdit->setFocus();
    } else {
        pal.setColor(QPalette::Base, PasswordPanel->palette().color(QPalette::Window));
        PasswordEdit->setPalette(pal);
        // Clearing fires textChanged, so PasswordEditChange also empties the document's password.
        PasswordEdit->clear();
    }
    FDocument.setLocked(on);
    setModified(true);
}

void TEventForm::PasswordEditChange()
{
    FDocument.setPassword(PasswordEdit->text());
    setModified(true);
}

// --- closing --------------------------------------------------------------------------

bool TEventForm::EndWithoutQuestion()
{
    // Ending unasked is allowed only once the edits sit in a recovery file this window owns,
    // written without a problem.
    KeepRecovery();
    if (isModified() && (!FRecoveryOwned || !FRecoveryProblem.isEmpty()))
        return false;
    // Lets FormCloseQuery pass at once, even one already waiting on its question.
    FEnding = true;
    return true;
}

bool TEventForm::FormCloseQuery()
{
    if (FEnding)
        return true;
    bool canClose = true;
    // The checks may mark the list modified themselves, so the flag is read again after them.
    if (!isModified())
        canClose = LeaveChecks();
    if (!isModified())
        return canClose;
    FAsking = true;
    const Answer answer = FServices.prompter.message(
        PrompterTexts::kCaption, kSaveQuestion, MessageKind::Confirmation, { Answer::Yes, Answer::No, Answer::Cancel });
    FAsking = false;
    // The program ended while the question waited: the edits are kept, nothing is saved.
    if (FEnding)
        return true;
    switch (answer) {
    case Answer::Yes:
        // A row the checks refuse is put right first; nothing is saved meanwhile.
        if (!LeaveChecks())
            return false;
        try {
            if (!SaveChanges())
                return false;
        } catch (const DatorkaError& e) {
            ShowError(e.message());
            return false;
        }
        // Saved: the recovery file is no longer needed.
        DiscardRecovery();
        return true;
    case Answer::No:
        // No: the edits are dropped along with their recovery file.
        DiscardRecovery();
        return true;
    // Cancel keeps the window open.
    default:
        return false;
    }
}

void TEventForm::closeEvent(QCloseEvent* event)
{
    // The picker closes before any question is asked.
    ComboPopup->hide();
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    setResult(QDialog::Rejected);
}

void TEventForm::reject()
{
    // Esc and the window's close button take the same road: the close question.
    close();
}
