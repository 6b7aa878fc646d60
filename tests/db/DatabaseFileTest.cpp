// The database file: creation through the dialog, the structure check, the
// connect errors, compaction and the department and scale lists.
#include "DbTestSupport.h"

#include "core/Settings.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "db/DbSchema.h"
#include "db/NumberIndex.h"
#include "desktop/DatabaseDialogs.h"
#include "desktop/ReportedDataAccess.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <sqlite3.h>

namespace {

// The page size a fresh process of the Debian sqlcipher tool (SQLCipher 3)
// starts with. Within this process the program's connections have made
// their own size the engine's default, so the tool's is set back first.
constexpr int kToolsDefaultPageSize = 1024;

// What the sqlcipher tool does with a file: opens it, gives the key and the
// settings, runs sql.
int ToolRun(const QString& path, const QByteArray& key, const QByteArray& settings, const char* sql,
            int (*row)(void*, int, char**, char**), void* out)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open(QFile::encodeName(path).constData(), &db);
    // The default is set before sqlite3_key, so the key applies with the tool's page size unless
    // the settings change it afterwards.
    const QByteArray fresh = "PRAGMA cipher_default_page_size = " + QByteArray::number(kToolsDefaultPageSize);
    // Each step runs only if the one before succeeded, and the first failing code is the one
    // returned. The handle is closed on every path.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, fresh.constData(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_key(db, key.constData(), int(key.size()));
    // Empty settings are skipped. Otherwise they run after the key, in the order the tool would
    // apply them.
    if (rc == SQLITE_OK && !settings.isEmpty())
        rc = sqlite3_exec(db, settings.constData(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, sql, row, out, nullptr);
    sqlite3_close(db);
    return rc;
}

void ToolExec(const QString& path, const QByteArray& key, const QByteArray& settings, const char* sql)
{
    // A failed ASSERT here returns only from this helper, and the calling test carries on.
    ASSERT_EQ(ToolRun(path, key, settings, sql, nullptr, nullptr), SQLITE_OK);
}

// The page size the tool reads the file with; -1 when it cannot read it.
int ToolPageSize(const QString& path, const QByteArray& key, const QByteArray& settings)
{
    int size = -1;
    auto row = [](void* out, int, char** values, char**) {
        *static_cast<int*>(out) = values[0] ? std::atoi(values[0]) : -1;
        return 0;
    };
    // The first query proves the file can be read with these settings. Only then is the page size
    // asked for.
    if (ToolRun(path, key, settings, "SELECT count(*) FROM sqlite_master", nullptr, nullptr) != SQLITE_OK)
        return -1;
    ToolRun(path, key, settings, "PRAGMA cipher_page_size", row, &size);
    return size;
}

// The first column of every row the tool's query returns.
QStringList ToolColumn(const QString& path, const QByteArray& key, const QByteArray& settings, const char* sql)
{
    QStringList values;
    auto row = [](void* out, int, char** columns, char**) {
        *static_cast<QStringList*>(out) << QString::fromUtf8(columns[0] ? columns[0] : "<null>");
        return 0;
    };
    if (ToolRun(path, key, settings, sql, row, &values) != SQLITE_OK)
        values << "<failed>";
    return values;
}

// The exact text shown when the structure check refuses a file, including its trailing spaces. The
// structure tests compare messages against it.
const QString kStructureMessage =
    QStringLiteral("The file, which is you have tried to open is different file structure.  ");

} // namespace

TEST_F(DbTest, NewDatabaseHasTheTablesColumnsAndDefaultRows)
{
    const QString path = openDb("shop");
    // A name with no dot gets ".MDB" appended, and the file is placed in the data folder.
    EXPECT_EQ(path, dataDir() + "/shop.MDB");
    EXPECT_TRUE(session.dbOpen);
    EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
    // Opening also makes the data folder the current directory.
    EXPECT_EQ(QDir::currentPath(), QDir(dataDir()).canonicalPath());

    // The 21 tables in creation order, every column text of its width.
    auto tables = rawQuery(path, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
    ASSERT_EQ(tables->RecordCount(), 21);
    // MainDbTables lists the tables in creation order, so the rowid order of sqlite_master matches
    // it index by index.
    const std::vector<DbTable>& expected = MainDbTables();
    for (size_t t = 0; t < expected.size(); ++t) {
        tables->SetAbsolutePosition(int(t) + 1);
        EXPECT_EQ(tables->Text("name"), expected[t].name);
        // table_info lists columns in declaration order. Each column's type reads back as
        // TEXT(width), and a pk above 0 marks a primary key column.
        auto cols = rawQuery(path, "PRAGMA table_info(" + expected[t].name + ")");
        ASSERT_EQ(cols->RecordCount(), int(expected[t].columns.size())) << expected[t].name.toStdString();
        for (const DbColumn& c : expected[t].columns) {
            EXPECT_EQ(cols->Text("name"), c.name);
            EXPECT_EQ(cols->Text("type"), "TEXT(" + QString::number(c.width) + ")");
            EXPECT_EQ(cols->Field("pk").toInt() > 0, c.primaryKey) << c.name.toStdString();
            cols->MoveNext();
        }
    }
    // Entry 12 is GroupName, and its key column is written as NOT Null PRIMARY KEY.
    EXPECT_EQ(CreateTableSql(expected[12]), "CREATE TABLE GroupName(cGroupCo TEXT(2) NOT Null PRIMARY KEY, cGroupNa TEXT(20))");

    auto depart = rawQuery(path, "SELECT cDepartC, cDepName, cDepDesc FROM DepartName");
    // A new file holds exactly one DepartName row, with code '  0'.
    ASSERT_EQ(depart->RecordCount(), 1);
    EXPECT_EQ(depart->Text("cDepartC"), "  0");
    EXPECT_EQ(depart->Text("cDepName"), "All Depart");
    EXPECT_EQ(depart->Text("cDepDesc"), "All Depart ...");
    // Opening loads the lists: the department list mirrors that row. With no scale rows, each
    // scale list holds a single empty string.
    EXPECT_EQ(session.departmentList.codes, QStringList{"  0"});
    EXPECT_EQ(session.departmentList.names, QStringList{"All Depart"});
    EXPECT_EQ(session.scaleList.names, QStringList{""});
    EXPECT_EQ(session.scaleList.addresses, QStringList{""});
    EXPECT_EQ(session.scaleList.departments, QStringList{""});
    EXPECT_EQ(session.scaleList.ports, QStringList{""});
}

TEST_F(DbTest, DialogTitleFolderAndFilter)
{
    openDb("shop");
    // The seam records each dialog call, and the first one is the open dialog.
    ASSERT_FALSE(env.seam().calls().empty());
    EXPECT_EQ(env.seam().calls().front().kind, "open");
    EXPECT_EQ(env.seam().calls().front().title, "Microsoft Access Database Open");
}

TEST_F(DbTest, ProgramsOwnDialogTakesTheNameOfADatabaseNotYetMade)
{
    // With no seam, the real file dialog appears. A 5 ms timer finds the active modal widget and
    // answers it.
    SetSeam(nullptr); // the interactive dialog, answered below
    bool acceptsNewName = false;
    QString shownTitle;
    QString shownFolder;
    QString shownFilter;
    QTimer poll;
    bool answered = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // A message box means the dialog refused the name. Rejecting the box returns to the
        // dialog, which the next tick then rejects.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->reject(); // the dialog refused the name with a box of its own
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return;
        // A dialog still open after it was answered means the name was refused, so it is rejected
        // rather than answered again.
        if (answered) {
            dialog->reject(); // still open: the name was refused
            return;
        }
        answered = true;
        SetSeam(&env.seam()); // any box after the dialog is answered by script
        // AnyFile mode is what lets the dialog accept the name of a file not yet on disk.
        acceptsNewName = dialog->fileMode() == QFileDialog::AnyFile;
        shownTitle = dialog->windowTitle();
        shownFolder = dialog->directory().absolutePath();
        shownFilter = dialog->selectedNameFilter();
        dialog->selectFile("fresh");
        // Queued, accept runs after this handler returns, from the dialog's own event loop.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection); // the dialog's own checks run
    });
    poll.start(5);
    // OpenDatabase blocks in the modal dialog while the timer drives it.
    OpenDatabase(session, false);
    // Restores the scripted seam for the rest of the test.
    SetSeam(&env.seam());

    EXPECT_TRUE(acceptsNewName);
    EXPECT_EQ(shownTitle, "Microsoft Access Database Open");
    EXPECT_EQ(shownFolder, QDir(dataDir()).absolutePath());
    EXPECT_EQ(shownFilter, "Microsoft Access MDB (*.mdb)");
    // ".MDB" is appended to "fresh", and the new file is created and opened without a message.
    EXPECT_EQ(session.dbPath, dataDir() + "/fresh.MDB");
    EXPECT_TRUE(session.dbOpen);
    EXPECT_TRUE(QFileInfo::exists(dataDir() + "/fresh.MDB"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
}

TEST_F(DbTest, ExtensionIsAppendedOnlyWhenTheFileNameHasNoDot)
{
    // The folder name has a dot but the file name does not, so ".MDB" is still appended.
    QDir().mkpath(dataDir() + "/v1.2");
    EXPECT_EQ(openDb(dataDir() + "/v1.2/shop"), dataDir() + "/v1.2/shop.MDB");
    CloseDatabase(session);
    // A name with a dot is kept as given, including its lower-case extension.
    EXPECT_EQ(openDb("market.mdb"), dataDir() + "/market.mdb");
    EXPECT_TRUE(QFileInfo::exists(dataDir() + "/market.mdb"));
}

TEST_F(DbTest, CancelledDialogLeavesNoDatabaseOpen)
{
    openDb("shop");
    ASSERT_TRUE(session.dbOpen);
    CloseDatabase(session);
    OpenDatabase(session, false); // nothing scripted: the dialog is cancelled
    EXPECT_FALSE(session.dbOpen);
    // The cancel clears the path too, and the earlier file is no longer held.
    EXPECT_TRUE(session.dbPath.isEmpty());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(IsDatabaseInUse(dataDir() + "/shop.MDB"));
}

TEST_F(DbTest, ReplacingAnExistingFileAsksFirst)
{
    const QString path = openDb("shop");
    ASSERT_TRUE(ExecuteSql("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (?, ?)", {" 1", "Meat"}));
    CloseDatabase(session);

    // Cancel: the file stays as it was, nothing is open.
    env.seam().pushAnswer(vbCancel);
    // The true flag asks for a new database. With a cancel answer scripted, the existing file
    // brings up an OK/Cancel question.
    openDb("shop", true);
    QStringList texts = messages();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], "The file is already exist.\r\nDelete and create new one?");
    EXPECT_EQ(env.seam().messages()[0].icon, MsgIcon::Question);
    EXPECT_EQ(env.seam().messages()[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(texts[1], " [Open the DB] is cancelled. ");
    EXPECT_FALSE(session.dbOpen);
    EXPECT_TRUE(session.dbPath.isEmpty());
    // Read directly, the "Meat" row is still in the file.
    EXPECT_EQ(rawQuery(path, "SELECT * FROM GroupName")->RecordCount(), 1);

    // OK: a new, empty database in its place.
    env.seam().clear();
    env.seam().pushAnswer(vbOK);
    // The OK answer deletes the file and creates a new one, so GroupName is empty.
    openDb("shop", true);
    EXPECT_TRUE(session.dbOpen);
    EXPECT_EQ(rawQuery(path, "SELECT * FROM GroupName")->RecordCount(), 0);
}

TEST_F(DbTest, ExistingFileOpensWithoutQuestionWhenNotCreatingNew)
{
    openDb("shop");
    CloseDatabase(session);
    env.seam().clear();
    // Opening an existing file without asking for a new one shows no question.
    openDb("shop");
    EXPECT_TRUE(session.dbOpen);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(DbTest, EmptyDepartmentTableGetsTheAllDepartRow)
{
    const QString path = openDb("shop");
    CloseDatabase(session);
    // With the database closed, raw edits empty DepartName and add two scales, one with a Null
    // port.
    rawExec(path, "DELETE FROM DepartName");
    rawExec(path, "INSERT INTO ScaleName (cScaleNa, cIPAddre, cSocketN, cDepartC) VALUES ('B', '192.168.0.9', '5001', '  1')");
    rawExec(path, "INSERT INTO ScaleName (cScaleNa, cIPAddre, cSocketN, cDepartC) VALUES ('A', '192.168.0.10', NULL, '  2')");
    // Reopening puts the '  0' row back.
    openDb("shop");
    EXPECT_EQ(rawQuery(path, "SELECT * FROM DepartName WHERE cDepartC = '  0'")->RecordCount(), 1);
    EXPECT_EQ(session.departmentList.codes, QStringList{"  0"});
    // Address text order; a Null reads as "".
    EXPECT_EQ(session.scaleList.addresses, (QStringList{"192.168.0.10", "192.168.0.9"}));
    // The scale lists are sorted by address as text, and index i of each list belongs to the same
    // scale, so scale A comes first.
    EXPECT_EQ(session.scaleList.names, (QStringList{"A", "B"}));
    EXPECT_EQ(session.scaleList.ports, (QStringList{"", "5001"}));
    EXPECT_EQ(session.scaleList.departments, (QStringList{"  2", "  1"}));
}

struct StructureCase {
    const char* name;
    const char* change;  // statements separated by ";"
    // Whether the structure check should let the changed file open.
    bool accepted;
};

// Lets gtest print a case by its name in failure output.
void PrintTo(const StructureCase& c, std::ostream* os) { *os << c.name; }

class StructureCheckTest : public DbTest, public ::testing::WithParamInterface<StructureCase> {};

TEST_P(StructureCheckTest, ComparesTableAndColumnNamesOnly)
{
    const QString path = openDb("shop");
    CloseDatabase(session);
    // The file is closed before the raw edits. Each statement between semicolons runs in turn, and
    // empty pieces are skipped, so "Unchanged" runs nothing.
    for (const QString& sql : QString(GetParam().change).split(';', Qt::SkipEmptyParts))
        rawExec(path, sql);
    env.seam().clear();
    openDb("shop");
    EXPECT_EQ(session.dbOpen, GetParam().accepted);
    // An accepted file opens silently on its path. A refused one gives only the structure message,
    // clears the path and leaves the file unheld.
    if (GetParam().accepted) {
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(session.dbPath, path);
    } else {
        EXPECT_EQ(messages(), QStringList{kStructureMessage});
        EXPECT_TRUE(session.dbPath.isEmpty());
        EXPECT_FALSE(IsDatabaseInUse(path));
    }
}

// Together the cases show that only the names of tables and columns are compared, in any letter
// case. Types, widths, views and indexes are ignored, while any table or column that is added,
// removed or renamed is refused. Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, StructureCheckTest,
    ::testing::Values(
        StructureCase{"Unchanged", "", true},
        StructureCase{"ExtraTable", "CREATE TABLE Extra(a TEXT(1))", false},
        StructureCase{"MissingTable", "DROP TABLE MiddleName", false},
        StructureCase{"ExtraColumn", "ALTER TABLE GroupName ADD COLUMN cExtra TEXT(1)", false},
        StructureCase{"MissingColumn", "DROP TABLE GroupName;CREATE TABLE GroupName(cGroupCo TEXT(2))", false},
        StructureCase{"RenamedColumn", "DROP TABLE GroupName;CREATE TABLE GroupName(cGroupCo TEXT(2), cGroupNm TEXT(20))",
                      false},
        StructureCase{"OtherLetterCase", "DROP TABLE GroupName;CREATE TABLE GROUPNAME(cgroupco TEXT(2), CGROUPNA TEXT(20))",
                      true},
        StructureCase{"OtherTypesAndLengths", "DROP TABLE GroupName;CREATE TABLE GroupName(cGroupCo INTEGER, cGroupNa TEXT(99))",
                      true},
        StructureCase{"ExtraViewAndIndex", "CREATE VIEW Items AS SELECT * FROM ItemMaster;CREATE INDEX ix ON ItemMaster(cItmNam1)",
                      true}),
    [](const ::testing::TestParamInfo<StructureCase>& info) { return std::string(info.param.name); });

TEST_F(DbTest, WrongPasswordGivesTheConnectErrorAndKeepsThePath)
{
    const QString path = openDb("shop");
    CloseDatabase(session);
    // The password comes from the V50/DbPassword setting. A different one makes the keyed open
    // fail.
    SaveSetting("V50", "DbPassword", "other");
    env.seam().clear();
    openDb("shop");
    EXPECT_FALSE(session.dbOpen);
    // Unlike a structure refusal, this failure keeps the path.
    EXPECT_EQ(session.dbPath, path);
    QStringList texts = messages();
    ASSERT_EQ(texts.size(), 2);
    // There are two messages: the engine's error, starting with '<Error>' and a CR LF and
    // mentioning the password, then the fixed connect error text.
    EXPECT_TRUE(texts[0].startsWith("<Error>\r\n")) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains("password")) << texts[0].toStdString();
    EXPECT_EQ(texts[1], "Database Connect Error");
    EXPECT_FALSE(IsDatabaseInUse(path));
}

TEST_F(DbTest, PasswordComesFromTheSettingAndIsNeverWrittenBack)
{
    openDb("shop");
    // Opening without the setting works and does not create it.
    EXPECT_FALSE(HasSetting("V50", "DbPassword"));
    CloseDatabase(session);
    // A file made under another password opens only with that password.
    SaveSetting("V50", "DbPassword", "secret-2");
    // A new file is made under "secret-2".
    openDb("other");
    ASSERT_TRUE(session.dbOpen);
    CloseDatabase(session);
    EXPECT_EQ(GetSetting("V50", "DbPassword"), "secret-2");
    // Without the setting, the file made with "secret-2" is refused.
    DeleteSetting("V50", "DbPassword");
    env.seam().clear();
    openDb("other");
    EXPECT_FALSE(session.dbOpen);
    EXPECT_TRUE(messages().contains("Database Connect Error"));
}

TEST_F(DbTest, FileThatIsNoDatabaseGivesTheConnectError)
{
    // Both a text file and an empty file are tried.
    for (const QByteArray& content : {QByteArray("just some text, no database at all\n"), QByteArray()}) {
        const QString path = dataDir() + "/notes.mdb";
        QDir().mkpath(dataDir());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        env.seam().clear();
        // "notes.mdb" has a dot, so no extension is added.
        openDb("notes.mdb");
        EXPECT_FALSE(session.dbOpen);
        EXPECT_EQ(messages().size(), 2);
        EXPECT_EQ(messages().last(), "Database Connect Error");
        // The failure comes at connect, not at the structure check.
        EXPECT_FALSE(messages().contains(kStructureMessage));
        QFile check(path); // never altered
        ASSERT_TRUE(check.open(QIODevice::ReadOnly));
        // Even the empty file is left empty rather than being turned into a database.
        EXPECT_EQ(check.readAll(), content);
    }
}

TEST_F(DbTest, CompactionKeepsEveryRowAndThePassword)
{
    const QString path = openDb("shop");
    {
        auto db = MainDbConnection();
        ASSERT_TRUE(db);
        sqldb::Transaction t(*db);
        sqldb::Statement st(*db, "INSERT INTO ItemMaster (cPluNumb, cItmNam1, cIngre01) VALUES (?, ?, ?)");
        for (int i = 1; i <= 2000; ++i) {
            st.bind({QString::number(i).rightJustified(5), "Ali'nin " + QString::number(i), QString(50, 'x')});
            st.step();
            st.reset();
        }
        t.commit();
    }
    // Deleting rows 1001 to 2000 frees space, so compaction must shrink the file.
    ASSERT_TRUE(ExecuteSql("DELETE FROM ItemMaster WHERE Val(cPluNumb) > ?", {1000}));
    const qint64 sizeBefore = QFileInfo(path).size();
    // Compaction runs on a closed session. It leaves the session open on the same path with one
    // "Database Compacted." message.
    CloseDatabase(session);
    env.seam().clear();

    CompactDatabase(session);
    EXPECT_EQ(messages(), QStringList{"Database Compacted."});
    EXPECT_TRUE(session.dbOpen);
    EXPECT_EQ(session.dbPath, path);
    // No temp.mdb stays in home, no journal, and no hidden ".qel_compact_" copy in the data
    // folder.
    EXPECT_FALSE(QFileInfo::exists(env.home() + "/temp.mdb"));
    EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
    EXPECT_LT(QFileInfo(path).size(), sizeBefore);
    EXPECT_TRUE(QDir(dataDir()).entryList({".qel_compact_*"}, QDir::Hidden | QDir::Files).isEmpty());

    auto rs = OpenRecordset("SELECT cPluNumb, cItmNam1 FROM ItemMaster ORDER BY cPluNumb");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 1000);
    rs->MoveLast();
    // ' 1000' sorts after '  999' because digits sort above spaces, so the last row is item 1000.
    EXPECT_EQ(rs->Text("cItmNam1"), "Ali'nin 1000");
    EXPECT_EQ(rawQuery(path, "SELECT * FROM DepartName")->RecordCount(), 1);

    // Still keyed: a wrong password does not open the compacted file.
    CloseDatabase(session);
    SaveSetting("V50", "DbPassword", "wrong");
    // A direct Connection keys with the current setting, so "wrong" makes the open throw.
    EXPECT_THROW(sqldb::Connection(path, sqldb::Connection::OpenMode::Existing), AppError);
}

TEST_F(DbTest, FailedCompactionLeavesTheOriginalOpenAndIntact)
{
    const QString path = openDb("shop");
    ASSERT_TRUE(ExecuteSql("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (?, ?)", {" 1", "Meat"}));
    CloseDatabase(session);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file's bytes are captured so they can be compared after the failed compaction.
    const QByteArray before = f.readAll();
    f.close();
    {
        // Another holder of the file: compaction must not replace it.
        sqldb::Connection holder(path, sqldb::Connection::OpenMode::Existing);
        // While holder keeps its connection, compaction throws. holder closes at the end of the
        // block, before the file is read again.
        EXPECT_THROW(CompactDatabase(session), AppError);
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // Even after the throw, the session is open again on the original file.
    EXPECT_TRUE(session.dbOpen);
    EXPECT_FALSE(QFileInfo::exists(env.home() + "/temp.mdb"));
    auto rs = OpenRecordset("SELECT cGroupNa FROM GroupName");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Text("cGroupNa"), "Meat");
}

TEST_F(DbTest, StaleTempFileIsReplacedByCompaction)
{
    openDb("shop");
    CloseDatabase(session);
    // A leftover temp.mdb with other content does not stop compaction and is gone afterwards.
    QFile stale(env.home() + "/temp.mdb");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("left over");
    stale.close();
    CompactDatabase(session);
    EXPECT_TRUE(session.dbOpen);
    EXPECT_FALSE(QFileInfo::exists(env.home() + "/temp.mdb"));
}

// The copy an interrupted compaction staged beside the database goes with
// the next compaction; files that only look alike stay.
TEST_F(DbTest, CompactionRemovesTheCopiesAnInterruptedOneLeft)
{
    openDb("shop");
    CloseDatabase(session);
    // Leftovers are a hidden copy named '.qel_compact_' plus a suffix, and the temp journal in
    // home. The bare prefix, a '.bak' name and unrelated files stay.
    const QStringList leftovers = {dataDir() + "/.qel_compact_Xy7Q2a", env.home() + "/temp.mdb-journal"};
    const QStringList keepers = {dataDir() + "/.qel_compact_", dataDir() + "/.qel_compact_Xy7Q2a.bak",
                                 dataDir() + "/notes.txt"};
    for (const QString& path : leftovers + keepers) {
        // Each QFile closes at the end of its loop pass.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write("left over");
    }
    CompactDatabase(session);
    EXPECT_TRUE(session.dbOpen);
    for (const QString& path : leftovers)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    for (const QString& path : keepers)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
}

// Files made by the sqlcipher tool with its defaults and the password open
// like the program's own; the program's open in the tool with the one
// setting README gives.
TEST_F(DbTest, FilesOfTheSqlcipherToolOpenBothWays)
{
    QDir().mkpath(dataDir());
    const QString toolFile = dataDir() + "/tool.db";
    // The same password the program keys its files with, given to the tool.
    const QByteArray pw = sqldb::Password();
    // The tool makes a file with its own defaults, including its page size.
    ToolExec(toolFile, pw, {}, "CREATE TABLE GroupName(cGroupCo TEXT(2) NOT Null PRIMARY KEY, cGroupNa TEXT(20));"
                               "INSERT INTO GroupName VALUES (' 1', 'Meat')");
    EXPECT_EQ(rawQuery(toolFile, "SELECT cGroupNa FROM GroupName")->Text("cGroupNa"), "Meat");
    // The program reads the tool's file and writes to it.
    rawExec(toolFile, "UPDATE GroupName SET cGroupNa = 'Fish'");
    EXPECT_EQ(ToolPageSize(toolFile, pw, {}), kToolsDefaultPageSize) << "still the tool's file";
    EXPECT_EQ(ToolColumn(toolFile, pw, {}, "PRAGMA integrity_check"), QStringList{"ok"});

    const QString path = openDb("shop");
    ASSERT_TRUE(ExecuteSql("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (?, ?)", {" 2", "Milk"}));
    CloseDatabase(session);
    // The program's file cannot be read with the tool's defaults alone. With a page size of 4096
    // it reads, and that size equals sqldb::kPageSize.
    EXPECT_EQ(ToolPageSize(path, pw, {}), -1) << "the tool's defaults alone";
    EXPECT_EQ(ToolPageSize(path, pw, "PRAGMA cipher_page_size = 4096;"), sqldb::kPageSize);
    EXPECT_EQ(ToolColumn(path, pw, "PRAGMA cipher_page_size = 4096;", "PRAGMA integrity_check"), QStringList{"ok"});

    // A wrong password is still refused, after both tries.
    SaveSetting("V50", "DbPassword", "wrong");
    EXPECT_THROW(rawQuery(toolFile, "SELECT * FROM GroupName"), AppError);
    EXPECT_THROW(rawQuery(path, "SELECT * FROM GroupName"), AppError);
}

// A file made before the look-ups had indexes (here by the tool) gets them
// when the program opens it; the tool, which knows none of the program's
// functions, still checks the file sound and writes to it, and the program
// finds what the tool wrote.
TEST_F(DbTest, AFileMadeBeforeGetsTheNumberIndexesTheToolStillChecksAndWrites)
{
    QDir().mkpath(dataDir());
    const QString path = dataDir() + "/old.mdb";
    const QByteArray pw = sqldb::Password();
    QByteArray schema;
    // Builds only the tables from MainDbTables, with no number indexes, so the tool makes a file
    // as it was before the indexes.
    for (const DbTable& table : MainDbTables())
        schema += CreateTableSql(table).toUtf8() + ";";
    ToolExec(path, pw, {}, schema + "INSERT INTO ItemMaster (cPluNumb, cItmNam1) VALUES ('  123', 'OLD');"
                                    "INSERT INTO DepartName VALUES ('  0', 'All Depart', 'All Depart ...')");
    // Number indexes are recognized by a CAST( in their SQL. The tool's file starts with none.
    const char* numberIndexes = "SELECT name FROM sqlite_master WHERE type = 'index' AND sql LIKE '%CAST(%' ORDER BY name";
    EXPECT_TRUE(ToolColumn(path, pw, {}, numberIndexes).isEmpty());

    // Opening adds the indexes without any message.
    ASSERT_EQ(openDb(path), path);
    ASSERT_TRUE(session.dbOpen);
    EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
    CloseDatabase(session);

    const QStringList indexes = ToolColumn(path, pw, {}, numberIndexes);
    // Twenty indexes exist, including ones on ItemMaster.cPluNumb and DepartName.cDepartC.
    EXPECT_EQ(indexes.size(), 20) << indexes.join(",").toStdString();
    EXPECT_TRUE(indexes.contains("ItemMaster_cPluNumb_Number"));
    EXPECT_TRUE(indexes.contains("DepartName_cDepartC_Number"));
    EXPECT_EQ(ToolColumn(path, pw, {}, "PRAGMA integrity_check"), QStringList{"ok"});
    // The tool inserts and updates rows under the new indexes, and integrity_check still passes.
    ToolExec(path, pw, {}, "INSERT INTO ItemMaster (cPluNumb, cItmNam1) VALUES ('00124', 'TOOL');"
                           "UPDATE ItemMaster SET cItmNam1 = 'OLDER' WHERE cPluNumb = '  123'");
    EXPECT_EQ(ToolColumn(path, pw, {}, "PRAGMA integrity_check"), QStringList{"ok"});
    // CAST('00124' AS INTEGER) is 124, so the tool's own query finds its row.
    EXPECT_EQ(ToolColumn(path, pw, {}, "SELECT cItmNam1 FROM ItemMaster WHERE CAST(cPluNumb AS INTEGER) = 124"),
              QStringList{"TOOL"});

    openDb(path);
    for (const auto& [n, name] : std::vector<std::pair<int, QString>>{{123, "OLDER"}, {124, "TOOL"}}) {
        // NumberIs returns SQL text and parameters that match a column by value, so '  123' and
        // '00124' are both found.
        const sqldb::NumberCondition item = sqldb::NumberIs("cPluNumb", n);
        auto rs = OpenRecordset("SELECT cItmNam1 FROM ItemMaster WHERE " + item.sql, item.params);
        ASSERT_TRUE(rs);
        ASSERT_EQ(rs->RecordCount(), 1) << n;
        EXPECT_EQ(rs->Text("cItmNam1"), name);
    }
}

// A new file has the indexes from the start, and a compacted copy keeps them.
TEST_F(DbTest, NewAndCompactedFilesHaveTheNumberIndexes)
{
    const QString path = openDb("shop");
    const QString keyFile = dataDir() + "/P_shop_10.0.0.9.mdb";
    // The key file is made beside the main one.
    CreateKeyDatabaseFile(keyFile);
    CloseDatabase(session);
    const QByteArray pw = sqldb::Password();
    // The tool needs the program's page size to read these files.
    const QByteArray page = "PRAGMA cipher_page_size = 4096;";
    const char* numberIndexes = "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql LIKE '%CAST(%'";
    // The main file has 20 number indexes and the key file has 1.
    EXPECT_EQ(ToolColumn(path, pw, page, numberIndexes), QStringList{"20"});
    EXPECT_EQ(ToolColumn(keyFile, pw, page, numberIndexes), QStringList{"1"});
    EXPECT_EQ(ToolColumn(keyFile, pw, page, "PRAGMA integrity_check"), QStringList{"ok"});

    env.seam().clear();
    CompactDatabase(session);
    EXPECT_EQ(messages(), QStringList{"Database Compacted."});
    CloseDatabase(session);
    // The compacted copy still has all 20 and passes integrity_check.
    EXPECT_EQ(ToolColumn(path, pw, page, numberIndexes), QStringList{"20"});
    EXPECT_EQ(ToolColumn(path, pw, page, "PRAGMA integrity_check"), QStringList{"ok"});
}

TEST_F(DbTest, HalfCreatedDatabaseIsRemoved)
{
    QDir().mkpath(dataDir());
    const QString path = dataDir() + "/broken.mdb";
    std::vector<DbTable> tables = MainDbTables();
    // A second copy of the first table makes creation fail on the repeated CREATE.
    tables.push_back(tables.front()); // the second ItemMaster fails
    EXPECT_THROW(sqldb::CreateDatabaseFile(path, tables), AppError);
    // The half-made file and its journal are both removed.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
}

TEST_F(DbTest, CompactionReplacesADatabaseOnAnotherFileSystem)
{
    QTemporaryDir elsewhere("/dev/shm/qel-db-XXXXXX");
    // The test is skipped when the folder cannot be made or sits on the same device as home.
    if (!elsewhere.isValid() || QStorageInfo(elsewhere.path()).device() == QStorageInfo(env.home()).device())
        GTEST_SKIP() << "no second file system here";
    // The database lives on another device than home, where the temp.mdb sits.
    const QString path = openDb(elsewhere.path() + "/shop.mdb");
    ASSERT_TRUE(session.dbOpen);
    ASSERT_TRUE(ExecuteSql("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (?, ?)", {" 1", "Meat"}));
    CloseDatabase(session);
    env.seam().clear();
    CompactDatabase(session);
    EXPECT_EQ(messages(), QStringList{"Database Compacted."});
    EXPECT_FALSE(QFileInfo::exists(env.home() + "/temp.mdb"));
    // No temp.mdb and no staged copy beside the database remain.
    EXPECT_TRUE(QDir(elsewhere.path()).entryList({".qel_compact_*"}, QDir::Hidden | QDir::Files).isEmpty());
    auto rs = OpenRecordset("SELECT cGroupNa FROM GroupName");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Text("cGroupNa"), "Meat");
    CloseDatabase(session);
    // CloseDatabase leaves dbOpen set, so it is cleared here.
    session.dbOpen = false;
}
