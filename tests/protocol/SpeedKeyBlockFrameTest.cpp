// The verdict on a key block frame of a networked scale, byte by byte.
#include "protocol/SpeedKeyBlockFrame.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

using Verdict = SpeedKeyBlockFrame::Verdict;

// A frame as a scale writes it: STX, length, command, block and ten PLU
// fields, a four-place trailer, ETX, CR. The length field may be given.
QByteArray Frame(const QByteArray& block, const QByteArray& plus, const QByteArray& command = "35",
                 QByteArray length = {})
{
    const QByteArray data = block + plus;
    if (length.isEmpty())
        length = QByteArray::number(data.size()).rightJustified(3, ' ');
    // The length counts only the block and PLU fields, so the trailer "0042", ETX and CR come
    // after the counted data.
    return "\x02" + length + command + data + "0042" + "\x03\r";
}

const QByteArray kPlus = "   12  345    0    1    2    3    4    5    6    7";

// block, firstPlu and secondPlu are compared only for an Accepted verdict; other cases leave them
// zero.
struct Case {
    const char* name;
    QByteArray bytes;
    Verdict verdict;
    int block = 0;
    qint64 firstPlu = 0;
    qint64 secondPlu = 0;
};

class SpeedKeyBlockFrameTest : public ::testing::TestWithParam<Case> {};

TEST_P(SpeedKeyBlockFrameTest, Verdict)
{
    const Case& c = GetParam();
    const SpeedKeyBlockFrame frame = ReadSpeedKeyBlockFrame(c.bytes);
    EXPECT_EQ(frame.verdict, c.verdict);
    if (c.verdict == Verdict::Accepted) {
        EXPECT_EQ(frame.block, c.block);
        EXPECT_EQ(frame.plus[0], c.firstPlu);
        EXPECT_EQ(frame.plus[1], c.secondPlu);
        // The tenth PLU is checked against kPlus for every accepted frame, so every accepted case
        // must end its PLU fields with kPlus's last field.
        EXPECT_EQ(frame.plus[9], 7);
    }
}

// Overwrites one byte of a copy; at must lie inside bytes.
QByteArray WithByte(QByteArray bytes, int at, char c)
{
    bytes[at] = c;
    return bytes;
}

// Each test is named by Case::name, so names must be unique and use only letters, digits and
// underscores. Frame(" 3", kPlus) is 64 bytes: STX at 0, length 1-3, command 4-5, block 6-7, PLUs
// 8-57, trailer 58-61, ETX 62, CR 63. Index 60 lies in the trailer, so the accepted stray ETX
// shows the length field, not the first ETX byte, places the end.
INSTANTIATE_TEST_SUITE_P(
    Frames, SpeedKeyBlockFrameTest,
    ::testing::Values(
        Case{"good", Frame(" 3", kPlus), Verdict::Accepted, 3, 12, 345},
        Case{"zero_padded", Frame("03", "0001200345" + kPlus.mid(10)), Verdict::Accepted, 3, 12, 345},
        Case{"bytes_after_the_etx", Frame(" 3", kPlus) + "\x02junk\x03", Verdict::Accepted, 3, 12, 345},
        Case{"a_stray_etx_before_the_real_one", WithByte(Frame(" 3", kPlus), 60, '\x03'), Verdict::Accepted, 3, 12,
             345},
        Case{"block_beyond_the_layout", Frame("12", kPlus), Verdict::Accepted, 12, 12, 345},
        Case{"block_below_the_layout", Frame("-1", kPlus), Verdict::Accepted, -1, 12, 345},
        Case{"no_etx_yet", Frame(" 3", kPlus).left(40), Verdict::Incomplete},
        // The length field (52) puts the ETX at index 62.
        Case{"up_to_the_place_of_its_etx", Frame(" 3", kPlus).left(62), Verdict::Incomplete},
        Case{"grown_past_the_place_of_its_etx", WithByte(Frame(" 3", kPlus), 62, '0'), Verdict::Refused},
        Case{"no_length_and_longer_than_any_frame", "\x02 x 35" + QByteArray(1004, '0'), Verdict::Refused},
        Case{"no_length_yet_within_any_frame", "\x02 x 35" + QByteArray(1003, '0'), Verdict::Incomplete},
        Case{"nothing", QByteArray(), Verdict::Incomplete},
        Case{"length_one_off", Frame(" 3", kPlus, "35", " 53"), Verdict::Refused},
        Case{"length_not_a_number", Frame(" 3", kPlus, "35", " 5x"), Verdict::Refused},
        Case{"other_command", Frame(" 3", kPlus, "36"), Verdict::Refused},
        Case{"no_stx", WithByte(Frame(" 3", kPlus), 0, '\x06'), Verdict::Refused},
        Case{"plu_not_a_number", Frame(" 3", "  1x3" + kPlus.mid(5)), Verdict::Refused},
        Case{"plu_of_blanks", Frame(" 3", "     " + kPlus.mid(5)), Verdict::Refused},
        Case{"negative_plu", Frame(" 3", "  -12" + kPlus.mid(5)), Verdict::Refused},
        Case{"block_not_a_number", Frame(" x", kPlus), Verdict::Refused},
        Case{"block_of_a_lone_minus", Frame(" -", kPlus), Verdict::Refused},
        Case{"too_short_for_ten_fields", Frame(" 3", kPlus.left(30)), Verdict::Refused},
        Case{"too_short_for_a_command", QByteArray("\x02 1\x03"), Verdict::Refused}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(DigitField, LeadingBlanksThenDigitsOnly)
{
    qint64 value = -1;
    // Blanks may lead and zeros may follow them: "  042" reads as 42.
    EXPECT_TRUE(ReadDigitField("  042", 0, 5, value));
    EXPECT_EQ(value, 42);
    // leftJustified with truncation makes every bad input exactly five bytes, so "" is tried as
    // five blanks.
    for (const char* bad : {"", "     ", " 4 2 ", "4.2  ", "+42  "})
        EXPECT_FALSE(ReadDigitField(QByteArray(bad).leftJustified(5, ' ', true), 0, 5, value)) << bad;
    // Five places from index 1 need six bytes; "123" has three.
    EXPECT_FALSE(ReadDigitField("123", 1, 5, value)); // beyond the bytes
}

TEST(SignedField, AMinusRightBeforeTheDigits)
{
    qint64 value = 0;
    EXPECT_TRUE(ReadSignedField(" -1", 0, 3, value));
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(ReadSignedField(" 12", 0, 3, value));
    EXPECT_EQ(value, 12);
    // Only a minus directly before the digits is taken, so a plus sign, a blank after the minus or
    // a minus inside the digits fails.
    for (const char* bad : {"  -", "- 1", "1-2", "--1", "+12"})
        EXPECT_FALSE(ReadSignedField(bad, 0, 3, value)) << bad;
}

} // namespace
