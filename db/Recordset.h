#pragma once
// Static record sets: what a query read, held in memory, and the columns a
// list reads only when one of their values is asked for.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

struct RecordsetStore;
class LateSource;
class Recordset;

// Columns of a list that are read only when one of their values is asked
// for: a list of a whole table keeps its few short columns and reads its
// long texts by the rows' rowids, a block of rows at a time, holding a few
// blocks. The list's statement selects the rows' rowid (named by key).
// Rowids change when the table is compacted, so such a list is read anew
// after anything that writes; until then a rowid that no longer holds the
// row (deleted, or taken by another row: see check) reads as Null, and
// nothing can be read once the database is closed or another one opened.
struct LateColumns {
    QString table;       // the table the statement lists
    QStringList columns; // read late; they follow the statement's own columns
    QString key = QStringLiteral("rowid"); // the statement's column of rowids
    // A column of the statement (its key) that must still hold the same
    // value in the table for the late values to count ("" none).
    QString check;
    int blockRows = 256; // rows read together; far below the engine's 999 parameters
    int heldBlocks = 8;  // blocks held at once; the least recently used goes
};

// A static, in-memory snapshot of a SELECT. Null is kept apart from "".
// Moving past EOF/BOF and reading a field at EOF/BOF throws
// AppError(ErrNo::NoCurrentRecord); an unknown field name throws too.
class Recordset {
public:
    Recordset(QStringList columns, std::vector<std::vector<QVariant>> rows);

    int RecordCount() const;
    bool Eof() const;
    bool Bof() const;
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    int AbsolutePosition() const;          // 1-based; 0 at BOF/EOF
    void SetAbsolutePosition(int position); // 1-based

    int FieldCount() const;
    QString FieldName(int index) const;
    // Field of the current row by case-insensitive name or by index.
    QVariant Field(const QString& name) const;
    QVariant Field(int index) const;
    bool IsNull(const QString& name) const;
    // The field as text; Null reads as "".
    QString Text(const QString& name) const;

    const QStringList& Columns() const { return columns_; }
    // Every row as values (built on first use when the snapshot was filled
    // by a Builder).
    const std::vector<std::vector<QVariant>>& Rows() const;
    // One value by its place (row and column from 0), without moving the
    // current record and without building Rows().
    QVariant Value(int row, int column) const;
    // A second record set on the same values: nothing is copied, and the
    // values live as long as either set does (a grid keeps its rows so).
    std::shared_ptr<const Recordset> Share() const;
    // The row numbers (from 0) in the order "ORDER BY" on these columns
    // gives when no column has a collation of its own: Null first, then
    // numbers by value, then texts byte by byte of their UTF-8 (a text
    // before a longer one it starts), then blobs the same way. Rows equal in
    // every column keep their order here, so callers that need one order
    // name a key column last, as their statement does.
    // A late column (see LateColumns) cannot be ordered here: an empty list.
    std::vector<int> OrderedRows(const std::vector<int>& columns) const;

    // Late columns: whether a column is one, whether a row's late values
    // are held now, and how many rows' are. Reading a late value that is
    // not held reads the block of rows around it; a caller that knows which
    // rows are shown together reads them as one block (at most blockRows)
    // with ReadLate first.
    bool IsLateColumn(int column) const;
    bool HoldsLate(int row) const;
    int LateRowsHeld() const;
    int LateBlockRows() const;
    void ReadLate(const std::vector<int>& rows) const;

    // Fills a snapshot value by value, row by row, in one compact block of
    // memory instead of a QVariant per value; fields become QVariants only
    // when read.
    class Builder {
    public:
        explicit Builder(QStringList columns);
        ~Builder();
        void addNull();
        void addText(const char* utf8, int bytes);
        void addInteger(qint64 value);
        void addReal(double value);
        void addBlob(const char* data, int bytes);
        std::unique_ptr<Recordset> finish();

    private:
        QStringList columns_;
        std::shared_ptr<RecordsetStore> store_;
    };

private:
    friend class Builder;
    friend std::unique_ptr<Recordset> SelectRows(const QString&, const QVariantList&, const LateColumns&);
    Recordset(QStringList columns, std::shared_ptr<const RecordsetStore> store);
    int columnIndex(const QString& name) const;
    int currentIndex() const;            // the current row; throws at BOF/EOF
    QVariant value(int row, int column) const;

    QStringList columns_;
    // The column of each name looked up so far, as columnIndex found it: a
    // send reads every field of every record by name, and a search that
    // folds case over all columns for each of them costs more than the
    // record itself.
    mutable QHash<QString, int> columnOfName_;
    std::shared_ptr<const RecordsetStore> store_; // set: values live here
    // Otherwise here; with a store, the values as QVariants once Rows() asked.
    mutable std::shared_ptr<std::vector<std::vector<QVariant>>> rows_;
    int rowCount_ = 0;
    int pos_ = 0; // 0-based; -1 BOF, rowCount_ EOF
    // Late columns: columns_ from earlyColumns_ on are read by late_.
    std::shared_ptr<LateSource> late_;
    int earlyColumns_ = 0;
};

// The reader of a list's late columns (see LateColumns): the data access
// supplies it, so that a record set needs no connection of its own.
class LateSource {
public:
    virtual ~LateSource() = default;
    // The late column's value of a row (column from 0 among the late ones).
    virtual QVariant value(const Recordset& rs, int row, int column) = 0;
    virtual bool holds(int row) const = 0;
    virtual void read(const Recordset& rs, std::vector<int> rows) = 0;
    virtual int rowsHeld() const = 0;
    virtual int blockRows() const = 0;
};
