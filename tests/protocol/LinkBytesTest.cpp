// The link state object and the converters of received bytes.
#include "ProtocolTestUtil.h"

#include "core/AppError.h"
#include "protocol/LinkState.h"

namespace {

using LinkStateTest = ProtocolTest;

TEST_F(LinkStateTest, NewObjectIsEmpty)
{
    LinkState comm;
    EXPECT_FALSE(comm.dataArrived);
    EXPECT_EQ(comm.receivedCount, 0);
    EXPECT_TRUE(comm.receiveBuffer.isEmpty());
    EXPECT_TRUE(comm.sendBuffer.isEmpty());
    EXPECT_EQ(comm.totalCount, 0);
    EXPECT_EQ(comm.currentCount, 0);
    EXPECT_FALSE(comm.overflow);
}

TEST_F(LinkStateTest, ResetLeavesOneZeroByteAndKeepsTheFlag)
{
    LinkState comm;
    comm.SetGetBufferValue(QByteArray("abc"), 3);
    comm.ResetGetBufferValue();
    QByteArray copy("junk");
    comm.GetGetBufferValue(copy);
    EXPECT_EQ(copy, QByteArray(1, '\0'));
    EXPECT_EQ(comm.receivedCount, 0);
    EXPECT_TRUE(comm.dataArrived);
}

TEST_F(LinkStateTest, AppendsKeepArrivalOrder)
{
    LinkState comm;
    comm.ResetGetBufferValue();
    comm.SetGetBufferValue(QByteArray("\x1b" "00"), 3);
    comm.SetGetBufferValue(QByteArray("12xyz"), 2);  // only the first count bytes
    QByteArray copy;
    comm.GetGetBufferValue(copy);
    EXPECT_EQ(copy, QByteArray("\x1b" "0012"));
    EXPECT_EQ(comm.receivedCount, 5);
    EXPECT_TRUE(comm.dataArrived);
    comm.SetGetBufferValue(QByteArray(), 0);  // nothing to take
    EXPECT_EQ(comm.receivedCount, 5);
}

TEST_F(LinkStateTest, AnAppendPastTheLimitEmptiesTheBufferAndIsFlagged)
{
    LinkState comm;
    comm.ResetGetBufferValue();
    comm.SetGetBufferValue(QByteArray(32760, 'a'), 32760);
    comm.SetGetBufferValue(QByteArray(7, 'b'), 7);
    EXPECT_EQ(comm.receivedCount, 32767);
    EXPECT_FALSE(comm.overflow);

    comm.ResetGetBufferValue();
    comm.SetGetBufferValue(QByteArray(32760, 'a'), 32760);
    comm.dataArrived = false;
    comm.SetGetBufferValue(QByteArray("\x04xyzwvut", 8), 8);
    EXPECT_TRUE(comm.overflow);
    EXPECT_TRUE(comm.dataArrived);
    // Only the newest bytes stay, so the next EOT or frame start is seen.
    EXPECT_EQ(comm.receivedCount, 8);
    QByteArray copy;
    comm.GetGetBufferValue(copy);
    EXPECT_EQ(copy, QByteArray("\x04xyzwvut", 8));

    // A single batch larger than the limit keeps its last 32767 bytes.
    LinkState big;
    big.ResetGetBufferValue();
    QByteArray flood(40000, 'n');
    flood.back() = '\x04';
    big.SetGetBufferValue(flood, flood.size());
    EXPECT_TRUE(big.overflow);
    EXPECT_EQ(big.receivedCount, 32767);
    EXPECT_EQ(big.receiveBuffer.back(), '\x04');
}

TEST_F(LinkStateTest, ControlFramesReplaceTheSendBuffer)
{
    struct Case {
        const char* name;
        std::function<void(LinkState&)> set;
        QByteArray frame;
    };
    const Case cases[] = {
        {"NAK", [](LinkState& c) { c.SetNakBuffer(); }, QByteArray("\x15")},
        {"ACK", [](LinkState& c) { c.SetAckBuffer(); }, QByteArray("\x06")},
        {"EOT", [](LinkState& c) { c.SetEOTBuffer(); }, QByteArray("\x04")},
        {"ENQ", [](LinkState& c) { c.SetENQBuffer(); }, QByteArray("\x05")},
        {"restart", [](LinkState& c) { c.SetReStartBuffer(); }, QByteArray("\x04\x05")},
        {"upload request", [](LinkState& c) { c.SetCmdSendBuffer('5', '0'); }, Hex("1b35300d0a00")},
        {"version command", [](LinkState& c) { c.SetCmdSendBuffer('9', '9'); }, Hex("1b39390d0a00")},
    };
    for (const Case& c : cases) {
        LinkState comm;
        comm.SetCmdSendBuffer('5', '0');  // a longer frame first
        c.set(comm);
        EXPECT_EQ(comm.sendBuffer, c.frame) << c.name;
    }
    LinkState comm;
    comm.SetBufferValue(QByteArray("\x02 12"), 4);
    comm.SetAckBuffer();
    EXPECT_EQ(comm.sendBuffer, QByteArray("\x06"));
}

TEST_F(LinkStateTest, BytesToStringOneCharacterPerByte)
{
    const QByteArray bytes(" 12", 3);
    EXPECT_EQ(BytesToString(bytes, 0, 3), " 12");
    EXPECT_EQ(BytesToString(bytes, 1, 2), "12");
    EXPECT_EQ(BytesToString(bytes, 0, 0), "");
    EXPECT_EQ(BytesToString(QByteArray("a\0b", 3), 0, 3), QString::fromLatin1("a\0b", 3));
    EXPECT_EQ(BytesToString(Hex("dd"), 0, 1), QStringLiteral("İ"));
    try {
        BytesToString(bytes, 2, 2);
        ADD_FAILURE() << "read past the end";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::SubscriptOutOfRange);
    }
    try {
        BytesToString(bytes, 32767, 2);
        ADD_FAILURE() << "no overflow";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::Overflow);
    }
}

TEST_F(LinkStateTest, BytesToTextDropsZeroBytesAndDecodesThePage)
{
    EXPECT_EQ(BytesToText(QByteArray("A\0B ", 4), 0, 3), "AB ");
    EXPECT_EQ(BytesToText(QByteArray("xyz"), 2, 1), "");
    EXPECT_EQ(BytesToText(Hex("dedd53"), 0, 2), QStringLiteral("ŞİS"));
    SetCodePageName(QStringLiteral("CP949"));
    EXPECT_EQ(BytesToText(Hex("41b0a100b3aa20"), 0, 6), QStringLiteral("A가나 "));
    // Version text: bytes 6 to 25 of a reply.
    const QByteArray reply = QByteArray("\x02 2099") + Pad("TV-50 V1.02", 20) + " 0\x03\r";
    SetCodePageName(QStringLiteral("WINDOWS-1254"));
    EXPECT_EQ(BytesToText(reply, 6, 25).trimmed(), "TV-50 V1.02");
    try {
        BytesToText(QByteArray("ab"), 0, 2);
        ADD_FAILURE() << "read past the end";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::SubscriptOutOfRange);
    }
}

}  // namespace
