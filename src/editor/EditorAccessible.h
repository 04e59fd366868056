#pragma once
#include <QAccessibleWidget>

// The overview's combo button, drawn as a small arrow over the type cell: a screen reader
// finds a drop-down button that opens the type picker, expanded while the picker shows.
class ComboButtonAccessible final : public QAccessibleWidget {
public:
    explicit ComboButtonAccessible(QWidget* button);
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
};

// Gives the editor's drawn controls the interfaces above; once is enough.
void InstallEditorAccessibility();

// Tells assistive technology that the picker of `button` opened or closed.
void AnnounceExpanded(QWidget* button);
