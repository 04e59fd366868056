/*
 * Draws a looping search picture and shows it beside a label and Storno in a small non-modal
 * window, and wraps long work in BusyProgress. BusyProgress disables the form, sets the busy
 * cursor and shows the window. The work calls report, which updates the label and processes events
 * at most every 30 ms, and returns false once Storno, Esc or the close button was used. The window
 * never closes itself; it is deleted when BusyProgress is destroyed. FindAnimation advances a
 * frame on a timer and paints through paintFrame, which scales a 48×50 design.
 */
#include "shell/SearchProgress.h"
#include "editor/DesignFont.h"
#include "help/ContextHelp.h"
#include "help/HelpContexts.h"
#include "shell/ShellAccessible.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtMath>

namespace {
// Layout in design pixels at scale 1. The label and Storno share the left edge 64, and Storno's
// top (33) is 8 below the label's bottom row (24).
constexpr int kFrameMs = 60;
constexpr QSize kClientSize { 147, 66 };
constexpr QRect kAnimation { 8, 8, 48, 50 };
constexpr QRect kLabel { 64, 8, 75, 17 };
constexpr QRect kStorno { 64, 33, 75, 25 };
} // namespace

FindAnimation::FindAnimation(QWidget* parent)
    : QWidget(parent)
    , FTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("Animate"));
    // A screen reader hears the animation as busy while it plays.
    InstallShellAccessibility();
    setAccessibleName(SearchProgressTexts::kAnimation);
    FTimer->setInterval(kFrameMs);
    // One loop of 24 frames at 60 ms takes 1440 ms; after the last frame the counter wraps to 0.
    connect(FTimer, &QTimer::timeout, this, [this] {
        FFrame = (FFrame + 1) % kFrames;
        update();
    });
}

// The reset and the immediate repaint show the first frame before the first tick, and the
// announcement lets assistive tools reread the busy state.
void FindAnimation::play()
{
    FFrame = 0;
    FTimer->start();
    update();
    announceBusy();
}

// The current frame stays drawn; only the busy change is announced.
void FindAnimation::stop()
{
    FTimer->stop();
    announceBusy();
}

void FindAnimation::announceBusy()
{
    // Only the busy flag is marked as changed. Its value is read back from
    // FindAnimationAccessible::state, which follows isPlaying.
    QAccessible::State changed;
    changed.busy = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

bool FindAnimation::isPlaying() const
{
    return FTimer->isActive();
}

void FindAnimation::paintFrame(QPainter& p, const QRect& area, int frame)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(area.topLeft());
    // All drawing uses the 48×50 design with each axis scaled separately, so a 96×100 area doubles
    // everything.
    const qreal sx = area.width() / 48.0;
    const qreal sy = area.height() / 50.0;
    p.scale(sx, sy);

    // The sheet, with a folded corner and lines of text.
    QPainterPath sheet;
    sheet.moveTo(6, 4);
    sheet.lineTo(30, 4);
    sheet.lineTo(38, 12);
    sheet.lineTo(38, 46);
    sheet.lineTo(6, 46);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.setBrush(QColor(208, 208, 208));
    p.drawPolygon(QPolygonF { QPointF(30, 4), QPointF(30, 12), QPointF(38, 12) });
    p.setPen(QPen(QColor(40, 80, 160), 1.2));
    for (int i = 0; i < 7; ++i) {
        const qreal y = 16 + i * 4;
        p.drawLine(QPointF(10, y), QPointF(i % 3 == 2 ? 24 : 34, y));
    }

    // The glass goes round over the sheet once per loop.
    const qreal angle = 2 * M_PI * frame / FindAnimation::kFrames;
    // The lens centre circles (23,26) at radius 9. Frame 6 of 24 gives an angle of π/2 and a
    // centre of (23,35).
    const QPointF lens(23 + 9 * qCos(angle), 26 + 9 * qSin(angle));
    const qreal r = 8;
    // The handle starts just beyond the rim, down and to the right (5.76 on each axis, about 8.1
    // from the centre). It is drawn first, so the tinted lens lies over it.
    const QPointF handleFrom = lens + QPointF(r * 0.72, r * 0.72);
    p.setPen(QPen(QColor(90, 60, 30), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(handleFrom, handleFrom + QPointF(8, 8));
    p.setPen(QPen(QColor(50, 50, 50), 2));
    p.setBrush(QColor(170, 210, 255, 150));
    p.drawEllipse(lens, r, r);
    p.setPen(QPen(QColor(255, 255, 255, 220), 1.5));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree, so this is a 70° highlight starting at 100°,
    // inset 3 from the rim.
    p.drawArc(QRectF(lens.x() - r + 3, lens.y() - r + 3, 2 * r - 6, 2 * r - 6), 100 * 16, 70 * 16);
    p.restore();
}

void FindAnimation::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintFrame(p, rect(), FFrame);
}

// FScale is the desktop font height over the designed 11-pixel font height, never below 1. For
// example, 17 against 13 gives about 1.31, and the 75×17 label becomes 98×22.
TSearchProgressForm::TSearchProgressForm(QWidget* owner, const QString& caption, int helpContext)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("SearchProgress"));
    setWindowTitle(caption);
    setModal(false);
    // A negative context selects the Go To menu's help.
    setHelpContext(this, helpContext < 0 ? HelpContext::GoToMenu : helpContext);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    const int designHeight = QFontMetrics(f).height();
    // Larger text of the desktop makes the label and the button larger; the picture stays.
    setFont(DesignPixelFont(f, 11));
    FScale = std::max(1.0, qreal(fontMetrics().height()) / designHeight);

    Animate = new FindAnimation(this);
    Animate->setGeometry(kAnimation);
    Label = new QLabel(this);
    Label->setObjectName(QStringLiteral("Label"));
    Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FLabel = QRect(kLabel.left(), kLabel.top(), qRound(kLabel.width() * FScale), qRound(kLabel.height() * FScale));
    Label->setGeometry(FLabel);
    StornoBtn = new QPushButton(SearchProgressTexts::kCancel, this);
    StornoBtn->setObjectName(QStringLiteral("StornoBtn"));
    // Above scale 1 the button is also at least its size hint, so larger text fits; at scale 1 it
    // keeps the design size.
    const QSize button = QSize(qRound(kStorno.width() * FScale), qRound(kStorno.height() * FScale))
                             .expandedTo(FScale > 1.0 ? StornoBtn->sizeHint() : QSize());
    // Keeps the design gap below the label's scaled bottom; at scale 1 this gives 24 + 1 + 33 − 24
    // − 1 = 33.
    StornoBtn->setGeometry(
        QRect(QPoint(kStorno.left(), FLabel.bottom() + 1 + kStorno.top() - kLabel.bottom() - 1), button));
    // Adds the design margins of 8 right and below Storno (147 − 139, 66 − 58), never going below
    // 147×66.
    setFixedSize(
        std::max(kClientSize.width(), StornoBtn->geometry().right() + 1 + kClientSize.width() - kStorno.right() - 1),
        std::max(
            kClientSize.height(), StornoBtn->geometry().bottom() + 1 + kClientSize.height() - kStorno.bottom() - 1));
    // Not auto-default, so Enter does not press it.
    StornoBtn->setAutoDefault(false);
    connect(StornoBtn, &QPushButton::clicked, this, &TSearchProgressForm::StornoClick);

    // Centred on the owner's screen, or on the primary one without an owner; with no screen at
    // all, the window stays where Qt puts it.
    if (QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    Animate->play();
}

void TSearchProgressForm::setMonthText(const QString& text)
{
    // Unchanged text skips the relayout.
    if (text == Label->text())
        return;
    // A long month name may reach left toward the picture rather than be cut.
    Label->setText(text);
    // The right edge stays fixed and the width grows leftward. The width is clamped between the
    // label's design width and the room up to 2 pixels right of the picture; at scale 1 that is 75
    // to 81.
    const int wanted = std::max(QFontMetrics(Label->font()).horizontalAdvance(text) + 2, Label->sizeHint().width());
    const int width = std::clamp(wanted, FLabel.width(), FLabel.right() - kAnimation.right() - 2);
    Label->setGeometry(FLabel.right() + 1 - width, FLabel.top(), width, FLabel.height());
}

QString TSearchProgressForm::monthText() const
{
    return Label->text();
}

void TSearchProgressForm::reject()
{
    // Not hidden here: the search sees the request after the day it is examining, and
    // the window goes with the end of the search.
    Q_EMIT StornoClick();
}

namespace {
// Often enough for the animation and Storno, seldom enough not to slow the work down.
constexpr qint64 kEventsEveryMs = 30;
} // namespace

// FWindow is a child of the form but is deleted explicitly by the destructor. The lambda's context
// is the window, so the connection dies with it.
BusyProgress::BusyProgress(QWidget& form, const QString& caption, int helpContext)
    : FForm(form)
{
    FForm.setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    FWindow = new TSearchProgressForm(&FForm, caption, helpContext);
    QObject::connect(FWindow, &TSearchProgressForm::StornoClick, FWindow, [this] { FStopped = true; });
    FWindow->show();
    FClock.start();
}

BusyProgress::~BusyProgress()
{
    // Undoes the constructor's steps, with exactly one cursor override popped for the one pushed.
    delete FWindow;
    QGuiApplication::restoreOverrideCursor();
    FForm.setEnabled(true);
}

bool BusyProgress::report(const QString& text)
{
    // The first call always passes because FLastEvents starts at −1. After that the label and
    // events wait 30 ms, and texts passed in between are never shown. Storno sets FStopped during
    // processEvents, and the flag is returned on every call.
    if (FLastEvents < 0 || FClock.elapsed() - FLastEvents >= kEventsEveryMs) {
        FWindow->setMonthText(text);
        QCoreApplication::processEvents();
        FLastEvents = FClock.elapsed();
    }
    return !FStopped;
}
