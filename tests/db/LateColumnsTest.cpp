// Late columns: a list reads its short columns at once and its long texts by
// rowid for the rows asked for, a few blocks at a time. Every row must read
// what a plain query reads, in any order, and a row gone or a database
// closed meanwhile must read as Null, without a message box.
#include "DbTestSupport.h"

#include "db/DataAccess.h"
#include "db/Recordset.h"
#include "desktop/ReportedDataAccess.h"
#include "grid/SpreadGrid.h"

namespace {

constexpr int kRows = 700; // several blocks of kBlockRows, and a part block

// The text line k of item i; every seventh item's second line is Null.
QVariant Ingredient(int i, int k)
{
    if (k == 2 && i % 7 == 0)
        return QVariant();
    return QStringLiteral("Un %1 şeker %2").arg(i).arg(k);
}

QString Plu(int i) { return QString::number(i).rightJustified(5); }

// Items 0 .. count-1, inserted in another order than their numbers so that
// rowids and numbers differ.
void InsertItems(int count)
{
    auto db = MainDbConnection();
    ASSERT_TRUE(db);
    sqldb::Transaction t(*db);
    sqldb::Statement st(*db, "INSERT INTO ItemMaster (cPluNumb, cItmNam1, cIngre01, cIngre02) VALUES (?, ?, ?, ?)");
    for (int n = 0; n < count; ++n) {
        const int i = (n * 263) % count;
        st.bind({Plu(i), QStringLiteral("Item %1").arg((i * 31) % count, 4, 10, QChar('0')), Ingredient(i, 1),
                 Ingredient(i, 2)});
        st.step();
        st.reset();
    }
    t.commit();
}

LateColumns IngredientsLate(int blockRows = 64, int heldBlocks = 3)
{
    LateColumns late;
    late.table = "ItemMaster";
    late.columns = QStringList{"cIngre01", "cIngre02"};
    late.check = "cPluNumb";
    late.blockRows = blockRows;
    late.heldBlocks = heldBlocks;
    return late;
}

std::unique_ptr<Recordset> OpenList(const QString& orderBy = "cPluNumb")
{
    return OpenRecordset("SELECT rowid, cPluNumb, cItmNam1 FROM ItemMaster ORDER BY " + orderBy, {},
                         IngredientsLate());
}

// The item number of a record (its key column holds it right-aligned).
int ItemOf(const Recordset& rs, int row) { return rs.Value(row, 1).toString().trimmed().toInt(); }

class LateColumnsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        openDb("shop");
        InsertItems(kRows);
    }
};

} // namespace

TEST_F(LateColumnsTest, EveryRowReadsItsOwnValuesWhileFewBlocksAreHeld)
{
    auto rs = OpenList();
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), kRows);
    EXPECT_EQ(rs->Columns(), (QStringList{"rowid", "cPluNumb", "cItmNam1", "cIngre01", "cIngre02"}));
    EXPECT_FALSE(rs->IsLateColumn(2));
    EXPECT_TRUE(rs->IsLateColumn(3));
    EXPECT_EQ(rs->LateRowsHeld(), 0); // nothing read before it is asked for
    // Forwards, backwards and jumping about: each block read again as needed.
    std::vector<int> visits;
    for (int r = 0; r < kRows; ++r)
        visits.push_back(r);
    for (int r = kRows - 1; r >= 0; --r)
        visits.push_back(r);
    for (int n = 0; n < kRows; ++n)
        visits.push_back((n * 389) % kRows);
    for (int r : visits) {
        const int item = ItemOf(*rs, r);
        ASSERT_EQ(rs->Value(r, 3), Ingredient(item, 1)) << r;
        ASSERT_EQ(rs->Value(r, 4), Ingredient(item, 2)) << r;
        ASSERT_LE(rs->LateRowsHeld(), 3 * 64);
    }
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(LateColumnsTest, FieldsAndRowsReadLateValuesAsAPlainQueryDoes)
{
    auto rs = OpenList("cItmNam1, cPluNumb");
    auto plain = OpenRecordset("SELECT rowid, cPluNumb, cItmNam1, cIngre01, cIngre02 FROM ItemMaster "
                               "ORDER BY cItmNam1, cPluNumb");
    ASSERT_TRUE(rs && plain);
    EXPECT_EQ(rs->Rows(), plain->Rows());
    rs->MoveLast();
    EXPECT_EQ(rs->Text("CINGRE01"), plain->Rows().back()[3].toString());
}

TEST_F(LateColumnsTest, GridShowsLateCellsRightInAnyOrderButCannotOrderByThem)
{
    auto rs = OpenList();
    ASSERT_TRUE(rs);
    GridModel model;
    // A Null second line shows the column's null text.
    model.LoadRecordset(*rs, {{"cPluNumb", "", {}}, {"cIngre01", "", {}}, {"cIngre02", "-", {}}});
    rs.reset(); // the grid keeps what it needs
    auto check = [&] {
        for (int row = 1; row <= kRows; ++row) {
            const int item = model.CellValue(row, 1).trimmed().toInt();
            ASSERT_EQ(model.CellValue(row, 2), Ingredient(item, 1).toString()) << row;
            ASSERT_EQ(model.CellText(row, 3), item % 7 == 0 ? "-" : Ingredient(item, 2).toString()) << row;
        }
    };
    check();
    ASSERT_TRUE(model.OrderRows({"cItmNam1", "cPluNumb"}));
    check();
    EXPECT_EQ(model.data(model.index(kRows - 1, 1)).toString(),
              Ingredient(model.CellValue(kRows, 1).trimmed().toInt(), 1).toString());
    const QString first = model.CellValue(1, 1);
    EXPECT_FALSE(model.OrderRows({"cIngre01", "cPluNumb"}));
    EXPECT_EQ(model.CellValue(1, 1), first); // nothing moved
}

TEST_F(LateColumnsTest, RowsGoneMeanwhileReadAsNullWithoutABox)
{
    auto rs = OpenList();
    ASSERT_TRUE(rs);
    // Another program deletes item 5 and, in the place of the last rowid,
    // puts a new item: rowid taken by another row than the list holds.
    rawExec(session.dbPath, "DELETE FROM ItemMaster WHERE cPluNumb = '    5'");
    const qint64 lastRowid =
        rawQuery(session.dbPath, "SELECT max(rowid) AS m FROM ItemMaster")->Value(0, 0).toLongLong();
    rawExec(session.dbPath, QStringLiteral("DELETE FROM ItemMaster WHERE rowid = %1").arg(lastRowid));
    rawExec(session.dbPath, "INSERT INTO ItemMaster (cPluNumb, cIngre01) VALUES ('99999', 'Another item')");
    for (int r = 0; r < kRows; ++r) {
        const int item = ItemOf(*rs, r);
        const bool gone = item == 5 || rs->Value(r, 0).toLongLong() == lastRowid;
        ASSERT_EQ(rs->Value(r, 3), gone ? QVariant() : Ingredient(item, 1)) << r;
    }
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(LateColumnsTest, ClosedDatabaseLeavesLateValuesNullWithoutABox)
{
    auto rs = OpenList();
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Value(0, 3), Ingredient(0, 1)); // the first block is held
    CloseDatabase(session);
    session.dbOpen = false;
    EXPECT_EQ(rs->Value(kRows - 1, 3), QVariant());
    EXPECT_EQ(rs->Value(kRows - 1, 4), QVariant());
    EXPECT_EQ(rs->Value(0, 3), Ingredient(0, 1));
    EXPECT_EQ(rs->Value(kRows - 1, 1), Plu(kRows - 1)); // the early columns stay
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(LateColumnsTest, UnknownKeyOrTableIsReportedOnceOrNull)
{
    LateColumns noKey = IngredientsLate();
    noKey.key = "nosuch";
    EXPECT_FALSE(OpenRecordset("SELECT cPluNumb FROM ItemMaster", {}, noKey));
    EXPECT_EQ(messages().size(), 1);

    LateColumns noTable = IngredientsLate();
    noTable.table = "NoSuchTable";
    auto rs = OpenRecordset("SELECT rowid, cPluNumb FROM ItemMaster", {}, noTable);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Value(0, 2), QVariant()); // a failed read is Null, not a box per cell
    EXPECT_EQ(messages().size(), 1);
}
