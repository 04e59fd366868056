#pragma once
#include <QTableView>
#include <functional>

class QLineEdit;
class QPainter;

// The overview's string grid over the entry table: a cursor cell that a handler may keep
// from moving, an in-place editor that is always shown on the current cell while editing
// is on, whole-row scrolling and fixed row and column sizes. The window reacts through the
// handlers below, named after the grid events they stand for.
class TEntryGrid final : public QTableView {
    Q_OBJECT
public:
    // Height of a row's cells, without the grid line under them.
    static constexpr int kRowHeight = 17;
    // Distance from one row to the next.
    static constexpr int kRowPitch = kRowHeight + 1;

    explicit TEntryGrid(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // The cursor is about to move to (column, row): false keeps it where it is.
    std::function<bool(int column, int row)> OnSelectCell;
    // The in-place editor of (column, row) now holds `text`: reported when it opens on a
    // cell and after every change the user makes.
    std::function<void(int column, int row, const QString& text)> OnSetEditText;
    // A key went down; true consumes it (before the grid moves or the editor types).
    std::function<bool(QKeyEvent* event)> OnKeyDown;
    // A character was typed: false drops it; the handler may change it.
    std::function<bool(QChar& key)> OnKeyPress;
    // A mouse button went down on a cell, after the grid moved its cursor.
    std::function<void(Qt::MouseButton button, int column, int row)> OnMouseDown;
    // Drawing a cell, after the grid's own drawing; `current`: it is the focused cursor cell.
    std::function<void(QPainter& painter, const QRect& rect, int column, int row, bool current)> OnDrawCell;
    // The grid scrolled or its cursor moved.
    std::function<void()> OnTopLeftChanged;

    int Col() const;
    int Row() const;
    // Puts the cursor on a cell without asking OnSelectCell.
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

private:
    friend class EntryGridDelegate;
    friend class VetoSelectionModel;
    bool askSelectCell(const QModelIndex& index);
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
