// The per-scale key database: its name, creation, connection and the
// "Qel51" boxes.
#include "DbTestSupport.h"

#include "core/Settings.h"
#include "db/DataAccess.h"
#include "db/KeyDatabase.h"
#include "db/SqlDb.h"
#include "desktop/ReportedDataAccess.h"

#include <QFile>
#include <QFileInfo>

TEST_F(DbTest, KeyDatabasePathNamesTheScaleAndTheMainFile)
{
    session.dbPath = "/x/Market.mdb";
    struct Case {
        const char* ip;
        QString expected;
    };
    const QString data = env.home() + "/DATA/";
    // A path is given only for four dotted parts, each of ASCII digits in 0..255; too few or too
    // many parts, 256, letters, a leading space, slashes or dots after the address, an empty text
    // and digits of another script all give an empty path.
    const std::vector<Case> cases = {
        {"10.0.0.10", data + "P_Market_10_0_0_10.mdb"},
        {"192.168.1.20", data + "P_Market_192_168_1_20.mdb"},
        {"1.2.3.4", data + "P_Market_1_2_3_4.mdb"},
        {"255.255.255.255", data + "P_Market_255_255_255_255.mdb"},
        {"1.1.1", ""},
        {"256.1.1.1", ""},
        {"1.2.3.4.5", ""},
        {"a.b.c.d", ""},
        {" 1.2.3.4", ""},
        {"1.2.3.4/../../x", ""},
        {"", ""},
        {"\u0661.2.3.4", ""}, // digits of another script
    };
    for (const Case& c : cases)
        EXPECT_EQ(session.KeyDatabasePath(c.ip), c.expected) << c.ip;

    session.dbPath = "/shop/DATA/SHOP.MDB";
    // The extension is dropped in any case and replaced by a lowercase ".mdb", while the name
    // keeps its own case.
    EXPECT_EQ(session.KeyDatabasePath("192.168.1.20"), data + "P_SHOP_192_168_1_20.mdb");
    session.dbPath = "/shop/a.b"; // too short a name to lose its extension
    EXPECT_EQ(session.KeyDatabasePath("192.168.1.20"), "");
}

TEST_F(DbTest, KeyDatabaseIsCreatedReadAndWritten)
{
    // The key path is built from session.dbPath, so the main database is opened first.
    openDb("Market");
    const QString keyDb = session.KeyDatabasePath("10.0.0.10");
    CreateKeyDatabase(keyDb);
    ASSERT_TRUE(QFileInfo::exists(keyDb));
    auto rs = OpenKeyRecordset(keyDb, "SELECT * FROM SpeedKey");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(rs->FieldCount(), 11);
    // The values are bound, not spliced into the text, so the apostrophe in "Ali'nin" is stored as
    // it is.
    EXPECT_TRUE(ExecuteKeySql(keyDb, "INSERT INTO SpeedKey (cPreKeyN, cPrePluN, cPreItmN) VALUES (?, ?, ?)",
                              {"  1", "    12", "Ali'nin"}));
    rs = OpenKeyRecordset(keyDb, "SELECT * FROM SpeedKey WHERE Val(cPreKeyN) = ?", {1});
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Text("cPreItmN"), "Ali'nin");
    // Columns left out of the insert read their defaults.
    EXPECT_EQ(rs->Text("cPrebold"), "True");
    EXPECT_EQ(rs->Text("cPrefont"), "Arial");
    EXPECT_TRUE(messages().isEmpty());

    // Over-wide and duplicate rows are refused with a "Qel51" box.
    EXPECT_FALSE(ExecuteKeySql(keyDb, "INSERT INTO SpeedKey (cPreKeyN) VALUES (?)", {"1234"}));
    // "1234" is too wide for the key column and "  1" repeats the row already stored; each refusal
    // shows its own box, hence two.
    EXPECT_FALSE(ExecuteKeySql(keyDb, "INSERT INTO SpeedKey (cPreKeyN) VALUES (?)", {"  1"}));
    ASSERT_EQ(env.seam().messages().size(), 2u);
    EXPECT_EQ(env.seam().messages()[0].title, "Qel51");
    EXPECT_EQ(env.seam().messages()[0].icon, MsgIcon::None);

    // In use while connected; free to delete after CloseKeyDatabase.
    EXPECT_TRUE(IsDatabaseInUse(keyDb));
    // Closing is expected to give back no error text, after which the file is no longer in use and
    // can be deleted.
    EXPECT_EQ(CloseKeyDatabase(keyDb), "");
    EXPECT_FALSE(IsDatabaseInUse(keyDb));
    DeleteDatabaseFile(keyDb);
    EXPECT_FALSE(QFileInfo::exists(keyDb));
}

namespace {

// The key numbers stored in a key database, read apart from the key connection.
std::vector<int> KeysIn(const QString& keyDb)
{
    // The keys are read through sqldb::Acquire rather than the key calls, so a write that reached
    // the wrong file shows up as a missing or extra key; keys written as rightJustified(3), like "
    // 1", sort as text in numeric order.
    auto rows = sqldb::Snapshot(*sqldb::Acquire(keyDb), "SELECT cPreKeyN FROM SpeedKey ORDER BY cPreKeyN");
    std::vector<int> keys;
    for (; !rows->Eof(); rows->MoveNext())
        keys.push_back(rows->Text("cPreKeyN").trimmed().toInt());
    return keys;
}

} // namespace

// Each write reaches the key database it names, whichever was connected
// last: the speed key editor and a key sheet of another scale take turns.
TEST_F(DbTest, KeyWritesReachTheFileTheyNameWhicheverWasConnectedLast)
{
    openDb("Market");
    // A step reads one of the two files (the editor shows its layout, a
    // sheet opens) or writes it (a save, a sheet's close).
    struct Step {
        bool write;
        int file;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"the editor saves after a sheet of the other scale opened", {{false, 0}, {false, 1}, {true, 0}}},
        {"a sheet stores after the editor read its scale again", {{false, 1}, {false, 0}, {true, 1}}},
        {"a write before its file was ever read", {{false, 0}, {true, 1}}},
        {"turns of both", {{false, 0}, {false, 1}, {true, 0}, {true, 1}, {false, 0}, {true, 1}, {true, 0}}},
    };
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        const QString files[] = {session.KeyDatabasePath(QString("10.0.%1.2").arg(n)),
                                 session.KeyDatabasePath(QString("10.0.%1.3").arg(n))};
        std::vector<int> written[2];
        for (const QString& file : files)
            CreateKeyDatabase(file);
        // Each write uses a new key, and written[] records which file it was sent to, so both
        // files can be checked in order at the end.
        int key = 0;
        for (const Step& step : c.steps) {
            const QString& file = files[step.file];
            if (!step.write) {
                ASSERT_NE(OpenKeyRecordset(file, "SELECT cPreKeyN FROM SpeedKey"), nullptr) << c.what;
                continue;
            }
            const QString keyText = QString::number(++key).rightJustified(3);
            EXPECT_TRUE(ExecuteKeySqlAll(file, {{"INSERT INTO SpeedKey (cPreKeyN) VALUES (?)", {keyText}}})) << c.what;
            written[step.file].push_back(key);
        }
        EXPECT_EQ(KeysIn(files[0]), written[0]) << c.what;
        EXPECT_EQ(KeysIn(files[1]), written[1]) << c.what;
    }
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(DbTest, CreateKeyDatabaseLeavesAnExistingFileAlone)
{
    // No database was opened, so the DATA folder is created first.
    QDir().mkpath(dataDir());
    const QString path = dataDir() + "/P_x_1_2_3_4.mdb";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("whatever it holds");
    f.close();
    // The file is not valid for the engine, yet it is neither overwritten nor reported.
    CreateKeyDatabase(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("whatever it holds"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(DbTest, KeyConnectFailureShowsBothBoxes)
{
    const QString keyDb; // no scale chosen
    // A failed connect shows two boxes: "DB Connect Error" followed by a detail, then the reminder
    // to enter the scale IP.
    EXPECT_EQ(OpenKeyRecordset(keyDb, "SELECT * FROM SpeedKey"), nullptr);
    auto boxes = env.seam().messages();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].text.startsWith("DB Connect Error")) << boxes[0].text.toStdString();
    EXPECT_GT(boxes[0].text.size(), QString("DB Connect Error").size());
    EXPECT_EQ(boxes[1].text, "Please make sure that the scale IP is inserted");
    for (const SeamCall& box : boxes) {
        EXPECT_EQ(box.title, "Qel51");
        EXPECT_EQ(box.icon, MsgIcon::None);
        EXPECT_EQ(box.buttons, MsgButtons::OkOnly);
    }
    // No file to connect: a statement is refused with one box.
    env.seam().clear();
    EXPECT_FALSE(ExecuteKeySql(keyDb, "DELETE FROM SpeedKey"));
    EXPECT_EQ(env.seam().messages().size(), 1u);
}

TEST_F(DbTest, KeyDatabaseWithAnotherPasswordIsRefused)
{
    QDir().mkpath(dataDir());
    const QString keyDb = dataDir() + "/P_shop_1_2_3_4.mdb";
    SaveSetting("V50", "DbPassword", "another");
    // The file is created under a different password, and the setting is removed before opening,
    // so the open uses another password and fails with the two connect boxes.
    CreateKeyDatabase(keyDb);
    DeleteSetting("V50", "DbPassword");
    EXPECT_EQ(OpenKeyRecordset(keyDb, "SELECT * FROM SpeedKey"), nullptr);
    ASSERT_EQ(env.seam().messages().size(), 2u);
    EXPECT_TRUE(messages()[0].contains("password")) << messages()[0].toStdString();
}

TEST_F(DbTest, BadKeyQueryShowsTheDescriptionAlone)
{
    QDir().mkpath(dataDir());
    const QString keyDb = dataDir() + "/P_shop_1_2_3_4.mdb";
    CreateKeyDatabase(keyDb);
    // The file opens but the query fails, so only one box is shown, holding the engine's
    // description with the table name, unlike the two boxes of a connect failure.
    EXPECT_EQ(OpenKeyRecordset(keyDb, "SELECT * FROM NoSuchTable"), nullptr);
    ASSERT_EQ(env.seam().messages().size(), 1u);
    EXPECT_TRUE(messages()[0].contains("NoSuchTable")) << messages()[0].toStdString();
    EXPECT_EQ(env.seam().messages()[0].title, "Qel51");
}
