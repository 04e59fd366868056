#pragma once
#include <QAccessibleWidget>

// What a screen reader finds in the widget: its name is the program's, and its
// description and text are the displayed day in reading order. The window keeps the
// text as its accessible description, and this interface serves the same text through
// the text interface as well, so a reader that asks for the text gets the day too.
class DayPanelAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit DayPanelAccessible(QWidget* widget);

    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface, read-only: the day is not edited nor selected.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
    using QAccessibleWidget::text;

    // Tells assistive technology that the day text of `widget` changed from `before`.
    static void announce(QWidget* widget, const QString& before);

private:
    QString dayText() const;
};

// The search's animation as a screen reader finds it: an animation, busy while it plays.
class FindAnimationAccessible final : public QAccessibleWidget {
public:
    explicit FindAnimationAccessible(QWidget* widget);
    QAccessible::State state() const override;
};

// The shell's drawn widgets (the day panel, the search's animation) are given the
// interfaces above; once is enough, later calls do nothing.
void InstallShellAccessibility();
