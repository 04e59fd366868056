#pragma once
#include <QTableView>

class QLineEdit;
class QPainter;

// The overview's string grid over the entry table: a cursor cell that a handler may keep
// from moving, an in-place editor that is always shown on the current cell while editing
// is on, whole-row scrolling and fixed row and column sizes. The window reacts to the
// signals below, named after the grid events they stand for; a signal that asks for an
// answer carries it in a reference, which the window's receiver (connected directly)
// sets before the grid goes on.
class TEntryGrid final : public QTableView {
    Q_OBJECT
public:
    // Height of a row's cells as designed, without the grid line under them: the least
    // a row has; a larger font makes the rows taller.
    static constexpr int kRowHeight = 17;

    // Height of a row's cells in the grid's font, without the grid line under them.
    int cellHeight() const;
    // Distance from one row to the next.
    int rowPitch() const { return cellHeight() + 1; }

    explicit TEntryGrid(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    int Col() const;
    int Row() const;
    // Puts the cursor on a cell without emitting cellSelecting.
    void placeCursor(int row, int column);

    // Editing on: the editor is shown on the current cell and has the focus.
    bool editing() const { return FEditing; }
    void setEditing(bool on);
    QLineEdit* InplaceEditor() const { return FEditor; }

    int TopRow() const;
    void setTopRow(int row);
    // Rows that fit wholly into the grid's client area.
    int VisibleRowCount() const;
    // The cell's area without its grid lines, in viewport coordinates.
    QRect CellRect(int column, int row) const;

Q_SIGNALS:
    // The cursor is about to move to (column, row): clearing `allowed` keeps it where it is.
    void cellSelecting(int column, int row, bool& allowed);
    // The in-place editor opened on (column, row) showing the cell's `text`.
    void editorPlaced(int column, int row, const QString& text);
    // The user changed the text in the in-place editor of (column, row) to `text`.
    void editTextChanged(int column, int row, const QString& text);
    // A key went down; setting `consumed` takes it (before the grid moves or the editor types).
    void keyDown(QKeyEvent* event, bool& consumed);
    // A character was typed: clearing `kept` drops it; a receiver may change it.
    void keyTyped(QChar& key, bool& kept);
    // A mouse button went down on a cell, after the grid moved its cursor.
    void cellPressed(Qt::MouseButton button, int column, int row);
    // The grid has drawn a cell; a receiver may draw over it. `current`: it is the focused
    // cursor cell.
    void cellDrawn(QPainter& painter, const QRect& rect, int column, int row, bool current);
    // The grid scrolled or its cursor moved.
    void topLeftChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void changeEvent(QEvent* event) override;

private:
    friend class EntryGridDelegate;
    friend class VetoSelectionModel;
    bool askSelectCell(const QModelIndex& index);
    // Emits keyDown and keyTyped and returns the receiver's answer.
    bool keyDownTaken(QKeyEvent* event);
    bool keyTypedKept(QChar& key);
    void updateEditor();
    // A key of the editor that moves the cursor: handed to the grid.
    bool isCursorKey(const QKeyEvent* event) const;
    bool editorKeyPress(QKeyEvent* event);
    void onModelDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

    QLineEdit* FEditor = nullptr;
    bool FEditing = false;
    // The cell the editor was opened on.
    int FEditorRow = -1;
    int FEditorColumn = -1;
};
