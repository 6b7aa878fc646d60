// Looking a row up by the number in one of its text columns: the same rows
// as "Val(column) = n", whatever odd text a row holds, found through an
// index of the file.
#include "DbTestSupport.h"

#include "db/DataAccess.h"
#include "db/DbSchema.h"
#include "db/NumberIndex.h"
#include "db/SqlDb.h"

#include <limits>
#include <random>
#include <sqlite3.h>
#include <vector>

namespace {

// A value as a row may hold it: text, a blob's bytes, or NULL.
struct Stored {
    enum Kind { Text, Blob, Null };
    Kind kind = Text;
    QByteArray bytes;
};

Stored T(const char* text) { return {Stored::Text, QByteArray(text)}; }
Stored B(const QByteArray& bytes) { return {Stored::Blob, bytes}; }

// The texts the scales, the editors, imports and other tools leave, and
// the ones where Val and the engine's integer prefix part.
std::vector<Stored> OddValues()
{
    return {T("    5"), T("   15"), T("  123"), T("00123"), T("   9x"), T("123  "), T("12 3"), T("+123"), T("-123"),
            T("  -123"), T("- 123"), T("+-5"), T("123.0"), T("123.00"), T("123.5"), T("123."), T("123.x"), T(".5"),
            T("-.5"), T("122.99999999999999999999"), T("-122.99999999999999999999"), T("0.99999999999999999999"),
            T("-0.99999999999999999999"), T("\t123"), T("\t 123"), T(" \t123"), T("\n123"), T("\r123"),
            T("\v123"), T("\f123"), T(" \n5"), T("abc"), T(""), T("0"), T("-0"), T("-0.0"), T("+"), T("-"),
            T(" "), T("1e3"), T("0x7B"), T("\xef\xbc\x91\xef\xbc\x92\xef\xbc\x93"), T("000000000000000000000123"),
            T("99999999999999999999"), T("9223372036854775807"), T("9223372036854775808"),
            T("-9223372036854775808"), T("1125899906842623"), T("1125899906842624"), T("1125899906842623.9999999"),
            T("9007199254740993.0"), T("9007199254740993.5"), B("123"), B(QByteArray("12\0" "3", 4)), B(" 5"),
            {Stored::Null, {}}};
}

const std::vector<qint64> kNumbers = {
    -124, -123, -122, -2, -1, 0, 1, 2, 3, 4, 5, 6, 9, 12, 14, 15, 16, 122, 123, 124, 1000,
    (qint64(1) << 50) - 1, qint64(1) << 50, (qint64(1) << 50) + 1, 9007199254740992, 9007199254740993,
    9007199254740994, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};

class NumberIndexTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        openDb("shop");
        db = MainDbConnection();
        ASSERT_TRUE(db);
    }

    // A row with cPluNumb "r<id>" and the value in cItmCode, stored as it is:
    // past the program's width check, as another tool may store it.
    void StoreItemCode(int id, const Stored& value)
    {
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db->handle(), "INSERT INTO ItemMaster (cPluNumb, cItmCode) VALUES (?, ?)", -1,
                                     &st, nullptr),
                  SQLITE_OK);
        const QByteArray key = "r" + QByteArray::number(id);
        sqlite3_bind_text(st, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        if (value.kind == Stored::Text)
            sqlite3_bind_text(st, 2, value.bytes.constData(), int(value.bytes.size()), SQLITE_TRANSIENT);
        else if (value.kind == Stored::Blob)
            sqlite3_bind_blob(st, 2, value.bytes.constData(), int(value.bytes.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
    }

    std::vector<qint64> Rows(const QString& where, const QVariantList& params)
    {
        std::vector<qint64> rows;
        sqldb::Statement st(*db, "SELECT rowid FROM ItemMaster WHERE " + where + " ORDER BY rowid");
        st.bind(params);
        while (st.step())
            rows.push_back(st.value(0).toLongLong());
        return rows;
    }

    // Every number: the rows of the look-up are those of Val.
    void ExpectTheRowsOfVal(const std::vector<qint64>& numbers)
    {
        for (qint64 n : numbers) {
            const sqldb::NumberCondition lookUp = sqldb::NumberIs("cItmCode", n);
            EXPECT_EQ(Rows(lookUp.sql, lookUp.params), Rows("Val(cItmCode) = ?", {n})) << n;
        }
    }

    std::shared_ptr<sqldb::Connection> db;
};

TEST_F(NumberIndexTest, FindsTheRowsValFindsWhateverTextTheyHold)
{
    const std::vector<Stored> values = OddValues();
    sqldb::Transaction transaction(*db);
    for (int i = 0; i < int(values.size()); ++i)
        StoreItemCode(i, values[std::size_t(i)]);
    transaction.commit();
    ExpectTheRowsOfVal(kNumbers);
    // The right-aligned text, zeros, a sign, a whole fraction, and the
    // fractions that round up to it.
    const sqldb::NumberCondition n123 = sqldb::NumberIs("cItmCode", 123);
    EXPECT_EQ(Rows(n123.sql, n123.params).size(), 14u);
    const sqldb::NumberCondition minus123 = sqldb::NumberIs("cItmCode", -123);
    EXPECT_EQ(Rows(minus123.sql, minus123.params).size(), 3u);
}

TEST_F(NumberIndexTest, FindsTheRowsValFindsInRandomTexts)
{
    std::mt19937 random(20261213);
    const QByteArray alphabet(" \t\n+-.0123456789x", 17);
    std::uniform_int_distribution<int> length(0, 8), letter(0, int(alphabet.size()) - 1);
    sqldb::Transaction transaction(*db);
    for (int i = 0; i < 4000; ++i) {
        QByteArray text;
        for (int k = length(random); k > 0; --k)
            text += alphabet[letter(random)];
        StoreItemCode(i, {Stored::Text, text});
    }
    transaction.commit();
    std::vector<qint64> numbers;
    for (qint64 n = -30; n <= 130; ++n)
        numbers.push_back(n);
    numbers.insert(numbers.end(), {999, 1000, 9999, 10000, 99999, 12345678});
    ExpectTheRowsOfVal(numbers);
}

// Every number column of every table: the look-up, the update and the
// delete search through the column's index and read no other row.
TEST_F(NumberIndexTest, LookUpsSearchThroughTheIndexOfTheirColumn)
{
    auto plan = [&](sqldb::Connection& on, const QString& sql, const QVariantList& params) {
        QStringList details;
        sqldb::Statement st(on, "EXPLAIN QUERY PLAN " + sql);
        st.bind(params);
        while (st.step())
            details << st.value(3).toString();
        return details.join(" | ");
    };
    auto expectIndex = [&](sqldb::Connection& on, const DbTable& table) {
        const QStringList columns = NumberColumns(table);
        for (const QString& column : columns) {
            const sqldb::NumberCondition key = sqldb::NumberIs(column, 42);
            for (const QString& sql : {"SELECT * FROM " + table.name + " WHERE " + key.sql,
                                       "UPDATE " + table.name + " SET " + table.columns.back().name +
                                           " = NULL WHERE " + key.sql,
                                       "DELETE FROM " + table.name + " WHERE " + key.sql}) {
                const QString detail = plan(on, sql, key.params);
                EXPECT_TRUE(detail.contains("SEARCH")) << sql.toStdString() << ": " << detail.toStdString();
                EXPECT_TRUE(detail.contains("USING INDEX " + table.name + "_" + column + "_Number"))
                    << sql.toStdString() << ": " << detail.toStdString();
                EXPECT_FALSE(detail.contains("SCAN")) << sql.toStdString() << ": " << detail.toStdString();
            }
        }
        return columns.size();
    };
    qsizetype columns = 0;
    for (const DbTable& table : MainDbTables())
        columns += expectIndex(*db, table);
    EXPECT_EQ(columns, 20) << "each table's key but the scale's address, and the item code";
    const QString keyFile = dataDir() + "/P_shop_10.0.0.9.mdb";
    CreateKeyDatabaseFile(keyFile);
    sqldb::Connection keys(keyFile, sqldb::Connection::OpenMode::Existing);
    EXPECT_EQ(expectIndex(keys, KeyDbTable()), 1);
}

} // namespace
