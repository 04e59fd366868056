/*
 * Supplies Qt accessibility interfaces for two shell widgets through a factory installed once per
 * process. The main form appears as a window with a read-only text interface whose text is the
 * widget's accessible description. FindAnimation appears as an animation whose busy and animated
 * state follow isPlaying. announce sends a text update so screen readers hear the new day text.
 */
#include "shell/ShellAccessible.h"
#include "shell/SearchProgress.h"

#include <QWidget>
#include <algorithm>

namespace {
// Matching is by the class name Qt passes. Every other class gets nullptr, and Qt's default
// interfaces apply; the widget check makes the static casts valid.
QAccessibleInterface* shellFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("TMainForm"))
        return new DayPanelAccessible(static_cast<QWidget*>(object));
    if (className == QLatin1String("FindAnimation"))
        return new FindAnimationAccessible(static_cast<QWidget*>(object));
    return nullptr;
}
} // namespace

DayPanelAccessible::DayPanelAccessible(QWidget* widget)
    : QAccessibleWidget(widget, QAccessible::Window)
{
}

void* DayPanelAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Only the text interface is added; every other type is left to the base class.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString DayPanelAccessible::dayText() const
{
    return widget()->accessibleDescription();
}

// There is no selection, so both offsets are zero.
void DayPanelAccessible::selection(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString DayPanelAccessible::text(int startOffset, int endOffset) const
{
    const QString all = dayText();
    // Offsets are clamped to the text, and an end of −1 means the end. For the text "abc", (1, −1)
    // gives "bc", and (2, 1) gives "" because the end is raised to the start.
    const int start = std::clamp(startOffset, 0, int(all.size()));
    const int end = endOffset < 0 ? int(all.size()) : std::clamp(endOffset, start, int(all.size()));
    return all.mid(start, end - start);
}

int DayPanelAccessible::characterCount() const
{
    return int(dayText().size());
}

QRect DayPanelAccessible::characterRect(int) const
{
    // The letters are pixels of a picture: the whole sheet stands for each of them.
    return rect();
}

int DayPanelAccessible::offsetAtPoint(const QPoint&) const
{
    // No point maps to a character, since every character's rectangle is the whole widget.
    return -1;
}

QString DayPanelAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

void DayPanelAccessible::announce(QWidget* widget, const QString& before)
{
    // The change is reported from position 0 as the old text replaced by the current description,
    // so the caller passes the text read before the description changed.
    QAccessibleTextUpdateEvent update(widget, 0, before, widget->accessibleDescription());
    QAccessible::updateAccessibility(&update);
}

FindAnimationAccessible::FindAnimationAccessible(QWidget* widget)
    : QAccessibleWidget(widget, QAccessible::Animation)
{
}

QAccessible::State FindAnimationAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.busy = static_cast<const FindAnimation*>(widget())->isPlaying();
    s.animated = s.busy;
    return s;
}

void InstallShellAccessibility()
{
    // The static initialiser installs the factory once, however many FindAnimation widgets call
    // this.
    static const bool installed = [] {
        QAccessible::installFactory(shellFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
