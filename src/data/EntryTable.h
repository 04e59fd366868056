#pragma once
#include "data/Anniversary.h"

#include <QAbstractTableModel>
#include <QList>

// The column headers of the list.
namespace EntryTableTexts {
inline const QString kDate = QStringLiteral("Datum");
inline const QString kKind = QStringLiteral("Typ");
inline const QString kName = QStringLiteral("Jméno, výročí");
inline const QString kPrivate = QStringLiteral("Osobní");
// The row header of the empty last row, where a new entry is typed (others: the number).
inline const QString kNewRow = QStringLiteral("Nový záznam");
} // namespace EntryTableTexts

// The rows of the overview's list: four text cells per row (date, kind name, name,
// "PRIVATE"/"PUBLIC") and always one empty last row where a new entry is typed, which
// is never stored or counted. The grid window is a view of this model.
class EntryTable : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColDate = 0, ColType = 1, ColName = 2, ColFlag = 3 };

    explicit EntryTable(QObject* parent = nullptr);

    // Package mode: the flag column is absent and every row is public.
    void setPackageMode(bool on);
    bool packageMode() const { return FPackageMode; }

    // Empties the list: one empty row.
    void ClearRows();
    // Number of entries: the rows without the empty last row.
    int RecordCount() const { return static_cast<int>(FRows.size()) - 1; }

    int rows() const { return static_cast<int>(FRows.size()); }
    const TEntryRow& row(int r) const { return FRows.at(r); }
    const QList<TEntryRow>& allRows() const { return FRows; }
    QString cell(int r, int column) const;
    // A cell as the user typed it, kept in composed form (NFC); setData edits through it.
    void setCell(int r, int column, const QString& text);
    // Rows and entries as given (a loaded name keeps the very characters of its file).
    void setRow(int r, const TEntryRow& row);

    // Fills the empty last row and adds a new empty one after it.
    void appendEntry(const TEntryRow& row);
    // The same for many rows at once (one model notification).
    void appendEntries(QList<TEntryRow> rows);

    // A new empty last row after the one the user has started to type into.
    void appendEmptyRow();
    // An empty row at r; the rows from r move down by one.
    void insertEmptyRow(int r);
    // Removes row r; when r is the empty last row the list stays as it was except
    // that the last row is cleared.
    void deleteRow(int r);

    // Stable ascending sort of every row but the empty last one by a header column,
    // with the result of moving each row above the first row that sorts after it.
    void sortByColumn(int column, const RowComparer& comparer);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<TEntryRow> FRows;
    bool FPackageMode = false;
};
