// Item receive over TCP/IP: good items, hostile records, refusals, silence,
// a frame that never completes, the department taken at the start, Cancel.
#include "NetworkTestSupport.h"

#include "core/ProgramSettings.h"
#include "StampingPeer.h"

#include "db/DataAccess.h"
#include "db/SqlDb.h"
#include "desktop/ReportedDataAccess.h"
#include "network/NetworkReceiveAllWindow.h"
#include "tests/support/FullScans.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <string>
#include <utility>

using simscale::Fault;
using simscale::FrameRule;
using simscale::Kind;
using simscale::ScaleItem;

namespace {

class ReceiveTest : public NetworkWindowTest {
protected:
    NetworkReceiveAllWindow* Open()
    {
        auto* w = OpenChild<NetworkReceiveAllWindow>(ChildForm::NetworkReceive);
        EXPECT_NE(w, nullptr);
        return w;
    }
    static void Choose(NetworkReceiveAllWindow* w, const QString& ip)
    {
        auto* box = w->findChild<QComboBox*>("cbocIPAddre");
        box->setCurrentIndex(box->findText(ip));
    }
    static void Receive(NetworkReceiveAllWindow* w, const QString& ip)
    {
        Choose(w, ip);
        w->findChild<QPushButton*>("cmdBackup")->click();
    }
    // Column values of the stored item, "" when it is missing.
    QString Stored(int plu, const QString& column)
    {
        auto rs = OpenRecordset("SELECT " + column + " FROM ItemMaster WHERE Val(cPluNumb) = ?", {qlonglong(plu)});
        if (!rs || rs->RecordCount() == 0)
            return QString();
        rs->MoveFirst();
        return rs->Text(column);
    }
    int ItemCount()
    {
        auto rs = OpenRecordset("SELECT cPluNumb FROM ItemMaster");
        return rs ? rs->RecordCount() : -1;
    }
};

TEST_F(ReceiveTest, EveryItemIsStoredWithTheScalesDepartmentAndMarked)
{
    InsertItem(12, "OLD NAME", "  9", " ");
    NetScale& s = AddScale("  3", true, "DELI");
    s.sim->setUploadItems({ScaleItem{.plu = 12, .price = 150, .group = 4, .itemCode = 77, .shelfLife = 5, .tare = 20,
                                     .name1 = "APPLE", .name2 = "GREEN", .ingredients = {"SUGAR", "", "SALT"}},
                           ScaleItem{.plu = 30, .price = 990, .name1 = "PEAR"}});
    auto* w = Open();
    EXPECT_EQ(w->windowTitle(), "Receive Data(Scale => PC)");
    Receive(w, s.ip);
    EXPECT_EQ(w->findChild<QLabel*>("lblcScaleNa")->text(), "DELI");
    EXPECT_TRUE(MenusDisabled());
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed. ");
    EXPECT_TRUE(MenusEnabled());

    EXPECT_EQ(ItemCount(), 2);
    EXPECT_EQ(Stored(12, "cPluNumb"), "   12");  // an updated item keeps its own text
    EXPECT_EQ(Stored(30, "cPluNumb"), "00030");  // a new one as the scale wrote it
    EXPECT_EQ(Stored(12, "cItmNam1"), "APPLE");
    EXPECT_EQ(Stored(12, "cItmNam2"), "GREEN");
    EXPECT_EQ(Stored(12, "cUnitPri"), "000150");
    EXPECT_EQ(Stored(12, "cIngre01"), "SUGAR");
    EXPECT_EQ(Stored(12, "cIngre02"), "");
    EXPECT_EQ(Stored(12, "cIngre03"), "SALT");
    // The line after the last sent one is present and empty, the rest one blank.
    EXPECT_EQ(Stored(12, "cIngre04"), "");
    EXPECT_EQ(Stored(12, "cIngre05"), " ");
    EXPECT_EQ(Stored(12, "cDepartC"), "  3");
    EXPECT_EQ(Stored(12, "cSelectF"), "O");
    EXPECT_EQ(Stored(30, "cItmNam1"), "PEAR");
    EXPECT_EQ(Stored(30, "cDepartC"), "  3");
    // What the reply does not carry gets the values of a new item.
    EXPECT_EQ(Stored(30, "cNativeC"), "  0");
    EXPECT_EQ(Stored(30, "cTitleNo"), " 0");
    EXPECT_EQ(Stored(30, "cShelfTm"), " 0");
    EXPECT_EQ(Stored(30, "cDatePrn"), "0");
    EXPECT_EQ(Stored(30, "cImageNo"), " 0");
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), "Progress : [PLU Data] Receiveing...  [00030]");

    // The conversation: ENQ, the request for 0 to 99999, an ACK per item,
    // EOT answered with EOT, the scale's ACK.
    const QByteArray request = simscale::SimScale::networkFrame("16", "00       0   99999");
    EXPECT_EQ(s.sim->bytesFrom(simscale::From::Program), kEnq + request + kAck + kAck + kEot);
}

// A full item list: each received item is found by its number through an
// index, not by reading every stored item.
TEST_F(ReceiveTest, EachItemIsFoundInAFullListWithoutReadingEveryItem)
{
    {
        auto db = MainDbConnection();
        sqldb::Transaction transaction(*db);
        sqldb::Statement insert(*db, "INSERT INTO ItemMaster (cPluNumb, cItmNam1, cDepartC, cSelectF) VALUES (?, ?, '  0', ' ')");
        for (int plu = 100; plu < 5100; ++plu) {
            insert.bind({QString::number(plu).rightJustified(5, ' '), QStringLiteral("ITEM")});
            while (insert.step()) {
            }
            insert.reset();
        }
        transaction.commit();
    }
    NetScale& s = AddScale("  2");
    s.sim->setUploadItems({ScaleItem{.plu = 150, .name1 = "KNOWN"}, ScaleItem{.plu = 7, .name1 = "NEW"}});
    FullScans scans(*MainDbConnection(), "Val(cPluNumb)");
    Receive(Open(), s.ip);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed. ");
    EXPECT_EQ(scans.Steps(), 0) << scans.Statements().join("\n").toStdString();
    EXPECT_EQ(Stored(150, "cItmNam1"), "KNOWN");
    EXPECT_EQ(Stored(150, "cPluNumb"), "  150");
    EXPECT_EQ(Stored(7, "cItmNam1"), "NEW");
    EXPECT_EQ(ItemCount(), 5001);
}

struct HostileCase {
    const char* name;
    std::function<void(QByteArray&)> spoil;  // the data of the second record
    bool stored;
    const char* message;
};

class HostileRecordTest : public ReceiveTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileRecordTest, IsStoredSafelyOrRefused)
{
    NetScale& s = AddScale("  1");
    s.sim->setUploadItems({ScaleItem{.plu = 1, .name1 = "FIRST"},
                           ScaleItem{.plu = 2, .name1 = "SECOND", .ingredients = {"A", "B", "C", "D", "E", "F", "G",
                                                                                  "H", "I", "J"}}});
    QByteArray second = s.sim->uploadData(Kind::PluReply, 1);
    GetParam().spoil(second);
    s.sim->setUploadRecords(Kind::PluReply, {s.sim->uploadData(Kind::PluReply, 0), second});
    Receive(Open(), s.ip);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), GetParam().message);
    EXPECT_EQ(MessageCount(), 1);
    EXPECT_EQ(Stored(1, "cItmNam1"), "FIRST");  // stored before the hostile one stays
    EXPECT_EQ(ItemCount(), GetParam().stored ? 2 : 1);
    EXPECT_TRUE(MenusEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileRecordTest,
    ::testing::Values(
        HostileCase{"AQuoteInTheName", [](QByteArray& d) { d[42] = '\''; }, true, "Transmission is completed. "},
        HostileCase{"AnOverLongLastText", [](QByteArray& d) { d = d.left(602) + QByteArray(70, 'Z'); }, true,
                    "Transmission is completed. "},
        HostileCase{"PluZero", [](QByteArray& d) { d.replace(2, 8, "   00000"); }, false,
                    "Transmission is incomplete."},
        HostileCase{"Plu100000", [](QByteArray& d) { d.replace(2, 8, "  100000"); }, false,
                    "Transmission is incomplete."},
        HostileCase{"EndsBeforeItsNumbers", [](QByteArray& d) { d = d.left(30); }, false,
                    "Transmission is incomplete."}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(ReceiveTest, HostileTextsLandAsTheyCameCutToTheirColumns)
{
    NetScale& s = AddScale("  1");
    s.sim->setUploadItems({ScaleItem{.plu = 2, .name1 = "X", .ingredients = {"A", "B", "C", "D", "E", "F", "G",
                                                                              "H", "I", "J"}}});
    QByteArray data = s.sim->uploadData(Kind::PluReply, 0);
    data[42] = '\'';
    data = data.left(602) + QByteArray(70, 'Z');
    s.sim->setUploadRecords(Kind::PluReply, {data});
    Receive(Open(), s.ip);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(Stored(2, "cItmNam1"), "'");
    EXPECT_EQ(Stored(2, "cIngre10"), QString(56, 'Z'));
}

TEST_F(ReceiveTest, ABrokenFrameIsRefusedAndTheOneSentAgainTaken)
{
    NetScale& s = AddScale("  1");
    s.sim->setUploadItems({ScaleItem{.plu = 7, .name1 = "SEVEN"}});
    s.sim->misbehave(FrameRule{.on = Kind::PluReply, .nth = 0, .fault = Fault::BadLength});
    Receive(Open(), s.ip);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed. ");
    EXPECT_TRUE(s.sim->bytesFrom(simscale::From::Program).contains(kNak));
    EXPECT_EQ(Stored(7, "cItmNam1"), "SEVEN");
}

// An ETX among the data of a reply is data: the reply, cut right after it
// on the line, is taken whole and answered once.
TEST_F(ReceiveTest, AReplyCutAfterAnEtxInItsDataIsTakenOnce)
{
    NetScale& s = AddScale("  1");
    s.sim->setUploadItems({ScaleItem{.plu = 5, .name1 = "FIVE", .ingredients = {"ONE", "TWO"}}});
    QByteArray data = s.sim->uploadData(Kind::PluReply, 0);
    ASSERT_GT(data.size(), 100);
    // The scale writes the reply in two halves; the first ends with an ETX
    // in the first ingredient line (frame: STX, length, command, data, check,
    // ETX, CR).
    const int frameBytes = int(data.size()) + 12;
    const int lastOfFirstHalf = (frameBytes + 1) / 2 - 1;
    ASSERT_GT(lastOfFirstHalf - 6, 98);
    data[lastOfFirstHalf - 6] = '\x03';
    s.sim->setUploadRecords(Kind::PluReply, {data});
    s.sim->misbehave(FrameRule{.on = Kind::PluReply, .nth = 0, .fault = Fault::Split, .ms = 50, .pieces = 2});
    Receive(Open(), s.ip);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed. ");
    EXPECT_EQ(ItemCount(), 1);
    EXPECT_EQ(Stored(5, "cItmNam1"), "FIVE");
    const QByteArray request = simscale::SimScale::networkFrame("16", "00       0   99999");
    EXPECT_EQ(s.sim->bytesFrom(simscale::From::Program), kEnq + request + kAck + kEot)
        << s.sim->transcriptText().toStdString();
}

// A reply refused once more than the resend limit allows ends the receive
// as the window's other failures do: that reply is answered with EOT.
TEST_F(ReceiveTest, AReplyRefusedOnceTooOftenIsAnsweredWithEot)
{
    NetScale& s = AddScale("  1");
    s.sim->setUploadItems({ScaleItem{.plu = 1, .name1 = "FIRST"}});
    QByteArray zero = s.sim->uploadData(Kind::PluReply, 0);
    zero.replace(2, 8, "   00000");
    s.sim->setUploadRecords(Kind::PluReply, {zero});
    Receive(Open(), s.ip);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is incomplete.");
    EXPECT_EQ(MessageCount(), 1);
    EXPECT_EQ(ItemCount(), 0);
    EXPECT_TRUE(WaitUntil([&] { return !s.tcp->isConnected(); }));
    const QByteArray request = simscale::SimScale::networkFrame("16", "00       0   99999");
    EXPECT_EQ(s.sim->bytesFrom(simscale::From::Program), kEnq + request + kNak + kNak + kNak + kEot)
        << s.sim->transcriptText().toStdString();
}

TEST_F(ReceiveTest, TheDepartmentIsTheOneOfTheScaleTheReceiveStartedWith)
{
    NetScale& s = AddScale("  4");
    NetScale& other = AddScale("  8");
    s.sim->setUploadItems({ScaleItem{.plu = 1, .name1 = "A"}, ScaleItem{.plu = 2, .name1 = "B"}});
    s.sim->misbehave(FrameRule{.on = Kind::PluReply, .nth = 0, .fault = Fault::Late, .times = -1, .ms = 100});
    auto* w = Open();
    Receive(w, s.ip);
    ASSERT_TRUE(WaitUntil([&] { return s.sim->count(Kind::PluRequest) == 1; }));
    Choose(w, other.ip);  // the operator picks another scale meanwhile
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed. ");
    EXPECT_EQ(Stored(1, "cDepartC"), "  4");
    EXPECT_EQ(Stored(2, "cDepartC"), "  4");
    EXPECT_EQ(other.tcp->connectionCount(), 0);
}

TEST_F(ReceiveTest, AFrameThatNeverCompletesEndsByTheTimeOut)
{
    NetScale& s = AddScale("  1");
    s.sim->setUploadItems({ScaleItem{.plu = 1, .name1 = "A"}});
    s.sim->misbehave(FrameRule{.on = Kind::PluReply, .nth = 0, .fault = Fault::Split, .ms = 60000, .pieces = 2});
    Receive(Open(), s.ip);
    ASSERT_TRUE(WaitForMessage(8000));
    EXPECT_EQ(LastMessage(), "Transmission is incomplete.");
    EXPECT_EQ(ItemCount(), 0);
    EXPECT_TRUE(MenusEnabled());
}

// The scale writes each item up to its ETX and its CR 30 ms later: the CR
// completes nothing and is not answered, so every item gets one answer.
TEST_F(ReceiveTest, ALineEndThatComesApartGetsNoAnswerOfItsOwn)
{
    NetScale& s = AddScale("  1");
    s.sim->setUploadItems({ScaleItem{.plu = 1, .name1 = "A"}, ScaleItem{.plu = 2, .name1 = "B"},
                           ScaleItem{.plu = 3, .name1 = "C"}});
    s.sim->misbehave(FrameRule{.on = Kind::PluReply, .nth = 0, .fault = Fault::CrApart, .times = -1, .ms = 30});
    Receive(Open(), s.ip);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed. ");
    EXPECT_EQ(ItemCount(), 3);
    const QByteArray request = simscale::SimScale::networkFrame("16", "00       0   99999");
    EXPECT_EQ(s.sim->bytesFrom(simscale::From::Program), kEnq + request + kAck + kAck + kAck + kEot);
}

// A reply that grows byte by byte past where its length field puts the ETX
// is refused; what follows counts against the resend limit, so the receive
// ends long before the scale stops trickling.
TEST_F(ReceiveTest, AFrameThatGrowsPastItsLengthIsRefused)
{
    NetScale& s = AddScale("  1");
    s.sim->setUploadItems({ScaleItem{.plu = 1, .name1 = "A"}});
    const int frameBytes = int(simscale::SimScale::networkFrame("16", s.sim->uploadData(Kind::PluReply, 0), 4).size());
    const int resendLimit = 3;  // the fixture's
    // The record without its ETX and CR, then a byte a millisecond.
    s.sim->misbehave(FrameRule{.on = Kind::PluReply, .nth = 0, .fault = Fault::Trickle, .ms = 1, .pieces = 20000,
                               .keep = frameBytes - 2});
    Receive(Open(), s.ip);
    ASSERT_TRUE(WaitForMessage(40000));
    EXPECT_EQ(LastMessage(), "Transmission is incomplete.");
    // Answers to the ENQ and the request, then at most the frame and one
    // frame's worth of bytes for each refusal the limit allows.
    EXPECT_LE(s.sim->bytesFrom(simscale::From::Scale).size(), 1 + (resendLimit + 1) * frameBytes);
    EXPECT_TRUE(s.sim->bytesFrom(simscale::From::Program).contains(kNak));
    EXPECT_EQ(ItemCount(), 0);
    EXPECT_TRUE(MenusEnabled());
}

// A record of 40 data bytes or less carries none of the twelve texts: a new
// item and an updated one both get a single blank in each.
TEST_F(ReceiveTest, ARecordWithoutTextsStoresABlankForEachOfThem)
{
    InsertItem(8, "OLD NAME");
    NetScale& s = AddScale("  1");
    s.sim->setUploadItems({ScaleItem{.plu = 8, .name1 = "NAME", .ingredients = {"SALT"}},
                           ScaleItem{.plu = 9, .tare = 250, .name1 = "NAME", .ingredients = {"SUGAR"}}});
    s.sim->setUploadRecords(Kind::PluReply, {s.sim->uploadData(Kind::PluReply, 0).left(40),
                                             s.sim->uploadData(Kind::PluReply, 1).left(40)});
    Receive(Open(), s.ip);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed. ");
    EXPECT_EQ(Stored(9, "cTareWei"), "00250");
    QStringList texts{"cItmNam1", "cItmNam2"};
    for (int i = 1; i <= 10; ++i)
        texts << QString("cIngre%1").arg(i, 2, 10, QLatin1Char('0'));
    for (const int plu : {8, 9})
        for (const QString& column : texts)
            EXPECT_EQ(Stored(plu, column), " ") << plu << " " << column.toStdString();
}

// Neither time-out ends sooner than ErrorTime: counted from the scale's last
// bytes, or from Receive for a scale that never takes the connection.
TEST_F(ReceiveTest, TimeOutsNeverEndEarly)
{
    for (const bool connects : {true, false}) {
        SCOPED_TRACE(connects ? "reply time-out" : "connect time-out");
        env.seam().clear();
        NetScale& s = AddScale("  1");
        s.sim->misbehave(FrameRule{.on = Kind::PluRequest, .fault = Fault::Silent});
        if (!connects) {
            s.tcp->ignoreConnections();
            ASSERT_TRUE(WaitUntil([&] { return s.tcp->isIgnoringConnections(); }));
        }
        auto* w = Open();
        EndingClock ending(*main, *s.sim);
        ending.Mark();
        Receive(w, s.ip);
        ASSERT_TRUE(WaitForMessage());
        EXPECT_EQ(LastMessage(), connects ? "Transmission is incomplete." : "Connect Error");
        ASSERT_TRUE(ending.Ended());
        EXPECT_GE(ending.Ns(), Settings().transferTimeout * 1000000LL);
        EXPECT_LT(ending.Ms(), Settings().transferTimeout + 1000);
        main->CloseChildWindow();
    }
}

// A scale that answers at once still gets every frame at least 1 ms after
// the one before, the closing EOT after the last ACK included.
TEST_F(ReceiveTest, FramesReachTheScaleAtLeastOneMillisecondApart)
{
    constexpr int kItems = 100;
    simscale::SimScale held;
    QList<ScaleItem> items;
    for (int plu = 1; plu <= kItems; ++plu)
        items << ScaleItem{.plu = plu, .name1 = "ITEM"};
    held.setUploadItems(items);
    QList<QByteArray> replies;
    for (int i = 0; i < kItems; ++i)
        replies << simscale::SimScale::networkFrame("16", held.uploadData(Kind::PluReply, i), 4);
    int next = 0;  // used on the peer's thread only
    StampingPeer peer([&](const QByteArray& frame) -> QByteArray {
        if (frame == kEnq || frame == kEot)
            return kAck;
        if (frame.startsWith('\x02') || frame == kAck)  // the request, or the ACK to an item
            return next < replies.size() ? replies[next++] : kEot;
        return {};
    });
    AddScaleRow("127.0.0.1", QString::number(peer.Port()), "  1");
    Receive(Open(), "127.0.0.1");
    ASSERT_TRUE(WaitForMessage(60000));
    EXPECT_EQ(LastMessage(), "Transmission is completed. ");
    EXPECT_EQ(ItemCount(), kItems);
    // ENQ, the request, an ACK per item, EOT.
    EXPECT_EQ(peer.FrameCount(), kItems + 3);
    QByteArray before, after;
    const qint64 shortest = peer.ShortestGapNs(&before, &after);
    EXPECT_GE(shortest, 1000000) << before.left(8).toHex().toStdString() << " then "
                                 << after.left(8).toHex().toStdString();
}

TEST_F(ReceiveTest, CancelMidRunKeepsWhatWasStored)
{
    NetScale& s = AddScale("  1");
    s.sim->setUploadItems({ScaleItem{.plu = 1, .name1 = "A"}, ScaleItem{.plu = 2, .name1 = "B"}});
    s.sim->misbehave(FrameRule{.on = Kind::PluReply, .nth = 1, .fault = Fault::Silent});
    auto* w = Open();
    Receive(w, s.ip);
    ASSERT_TRUE(WaitUntil([&] { return ItemCount() == 1; }));
    w->findChild<QPushButton*>("cmdCancel")->click();
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(WaitUntil([&] { return main->ChildWindow() == nullptr; }));
    EXPECT_TRUE(WaitUntil([&] { return !s.tcp->isConnected(); }));
    EXPECT_EQ(Stored(1, "cItmNam1"), "A");
    WaitUntil([] { return false; }, kTestTimeoutMs + 200);
    EXPECT_EQ(MessageCount(), 0);
}

// The box keeps the window's few words; the status line says why the
// receive failed.
class FailedReceiveTest : public ReceiveTest, public ::testing::WithParamInterface<ScaleFailure> {};

TEST_P(FailedReceiveTest, TheStatusLineSaysWhy)
{
    NetScale& s = AddScale("  1");
    s.sim->setUploadItems({ScaleItem{.plu = 1, .name1 = "A"}});
    GetParam().arrange(s);
    auto* w = Open();
    Receive(w, s.ip);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), GetParam().message);
    EXPECT_EQ(MessageCount(), 1);
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), GetParam().shown);
    EXPECT_TRUE(MenusEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedReceiveTest,
    ::testing::Values(
        ScaleFailure{"Silent",
                      [](NetScale& s) { s.sim->misbehave(FrameRule{.on = Kind::PluRequest, .fault = Fault::Silent}); },
                      "Transmission is incomplete.", "Transmission is incomplete. - no answer within 2 s"},
        ScaleFailure{"RefusedAtTheEnq",
                      [](NetScale& s) { s.sim->misbehave(FrameRule{.on = Kind::Enq, .fault = Fault::Refuse}); },
                      "Transmission is incomplete.", "Transmission is incomplete. - refused by the scale"},
        ScaleFailure{"HangsUp",
                      [](NetScale& s) { s.sim->misbehave(FrameRule{.on = Kind::PluRequest, .fault = Fault::HangUp}); },
                      "Transmission is incomplete.", "Transmission is incomplete. - the scale closed the connection"},
        ScaleFailure{"ConnectionRefused", [](NetScale& s) { s.tcp->stopListening(); },
                      "Transmission is incomplete(Socket)", "Transmission is incomplete(Socket) - Connection refused"},
        ScaleFailure{"NeverConnects",
                      [](NetScale& s) {
                          s.tcp->ignoreConnections();
                          ASSERT_TRUE(WaitUntil([&] { return s.tcp->isIgnoringConnections(); }));
                      },
                      "Connect Error", "Connect Error - no connection within 2 s"}),
    ScaleFailureName);

// A database that refuses an item in the middle of a receive: the item is
// asked for again as any frame that cannot be kept, until the resend limit;
// the database's error shows once, after the receive has ended, whatever
// happens while the boxes are open, and the status line names the database.
struct HeldBox {
    const char* name;
    // Runs while the first box is open, as the user keeps it open.
    std::function<void(NetScale&)> whileOpen;
};
void PrintTo(const HeldBox& box, std::ostream* os)
{
    *os << box.name;
}

class RefusedItemTest : public ReceiveTest, public ::testing::WithParamInterface<HeldBox> {};

TEST_P(RefusedItemTest, IsReportedOnceAfterTheEnding)
{
    NetScale& s = AddScale("  1");
    s.sim->setUploadItems({ScaleItem{.plu = 1, .name1 = "A"}, ScaleItem{.plu = 2, .name1 = "B"},
                           ScaleItem{.plu = 3, .name1 = "C"}});
    Exec("CREATE TRIGGER refuse_item BEFORE INSERT ON ItemMaster WHEN CAST(NEW.cPluNumb AS INTEGER) = 2 "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    bool held = false;
    env.seam().holdMessages([&](const SeamCall&) {
        if (!std::exchange(held, true))
            GetParam().whileOpen(s);
    });
    auto* w = Open();
    Receive(w, s.ip);
    ASSERT_TRUE(WaitUntil([&] { return MessageCount() >= 2 && MenusEnabled(); }, 30000));
    EXPECT_TRUE(ErrorBoxThen(env.seam(), "disk full", "Transmission is incomplete."));
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(),
              "Transmission is incomplete. - the database refused it: disk full");
    EXPECT_EQ(Stored(1, "cItmNam1"), "A");
    EXPECT_EQ(ItemCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, RefusedItemTest,
    ::testing::Values(HeldBox{"ClosedAtOnce", [](NetScale&) {}},
                      HeldBox{"HeldThreeTimesTheTimeOut", [](NetScale&) { HoldOpenFor(3 * kTestTimeoutMs); }},
                      HeldBox{"WhileTheScaleSendsAgainAndHangsUp",
                              [](NetScale& s) {
                                  emit s.sim->transmit(simscale::Link::Network,
                                                       simscale::SimScale::networkFrame(
                                                           "16", s.sim->uploadData(Kind::PluReply, 1), 4));
                                  s.tcp->closeConnection();
                                  HoldOpenFor(500);
                              }}),
    [](const ::testing::TestParamInfo<HeldBox>& info) { return std::string(info.param.name); });

TEST_F(ReceiveTest, NoAddressChosenAsksForOne)
{
    AddScale("  1");
    auto* w = Open();
    w->findChild<QPushButton*>("cmdBackup")->click();
    EXPECT_EQ(LastMessage(), "Choose the scale receiving.");
    EXPECT_TRUE(MenusEnabled());
}

} // namespace
