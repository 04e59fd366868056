/*
 * Keeps the full text and the extra tip apart from the shown text, and elides again on every new
 * text, resize and font change, so the shown part follows the current width.
 */
#include "editor/ElidedLabel.h"

#include <QEvent>

TElidedLabel::TElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // An ignored horizontal policy with a one-pixel minimum: a layout never widens the label for a
    // long text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(1);
}

void TElidedLabel::setFullText(const QString& text, const QString& tip)
{
    FFullText = text;
    FTip = tip;
    Elide();
}

void TElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Elide();
}

void TElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        Elide();
}

void TElidedLabel::Elide()
{
    const int room = contentsRect().width() - 2 * margin();
    const QString shown = fontMetrics().elidedText(FFullText, Qt::ElideRight, std::max(room, 0));
    if (text() != shown)
        setText(shown);
    QStringList tip;
    if (shown != FFullText)
        tip.append(FFullText);
    if (!FTip.isEmpty())
        tip.append(FTip);
    setToolTip(tip.join(u'\n'));
}
