// A grid on a record set: the cells are read from the record set's own
// values when asked for; written cells and column texts lie on top of them.
#include "core/AppError.h"
#include "core/mdlADODB.h"
#include "core/mdlSPREAD.h"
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

} // namespace
