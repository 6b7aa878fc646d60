/*
 * Backs a grid with a Qt table model whose 1-based public calls wrap the 0-based QModelIndex
 * interface. Each grid row is a RowSlot that points at a record of a shared, read-only Recordset
 * and at an optional RowEdits entry in the edits_ pool. Released entries are reused through
 * freeEdits_. A cell's value comes first from text written into that cell, then from a
 * whole-column text, then from the record's field through its GridColumnSource. Late columns are
 * fetched a block of rows at a time. Loading, clearing and reordering reset the model; other
 * changes emit signals for the changed range.
 */
#include "grid/GridModel.h"

#include "core/AppError.h"
#include "core/ByteText.h"

#include <QDir>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <limits>

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows and columns.
    return parent.isValid() ? 0 : MaxRows();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cols_;
}

QString GridModel::displayText(const QString& value, int col) const
{
    // Blank values show nothing. A trimmed value that parses as a double shows with the column's
    // fixed decimals: "12.5" with 2 decimals gives "12.50", and negative decimals count as 0.
    // Anything else in a Number column shows empty, while Text columns return the value untouched.
    const GridColumnFormat format = ColumnFormat(col);
    if (format.kind == GridColumnFormat::Kind::Text)
        return value;
    if (TrimBlanks(value).isEmpty())
        return QString();
    bool ok = false;
    const double number = TrimBlanks(value).toDouble(&ok);
    return ok ? QString::number(number, 'f', std::max(0, format.decimals)) : QString();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // Qt indexes count from 0, the grid's calls from 1.
    const int row = index.row() + 1;
    const int col = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
        // The view shows the formatted text, but an editor starts from the stored value, so
        // editing a Number cell does not round it to the column's decimals.
        return CellText(row, col);
    case Qt::EditRole:
        return CellValue(row, col);
    case Qt::TextAlignmentRole:
        if (ColumnFormat(col).kind == GridColumnFormat::Kind::Number)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return ColumnTitle(section + 1);
    return QString::number(section + 1);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (editable_)
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // Every edit is stored as text through SetCellText, which emits dataChanged itself.
    SetCellText(index.row() + 1, index.column() + 1, value.toString());
    return true;
}

void GridModel::SetMaxRows(int rows)
{
    rows = std::max(0, rows);
    const int old = MaxRows();
    if (rows > old) {
        // New rows are blank slots with no record and no edits; removed rows first hand their edit
        // entries back to the free list so the pool can reuse them.
        beginInsertRows(QModelIndex(), old, rows - 1);
        rows_.resize(std::size_t(rows));
        endInsertRows();
    } else if (rows < old) {
        beginRemoveRows(QModelIndex(), rows, old - 1);
        for (auto slot = rows_.begin() + rows; slot != rows_.end(); ++slot)
            releaseEdits(*slot);
        rows_.resize(std::size_t(rows));
        endRemoveRows();
    }
}

void GridModel::SetMaxCols(int cols)
{
    cols = std::max(0, cols);
    if (cols > cols_) {
        beginInsertColumns(QModelIndex(), cols_, cols - 1);
        cols_ = cols;
        endInsertColumns();
    } else if (cols < cols_) {
        beginRemoveColumns(QModelIndex(), cols, cols_ - 1);
        // Edits, plain flags, field mappings and column texts past the new width are cut off;
        // titles_ and formats_ keep entries for columns beyond cols_.
        cols_ = cols;
        // A column that comes back later comes back empty.
        for (RowEdits& edits : edits_) {
            if (int(edits.cells.size()) > cols) {
                edits.cells.resize(std::size_t(cols));
                edits.written.resize(std::size_t(cols));
            }
            if (int(edits.plain.size()) > cols)
                edits.plain.resize(std::size_t(cols));
        }
        if (int(sourceFields_.size()) > cols)
            sourceFields_.resize(std::size_t(cols));
        if (int(columnTexts_.size()) > cols)
            columnTexts_.resize(std::size_t(cols));
        endRemoveColumns();
    }
}

const GridModel::RowEdits* GridModel::editsOf(int row) const
{
    // The row must lie in 1..MaxRows; nullptr means the row has never been written or marked.
    const qint32 at = rows_[std::size_t(row - 1)].edits;
    return at >= 0 ? &edits_[std::size_t(at)] : nullptr;
}

GridModel::RowEdits& GridModel::writableEditsOf(int row)
{
    RowSlot& slot = rows_[std::size_t(row - 1)];
    // A row gets its edits entry on its first write, reusing a released index before growing
    // edits_. Indexes held in RowSlot stay valid because edits_ only shrinks in ClearCells or a
    // load, which reset every row as well.
    if (slot.edits < 0) {
        if (!freeEdits_.empty()) {
            slot.edits = freeEdits_.back();
            freeEdits_.pop_back();
        } else {
            slot.edits = qint32(edits_.size());
            edits_.emplace_back();
        }
    }
    return edits_[std::size_t(slot.edits)];
}

void GridModel::releaseEdits(RowSlot& slot)
{
    if (slot.edits < 0)
        return;
    // The entry is emptied instead of erased so that the indexes held by other rows keep pointing
    // at their own entries.
    edits_[std::size_t(slot.edits)] = RowEdits();
    freeEdits_.push_back(slot.edits);
    slot.edits = -1;
}

QString GridModel::sourceValue(int sourceRow, int col) const
{
    // Empty when nothing is loaded or the column has no mapping entry. A column whose field was
    // not found (-1) reads as Null and shows its nullText; a convert result is shown through
    // QVariant::toString.
    if (!source_ || std::size_t(col) > sourceFields_.size())
        return QString();
    const int field = sourceFields_[std::size_t(col - 1)];
    const GridColumnSource& column = sourceColumns_[std::size_t(col - 1)];
    const QVariant value = field >= 0 ? source_->Value(sourceRow, field) : QVariant();
    if (value.isNull())
        return column.nullText;
    if (column.convert)
        return column.convert(value).toString();
    return value.toString();
}

QString GridModel::CellValue(int row, int col) const
{
    if (!inside(row, col))
        return QString();
    const std::size_t at = std::size_t(col - 1);
    // Precedence: text written into this cell, then the column text from SetColumnText, then the
    // loaded record. A row with no record and neither text reads empty.
    if (const RowEdits* edits = editsOf(row); edits && at < edits->written.size() && edits->written[at])
        return edits->cells[at];
    if (at < columnTexts_.size() && columnTexts_[at])
        return *columnTexts_[at];
    const qint32 source = rows_[std::size_t(row - 1)].source;
    if (source < 0)
        return QString();
    // Before a late column of a record that the source does not yet hold is read, the whole block
    // around the row is fetched.
    if (at < sourceFields_.size() && source_->IsLateColumn(sourceFields_[at]) && !source_->HoldsLate(source))
        readLateAround(row);
    return sourceValue(source, col);
}

// Late values are read for the rows around a grid row as the grid shows
// them, so that drawing, printing or exporting a list in any order reads
// each block of rows once.
void GridModel::readLateAround(int row) const
{
    const int block = source_->LateBlockRows();
    // With a block of 100, grid row 250 gives first 200 and end 300 (or MaxRows when smaller), so
    // grid rows 201 to 300 are read together; rows holding no record are left out.
    const int first = (row - 1) / block * block;
    const int end = std::min(first + block, MaxRows());
    std::vector<int> records;
    records.reserve(std::size_t(end - first));
    for (int r = first; r < end; ++r)
        if (rows_[std::size_t(r)].source >= 0)
            records.push_back(rows_[std::size_t(r)].source);
    source_->ReadLate(records);
}

QString GridModel::CellText(int row, int col) const
{
    // Plain text cells skip the column's number format.
    if (IsPlainTextCell(row, col))
        return CellValue(row, col);
    return displayText(CellValue(row, col), col);
}

bool GridModel::IsPlainTextCell(int row, int col) const
{
    if (!inside(row, col))
        return false;
    const RowEdits* edits = editsOf(row);
    // A plain vector shorter than col means that cell was never marked.
    return edits && std::size_t(col) <= edits->plain.size() && edits->plain[std::size_t(col - 1)];
}

void GridModel::SetPlainTextCell(int row, int col)
{
    if (row < 1 || row > MaxRows())
        return;
    if (col == -1) {
        // Marks every current column. Columns added later are not covered, since IsPlainTextCell
        // treats positions past the vector as unmarked.
        writableEditsOf(row).plain.assign(std::size_t(cols_), true);
        if (cols_ > 0)
            emit dataChanged(index(row - 1, 0), index(row - 1, cols_ - 1));
        return;
    }
    if (!inside(row, col))
        return;
    auto& plain = writableEditsOf(row).plain;
    // The vector grows to the full width at once, so later marks in the row need no resize.
    if (plain.size() < std::size_t(col))
        plain.resize(std::size_t(cols_), false);
    plain[std::size_t(col - 1)] = true;
    emit dataChanged(index(row - 1, col - 1), index(row - 1, col - 1));
}

void GridModel::InsertRows(int row, int count)
{
    const int rows = MaxRows();
    if (row < 1 || row > rows || count < 1)
        return;
    // count is capped at the rows from row to the end: inserting 5 rows at row 8 of 10 makes 3
    // blank rows replace rows 8 to 10.
    count = std::min(count, rows - row + 1);
    // The rows below move down; the last ones leave the grid.
    for (auto slot = rows_.end() - count; slot != rows_.end(); ++slot)
        releaseEdits(*slot);
    const auto at = rows_.begin() + (row - 1);
    // The last count rows released their edits before the shift so their pool entries return to
    // the free list; their records leave the grid.
    std::move_backward(at, rows_.end() - count, rows_.end());
    std::fill(at, at + count, RowSlot());
    // One dataChanged covers every shifted row instead of insert signals, since the row count
    // stays the same.
    emit dataChanged(index(row - 1, 0), index(rows - 1, std::max(0, cols_ - 1)));
}

void GridModel::DeleteRows(int row, int count)
{
    const int rows = MaxRows();
    if (row < 1 || row > rows || count < 1)
        return;
    count = std::min(count, rows - row + 1);
    // The rows below move up; blank rows fill the end.
    const auto at = rows_.begin() + (row - 1);
    // Edits of the deleted rows are released first; the later rows then shift up over them,
    // carrying their records and edits.
    for (auto slot = at; slot != at + count; ++slot)
        releaseEdits(*slot);
    std::move(at + count, rows_.end(), at);
    std::fill(rows_.end() - count, rows_.end(), RowSlot());
    emit dataChanged(index(row - 1, 0), index(rows - 1, std::max(0, cols_ - 1)));
}

void GridModel::SetCellText(int row, int col, const QString& text)
{
    if (!inside(row, col))
        return;
    RowEdits& edits = writableEditsOf(row);
    if (edits.cells.size() < std::size_t(col)) {
        // cells and written grow together to the full width on the first write that needs them, so
        // both always have the same length.
        edits.cells.resize(std::size_t(cols_));
        edits.written.resize(std::size_t(cols_), false);
    }
    edits.cells[std::size_t(col - 1)] = text;
    edits.written[std::size_t(col - 1)] = true;
    const QModelIndex at = index(row - 1, col - 1);
    emit dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
}

void GridModel::SetColumnText(int col, const QString& text)
{
    if (col < 1 || col > cols_)
        return;
    const std::size_t at = std::size_t(col - 1);
    if (columnTexts_.size() <= at)
        columnTexts_.resize(std::size_t(cols_));
    columnTexts_[at] = text;
    // Earlier writes in this column are discarded so the new column text shows in every row; only
    // later SetCellText calls override it again.
    for (RowEdits& edits : edits_) {
        if (at < edits.written.size()) {
            edits.written[at] = false;
            edits.cells[at] = QString();
        }
    }
    if (MaxRows() > 0)
        emit dataChanged(index(0, col - 1), index(MaxRows() - 1, col - 1), {Qt::DisplayRole, Qt::EditRole});
}

void GridModel::ClearCells()
{
    beginResetModel();
    // Rows keep their count but lose their record and edits. The loaded source and its mappings
    // are dropped, while titles_, formats_ and cols_ stay.
    std::fill(rows_.begin(), rows_.end(), RowSlot());
    edits_.clear();
    freeEdits_.clear();
    source_.reset();
    sourceFields_.clear();
    sourceColumns_.clear();
    columnTexts_.clear();
    endResetModel();
}

QString GridModel::ColumnLetters(int col)
{
    QString letters;
    // Bijective base 26. For col 28, (28-1)%26 = 1 prepends 'B', then n = 27/26 = 1 prepends 'A',
    // giving "AB". Col 26 gives "Z", and 0 or below gives an empty string.
    for (int n = col; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

QString GridModel::ColumnTitle(int col) const
{
    // Entries added by resize are null and fall back to the letters. SetColumnTitle stores a null
    // title as an empty one, so any title set, even an empty one, replaces the letter.
    if (col >= 1 && std::size_t(col) <= titles_.size() && !titles_[std::size_t(col - 1)].isNull())
        return titles_[std::size_t(col - 1)];
    return ColumnLetters(col);
}

void GridModel::SetColumnTitle(int col, const QString& title)
{
    if (col < 1)
        return;
    // Titles may be set for columns not yet in the grid and show once MaxCols reaches them; only
    // columns inside the grid signal a header change.
    if (titles_.size() < std::size_t(col))
        titles_.resize(std::size_t(col));
    titles_[std::size_t(col - 1)] = title.isNull() ? QStringLiteral("") : title;
    if (col <= cols_)
        emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
}

void GridModel::SetColumnTitles(const QStringList& titles)
{
    for (int j = 0; j < titles.size(); ++j)
        SetColumnTitle(j + 1, titles.at(j));
}

GridColumnFormat GridModel::ColumnFormat(int col) const
{
    if (col >= 1 && std::size_t(col) <= formats_.size())
        return formats_[std::size_t(col - 1)];
    return GridColumnFormat();
}

void GridModel::SetColumnFormat(int col, const GridColumnFormat& format)
{
    if (col < 1)
        return;
    // As with titles, formats may be stored beyond cols_; an unset column reads as the default
    // Text format.
    if (formats_.size() < std::size_t(col))
        formats_.resize(std::size_t(col));
    formats_[std::size_t(col - 1)] = format;
    if (col <= cols_ && MaxRows() > 0)
        emit dataChanged(index(0, col - 1), index(MaxRows() - 1, col - 1));
}

void GridModel::LoadRows(const QStringList& fieldNames, const std::vector<std::vector<QVariant>>& rows,
                         const std::vector<GridColumnSource>& columns)
{
    loadSource(std::make_shared<const Recordset>(fieldNames, rows), columns);
}

void GridModel::LoadRecordset(const Recordset& rs, const std::vector<GridColumnSource>& columns)
{
    loadSource(rs.Share(), columns);
}

bool GridModel::OrderRows(const QStringList& fields)
{
    if (!source_ || fields.isEmpty())
        return false;
    std::vector<int> fieldIndexes;
    const QStringList& names = source_->Columns();
    for (const QString& field : fields) {
        const auto found = std::find_if(names.begin(), names.end(), [&](const QString& name) {
            return name.compare(field, Qt::CaseInsensitive) == 0;
        });
        // Field names match case-insensitively. A missing or late field makes the call return
        // false before anything moves.
        if (found == names.end() || source_->IsLateColumn(int(found - names.begin())))
            return false;
        fieldIndexes.push_back(int(found - names.begin()));
    }
    const std::vector<int> order = source_->OrderedRows(fieldIndexes);

    // The grid row of each record (rows may have been inserted or deleted
    // since the load); -1 for a record no row holds.
    std::vector<qint32> rowOfRecord(order.size(), -1);
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].source >= 0 && std::size_t(rows_[r].source) < order.size())
            rowOfRecord[std::size_t(rows_[r].source)] = qint32(r);
    std::vector<RowSlot> ordered;
    ordered.reserve(rows_.size());
    // Rows with records follow the record set's order and carry their edits; rows without records
    // keep their relative order at the end. With records ordered 2,0,1 and rows [r0, r1, blank,
    // r2], the result is [r2, r0, r1, blank].
    for (int record : order)
        if (const qint32 r = rowOfRecord[std::size_t(record)]; r >= 0)
            ordered.push_back(rows_[std::size_t(r)]);
    for (const RowSlot& slot : rows_)
        if (slot.source < 0)
            ordered.push_back(slot);

    // A reset instead of row moves, since any row may have changed place.
    beginResetModel();
    rows_ = std::move(ordered);
    endResetModel();
    return true;
}

void GridModel::loadSource(std::shared_ptr<const Recordset> source, const std::vector<GridColumnSource>& columns)
{
    // Columns grow first so fieldOf covers every grid column. A grid column beyond the given
    // columns, or whose field the record set lacks, keeps -1, and the first case-insensitive match
    // wins.
    if (int(columns.size()) > cols_)
        SetMaxCols(int(columns.size()));

    // Where each grid column's field sits in a record-set row (-1: none).
    const QStringList& fieldNames = source->Columns();
    std::vector<int> fieldOf(std::size_t(cols_), -1);
    for (std::size_t j = 0; j < columns.size(); ++j) {
        for (int k = 0; k < fieldNames.size(); ++k) {
            if (fieldNames.at(k).compare(columns[j].field, Qt::CaseInsensitive) == 0) {
                fieldOf[j] = k;
                break;
            }
        }
    }

    // Every earlier edit, plain flag and column text is dropped while titles and formats stay;
    // MaxRows becomes the record count and grid row i reads record i-1.
    beginResetModel();
    const int count = source->RecordCount();
    source_ = std::move(source);
    sourceFields_ = std::move(fieldOf);
    sourceColumns_ = columns;
    // Padded to the grid width so sourceValue can index it for any mapped column.
    sourceColumns_.resize(std::size_t(cols_));
    rows_.assign(std::size_t(count), RowSlot());
    for (int i = 0; i < count; ++i)
        rows_[std::size_t(i)].source = i;
    edits_.clear();
    freeEdits_.clear();
    columnTexts_.clear();
    endResetModel();
}
