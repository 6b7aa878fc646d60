// The verdicts of the readers of a networked scale's replies, the PLU reply
// "16" and the version reply "99", on whole, partial and garbled frames.
#include "protocol/NetworkReplyReaders.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using conversation::FrameRead;
using State = FrameRead::State;

// A frame as a scale writes it: STX, the length of its data in three
// places, the command, the data, the scale's check, ETX.
QByteArray Frame(const QByteArray& command, const QByteArray& data, const QByteArray& check)
{
    return "\x02" + QByteArray::number(data.size()).rightJustified(3, ' ') + command + data + check + "\x03";
}

const QByteArray kItem = "00   00012  00015050001230  0  7  0  01500APPLE";
// ETX at 47 + 11 - 1.
const QByteArray kPluReply = Frame("16", kItem, "0042");
const QByteArray kVersionText = "TEVRA LS-100 V2.10  ";
// ETX at 20 + 10 - 1, and the scale's CR behind it.
const QByteArray kVersionReply = Frame("99", kVersionText, "028") + "\r";

QByteArray WithByte(QByteArray bytes, int at, char c)
{
    bytes[at] = c;
    return bytes;
}

enum class Reply { Plu, Version };

struct Case {
    const char* name;
    Reply reply;
    QByteArray bytes;
    State state;
    int end = -1;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class NetworkReplyReadersTest : public ::testing::TestWithParam<Case> {};

TEST_P(NetworkReplyReadersTest, Verdict)
{
    const Case& c = GetParam();
    const conversation::FrameReader read = c.reply == Reply::Plu ? PluReplyReader() : VersionReplyReader();
    const FrameRead verdict = read(c.bytes);
    EXPECT_EQ(verdict.state, c.state);
    EXPECT_EQ(verdict.end, c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, NetworkReplyReadersTest,
    ::testing::Values(
        Case{"plu_whole_at_its_etx", Reply::Plu, kPluReply, State::Whole, 57},
        Case{"plu_bytes_behind_the_etx_wait_for_the_next_frame", Reply::Plu, kPluReply + "\r\x02", State::Whole,
             57},
        Case{"plu_before_its_length_field_is_in", Reply::Plu, kPluReply.left(3), State::Pending},
        Case{"plu_before_its_etx", Reply::Plu, kPluReply.left(57), State::Pending},
        Case{"plu_an_etx_in_its_data_is_data", Reply::Plu, WithByte(kPluReply, 30, '\x03').left(40),
             State::Pending},
        Case{"plu_no_etx_where_its_length_puts_it", Reply::Plu, WithByte(kPluReply, 57, 'X'), State::Refused},
        Case{"plu_another_command", Reply::Plu, Frame("99", kItem, "0042"), State::Refused},
        Case{"plu_no_stx", Reply::Plu, WithByte(kPluReply, 0, ' '), State::Refused},
        Case{"plu_check_not_tested", Reply::Plu, Frame("16", kItem, "????"), State::Whole, 57},
        Case{"version_whole_one_byte_after_its_etx", Reply::Version, kVersionReply, State::Whole, 29},
        Case{"version_at_its_etx_waits_for_the_byte_behind", Reply::Version, kVersionReply.left(30),
             State::Pending},
        Case{"version_another_command", Reply::Version, Frame("16", kVersionText, "028") + "\r", State::Refused},
        Case{"version_no_etx_where_its_length_puts_it", Reply::Version, WithByte(kVersionReply, 29, ' '),
             State::Refused}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
