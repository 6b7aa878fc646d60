// The compact snapshot a Builder fills gives back every value as it went in:
// every kind, lengths around the short-length limit and beyond a block, and
// rows that have to move to the next block as it fills.
#include "db/Recordset.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

// The value of row r, column c of the test table (every fourth one Null).
QVariant Expected(int r, int c)
{
    switch ((r + c) % 5) {
    case 0: return QVariant();
    case 1: return QVariant(qint64(r) * 1000003 - c);
    case 2: return QVariant(r / 7.0 + c);
    case 3: return QVariant(QByteArray(r % 40, char('a' + c)));
    default: break;
    }
    // Texts of 0 to 80 characters, some not ASCII: both sides of the
    // one-byte length limit.
    return QVariant(QString(r % 81, QChar(c % 2 ? u'x' : u'ş')));
}

void Add(Recordset::Builder& builder, const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType: builder.addNull(); break;
    case QMetaType::LongLong: builder.addInteger(value.toLongLong()); break;
    case QMetaType::Double: builder.addReal(value.toDouble()); break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        builder.addBlob(bytes.constData(), int(bytes.size()));
        break;
    }
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        builder.addText(utf8.constData(), int(utf8.size()));
    }
    }
}

TEST(SnapshotStoreTest, EveryValueComesBackAsItWentIn)
{
    constexpr int kRows = 60000; // several blocks, so rows move between them
    constexpr int kCols = 7;
    Recordset::Builder builder({"a", "b", "c", "d", "e", "f", "g"});
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            Add(builder, Expected(r, c));
    auto rs = builder.finish();
    ASSERT_EQ(rs->RecordCount(), kRows);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            ASSERT_EQ(rs->Value(r, c), Expected(r, c)) << r << ", " << c;
}

TEST(SnapshotStoreTest, AValueLargerThanABlockTakesABlockOfItsOwn)
{
    const QByteArray large(3 << 20, 'L'); // beyond the 2 MiB blocks
    Recordset::Builder builder({"before", "large", "after"});
    for (int r = 0; r < 3; ++r) {
        builder.addText("x", 1);
        builder.addBlob(large.constData(), int(large.size()));
        builder.addInteger(r);
    }
    auto rs = builder.finish();
    ASSERT_EQ(rs->RecordCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(rs->Value(r, 0).toString(), "x");
        EXPECT_EQ(rs->Value(r, 1).toByteArray(), large);
        EXPECT_EQ(rs->Value(r, 2).toLongLong(), r);
    }
    rs->MoveLast();
    EXPECT_EQ(rs->Field("after").toLongLong(), 2);
}

} // namespace
