/*
 * Keeps the main database's connection state in one file-level ConnectionState and sends every
 * read and write through it. SelectRows takes a snapshot through ForRecordset, which needs only a
 * path the object carries, while RunSql and RunSqlAll need the object connected. Actions given to
 * BeforeMainDatabaseChanges run in order before each connect and each close. With late columns, a
 * snapshot gets a LateReader that fetches those columns by rowid for a block of rows at a time,
 * holds a bounded number of blocks and evicts the least recently used one. MainDbChangeStamp
 * records write counts and the data version, so callers can tell whether earlier reads still hold.
 */
#include "db/DataAccess.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/ByteText.h"
#include "db/ConnectionState.h"
#include "db/DbSchema.h"
#include "db/Recordset.h"
#include "db/SqlDb.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <sqlite3.h>

// Supplies a snapshot's late columns on demand: one SELECT by rowid fills a whole block of
// records, and later cells of those records are served from the held blocks.
class LateReader : public LateSource {
public:
    LateReader(const LateColumns& late, std::weak_ptr<sqldb::Connection> connection, int keyColumn,
               int checkColumn);

    QVariant value(const Recordset& rs, int row, int column) override;
    bool holds(int row) const override { return find(row).block != nullptr; }
    void read(const Recordset& rs, std::vector<int> rows) override;
    int rowsHeld() const override;
    int blockRows() const override { return blockRows_; }

private:
    // Rows are stored sorted by record number, and each place equals the row's index, because read
    // inserts them in order; find relies on this for its binary search.
    struct Block {
        std::vector<std::pair<int, int>> rows; // record number, its place in values
        std::vector<QVariant> values;          // row after row, width_ each
        quint64 lastUse = 0;
    };
    struct Found {
        Block* block = nullptr;
        int place = 0;
    };
    // Scans the blocks one by one and binary-searches each block's sorted rows; returns a null
    // block when no held block has the record.
    Found find(int row) const;
    Block& newBlock();
    void fill(const Recordset& rs, Block& block);

    // Held weakly, so the reader does not keep a connection alive; fill also checks that it is
    // still the main database's connection.
    std::weak_ptr<sqldb::Connection> connection_;
    QString select_; // up to "IN (": the placeholders follow
    int width_;
    int keyColumn_;
    int checkColumn_; // -1: none
    // Clamped to 1..999, so a request of 0 gives 1 and a request of 5000 gives 999.
    int blockRows_;
    size_t heldBlocks_;
    std::vector<std::unique_ptr<Block>> blocks_;
    // Ticks once per use, so the block with the smallest lastUse is the least recently used one.
    quint64 clock_ = 0;
};


// ------------------------------------------------------------ main database

namespace {

// The only connection object for the main database; every function in this file reads it or
// changes it.
ConnectionState DbConnection;

// A function-local static, so the list exists on first use whatever the order of static
// initialisation.
std::vector<std::function<void()>>& beforeMainDatabaseChanges()
{
    static std::vector<std::function<void()>> actions;
    return actions;
}

void runBeforeMainDatabaseChanges()
{
    for (const std::function<void()>& action : beforeMainDatabaseChanges())
        action();
}

} // namespace

void BeforeMainDatabaseChanges(std::function<void()> action)
{
    beforeMainDatabaseChanges().push_back(std::move(action));
}

void ConnectMainDatabase(Session& session)
{
    // Marks still to be stored belong to the database open now.
    runBeforeMainDatabaseChanges();
    // Cleared before Connect, so a throwing Connect leaves the session marked closed; it is set
    // again only after success.
    session.dbOpen = false;
    Connect(DbConnection, session.dbPath);
    session.dbOpen = true;
}

void CloseMainDatabase(const Session& session)
{
    runBeforeMainDatabaseChanges();
    // OpenAndClose keeps the path, so SelectRows still reads from this file after the close while
    // RunSql refuses.
    OpenAndClose(DbConnection, session.dbPath);
}

std::unique_ptr<Recordset> SelectRows(const QString& sql, const QVariantList& params)
{
    // Throws ConnectionInvalid when no path has ever been set.
    auto connection = ForRecordset(DbConnection);
    return sqldb::Snapshot(*connection, sql, params);
}

void RunSql(const QString& sql, const QVariantList& params)
{
    RunSqlAll({{sql, params}});
}

void RunSqlAll(const SqlWrites& writes)
{
    // Throws ConnectionClosed unless connected; all the writes then share one transaction.
    auto connection = Connected(DbConnection);
    sqldb::ExecuteAllInTransaction(*connection, writes);
}

std::shared_ptr<sqldb::Connection> MainDbConnection()
{
    return DbConnection.connected ? sqldb::Cached(DbConnection.path) : nullptr;
}

// The key and check columns are resolved to indexes once, and the late column names are appended
// after the snapshot's own columns.
std::unique_ptr<Recordset> SelectRows(const QString& sql, const QVariantList& params, const LateColumns& late)
{
    if (late.columns.isEmpty())
        return SelectRows(sql, params);
    auto connection = ForRecordset(DbConnection);
    std::unique_ptr<Recordset> rs = sqldb::Snapshot(*connection, sql, params);
    const int key = rs->columnIndex(late.key);
    const int check = late.check.isEmpty() ? -1 : rs->columnIndex(late.check);
    rs->late_ = std::make_shared<LateReader>(late, connection, key, check);
    rs->columns_ += late.columns;
    return rs;
}

LateReader::LateReader(const LateColumns& late, std::weak_ptr<sqldb::Connection> connection, int keyColumn,
                       int checkColumn)
    : connection_(std::move(connection))
    , width_(int(late.columns.size()))
    , keyColumn_(keyColumn)
    , checkColumn_(checkColumn)
    , blockRows_(std::clamp(late.blockRows, 1, 999))
    , heldBlocks_(size_t(std::max(1, late.heldBlocks)))
{
    // The order is rowid, then the check column if there is one, then the late columns; fill reads
    // by this order. With check C, columns A and B, and table T, this gives "SELECT rowid, C, A, B
    // FROM T WHERE rowid IN (".
    QStringList selected{QStringLiteral("rowid")};
    if (checkColumn_ >= 0)
        selected << late.check;
    selected += late.columns;
    select_ = QStringLiteral("SELECT ") + selected.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + late.table +
              QStringLiteral(" WHERE rowid IN (");
}

LateReader::Found LateReader::find(int row) const
{
    for (const auto& block : blocks_) {
        const auto at = std::lower_bound(block->rows.begin(), block->rows.end(), std::make_pair(row, 0));
        if (at != block->rows.end() && at->first == row)
            return {block.get(), at->second};
    }
    return {};
}

QVariant LateReader::value(const Recordset& rs, int row, int column)
{
    Found found = find(row);
    if (!found.block) {
        // The rows around it, as a list shows them before it is reordered.
        const int first = row / blockRows_ * blockRows_;
        std::vector<int> rows;
        for (int r = first; r < std::min(first + blockRows_, rs.RecordCount()); ++r)
            rows.push_back(r);
        read(rs, std::move(rows));
        found = find(row);
        // Still missing when the record lies outside the record set; the cell reads as Null.
        if (!found.block)
            return QVariant();
    }
    found.block->lastUse = ++clock_;
    // Values are laid out place after place, so place 2 with width 3 and column 1 reads index 7.
    return found.block->values[size_t(found.place) * size_t(width_) + size_t(column)];
}

void LateReader::read(const Recordset& rs, std::vector<int> rows)
{
    // Sorting, removing duplicates, and dropping records that are out of range or already held
    // keep each record in at most one block.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](int r) { return r < 0 || r >= rs.RecordCount() || holds(r); }),
               rows.end());
    // Only the lowest blockRows_ record numbers are kept.
    if (rows.size() > size_t(blockRows_))
        rows.resize(size_t(blockRows_));
    if (rows.empty())
        return;
    Block& block = newBlock();
    block.rows.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        block.rows.emplace_back(rows[i], int(i));
    // Starts every cell as Null, so the rows that fill skips or cannot match read as Null.
    block.values.assign(rows.size() * size_t(width_), QVariant());
    block.lastUse = ++clock_;
    try {
        fill(rs, block);
    } catch (const std::exception&) {
        // Drawing a list asks for its cells again and again: what cannot be
        // read stays Null rather than raising a box per cell.
        std::fill(block.values.begin(), block.values.end(), QVariant());
    }
}

LateReader::Block& LateReader::newBlock()
{
    // At the limit, the least recently used block is dropped before a new one is added; with two
    // held blocks, a third read evicts whichever was touched last the longest ago.
    if (blocks_.size() >= heldBlocks_) {
        auto oldest = std::min_element(blocks_.begin(), blocks_.end(),
                                       [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
        blocks_.erase(oldest);
    }
    blocks_.push_back(std::make_unique<Block>());
    return *blocks_.back();
}

// Reads the block's rows by their rowids. Only through the connection the
// list was read from while it is still the open database: a closed or
// another database leaves the values Null.
void LateReader::fill(const Recordset& rs, Block& block)
{
    const std::shared_ptr<sqldb::Connection> db = connection_.lock();
    // Compared by pointer against the current main connection, so a closed or reopened database
    // leaves the values Null.
    if (!db || db != MainDbConnection())
        return;
    QVariantList rowids;
    std::vector<std::pair<qint64, int>> placeOf; // rowid, place
    for (const auto& [row, place] : block.rows) {
        const QVariant rowid = rs.Value(row, keyColumn_);
        // Records without a key stay Null.
        if (rowid.isNull())
            continue;
        rowids << rowid;
        placeOf.emplace_back(rowid.toLongLong(), place);
    }
    if (rowids.isEmpty())
        return;
    // Sorted by rowid so that each result row is matched by binary search; several records sharing
    // one rowid all receive its values.
    std::sort(placeOf.begin(), placeOf.end());
    // One placeholder per rowid: three rowids give select_ followed by "?, ?, ?)".
    const QString sql =
        select_ + QStringLiteral("?, ").repeated(int(rowids.size()) - 1) + QStringLiteral("?)");
    sqldb::Statement st(*db, sql);
    st.bind(rowids);
    const int first = checkColumn_ >= 0 ? 2 : 1;
    while (st.step()) {
        const qint64 rowid = st.value(0).toLongLong();
        auto at = std::lower_bound(placeOf.begin(), placeOf.end(), std::make_pair(rowid, 0));
        for (; at != placeOf.end() && at->first == rowid; ++at) {
            const int row = block.rows[size_t(at->second)].first; // places follow the sorted rows
            if (checkColumn_ >= 0 && st.value(1) != rs.Value(row, checkColumn_))
                continue; // the rowid holds another row now
            for (int c = 0; c < width_; ++c)
                block.values[size_t(at->second) * size_t(width_) + size_t(c)] = st.value(first + c);
        }
    }
}

int LateReader::rowsHeld() const
{
    int held = 0;
    for (const auto& block : blocks_)
        held += int(block->rows.size());
    return held;
}

bool DbChangeStamp::SameAs(const DbChangeStamp& later) const
{
    const auto earlier = connection.lock();
    // Needs both connections alive and identical; a stamp with version -1 never matches, not even
    // itself.
    return earlier && earlier == later.connection.lock() && version >= 0 && changes == later.changes &&
           version == later.version;
}

DbChangeStamp MainDbChangeStamp()
{
    DbChangeStamp stamp;
    const std::shared_ptr<sqldb::Connection> db = MainDbConnection();
    if (!db)
        return stamp;
    stamp.connection = db;
    // The engine's count of rows changed through this connection since it was opened.
    stamp.changes = sqlite3_total_changes(db->handle());
    // Asked each time: it reads the file's header, where another
    // connection's commit shows.
    try {
        // A snapshot holds texts as UTF-8, which sorts as the database does
        // only in a UTF-8 file: another file's stamps match none.
        sqldb::Statement encoding(*db, QStringLiteral("PRAGMA encoding"));
        // A file that is not UTF-8 returns with version -1, so its stamps match none.
        if (!encoding.step() || encoding.value(0).toString() != QLatin1String("UTF-8"))
            return stamp;
        sqldb::Statement version(*db, QStringLiteral("PRAGMA data_version"));
        // The engine's data_version changes when another connection commits to the file.
        if (version.step())
            stamp.version = version.value(0).toLongLong();
    } catch (const std::exception&) {
        // Unknown: the stamp matches none, and callers read anew.
    }
    return stamp;
}

bool IsDatabaseInUse(const QString& path) { return sqldb::IsInUse(path); }

void DeleteDatabaseFile(const QString& path) { sqldb::RemoveDatabaseFile(path); }

namespace {

// Appends one value of the current row; the bytes and size go to the builder as the engine
// returned them.
void addRawValue(Recordset::Builder& rows, const sqldb::RawValue& value)
{
    switch (value.type) {
    case sqldb::RawValue::Null:
        rows.addNull();
        break;
    case sqldb::RawValue::Integer:
        rows.addInteger(value.integer);
        break;
    case sqldb::RawValue::Real:
        rows.addReal(value.real);
        break;
    case sqldb::RawValue::Blob:
        rows.addBlob(value.bytes, value.size);
        break;
    case sqldb::RawValue::Text:
        rows.addText(value.bytes, value.size);
        break;
    }
}

} // namespace

std::unique_ptr<Recordset> sqldb::Snapshot(Connection& db, const QString& sql, const QVariantList& params)
{
    Statement st(db, sql);
    st.bind(params);
    // Column names are taken from the prepared statement, so a query with no rows still has its
    // columns.
    const int n = st.columnCount();
    QStringList columns;
    for (int i = 0; i < n; ++i)
        columns << st.columnName(i);
    Recordset::Builder rows(std::move(columns));
    while (st.step())
        for (int i = 0; i < n; ++i)
            addRawValue(rows, st.rawValue(i));
    return rows.finish();
}

