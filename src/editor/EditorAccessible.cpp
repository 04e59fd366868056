/*
 * Registers an accessibility factory that gives any QAbstractButton named "ComboBtn" a drop-down
 * button interface. Its state reports expanded while a TComboPopupForm in the same window is
 * visible, and both of its actions click the button. AnnounceExpanded sends a state-change event
 * naming both expanded and collapsed, so a screen reader reads the state again.
 */
#include "editor/EditorAccessible.h"
#include "editor/ComboPopupForm.h"

#include <QAbstractButton>

namespace {
QAccessibleInterface* editorFactory(const QString&, QObject* object)
{
    if (object && object->isWidgetType() && object->objectName() == QLatin1String("ComboBtn")
        && qobject_cast<QAbstractButton*>(object))
        return new ComboButtonAccessible(static_cast<QWidget*>(object));
    return nullptr;
}
} // namespace

ComboButtonAccessible::ComboButtonAccessible(QWidget* button)
    : QAccessibleWidget(button, QAccessible::ButtonDropDown)
{
}

QAccessible::State ComboButtonAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    // The picker belongs to the window the button is in.
    const auto* picker = widget()->window()->findChild<const TComboPopupForm*>();
    s.expanded = picker && picker->isVisible();
    s.collapsed = !s.expanded;
    return s;
}

QStringList ComboButtonAccessible::actionNames() const
{
    return { pressAction(), showMenuAction() };
}

void ComboButtonAccessible::doAction(const QString& actionName)
{
    if (actionName == pressAction() || actionName == showMenuAction())
        static_cast<QAbstractButton*>(widget())->click();
}

void InstallEditorAccessibility()
{
    // The static's initialiser runs only on the first call, so each later window calling this does
    // not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(editorFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void AnnounceExpanded(QWidget* button)
{
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(button, changed);
    QAccessible::updateAccessibility(&event);
}
