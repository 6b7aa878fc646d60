/*
 * Checks the frame format. EncodeFrame wraps a message as STX, the message, ETX and the XOR of its
 * bytes in two upper-case hex digits, and returns empty text for a message it refuses.
 * FrameDecoder takes bytes through Feed in any pieces and queues each valid message for Take.
 */
#include "ecrlink/SlwFrame.h"

#include <gtest/gtest.h>

using slw::EncodeFrame;
using slw::FrameDecoder;

namespace {

// Feeds all the bytes in one piece and drains every queued message in order.
std::vector<std::string> Decode(const std::string& bytes)
{
    FrameDecoder decoder;
    decoder.Feed(bytes);
    std::vector<std::string> out;
    while (auto m = decoder.Take())
        out.push_back(*m);
    return out;
}

} // namespace

TEST(SlwFrame, EncodesStxMessageEtxAndXorInUpperHex)
{
    // 0x53 ^ 0x59 ^ 0x4E ^ 0x41 = 0x05
    EXPECT_EQ(EncodeFrame("SYNA"), std::string("\x02SYNA\x03" "05"));
    // A single byte's checksum is the byte itself.
    EXPECT_EQ(EncodeFrame("\xDD"), std::string("\x02\xDD\x03" "DD"));
}

TEST(SlwFrame, RefusesMessagesThatCannotTravel)
{
    EXPECT_EQ(EncodeFrame(""), "");
    EXPECT_EQ(EncodeFrame(std::string(100, 'A')), "");
    // A tab is a control byte and is refused.
    EXPECT_EQ(EncodeFrame("A\tB"), "");
    // 99 bytes is the longest length accepted.
    EXPECT_NE(EncodeFrame(std::string(99, 'A')), "");
}

TEST(SlwFrame, DecodesFramesArrivingInPiecesAndSkipsNoise)
{
    const std::string bytes = "xx" + EncodeFrame("RLOA,@B,N1") + "\x05noise" + EncodeFrame("SYNA");
    FrameDecoder decoder;
    // One byte per Feed, so a frame may arrive split anywhere.
    for (char c : bytes)
        decoder.Feed(&c, 1);
    ASSERT_EQ(decoder.Queued(), 2u);
    EXPECT_EQ(*decoder.Take(), "RLOA,@B,N1");
    EXPECT_EQ(*decoder.Take(), "SYNA");
    EXPECT_FALSE(decoder.Take());
}

TEST(SlwFrame, DropsBadFramesAndKeepsTheNextGoodOne)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::string good = EncodeFrame("SYNA");
    std::string wrongSum = good;
    // The correct checksum for SYNA is 05; its last digit is changed.
    wrongSum[wrongSum.size() - 1] = '0';
    const Case cases[] = {
        {"wrong checksum", wrongSum},
        {"lower-case checksum", std::string("\x02" "RDUM\x03" "0e")},
        {"too long", "\x02" + std::string(100, 'A') + "\x03" "41"},
        {"control byte", std::string("\x02" "AB\x01" "C\x03" "00")},
        {"empty", std::string("\x02\x03" "00")},
        {"cut by a new frame", std::string("\x02" "SYN")},
    };
    for (const Case& c : cases) {
        // Each bad frame is followed by a good one, which must still come through alone.
        const auto out = Decode(c.bytes + good);
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_EQ(out[0], "SYNA") << c.what;
    }
    // G is not a hex digit, so the frame is dropped.
    EXPECT_TRUE(Decode(std::string("\x02" "AB\x03" "0") + "G").empty());
}

TEST(SlwFrame, AcceptsTheLongestMessage)
{
    const std::string message(99, 'Z');
    const auto out = Decode(EncodeFrame(message));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], message);
}
