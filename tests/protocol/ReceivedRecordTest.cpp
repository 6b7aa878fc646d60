// Frame checks and the PLU fields of received records.
#include "ProtocolTestUtil.h"

#include "core/AppError.h"
#include "protocol/Builders.h"
#include "protocol/ReceivedRecords.h"
#include "protocol/SendBuffer.h"

namespace {

using ReceivedRecordTest = ProtocolTest;

// A serial upload record as a scale sends it: command "5" + kind digit.
QByteArray Upload(char kind, const QByteArray& data)
{
    int sum = 0;
    for (char c : data)
        sum += static_cast<unsigned char>(c);
    return ESC + "5" + QByteArray(1, kind) + QByteArray::number(data.size()).rightJustified(3, ' ') + data +
           QByteArray::number(sum % 100).rightJustified(2, ' ') + CR;
}

const QByteArray PluFixed = QByteArray(" 5") + "   00012" + "  000150" + "000123" + "  0" + "  7" + "  0" +
                            "  015" + "00";

TEST_F(ReceivedRecordTest, SerialRecordCheck)
{
    const QByteArray group = Upload('4', QByteArray(" 3") + Pad("MEAT", 20));
    const int cr = group.size() - 1;
    EXPECT_TRUE(CheckSerialRecord(group, cr, '5', '4'));
    EXPECT_FALSE(CheckSerialRecord(group, cr, '5', '2'));  // another kind

    QByteArray badSum = group;
    badSum[cr - 1] = badSum[cr - 1] == '0' ? '1' : '0';
    EXPECT_FALSE(CheckSerialRecord(badSum, cr, '5', '4'));

    QByteArray badLength = group;
    badLength[5] = '1';
    EXPECT_FALSE(CheckSerialRecord(badLength, cr, '5', '4'));

    EXPECT_FALSE(CheckSerialRecord(QByteArray("\x1b" "50\r"), 3, '5', '0'));  // four bytes
    EXPECT_FALSE(CheckSerialRecord(group, cr + 5, '5', '4'));                // past the end
}

TEST_F(ReceivedRecordTest, SerialPluRecordOfNameLineOne)
{
    const QByteArray record = Upload('0', PluFixed + Pad("APPLE", 28));
    ASSERT_TRUE(CheckSerialRecord(record, record.size() - 1, '5', '0'));
    const ReceivedPlu plu = ParseSerialPluRecord(record);
    EXPECT_EQ(plu.groupCode, " 5");
    EXPECT_EQ(plu.pluNumber, "00012");
    EXPECT_EQ(plu.unitPrice, "000150");
    EXPECT_EQ(plu.itemCode, "000123");
    EXPECT_EQ(plu.shelfLife, "  7");
    EXPECT_EQ(plu.tare, "  015");
    EXPECT_EQ(plu.name1, "APPLE");
    EXPECT_EQ(plu.name2, "");
    for (const QString& line : plu.ingredients)
        EXPECT_EQ(line, " ");
}

TEST_F(ReceivedRecordTest, SerialPluRecordTextsFollowTheLength)
{
    // L = 208: ingredient lines 1 and 2 whole; line 3 empty; 4 to 10 absent.
    QByteArray data = PluFixed + Pad("APPLE", 28) + Pad("RED", 28) + Pad("SALT", 56) + Pad(QByteArray("SU\0GAR", 6), 56);
    ReceivedPlu plu = ParseSerialPluRecord(Upload('0', data));
    EXPECT_EQ(plu.name2, "RED");
    EXPECT_EQ(plu.ingredients[0], "SALT");
    EXPECT_EQ(plu.ingredients[1], "SUGAR");  // zero byte dropped
    EXPECT_EQ(plu.ingredients[2], "");
    EXPECT_EQ(plu.ingredients[3], " ");

    // L = 656 with a longer tenth line: read to the last data byte.
    QByteArray full = PluFixed + Sp(28 + 28) + Sp(56 * 9) + Pad("TENTH", 56);
    plu = ParseSerialPluRecord(Upload('0', full));
    EXPECT_EQ(plu.ingredients[9], "TENTH");
    EXPECT_EQ(plu.name1, "");
}

TEST_F(ReceivedRecordTest, OwnRecordsReadBackUnchanged)
{
    BuiltFrame built;
    SetCodePageName(QStringLiteral("CP949"));
    MapRows rows({{{"cGroupCo", " 5"}, {"cPluNumb", "  123"}, {"cUnitPri", "  1250"}, {"cItmCode", "000123"},
                   {"cShelfDt", "  7"}, {"cTareWei", "  015"}, {"cItmNam1", QStringLiteral("사과")},
                   {"cItmNam2", "RED"}, {"cIngre02", QStringLiteral("설탕 SUGAR")}}});
    built = MakePluData(rows, 0);
    ASSERT_GT(built.frame.size(), 0);
    QByteArray record = built.frame;
    record[1] = '5';  // as the scale sends it back
    record[2] = '0';
    ASSERT_TRUE(CheckSerialRecord(record, record.size() - 1, '5', '0'));
    const ReceivedPlu plu = ParseSerialPluRecord(record);
    EXPECT_EQ(plu.pluNumber, "  123");
    EXPECT_EQ(plu.unitPrice, "  1250");
    EXPECT_EQ(plu.name1, QStringLiteral("사과"));
    EXPECT_EQ(plu.ingredients[0], "");
    EXPECT_EQ(plu.ingredients[1], QStringLiteral("설탕 SUGAR"));
    EXPECT_EQ(plu.ingredients[2], "");  // L ends where line 3 would start
    EXPECT_EQ(plu.ingredients[3], " ");
}

// A network PLU reply as a scale sends it: STX, L, "16", two bytes, the PLU
// number and price fields, then the group behind them, the rest of the item
// layout, four bytes, ETX.
QByteArray PluReply(const QByteArray& texts, int fixedBytes = 42)
{
    const QByteArray fixed = QByteArray("00") + "   00123" + "  001250" + "07" + "000456" + "  0" + "  9" +
                             "  0" + "  015" + "00";
    const QByteArray data = fixed.left(fixedBytes) + texts;
    return STX + QByteArray::number(data.size()).rightJustified(3, ' ') + "16" + data + "  0\r" + ETX;
}

TEST_F(ReceivedRecordTest, NetworkPluReplyNumberFieldsAtTheReplyOffsets)
{
    const QByteArray frame = PluReply(Pad("APPLE", 28));
    ASSERT_EQ(frame.mid(8, 8), "   00123");
    ASSERT_EQ(frame.mid(24, 2), "07");
    const ReceivedPlu plu = ParsePluReplyRecord(frame);
    EXPECT_EQ(plu.pluNumber, "00123");   // offsets 11 to 15
    EXPECT_EQ(plu.unitPrice, "001250");  // offsets 18 to 23
    EXPECT_EQ(plu.groupCode, "07");      // offsets 24, 25
    EXPECT_EQ(plu.itemCode, "000456");   // offsets 26 to 31
    EXPECT_EQ(plu.shelfLife, "  9");     // offsets 35 to 37
    EXPECT_EQ(plu.tare, "  015");        // offsets 41 to 45
    EXPECT_EQ(plu.name1, "APPLE");
    EXPECT_EQ(plu.name2, "");  // L = 70 reaches into name line 2's row
    EXPECT_EQ(plu.ingredients[0], " ");
}

TEST_F(ReceivedRecordTest, NetworkPluReplyTextsByLength)
{
    // L = 98: both names whole, ingredient line 1 empty, 2..10 a blank.
    ReceivedPlu plu = ParsePluReplyRecord(PluReply(Pad("APPLE", 28) + Pad("RED", 28)));
    EXPECT_EQ(plu.pluNumber, "00123");
    EXPECT_EQ(plu.unitPrice, "001250");
    EXPECT_EQ(plu.name1, "APPLE");
    EXPECT_EQ(plu.name2, "RED");
    EXPECT_EQ(plu.ingredients[0], "");
    EXPECT_EQ(plu.ingredients[1], " ");

    // L = 40: every text a single blank, the numbers still taken.
    plu = ParsePluReplyRecord(PluReply({}, 40));
    EXPECT_EQ(plu.name1, " ");
    EXPECT_EQ(plu.ingredients[9], " ");
    EXPECT_EQ(plu.groupCode, "07");
    EXPECT_EQ(plu.tare, "  015");

    // A name of blanks is empty text; NUL bytes are left out.
    plu = ParsePluReplyRecord(PluReply(Sp(28) + Pad(QByteArray("PE\0AR", 6), 28) + Pad("SALT", 56)));
    EXPECT_EQ(plu.name1, "");
    EXPECT_EQ(plu.name2, "PEAR");
    EXPECT_EQ(plu.ingredients[0], "SALT");
    EXPECT_EQ(plu.ingredients[1], "");  // L = 154 reaches into line 2's row
    EXPECT_EQ(plu.ingredients[2], " ");
}

TEST_F(ReceivedRecordTest, NetworkPluReplyEndingBeforeTheTareIsAnError)
{
    const QByteArray cut = PluReply({}).left(45);  // the tare's last byte missing
    try {
        ParsePluReplyRecord(cut);
        ADD_FAILURE() << "read past the end";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::SubscriptOutOfRange);
    }
}

}  // namespace

#include <random>

namespace {

// Garbled and cut frames: the checks answer false, the readers either read
// or report a run-time error; nothing reads outside the bytes it was given.
TEST_F(ReceivedRecordTest, GarbledFramesAreRefusedCleanly)
{
    BuiltFrame built;
    std::mt19937 random(4711);
    MapRows rows;
    rows.Add({{"cGroupCo", " 5"}, {"cPluNumb", "  123"}, {"cUnitPri", "  1250"}, {"cItmCode", "000123"},
              {"cShelfDt", "  7"}, {"cTareWei", "  015"}, {"cItmNam1", "APPLE"}, {"cIngre04", "SALT"}});
    built = MakePluData(rows, 0);
    ASSERT_GT(built.frame.size(), 0);
    QByteArray good = built.frame;
    good[1] = '5';
    for (int round = 0; round < 3000; ++round) {
        QByteArray frame = good.left(int(random() % (good.size() + 1)));
        const int flips = int(random() % 4);
        for (int f = 0; f < flips && !frame.isEmpty(); ++f)
            frame[int(random() % frame.size())] = char(random() % 256);
        if (!frame.isEmpty() && random() % 2)
            frame[0] = Link::ESC;
        const int cr = frame.isEmpty() ? 0 : int(random() % (frame.size() + 3)) - 1;
        const bool passed = CheckSerialRecord(frame, cr, '5', '0');
        try {
            if (passed)
                ParseSerialPluRecord(frame.left(cr + 1));
            ParsePluReplyRecord(frame);
        } catch (const AppError& e) {
            EXPECT_TRUE(e.number() == ErrNo::SubscriptOutOfRange || e.number() == ErrNo::Overflow) << e.number();
        }
    }
}

}  // namespace

TEST(NetworkFrameEnd, TheLengthFieldPutsTheEtxAndLineEndsAheadAreCounted)
{
    EXPECT_EQ(NetworkEtxIndex(QByteArray("\x02 4"), 11), -1);  // length field not all in
    EXPECT_EQ(NetworkEtxIndex(QByteArray("\x02 4016"), 11), 50);
    EXPECT_EQ(NetworkEtxIndex(QByteArray("\x02" "ab16"), 11), 10);  // no digits: no data
    EXPECT_EQ(LeadingLineEnds(QByteArray()), 0);
    EXPECT_EQ(LeadingLineEnds(QByteArray("\r")), 1);
    EXPECT_EQ(LeadingLineEnds(QByteArray("\r\n\x06\r")), 2);
    EXPECT_EQ(LeadingLineEnds(QByteArray("\x02\r")), 0);
}
