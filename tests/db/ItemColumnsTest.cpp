// The item-column table: the statement every list and send reads an item
// with, and the grid's columns, against a real item table.
#include "DbTestSupport.h"

#include "db/DataAccess.h"
#include "db/ItemColumns.h"
#include "db/Recordset.h"

// The item select is followed directly by a WHERE clause, so its text must be able to take one;
// Val(cPluNumb) = 7 matches the stored right-aligned '    7'.
TEST_F(DbTest, ItemRecordSelectReadsEveryColumnOfAStoredItem)
{
    openDb("shop");
    ASSERT_TRUE(ExecuteSql("INSERT INTO ItemMaster (cPluNumb, cItmNam1, cIngre10, cDepartC, cSelectF) "
                           "VALUES ('    7', 'Seven', 'Line ten', '  3', 'O')"));
    auto rs = OpenRecordset(ItemRecordSelect() + QStringLiteral("WHERE Val(cPluNumb) = ?"), {7});
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->FieldCount(), 25);
    // Comparing with ItemRecordColumns().size() as well as with 25 keeps the select and the column
    // list in step.
    EXPECT_EQ(rs->FieldCount(), ItemRecordColumns().size());
    EXPECT_EQ(rs->Text("cItmNam1"), "Seven");
    EXPECT_EQ(rs->Text("cIngre10"), "Line ten");
    // Text comes back as stored, so '  3' keeps its leading spaces and callers must trim before
    // reading a number.
    EXPECT_EQ(rs->Text("cDepartC"), "  3");
    EXPECT_EQ(rs->Text("cSelectF"), "O");
}

TEST(ItemColumns, TheGridShowsColumnsOfTheItemRecordInItsOrder)
{
    const QStringList titles = ItemGridTitles();
    ASSERT_EQ(titles.size(), 20);
    EXPECT_EQ(titles.mid(0, 4), (QStringList{"Selected", "Depart No.", "PLU No.", "Commodity-1"}));
    EXPECT_EQ(titles.at(19), "Text-10");
    for (const ItemColumn& column : ItemGridColumns())
        EXPECT_TRUE(ItemRecordColumns().contains(column.name)) << column.name.toStdString();

    const struct {
        const char* name;
        int gridColumn;
    } cases[] = {{"cSelectF", 1}, {"cPluNumb", 3}, {"cpluNUMB", 3}, {"cTareWei", 10}, {"cIngre01", 11},
                 {"cIngre10", 20}, {"cNativeC", 0}, {"", 0}};
    // ItemGridColumnOf gives a 1-based grid column and ignores case, so "cpluNUMB" gives 3 like
    // "cPluNumb"; an item column the grid does not show, such as cNativeC, gives 0, and so does an
    // empty name.
    for (const auto& c : cases)
        EXPECT_EQ(ItemGridColumnOf(c.name), c.gridColumn) << c.name;
    // ItemGridColumns() is 0-based, so index 9 is grid column 10, cTareWei, read in thousandths.
    EXPECT_EQ(ItemGridColumns()[7].format, ItemValueFormat::Hundredths);
    EXPECT_EQ(ItemGridColumns()[9].format, ItemValueFormat::Thousandths);
}
