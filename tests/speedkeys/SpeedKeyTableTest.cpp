// The speed key tables keep a key's font family whole: Linux family names
// are longer than the 10 characters the tables were once made with, and
// files made that way take them too.
#include "SpeedKeyTestSupport.h"

#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "db/DbSchema.h"
#include "db/KeyDatabase.h"
#include "db/SqlDb.h"
#include "desktop/DatabaseDialogs.h"
#include "desktop/ReportedDataAccess.h"

namespace {

// The tables as files made before the font column grew were given them.
std::vector<DbTable> WithNarrowFontColumn(std::vector<DbTable> tables)
{
    for (DbTable& table : tables)
        for (DbColumn& column : table.columns)
            if (column.name == "cPrefont")
                column.width = 10;
    return tables;
}

const QString kLongFamily = QStringLiteral("Noto Sans CJK JP DemiLight Condensed"); // 36 characters

} // namespace

class SpeedKeyTableTest : public SpeedKeyTest {};

TEST_F(SpeedKeyTableTest, NewFilesDeclareTheWideFontColumn)
{
    EXPECT_TRUE(CreateTableSql(KeyDbTable()).contains("cPrefont TEXT(64)")) << CreateTableSql(KeyDbTable()).toStdString();
    const DbTable* layout = FindDbTable("SpeedKey10");
    ASSERT_TRUE(layout);
    EXPECT_TRUE(CreateTableSql(*layout).contains("cPrefont TEXT(64)"));
}

TEST_F(SpeedKeyTableTest, OldFilesTakeLongFontFamiliesAndNoKeyLosesItsRow)
{
    const QString oldMain = env.home() + "/DATA/old.mdb";
    sqldb::CreateDatabaseFile(oldMain, WithNarrowFontColumn(MainDbTables()));
    CloseDatabase(main->DbSession());
    env.seam().pushFile(oldMain);
    OpenDatabase(main->DbSession(), false);
    ASSERT_TRUE(main->DbSession().dbOpen);
    ASSERT_EQ(main->DbSession().dbPath, oldMain); // the structure check takes the old file
    EXPECT_TRUE(Messages().isEmpty());

    struct Case {
        QString family;
        bool stored;
    };
    const Case cases[] = {{kLongFamily, true}, {QString(64, 'F'), true}, {QString(65, 'F'), false}};
    int key = 0;
    for (const Case& c : cases) {
        ++key;
        env.seam().clear();
        const bool ok = ExecuteSql("INSERT INTO SpeedKey01 (cPreKeyN, cPrePluN, cPreItmN, cPrefont) VALUES (?, ?, ?, ?)",
                                   {QString::number(key).rightJustified(3), "     0", "", c.family});
        EXPECT_EQ(ok, c.stored) << c.family.size();
        EXPECT_EQ(Messages().isEmpty(), c.stored);
    }
    auto rows = Rows(oldMain, "SpeedKey01");
    ASSERT_EQ(rows->RecordCount(), 2);
    rows->MoveFirst();
    EXPECT_EQ(rows->Text("cPrefont"), kLongFamily);

    // A key database of the old make, too.
    const QString keyDb = env.home() + "/DATA/P_old_10_0_0_9.mdb";
    DbTable narrowKeys = WithNarrowFontColumn({KeyDbTable()}).front();
    sqldb::CreateDatabaseFile(keyDb, {narrowKeys});
    ASSERT_TRUE(OpenKeyRecordset(keyDb, "SELECT cPreKeyN FROM SpeedKey"));
    EXPECT_TRUE(ExecuteKeySql(keyDb, "INSERT INTO SpeedKey (cPreKeyN, cPrePluN, cPreItmN) VALUES ('  1', '     0', '')"));
    EXPECT_TRUE(ExecuteKeySql(keyDb, "UPDATE SpeedKey SET cPrefont = ? WHERE Val(cPreKeyN) = ?", {kLongFamily, 1}));
    auto keys = Rows(keyDb, "SpeedKey");
    ASSERT_EQ(keys->RecordCount(), 1);
    keys->MoveFirst();
    EXPECT_EQ(keys->Text("cPrefont"), kLongFamily);
    CloseKeyDatabase(keyDb);
}
