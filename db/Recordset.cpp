#include "db/Recordset.h"

#include "core/AppError.h"

#include <QByteArray>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sys/mman.h>

// ----------------------------------------------------------------- Recordset

namespace {

[[noreturn]] void ThrowNoCurrentRecord() { throw AppError(ErrNo::NoCurrentRecord); }

[[noreturn]] void ThrowItemNotFound() { throw AppError(ErrNo::ItemNotFound); }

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
            throw AppError(ErrNo::Overflow);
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
        throw AppError(ErrNo::RecordsetArgument);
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
    const auto known = columnOfName_.constFind(name);
    if (known != columnOfName_.cend())
        return *known;
    for (int i = 0; i < columns_.size(); ++i) {
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) {
            columnOfName_.insert(name, i);
            return i;
        }
    }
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

