#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <string>

// The desktop's font made larger for the test's run, as a user with large text has it:
// windows made meanwhile take it. The old font comes back at the end.
class LargeApplicationFont {
public:
    explicit LargeApplicationFont(qreal factor)
        : FOld(QApplication::font())
    {
        QFont large = FOld;
        large.setPointSizeF(FOld.pointSizeF() * factor);
        QApplication::setFont(large);
    }
    ~LargeApplicationFont() { QApplication::setFont(FOld); }
    LargeApplicationFont(const LargeApplicationFont&) = delete;
    LargeApplicationFont& operator=(const LargeApplicationFont&) = delete;

private:
    QFont FOld;
};

// Every shown label, button, check box, group box and header of `window` whose text does
// not fit the room it was given, as "name: text (needs w x h, has w x h)"; empty when all fit.
inline QStringList ClippedTexts(QWidget& window)
{
    QStringList clipped;
    auto check = [&](const QWidget* w, const QString& text, QSize need, QSize has) {
        if (need.width() > has.width() || need.height() > has.height())
            clipped.append(QStringLiteral("%1: %2 (needs %3 x %4, has %5 x %6)")
                               .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                              : w->objectName(),
                                   text)
                               .arg(need.width())
                               .arg(need.height())
                               .arg(has.width())
                               .arg(has.height()));
    };
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(&window) && w != &window)
            continue;
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty() && label->pixmap().isNull()) {
            // A wrapped label needs its height for its width; a single line its whole width.
            // Plain text: its advance in the label's font inside the label's frame.
            const int frame = 2 * (label->margin() + label->frameWidth());
            const QFontMetrics fm = label->fontMetrics();
            const bool rich = label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text());
            QSize need = label->sizeHint();
            if (label->wordWrap())
                need = QSize(0, label->heightForWidth(label->width()));
            else if (!rich)
                need = QSize(fm.horizontalAdvance(QString(label->text()).remove(u'&')) + frame, fm.height() + frame);
            check(label, label->text(), need, label->size());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
            // A push button's own size hint has the style's least width; its text needs its
            // width, the margins beside it and its line.
            const QFontMetrics fm = button->fontMetrics();
            const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            const QSize need = qobject_cast<QPushButton*>(button)
                ? QSize(fm.horizontalAdvance(QString(button->text()).remove(u'&')) + margin, fm.height() + 2)
                : button->sizeHint();
            check(button, button->text(), need, button->size());
        } else if (auto* group = qobject_cast<QGroupBox*>(w); group && !group->title().isEmpty()) {
            check(group, group->title(), group->minimumSizeHint(), group->size());
        } else if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->hasFrame()) {
            // One line of text in the font, whatever the edit holds.
            check(edit, edit->text(), QSize(0, edit->minimumSizeHint().height()), edit->size());
        } else if (auto* header = qobject_cast<QHeaderView*>(w); header && header->model()) {
            const QFontMetrics fm = header->fontMetrics();
            for (int s = 0; s < header->count(); ++s) {
                if (header->isSectionHidden(s))
                    continue;
                const QString text = header->model()->headerData(s, header->orientation()).toString();
                // The style's margins beside the text.
                const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
                check(header, text, QSize(fm.horizontalAdvance(text) + 2 * margin, fm.height()),
                    QSize(header->sectionSize(s), header->height()));
            }
        }
    }
    return clipped;
}

// The same as one line for a test's message; empty when all fit.
inline std::string ClippedReport(QWidget& window)
{
    return ClippedTexts(window).join(QStringLiteral("; ")).toStdString();
}
