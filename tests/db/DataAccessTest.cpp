// Record sets, one-statement transactions, bound values, the SQL functions
// Val and Str and the column width check, on real encrypted files.
#include "DbTestSupport.h"

#include "core/CodePage.h"
#include "db/DataAccess.h"
#include "db/KeyDatabase.h"
#include "desktop/ErrorMessage.h"
#include "desktop/ReportedDataAccess.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <vector>

namespace {

// Inserts one item row through the data layer.
bool InsertItem(const QString& plu, const QVariant& name1 = QString("Item"), const QVariant& name2 = QVariant())
{
    // Returns ExecuteSql's success flag so callers can assert it. The three values bind to the
    // placeholders in order. The defaults give every row a name and leave cItmNam2 Null, which the
    // Null test below relies on.
    return ExecuteSql("INSERT INTO ItemMaster (cPluNumb, cItmNam1, cItmNam2) VALUES (?, ?, ?)", {plu, name1, name2});
}

// Collects cPluNumb from each row that matches the given WHERE text, in the column's text order,
// so a test can compare a whole result list at once. The where text is spliced into the statement,
// and params bind its placeholders.
QStringList Plus(const QString& where, const QVariantList& params)
{
    QStringList out;
    auto rs = OpenRecordset("SELECT cPluNumb FROM ItemMaster " + where + " ORDER BY cPluNumb", params);
    // A failed open gives a null record set. It becomes a one-item marker list, so the failure
    // shows up as a list mismatch rather than a crash.
    if (!rs)
        return {"<no record set>"};
    // Walks from the first row until Eof, reading each value as text.
    for (; !rs->Eof(); rs->MoveNext())
        out << rs->Text("cPluNumb");
    return out;
}

} // namespace

TEST_F(DbTest, RecordsetNavigationPastTheEndsRaisesACatchableError)
{
    openDb("shop");
    for (const char* plu : {"    1", "    2", "    3"})
        ASSERT_TRUE(InsertItem(plu));
    // The three rows sort by text, so positions 1, 2 and 3 hold items 1, 2 and 3.
    auto rs = OpenRecordset("SELECT cPluNumb FROM ItemMaster ORDER BY cPluNumb");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_FALSE(rs->Bof());
    // AbsolutePosition counts from 1 on a row and reads 0 once past the end, as checked after the
    // MoveNext below.
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    rs->MoveLast();
    // Field names match in any letter case: the lower, mixed and upper forms in this test all
    // resolve to the same column.
    EXPECT_EQ(rs->Text("cplunumb"), "    3");
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(rs->AbsolutePosition(), 0);
    // Moving past Eof throws instead of returning quietly. The try/catch checks the error number
    // as well as the type: it must be ErrNo::NoCurrentRecord.
    try {
        rs->MoveNext();
        FAIL() << "MoveNext at EOF must raise";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::NoCurrentRecord);
    }
    // With no current row, reading a field throws as well.
    EXPECT_THROW(rs->Field("cPluNumb"), AppError);
    rs->MovePrevious(); // from EOF back to the last row
    EXPECT_EQ(rs->Text("cPluNumb"), "    3");
    rs->MoveFirst();
    // MovePrevious from the first row lands on Bof, one step before it and the mirror of Eof. From
    // there, moving back again or reading a field throws.
    rs->MovePrevious();
    EXPECT_TRUE(rs->Bof());
    EXPECT_THROW(rs->MovePrevious(), AppError);
    EXPECT_THROW(rs->Text("cPluNumb"), AppError);
    rs->MoveNext(); // from BOF to the first row
    EXPECT_EQ(rs->Text("CPLUNUMB"), "    1");
    // An unknown column name throws rather than giving an empty value.
    EXPECT_THROW(rs->Field("cNoSuch"), AppError);
    // Positions run from 1 to RecordCount. On three rows, 4 throws, while 2 lands on the second
    // row and Field(0) reads its first selected column.
    EXPECT_THROW(rs->SetAbsolutePosition(4), AppError);
    rs->SetAbsolutePosition(2);
    EXPECT_EQ(rs->Field(0).toString(), "    2");
}

TEST_F(DbTest, EmptyRecordsetIsAtBothEnds)
{
    openDb("shop");
    // A fresh database has no GroupName rows.
    auto rs = OpenRecordset("SELECT * FROM GroupName");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 0);
    // An empty set is at Bof and Eof at once, so every move throws.
    EXPECT_TRUE(rs->Bof());
    EXPECT_TRUE(rs->Eof());
    EXPECT_THROW(rs->MoveFirst(), AppError);
    EXPECT_THROW(rs->MoveLast(), AppError);
    EXPECT_THROW(rs->MoveNext(), AppError);
    // Column facts stay readable without rows: GroupName has two columns, and index 1 is the
    // second of them.
    EXPECT_EQ(rs->FieldCount(), 2);
    EXPECT_EQ(rs->FieldName(1), "cGroupNa");
}

TEST_F(DbTest, NullIsKeptApartFromEmptyText)
{
    openDb("shop");
    // Stores empty text in cItmNam1 and a null QVariant, which becomes SQL Null, in cItmNam2.
    ASSERT_TRUE(InsertItem("    1", QString(""), QVariant()));
    auto rs = OpenRecordset("SELECT cItmNam1, cItmNam2 FROM ItemMaster");
    ASSERT_TRUE(rs);
    EXPECT_FALSE(rs->IsNull("cItmNam1"));
    // IsNull tells Null apart from empty text. Text turns Null into empty text, so a caller that
    // needs the difference must ask IsNull.
    EXPECT_TRUE(rs->IsNull("cItmNam2"));
    EXPECT_EQ(rs->Text("cItmNam2"), "");
    // Stored empty text comes back from Field as an empty QString variant, not an invalid one.
    EXPECT_EQ(rs->Field("cItmNam1"), QVariant(QString("")));
}

TEST_F(DbTest, ApostrophesAndSqlTextAreStoredIntact)
{
    const QString path = openDb("shop");
    // The names hold an apostrophe, SQL-looking text and double quotes. They are passed as bound
    // values, never written into the statement text.
    const QStringList names = {"Ali'nin", "'); DROP TABLE ItemMaster--", "\"quoted\" ;"};
    for (int i = 0; i < names.size(); ++i)
        ASSERT_TRUE(InsertItem(QString::number(i + 1).rightJustified(5), names[i]));
    // The bound value with an apostrophe matches exactly one row.
    auto rs = OpenRecordset("SELECT cItmNam1 FROM ItemMaster WHERE cItmNam1 = ?", {"Ali'nin"});
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Text("cItmNam1"), "Ali'nin");
    // rawQuery opens the file by its path, outside the session, and shows that the table survived
    // and that each name was stored intact.
    auto all = rawQuery(path, "SELECT cItmNam1 FROM ItemMaster ORDER BY cPluNumb");
    ASSERT_EQ(all->RecordCount(), 3);
    for (const QString& name : names) {
        EXPECT_EQ(all->Text("cItmNam1"), name);
        all->MoveNext();
    }
}

TEST_F(DbTest, ValAndStrCompareRightAlignedDigitTextAsNumbers)
{
    openDb("shop");
    // '00123' and '  123' both have the value 123. '   9x' counts as 9, because Val stops at the
    // first character that cannot continue a number.
    for (const char* plu : {"    5", "   15", "  123", "00123", "   9x"})
        ASSERT_TRUE(InsertItem(plu));
    EXPECT_EQ(Plus("WHERE Val(cPluNumb) = ?", {5}), QStringList{"    5"});
    // The two text forms of 123 match the same number. Plus sorts by text, and a space sorts
    // before '0'.
    EXPECT_EQ(Plus("WHERE Val(cPluNumb) = ?", {123}), (QStringList{"  123", "00123"}));
    // The range 9 to 15 takes '   15' and '   9x'. The 5 row and both 123 rows fall outside it.
    EXPECT_EQ(Plus("WHERE Val(cPluNumb) >= ? AND Val(cPluNumb) <= ?", {9, 15}), (QStringList{"   15", "   9x"}));
    // Str compares like Val here: Str('   15') equals the bound 15.
    EXPECT_EQ(Plus("WHERE Str(cPluNumb) = ?", {15}), QStringList{"   15"});
    // A number written into the SQL text works just like a bound one.
    EXPECT_EQ(Plus("WHERE Val(cPluNumb) = 5", {}), QStringList{"    5"});
    // Numeric order, not text order.
    auto rs = OpenRecordset("SELECT cPluNumb FROM ItemMaster ORDER BY Val(cPluNumb) DESC");
    ASSERT_TRUE(rs);
    // Descending text order would start with '00123'. Numeric order puts the value 123 first, and
    // the row read first is '  123'.
    EXPECT_EQ(rs->Text("cPluNumb"), "  123");

    struct Case {
        QVariant in;
        QVariant out;
    };
    // The expected result of both Val and Str for each input. Leading blanks and a tab are
    // skipped. Reading stops where the number ends, so '7 8' gives 7. Text without digits, and
    // empty text, give 0. A fraction comes back as a double and a trailing dot as an integer. An
    // integer passes through, and Null stays Null.
    const std::vector<Case> cases = {
        {QString("  42"), qint64(42)},   {QString("\t7 8"), qint64(7)},   {QString("-3"), qint64(-3)},
        {QString("abc"), qint64(0)},     {QString(""), qint64(0)},        {QString("1.5kg"), 1.5},
        {QString("12."), qint64(12)},    {qint64(9), qint64(9)},          {QVariant(), QVariant()},
    };
    for (const Case& c : cases) {
        // Both functions get the same input in one SELECT with no table, so each case checks that
        // Val and Str agree with the expected value.
        auto v = OpenRecordset("SELECT Val(?) AS v, Str(?) AS s", {c.in, c.in});
        ASSERT_TRUE(v);
        EXPECT_EQ(v->Field("v"), c.out) << c.in.toString().toStdString();
        EXPECT_EQ(v->Field("s"), c.out) << c.in.toString().toStdString();
    }
}

TEST_F(DbTest, ValueWiderThanItsColumnIsRefused)
{
    const QString path = openDb("shop");
    // Twenty-eight characters fill cItmNam1 exactly and five fill cPluNumb, so a value at full
    // width is accepted.
    EXPECT_TRUE(InsertItem("12345", QString(28, 'a')));
    // Clears the recorded messages so that only the five refusals below are counted.
    env.seam().clear();
    // Each refused statement gives one message naming table.column, in the order of the calls.
    EXPECT_FALSE(InsertItem("123456"));
    EXPECT_FALSE(InsertItem("    7", QString(29, 'a')));
    // A bound two-character value is refused for cSelectF, which takes one character, as the 'O'
    // update at the end shows.
    EXPECT_FALSE(ExecuteSql("UPDATE ItemMaster SET cSelectF = ? WHERE Val(cPluNumb) = ?", {"OO", 12345}));
    // Literal values in the SQL text are checked too. The whole statement fails, so cItmNam2 =
    // 'abc' is not written even though it fits, as the Null read below shows.
    EXPECT_FALSE(ExecuteSql("UPDATE ItemMaster SET cItmNam2 = 'abc', cSelectF = 'no'"));
    // An INSERT without a column list maps the values to columns in table order. The 21-character
    // name overflows cGroupNa's 20.
    EXPECT_FALSE(ExecuteSql("INSERT INTO GroupName VALUES (?, ?)", {" 8", QString(21, 'b')}));
    const QStringList texts = messages();
    ASSERT_EQ(texts.size(), 5);
    EXPECT_TRUE(texts[0].contains("'ItemMaster.cPluNumb' is too small")) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].contains("'ItemMaster.cItmNam1' is too small")) << texts[1].toStdString();
    EXPECT_TRUE(texts[2].contains("'ItemMaster.cSelectF' is too small")) << texts[2].toStdString();
    EXPECT_TRUE(texts[3].contains("'ItemMaster.cSelectF' is too small")) << texts[3].toStdString();
    EXPECT_TRUE(texts[4].contains("'GroupName.cGroupNa' is too small")) << texts[4].toStdString();
    // Reads the file directly to see what was stored after the refusals: nothing, in either
    // column.
    auto rs = rawQuery(path, "SELECT cSelectF, cItmNam2 FROM ItemMaster");
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_TRUE(rs->IsNull("cSelectF"));
    EXPECT_TRUE(rs->IsNull("cItmNam2"));
    // An update that leaves the wide column alone passes.
    EXPECT_TRUE(ExecuteSql("UPDATE ItemMaster SET cSelectF = 'O'"));
}

TEST_F(DbTest, WidthsCountBytesOfTheCodePage)
{
    // Under the default code page, the Turkish name below is 20 characters at one byte each and
    // exactly fills cGroupNa's 20. Counted as UTF-8, it would be longer.
    openDb("shop");
    // Windows-1254: one byte for each Turkish letter.
    EXPECT_TRUE(ExecuteSql("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (?, ?)",
                           {" 1", QString::fromUtf8("Şişli Çağlayan Ğöüıİ")}));
    // A double-byte page: two bytes for each of these characters.
    SetCodePageName("CP932");
    // Five double-byte characters fit cOperaNa and six do not. The check counts the bytes the
    // current code page produces, not characters.
    EXPECT_TRUE(ExecuteSql("INSERT INTO OperatorName (cOperaCo, cOperaNa) VALUES (?, ?)",
                           {" 1", QString::fromUtf8("日本語商品")}));
    EXPECT_FALSE(ExecuteSql("INSERT INTO OperatorName (cOperaCo, cOperaNa) VALUES (?, ?)",
                            {" 2", QString::fromUtf8("日本語商品名")}));
}

TEST_F(DbTest, FailedStatementIsRolledBackAndReported)
{
    openDb("shop");
    ASSERT_TRUE(ExecuteSql("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (?, ?)", {" 1", "Meat"}));
    env.seam().clear();
    // The duplicate primary key ' 1' makes this insert fail. It is reported once, as a critical
    // box whose text starts with '<Error>' and a CR LF.
    EXPECT_FALSE(ExecuteSql("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (?, ?)", {" 1", "Fish"}));
    ASSERT_EQ(env.seam().messages().size(), 1u);
    EXPECT_EQ(env.seam().messages()[0].icon, MsgIcon::Critical);
    EXPECT_EQ(env.seam().messages()[0].title, "Ulmar Scale");
    EXPECT_TRUE(messages()[0].startsWith("<Error>\r\n"));
    // Only the first row exists, so the failed statement left nothing behind.
    auto rs = OpenRecordset("SELECT cGroupNa FROM GroupName");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Text("cGroupNa"), "Meat");
    // The connection is usable after the failure: no transaction is left open.
    EXPECT_TRUE(ExecuteSql("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (?, ?)", {" 2", "Fish"}));
}

// The data layer shows nothing: each failure is thrown with its number, and
// the window's call reports it.
TEST_F(DbTest, FailuresAreThrownAndShowNoBox)
{
    openDb("shop");
    env.seam().clear();
    // Runs a step and returns the number of the AppError it throws, or -1 if it throws nothing, so
    // a step that quietly succeeds fails the comparison.
    const auto numberOf = [](const std::function<void()>& step) {
        try {
            step();
        } catch (const AppError& e) {
            return e.number();
        }
        return -1;
    };
    struct Case {
        const char* what;
        std::function<void()> step;
        int number;
    };
    // Every data-layer entry point fails with ErrNo::DbEngine, including the key-file ones when
    // given an empty path.
    const std::vector<Case> cases = {
        {"select", [] { SelectRows("SELECT * FROM NoSuchTable"); }, ErrNo::DbEngine},
        {"late select", [] { SelectRows("SELECT * FROM NoSuchTable", {}, LateColumns{}); }, ErrNo::DbEngine},
        {"write", [] { RunSql("INSERT INTO GroupName (cGroupCo) VALUES (?)", {}); }, ErrNo::DbEngine},
        {"writes", [] { RunSqlAll({{"DELETE FROM NoSuchTable", {}}}); }, ErrNo::DbEngine},
        {"key rows of no file", [] { SelectKeyRows("", "SELECT 1"); }, ErrNo::DbEngine},
        {"key writes of no file", [] { RunKeySqlAll("", {{"DELETE FROM SpeedKey", {}}}); }, ErrNo::DbEngine},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberOf(c.step), c.number) << c.what;
    // None of those failures put up a message.
    EXPECT_TRUE(messages().isEmpty());
    // Reported runs the call, shows any failure as a message and returns whether the call
    // succeeded. One failure here gives exactly one message.
    EXPECT_TRUE(Reported([] { SelectRows("SELECT * FROM DepartName"); }));
    EXPECT_FALSE(Reported([] { RunSql("DELETE FROM NoSuchTable"); }));
    EXPECT_EQ(messages().size(), 1);
}

TEST_F(DbTest, OneStatementPerCall)
{
    openDb("shop");
    env.seam().clear();
    // Two statements in one call are refused as a whole. The insert does not run either, which the
    // later insert of ' 1' succeeding proves.
    EXPECT_FALSE(ExecuteSql("INSERT INTO GroupName (cGroupCo) VALUES (' 1'); DELETE FROM DepartName"));
    // A placeholder with no value bound to it fails.
    EXPECT_FALSE(ExecuteSql("INSERT INTO GroupName (cGroupCo) VALUES (?)", {}));   // parameter missing
    // OpenRecordset returns null on failure and reports it, which gives the third message.
    EXPECT_EQ(OpenRecordset("SELECT * FROM NoSuchTable"), nullptr);
    EXPECT_EQ(messages().size(), 3);
    auto rs = OpenRecordset("SELECT * FROM DepartName");
    ASSERT_TRUE(rs);
    // DepartName still holds only its default row, so the DELETE never ran.
    EXPECT_EQ(rs->RecordCount(), 1);
    // A trailing semicolon followed by blanks still counts as one statement.
    EXPECT_TRUE(ExecuteSql("INSERT INTO GroupName (cGroupCo) VALUES (' 1');  "));
}

TEST_F(DbTest, SpeedKeyDefaultsReadBackAsText)
{
    openDb("shop");
    // Columns left out of the insert take their table defaults.
    ASSERT_TRUE(ExecuteSql("INSERT INTO SpeedKey01 (cPreKeyN, cPrePluN) VALUES (?, ?)", {"  1", "     0"}));
    ASSERT_TRUE(ExecuteSql("INSERT INTO ItemMaster (cPluNumb) VALUES (?)", {"    1"}));
    auto rs = OpenRecordset("SELECT * FROM SpeedKey01");
    ASSERT_TRUE(rs);
    // The defaults come back as text ('16777215', 'True', '10'), not as numbers or booleans.
    EXPECT_EQ(rs->Field("cPreback"), QVariant(QString("16777215")));
    EXPECT_EQ(rs->Field("cPrefont"), QVariant(QString("Arial")));
    EXPECT_EQ(rs->Field("cPrebold"), QVariant(QString("True")));
    EXPECT_EQ(rs->Field("cPreitalic"), QVariant(QString("False")));
    EXPECT_EQ(rs->Field("cPresize"), QVariant(QString("10")));
    EXPECT_EQ(rs->Field("cPrecolor"), QVariant(QString("0")));
    // A column with no default stays Null.
    EXPECT_TRUE(rs->IsNull("cPreItmN"));
    auto item = OpenRecordset("SELECT cDepartC FROM ItemMaster");
    ASSERT_TRUE(item);
    // ItemMaster's cDepartC defaults to the text '0'.
    EXPECT_EQ(item->Field("cDepartC"), QVariant(QString("0")));
}

TEST_F(DbTest, RecordsetReadsTheFileOfTheLastConnectOrClose)
{
    const QString first = openDb("first");
    ASSERT_TRUE(ExecuteSql("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (?, ?)", {" 1", "First"}));
    // CloseDatabase drops the connection but keeps the session's path.
    CloseDatabase(session);
    EXPECT_FALSE(IsDatabaseInUse(first));
    // Changing dbPath after the close does not move record sets: OpenRecordset still reads the
    // file that was last connected or closed.
    session.dbPath = dataDir() + "/elsewhere.MDB";
    auto rs = OpenRecordset("SELECT cGroupNa FROM GroupName");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Text("cGroupNa"), "First");
    // The rows are copied out and the connection released, so the file is not held afterwards.
    EXPECT_FALSE(IsDatabaseInUse(first)); // a snapshot holds no connection
    // A statement needs the connection itself.
    env.seam().clear();
    // ExecuteSql needs an open connection. With none, it fails and reports once.
    EXPECT_FALSE(ExecuteSql("DELETE FROM GroupName"));
    EXPECT_EQ(messages().size(), 1);
}

TEST_F(DbTest, OpenFilesAreInUseAndCannotBeDeleted)
{
    const QString path = openDb("shop");
    EXPECT_TRUE(IsDatabaseInUse(path));
    // While the session holds the file, deleting it throws and the file stays.
    EXPECT_THROW(DeleteDatabaseFile(path), AppError);
    EXPECT_TRUE(QFileInfo::exists(path));
    CloseDatabase(session);
    EXPECT_FALSE(IsDatabaseInUse(path));
    // A leftover journal beside the file is removed along with it.
    QFile journal(path + "-journal");
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.close();
    DeleteDatabaseFile(path);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
    // Deleting a file that is already gone raises no error.
    DeleteDatabaseFile(path); // nothing left to delete: no error
}

TEST_F(DbTest, ConnectAndCloseFollowThePathAndFlag)
{
    const QString path = openDb("shop");
    CloseDatabase(session);
    EXPECT_TRUE(session.dbOpen); // CloseDatabase leaves the flag to its callers
    EXPECT_EQ(session.dbPath, path);
    env.seam().clear();
    session.dbPath = dataDir() + "/missing.MDB";
    // A path that does not exist gives "F" and clears dbOpen, and the file is not created. A good
    // path gives "T".
    EXPECT_EQ(ConnectDatabase(session), "F");
    EXPECT_FALSE(session.dbOpen);
    EXPECT_FALSE(QFileInfo::exists(session.dbPath)); // never created by accident
    // Closing with nothing connected returns an empty string.
    EXPECT_EQ(CloseDatabase(session), "");
    // These two calls show two messages between them.
    EXPECT_EQ(messages().size(), 2);
    session.dbPath = path;
    EXPECT_EQ(ConnectDatabase(session), "T");
    EXPECT_TRUE(session.dbOpen);
}

TEST_F(DbTest, LargeSnapshotKeepsEveryValue)
{
    openDb("shop");
    constexpr int kRows = 20000; // crosses the snapshot's small and large blocks
    {
        auto db = MainDbConnection();
        ASSERT_TRUE(db);
        // One transaction around a single prepared statement inserts all the rows. Nothing is kept
        // unless commit() runs.
        sqldb::Transaction t(*db);
        sqldb::Statement st(*db, "INSERT INTO ItemMaster (cPluNumb, cItmNam1, cIngre01, cSelectF) VALUES (?, ?, ?, ?)");
        for (int i = 0; i < kRows; ++i) {
            // Every row where i is divisible by 3 gets Null in cSelectF, and the others get 'O'.
            // cIngre01 cycles through the letters a to z.
            st.bind({QString::number(i).rightJustified(5), QString::fromUtf8("Şeker %1").arg(i), QString(56, QChar('a' + i % 26)),
                     i % 3 ? QVariant(QString("O")) : QVariant()});
            st.step();
            // reset lets the same statement run again with the next values.
            st.reset();
        }
        t.commit();
    }
    // Val(cPluNumb) AS n gives each row's number back as an integer.
    auto rs = OpenRecordset("SELECT cPluNumb, cItmNam1, cIngre01, cSelectF, Val(cPluNumb) AS n FROM ItemMaster ORDER BY cPluNumb");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), kRows);
    // SetAbsolutePosition counts from 1, so row i is at i + 1. For i = 2730, 2730 % 26 = 0 gives
    // 'a' and 2730 % 3 = 0 gives Null.
    for (int i : {0, 1, 2730, 2731, 9999, kRows - 1}) {
        rs->SetAbsolutePosition(i + 1);
        EXPECT_EQ(rs->Text("cItmNam1"), QString::fromUtf8("Şeker %1").arg(i));
        EXPECT_EQ(rs->Text("cIngre01"), QString(56, QChar('a' + i % 26)));
        EXPECT_EQ(rs->IsNull("cSelectF"), i % 3 == 0);
        EXPECT_EQ(rs->Field("n"), QVariant(qint64(i)));
    }
    // Rows exposes the whole set as rows of QVariants, indexed by selected column. An invalid
    // QVariant stands for Null.
    const auto& rows = rs->Rows();
    ASSERT_EQ(rows.size(), size_t(kRows));
    // 12345 % 3 = 0, so that row's cSelectF is Null. 12346 % 3 = 1, so the next row has 'O'.
    EXPECT_EQ(rows[12345][1], QVariant(QString::fromUtf8("Şeker 12345")));
    EXPECT_FALSE(rows[12345][3].isValid());
    EXPECT_EQ(rows[12346][3], QVariant(QString("O")));
}

TEST_F(DbTest, OpenDatabaseKeepsOneKeyedConnection)
{
    openDb("shop");
    // ConnectionsOpened counts the connections made. Repeated statements and record sets on the
    // open database must not raise it.
    const int opened = sqldb::ConnectionsOpened();
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(ExecuteSql("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (?, ?)", {QString::number(i).rightJustified(2), "G"}));
        ASSERT_TRUE(OpenRecordset("SELECT * FROM GroupName"));
    }
    EXPECT_EQ(sqldb::ConnectionsOpened(), opened); // no key derived again

    const QString keyDb = session.KeyDatabasePath("10.0.0.1");
    CreateKeyDatabase(keyDb);
    // The first key record set opens the key file's connection, and the five that follow reuse it.
    ASSERT_TRUE(OpenKeyRecordset(keyDb, "SELECT * FROM SpeedKey"));
    const int withKey = sqldb::ConnectionsOpened();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(OpenKeyRecordset(keyDb, "SELECT * FROM SpeedKey"));
    EXPECT_EQ(sqldb::ConnectionsOpened(), withKey);
}
