#pragma once
#include <QString>
#include <QWidget>

class QListWidget;

namespace ComboPopupTexts {
inline const QString kName = QStringLiteral("Výběr typu");
inline const QString kListName = QStringLiteral("Typ výročí");
} // namespace ComboPopupTexts

// What the type picker writes into: the overview's current cell and its modified flag.
class ComboPopupTarget {
public:
    virtual ~ComboPopupTarget() = default;
    virtual QString currentCellText() const = 0;
    // Written as it is: no new row, no flag filled in (unlike typing).
    virtual void setCurrentCellText(const QString& text) = 0;
    virtual bool modified() const = 0;
    virtual void setModified(bool on) = 0;
    // A press outside closed the picker; the target may take it as its own (the desktop
    // does not hand it on everywhere).
    virtual void pressedOutside(const QPoint& globalPos) { Q_UNUSED(globalPos); }
};

// The type picker: a borderless list of the five kind names under the current type cell.
// Every change of the selection (mouse or arrow keys) is written into the cell at once;
// Enter, a released mouse button, Alt+Down, F4 or a click elsewhere closes it keeping
// the choice; Esc closes it and puts back the cell's text and the modified flag it found.
class TComboPopupForm final : public QWidget {
    Q_OBJECT
public:
    explicit TComboPopupForm(ComboPopupTarget& target, QWidget* owner);

    // The place and width the overview gives it; the height stays the designed one.
    void placeUnder(const QRect& cellOnScreen);
    // Selects the item equal to `text` (none when no item equals it).
    void selectText(const QString& text);

    QListWidget* ListBox = nullptr;

protected:
    void showEvent(QShowEvent* event) override; // FormShow
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ListBoxClick();
    // True when the key was consumed.
    bool ListBoxKeyPress(int key);
    bool ListBoxKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void ListBoxMouseUp();
    void HideForm();

    ComboPopupTarget& FTarget;
    QString FOldText;
    bool FOldModified = false;
    bool FShowing = false;
};
