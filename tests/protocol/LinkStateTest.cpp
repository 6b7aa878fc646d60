// The link state object and the converters of received bytes.
#include "ProtocolTestUtil.h"

#include "core/AppError.h"
#include "protocol/LinkState.h"

namespace {

using ClsCommTest = ProtocolTest;

TEST_F(ClsCommTest, NewObjectIsEmpty)
{
    // A fresh object starts with no data flag, zero counts, empty buffers, no remote host and no
    // overflow flag.
    clsComm comm;
    EXPECT_FALSE(comm.m_bInData);
    EXPECT_EQ(comm.m_nGetDataCount, 0);
    EXPECT_TRUE(comm.m_sGetData.isEmpty());
    EXPECT_TRUE(comm.m_sSendBuffer.isEmpty());
    EXPECT_EQ(comm.m_nTotalCount, 0);
    EXPECT_EQ(comm.m_nCurrentCount, 0);
    EXPECT_TRUE(comm.m_sRemoteHost.isEmpty());
    EXPECT_FALSE(comm.m_bOverflow);
}

TEST_F(ClsCommTest, ResetLeavesOneZeroByteAndKeepsTheFlag)
{
    clsComm comm;
    comm.SetGetBufferValue(QByteArray("abc"), 3);
    // After a reset, the get buffer copies out as a single zero byte and the count is 0.
    // m_bInData, set by the append before it, stays true.
    comm.ResetGetBufferValue();
    QByteArray copy("junk");
    comm.GetGetBufferValue(copy);
    EXPECT_EQ(copy, QByteArray(1, '\0'));
    EXPECT_EQ(comm.m_nGetDataCount, 0);
    EXPECT_TRUE(comm.m_bInData);
}

TEST_F(ClsCommTest, AppendsKeepArrivalOrder)
{
    clsComm comm;
    comm.ResetGetBufferValue();
    comm.SetGetBufferValue(QByteArray("\x1b" "00"), 3);
    // Only the first count bytes of each batch are taken, so "12xyz" with 2 adds "12". The reset's
    // zero byte does not show in the copy, which holds exactly the five appended bytes.
    comm.SetGetBufferValue(QByteArray("12xyz"), 2);  // only the first count bytes
    QByteArray copy;
    comm.GetGetBufferValue(copy);
    EXPECT_EQ(copy, QByteArray("\x1b" "0012"));
    EXPECT_EQ(comm.m_nGetDataCount, 5);
    EXPECT_TRUE(comm.m_bInData);
    // A count of 0 appends nothing and leaves m_nGetDataCount at 5.
    comm.SetGetBufferValue(QByteArray(), 0);  // nothing to take
    EXPECT_EQ(comm.m_nGetDataCount, 5);
}

TEST_F(ClsCommTest, AnAppendPastTheLimitEmptiesTheBufferAndIsFlagged)
{
    clsComm comm;
    comm.ResetGetBufferValue();
    comm.SetGetBufferValue(QByteArray(32760, 'a'), 32760);
    // 32760 + 7 = 32767 reaches the limit exactly and is accepted without setting m_bOverflow.
    comm.SetGetBufferValue(QByteArray(7, 'b'), 7);
    EXPECT_EQ(comm.m_nGetDataCount, 32767);
    EXPECT_FALSE(comm.m_bOverflow);

    comm.ResetGetBufferValue();
    comm.SetGetBufferValue(QByteArray(32760, 'a'), 32760);
    comm.m_bInData = false;
    // 32760 + 8 = 32768 passes the limit. The old bytes are dropped and only the new batch of 8
    // stays. m_bOverflow is set, and m_bInData, cleared just before, is true again.
    comm.SetGetBufferValue(QByteArray("\x04xyzwvut", 8), 8);
    EXPECT_TRUE(comm.m_bOverflow);
    EXPECT_TRUE(comm.m_bInData);
    // Only the newest bytes stay, so the next EOT or frame start is seen.
    EXPECT_EQ(comm.m_nGetDataCount, 8);
    QByteArray copy;
    comm.GetGetBufferValue(copy);
    EXPECT_EQ(copy, QByteArray("\x04xyzwvut", 8));

    // A single batch larger than the limit keeps its last 32767 bytes.
    clsComm big;
    big.ResetGetBufferValue();
    QByteArray flood(40000, 'n');
    flood.back() = '\x04';
    // With 40000 bytes in one batch, the first 7233 are dropped, so the buffer still ends with the
    // batch's last byte, here EOT.
    big.SetGetBufferValue(flood, flood.size());
    EXPECT_TRUE(big.m_bOverflow);
    EXPECT_EQ(big.m_nGetDataCount, 32767);
    EXPECT_EQ(big.m_sGetData.back(), '\x04');
}

TEST_F(ClsCommTest, ControlFramesReplaceTheSendBuffer)
{
    struct Case {
        const char* name;
        std::function<void(clsComm&)> set;
        QByteArray frame;
    };
    const Case cases[] = {
        {"NAK", [](clsComm& c) { c.SetNakBuffer(); }, QByteArray("\x15")},
        {"ACK", [](clsComm& c) { c.SetAckBuffer(); }, QByteArray("\x06")},
        {"EOT", [](clsComm& c) { c.SetEOTBuffer(); }, QByteArray("\x04")},
        {"ENQ", [](clsComm& c) { c.SetENQBuffer(); }, QByteArray("\x05")},
        {"restart", [](clsComm& c) { c.SetReStartBuffer(); }, QByteArray("\x04\x05")},
        {"upload request", [](clsComm& c) { c.SetCmdSendBuffer('5', '0'); }, Hex("1b35300d0a00")},
        {"version command", [](clsComm& c) { c.SetCmdSendBuffer('9', '9'); }, Hex("1b39390d0a00")},
    };
    for (const Case& c : cases) {
        clsComm comm;
        // Each setter runs after a six-byte frame. Getting exactly the expected frame then shows
        // that the whole send buffer is replaced, not only its first bytes.
        comm.SetCmdSendBuffer('5', '0');  // a longer frame first
        c.set(comm);
        EXPECT_EQ(comm.m_sSendBuffer, c.frame) << c.name;
    }
    clsComm comm;
    // A data frame set through SetBufferValue is also replaced in full by the ACK.
    comm.SetBufferValue(QByteArray("\x02 12"), 4);
    comm.SetAckBuffer();
    EXPECT_EQ(comm.m_sSendBuffer, QByteArray("\x06"));
}

TEST_F(ClsCommTest, BytesToStringOneCharacterPerByte)
{
    const QByteArray bytes(" 12", 3);
    // Start and count select the bytes, and each byte maps to one character. Start 2 with count 2
    // runs past the three-byte buffer, and a start of 32767 is an overflow.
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

TEST_F(ClsCommTest, BytesToTextDropsZeroBytesAndDecodesThePage)
{
    // Start and end are inclusive here, and zero bytes are skipped rather than turned into
    // characters. The rest is decoded by the page set through SetCodePageName, so under CP949 the
    // zero between the two characters also disappears.
    EXPECT_EQ(BytesToText(QByteArray("A\0B ", 4), 0, 3), "AB ");
    EXPECT_EQ(BytesToText(QByteArray("xyz"), 2, 1), "");
    EXPECT_EQ(BytesToText(Hex("dedd53"), 0, 2), QStringLiteral("ŞİS"));
    SetCodePageName(QStringLiteral("CP949"));
    EXPECT_EQ(BytesToText(Hex("41b0a100b3aa20"), 0, 6), QStringLiteral("A가나 "));
    // Version text: bytes 6 to 25 of a reply.
    const QByteArray reply = QByteArray("\x02 2099") + Pad("TV-50 V1.02", 20) + " 0\x03\r";
    SetCodePageName(QStringLiteral("WINDOWS-1254"));
    // Indices 6 to 25 are the 20 bytes of the padded name after the six-byte opening, and trimmed
    // removes the padding.
    EXPECT_EQ(BytesToText(reply, 6, 25).trimmed(), "TV-50 V1.02");
    try {
        BytesToText(QByteArray("ab"), 0, 2);
        ADD_FAILURE() << "read past the end";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::SubscriptOutOfRange);
    }
}

}  // namespace
