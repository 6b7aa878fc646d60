#include "core/mdlADODB.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/DbSchema.h"
#include "core/Seam.h"
#include "core/SqlDb.h"
#include "core/mdlDEC.h"
#include "core/mdlFUNC.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <sqlite3.h>
#include <sys/mman.h>

QString KeyDbPath;

// ----------------------------------------------------------------- Recordset

namespace {

const QString kNoCurrentRecord = QStringLiteral(
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a "
    "current record.");
constexpr int kItemNotFound = 3265;
constexpr int kOutOfRange = 3001;

[[noreturn]] void ThrowNoCurrentRecord() { throw AppError(ErrNo::NoCurrentRecord, kNoCurrentRecord); }

[[noreturn]] void ThrowItemNotFound()
{
    throw AppError(kItemNotFound,
                   "Item cannot be found in the collection corresponding to the requested name or ordinal.");
}

} // namespace

// Memory of a snapshot in blocks that never move. A large snapshot takes
// 2 MiB blocks offered to the kernel as huge pages, so 100,000 rows cost a
// few dozen page faults instead of tens of thousands; a small one stays small.
class SnapshotBlock {
public:
    static constexpr size_t kSmall = size_t(64) << 10;
    static constexpr size_t kHuge = size_t(2) << 20;

    SnapshotBlock(size_t size, bool huge)
    {
        if (huge) {
            size_ = (std::max(size, kHuge) + kHuge - 1) / kHuge * kHuge;
            data_ = static_cast<char*>(std::aligned_alloc(kHuge, size_));
#ifdef MADV_HUGEPAGE
            if (data_)
                ::madvise(data_, size_, MADV_HUGEPAGE);
#endif
        } else {
            size_ = std::max(size, kSmall);
            data_ = static_cast<char*>(std::malloc(size_));
        }
        if (!data_)
            throw std::bad_alloc();
    }
    ~SnapshotBlock() { std::free(data_); }
    SnapshotBlock(const SnapshotBlock&) = delete;
    SnapshotBlock& operator=(const SnapshotBlock&) = delete;
    char* data() const { return data_; }
    size_t size() const { return size_; }

private:
    char* data_ = nullptr;
    size_t size_ = 0;
};

// The values of a snapshot filled by a Builder, row after row in blocks that
// never move once written: each value is a header byte (its kind and, up to
// 30, its length; 31: a 4-byte length follows) and its bytes, and each row
// remembers where it starts. A value is found by stepping over the ones
// before it in its row, so a row costs its bytes, one byte a value and its
// start: a third of a table of value places, and a list of 100,000 items
// takes that much less memory to fill and to keep. A row never spans two
// blocks (it moves whole to the next block when it does not fit).
struct RecordsetStore {
    enum Kind : quint8 { Null = 0, Text = 1, Integer = 2, Real = 3, Blob = 4 };
    static constexpr quint8 kLengthBits = 5;
    static constexpr quint8 kLongLength = (1u << kLengthBits) - 1;
    static constexpr int kSmallByteBlocks = 4;

    struct RowStart {
        quint32 block;
        quint32 offset;
    };

    explicit RecordsetStore(size_t width) : width(width) {}

    const size_t width;
    std::vector<std::unique_ptr<SnapshotBlock>> bytes;
    size_t used = 0; // bytes used in the last block
    std::vector<RowStart> rows;
    size_t cellCount = 0;

    void add(Kind kind, const char* data, size_t size)
    {
        if (size > std::numeric_limits<quint32>::max())
            throw AppError(ErrNo::Overflow, "Overflow");
        const bool longLength = size >= kLongLength;
        const size_t need = 1 + (longLength ? sizeof(quint32) : 0) + size;
        const bool rowStarts = width && cellCount % width == 0;
        if (bytes.empty() || need > bytes.back()->size() - used)
            newBlock(need, rowStarts);
        if (rowStarts)
            rows.push_back({quint32(bytes.size() - 1), quint32(used)});
        char* out = bytes.back()->data() + used;
        *out++ = char((kind << kLengthBits) | (longLength ? kLongLength : quint8(size)));
        if (longLength) {
            const quint32 length = quint32(size);
            std::memcpy(out, &length, sizeof length);
            out += sizeof length;
        }
        if (size > 0)
            std::memcpy(out, data, size);
        used += need;
        ++cellCount;
    }

    // A new block for a value of need bytes; the part of the current row
    // already written moves along so that the row stays in one block.
    void newBlock(size_t need, bool rowStarts)
    {
        const char* partial = nullptr;
        size_t partialSize = 0;
        if (!rowStarts && !rows.empty()) {
            partial = bytes[rows.back().block]->data() + rows.back().offset;
            partialSize = used - rows.back().offset;
        }
        bytes.push_back(std::make_unique<SnapshotBlock>(partialSize + need, bytes.size() >= kSmallByteBlocks));
        used = 0;
        if (partialSize > 0) {
            std::memcpy(bytes.back()->data(), partial, partialSize);
            rows.back() = {quint32(bytes.size() - 1), 0};
            used = partialSize;
        }
    }

    // A value where it is stored: its kind, bytes and size.
    struct Raw {
        Kind kind;
        const char* data;
        size_t size;
    };
    Raw raw(size_t index) const
    {
        const RowStart& start = rows[index / width];
        const char* p = bytes[start.block]->data() + start.offset;
        for (size_t skip = index % width;; --skip) {
            const quint8 header = quint8(*p++);
            size_t size = header & kLongLength;
            if (size == kLongLength) {
                quint32 length;
                std::memcpy(&length, p, sizeof length);
                p += sizeof length;
                size = length;
            }
            if (skip == 0)
                return {Kind(header >> kLengthBits), p, size};
            p += size;
        }
    }

    QVariant value(size_t index) const
    {
        const Raw cell = raw(index);
        return decode(cell.kind, cell.data, cell.size);
    }

    static QVariant decode(Kind kind, const char* data, size_t size)
    {
        switch (kind) {
        case Text:
            return QVariant(QString::fromUtf8(data, qsizetype(size)));
        case Integer: {
            qint64 v;
            std::memcpy(&v, data, sizeof v);
            return QVariant(v);
        }
        case Real: {
            double v;
            std::memcpy(&v, data, sizeof v);
            return QVariant(v);
        }
        case Blob:
            return QVariant(QByteArray(data, qsizetype(size)));
        default:
            return QVariant();
        }
    }
};

// The late columns of one list (see LateColumns) and the blocks of their
// values read so far. A block is the rows read by one statement: their
// record numbers in order, each with its place in values (Nulls for a row
// the table no longer holds).
class LateReader {
public:
    LateReader(const LateColumns& late, std::weak_ptr<sqldb::Connection> connection, int keyColumn,
               int checkColumn);

    QVariant value(const Recordset& rs, int row, int column);
    bool holds(int row) const { return find(row).block != nullptr; }
    void read(const Recordset& rs, std::vector<int> rows);
    int rowsHeld() const;
    int blockRows() const { return blockRows_; }

private:
    struct Block {
        std::vector<std::pair<int, int>> rows; // record number, its place in values
        std::vector<QVariant> values;          // row after row, width_ each
        quint64 lastUse = 0;
    };
    struct Found {
        Block* block = nullptr;
        int place = 0;
    };
    Found find(int row) const;
    Block& newBlock();
    void fill(const Recordset& rs, Block& block);

    std::weak_ptr<sqldb::Connection> connection_;
    QString select_; // up to "IN (": the placeholders follow
    int width_;
    int keyColumn_;
    int checkColumn_; // -1: none
    int blockRows_;
    size_t heldBlocks_;
    std::vector<std::unique_ptr<Block>> blocks_;
    quint64 clock_ = 0;
};

namespace {

using RawValue = RecordsetStore::Raw;

// Where a kind of value stands in SQL's order: Null, numbers, texts, blobs.
int rankOf(RecordsetStore::Kind kind)
{
    switch (kind) {
    case RecordsetStore::Null:
        return 0;
    case RecordsetStore::Integer:
    case RecordsetStore::Real:
        return 1;
    case RecordsetStore::Text:
        return 2;
    default:
        return 3;
    }
}

template <class T>
T storedNumber(const RawValue& v)
{
    T n;
    std::memcpy(&n, v.data, sizeof n);
    return n;
}

template <class T>
int threeWay(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// An integer against a real as the engine compares them: exactly, also
// where the real cannot hold the integer.
int compareIntegerReal(qint64 i, double r)
{
    if (r < -9223372036854775808.0)
        return 1;
    if (r >= 9223372036854775808.0)
        return -1;
    if (const int c = threeWay(i, qint64(r)))
        return c;
    return threeWay(double(i), r);
}

int compareNumbers(const RawValue& a, const RawValue& b)
{
    const bool aInt = a.kind == RecordsetStore::Integer;
    const bool bInt = b.kind == RecordsetStore::Integer;
    if (aInt && bInt)
        return threeWay(storedNumber<qint64>(a), storedNumber<qint64>(b));
    if (aInt)
        return compareIntegerReal(storedNumber<qint64>(a), storedNumber<double>(b));
    if (bInt)
        return -compareIntegerReal(storedNumber<qint64>(b), storedNumber<double>(a));
    return threeWay(storedNumber<double>(a), storedNumber<double>(b));
}

// Texts (the BINARY collation) and blobs: bytes, then the shorter first.
int compareBytes(const RawValue& a, const RawValue& b)
{
    const size_t common = std::min(a.size, b.size);
    if (common > 0)
        if (const int c = std::memcmp(a.data, b.data, common))
            return c < 0 ? -1 : 1;
    return threeWay(a.size, b.size);
}

int compareSqlValues(const RawValue& a, const RawValue& b)
{
    const int rank = rankOf(a.kind);
    if (const int c = threeWay(rank, rankOf(b.kind)))
        return c;
    if (rank == 0)
        return 0;
    return rank == 1 ? compareNumbers(a, b) : compareBytes(a, b);
}

// A value of a record set filled with QVariants, as the store keeps it; the
// bytes live in holder.
RawValue rawOf(const QVariant& value, QByteArray& holder)
{
    if (value.isNull())
        return {RecordsetStore::Null, nullptr, 0};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool: {
        const qint64 n = value.toLongLong();
        holder = QByteArray(reinterpret_cast<const char*>(&n), sizeof n);
        return {RecordsetStore::Integer, holder.constData(), size_t(holder.size())};
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double n = value.toDouble();
        holder = QByteArray(reinterpret_cast<const char*>(&n), sizeof n);
        return {RecordsetStore::Real, holder.constData(), size_t(holder.size())};
    }
    case QMetaType::QByteArray:
        holder = value.toByteArray();
        return {RecordsetStore::Blob, holder.constData(), size_t(holder.size())};
    default:
        holder = value.toString().toUtf8();
        return {RecordsetStore::Text, holder.constData(), size_t(holder.size())};
    }
}

} // namespace

Recordset::Builder::Builder(QStringList columns)
    : columns_(std::move(columns)), store_(std::make_shared<RecordsetStore>(size_t(columns_.size())))
{
}

Recordset::Builder::~Builder() = default;

void Recordset::Builder::addNull() { store_->add(RecordsetStore::Null, nullptr, 0); }
void Recordset::Builder::addText(const char* utf8, int bytes) { store_->add(RecordsetStore::Text, utf8, size_t(bytes)); }
void Recordset::Builder::addBlob(const char* data, int bytes) { store_->add(RecordsetStore::Blob, data, size_t(bytes)); }

void Recordset::Builder::addInteger(qint64 value)
{
    store_->add(RecordsetStore::Integer, reinterpret_cast<const char*>(&value), sizeof value);
}

void Recordset::Builder::addReal(double value)
{
    store_->add(RecordsetStore::Real, reinterpret_cast<const char*>(&value), sizeof value);
}

std::unique_ptr<Recordset> Recordset::Builder::finish()
{
    auto rs = std::unique_ptr<Recordset>(new Recordset(std::move(columns_), std::move(store_)));
    return rs;
}

Recordset::Recordset(QStringList columns, std::vector<std::vector<QVariant>> rows)
    : columns_(std::move(columns))
    , rows_(std::make_shared<std::vector<std::vector<QVariant>>>(std::move(rows)))
    , rowCount_(int(rows_->size()))
    , earlyColumns_(int(columns_.size()))
{
}

Recordset::Recordset(QStringList columns, std::shared_ptr<const RecordsetStore> store)
    : columns_(std::move(columns)), store_(std::move(store))
{
    // The store's width: late columns, named after its own, are not in it.
    const size_t width = store_ ? store_->width : 0;
    rowCount_ = width ? int(store_->cellCount / width) : 0;
    earlyColumns_ = int(width);
}

const std::vector<std::vector<QVariant>>& Recordset::Rows() const
{
    if (!rows_) {
        rows_ = std::make_shared<std::vector<std::vector<QVariant>>>();
        rows_->reserve(size_t(rowCount_));
        for (int r = 0; r < rowCount_; ++r) {
            std::vector<QVariant> row;
            row.reserve(size_t(columns_.size()));
            for (int c = 0; c < columns_.size(); ++c)
                row.push_back(value(r, c));
            rows_->push_back(std::move(row));
        }
    }
    return *rows_;
}

QVariant Recordset::value(int row, int column) const
{
    if (column >= earlyColumns_)
        return late_->value(*this, row, column - earlyColumns_);
    if (store_)
        return store_->value(size_t(row) * store_->width + size_t(column));
    return (*rows_)[size_t(row)][size_t(column)];
}

QVariant Recordset::Value(int row, int column) const
{
    if (row < 0 || row >= rowCount_ || column < 0 || column >= columns_.size())
        ThrowItemNotFound();
    return value(row, column);
}

std::shared_ptr<const Recordset> Recordset::Share() const
{
    std::shared_ptr<Recordset> shared(new Recordset(columns_, store_));
    if (!store_) {
        shared->rows_ = rows_;
        shared->rowCount_ = rowCount_;
    }
    shared->late_ = late_;
    shared->earlyColumns_ = earlyColumns_;
    return shared;
}

std::vector<int> Recordset::OrderedRows(const std::vector<int>& columns) const
{
    for (int column : columns) {
        if (column < 0 || column >= columns_.size())
            ThrowItemNotFound();
        if (IsLateColumn(column))
            return {};
    }
    // The sort keys side by side, read once: a comparison only compares.
    const size_t width = columns.size();
    std::vector<RawValue> keys(size_t(rowCount_) * width);
    std::vector<QByteArray> holders(store_ ? 0 : keys.size());
    for (int r = 0; r < rowCount_; ++r) {
        for (size_t k = 0; k < width; ++k) {
            const size_t at = size_t(r) * width + k;
            keys[at] = store_ ? store_->raw(size_t(r) * store_->width + size_t(columns[k]))
                              : rawOf((*rows_)[size_t(r)][size_t(columns[k])], holders[at]);
        }
    }
    std::vector<int> order(static_cast<size_t>(rowCount_));
    for (int r = 0; r < rowCount_; ++r)
        order[size_t(r)] = r;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const RawValue* ka = &keys[size_t(a) * width];
        const RawValue* kb = &keys[size_t(b) * width];
        for (size_t k = 0; k < width; ++k)
            if (const int c = compareSqlValues(ka[k], kb[k]))
                return c < 0;
        return false;
    });
    return order;
}

bool Recordset::IsLateColumn(int column) const { return late_ && column >= earlyColumns_; }

bool Recordset::HoldsLate(int row) const { return late_ && late_->holds(row); }

int Recordset::LateRowsHeld() const { return late_ ? late_->rowsHeld() : 0; }

int Recordset::LateBlockRows() const { return late_ ? late_->blockRows() : 0; }

void Recordset::ReadLate(const std::vector<int>& rows) const
{
    if (late_)
        late_->read(*this, rows);
}

int Recordset::RecordCount() const { return rowCount_; }
bool Recordset::Eof() const { return rowCount_ == 0 || pos_ >= rowCount_; }
bool Recordset::Bof() const { return rowCount_ == 0 || pos_ < 0; }

void Recordset::MoveFirst()
{
    if (rowCount_ == 0)
        ThrowNoCurrentRecord();
    pos_ = 0;
}

void Recordset::MoveNext()
{
    if (Eof())
        ThrowNoCurrentRecord();
    ++pos_;
}

void Recordset::MovePrevious()
{
    if (Bof())
        ThrowNoCurrentRecord();
    --pos_;
}

void Recordset::MoveLast()
{
    if (rowCount_ == 0)
        ThrowNoCurrentRecord();
    pos_ = rowCount_ - 1;
}

int Recordset::AbsolutePosition() const { return (Bof() || Eof()) ? 0 : pos_ + 1; }

void Recordset::SetAbsolutePosition(int position)
{
    if (position < 1 || position > rowCount_)
        throw AppError(kOutOfRange, "Arguments are of the wrong type, are out of acceptable range, or are in "
                                    "conflict with one another.");
    pos_ = position - 1;
}

int Recordset::FieldCount() const { return int(columns_.size()); }

QString Recordset::FieldName(int index) const
{
    if (index < 0 || index >= columns_.size())
        ThrowItemNotFound();
    return columns_[index];
}

int Recordset::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    ThrowItemNotFound();
}

int Recordset::currentIndex() const
{
    if (Bof() || Eof())
        ThrowNoCurrentRecord();
    return pos_;
}

QVariant Recordset::Field(const QString& name) const
{
    const int column = columnIndex(name);
    return value(currentIndex(), column);
}

QVariant Recordset::Field(int index) const
{
    if (index < 0 || index >= columns_.size())
        ThrowItemNotFound();
    return value(currentIndex(), index);
}

bool Recordset::IsNull(const QString& name) const { return !Field(name).isValid(); }

QString Recordset::Text(const QString& name) const
{
    QVariant value = Field(name);
    return value.isValid() ? value.toString() : QString("");
}

// ------------------------------------------------------------ main database

namespace {

// DbConnection: the file it was last made for (its "connection string", kept
// while it is closed) and whether it is connected. While connected its file
// is pinned in the connection cache.
struct ConnectionState {
    QString path;
    bool connected = false;
};

ConnectionState DbConnection;
ConnectionState KeyDbConnection;

const QString kKeyBoxTitle = QStringLiteral("Qel51");

constexpr int kConnectionClosed = 3704;
constexpr int kConnectionInvalid = 3709;

void Release(ConnectionState& state)
{
    if (state.connected)
        sqldb::Unpin(state.path);
    state.connected = false;
}

// Makes a new, connected object for path; throws when the file cannot be opened.
void Connect(ConnectionState& state, const QString& path)
{
    Release(state);
    state.path = path;
    sqldb::Pin(path);
    state.connected = true;
}

// A connection that is opened and closed again at once, so that it carries
// the file of path; throws when that file cannot be opened.
void OpenAndClose(ConnectionState& state, const QString& path)
{
    Release(state);
    state.path = path;
    sqldb::Acquire(path);
}

std::shared_ptr<sqldb::Connection> Connected(const ConnectionState& state)
{
    auto connection = state.connected ? sqldb::Cached(state.path) : nullptr;
    if (!connection)
        throw AppError(kConnectionClosed, "Operation is not allowed when the object is closed.");
    return connection;
}

// The connection a record set reads through: made from the file the
// connection object carries, whether or not it is connected now.
std::shared_ptr<sqldb::Connection> ForRecordset(const ConnectionState& state)
{
    if (state.path.isEmpty())
        throw AppError(kConnectionInvalid, "The connection cannot be used to perform this operation. It is "
                                           "either closed or invalid in this context.");
    return sqldb::Acquire(state.path);
}

AppError AsAppError(const std::exception& e)
{
    if (auto* app = dynamic_cast<const AppError*>(&e))
        return *app;
    return AppError(0, QString::fromLocal8Bit(e.what()));
}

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

QString ConnectDatabase()
{
    // Marks still to be stored belong to the database open now.
    runBeforeMainDatabaseChanges();
    try {
        Connect(DbConnection, DbPath);
        DbOpen = true;
        return "T";
    } catch (const std::exception& e) {
        ShowErrorMessage(e);
        DbOpen = false;
        return "F";
    }
}

QString CloseDatabase()
{
    runBeforeMainDatabaseChanges();
    try {
        OpenAndClose(DbConnection, DbPath);
    } catch (const std::exception& e) {
        ShowErrorMessage(e);
    }
    return "";
}

std::unique_ptr<Recordset> OpenRecordset(const QString& sql, const QVariantList& params)
{
    try {
        auto connection = ForRecordset(DbConnection);
        return sqldb::Snapshot(*connection, sql, params);
    } catch (const std::exception& e) {
        ShowErrorMessage(e);
        return nullptr;
    }
}

bool ExecuteSql(const QString& sql, const QVariantList& params)
{
    try {
        auto connection = Connected(DbConnection);
        sqldb::ExecuteInTransaction(*connection, sql, params);
        return true;
    } catch (const std::exception& e) {
        ShowErrorMessage(e);
        return false;
    }
}

std::shared_ptr<sqldb::Connection> MainDbConnection()
{
    return DbConnection.connected ? sqldb::Cached(DbConnection.path) : nullptr;
}

std::unique_ptr<Recordset> OpenRecordset(const QString& sql, const QVariantList& params, const LateColumns& late)
{
    if (late.columns.isEmpty())
        return OpenRecordset(sql, params);
    try {
        auto connection = ForRecordset(DbConnection);
        std::unique_ptr<Recordset> rs = sqldb::Snapshot(*connection, sql, params);
        const int key = rs->columnIndex(late.key);
        const int check = late.check.isEmpty() ? -1 : rs->columnIndex(late.check);
        rs->late_ = std::make_shared<LateReader>(late, connection, key, check);
        rs->columns_ += late.columns;
        return rs;
    } catch (const std::exception& e) {
        ShowErrorMessage(e);
        return nullptr;
    }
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
        if (!found.block)
            return QVariant();
    }
    found.block->lastUse = ++clock_;
    return found.block->values[size_t(found.place) * size_t(width_) + size_t(column)];
}

void LateReader::read(const Recordset& rs, std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](int r) { return r < 0 || r >= rs.RecordCount() || holds(r); }),
               rows.end());
    if (rows.size() > size_t(blockRows_))
        rows.resize(size_t(blockRows_));
    if (rows.empty())
        return;
    Block& block = newBlock();
    block.rows.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        block.rows.emplace_back(rows[i], int(i));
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
    if (!db || db != MainDbConnection())
        return;
    QVariantList rowids;
    std::vector<std::pair<qint64, int>> placeOf; // rowid, place
    for (const auto& [row, place] : block.rows) {
        const QVariant rowid = rs.Value(row, keyColumn_);
        if (rowid.isNull())
            continue;
        rowids << rowid;
        placeOf.emplace_back(rowid.toLongLong(), place);
    }
    if (rowids.isEmpty())
        return;
    std::sort(placeOf.begin(), placeOf.end());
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
    stamp.changes = sqlite3_total_changes(db->handle());
    // Asked each time: it reads the file's header, where another
    // connection's commit shows.
    try {
        // A snapshot holds texts as UTF-8, which sorts as the database does
        // only in a UTF-8 file: another file's stamps match none.
        sqldb::Statement encoding(*db, QStringLiteral("PRAGMA encoding"));
        if (!encoding.step() || encoding.value(0).toString() != QLatin1String("UTF-8"))
            return stamp;
        sqldb::Statement version(*db, QStringLiteral("PRAGMA data_version"));
        if (version.step())
            stamp.version = version.value(0).toLongLong();
    } catch (const std::exception&) {
        // Unknown: the stamp matches none, and callers read anew.
    }
    return stamp;
}

bool IsDatabaseInUse(const QString& path) { return sqldb::IsInUse(path); }

void DeleteDatabaseFile(const QString& path) { sqldb::RemoveDatabaseFile(path); }

// ------------------------------------------------------------- key database

QString GetKeyDatabasePath(const QString& ip)
{
    static const QRegularExpression dotted(QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    QRegularExpressionMatch m = dotted.match(ip);
    if (!m.hasMatch())
        return QString();
    for (int i = 1; i <= 4; ++i)
        if (m.captured(i).toInt() > 255)
            return QString();

    // The database's file name without its extension (its last four characters).
    QString name;
    int slash = DbPath.lastIndexOf('/');
    if (slash >= 0) {
        name = DbPath.mid(slash + 1);
        if (name.size() < 4)
            return QString();
        name.chop(4);
    }
    return ProgramFolder() + "/DATA/P_" + name + "_" + DotsToUnderscores(ip) + ".mdb";
}

void CreateKeyDatabase(const QString& path)
{
    try {
        if (QFileInfo::exists(path))
            return;
        sqldb::CreateDatabaseFile(path, {KeyDbTable()});
    } catch (const std::exception& e) {
        ShowErrorMessage(e);
    }
}

QString ConnectKeyDatabase()
{
    try {
        if (KeyDbConnection.connected && KeyDbConnection.path == KeyDbPath && sqldb::Cached(KeyDbPath))
            return "T"; // the cached connection of this file: no new key derivation
        Connect(KeyDbConnection, KeyDbPath);
        return "T";
    } catch (const std::exception& e) {
        MsgBox("DB Connect Error" + AsAppError(e).description(), MsgButtons::OkOnly, MsgIcon::None, kKeyBoxTitle);
        MsgBox("Please make sure that the scale IP is inserted", MsgButtons::OkOnly, MsgIcon::None, kKeyBoxTitle);
        return "F";
    }
}

QString CloseKeyDatabase()
{
    try {
        OpenAndClose(KeyDbConnection, KeyDbPath);
    } catch (const std::exception& e) {
        MsgBox("DB Connect Error" + AsAppError(e).description(), MsgButtons::OkOnly, MsgIcon::None, kKeyBoxTitle);
    }
    return "";
}

std::unique_ptr<Recordset> OpenKeyRecordset(const QString& sql, const QVariantList& params)
{
    if (ConnectKeyDatabase() == "F")
        return nullptr;
    try {
        auto connection = ForRecordset(KeyDbConnection);
        return sqldb::Snapshot(*connection, sql, params);
    } catch (const std::exception& e) {
        MsgBox(AsAppError(e).description(), MsgButtons::OkOnly, MsgIcon::None, kKeyBoxTitle);
        return nullptr;
    }
}

bool ExecuteKeySql(const QString& sql, const QVariantList& params)
{
    try {
        auto connection = Connected(KeyDbConnection);
        sqldb::ExecuteInTransaction(*connection, sql, params);
        return true;
    } catch (const std::exception& e) {
        MsgBox(AsAppError(e).description(), MsgButtons::OkOnly, MsgIcon::None, kKeyBoxTitle);
        return false;
    }
}

namespace {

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
