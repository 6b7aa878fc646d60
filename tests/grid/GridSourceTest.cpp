// A grid on a record set: the cells are read from the record set's own
// values when asked for; written cells and column texts lie on top of them.
#include "core/AppError.h"
#include "db/Recordset.h"
#include "grid/SpreadGrid.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class GridSourceTest : public ::testing::Test {
protected:
    // Items 1..rows as the database hands them over: a text number, a
    // name (Null for every third item) and a price in hundredths.
    static std::unique_ptr<Recordset> Items(int rows)
    {
        Recordset::Builder builder({"cPluNumb", "cItmNam1", "cUnitPri"});
        for (int i = 1; i <= rows; ++i) {
            const QByteArray plu = QByteArray::number(i).rightJustified(5, ' ');
            builder.addText(plu.constData(), int(plu.size()));
            if (i % 3 == 0) {
                builder.addNull();
            } else {
                const QByteArray name = "ITEM " + QByteArray::number(i);
                builder.addText(name.constData(), int(name.size()));
            }
            builder.addInteger(100 * i + 5);
        }
        return builder.finish();
    }
    void Load(const Recordset& rs)
    {
        model().LoadRecordset(rs, {{"cPluNumb", "", {}},
                                   {"cItmNam1", " ", {}},
                                   {"cUnitPri", "", [this](const QVariant& v) {
                                        ++conversions;
                                        return QVariant(v.toLongLong() / 100.0);
                                    }}});
    }
    GridModel& model() { return *grid.Model(); }
    QStringList Column(int col)
    {
        QStringList texts;
        for (int r = 1; r <= model().MaxRows(); ++r)
            texts << model().CellText(r, col);
        return texts;
    }

    TestEnv env;
    SpreadGrid grid;
    int conversions = 0;
};

TEST_F(GridSourceTest, CellsAreMadeFromTheRecordSetOnlyWhenRead)
{
    grid.SetMaxCols(3);
    model().SetColumnFormat(3, {GridColumnFormat::Kind::Number, 2});
    auto rs = Items(1000);
    Load(*rs);
    rs.reset(); // the grid keeps the values it shares
    EXPECT_EQ(conversions, 0);
    EXPECT_EQ(model().MaxRows(), 1000);
    EXPECT_EQ(model().CellText(7, 1), "    7");
    EXPECT_EQ(model().CellText(7, 2), "ITEM 7");
    EXPECT_EQ(model().CellText(9, 2), " "); // Null shows its column's text
    EXPECT_EQ(model().CellText(7, 3), "7.05");
    EXPECT_EQ(model().CellValue(7, 3), "7.05");
    EXPECT_EQ(conversions, 2);
}

TEST_F(GridSourceTest, WritingACellChangesThatCellOnly)
{
    Load(*Items(3));
    model().SetCellText(2, 2, "PEAR");
    model().SetPlainTextCell(3, 3);
    EXPECT_EQ(Column(2), QStringList({"ITEM 1", "PEAR", " "}));
    EXPECT_EQ(Column(1), QStringList({"    1", "    2", "    3"}));
    EXPECT_TRUE(model().IsPlainTextCell(3, 3));
    EXPECT_FALSE(model().IsPlainTextCell(2, 2));
}

TEST_F(GridSourceTest, AColumnTextCoversEveryRowUntilACellIsWritten)
{
    Load(*Items(4));
    model().SetCellText(2, 1, "written before");
    model().SetColumnText(1, "O");
    EXPECT_EQ(Column(1), QStringList({"O", "O", "O", "O"}));
    model().SetCellText(3, 1, " ");
    EXPECT_EQ(Column(1), QStringList({"O", "O", " ", "O"}));
    EXPECT_EQ(Column(2), QStringList({"ITEM 1", "ITEM 2", " ", "ITEM 4"}));
    // A new load shows the record set again, without anything written.
    Load(*Items(2));
    EXPECT_EQ(Column(1), QStringList({"    1", "    2"}));
}

TEST_F(GridSourceTest, InsertedAndDeletedRowsTakeTheirWrittenCellsAlong)
{
    Load(*Items(4));
    model().SetCellText(2, 2, "PEAR");
    model().InsertRows(1, 1); // the last item leaves the grid
    EXPECT_EQ(Column(1), QStringList({"", "    1", "    2", "    3"}));
    EXPECT_EQ(Column(2), QStringList({"", "ITEM 1", "PEAR", " "}));
    model().DeleteRows(1, 2);
    EXPECT_EQ(Column(1), QStringList({"    2", "    3", "", ""}));
    EXPECT_EQ(Column(2), QStringList({"PEAR", " ", "", ""}));
    model().SetCellText(4, 2, "new");
    EXPECT_EQ(Column(2), QStringList({"PEAR", " ", "", "new"}));
}

TEST_F(GridSourceTest, ColumnsThatLeaveAndRowsThatAreClearedComeBackEmpty)
{
    Load(*Items(2));
    model().SetColumnText(3, "x");
    grid.SetMaxCols(1);
    grid.SetMaxCols(3);
    EXPECT_EQ(Column(1), QStringList({"    1", "    2"}));
    EXPECT_EQ(Column(2), QStringList({"", ""}));
    EXPECT_EQ(Column(3), QStringList({"", ""}));
    model().ClearCells();
    EXPECT_EQ(model().MaxRows(), 2);
    EXPECT_EQ(Column(1), QStringList({"", ""}));
}

TEST_F(GridSourceTest, ReadingOutsideTheRecordSetIsRefused)
{
    auto rs = Items(2);
    EXPECT_EQ(rs->Value(1, 0).toString(), "    2");
    EXPECT_THROW(rs->Value(2, 0), AppError);
    EXPECT_THROW(rs->Value(0, 3), AppError);
    auto shared = rs->Share();
    rs.reset();
    EXPECT_EQ(shared->RecordCount(), 2);
    EXPECT_EQ(shared->Value(0, 1).toString(), "ITEM 1");
}

// A change of order sorts the loaded rows as the database's ORDER BY does
// on a column without a collation of its own: Null, numbers by value,
// texts byte by byte of their UTF-8 (the shorter first), blobs; rows with
// equal values keep their order. Both kinds of record set: a database
// snapshot and one of values.
TEST_F(GridSourceTest, OrderedRowsFollowTheDatabaseOrderOfValues)
{
    struct Value {
        const char* label;
        QVariant value;
    };
    const std::vector<Value> scrambled = {
        {"Çay", "Çay"},     {"blob", QByteArray("\0", 1)}, {"3", qint64(3)},     {"a", "a"},
        {"empty", ""},      {"null", QVariant()},           {"ı", "ı"},           {"max", qint64(9223372036854775807LL)},
        {"2.5", 2.5},       {"Ç", "Ç"},                     {"blank", " "},       {"3.0", 3.0},
        {"İ", "İ"},         {"9", "9"},                      {"-7", qint64(-7)},  {"A", "A"},
        {"9.3e18", 9.3e18}, {"a ", "a "},                   {"null2", QVariant()}};
    const QStringList expected = {"null", "null2", "-7", "2.5", "3", "3.0", "max", "9.3e18", "empty", "blank",
                                  "9", "A", "a", "a ", "Ç", "Çay", "İ", "ı", "blob"};

    Recordset::Builder builder({"label", "v"});
    std::vector<std::vector<QVariant>> rows;
    for (const Value& v : scrambled) {
        const QByteArray label = QByteArray(v.label);
        builder.addText(label.constData(), int(label.size()));
        if (v.value.isNull())
            builder.addNull();
        else if (v.value.typeId() == QMetaType::LongLong)
            builder.addInteger(v.value.toLongLong());
        else if (v.value.typeId() == QMetaType::Double)
            builder.addReal(v.value.toDouble());
        else if (v.value.typeId() == QMetaType::QByteArray)
            builder.addBlob(v.value.toByteArray().constData(), int(v.value.toByteArray().size()));
        else
            builder.addText(v.value.toString().toUtf8().constData(), int(v.value.toString().toUtf8().size()));
        rows.push_back({QString::fromUtf8(v.label), v.value});
    }
    const std::unique_ptr<Recordset> snapshot = builder.finish();
    const Recordset values({"label", "v"}, rows);
    for (const Recordset* rs : std::initializer_list<const Recordset*>{snapshot.get(), &values}) {
        model().LoadRecordset(*rs, {{"label", "", {}}});
        ASSERT_TRUE(model().OrderRows({"V"}));
        EXPECT_EQ(Column(1), expected);
    }
}

TEST_F(GridSourceTest, OrderedRowsTakeTheirWrittenCellsAlong)
{
    Load(*Items(4));
    model().SetCellText(2, 2, "PEAR");
    model().InsertRows(1, 1); // the last item leaves the grid
    ASSERT_TRUE(model().OrderRows({"cItmNam1", "cPluNumb"}));
    // Null first; the row without an item stays last.
    EXPECT_EQ(Column(1), QStringList({"    3", "    1", "    2", ""}));
    EXPECT_EQ(Column(2), QStringList({" ", "ITEM 1", "PEAR", ""}));
}

TEST_F(GridSourceTest, AnOrderByAFieldNotLoadedMovesNothing)
{
    EXPECT_FALSE(model().OrderRows({"cPluNumb"})); // nothing loaded
    Load(*Items(3));
    EXPECT_FALSE(model().OrderRows({"cItmNam1", "cShelfDt"}));
    EXPECT_EQ(Column(1), QStringList({"    1", "    2", "    3"}));
}

} // namespace
