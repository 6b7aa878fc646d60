#pragma once
// The rows a record builder reads, without the database: RowSource is what
// the builders see, RecordsetRows feeds them from a core Recordset (and moves
// that set, as the callers expect), MapRows from plain values (tests, the
// benchmark, callers that already hold the values).
#include <QString>
#include <map>
#include <optional>
#include <vector>

class Recordset;

class RowSource {
public:
    virtual ~RowSource() = default;
    // Positions on the row at 0-based index in the set's order. Throws
    // AppError(ErrNo::NoCurrentRecord) when the set has no such row.
    virtual void MoveTo(int index) = 0;
    // One row forward; past the last row there is no current row.
    virtual void MoveNext() = 0;
    // A column of the current row (case-insensitive name); std::nullopt for
    // NULL. Throws AppError(ErrNo::NoCurrentRecord) without a current row.
    virtual std::optional<QString> Value(const QString& column) const = 0;
};

// Adapter over the caller's record set: moves the set itself.
class RecordsetRows : public RowSource {
public:
    explicit RecordsetRows(Recordset& records) : records_(records) {}
    void MoveTo(int index) override;
    void MoveNext() override;
    std::optional<QString> Value(const QString& column) const override;

private:
    Recordset& records_;
};

// Rows held as values. A column missing from a row reads as NULL.
class MapRows : public RowSource {
public:
    using Row = std::map<QString, std::optional<QString>>;
    MapRows() = default;
    explicit MapRows(std::vector<Row> rows) : rows_(std::move(rows)) {}
    void Add(Row row) { rows_.push_back(std::move(row)); }
    int Count() const { return static_cast<int>(rows_.size()); }
    int Position() const { return pos_; }  // 0-based; Count() past the end

    void MoveTo(int index) override;
    void MoveNext() override;
    std::optional<QString> Value(const QString& column) const override;

private:
    std::vector<Row> rows_;
    int pos_ = 0;
};
