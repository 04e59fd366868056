/*
 * Builds a QTableView that behaves as a string grid. A selection model routes each cursor move
 * through cellSelecting, a delegate paints plain text and then emits cellDrawn, and a frameless
 * QLineEdit on the viewport lies over the current cell while editing is on. updateEditor alone
 * places, fills, shows and hides that editor; it runs after cursor moves, scrolling, resizing,
 * font changes and row changes of the model. Keys meant for the editor or the grid are first
 * offered to keyDown, and typed characters then pass through keyTyped, which may drop or change
 * them.
 */
#include "editor/EntryGrid.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

// The grid's cursor moves only where the window allows: every move (keys, mouse, Tab)
// ends in setCurrentIndex, which asks first.
class VetoSelectionModel final : public QItemSelectionModel {
public:
    VetoSelectionModel(QAbstractItemModel* model, TEntryGrid* grid)
        : QItemSelectionModel(model, grid)
        , FGrid(grid)
    {
    }
    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override
    {
        // A move to the cell that is already current, or to an invalid index, is never asked
        // about.
        if (index.isValid() && index != currentIndex() && !FGrid->askSelectCell(index))
            return;
        QItemSelectionModel::setCurrentIndex(index, command);
    }
    void placeWithoutAsking(const QModelIndex& index)
    {
        // Used by placeCursor for moves the window makes itself; the grid has NoSelection, so only
        // the current index moves.
        QItemSelectionModel::setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }

private:
    TEntryGrid* FGrid;
};

// Cells as text on the grid's background; the cursor cell in the highlight colours while
// the grid has the focus; then the window's own drawing.
class EntryGridDelegate final : public QStyledItemDelegate {
public:
    explicit EntryGridDelegate(TEntryGrid* grid)
        : QStyledItemDelegate(grid)
        , FGrid(grid)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The highlight needs the grid itself to hold the focus; the flag also goes to cellDrawn
        // so a receiver paints in the same colours.
        const bool current = index == FGrid->currentIndex() && FGrid->hasFocus();
        const QPalette& pal = option.palette;
        painter->fillRect(option.rect, pal.color(current ? QPalette::Highlight : QPalette::Base));
        painter->setPen(pal.color(current ? QPalette::HighlightedText : QPalette::Text));
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) {
            painter->save();
            painter->setClipRect(option.rect);
            // The text starts two pixels in from the cell's left edge; the clip set above keeps a
            // long text inside its cell.
            painter->drawText(option.rect.adjusted(2, 0, 0, 0),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextHideMnemonic, text);
            painter->restore();
        }
        // Emitted after the grid's own drawing with the painter still set up, so a receiver draws
        // over the finished cell.
        Q_EMIT FGrid->cellDrawn(*painter, option.rect, index.column(), index.row(), current);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Rows take their height from cellHeight; the width only counts where no column width has
        // been set.
        return { 64, FGrid->cellHeight() };
    }

private:
    TEntryGrid* FGrid;
};

TEntryGrid::TEntryGrid(QWidget* parent)
    : QTableView(parent)
{
    setObjectName(QStringLiteral("Seznam"));
    setItemDelegate(new EntryGridDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    setDragEnabled(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    // A row is one pixel taller than its cells, for the grid line under them; Fixed keeps the user
    // from dragging row heights.
    verticalHeader()->setDefaultSectionSize(rowPitch());
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(1);
    // A sunken two-pixel edge, as the grid's frame was designed.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);

    // A child of the viewport, so its geometry is CellRect in viewport coordinates and
    // updateEditor must place it again after every scroll.
    FEditor = new QLineEdit(viewport());
    FEditor->setObjectName(QStringLiteral("InplaceEdit"));
    FEditor->setFrame(false);
    FEditor->setTextMargins(1, 0, 0, 0);
    FEditor->hide();
    // The filter lets the grid see the editor's key and shortcut events before the editor does.
    FEditor->installEventFilter(this);
    connect(FEditor, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Only user edits (textEdited, not setText) are reported, and only while the editor is
        // placed on a cell.
        if (FEditorRow >= 0)
            Q_EMIT editTextChanged(FEditorColumn, FEditorRow, text);
    });
}

void TEntryGrid::setModel(QAbstractItemModel* newModel)
{
    // The selection model of the previous model is deleted only after the view has been given the
    // new one.
    QItemSelectionModel* old = selectionModel();
    QTableView::setModel(newModel);
    setSelectionModel(new VetoSelectionModel(newModel, this));
    delete old;
    // Text written back into the cell under the editor reaches the editor through
    // onModelDataChanged.
    connect(newModel, &QAbstractItemModel::dataChanged, this, &TEntryGrid::onModelDataChanged);
    // Rows that come and go move the cursor cell under the editor: it follows, silently.
    auto follow = [this] { updateEditor(); };
    connect(newModel, &QAbstractItemModel::rowsInserted, this, follow);
    connect(newModel, &QAbstractItemModel::rowsRemoved, this, follow);
    connect(newModel, &QAbstractItemModel::modelReset, this, follow);
    connect(newModel, &QAbstractItemModel::layoutChanged, this, follow);
}

int TEntryGrid::Col() const
{
    // Without a current cell Col and Row answer 0, so callers always get a usable index.
    return currentIndex().isValid() ? currentIndex().column() : 0;
}

int TEntryGrid::Row() const
{
    return currentIndex().isValid() ? currentIndex().row() : 0;
}

void TEntryGrid::placeCursor(int row, int column)
{
    if (!model())
        return;
    // Skips cellSelecting: the window uses this for moves it has checked already or that no user
    // made.
    static_cast<VetoSelectionModel*>(selectionModel())->placeWithoutAsking(model()->index(row, column));
}

bool TEntryGrid::askSelectCell(const QModelIndex& index)
{
    bool allowed = true;
    // The receiver is connected directly, so `allowed` holds its answer when emit returns; with no
    // receiver the move stays allowed.
    Q_EMIT cellSelecting(index.column(), index.row(), allowed);
    return allowed;
}

bool TEntryGrid::keyDownTaken(QKeyEvent* event)
{
    bool consumed = false;
    // Unset unless a receiver takes the key.
    Q_EMIT keyDown(event, consumed);
    return consumed;
}

bool TEntryGrid::keyTypedKept(QChar& key)
{
    bool kept = true;
    // Kept unless a receiver clears it; the receiver may also change `key` in place.
    Q_EMIT keyTyped(key, kept);
    return kept;
}

void TEntryGrid::setEditing(bool on)
{
    FEditing = on;
    updateEditor();
}

int TEntryGrid::TopRow() const
{
    // With ScrollPerItem the vertical scroll bar counts rows, so its value is the index of the top
    // row.
    return verticalScrollBar()->value();
}

void TEntryGrid::setTopRow(int row)
{
    verticalScrollBar()->setValue(row);
}

int TEntryGrid::VisibleRowCount() const
{
    // Whole rows only, and at least one: a 150 px viewport with 18 px rows gives 8.
    return qMax(1, viewport()->height() / rowPitch());
}

int TEntryGrid::cellHeight() const
{
    // A line of text with two pixels above and below it, as the design has it.
    return qMax(kRowHeight, fontMetrics().height() + 4);
}

void TEntryGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A new font changes cellHeight, so the row pitch and the editor's place follow it.
        verticalHeader()->setDefaultSectionSize(rowPitch());
        updateEditor();
    }
}

QRect TEntryGrid::CellRect(int column, int row) const
{
    // Without a model the rectangle is empty.
    return model() ? visualRect(model()->index(row, column)) : QRect();
}

void TEntryGrid::updateEditor()
{
    const QModelIndex cur = currentIndex();
    // The cursor's row must lie among the rows shown: from TopRow up to TopRow + VisibleRowCount,
    // that last one excluded.
    const bool visibleRow = cur.isValid() && cur.row() >= TopRow() && cur.row() < TopRow() + VisibleRowCount();
    if (!FEditing || !visibleRow) {
        if (FEditor->isVisible()) {
            const bool hadFocus = FEditor->hasFocus();
            // Focus the editor held goes back to the grid, so keys keep arriving at the window.
            FEditor->hide();
            if (hadFocus)
                setFocus();
        }
        // The remembered cell is forgotten only when editing ends or there is no cursor; a row
        // only scrolled away keeps it, so scrolling back shows the editor's text unchanged rather
        // than reopening the cell.
        if (!cur.isValid() || !FEditing) {
            FEditorRow = -1;
            FEditorColumn = -1;
        }
        return;
    }
    FEditor->setGeometry(CellRect(cur.column(), cur.row()));
    const QString text = cur.data(Qt::EditRole).toString();
    // A new cell: the editor takes the cell's text all selected, so typing replaces it, and
    // editorPlaced tells the window what the cell held.
    if (cur.row() != FEditorRow || cur.column() != FEditorColumn) {
        FEditorRow = cur.row();
        FEditorColumn = cur.column();
        FEditor->setText(text);
        FEditor->selectAll();
        Q_EMIT editorPlaced(FEditorColumn, FEditorRow, text);
    } else if (FEditor->text().normalized(QString::NormalizationForm_C) != text) {
        FEditor->setText(text);
    }
    // The editor takes the focus only when the grid or the editor had it, so showing the editor
    // never pulls the focus from another control.
    const bool takeFocus = QApplication::focusWidget() == this || FEditor->hasFocus();
    FEditor->show();
    if (takeFocus)
        FEditor->setFocus();
}

void TEntryGrid::onModelDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    // Only a change covering the editor's cell matters; with no placed editor FEditorRow is -1 and
    // lies outside every range.
    if (FEditorRow < topLeft.row() || FEditorRow > bottomRight.row() || FEditorColumn < topLeft.column()
        || FEditorColumn > bottomRight.column())
        return;
    // A handler changed the text under the editor (a corrected name, a date written
    // back): the editor shows it. Text the user is typing is left alone.
    const QString text = model()->index(FEditorRow, FEditorColumn).data(Qt::EditRole).toString();
    if (FEditor->text().normalized(QString::NormalizationForm_C) != text) {
        FEditor->setText(text);
        FEditor->selectAll();
    }
}

void TEntryGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // A new current cell moves the editor with it; listeners hear topLeftChanged to place their
    // own controls over the cell.
    updateEditor();
    Q_EMIT topLeftChanged();
}

void TEntryGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Scrolling moves the current cell against the viewport, so the editor is placed again.
    updateEditor();
    Q_EMIT topLeftChanged();
}

void TEntryGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // A new size changes VisibleRowCount, which can hide or show the editor.
    updateEditor();
    Q_EMIT topLeftChanged();
}

void TEntryGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // Focus given to the grid passes on to the visible editor, so a Tab into the grid lands in the
    // text.
    if (FEditing && FEditor->isVisible())
        FEditor->setFocus();
}

bool TEntryGrid::isCursorKey(const QKeyEvent* event) const
{
    // Keypad arrows count as the plain ones.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // These leave the cell even while text is being edited.
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        // Home and End move to the first or last cell only with Ctrl; alone they move the editor's
        // caret.
        return mods & Qt::ControlModifier;
    case Qt::Key_Left:
        // At the start of the text the arrow leaves the cell, as in a spreadsheet.
        return mods == Qt::NoModifier && FEditor->cursorPosition() == 0 && !FEditor->hasSelectedText();
    case Qt::Key_Right:
        // Right leaves only with the caret after the last character and nothing selected: in
        // "12.3" the caret must stand at 4.
        return mods == Qt::NoModifier && FEditor->cursorPosition() == FEditor->text().size()
            && !FEditor->hasSelectedText();
    default:
        return false;
    }
}

bool TEntryGrid::editorKeyPress(QKeyEvent* event)
{
    // The window's keyDown comes first: a taken key reaches neither the grid nor the editor.
    if (keyDownTaken(event))
        return true;
    if (isCursorKey(event)) {
        // A cursor key goes to the table view's own handling, whose move passes through the veto
        // model.
        QTableView::keyPressEvent(event);
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter is reported to the window as a carriage return; the editor never sees it and its
        // text stays, all selected.
        QChar key(u'\r');
        keyTypedKept(key);
        FEditor->selectAll();
        return true;
    }
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    QString kept;
    for (QChar c : text) {
        if (!c.isPrint()) // Backspace and other control characters work as the editor does
            return false;
        // Each printable character is offered to keyTyped, which may drop it or change it, e.g. to
        // the date separator.
        if (keyTypedKept(c))
            kept.append(c);
    }
    // All characters kept unchanged: the editor types them itself.
    if (kept == text)
        return false;
    // Otherwise only the kept characters go in, and the new text is reported at once.
    if (!kept.isEmpty()) {
        FEditor->insert(kept);
        if (FEditorRow >= 0)
            Q_EMIT editTextChanged(FEditorColumn, FEditorRow, FEditor->text());
    }
    return true;
}

bool TEntryGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FEditor) {
        if (event->type() == QEvent::ShortcutOverride) {
            // The grid's and the window's own keys (the menu's Ins, Ctrl+Del, Esc) win over
            // the editor's meaning of them.
            const auto* key = static_cast<QKeyEvent*>(event);
            // Returning true keeps the override from the editor, so Qt runs the matching enabled
            // action instead of typing the key.
            const QKeySequence pressed(key->keyCombination());
            for (const QList<QAction*>& actions : { this->actions(), window()->actions() })
                for (const QAction* a : actions)
                    for (const QKeySequence& s : a->shortcuts())
                        if (a->isEnabled() && s == pressed)
                            return true;
        } else if (event->type() == QEvent::KeyPress) {
            // Every other key press of the editor goes through editorKeyPress; true stops it
            // before the editor.
            return editorKeyPress(static_cast<QKeyEvent*>(event));
        }
    }
    return QTableView::eventFilter(watched, event);
}

void TEntryGrid::keyPressEvent(QKeyEvent* event)
{
    // keyDown comes first here too, before any move or typing.
    if (keyDownTaken(event))
        return;
    if (FEditing && !isCursorKey(event) && !event->text().isEmpty() && currentIndex().isValid()) {
        // The cursor cell was scrolled away: typing brings it back and goes to the editor.
        scrollTo(currentIndex());
        updateEditor();
        if (FEditor->isVisible()) {
            FEditor->setFocus();
            // The key itself is sent on, so its character is typed in the editor rather than lost.
            QCoreApplication::sendEvent(FEditor, event);
            return;
        }
    }
    const QString text = event->text();
    // Printable keys with no editor shown, as in the type and flag columns, go only to keyTyped;
    // the grid does nothing more with them.
    if (!text.isEmpty() && text.at(0).isPrint()) {
        for (QChar c : text)
            keyTypedKept(c);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Navigation keys move the cursor through the veto model.
        QTableView::keyPressEvent(event);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QChar key(u'\r');
        keyTypedKept(key);
        return;
    }
    default:
        // An ignored key goes on to the parent widgets.
        event->ignore();
    }
}

void TEntryGrid::mousePressEvent(QMouseEvent* event)
{
    // A click on the grid closes an open picker, as a click anywhere outside it does.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // A press below the last row or with another button only focuses the grid.
    const QModelIndex index = indexAt(event->position().toPoint());
    setFocus(Qt::MouseFocusReason);
    if (!index.isValid() || event->button() != Qt::LeftButton) {
        // Below the last row, or a button that only opens the menu: the cursor stays.
        event->accept();
        return;
    }
    // The table view moves the cursor through the veto model; cellPressed follows even when the
    // move was refused, so receivers compare the cursor with the pressed cell.
    QTableView::mousePressEvent(event);
    if (FEditing && FEditor->isVisible())
        FEditor->setFocus();
    Q_EMIT cellPressed(event->button(), index.column(), index.row());
}

void TEntryGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second press like the first (a double click on a check box toggles it twice).
    mousePressEvent(event);
}

void TEntryGrid::keyboardSearch(const QString&)
{
    // Typed characters are the window's, never a search for a matching row.
}
