// Receive into a new database: every kind, a bad checksum, a short record, a
// noise byte, a refused kind, a kind that keeps failing, the time-out,
// Cancel in the middle.
#include "SerialTestSupport.h"

#include "core/Settings.h"
#include "db/DataAccess.h"
#include "db/SqlDb.h"
#include "desktop/ReportedDataAccess.h"
#include "serial/ReceiveAllWindow.h"
#include "tests/support/FullScans.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <string>

using simscale::Fault;
using simscale::FrameRule;
using simscale::From;
using simscale::Kind;
using simscale::ScaleGroup;
using simscale::ScaleItem;
using simscale::ScaleKey;
using simscale::ScaleOperator;

namespace {

QByteArray Request(char digit)
{
    return QByteArray("\x1b" "5", 2) + digit + QByteArray("\r\n", 2) + QByteArray(1, '\0');
}

class ReceiveTest : public SerialWindowTest {
protected:
    ReceiveAllWindow* OpenWithNewDatabase()
    {
        auto* w = OpenChild<ReceiveAllWindow>(ChildForm::SerialReceive);
        EXPECT_NE(w, nullptr);
        EXPECT_FALSE(w->findChild<QPushButton*>("cmdBackup")->isEnabled());
        env.seam().pushFile(env.home() + "/DATA/received.mdb");
        w->findChild<QPushButton*>("cmdDBOpen")->click();
        EXPECT_TRUE(main->DbSession().dbOpen);
        EXPECT_TRUE(w->findChild<QPushButton*>("cmdBackup")->isEnabled());
        env.seam().clear();
        return w;
    }
    static void Check(ReceiveAllWindow* w, std::initializer_list<const char*> boxes)
    {
        for (const char* box : boxes)
            w->findChild<QCheckBox*>(box)->setChecked(true);
    }
    static void Receive(ReceiveAllWindow* w) { w->findChild<QPushButton*>("cmdBackup")->click(); }
    // The buttons and the panel of kinds that can be used now.
    static QString Enabled(ReceiveAllWindow* w)
    {
        QStringList on;
        for (const char* name : {"cmdDBOpen", "cmdBackup", "cmdCancel", "panProgress"})
            if (w->findChild<QWidget*>(name)->isEnabled())
                on << name;
        return on.join(' ');
    }
    // A new database, the kinds checked, Receive clicked.
    ReceiveAllWindow* StartReceiving(std::initializer_list<const char*> boxes)
    {
        ReceiveAllWindow* w = OpenWithNewDatabase();
        Check(w, boxes);
        Receive(w);
        return w;
    }

    QList<QStringList> Rows(const QString& sql, const QStringList& columns)
    {
        QList<QStringList> rows;
        auto rs = OpenRecordset(sql);
        EXPECT_TRUE(rs != nullptr) << sql.toStdString();
        if (!rs || rs->RecordCount() == 0)
            return rows;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            QStringList row;
            for (const QString& c : columns)
                row << (rs->IsNull(c) ? QStringLiteral("<NULL>") : rs->Text(c));
            rows << row;
        }
        return rows;
    }
    int RequestsFor(char digit) const
    {
        int n = 0;
        for (const auto& f : scale.frames())
            if (f.kind == Kind::UploadRequest && f.raw("digit") == QByteArray(1, digit))
                ++n;
        return n;
    }
    // The receive is stopped by `stop` while the scale keeps silent after
    // the request: the commands come back, the window goes, the port is
    // free and no message is shown.
    void StopWhileTheScaleIsSilent(const std::function<void(ReceiveAllWindow*)>& stop)
    {
        HoldTwoItems();
        scale.misbehave(FrameRule{.on = Kind::UploadRequest, .nth = 0, .fault = Fault::Silent});
        ReceiveAllWindow* w = StartReceiving({"chkItemMaster"});
        ASSERT_TRUE(WaitUntil([&] { return RequestsFor('0') == 1; }));
        EXPECT_TRUE(MenusDisabled());
        stop(w);
        ExpectStoppedQuietly();
    }
    void HoldTwoItems()
    {
        scale.setUploadItems({ScaleItem{.plu = 12, .price = 150, .group = 3, .itemCode = 45, .shelfLife = 7,
                                        .tare = 5, .name1 = "APPLE"},
                              ScaleItem{.plu = 7, .price = 99, .name1 = "PEAR", .name2 = "GREEN",
                                        .ingredients = {"SUGAR", "", "SALT"}}});
    }
    // The scale holds two items and misbehaves once while it uploads them:
    // the receive gets over it, asks for the items `requests` times and
    // stores both.
    void ExpectBothItemsDespite(const FrameRule& fault, int requests)
    {
        HoldTwoItems();
        scale.misbehave(fault);
        StartReceiving({"chkItemMaster"});
        ASSERT_TRUE(WaitForMessage(15000));
        EXPECT_EQ(LastMessage(), "Transmission is completed");
        EXPECT_EQ(RequestsFor('0'), requests);
        EXPECT_EQ(Rows("SELECT cPluNumb FROM ItemMaster ORDER BY cPluNumb", {"cPluNumb"}),
                  (QList<QStringList>{{"00007"}, {"00012"}}));
    }
};

TEST_F(ReceiveTest, EveryKindIsStoredInTheNewDatabase)
{
    HoldTwoItems();
    scale.setUploadSpeedKeys({ScaleKey{.key = 5, .plu = 12}, ScaleKey{.key = 6, .plu = 0}, ScaleKey{.key = 7, .plu = 55}});
    scale.setUploadStoreName("MY SHOP", "MAIN STREET");
    scale.setUploadGroups({ScaleGroup{.code = 3, .name = "MEAT"}});
    scale.setUploadOperators({ScaleOperator{.code = 1, .name = "ALI"}});
    ReceiveAllWindow* w = OpenWithNewDatabase();
    Check(w, {"chkItemMaster", "chkSpeedKey", "chkShopName", "chkGroupName", "chkOperator"});
    w->findChild<QComboBox*>("cboFormatNum")->setCurrentIndex(2);
    // The progress line as the scale hears the ACK of each record.
    QStringList progress;
    auto* label = w->findChild<QLabel*>("Label1");
    QObject::connect(&scale, &simscale::SimScale::heard, label, [&](const simscale::ScaleRecord& frame) {
        if (frame.kind == Kind::Ack)
            progress << label->text();
    });
    Receive(w);
    EXPECT_TRUE(MenusDisabled());
    EXPECT_EQ(Enabled(w), "cmdCancel");
    ASSERT_TRUE(WaitForMessage(15000));
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    EXPECT_TRUE(MenusEnabled());
    EXPECT_EQ(Enabled(w), "cmdDBOpen cmdBackup cmdCancel panProgress");
    EXPECT_TRUE(PortFree(pty->slavePath()));

    EXPECT_EQ(Rows("SELECT * FROM ItemMaster ORDER BY cPluNumb",
                   {"cPluNumb", "cUnitPri", "cGroupCo", "cItmCode", "cShelfDt", "cTareWei", "cItmNam1", "cItmNam2",
                    "cIngre01", "cIngre02", "cIngre03", "cIngre04", "cIngre10", "cNativeC", "cDepartC", "cSelectF"}),
              (QList<QStringList>{
                  {"00007", "000099", "00", "000000", "000", "00000", "PEAR", "GREEN", "SUGAR", "", "SALT", "", " ",
                   "  0", "  0", "O"},
                  {"00012", "000150", "03", "000045", "007", "00005", "APPLE", "", " ", " ", " ", " ", " ", "  0",
                   "  0", "O"}}));
    EXPECT_EQ(Rows("SELECT * FROM SpeedKey03 ORDER BY cPreKeyN", {"cPreKeyN", "cPrePluN", "cPreItmN"}),
              (QList<QStringList>{{"  5", "    12", "APPLE"}, {"  6", "     0", ""}, {"  7", "    55", " "}}));
    EXPECT_EQ(Rows("SELECT * FROM ShopName", {"cShopNa1", "cShopNa2", "cShopNa3"}),
              (QList<QStringList>{{"MY SHOP", "MAIN STREET", ""}}));
    EXPECT_EQ(Rows("SELECT * FROM GroupName", {"cGroupCo", "cGroupNa"}), (QList<QStringList>{{" 3", "MEAT"}}));
    EXPECT_EQ(Rows("SELECT * FROM OperatorName", {"cOperaCo", "cOperaNa"}), (QList<QStringList>{{" 1", "ALI"}}));
    for (char digit : {'0', '1', '6', '4', '2'})
        EXPECT_EQ(RequestsFor(digit), 1) << digit;
    EXPECT_EQ(progress.join("|").toStdString(), "Progress : [PLU Data] Receive...  [00007]|"
                                                "Progress : [PLU Data] Receive...  [00012]|"
                                                "Progress : [Speed Key] Receive...  [ 5]|"
                                                "Progress : [Speed Key] Receive...  [ 6]|"
                                                "Progress : [Speed Key] Receive...  [ 7]|"
                                                "Progress : [Store Name] Receive...  |"
                                                "Progress : [Group Name] Receive...  [ 3]|"
                                                "Progress : [Operator] Receive...  [ 1]");
}

TEST_F(ReceiveTest, TheLineCarriesRequestsAcksAndAPauseBeforeTheNextKind)
{
    scale.setUploadItems({ScaleItem{.plu = 12, .price = 150, .name1 = "APPLE"}});
    scale.setUploadGroups({ScaleGroup{.code = 3, .name = "MEAT"}});
    StartReceiving({"chkItemMaster", "chkGroupName"});
    ASSERT_TRUE(WaitForMessage(15000));
    EXPECT_EQ(LastMessage(), "Transmission is completed");

    const QByteArray plu = scale.uploadData(Kind::PluUpload, 0);
    const QByteArray group = scale.uploadData(Kind::GroupUpload, 0);
    Line line;
    line.p(kEnq).s(kAck).p(Request('0')).s(simscale::SimScale::serialFrame("50", plu)).p(kAck).s(kEot);
    line.p(kEnq).s(kAck).p(Request('4')).s(simscale::SimScale::serialFrame("54", group)).p(kAck).s(kEot);
    line.p(kEot + kEot);
    ASSERT_TRUE(ConversationIs(line));

    // One second between the scale's EOT and the next ENQ.
    qint64 eotAt = -1, enqAt = -1;
    for (const auto& e : scale.transcript()) {
        if (e.from == From::Scale && e.bytes == kEot && eotAt < 0)
            eotAt = e.atMs;
        if (e.from == From::Program && e.bytes == kEnq && eotAt >= 0 && enqAt < 0)
            enqAt = e.atMs;
    }
    EXPECT_GE(enqAt - eotAt, 950);
    // Never shorter than the second, on a clock that is not cut to whole ms.
    EXPECT_GE(MsFromScaleWriteToProgramFrame(kEot, Kind::Enq), 1000);
}

TEST_F(ReceiveTest, AnEnqOfTheScaleIsAnsweredWithAck)
{
    scale.setEnqBeforeUploadRecords(true);
    scale.setUploadGroups({ScaleGroup{.code = 3, .name = "MEAT"}});
    StartReceiving({"chkGroupName"});
    ASSERT_TRUE(WaitForMessage(15000));
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    const QByteArray group = scale.uploadData(Kind::GroupUpload, 0);
    Line line;
    line.p(kEnq).s(kAck).p(Request('4')).s(kEnq).p(kAck).s(simscale::SimScale::serialFrame("54", group)).p(kAck);
    line.s(kEot).p(kEot + kEot);
    EXPECT_TRUE(ConversationIs(line));
    EXPECT_EQ(Rows("SELECT * FROM GroupName", {"cGroupCo", "cGroupNa"}), (QList<QStringList>{{" 3", "MEAT"}}));
}

TEST_F(ReceiveTest, AKindWithABadRecordIsAskedAgain)
{
    ExpectBothItemsDespite(FrameRule{.on = Kind::PluUpload, .nth = 0, .fault = Fault::BadChecksum}, 2);
}

TEST_F(ReceiveTest, AShortRecordIsAFailedRecord)
{
    ExpectBothItemsDespite(FrameRule{.on = Kind::PluUpload, .nth = 1, .fault = Fault::Short, .keep = 20}, 2);
}

// A record that has come whole is judged by its check, whatever its length
// field says: one whose CR stands past where that field puts it is a failed
// record (ACK, the kind asked again), not a frame still growing.
TEST_F(ReceiveTest, AWholeRecordLongerThanItsLengthFieldIsAFailedRecord)
{
    ExpectBothItemsDespite(FrameRule{.on = Kind::PluUpload, .nth = 0, .fault = Fault::LowLength}, 2);
    EXPECT_FALSE(scale.bytesFrom(From::Program).contains(kNak));
}

TEST_F(ReceiveTest, ANoiseByteIsDroppedAndTheRecordStillTaken)
{
    ExpectBothItemsDespite(FrameRule{.on = Kind::PluUpload, .nth = 0, .fault = Fault::Noise, .noise = '?'}, 1);
}

// The scale never asks for a frame of the program again: a NAK of its own
// starts nothing and is dropped as any other stray byte.
TEST_F(ReceiveTest, ANakOfTheScaleIsDroppedAndTheRecordStillTaken)
{
    ExpectBothItemsDespite(FrameRule{.on = Kind::PluUpload, .nth = 0, .fault = Fault::Noise, .noise = '\x15'}, 1);
}

TEST_F(ReceiveTest, ARefusedKindStoresNothingAndTheNextKindFollows)
{
    HoldTwoItems();
    scale.setUploadGroups({ScaleGroup{.code = 3, .name = "MEAT"}});
    scale.misbehave(FrameRule{.on = Kind::UploadRequest, .nth = 0, .fault = Fault::Refuse});
    StartReceiving({"chkItemMaster", "chkGroupName"});
    ASSERT_TRUE(WaitForMessage(15000));
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    EXPECT_TRUE(Rows("SELECT cPluNumb FROM ItemMaster", {"cPluNumb"}).isEmpty());
    EXPECT_EQ(Rows("SELECT * FROM GroupName", {"cGroupCo", "cGroupNa"}), (QList<QStringList>{{" 3", "MEAT"}}));
}

// Bytes that come apart from the frame they follow complete nothing: every
// record is still stored and answered once.
class ReceiveLateTailTest : public ReceiveTest, public ::testing::WithParamInterface<LateTail> {};

TEST_P(ReceiveLateTailTest, EveryRecordIsStoredAndAnsweredOnce)
{
    scale.setUploadGroups({ScaleGroup{.code = 3, .name = "MEAT"}, ScaleGroup{.code = 4, .name = "FISH"}});
    AnswersEndApart(GetParam());
    StartReceiving({"chkGroupName"});
    ASSERT_TRUE(WaitForMessage(15000));
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    EXPECT_TRUE(ProgramSent(kEnq + Request('4') + kAck + kAck + kEot + kEot));
    EXPECT_EQ(Rows("SELECT * FROM GroupName ORDER BY cGroupCo", {"cGroupCo", "cGroupNa"}),
              (QList<QStringList>{{" 3", "MEAT"}, {" 4", "FISH"}}));
    EXPECT_TRUE(MenusEnabled());
}

INSTANTIATE_TEST_SUITE_P(LateTails, ReceiveLateTailTest, ::testing::ValuesIn(LateTailsOfFrames(Kind::AnyUpload)),
                         LateTailName);

// A scale that refuses the ENQ has not been asked for anything: the
// receive stores nothing more and says so, whichever kind it was at.
class RefusedEnqTest : public ReceiveTest, public ::testing::WithParamInterface<int> {};

TEST_P(RefusedEnqTest, EndsTheReceiveIncomplete)
{
    const int refusedEnq = GetParam(); // the ENQ of the program that the scale answers with EOT
    scale.setUploadGroups({ScaleGroup{.code = 3, .name = "MEAT"}});
    scale.setUploadOperators({ScaleOperator{.code = 1, .name = "ANN"}});
    scale.misbehave(FrameRule{.on = Kind::Enq, .nth = refusedEnq, .fault = Fault::Refuse});
    StartReceiving({"chkGroupName", "chkOperator"});
    ASSERT_TRUE(WaitForMessage(15000));
    EXPECT_EQ(LastMessage(), "Transmission is incomplete.");
    EXPECT_EQ(LastIcon(), MsgIcon::Critical);
    EXPECT_EQ(RequestsFor('4'), refusedEnq);
    EXPECT_EQ(RequestsFor('2'), 0);
    EXPECT_EQ(Rows("SELECT * FROM GroupName", {"cGroupCo", "cGroupNa"}).size(), refusedEnq);
    EXPECT_TRUE(Rows("SELECT * FROM OperatorName", {"cOperaCo"}).isEmpty());
    EXPECT_TRUE(WaitUntil([&] { return scale.bytesFrom(From::Program).endsWith(kEot + kEot); }, 5000));
    EXPECT_TRUE(MenusEnabled());
}

INSTANTIATE_TEST_SUITE_P(AtTheStartAndAtTheSecondKind, RefusedEnqTest, ::testing::Values(0, 1));

TEST_F(ReceiveTest, AKindThatKeepsFailingEndsIncompleteAfterThreeReasks)
{
    scale.setUploadGroups({ScaleGroup{.code = 3, .name = "MEAT"}});
    scale.misbehave(FrameRule{.on = Kind::GroupUpload, .nth = 0, .fault = Fault::BadChecksum, .times = -1});
    StartReceiving({"chkGroupName", "chkOperator"});
    ASSERT_TRUE(WaitForMessage(15000));
    EXPECT_EQ(LastMessage(), "Transmission is incomplete.");
    EXPECT_EQ(LastIcon(), MsgIcon::Critical);
    EXPECT_EQ(RequestsFor('4'), 4);
    EXPECT_EQ(RequestsFor('2'), 0);
    EXPECT_TRUE(Rows("SELECT * FROM GroupName", {"cGroupCo"}).isEmpty());
    EXPECT_TRUE(WaitUntil([&] { return scale.bytesFrom(From::Program).endsWith(kEot + kEot); }, 5000));
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(PortFree(pty->slavePath()));
}

// A scale that trickles a record without ever ending it keeps the time-out
// from firing: the record is refused once it has gone past its length, the
// refusals count against the resend limit and the receive then ends.
TEST_F(ReceiveTest, ARecordThatNeverEndsIsRefusedAndTheReceiveEnds)
{
    constexpr int kLimit = 2, kByteMs = 500;
    SaveSetting("V50", "ResendLimit", QString::number(kLimit));
    SetTimeout(kTestTimeoutMs);
    // An operator record without data: nine bytes, its CR at byte 8.
    scale.setUploadRecords(Kind::OperatorUpload, {QByteArray()});
    scale.misbehave(FrameRule{.on = Kind::OperatorUpload, .nth = 0, .fault = Fault::Endless, .times = -1,
                              .ms = kByteMs});
    QElapsedTimer clock;
    clock.start();
    StartReceiving({"chkOperator"});
    const int frameMs = 9 * kByteMs;
    ASSERT_TRUE(WaitForMessage((kLimit + 1) * frameMs + kTestTimeoutMs));
    EXPECT_LE(clock.elapsed(), (kLimit + 1) * frameMs + kTestTimeoutMs);
    EXPECT_EQ(LastMessage(), "Transmission is incomplete.");
    EXPECT_EQ(LastIcon(), MsgIcon::Critical);
    EXPECT_TRUE(ProgramSent(kEnq + Request('2') + kNak + kNak + kEot + kEot));
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(QuitEnabled());
    EXPECT_TRUE(PortFree(pty->slavePath()));
}

// A scale that never takes the ENQ (it answers with an ENQ of its own) is
// given up after the resend limit with the two EOTs every other failed
// receive ends with.
TEST_F(ReceiveTest, AnEnqNeverTakenIsGivenUpWithTwoEots)
{
    SaveSetting("V50", "ResendLimit", "2");
    scale.setUploadGroups({ScaleGroup{.code = 3, .name = "MEAT"}});
    scale.misbehave(FrameRule{.on = Kind::Enq, .nth = 0, .fault = Fault::Noise, .times = -1, .noise = '\x05'});
    StartReceiving({"chkGroupName"});
    ASSERT_TRUE(WaitForMessage(15000));
    EXPECT_EQ(LastMessage(), "Transmission is incomplete.");
    EXPECT_TRUE(ProgramSent(kEnq + kEnq + kEnq + kEot + kEot));
    EXPECT_TRUE(Rows("SELECT * FROM GroupName", {"cGroupCo"}).isEmpty());
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(PortFree(pty->slavePath()));
}

TEST_F(ReceiveTest, ReceivingAgainUpdatesTheRowsAndKeepsTheKeyLook)
{
    scale.setUploadItems({ScaleItem{.plu = 12, .price = 150, .name1 = "APPLE"}});
    scale.setUploadSpeedKeys({ScaleKey{.key = 5, .plu = 12}});
    ReceiveAllWindow* w = StartReceiving({"chkItemMaster", "chkSpeedKey"});
    ASSERT_TRUE(WaitForMessage(15000));
    Exec("UPDATE SpeedKey01 SET cPreback = '255'");
    Exec("UPDATE ItemMaster SET cDepartC = '  5', cSelectF = ' '");
    env.seam().clear();

    scale.setUploadItems({ScaleItem{.plu = 12, .price = 175, .name1 = "GREEN APPLE"}});
    scale.setUploadSpeedKeys({ScaleKey{.key = 5, .plu = 12}});
    Receive(w);
    ASSERT_TRUE(WaitForMessage(15000));
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    EXPECT_EQ(Rows("SELECT * FROM ItemMaster", {"cPluNumb", "cUnitPri", "cItmNam1", "cDepartC", "cSelectF"}),
              (QList<QStringList>{{"00012", "000175", "GREEN APPLE", "  0", "O"}}));
    EXPECT_EQ(Rows("SELECT * FROM SpeedKey01", {"cPreKeyN", "cPreItmN", "cPreback"}),
              (QList<QStringList>{{"  5", "GREEN APPLE", "255"}}));
}

// With a full item list each received item, and the item of each received
// key, is found by its number through an index, not by reading every item.
TEST_F(ReceiveTest, EachItemIsFoundInAFullListWithoutReadingEveryItem)
{
    ReceiveAllWindow* w = OpenWithNewDatabase();
    {
        auto db = MainDbConnection();
        sqldb::Transaction transaction(*db);
        sqldb::Statement insert(*db, "INSERT INTO ItemMaster (cPluNumb, cItmNam1) VALUES (?, ?)");
        for (int plu = 100; plu < 3100; ++plu) {
            insert.bind({QString::number(plu).rightJustified(5), "ITEM " + QString::number(plu)});
            while (insert.step()) {
            }
            insert.reset();
        }
        transaction.commit();
    }
    scale.setUploadItems({ScaleItem{.plu = 150, .price = 175, .name1 = "KNOWN"},
                          ScaleItem{.plu = 7, .price = 99, .name1 = "NEW"}});
    scale.setUploadSpeedKeys({ScaleKey{.key = 5, .plu = 2000}});
    Check(w, {"chkItemMaster", "chkSpeedKey"});
    FullScans scans(*MainDbConnection(), "Val(cPluNumb)");
    Receive(w);
    ASSERT_TRUE(WaitForMessage(15000));
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    EXPECT_EQ(scans.Steps(), 0) << scans.Statements().join("\n").toStdString();
    EXPECT_EQ(Rows("SELECT cPluNumb, cItmNam1 FROM ItemMaster WHERE cItmNam1 IN ('KNOWN', 'NEW') ORDER BY cPluNumb",
                   {"cPluNumb", "cItmNam1"}),
              (QList<QStringList>{{"  150", "KNOWN"}, {"00007", "NEW"}}));
    EXPECT_EQ(Rows("SELECT * FROM SpeedKey01", {"cPreKeyN", "cPreItmN"}), (QList<QStringList>{{"  5", "ITEM 2000"}}));
}

// A database that refuses a record: the record is answered as any other and
// its kind asked for again, as for a record that cannot be kept; the
// database's error shows once, after the receive has ended, even when the
// boxes are held open longer than the time-out, and the progress line names
// the database.
class RefusedRecordTest : public ReceiveTest, public ::testing::WithParamInterface<int> {};

TEST_P(RefusedRecordTest, IsReportedOnceAfterTheEnding)
{
    SetTimeout(kTestTimeoutMs);
    HoldTwoItems();
    ReceiveAllWindow* w = OpenWithNewDatabase();
    Exec("CREATE TRIGGER refuse_item BEFORE INSERT ON ItemMaster WHEN CAST(NEW.cPluNumb AS INTEGER) = 7 "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const int holdMs = GetParam();
    env.seam().holdMessages([holdMs](const SeamCall&) { HoldOpenFor(holdMs); });
    Check(w, {"chkItemMaster"});
    Receive(w);
    ASSERT_TRUE(WaitUntil([&] { return env.seam().messages().size() >= 2 && MenusEnabled(); }, 30000));
    EXPECT_TRUE(ErrorBoxThen(env.seam(), "disk full", "Transmission is incomplete."));
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(),
              "Transmission is incomplete. - the database refused it: disk full");
    EXPECT_EQ(RequestsFor('0'), 1 + ReceiveAllWindow::kMaxReasks);
    EXPECT_EQ(Rows("SELECT * FROM ItemMaster", {"cPluNumb", "cItmNam1"}),
              (QList<QStringList>{{"00012", "APPLE"}}));
}

INSTANTIATE_TEST_SUITE_P(Boxes, RefusedRecordTest, ::testing::Values(0, 3 * kTestTimeoutMs),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("ClosedAtOnce")
                                                    : std::string("HeldThreeTimesTheTimeOut");
                         });

TEST_F(ReceiveTest, QuotesInTextsAreStoredAsTheyCame)
{
    scale.setUploadOperators({ScaleOperator{.code = 1, .name = "ALI"}});
    scale.misbehave(FrameRule{.on = Kind::OperatorUpload, .nth = 0, .fault = Fault::Quote});
    StartReceiving({"chkOperator"});
    ASSERT_TRUE(WaitForMessage(15000));
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    EXPECT_EQ(Rows("SELECT * FROM OperatorName", {"cOperaCo", "cOperaNa"}), (QList<QStringList>{{" 1", "'LI"}}));
}

TEST_F(ReceiveTest, ASilentScaleTimesOut)
{
    SetTimeout(kTestTimeoutMs);
    HoldTwoItems();
    scale.misbehave(FrameRule{.on = Kind::UploadRequest, .nth = 0, .fault = Fault::Silent});
    ReceiveAllWindow* w = StartReceiving({"chkItemMaster"});
    ASSERT_TRUE(WaitForMessage());
    // Never before the time-out has passed since the scale's last bytes.
    EXPECT_GE(SilenceBeforeEndMs(), kTestTimeoutMs);
    EXPECT_EQ(LastMessage(), "Transmission is incomplete.\r\nTime-Out");
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), "Progress : [PLU Data] Receive ...  ");
    Line line;
    line.p(kEnq).s(kAck).p(Request('0') + kEot + kEot);
    EXPECT_TRUE(ConversationIs(line));
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(PortFree(pty->slavePath()));
    EXPECT_TRUE(w->findChild<QPushButton*>("cmdBackup")->isEnabled());
}

TEST_F(ReceiveTest, NothingCheckedGivesTheMessage)
{
    ReceiveAllWindow* w = OpenWithNewDatabase();
    Receive(w);
    EXPECT_EQ(LastMessage(), " The data is not selected, which is you want to receive. \r\n Please check.");
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(PortFree(pty->slavePath()));
}

TEST_F(ReceiveTest, CancelInTheMiddleStopsAndGivesTheMenusBack)
{
    StopWhileTheScaleIsSilent([](ReceiveAllWindow* w) { w->findChild<QPushButton*>("cmdCancel")->click(); });
}

TEST_F(ReceiveTest, ClosingTheWindowInTheMiddleStopsAndGivesTheMenusBack)
{
    StopWhileTheScaleIsSilent([this](ReceiveAllWindow*) { main->CloseChildWindow(); });
}

TEST(ReceiveRecordCheck, ShortOrBrokenFramesFail)
{
    const QByteArray group = simscale::SimScale::serialFrame("54", " 3" + PadRight("MEAT", 20));
    EXPECT_TRUE(ReceiveAllWindow::CheckRecord(group, 0, group.size() - 1, 3));
    EXPECT_FALSE(ReceiveAllWindow::CheckRecord(group, 0, group.size() - 1, 4)); // another kind
    const QByteArray tiny("\x1b" "50\r", 4);
    EXPECT_FALSE(ReceiveAllWindow::CheckRecord(tiny, 0, 3, 0));
    const QByteArray shortGroup = simscale::SimScale::serialFrame("54", " 3MEAT");
    EXPECT_FALSE(ReceiveAllWindow::CheckRecord(shortGroup, 0, shortGroup.size() - 1, 3));
}

} // namespace
