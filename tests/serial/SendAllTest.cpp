// Send all: every kind, the PLU range, an empty database, refusal, repeats,
// the resend limit, the time-out, Cancel and close in the middle.
#include "SerialTestSupport.h"

#include "core/Settings.h"
#include "db/DataAccess.h"
#include "desktop/ReportedDataAccess.h"
#include "serial/SendAllWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using simscale::Fault;
using simscale::FrameRule;
using simscale::Kind;

namespace {

// Fixture for the send-all window: its helpers insert items, build the PLU record the scale should
// receive for them, read the marks back, open the window, tick its boxes by object name and click
// Send.
class SendAllTest : public SerialWindowTest {
protected:
    // The PLU is padded on the left to five characters, so 12 is stored as "   12". Every other
    // column gets fixed text that ItemRecord repeats, so a change here must be made there too. A
    // default QVariant for name2 stores NULL, and mark defaults to "O".
    void InsertItem(int plu, const QString& name1, const QVariant& name2 = QVariant(), const QString& mark = "O")
    {
        Exec("INSERT INTO ItemMaster (cPluNumb, cItmNam1, cItmNam2, cGroupCo, cItmCode, cUnitPri, cShelfDt, "
             "cNativeC, cTareWei, cTitleNo, cShelfTm, cDatePrn, cImageNo, cDepartC, cSelectF) "
             "VALUES (?, ?, ?, ' 1', '   123', '   150', '  3', '  0', '    5', ' 0', ' 0', '0', ' 0', '  0', ?)",
             {QString(PadLeft(QByteArray::number(plu), 5)), name1, name2, mark});
    }
    // The serial PLU record of an item inserted by InsertItem.
    static QByteArray ItemRecord(int plu, const QByteArray& name1, const QByteArray& name2 = QByteArray())
    {
        // The fields are in record order, not insert order: group " 1", three blanks, the padded
        // PLU, two blanks, price "   150", item code "   123", and so on. For plu 7 the PLU field
        // is "    7", and name1 is padded to 28 bytes.
        QByteArray data = QByteArray(" 1") + "   " + PadLeft(QByteArray::number(plu), 5) + "  " + "   150" +
                          "   123" + "  0" + "  3" + "  0" + "    5" + "00" + PadRight(name1, 28);
        // An item whose second name is NULL sends no second name field, so its record is 28 bytes
        // shorter.
        if (!name2.isEmpty())
            data += PadRight(name2, 28);
        return SerialRecord("00", data);
    }
    QStringList Marks()
    {
        QStringList marks;
        // Ordering by the padded PLU text gives numeric order, because every PLU is five
        // characters wide.
        auto rs = OpenRecordset("SELECT cSelectF FROM ItemMaster ORDER BY cPluNumb");
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            marks << rs->Text("cSelectF");
        return marks;
    }
    SendAllWindow* Open()
    {
        auto* w = OpenChild<SendAllWindow>(ChildForm::SerialSendAll);
        // A failed open is recorded, but nullptr is still returned to the caller.
        EXPECT_NE(w, nullptr);
        return w;
    }
    static void Check(SendAllWindow* w, const char* box)
    {
        // The box is found by its object name, so the name must match the window's widget exactly.
        w->findChild<QCheckBox*>(box)->setChecked(true);
    }
    static void Send(SendAllWindow* w)
    {
        w->findChild<QPushButton*>("cmdSend")->click();
    }
    // Item 5 "X", marked, goes out to a scale that misbehaves with it.
    SendAllWindow* SendItemFiveWith(const FrameRule& fault)
    {
        // The fault is installed before the window opens and before Send is clicked, so it already
        // applies to the first frame. The window is returned while the send may still be running.
        InsertItem(5, "X");
        scale.misbehave(fault);
        SendAllWindow* w = Open();
        Check(w, "chkItemMaster");
        Send(w);
        return w;
    }
};

TEST_F(SendAllTest, EveryKindGoesOutInOrderAndTheSentMarksAreCleared)
{
    InsertItem(12, "APPLE");
    InsertItem(7, "PEAR", "GREEN");
    Exec("INSERT INTO SpeedKey01 (cPreKeyN, cPrePluN, cPreItmN) VALUES ('  1', '   123', 'X')");
    Exec("INSERT INTO SpeedKey01 (cPreKeyN, cPrePluN, cPreItmN) VALUES (' 61', '     9', 'Y')");
    Exec("INSERT INTO ShopName (cShopNa1, cShopNa2, cShopNa3) VALUES ('SHOP', NULL, 'THIRD')");
    Exec("INSERT INTO ShopName (cShopNa1, cShopNa2, cShopNa3) VALUES ('OTHER', 'ROW', '')");
    Exec("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (' 3', 'MEAT')");
    Exec("INSERT INTO OperatorName (cOperaCo, cOperaNa) VALUES (' 1', 'ABC')");

    SendAllWindow* w = Open();
    // Checked in another order than they go out.
    for (const char* box : {"chkOperator", "chkGroupName", "chkShopName", "chkSpeedKey", "chkItemMaster"})
        Check(w, box);
    Send(w);
    // While the transfer runs, the menus and Send are disabled and only Cancel stays usable.
    EXPECT_TRUE(MenusDisabled());
    EXPECT_FALSE(w->findChild<QPushButton*>("cmdSend")->isEnabled());
    EXPECT_TRUE(w->findChild<QPushButton*>("cmdCancel")->isEnabled());
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    EXPECT_EQ(LastIcon(), MsgIcon::None);

    // Only the row for key "  1" appears in the conversation. The row for key " 61" is not sent.
    const QByteArray speedKey = QByteArray("\x1b") + "01" + "  8" + " 1" + "   123" + "27" + "\r";
    // Only the first ShopName row is sent, and only its first two name lines appear. The NULL
    // second line becomes 56 spaces, and neither "THIRD" nor the "OTHER" row is in the record.
    const QByteArray store = QByteArray("\x1b") + "06" + "112" + PadRight("SHOP", 56) + Spaces(56) + "70" + "\r";
    const QByteArray group = QByteArray("\x1b") + "04" + " 22" + " 3" + PadRight("MEAT", 20) + "90" + "\r";
    const QByteArray op = QByteArray("\x1b") + "02" + " 12" + " 1" + PadRight("ABC", 10) + " 3" + "\r";
    // p adds bytes the program sends, and s adds bytes the scale answers.
    Line line;
    // Items go out in PLU order, so 7 comes before 12 even though 12 was inserted first.
    line.p(kEnq).s(kAck).p(ItemRecord(7, "PEAR", "GREEN")).s(kAck);
    line.p(kEnq).s(kAck).p(ItemRecord(12, "APPLE")).s(kAck);
    // Each later kind opens with ENQ/ACK and then EOT+ENQ/ACK before its first record.
    line.p(kEnq).s(kAck).p(kEot + kEnq).s(kAck).p(speedKey).s(kAck);
    line.p(kEnq).s(kAck).p(kEot + kEnq).s(kAck).p(store).s(kAck);
    line.p(kEnq).s(kAck).p(kEot + kEnq).s(kAck).p(group).s(kAck);
    line.p(kEnq).s(kAck).p(kEot + kEnq).s(kAck).p(op).s(kAck);
    // The send closes with a last ENQ/ACK followed by two EOTs.
    line.p(kEnq).s(kAck).p(kEot + kEot);
    ASSERT_TRUE(ConversationIs(line, 2000));

    // Both items were sent, so both marks are cleared to a single blank.
    EXPECT_EQ(Marks(), QStringList({" ", " "}));
    EXPECT_TRUE(MenusEnabled());
    EXPECT_FALSE(w->Transfer().IsPortOpen());
    EXPECT_TRUE(PortFree(pty->slavePath()));
    EXPECT_TRUE(w->findChild<QPushButton*>("cmdSend")->isEnabled());
    EXPECT_EQ(w->findChild<QLabel*>("Label2_5")->text(), "1");
}

TEST_F(SendAllTest, ThePluRangeSendsOnlyItsItemsAndClearsOnlyTheirMarks)
{
    for (int plu : {1, 2, 3, 4})
        InsertItem(plu, QString("ITEM%1").arg(plu));
    SendAllWindow* w = Open();
    Check(w, "chkItemMaster");
    // Choosing entry 1 of the combo box turns on the PLU range and enables the start and end
    // fields.
    w->findChild<QComboBox*>("cboItemMaster")->setCurrentIndex(1);
    EXPECT_TRUE(w->findChild<QLineEdit*>("mskStart")->isEnabled());
    w->findChild<QLineEdit*>("mskStart")->setText("2");
    // The start is typed unpadded and the end already padded. Both select PLUs 2 and 3.
    w->findChild<QLineEdit*>("mskEnd")->setText("    3");
    Send(w);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    const auto plus = scale.received(Kind::Plu);
    ASSERT_EQ(plus.size(), 2);
    EXPECT_EQ(plus[0].number("plu"), 2);
    EXPECT_EQ(plus[1].number("plu"), 3);
    // Marks are read in PLU order. Only the two items that were sent lose their "O".
    EXPECT_EQ(Marks(), QStringList({"O", " ", " ", "O"}));
}

TEST_F(SendAllTest, RangeEntriesAreRightAlignedWhenLeft)
{
    SendAllWindow* w = Open();
    EXPECT_FALSE(w->findChild<QLineEdit*>("mskEnd")->isEnabled());
    EXPECT_EQ(w->findChild<QLineEdit*>("mskStart")->text(), "    1");
    EXPECT_EQ(w->findChild<QLineEdit*>("mskEnd")->text(), "99999");
    auto* end = w->findChild<QLineEdit*>("mskEnd");
    // Finishing an edit pads a number to five characters ("12" becomes "   12"). "0" and an empty
    // entry are left as typed.
    for (auto [typed, shown] : {std::pair{"12", "   12"}, std::pair{"0", "0"}, std::pair{"", ""}}) {
        end->setText(typed);
        emit end->editingFinished();
        EXPECT_EQ(end->text(), shown) << typed;
    }
}

TEST_F(SendAllTest, AnEmptyDatabaseSendsNothing)
{
    SendAllWindow* w = Open();
    for (const char* box : {"chkItemMaster", "chkSpeedKey", "chkShopName", "chkGroupName", "chkOperator"})
        Check(w, box);
    Send(w);
    // With nothing to send, the message comes at once, without waiting, and the port is never
    // opened.
    EXPECT_EQ(LastMessage(), "The data is empty.");
    EXPECT_EQ(LastIcon(), MsgIcon::Critical);
    EXPECT_EQ(w->findChild<QLabel*>("Label2_4")->text(), "0");
    EXPECT_TRUE(MenusEnabled());
    EXPECT_FALSE(w->Transfer().IsPortOpen());
    // The predicate is never true, so this only waits 50 ms to give any stray byte time to reach
    // the scale.
    WaitUntil([] { return false; }, 50);
    EXPECT_TRUE(scale.transcript().isEmpty());
}

TEST_F(SendAllTest, ARefusalEndsIncompleteAndKeepsTheMarks)
{
    // The scale answers the first PLU record with EOT instead of ACK.
    SendItemFiveWith(FrameRule{.on = Kind::Plu, .nth = 0, .fault = Fault::Refuse});
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is incompleted.\r\nCheck Scale Version.");
    EXPECT_EQ(LastIcon(), MsgIcon::Critical);
    Line line;
    // After the scale's EOT, the program sends one EOT and nothing more.
    line.p(kEnq).s(kAck).p(ItemRecord(5, "X")).s(kEot).p(kEot);
    EXPECT_TRUE(ConversationIs(line));
    // A refused send keeps the item's mark.
    EXPECT_EQ(Marks(), QStringList({"O"}));
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(PortFree(pty->slavePath()));
}

TEST_F(SendAllTest, ANakedRecordIsSentAgainUnchanged)
{
    // The first two copies of the record are NAKed and the third is ACKed.
    SendItemFiveWith(FrameRule{.on = Kind::Plu, .nth = 0, .fault = Fault::Nak, .times = 2});
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    const QByteArray record = ItemRecord(5, "X");
    Line line;
    // Each resend is byte for byte the same record, and the normal closing follows.
    line.p(kEnq).s(kAck).p(record).s(kNak).p(record).s(kNak).p(record).s(kAck);
    line.p(kEnq).s(kAck).p(kEot + kEot);
    EXPECT_TRUE(ConversationIs(line));
}

// A record that cannot be built ends the send with an EOT; its reason and
// the incomplete send are told once the EOT is out.
TEST_F(SendAllTest, ARecordThatCannotBeBuiltEndsTheSendAfterItsEot)
{
    // A NULL PLU in a speed key row makes its record impossible to build.
    Exec("INSERT INTO SpeedKey01 (cPreKeyN, cPrePluN) VALUES ('  1', NULL)");
    SendAllWindow* w = Open();
    Check(w, "chkSpeedKey");
    Send(w);
    // Two messages are expected, the reason and then the incomplete notice, so this waits for
    // both.
    ASSERT_TRUE(WaitUntil([&] { return env.seam().messages().size() >= 2; }));
    const auto& messages = env.seam().messages();
    EXPECT_TRUE(messages[0].text.contains("Invalid use of Null")) << messages[0].text.toStdString();
    EXPECT_EQ(messages[1].text, "Transmission is incompleted.");
    Line line;
    // Only the handshake and one EOT go out, with no record.
    line.p(kEnq).s(kAck).p(kEot);
    EXPECT_TRUE(ConversationIs(line));
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(PortFree(pty->slavePath()));
}

// Only byte 0 of an answer counts: a stray byte before the ACK is no ACK,
// so the frame goes again.
TEST_F(SendAllTest, AStrayByteBeforeTheAckSendsTheEnqAgain)
{
    // The scale answers the first ENQ with "?" followed by ACK.
    SendItemFiveWith(FrameRule{.on = Kind::Enq, .nth = 0, .fault = Fault::Noise, .noise = '?'});
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    Line line;
    line.p(kEnq).s("?" + kAck).p(kEnq).s(kAck).p(ItemRecord(5, "X")).s(kAck).p(kEnq).s(kAck).p(kEot + kEot);
    EXPECT_TRUE(ConversationIs(line));
}

TEST_F(SendAllTest, AnAckFollowedByAStrayByteCountsAsAck)
{
    // The scale answers the record with ACK followed by "?". The ACK in byte 0 is enough.
    SendItemFiveWith(FrameRule{.on = Kind::Plu, .nth = 0, .fault = Fault::Trailing, .noise = '?'});
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    Line line;
    line.p(kEnq).s(kAck).p(ItemRecord(5, "X")).s(kAck + "?").p(kEnq).s(kAck).p(kEot + kEot);
    EXPECT_TRUE(ConversationIs(line));
}

TEST_F(SendAllTest, AScaleThatNeverAcceptsEndsAfterTheResendLimit)
{
    // With a limit of 2, the record goes out three times: once, then two resends.
    SaveSetting("V50", "ResendLimit", "2");
    // .times = -1 makes the scale NAK every copy of the record.
    SendItemFiveWith(FrameRule{.on = Kind::Plu, .nth = 0, .fault = Fault::Nak, .times = -1});
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is incompleted.\r\nCheck Scale Version.");
    const QByteArray record = ItemRecord(5, "X");
    Line line;
    line.p(kEnq).s(kAck).p(record).s(kNak).p(record).s(kNak).p(record).s(kNak).p(kEot);
    EXPECT_TRUE(ConversationIs(line));
    // One EOT, as a refused send ends: no second one follows.
    WaitUntil([] { return false; }, 200);
    EXPECT_TRUE(ConversationIs(line, 0));
    EXPECT_EQ(Marks(), QStringList({"O"}));
    EXPECT_TRUE(MenusEnabled());
}

// A CR or LF behind the scale's answer that comes apart from it completes
// nothing and is not answered: every frame goes out once.
class SendAllLateTailTest : public SendAllTest, public ::testing::WithParamInterface<char> {};

TEST_P(SendAllLateTailTest, ALineEndApartFromTheAnswerIsNotAnswered)
{
    // Both the ENQ answers and the record answers have their CR or LF arrive separately from the
    // answer byte.
    AnswersEndApart(Kind::Enq, GetParam());
    AnswersEndApart(Kind::Plu, GetParam());
    InsertItem(5, "X");
    SendAllWindow* w = Open();
    Check(w, "chkItemMaster");
    Send(w);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    // ProgramSent checks the whole program byte stream, so a frame sent twice would fail here.
    EXPECT_TRUE(ProgramSent(kEnq + ItemRecord(5, "X") + kEnq + kEot + kEot));
    EXPECT_EQ(scale.count(Kind::Plu), 1);
    EXPECT_EQ(Marks(), QStringList({" "}));
}

INSTANTIATE_TEST_SUITE_P(CrAndLf, SendAllLateTailTest, ::testing::Values('\r', '\n'));

TEST_F(SendAllTest, ASilentScaleTimesOutWithTwoEots)
{
    // A short time-out keeps the test fast. SilenceBeforeEndMs is compared with it below.
    SetTimeout(kTestTimeoutMs);
    SendItemFiveWith(FrameRule{.on = Kind::Plu, .nth = 0, .fault = Fault::Silent});
    ASSERT_TRUE(WaitForMessage());
    // Never before the time-out has passed since the scale's last bytes.
    EXPECT_GE(SilenceBeforeEndMs(), kTestTimeoutMs);
    EXPECT_EQ(LastMessage(), "Transmission is incompleted.\r\nTime-Out");
    EXPECT_EQ(LastIcon(), MsgIcon::Critical);
    Line line;
    // With no answer to the record, the program sends two EOTs once the time-out has passed.
    line.p(kEnq).s(kAck).p(ItemRecord(5, "X") + kEot + kEot);
    EXPECT_TRUE(ConversationIs(line));
    EXPECT_EQ(Marks(), QStringList({"O"}));
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(PortFree(pty->slavePath()));
}

TEST_F(SendAllTest, CancelInTheMiddleStopsAndGivesTheMenusBack)
{
    // The scale ACKs the record 400 ms late, leaving time to click Cancel while the program waits.
    SendAllWindow* w = SendItemFiveWith(FrameRule{.on = Kind::Plu, .nth = 0, .fault = Fault::Late, .ms = 400});
    ASSERT_TRUE(WaitUntil([&] { return scale.count(Kind::Plu) == 1; }));
    EXPECT_TRUE(MenusDisabled());
    w->findChild<QPushButton*>("cmdCancel")->click();
    // The menus come back at once on Cancel, before the window has finished closing.
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(WaitUntil([&] { return main->ChildWindow() == nullptr; }));
    EXPECT_TRUE(PortFree(pty->slavePath()));
    // The late ACK goes out; nothing answers it.
    EXPECT_TRUE(WaitUntil([&] { return scale.bytesFrom(simscale::From::Scale) == kAck + kAck; }, 5000));
    EXPECT_EQ(scale.bytesFrom(simscale::From::Program), kEnq + ItemRecord(5, "X"));
    // Cancel shows no message.
    EXPECT_TRUE(env.seam().messages().empty());
}

TEST_F(SendAllTest, ClosingTheWindowInTheMiddleStopsAndGivesTheMenusBack)
{
    SendItemFiveWith(FrameRule{.on = Kind::Plu, .nth = 0, .fault = Fault::Silent});
    // Waits until the last frame the scale has seen is a PLU record while the PLU count is still
    // 0, so the window closes during the record.
    ASSERT_TRUE(WaitUntil([&] { return scale.count(Kind::Plu) == 0 && !scale.frames().isEmpty() &&
                                       scale.frames().back().kind == Kind::Plu; }));
    main->CloseChildWindow();
    EXPECT_TRUE(MenusEnabled());
    // Freeing the port may take a moment after the window closes, so this waits up to 5 s.
    EXPECT_TRUE(WaitUntil([&] { return PortFree(pty->slavePath()); }, 5000));
    EXPECT_TRUE(env.seam().messages().empty());
}

} // namespace
