#pragma once
// The cells of a grid: the model under every SpreadGrid (see SpreadGrid.h
// for how a list of many rows is held without a copy).
#include "db/Recordset.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// How a column shows its cells.
struct GridColumnFormat {
    enum class Kind { Text, Number };
    Kind kind = Kind::Text;
    int decimals = 0; // Number: fixed decimal places ("12.5" shows "12.50")
};

// One grid column taken from a record-set field when rows are loaded.
struct GridColumnSource {
    QString field;     // the field's name, any case
    QString nullText;  // what a Null shows ("" or the one blank of some lists)
    // Optional: turns a non-Null value into the cell's value (a price in
    // hundredths into money, ...). The result is shown as text.
    std::function<QVariant(const QVariant&)> convert;
};

// The cells of one grid: text cells, column titles and column formats.
// Rows and columns of the public calls count from 1, as the windows do.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    int MaxRows() const { return int(rows_.size()); }
    int MaxCols() const { return cols_; }
    void SetMaxRows(int rows);
    void SetMaxCols(int cols);

    // The cell as stored, and as shown (a Number column with its decimals).
    QString CellValue(int row, int col) const;
    QString CellText(int row, int col) const;
    // Writes outside the grid are ignored, as on a sheet.
    void SetCellText(int row, int col, const QString& text);
    // Every row of the column holds text, as if it was written into each
    // cell (later writes to single cells still win); one text is kept for
    // the whole column.
    void SetColumnText(int col, const QString& text);
    // Every cell empty; size, titles and formats stay.
    void ClearCells();

    // A cell of plain text shows its value as written, whatever the
    // column's format; col -1 makes every cell of the row plain text.
    void SetPlainTextCell(int row, int col);
    bool IsPlainTextCell(int row, int col) const;

    // Blank rows before row: the rows below move down and the last rows
    // leave the grid; MaxRows does not change (raise it first to keep them).
    void InsertRows(int row, int count);
    // Removes rows: the rows below move up and blank rows fill the end;
    // MaxRows does not change.
    void DeleteRows(int row, int count);

    // Column titles; a column without one shows its letter (A, B, ...).
    QString ColumnTitle(int col) const;
    void SetColumnTitle(int col, const QString& title);
    void SetColumnTitles(const QStringList& titles); // columns 1, 2, ...

    GridColumnFormat ColumnFormat(int col) const;
    void SetColumnFormat(int col, const GridColumnFormat& format);

    // Whether the user may type into cells (off: lists are read-only).
    void SetEditable(bool editable) { editable_ = editable; }
    bool Editable() const { return editable_; }

    // Replaces every row in one step: row i of the grid is rows[i - 1],
    // column j takes columns[j - 1] of it. MaxRows becomes the row count;
    // MaxCols grows to the number of columns when it is smaller.
    void LoadRows(const QStringList& fieldNames, const std::vector<std::vector<QVariant>>& rows,
                  const std::vector<GridColumnSource>& columns);
    // The same from a record set: the grid shares its values (see
    // Recordset::Share), so the record set may go once this returns.
    void LoadRecordset(const Recordset& rs, const std::vector<GridColumnSource>& columns);
    // Puts the loaded rows in the order "ORDER BY fields" of the loaded
    // record set gives (see Recordset::OrderedRows), without a query: a
    // list changes its order at once. Written cells move with their rows;
    // rows that hold no loaded record follow in their order. False, and
    // nothing moves, when nothing is loaded or a field is not loaded or is
    // a late column (see LateColumns): the caller reads the list again.
    bool OrderRows(const QStringList& fields);

    // The letter name of a column: A .. Z, AA, AB, ...
    static QString ColumnLetters(int col);

private:
    bool inside(int row, int col) const { return row >= 1 && row <= MaxRows() && col >= 1 && col <= cols_; }
    QString displayText(const QString& value, int col) const;

    // Where a grid row's cells come from: a row of the loaded record set
    // and the cells written into it, each -1 when there is none.
    struct RowSlot {
        qint32 source = -1;
        qint32 edits = -1;
    };
    // The cells of a row written by SetCellText, and its plain text cells.
    struct RowEdits {
        std::vector<QString> cells;
        std::vector<bool> written;
        std::vector<bool> plain;
    };
    void loadSource(std::shared_ptr<const Recordset> source, const std::vector<GridColumnSource>& columns);
    QString sourceValue(int sourceRow, int col) const;
    void readLateAround(int row) const;
    const RowEdits* editsOf(int row) const;
    RowEdits& writableEditsOf(int row);
    void releaseEdits(RowSlot& slot);

    std::vector<RowSlot> rows_;
    std::vector<RowEdits> edits_;
    std::vector<qint32> freeEdits_;
    std::shared_ptr<const Recordset> source_;
    std::vector<int> sourceFields_;               // per column: its field in source_, -1 none
    std::vector<GridColumnSource> sourceColumns_; // per column: how a field becomes text
    std::vector<std::optional<QString>> columnTexts_;
    int cols_ = 0;
    std::vector<QString> titles_;
    std::vector<GridColumnFormat> formats_;
    bool editable_ = false;
};
