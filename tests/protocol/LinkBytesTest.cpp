// The command frame and the readers of received bytes.
#include "ProtocolTestUtil.h"

#include "core/AppError.h"
#include "protocol/LinkBytes.h"

namespace {

using LinkBytesTest = ProtocolTest;

TEST_F(LinkBytesTest, CommandFramesAskTheScaleForAKind)
{
    struct Case {
        const char* name;
        char c1, c2;
        QByteArray frame;
    };
    const Case cases[] = {
        {"upload request", '5', '0', Hex("1b35300d0a00")},
        {"version command", '9', '9', Hex("1b39390d0a00")},
    };
    // Both frames share the same first byte and the same three closing bytes. Only the two given
    // characters differ between them.
    for (const Case& c : cases)
        EXPECT_EQ(CommandFrame(c.c1, c.c2), c.frame) << c.name;
}

TEST_F(LinkBytesTest, BytesToStringOneCharacterPerByte)
{
    const QByteArray bytes(" 12", 3);
    // BytesToString takes a start and a count, so (1, 2) reads "12" and a count of 0 gives an
    // empty string. Each byte becomes one character, zero bytes included.
    EXPECT_EQ(BytesToString(bytes, 0, 3), " 12");
    EXPECT_EQ(BytesToString(bytes, 1, 2), "12");
    EXPECT_EQ(BytesToString(bytes, 0, 0), "");
    EXPECT_EQ(BytesToString(QByteArray("a\0b", 3), 0, 3), QString::fromLatin1("a\0b", 3));
    EXPECT_EQ(BytesToString(Hex("dd"), 0, 1), QStringLiteral("İ"));
    // Start 2 with count 2 needs index 3 of a three-byte buffer, so it is SubscriptOutOfRange. A
    // start of 32767 is refused as Overflow.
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

TEST_F(LinkBytesTest, BytesToTextDropsZeroBytesAndDecodesThePage)
{
    // Unlike BytesToString, BytesToText takes an inclusive start and end. So 0 to 3 covers four
    // bytes, and with the zero byte dropped it yields "AB ". An end before the start yields an
    // empty string.
    EXPECT_EQ(BytesToText(QByteArray("A\0B ", 4), 0, 3), "AB ");
    EXPECT_EQ(BytesToText(QByteArray("xyz"), 2, 1), "");
    EXPECT_EQ(BytesToText(Hex("dedd53"), 0, 2), QStringLiteral("ŞİS"));
    SetCodePageName(QStringLiteral("CP949"));
    EXPECT_EQ(BytesToText(Hex("41b0a100b3aa20"), 0, 6), QStringLiteral("A가나 "));
    // Version text: bytes 6 to 25 of a reply.
    const QByteArray reply = QByteArray("\x02 2099") + Pad("TV-50 V1.02", 20) + " 0\x03\r";
    SetCodePageName(QStringLiteral("WINDOWS-1254"));
    // The reply opens with STX, a space and "2099", six bytes in all, so the 20-byte padded text
    // fills indices 6 to 25.
    EXPECT_EQ(BytesToText(reply, 6, 25).trimmed(), "TV-50 V1.02");
    try {
        // The end is inclusive, so index 2 on "ab" is one byte past the buffer.
        BytesToText(QByteArray("ab"), 0, 2);
        ADD_FAILURE() << "read past the end";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::SubscriptOutOfRange);
    }
}

}  // namespace
