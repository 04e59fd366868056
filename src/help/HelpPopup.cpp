/*
 * A frameless tooltip window that shows one popup text. showText keeps the text and sizes the
 * window to the wrapped text plus margins. It then moves the window inside the available area of
 * the screen under the given point and shows it without taking focus. paintEvent fills the yellow
 * background, draws a grey one-pixel border and lays out the text with the same flags that sizeFor
 * measured with.
 */
#include "help/HelpPopup.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace {
constexpr int kMargin = 6;
// Long lines wrap at this many average characters.
constexpr int kWrapChars = 80;
} // namespace

HelpPopup::HelpPopup(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("HelpPopup"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setTahoma(false);
}

void HelpPopup::setTahoma(bool tahoma)
{
    // 9 points, the desktop's usual size; larger text of the desktop makes it larger.
    QFont font = tahoma ? QFont(QStringLiteral("Tahoma")) : QApplication::font();
    // The size is at least 9 points. An 11 pt application font stays 11, and a font set in pixels,
    // whose pointSizeF is -1, gives 9.
    font.setPointSizeF(std::max(9.0, QApplication::font().pointSizeF()));
    setFont(font);
}

int HelpPopup::textFlags() const
{
    return Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;
}

int HelpPopup::maximumTextWidth() const
{
    // With an average character 7 px wide, lines wrap at 560 px.
    return fontMetrics().averageCharWidth() * kWrapChars;
}

QSize HelpPopup::sizeFor(const QString& text) const
{
    // The 100000 px height is effectively unbounded, so only the width limits the text and long
    // lines wrap.
    const QRect bounds = fontMetrics().boundingRect(QRect(0, 0, maximumTextWidth(), 100000), textFlags(), text);
    // Adds the margin and the one-pixel border on each side. Text measuring 200 by 30 px gives a
    // 214 by 44 px popup.
    return { bounds.width() + 2 * kMargin + 2, bounds.height() + 2 * kMargin + 2 };
}

void HelpPopup::showText(const QString& text, QPoint screenPos)
{
    FText = text;
    const QSize size = sizeFor(text);
    QRect frame(screenPos, size);
    if (const QScreen* screen = QGuiApplication::screenAt(screenPos) ? QGuiApplication::screenAt(screenPos)
                                                                     : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The right and bottom edges are corrected before the left and top. A popup wider than the
        // area therefore ends up with its left edge at the area's left, and its start stays
        // visible.
        if (frame.right() > area.right())
            frame.moveRight(area.right());
        if (frame.bottom() > area.bottom())
            frame.moveBottom(area.bottom());
        if (frame.left() < area.left())
            frame.moveLeft(area.left());
        if (frame.top() < area.top())
            frame.moveTop(area.top());
    }
    setGeometry(frame);
    show();
    raise();
    update();
}

void HelpPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(kText);
    // The same inset sizeFor added, so the text fits the rectangle it was measured for.
    painter.drawText(rect().adjusted(kMargin + 1, kMargin + 1, -kMargin - 1, -kMargin - 1), textFlags(), FText);
}
