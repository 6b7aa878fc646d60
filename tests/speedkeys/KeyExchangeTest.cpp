// The exchange of a scale's key layout with a simulated scale on the
// network, through the key editor of that scale: Send and Receive byte for
// byte, and every way an exchange can fail leaving the stored layout as it
// was.
#include "SpeedKeyTestSupport.h"

#include "core/ProgramSettings.h"
#include "core/Settings.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "db/KeyDatabase.h"
#include "db/SqlDb.h"
#include "desktop/ReportedDataAccess.h"
#include "simscale/SimScale.h"
#include "simscale/TcpSimScale.h"
#include "speedkeys/ScaleSpeedKeyEditor.h"
#include "tests/support/FullScans.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <chrono>
#include <string>
#include <tuple>
#include <utility>

using namespace simscale;

namespace {

const char* const kButtons[] = {"cmdSend", "cmdBackup", "cmdSave", "cmdPrint"};

// A transfer time-out far beyond any answer of the simulated scale, and a
// short one for the tests that wait for it.
constexpr int kLongTimeoutMs = 3000;
constexpr int kShortTimeoutMs = 400;
constexpr int kResendLimit = 3;

// The stored layout as rows of key, PLU, caption and back colour.
using Layout = QList<QStringList>;

QByteArray Field(qint64 value, int width)
{
    return QByteArray::number(value).rightJustified(width, ' ');
}

// The key block frame as the scale expects it: "05", the block number and
// ten PLU numbers, the XOR of the data in three places.
QByteArray ExpectedBlockFrame(int block, const std::function<qint64(int key)>& pluOfKey)
{
    QByteArray data = Field(block, 2);
    for (int k = 1; k <= 10; ++k)
        data += Field(pluOfKey(block * 10 + k), 5);
    return SimScale::networkFrame("05", data);
}

// The data of a scale's key block "35": block number and ten PLU fields.
QByteArray BlockData(const QByteArray& block, const QList<QByteArray>& plus)
{
    QByteArray data = block;
    for (const QByteArray& plu : plus)
        data += plu;
    return data;
}

qint64 SeededPlu(int key) { return 1000 + key; }

} // namespace

class KeyExchangeTest : public SpeedKeyTest {
protected:
    void SetUp() override
    {
        SpeedKeyTest::SetUp();
        Settings().communicationType = "TCP/IP";
        SaveSetting("V50", "ResendLimit", QString::number(kResendLimit));
        Settings().transferTimeout = kLongTimeoutMs;
        sim = std::make_unique<SimScale>();
        tcp = std::make_unique<TcpSimScale>(*sim);
        ASSERT_TRUE(tcp->isListening()) << tcp->errorString().toStdString();
        AddScale(tcp->address(), "Deli", "0", QString::number(tcp->port()));
        LoadScaleList(main->DbSession());
        keyDb = main->DbSession().KeyDatabasePath(tcp->address());
        AddItem(12, "APPLE", 1);
        AddItem(345, "PEAR", 2);
    }

    void TearDown() override
    {
        SpeedKeyTest::TearDown();
        tcp.reset();
        sim.reset();
        Settings().transferTimeout = 30000;
    }

    // 120 keys, key k on PLU 1000 + k, each key with a back colour of its
    // own that no exchange may lose by failing.
    void SeedStoredLayout()
    {
        CreateKeyDatabase(keyDb);
        sqldb::Connection db(keyDb, sqldb::Connection::OpenMode::Existing);
        for (int key = 1; key <= 120; ++key)
            db.execute("INSERT INTO SpeedKey (cPreKeyN, cPrePluN, cPreItmN, cPreback) VALUES (?, ?, ?, ?)",
                       {QString::number(key).rightJustified(3), QString::number(SeededPlu(key)).rightJustified(6),
                        "KEY " + QString::number(key), "255"});
    }

    // The scale holds 60 keys, each on the item of PLU plu.
    void ScaleHoldsSixtyKeysOf(qint64 plu)
    {
        QList<ScaleKey> keys;
        for (int key = 1; key <= 60; ++key)
            keys << ScaleKey{key, plu};
        sim->setUploadSpeedKeys(keys);
    }

    Layout StoredLayout() const
    {
        sqldb::Connection db(keyDb, sqldb::Connection::OpenMode::Existing);
        auto rows = sqldb::Snapshot(db, "SELECT cPreKeyN, cPrePluN, cPreItmN, cPreback FROM SpeedKey "
                                        "ORDER BY cPreKeyN");
        Layout layout;
        for (rows->MoveFirst(); rows->RecordCount() > 0 && !rows->Eof(); rows->MoveNext())
            layout << QStringList{rows->Text("cPreKeyN"), rows->Text("cPrePluN"), rows->Text("cPreItmN"),
                                  rows->Text("cPreback")};
        return layout;
    }

    ScaleSpeedKeyEditor* Open()
    {
        window = OpenEditor<ScaleSpeedKeyEditor>(ChildForm::ScaleSpeedKeys);
        return window;
    }

    // Starts an exchange with its button and waits for its ending message.
    void RunExchange(const char* button)
    {
        env.seam().clear();
        Click(button);
        ASSERT_TRUE(window->ExchangeRunning()) << LastMessage().toStdString();
        ASSERT_TRUE(WaitUntil([this] { return !window->ExchangeRunning() && !Messages().isEmpty(); }, 20000))
            << sim->transcriptText().toStdString();
    }

    bool MenusEnabled() const { return main->MenuAction("mnu_File_Open")->isEnabled(); }

    void ExpectWindowGivenBack()
    {
        EXPECT_TRUE(MenusEnabled());
        EXPECT_TRUE(Control<QComboBox>("cbocIPAddre")->isEnabled());
        for (const char* button : kButtons)
            EXPECT_TRUE(Control<QPushButton>(button)->isEnabled()) << button;
    }

    // The frames of the program's key blocks, in the order they were heard.
    QList<QByteArray> BlockFramesHeard() const
    {
        QList<QByteArray> frames;
        for (const ScaleRecord& rec : sim->frames())
            if (rec.kind == Kind::SpeedKeyBlock)
                frames << rec.frame;
        return frames;
    }

    // What the program put on the line, turn by turn.
    QList<QByteArray> ProgramTurns() const
    {
        QList<QByteArray> turns;
        for (const Turn& turn : sim->conversation())
            if (turn.from == From::Program)
                turns << turn.bytes;
        return turns;
    }

    std::unique_ptr<SimScale> sim;
    std::unique_ptr<TcpSimScale> tcp;
    QString keyDb;
    ScaleSpeedKeyEditor* window = nullptr;
};

// ------------------------------------------------------------------ send

TEST_F(KeyExchangeTest, SendPutsTheStoredLayoutOnTheScaleBlockByBlock)
{
    struct Case {
        const char* countOption;
        int blocks;
    };
    for (const Case& c : {Case{"optCnt_0", 6}, Case{"optCnt_1", 12}}) {
        SCOPED_TRACE(c.countOption);
        SeedStoredLayout();
        Open();
        Click(c.countOption);
        sim->clearTranscript();
        sim->clearReceived();

        env.seam().clear();
        Click("cmdSend");
        ASSERT_TRUE(window->ExchangeRunning());
        // While it runs: menus, scale list and the four buttons are locked.
        EXPECT_FALSE(MenusEnabled());
        EXPECT_FALSE(Control<QComboBox>("cbocIPAddre")->isEnabled());
        for (const char* button : kButtons)
            EXPECT_FALSE(Control<QPushButton>(button)->isEnabled()) << button;
        ASSERT_TRUE(WaitUntil([this] { return !window->ExchangeRunning() && !Messages().isEmpty(); }, 20000));

        EXPECT_EQ(Messages(), QStringList{"Transmission is completed"});
        const auto blocks = sim->received(Kind::SpeedKeyBlock);
        ASSERT_EQ(blocks.size(), c.blocks) << sim->transcriptText().toStdString();
        for (int b = 0; b < c.blocks; ++b)
            EXPECT_EQ(blocks[b].frame, ExpectedBlockFrame(b, SeededPlu)) << b;
        // The closing EOT goes out as the message shows; the scale hears it
        // a moment later.
        EXPECT_TRUE(WaitUntil([this] { return sim->conversation().last() == Turn{From::Program, "\x04"}; }))
            << sim->transcriptText().toStdString();
        EXPECT_EQ(sim->conversation().first(), (Turn{From::Program, "\x05"}));
        ExpectWindowGivenBack();
        CloseEditor();
        DeleteDatabaseFile(keyDb);
    }
}

// A refused block is sent again, but only ResendLimit times: a scale that
// keeps refusing ends the send as incomplete, and so does one that falls
// silent.
TEST_F(KeyExchangeTest, RefusedBlocksAreSentAgainAtMostResendLimitTimes)
{
    struct Case {
        const char* name;
        Fault fault;
        int times;
        QString message;
        int framesOfBlock2;
        int blocksTaken;
    };
    const Case cases[] = {
        {"two NAKs", Fault::Nak, 2, "Transmission is completed", 3, 6},
        {"NAK without end", Fault::Nak, -1, "Transmission is incomplete", 1 + kResendLimit, 2},
        {"EOT without end", Fault::Refuse, -1, "Transmission is incomplete", 1 + kResendLimit, 2},
        {"silence", Fault::Silent, -1, "Transmission is incomplete\r\nTime-Out", 1, 2},
    };
    Settings().transferTimeout = kShortTimeoutMs;
    SeedStoredLayout();
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim->clearMisbehaviour();
        sim->clearTranscript();
        sim->clearReceived();
        sim->misbehave(FrameRule{.on = Kind::SpeedKeyBlock, .nth = 2, .fault = c.fault, .times = c.times});
        RunExchange("cmdSend");
        EXPECT_EQ(LastMessage(), c.message);
        EXPECT_EQ(BlockFramesHeard().count(ExpectedBlockFrame(2, SeededPlu)), c.framesOfBlock2);
        EXPECT_EQ(sim->count(Kind::SpeedKeyBlock), c.blocksTaken);
        ExpectWindowGivenBack();
    }
}

TEST_F(KeyExchangeTest, SendOfAnEmptyOrShortKeyTableSendsNothing)
{
    struct Case {
        const char* name;
        int rows;
        const char* countOption;
    };
    for (const Case& c : {Case{"empty table", 0, "optCnt_0"}, Case{"60 rows under 120 keys", 60, "optCnt_1"}}) {
        SCOPED_TRACE(c.name);
        CreateKeyDatabase(keyDb);
        {
            sqldb::Connection db(keyDb, sqldb::Connection::OpenMode::Existing);
            for (int key = 1; key <= c.rows; ++key)
                db.execute("INSERT INTO SpeedKey (cPreKeyN, cPrePluN, cPreItmN) VALUES (?, ?, '')",
                           {QString::number(key).rightJustified(3), QString::number(key).rightJustified(6)});
        }
        Open();
        Click(c.countOption);
        env.seam().clear();
        Click("cmdSend");
        EXPECT_FALSE(window->ExchangeRunning());
        ASSERT_EQ(Messages().size(), 1);
        EXPECT_TRUE(Messages()[0].startsWith("<Error>")) << Messages()[0].toStdString();
        EXPECT_EQ(tcp->connectionCount(), 0);
        EXPECT_TRUE(MenusEnabled());
        CloseEditor();
        DeleteDatabaseFile(keyDb);
    }
}

// ---------------------------------------------------------------- receive

TEST_F(KeyExchangeTest, ReceiveReplacesTheStoredLayoutWithTheScaleLayout)
{
    SeedStoredLayout();
    QList<ScaleKey> keys;
    for (int key = 1; key <= 60; ++key)
        keys << ScaleKey{key, key == 1 ? 12 : key == 2 ? 345 : key == 3 ? 777 : 0};
    sim->setUploadSpeedKeys(keys);
    Open();
    EXPECT_EQ(Caption(1), "KEY 1");

    RunExchange("cmdBackup");

    EXPECT_EQ(Messages(), QStringList{"Transmission is completed."});
    const auto requests = sim->received(Kind::SpeedKeyRequest);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].frame, SimScale::networkFrame("35", "       0"));
    const Turns turns = sim->conversation();
    ASSERT_GE(turns.size(), 4);
    EXPECT_EQ(turns.first(), (Turn{From::Program, "\x05"}));
    EXPECT_EQ(turns.last(), (Turn{From::Scale, "\x06"})); // the scale's ACK to our EOT
    EXPECT_EQ(turns[turns.size() - 2], (Turn{From::Program, "\x04"}));

    // Keys 1 to 60 exactly as the scale holds them, with the looks of a new
    // key; keys 61 to 120 are gone with the old layout.
    const Layout stored = StoredLayout();
    ASSERT_EQ(stored.size(), 60);
    EXPECT_EQ(stored[0], (QStringList{"  1", "    12", "APPLE", "16777215"}));
    EXPECT_EQ(stored[1], (QStringList{"  2", "   345", "PEAR", "16777215"}));
    EXPECT_EQ(stored[2], (QStringList{"  3", "   777", "", "16777215"})); // no such item
    EXPECT_EQ(stored[59], (QStringList{" 60", "     0", "", "16777215"}));
    // The editor shows the received layout.
    EXPECT_EQ(Caption(1), "APPLE");
    EXPECT_EQ(Caption(2), "PEAR");
    EXPECT_EQ(Caption(61), "");
    ExpectWindowGivenBack();
}

// With a full item list the item of each received key is found by its
// number through an index, not by reading every item.
TEST_F(KeyExchangeTest, ReceiveFindsTheItemOfEachKeyInAFullListWithoutReadingEveryItem)
{
    {
        auto db = MainDbConnection();
        sqldb::Transaction transaction(*db);
        sqldb::Statement insert(*db, "INSERT INTO ItemMaster (cPluNumb, cItmNam1) VALUES (?, ?)");
        for (int plu = 1000; plu < 4000; ++plu) {
            insert.bind({QString::number(plu).rightJustified(5), "ITEM " + QString::number(plu)});
            while (insert.step()) {
            }
            insert.reset();
        }
        transaction.commit();
    }
    QList<ScaleKey> keys;
    for (int key = 1; key <= 60; ++key)
        keys << ScaleKey{key, 1000 + 40 * key};
    sim->setUploadSpeedKeys(keys);
    Open();
    FullScans scans(*MainDbConnection(), "Val(cPluNumb)");
    RunExchange("cmdBackup");
    EXPECT_EQ(Messages(), QStringList{"Transmission is completed."});
    EXPECT_EQ(scans.Steps(), 0) << scans.Statements().join("\n").toStdString();
    const Layout stored = StoredLayout();
    ASSERT_EQ(stored.size(), 60);
    EXPECT_EQ(stored[0], (QStringList{"  1", "  1040", "ITEM 1040", "16777215"}));
    EXPECT_EQ(stored[59], (QStringList{" 60", "  3400", "ITEM 3400", "16777215"}));
}

// The scale's frames as they may come: each case gives the scale's blocks
// and what the stored layout then holds.
TEST_F(KeyExchangeTest, ReceiveAnswersEveryBlockAndStoresOnlyKeysOfTheLayout)
{
    const QByteArray zero = "    0";
    const QList<QByteArray> tenZeros(10, zero);
    QList<QByteArray> firstTwelve = tenZeros;
    firstTwelve[0] = "   12";
    QList<QByteArray> padded = tenZeros;
    padded[1] = "00345";
    SeedStoredLayout();
    sim->setUploadRecords(Kind::SpeedKeyReply, {BlockData(" 0", firstTwelve), BlockData("12", firstTwelve),
                                                BlockData("-1", firstTwelve), BlockData(" 1", padded)});
    Open();

    RunExchange("cmdBackup");

    EXPECT_EQ(LastMessage(), "Transmission is completed.");
    // Blocks 12 and -1 have no keys in a layout of 120: answered, not
    // stored.
    EXPECT_EQ(sim->bytesFrom(From::Program).count('\x15'), 0);
    const Layout stored = StoredLayout();
    ASSERT_EQ(stored.size(), 20);
    EXPECT_EQ(stored[0], (QStringList{"  1", "    12", "APPLE", "16777215"}));
    EXPECT_EQ(stored[11], (QStringList{" 12", "   345", "PEAR", "16777215"}));
    EXPECT_EQ(stored[19][0], " 20");
}

// A scale that writes the CR of its block apart from the rest: the CR
// completes nothing and is not answered, so every frame gets exactly one
// answer and a refused block is sent again, not lost to a spare ACK.
TEST_F(KeyExchangeTest, ReceiveAnswersEachBlockOnceWhenItsCrComesApart)
{
    SeedStoredLayout();
    QList<ScaleKey> keys;
    for (int key = 1; key <= 30; ++key)
        keys << ScaleKey{key, 500 + key};
    sim->setUploadSpeedKeys(keys);
    sim->misbehave(FrameRule{.on = Kind::SpeedKeyReply, .fault = Fault::CrApart, .times = -1, .ms = 30});
    sim->misbehave(FrameRule{.on = Kind::SpeedKeyReply, .nth = 1, .fault = Fault::BadLength});
    Open();

    RunExchange("cmdBackup");

    EXPECT_EQ(LastMessage(), "Transmission is completed.");
    const QByteArray ack(1, '\x06'), nak(1, '\x15');
    EXPECT_EQ(ProgramTurns(), (QList<QByteArray>{"\x05", SimScale::networkFrame("35", "       0"), ack, nak, ack,
                                                 ack, "\x04"}))
        << sim->transcriptText().toStdString();
    const Layout stored = StoredLayout();
    ASSERT_EQ(stored.size(), 30);
    for (int key = 1; key <= 30; ++key)
        EXPECT_EQ(stored[key - 1][1], QString::number(500 + key).rightJustified(6)) << key;
}

// The scale's EOT to the ENQ is its refusal: answered with EOT, and the
// receive ends with the stored layout as it was.
TEST_F(KeyExchangeTest, ReceiveAnswersAnEotToItsEnqWithEot)
{
    SeedStoredLayout();
    const Layout before = StoredLayout();
    sim->setUploadSpeedKeys({ScaleKey{1, 12}});
    sim->misbehave(FrameRule{.on = Kind::Enq, .fault = Fault::Refuse, .times = -1});
    Open();

    RunExchange("cmdBackup");

    EXPECT_EQ(Messages(), QStringList{"Transmission is incomplete"});
    EXPECT_TRUE(WaitUntil([this] { return ProgramTurns().size() >= 2; })) << sim->transcriptText().toStdString();
    EXPECT_EQ(ProgramTurns(), (QList<QByteArray>{"\x05", "\x04"})) << sim->transcriptText().toStdString();
    EXPECT_EQ(StoredLayout(), before);
    EXPECT_EQ(Caption(1), "KEY 1");
    ExpectWindowGivenBack();
}

// A scale that trickles its block without end: the frame may not grow past
// the ETX its own length field places, so the pending frame is refused and
// the receive ends within ResendLimit frame times and one time-out, where
// the reply time-out alone (counted from the last bytes) would never come.
TEST_F(KeyExchangeTest, AReceiveEndsWhileTheScaleTricklesAFrameWithoutEtx)
{
    constexpr int kByteMs = 20;
    constexpr int kFrameBytes = 63; // STX to the place of the ETX of a 52-byte block
    constexpr int kBoundMs = kResendLimit * kFrameBytes * kByteMs + kShortTimeoutMs;
    Settings().transferTimeout = kShortTimeoutMs;
    SeedStoredLayout();
    const Layout before = StoredLayout();
    sim->setUploadSpeedKeys({ScaleKey{1, 12}});
    // STX " 5235 0", then a "0" every 20 ms, far longer than the bound.
    sim->misbehave(FrameRule{.on = Kind::SpeedKeyReply, .fault = Fault::Trickle, .times = -1, .ms = kByteMs,
                             .pieces = 10 * kBoundMs / kByteMs, .noise = '0', .keep = 8});
    Open();
    env.seam().clear();
    QElapsedTimer clock;
    clock.start();
    Click("cmdBackup");
    ASSERT_TRUE(window->ExchangeRunning());

    ASSERT_TRUE(WaitUntil([this] { return !window->ExchangeRunning(); }, kBoundMs))
        << sim->transcriptText().toStdString();

    EXPECT_LE(clock.elapsed(), kBoundMs);
    EXPECT_EQ(Messages(), QStringList{"Transmission is incomplete"});
    EXPECT_EQ(sim->count(Kind::Nak), kResendLimit) << sim->transcriptText().toStdString();
    EXPECT_EQ(StoredLayout(), before);
    ExpectWindowGivenBack();
}

// A coarse timer may be moved to a round point of the second, up to 5%
// early when its time would end just after one. The receive is started so
// that its reply time-out would end there, against a scale that never
// answers the ENQ.
TEST_F(KeyExchangeTest, TheReplyTimeOutNeverEndsEarly)
{
    constexpr int kTimeoutMs = 1000;
    Settings().transferTimeout = kTimeoutMs;
    sim->misbehave(FrameRule{.on = Kind::Enq, .fault = Fault::Silent, .times = -1});
    Open();
    env.seam().clear();
    // The event loop's timers run on the monotonic clock; the ENQ, and with
    // it the time-out, follows the click by some 10 ms.
    const auto msOfHalfSecond = [] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 500;
    };
    ASSERT_TRUE(WaitUntil([&] { return msOfHalfSecond() / 10 == 10; }, 1000));
    QElapsedTimer clock;
    clock.start();
    Click("cmdBackup");
    ASSERT_TRUE(window->ExchangeRunning());

    ASSERT_TRUE(WaitUntil([this] { return !window->ExchangeRunning(); }, 3 * kTimeoutMs));

    EXPECT_GE(clock.elapsed(), kTimeoutMs);
    EXPECT_EQ(Messages(), QStringList{"Transmission is incomplete\r\nTime-Out"});
}

// Whatever ends a receive before the scale's final answer, the stored
// layout and the looks of its keys stay as they were.
TEST_F(KeyExchangeTest, AFailedReceiveKeepsTheStoredLayout)
{
    struct Case {
        const char* name;
        std::function<void(SimScale&, TcpSimScale&, QObject& context)> arrange;
        QString message;
        // The line may drop before or after the program's answer went out:
        // the program then gives up at once or waits for its time-out.
        bool either = false;
    };
    const QString timeOut = "Transmission is incomplete\r\nTime-Out";
    const QList<Case> cases = {
        {"the scale refuses the request",
         [](SimScale& s, TcpSimScale&, QObject&) {
             s.misbehave(FrameRule{.on = Kind::SpeedKeyRequest, .fault = Fault::Refuse, .times = -1});
         },
         timeOut},
        {"the scale falls silent after two blocks",
         [](SimScale& s, TcpSimScale&, QObject&) {
             s.misbehave(FrameRule{.on = Kind::SpeedKeyReply, .nth = 2, .fault = Fault::Silent, .times = -1});
         },
         timeOut},
        {"the scale NAKs the request again and again",
         [](SimScale& s, TcpSimScale&, QObject&) {
             s.misbehave(FrameRule{.on = Kind::SpeedKeyRequest, .fault = Fault::Nak, .times = -1});
         },
         "Transmission is incomplete"},
        {"every block has a wrong length field",
         [](SimScale& s, TcpSimScale&, QObject&) {
             s.misbehave(FrameRule{.on = Kind::SpeedKeyReply, .nth = 1, .fault = Fault::BadLength, .times = -1});
         },
         "Transmission is incomplete"},
        {"a PLU field that is not a number",
         [](SimScale& s, TcpSimScale&, QObject&) {
             QList<QByteArray> plus(10, "    0");
             plus[4] = "  1x3";
             s.setUploadRecords(Kind::SpeedKeyReply, {BlockData(" 0", plus)});
         },
         "Transmission is incomplete"},
        {"the scale drops the line after two blocks",
         [](SimScale& s, TcpSimScale& t, QObject& context) {
             auto blocks = std::make_shared<int>(0);
             QObject::connect(&s, &SimScale::sent, &context, [&t, blocks](Link, const QByteArray& bytes) {
                 if (bytes.startsWith('\x02') && ++*blocks == 2)
                     t.closeConnection();
             });
         },
         "Transmission is incomplete", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().transferTimeout = kShortTimeoutMs;
        SeedStoredLayout();
        const Layout before = StoredLayout();
        ScaleHoldsSixtyKeysOf(12);
        QObject context;
        c.arrange(*sim, *tcp, context);
        Open();

        RunExchange("cmdBackup");

        if (c.either)
            EXPECT_TRUE(LastMessage().startsWith(c.message)) << LastMessage().toStdString();
        else
            EXPECT_EQ(LastMessage(), c.message);
        EXPECT_EQ(StoredLayout(), before);
        EXPECT_EQ(Caption(1), "KEY 1");
        ExpectWindowGivenBack();

        CloseEditor();
        DeleteDatabaseFile(keyDb);
        sim->clearMisbehaviour();
        sim->setUploadRecords(Kind::SpeedKeyReply, {});
    }
}

// A key database that refuses the scale's layout: the stored layout stays,
// and the database's error shows once, after the exchange has ended, even
// when the boxes are held open longer than the time-out or the scale sends
// again and hangs up meanwhile.
struct HeldBox {
    const char* name;
    // Runs while the first box is open, as the user keeps it open.
    std::function<void(SimScale&, TcpSimScale&)> whileOpen;
};
void PrintTo(const HeldBox& box, std::ostream* os)
{
    *os << box.name;
}

constexpr int kHeldTimeoutMs = 1000;

class RefusedLayoutTest : public KeyExchangeTest, public ::testing::WithParamInterface<HeldBox> {};

TEST_P(RefusedLayoutTest, IsReportedOnceAfterTheEnding)
{
    Settings().transferTimeout = kHeldTimeoutMs;
    SeedStoredLayout();
    {
        sqldb::Connection db(keyDb, sqldb::Connection::OpenMode::Existing);
        db.execute("CREATE TRIGGER refuse_keys BEFORE INSERT ON SpeedKey BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }
    const Layout before = StoredLayout();
    ScaleHoldsSixtyKeysOf(12);
    bool held = false;
    env.seam().holdMessages([&](const SeamCall&) {
        if (!std::exchange(held, true))
            GetParam().whileOpen(*sim, *tcp);
    });
    Open();

    RunExchange("cmdBackup");

    EXPECT_TRUE(ErrorBoxThen(env.seam(), "disk full", "Transmission is incomplete"));
    EXPECT_EQ(StoredLayout(), before);
    EXPECT_EQ(Caption(1), "KEY 1");
    ExpectWindowGivenBack();
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, RefusedLayoutTest,
    ::testing::Values(HeldBox{"ClosedAtOnce", [](SimScale&, TcpSimScale&) {}},
                      HeldBox{"HeldThreeTimesTheTimeOut",
                              [](SimScale&, TcpSimScale&) { HoldOpenFor(3 * kHeldTimeoutMs); }},
                      HeldBox{"WhileTheScaleSendsAgainAndHangsUp",
                              [](SimScale& s, TcpSimScale& t) {
                                  emit s.transmit(Link::Network, SimScale::networkFrame(
                                                                     "35", s.uploadData(Kind::SpeedKeyReply, 0), 4));
                                  t.closeConnection();
                                  HoldOpenFor(500);
                              }}),
    [](const ::testing::TestParamInfo<HeldBox>& info) { return std::string(info.param.name); });

// The reply time-out counts from the last bytes that arrived: a block that
// comes in slow pieces, each within the time-out but all together longer,
// is taken.
TEST_F(KeyExchangeTest, TheReplyTimeOutCountsFromNewBytes)
{
    Settings().transferTimeout = kShortTimeoutMs;
    SeedStoredLayout();
    sim->setUploadSpeedKeys({ScaleKey{1, 12}, ScaleKey{10, 345}});
    sim->misbehave(FrameRule{.on = Kind::SpeedKeyReply, .fault = Fault::Split, .times = 1, .ms = kShortTimeoutMs / 2,
                             .pieces = 4});
    Open();

    RunExchange("cmdBackup");

    EXPECT_EQ(LastMessage(), "Transmission is completed.");
    const Layout stored = StoredLayout();
    ASSERT_EQ(stored.size(), 10);
    EXPECT_EQ(stored[9], (QStringList{" 10", "   345", "PEAR", "16777215"}));
}

// A receive that the scale leaves unanswered after its request.
class UnansweredExchangeTest : public KeyExchangeTest {
protected:
    void StartUnansweredReceive()
    {
        sim->setUploadSpeedKeys({ScaleKey{1, 12}});
        sim->misbehave(FrameRule{.on = Kind::SpeedKeyRequest, .fault = Fault::Silent, .times = -1});
        Open();
        env.seam().clear();
        Click("cmdBackup");
        ASSERT_TRUE(WaitUntil([this] {
            for (const ScaleRecord& rec : sim->frames())
                if (rec.kind == Kind::SpeedKeyRequest)
                    return true;
            return false;
        }));
        ASSERT_TRUE(window->ExchangeRunning());
        EXPECT_FALSE(MenusEnabled());
    }
};

TEST_F(UnansweredExchangeTest, ClosingTheEditorMidExchangeStopsItAndGivesTheMenusBack)
{
    SeedStoredLayout();
    const Layout before = StoredLayout();
    ASSERT_NO_FATAL_FAILURE(StartUnansweredReceive());
    const QPointer<ScaleSpeedKeyEditor> closing(window);

    CloseEditor();

    EXPECT_TRUE(MenusEnabled());
    // The exchange went with the window: its timers can show nothing later,
    // and the scale sees the line closed.
    EXPECT_TRUE(WaitUntil([&closing] { return closing.isNull(); }));
    EXPECT_TRUE(WaitUntil([this] { return !tcp->isConnected(); }));
    EXPECT_TRUE(Messages().isEmpty()) << LastMessage().toStdString();
    EXPECT_EQ(StoredLayout(), before);
}

// An editor destroyed without a close (its frame goes with the program) does
// not leave the commands locked behind it.
TEST_F(UnansweredExchangeTest, DestroyingTheEditorMidExchangeGivesTheMenusBack)
{
    ASSERT_NO_FATAL_FAILURE(StartUnansweredReceive());
    delete window;
    window = nullptr;
    editor = nullptr;
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(WaitUntil([this] { return !tcp->isConnected(); }));
    EXPECT_TRUE(Messages().isEmpty()) << LastMessage().toStdString();
}

// ------------------------------------------------------------- hang-ups

// A scale that closes the connection ends the exchange at once, with the
// time-out (ErrorTime) off or on, as its silence would end it: the stored
// layout stays unless the scale's final ACK came before it hung up.
struct KeyHangUpCase {
    const char* name;
    const char* button;
    FrameRule rule;
    const char* message;
    bool replaced = false; // the scale's layout replaced the stored one
};

class KeyHangUpTest : public KeyExchangeTest, public ::testing::WithParamInterface<std::tuple<KeyHangUpCase, int>> {};

TEST_P(KeyHangUpTest, EndsTheExchangeAtOnce)
{
    const KeyHangUpCase& c = std::get<0>(GetParam());
    Settings().transferTimeout = std::get<1>(GetParam());
    SeedStoredLayout();
    const Layout before = StoredLayout();
    ScaleHoldsSixtyKeysOf(12);
    sim->misbehave(c.rule);
    Open();
    Click("optCnt_0");
    env.seam().clear();
    Click(c.button);
    ASSERT_TRUE(window->ExchangeRunning()) << LastMessage().toStdString();
    // Well before a time-out would have ended it.
    ASSERT_TRUE(WaitUntil([this] { return !window->ExchangeRunning() && !Messages().isEmpty(); }, 1500))
        << sim->transcriptText().toStdString();
    EXPECT_EQ(Messages(), QStringList{c.message});
    if (c.replaced)
        EXPECT_EQ(Caption(1), "APPLE");
    else
        EXPECT_EQ(StoredLayout(), before);
    ExpectWindowGivenBack();
}

const KeyHangUpCase kKeyHangUps[] = {
    {"SendHangsUpAtTheEnq", "cmdSend", FrameRule{.on = Kind::Enq, .fault = Fault::HangUp},
     "Transmission is incomplete\r\nTime-Out"},
    {"SendHangsUpAtABlock", "cmdSend", FrameRule{.on = Kind::SpeedKeyBlock, .nth = 2, .fault = Fault::HangUp},
     "Transmission is incomplete\r\nTime-Out"},
    // The ACK to the last block came before the hang-up: the send is complete.
    {"SendGetsTheLastAckAndTheHangUp", "cmdSend",
     FrameRule{.on = Kind::SpeedKeyBlock, .nth = 5, .fault = Fault::AnswerAndHangUp}, "Transmission is completed"},
    {"ReceiveHangsUpAtTheRequest", "cmdBackup", FrameRule{.on = Kind::SpeedKeyRequest, .fault = Fault::HangUp},
     "Transmission is incomplete\r\nTime-Out"},
    // The scale's final ACK came before the hang-up: its layout is stored.
    {"ReceiveGetsTheFinalAckAndTheHangUp", "cmdBackup", FrameRule{.on = Kind::Eot, .fault = Fault::AnswerAndHangUp},
     "Transmission is completed.", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, KeyHangUpTest,
                         ::testing::Combine(::testing::ValuesIn(kKeyHangUps), ::testing::Values(0, 2000)),
                         [](const ::testing::TestParamInfo<std::tuple<KeyHangUpCase, int>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_ErrorTime" +
                                    std::to_string(std::get<1>(info.param));
                         });
