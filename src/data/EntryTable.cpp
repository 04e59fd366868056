/*
 * A Qt table model over a list of text rows that always ends in one empty row, where the user
 * types a new entry. Each method that adds, removes, clears or sorts rows keeps that row last.
 * Appends fill it and add a fresh one, deleting it only clears it, and sorting leaves it in place.
 * Edits go through setCell, which composes the text and emits dataChanged, while structural
 * changes are wrapped in the matching begin/end calls so attached views stay in step. Package mode
 * drops the flag column by shrinking columnCount to three.
 */
#include "data/EntryTable.h"
#include "data/Anniversary.h"

#include <algorithm>
#include <numeric>

EntryTable::EntryTable(QObject* parent)
    : QAbstractTableModel(parent)
{
    // The empty last row exists from the start; RecordCount, appendEntry and insertEmptyRow rely
    // on there being at least one row.
    FRows.append(TEntryRow {});
}

void EntryTable::setPackageMode(bool on)
{
    if (on == FPackageMode)
        return;
    // A full reset rather than column signals, because the column count switches between three and
    // four.
    beginResetModel();
    FPackageMode = on;
    endResetModel();
}

void EntryTable::ClearRows()
{
    beginResetModel();
    FRows.clear();
    FRows.append(TEntryRow {});
    endResetModel();
}

QString EntryTable::cell(int r, int column) const
{
    // Out of range gives empty text instead of failing.
    if (r < 0 || r >= rows())
        return {};
    const TEntryRow& e = FRows.at(r);
    switch (column) {
    case ColDate:
        return e.Date;
    case ColType:
        return e.Type;
    case ColName:
        return e.Name;
    case ColFlag:
        return e.Flag;
    default:
        return {};
    }
}

void EntryTable::setCell(int r, int column, const QString& typed)
{
    if (r < 0 || r >= rows())
        return;
    TEntryRow& e = FRows[r];
    // Typed text is kept composed (NFC), as imported text is, so names match the
    // calendar's and fit code page 1250 whatever the keyboard sent.
    const QString text = typed.normalized(QString::NormalizationForm_C);
    switch (column) {
    case ColDate:
        e.Date = text;
        break;
    case ColType:
        e.Type = text;
        break;
    case ColName:
        e.Name = text;
        break;
    case ColFlag:
        e.Flag = text;
        break;
    default:
        // An unknown column stores nothing and emits no signal.
        return;
    }
    const QModelIndex i = index(r, column);
    Q_EMIT dataChanged(i, i);
}

void EntryTable::setRow(int r, const TEntryRow& row)
{
    if (r < 0 || r >= rows())
        return;
    FRows[r] = row;
    // The whole row is reported changed; unlike setCell, the text is stored as given, without
    // composing.
    Q_EMIT dataChanged(index(r, 0), index(r, columnCount() - 1));
}

void EntryTable::appendEntry(const TEntryRow& row)
{
    const int last = rows() - 1;
    // The empty last row becomes the entry, then a fresh empty row is inserted after it.
    FRows[last] = row;
    Q_EMIT dataChanged(index(last, 0), index(last, columnCount() - 1));
    beginInsertRows(QModelIndex(), last + 1, last + 1);
    FRows.append(TEntryRow {});
    endInsertRows();
}

void EntryTable::appendEntries(QList<TEntryRow> newRows)
{
    if (newRows.isEmpty())
        return;
    const int last = rows() - 1;
    const int added = static_cast<int>(newRows.size());
    // The first new row fills the empty last row, the rest and a fresh empty row are inserted:
    // with 3 rows and 4 new ones, row 2 changes and rows 3..6 are inserted.
    FRows[last] = std::move(newRows.first());
    Q_EMIT dataChanged(index(last, 0), index(last, columnCount() - 1));
    beginInsertRows(QModelIndex(), last + 1, last + added);
    FRows.reserve(FRows.size() + added);
    for (qsizetype i = 1; i < newRows.size(); ++i)
        FRows.append(std::move(newRows[i]));
    FRows.append(TEntryRow {});
    endInsertRows();
}

void EntryTable::appendEmptyRow()
{
    // Added after the row the user has started to fill, which thereby becomes an entry.
    const int end = rows();
    beginInsertRows(QModelIndex(), end, end);
    FRows.append(TEntryRow {});
    endInsertRows();
}

void EntryTable::insertEmptyRow(int r)
{
    // Never below the empty last row: with 5 rows, r = 9 inserts at 4 and the empty row moves to
    // 5.
    r = std::clamp(r, 0, rows() - 1);
    beginInsertRows(QModelIndex(), r, r);
    FRows.insert(r, TEntryRow {});
    endInsertRows();
}

void EntryTable::deleteRow(int r)
{
    if (r < 0 || r >= rows())
        return;
    // Removing the last row would break the invariant, so it is cleared instead.
    if (r == rows() - 1) {
        setRow(r, TEntryRow {});
        return;
    }
    beginRemoveRows(QModelIndex(), r, r);
    FRows.remove(r);
    endRemoveRows();
}

void EntryTable::sortByColumn(int column, const RowComparer& comparer)
{
    const int n = rows() - 1;
    // n counts entries only; fewer than two leave nothing to sort.
    if (n < 2)
        return;
    // Each key is computed once. A stable sort by "compares before" gives the same order
    // as inserting every row above the first row that sorts after it.
    std::vector<RowComparer::Key> keys;
    keys.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        keys.push_back(comparer.key(FRows.at(i)));
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // stable_sort keeps rows with equal keys in their current order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return comparer.compare(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)], column) < 0;
    });
    Q_EMIT layoutAboutToBeChanged();
    QList<TEntryRow> sorted;
    sorted.reserve(FRows.size());
    for (int i : order)
        sorted.append(std::move(FRows[i]));
    sorted.append(std::move(FRows.last()));
    // Persistent indexes, such as the views' selection and current cell, are moved to the rows'
    // new places.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    std::vector<int> newPos(static_cast<size_t>(n));
    // newPos inverts order: order [2, 0, 1] gives newPos[2] = 0, newPos[0] = 1, newPos[1] = 2.
    for (int i = 0; i < n; ++i)
        newPos[static_cast<size_t>(order[static_cast<size_t>(i)])] = i;
    for (const QModelIndex& idx : before)
        after.append(idx.row() < n ? index(newPos[static_cast<size_t>(idx.row())], idx.column()) : idx);
    FRows = std::move(sorted);
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
}

int EntryTable::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows();
}

int EntryTable::columnCount(const QModelIndex& parent) const
{
    // Package mode drops ColFlag, which is the last column, so the other indexes stay valid.
    return parent.isValid() ? 0 : (FPackageMode ? 3 : 4);
}

QVariant EntryTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const QString text = cell(index.row(), index.column());
    // Only a non-empty flag cell is a check box; an empty one, as on the new row, shows nothing.
    const bool flag = index.column() == ColFlag && !text.isEmpty();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text;
    case Qt::CheckStateRole:
        // The flag is drawn as a check box: ticked for a private entry.
        return flag ? QVariant(text == PrivateFlag() ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::AccessibleTextRole: {
        // What a screen reader says of a cell: its column and its text ("Datum: 5. 3. 1950");
        // the flag by its column's name alone, its state is the check box's.
        const QString column = headerData(index.column(), Qt::Horizontal).toString();
        if (flag || text.isEmpty())
            return column;
        return column + QStringLiteral(": ") + text;
    }
    default:
        return {};
    }
}

bool EntryTable::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Columns beyond the count are rejected, so in package mode the flag cannot be set through the
    // model.
    if (!index.isValid() || role != Qt::EditRole || index.column() >= columnCount())
        return false;
    setCell(index.row(), index.column(), value.toString());
    return true;
}

QVariant EntryTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical) {
        // Row headers, which the grid does not show: what a screen reader says of a row.
        if (section < 0 || section >= rows())
            return {};
        // With 3 rows, sections 0 and 1 read "1" and "2", and section 2 the new-row label.
        return section == rows() - 1 ? EntryTableTexts::kNewRow : QString::number(section + 1);
    }
    switch (section) {
    case ColDate:
        return EntryTableTexts::kDate;
    case ColType:
        return EntryTableTexts::kKind;
    case ColName:
        return EntryTableTexts::kName;
    case ColFlag:
        return FPackageMode ? QVariant() : QVariant(EntryTableTexts::kPrivate);
    default:
        return {};
    }
}

Qt::ItemFlags EntryTable::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    // The flag's check box is toggled by the overview itself; the mark tells assistive
    // technology that the cell is one.
    if (index.column() == ColFlag && !cell(index.row(), index.column()).isEmpty())
        return flags | Qt::ItemIsUserCheckable;
    return flags;
}
