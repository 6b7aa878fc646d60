// The record conversation byte for byte, without a port: each case is a
// turn order as the line sees it, the scale's bytes and the program's,
// with the ending it comes to and the gaps between the program's frames.
#include "protocol/RecordConversation.h"

#include <QByteArray>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

using namespace conversation;
using namespace std::chrono_literals;

namespace {

// The control bytes that the transcripts spell out as words. Token turns them back into names, so
// an expected transcript reads "ENQ <ACK a0" instead of raw bytes.
constexpr char kStx = 0x02, kEtx = 0x03, kEot = 0x04, kEnq = 0x05, kAck = 0x06, kNak = 0x15, kEsc = 0x1b;

// Builds a transcript word from the bytes. A single control byte, or a lone CR, becomes its bare
// name. Anything else is written out with each control byte in angle brackets. Scale adds its own
// leading "<" before this word, so the scale's ACK reads "<ACK", the pair ACK ACK reads
// "<<ACK><ACK>", and the record from SerialRecord("x") reads "<<ESC>50001x00<CR>".
QString Token(const QByteArray& bytes)
{
    // Only a one-byte answer gets a bare name. A single other byte, such as a trickled '3', falls
    // through and shows as itself, giving "<3".
    if (bytes.size() == 1) {
        switch (bytes[0]) {
        case kEnq: return QStringLiteral("ENQ");
        case kAck: return QStringLiteral("ACK");
        case kNak: return QStringLiteral("NAK");
        case kEot: return QStringLiteral("EOT");
        case '\r': return QStringLiteral("CR");
        default: break;
        }
    }
    // Each replacement puts in only '<', '>' and letters, and none of those are replaced again
    // later. Because of that, the order of the calls cannot garble an earlier replacement.
    QByteArray shown = bytes;
    shown.replace(kStx, "<STX>").replace(kEtx, "<ETX>").replace(kEsc, "<ESC>").replace('\r', "<CR>");
    shown.replace('\n', "<LF>").replace(kAck, "<ACK>").replace(kNak, "<NAK>").replace(kEot, "<EOT>").replace(kEnq, "<ENQ>");
    // Latin-1 maps each byte to one character, so every byte of the frame still shows, one to one.
    return QString::fromLatin1(shown);
}

// The word that follows "end:" in a transcript for each ending of the conversation.
QString EndingName(Ending e)
{
    switch (e) {
    case Ending::Completed: return QStringLiteral("Completed");
    case Ending::Refused: return QStringLiteral("Refused");
    case Ending::GaveUp: return QStringLiteral("GaveUp");
    case Ending::TimedOut: return QStringLiteral("TimedOut");
    case Ending::ConnectFailed: return QStringLiteral("ConnectFailed");
    case Ending::LinkLost: return QStringLiteral("LinkLost");
    case Ending::Closed: return QStringLiteral("Closed");
    case Ending::Failed: return QStringLiteral("Failed");
    case Ending::NakToLast: return QStringLiteral("NakToLast");
    }
    // Reached only for a value outside the listed enumerators. It yields an empty name, which
    // would show as a bare "end:".
    return {};
}

// A conversation on a test clock: the scale answers, the clock runs on to
// every deadline that falls before the next answer.
class Line {
public:
    // The conversation is built from the given rules, limits made from the time-out, and the
    // kinds. The settle pause is switched on only for time-outs above 2 s. A test with a 100 ms or
    // 200 ms time-out must not have 2 s pass before each scale answer, or it would time out first.
    Line(LinkRules rules, std::vector<RecordKind> kinds, Span timeout = 30s)
        : conv_(rules, Limits{3, timeout}, std::move(kinds)), rules_(rules), settle_(timeout > 2s)
    {
    }

    // Starts the conversation at the test clock's time, which is 0 unless a wait came first.
    // Collect then moves the opening ENQ into the transcript.
    void Start()
    {
        conv_.Start(now_);
        Collect();
    }
    // The scale's bytes, after the given time; deadlines before it run first.
    void Scale(const QByteArray& bytes, Span after = 1ms)
    {
        // The scale answers a frame that has gone: a pause before it runs out.
        if (settle_)
            RunUntil(now_ + 2s);
        // After the settle pause, the clock runs on by the requested delay. Every deadline that
        // falls within that span fires first. For example, the 1 s pause between serial kinds
        // sends its ENQ before the scale's next bytes are logged.
        RunUntil(now_ + after);
        // The scale's bytes are logged before the conversation sees them. That way, any answer
        // they provoke appears after them in the transcript.
        transcript_ << QStringLiteral("<") + Token(bytes);
        // The bytes arrive at now_. The conversation counts its time-out and its pauses from this
        // moment.
        conv_.Received(bytes, now_);
        // Collect gathers whatever the bytes provoked: writes, "taken" and an ending.
        Collect();
    }
    // The clock runs on without the scale (time-outs, pauses).
    void Wait(Span span) { RunUntil(now_ + span); }
    // The pauses and closing EOTs run out.
    void Settle() { RunUntil(now_ + 2s); }

    // Joins the transcript with spaces. Scale bytes carry a leading "<". The program's writes
    // appear bare, next to "taken" and "end:Name".
    QString Transcript() const { return transcript_.join(QLatin1Char(' ')); }
    // The notBefore time of each write in order, as the conversation asked for it. This is not the
    // clock time at which Collect ran, and the gap tests measure these times.
    std::vector<Time> WriteTimes() const { return times_; }
    const std::vector<Output>& Outputs() const { return outputs_; }
    // Gives direct access to calls that Line does not wrap. Examples are LinkLost, PeerClosed,
    // Connecting, SetStepClock and the state queries.
    RecordConversation& Conv() { return conv_; }
    Time Now() const { return now_; }
    // The count of Ended outputs so far. The tests expect at most one, however the link ends.
    int Endings() const { return endings_; }

private:
    // Fires each deadline at or before until, one at a time. NextDeadline is asked afresh after
    // every TimerDue, because firing one can set the next. Example: a serial send with a 100 ms
    // time-out and Wait(200ms). The first EOT fires at 100, the second EOT's deadline at 110 then
    // fires in the same loop, and the clock stops at 200.
    void RunUntil(Time until)
    {
        for (auto due = conv_.NextDeadline(); due && *due <= until; due = conv_.NextDeadline()) {
            // max keeps the clock from moving back when a deadline already lies behind now_. Such
            // a deadline fires at the current time instead.
            now_ = std::max(now_, *due);
            conv_.TimerDue(now_);
            Collect();
        }
        // Deadlines after until stay pending for the next Wait or Scale.
        now_ = until;
    }
    // Drains the conversation's outputs after every step and checks each write against the link's
    // frame gap. A write must not be asked for before now_. It must carry at least the frame gap.
    // It must come at least that far after the previous write.
    void Collect()
    {
        for (Output& out : conv_.TakeOutputs()) {
            if (out.type == Output::Type::Write) {
                EXPECT_GE(out.notBefore, now_) << "a write is never asked for in the past";
                // The transport keeps to the gap a write carries, so a write with a smaller gap
                // than the link needs would go out too soon.
                EXPECT_GE(out.gap, rules_.frameGap) << "the transport keeps only the gap a write carries";
                if (!times_.empty()) {
                    // The spacing is measured between the requested times of two writes, not
                    // between the times of the calls.
                    EXPECT_GE(out.notBefore - times_.back(), rules_.frameGap);
                }
                // Kept for the gap tests, which read them through WriteTimes.
                times_.push_back(out.notBefore);
                transcript_ << Token(out.bytes);
            } else if (out.type == Output::Type::Ended) {
                // Counted so that a test can check that the conversation ends only once.
                ++endings_;
                transcript_ << QStringLiteral("end:") + EndingName(out.ending);
            } else if (out.type == Output::Type::FrameTaken) {
                // The conversation has accepted a scale frame. The program's answer to it follows
                // this word.
                transcript_ << QStringLiteral("taken");
            }
            // Every output is kept, even those the transcript does not show. Tests read ending,
            // reason, notBuilt and notKept from the last one.
            outputs_.push_back(out);
        }
    }

    // The conversation under test. The test clock drives it only through Start, Received and
    // TimerDue calls.
    RecordConversation conv_;
    LinkRules rules_;
    // True only when the time-out exceeds 2 s. Scale then runs 2 s of deadlines before each of the
    // scale's answers.
    bool settle_;
    // The test clock starts at 0, so the times in the tests are offsets from the start of the
    // conversation.
    Time now_{0};
    QStringList transcript_;
    std::vector<Time> times_;
    std::vector<Output> outputs_;
    int endings_ = 0;
};

// A send kind of count records, built as the prefix plus the index. SendKind(2, "a") builds "a0"
// and "a1", with no error. A count of 0 sends no record. In NetworkSendWithKindSwitch the empty
// "b" kind leaves no trace between the a and c kinds.
RecordKind SendKind(int count, const QString& prefix)
{
    RecordKind kind;
    kind.count = count;
    kind.build = [prefix](int k) { return BuiltRecord{(prefix + QString::number(k)).toLatin1(), {}}; };
    return kind;
}

// Blocks that go one after another without waiting for an answer each.
RecordKind StreamedKind(int count, const QString& prefix)
{
    // A streamed kind sends all its blocks after the ENQ's ACK without waiting for an answer to
    // each. StreamedSendTheLastAnswerDecides shows "b0 b1 b2" going out in one run.
    RecordKind kind = SendKind(count, prefix);
    kind.streamed = true;
    return kind;
}

// A serial upload record of the given data ("50", length, data, sum "00", CR).
QByteArray SerialRecord(const QByteArray& data)
{
    // The length is three zero-padded digits of the data size, and the sum field is always "00".
    // SerialRecord("x") is ESC "50" "001" "x" "00" CR, which the transcripts show as
    // "<ESC>50001x00<CR>".
    return "\x1b" "50" + QByteArray::number(data.size()).rightJustified(3, '0') + data + "00\r";
}

// A network reply "16" with its length field, four trailing places, ETX.
QByteArray PluFrame(const QByteArray& data)
{
    // The length counts only the data. PluFrame("abc") is STX, "  3", "16", "abc", "0000", ETX, so
    // its ETX is byte 13.
    return "\x02" + QByteArray::number(data.size()).rightJustified(3, ' ') + "16" + data + "0000\x03";
}

// A receive kind. After the scale's ACK to the ENQ, the request goes out; it shows as "REQ" or the
// given text. The reader splits the scale's frames, and every taken frame is answered with ACK
// unless a test replaces take.
RecordKind ReceiveKind(FrameReader reader, QByteArray request = "REQ")
{
    RecordKind kind;
    kind.direction = RecordKind::Direction::Receive;
    kind.request = [request] { return BuiltRecord{request, {}}; };
    kind.read = std::move(reader);
    kind.take = [](const QByteArray&) { return Answer::Ack; };
    return kind;
}

// The one-byte answers the plays hand to Scale.
const QByteArray ACK(1, kAck), NAK(1, kNak), EOT(1, kEot), ENQ(1, kEnq);

// One parameter case. It holds a name used as the test's suffix, a maker for a fresh Line, the
// scale's part, and the expected transcript after Settle.
struct TurnOrder {
    const char* name;
    std::function<Line()> make;
    std::function<void(Line&)> play;
    const char* transcript;
};

class TurnOrderTest : public ::testing::TestWithParam<TurnOrder> {};

// Each case runs on its own Line. Settle lets pauses and closing EOTs after the last scale bytes
// run out, so they appear in the transcript.
TEST_P(TurnOrderTest, LineSeesExactlyTheseBytes)
{
    Line line = GetParam().make();
    line.Start();
    GetParam().play(line);
    line.Settle();
    EXPECT_EQ(line.Transcript().toStdString(), GetParam().transcript);
    // A transcript may have no ending at all. This check fails only if the conversation ends more
    // than once.
    EXPECT_LE(line.Endings(), 1);
}

// Each case pins every byte in order for one turn order of one link. The name lambda turns the
// case name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Links, TurnOrderTest,
    ::testing::Values(
        TurnOrder{"NetworkSendWithKindSwitch",
                  [] { return Line(NetworkEngineLink(), {SendKind(2, "a"), SendKind(0, "b"), SendKind(1, "c")}); },
                  [](Line& l) { for (int i = 0; i < 5; ++i) l.Scale(ACK); },
                  "ENQ <ACK a0 <ACK a1 <ACK EOT ENQ <ACK c0 <ACK EOT end:Completed"},
        TurnOrder{"NetworkSendFirstKindEmptyStillOpens",
                  [] { return Line(NetworkEngineLink(), {SendKind(0, "a"), SendKind(1, "b")}); },
                  [](Line& l) { for (int i = 0; i < 3; ++i) l.Scale(ACK); },
                  "ENQ <ACK EOT ENQ <ACK b0 <ACK EOT end:Completed"},
        TurnOrder{"SerialSendAsksBeforeEachRecord",
                  [] { return Line(SerialSendAllLink(), {SendKind(2, "r"), SendKind(1, "s")}); },
                  [](Line& l) { for (int i = 0; i < 8; ++i) l.Scale(ACK); },
                  "ENQ <ACK r0 <ACK ENQ <ACK r1 <ACK ENQ <ACK EOT ENQ <ACK s0 <ACK ENQ <ACK EOT EOT end:Completed"},
        TurnOrder{"SerialSendEotIsARefusal",
                  [] { return Line(SerialSendAllLink(), {SendKind(2, "r")}); },
                  [](Line& l) { l.Scale(ACK); l.Scale(EOT); },
                  "ENQ <ACK r0 <EOT EOT end:Refused"},
        TurnOrder{"NetworkSendEotIsResent",
                  [] { return Line(NetworkEngineLink(), {SendKind(1, "r")}); },
                  [](Line& l) { l.Scale(ACK); l.Scale(EOT); l.Scale(ACK); },
                  "ENQ <ACK r0 <EOT r0 <ACK EOT end:Completed"},
        TurnOrder{"ARefusedEnqIsSentAgain",
                  [] { return Line(NetworkEngineLink(), {SendKind(1, "r")}); },
                  [](Line& l) { l.Scale(NAK); l.Scale(ACK); l.Scale(ACK); },
                  "ENQ <NAK ENQ <ACK r0 <ACK EOT end:Completed"},
        TurnOrder{"ResendLimitEndsTheSend",
                  [] { return Line(NetworkEngineLink(), {SendKind(1, "r")}); },
                  [](Line& l) { l.Scale(ACK); for (int i = 0; i < 4; ++i) l.Scale(NAK); },
                  "ENQ <ACK r0 <NAK r0 <NAK r0 <NAK r0 <NAK end:GaveUp"},
        TurnOrder{"AnAckCountsTheResendsAgain",
                  [] { return Line(NetworkEngineLink(), {SendKind(2, "r")}); },
                  [](Line& l) {
                      // The ACK to the ENQ sends r0.
                      l.Scale(ACK);
                      // Three NAKs bring r0 three more times, and a fourth NAK would end with
                      // GaveUp.
                      for (int i = 0; i < 3; ++i) l.Scale(NAK);
                      // This ACK takes r0 and resets the count of resends, so r1 may again be sent
                      // three more times.
                      l.Scale(ACK);
                      for (int i = 0; i < 3; ++i) l.Scale(NAK);
                      // The ACK to r1 takes the last record. The link closes with EOT and
                      // completes.
                      l.Scale(ACK);
                  },
                  "ENQ <ACK r0 <NAK r0 <NAK r0 <NAK r0 <ACK r1 <NAK r1 <NAK r1 <NAK r1 <ACK EOT end:Completed"},
        TurnOrder{"ALoneCrAfterAnAnswerGetsNoAnswer",
                  [] { return Line(NetworkEngineLink(), {SendKind(2, "r")}); },
                  [](Line& l) { l.Scale(ACK); l.Scale(ACK); l.Scale("\r"); l.Scale(ACK); },
                  "ENQ <ACK r0 <ACK r1 <CR <ACK EOT end:Completed"},
        TurnOrder{"SerialReceiveOfTwoKinds",
                  [] { return Line(SerialReceiveLink(), {ReceiveKind(ReadSerialFrame, "K1"), ReceiveKind(ReadSerialFrame, "K2")}); },
                  [](Line& l) {
                      // The first kind. The scale's ACK brings the request K1. The scale's own ENQ
                      // is answered with ACK, its record is taken and ACKed, and its EOT closes
                      // the kind. The 1 s pause then runs before K2's ENQ.
                      l.Scale(ACK); l.Scale(ENQ); l.Scale(SerialRecord("x")); l.Scale(EOT);
                      // Two records in one kind are each taken and each answered. After the last
                      // EOT, the two closing EOTs follow.
                      l.Scale(ACK); l.Scale(ENQ); l.Scale(SerialRecord("yy")); l.Scale(SerialRecord("z")); l.Scale(EOT);
                  },
                  "ENQ <ACK K1 <ENQ ACK <<ESC>50001x00<CR> taken ACK <EOT ENQ <ACK K2 <ENQ ACK <<ESC>50002yy00<CR> taken ACK "
                  "<<ESC>50001z00<CR> taken ACK <EOT EOT EOT end:Completed"},
        TurnOrder{"SerialReceiveRefusedAtTheEnq",
                  [] { return Line(SerialReceiveLink(), {ReceiveKind(ReadSerialFrame, "K1")}); },
                  [](Line& l) { l.Scale(EOT); },
                  "ENQ <EOT EOT EOT end:Refused"},
        TurnOrder{"SerialReceiveAsksAKindAgainThatDidNotKeep",
                  [] {
                      // again answers true only on its first call, and false after that. So K1 is
                      // asked once more, and then the conversation ends.
                      RecordKind kind = ReceiveKind(ReadSerialFrame, "K1");
                      // The count lives behind a shared pointer, so every copy of the kind's
                      // function object shares the same count.
                      kind.again = [asked = std::make_shared<int>(0)] { return (*asked)++ == 0; };
                      return Line(SerialReceiveLink(), {kind});
                  },
                  [](Line& l) {
                      // The first round of K1: request, record taken and ACKed, and the scale's
                      // EOT.
                      l.Scale(ACK); l.Scale(SerialRecord("x")); l.Scale(EOT);
                      // The second round, asked because again answered true once.
                      l.Scale(ACK); l.Scale(SerialRecord("x")); l.Scale(EOT);
                  },
                  "ENQ <ACK K1 <<ESC>50001x00<CR> taken ACK <EOT ENQ <ACK K1 <<ESC>50001x00<CR> taken ACK <EOT "
                  "EOT EOT end:Completed"},
        TurnOrder{"SerialReceiveOfAKindThatKeepsFailingEndsWithItsEots",
                  [] {
                      // complete answering false marks the kind as not kept. The conversation ends
                      // Failed with two EOTs, and K2 is never asked.
                      RecordKind kind = ReceiveKind(ReadSerialFrame, "K1");
                      kind.complete = [](std::optional<AppError>&) { return false; };
                      return Line(SerialReceiveLink(), {kind, ReceiveKind(ReadSerialFrame, "K2")});
                  },
                  [](Line& l) { l.Scale(ACK); l.Scale(SerialRecord("x")); l.Scale(EOT); },
                  "ENQ <ACK K1 <<ESC>50001x00<CR> taken ACK <EOT EOT EOT end:Failed"},
        TurnOrder{"SerialReplyThatSaysAllEndsAtOnce",
                  [] {
                      // AckAndEnd answers the record with ACK and ends Completed at once. It does
                      // not wait for the scale's EOT, and no closing EOTs follow.
                      RecordKind version = ReceiveKind(ReadSerialFrame, "Q");
                      version.take = [](const QByteArray&) { return Answer::AckAndEnd; };
                      return Line(SerialReceiveLink(), {version});
                  },
                  [](Line& l) { l.Scale(ACK); l.Scale(SerialRecord("v")); },
                  "ENQ <ACK Q <<ESC>50001v00<CR> taken ACK end:Completed"},
        TurnOrder{"SerialReceiveDropsAStxOrNakOfTheScale",
                  [] { return Line(SerialReceiveLink(), {ReceiveKind(ReadSerialFrame, "K1")}); },
                  [](Line& l) { l.Scale(ACK); l.Scale("\x02" + NAK + SerialRecord("x")); l.Scale(EOT); },
                  "ENQ <ACK K1 <<STX><NAK><ESC>50001x00<CR> taken ACK <EOT EOT EOT end:Completed"},
        TurnOrder{"NetworkReceiveEndsWithTheScalesAck",
                  [] { return Line(NetworkWindowLink(), {ReceiveKind(NetworkFrameReader('1', '6', 11, 0))}); },
                  [](Line& l) { l.Scale(ACK); l.Scale(PluFrame("abc")); l.Scale(EOT); l.Scale(ACK); },
                  "ENQ <ACK REQ <<STX>  316abc0000<ETX> taken ACK <EOT EOT <ACK end:Completed"},
        TurnOrder{"NetworkReceiveSplitAndTrickledFrameIsAnsweredOnce",
                  [] { return Line(NetworkWindowLink(), {ReceiveKind(NetworkFrameReader('1', '6', 11, 0))}); },
                  [](Line& l) {
                      // The ACK to the ENQ brings the request.
                      l.Scale(ACK);
                      const QByteArray frame = PluFrame("abc");
                      // The first three bytes, STX and two blanks, are not yet the full length
                      // field. The frame stays pending.
                      l.Scale(frame.left(3));
                      // The rest of the frame arrives one byte at a time. Only the ETX at byte 13
                      // completes it, so "taken ACK" appears exactly once.
                      for (int i = 3; i < frame.size(); ++i)
                          l.Scale(frame.mid(i, 1));
                      // A CR LF after the frame gets no answer.
                      l.Scale("\r\n");
                      // The scale's EOT gets the program's EOT. The scale's final ACK then
                      // completes the conversation.
                      l.Scale(EOT);
                      l.Scale(ACK);
                  },
                  "ENQ <ACK REQ <<STX>   <3 <1 <6 <a <b <c <0 <0 <0 <0 <<ETX> taken ACK <<CR><LF> <EOT EOT <ACK end:Completed"},
        TurnOrder{"NetworkReceiveFrameGrownPastItsLengthIsRefusedAtOnce",
                  [] { return Line(NetworkWindowLink(), {ReceiveKind(NetworkFrameReader('1', '6', 11, 0))}); },
                  [](Line& l) {
                      // The ACK to the ENQ brings the request.
                      l.Scale(ACK);
                      // Length 3 puts the ETX at byte 13, as in PluFrame("abc"), but here byte 13
                      // is 'x'. The frame is refused with NAK as soon as that byte is in, without
                      // waiting for more.
                      l.Scale("\x02  316abc0000xy");
                      // The resent frame is whole, so it is taken and ACKed.
                      l.Scale(PluFrame("abc"));
                  },
                  "ENQ <ACK REQ <<STX>  316abc0000xy NAK <<STX>  316abc0000<ETX> taken ACK"},
        TurnOrder{"NetworkReceiveEtxInsideTheDataGetsNoAnswerOfItsOwn",
                  [] { return Line(NetworkWindowLink(), {ReceiveKind(NetworkFrameReader('1', '6', 11, 0))}); },
                  [](Line& l) { l.Scale(ACK); l.Scale(PluFrame("a\x03" "b")); l.Scale(EOT); l.Scale(ACK); },
                  "ENQ <ACK REQ <<STX>  316a<ETX>b0000<ETX> taken ACK <EOT EOT <ACK end:Completed"},
        TurnOrder{"NetworkReceiveRefusedAtTheEnq",
                  [] { return Line(NetworkWindowLink(), {ReceiveKind(NetworkFrameReader('1', '6', 11, 0))}); },
                  [](Line& l) { l.Scale(EOT); },
                  "ENQ <EOT EOT end:Refused"},
        TurnOrder{"StreamedSendTheLastAnswerDecides",
                  [] { return Line(NetworkWindowLink(), {StreamedKind(3, "b")}); },
                  [](Line& l) { l.Scale(ACK); l.Scale(ACK); l.Scale(ACK + ACK); },
                  "ENQ <ACK b0 b1 b2 <ACK <<ACK><ACK> EOT end:Completed"},
        TurnOrder{"StreamedSendNakToTheLast",
                  [] { return Line(NetworkWindowLink(), {StreamedKind(2, "b")}); },
                  [](Line& l) { l.Scale(ACK); l.Scale(ACK + NAK); },
                  "ENQ <ACK b0 b1 <<ACK><NAK> EOT end:NakToLast"},
        // A NAK to the ENQ refuses the blocks as a NAK to the last one does.
        TurnOrder{"StreamedSendNakToTheEnq",
                  [] { return Line(NetworkWindowLink(), {StreamedKind(2, "b")}); },
                  [](Line& l) { l.Scale(NAK); l.Scale(ACK); },
                  "ENQ <NAK EOT end:NakToLast <ACK"},
        // The length field is in: the ETX in the data ends nothing, wherever
        // the read stops.
        TurnOrder{"NetworkReceiveFrameCutAfterAnEtxInItsDataIsTakenWhole",
                  [] { return Line(NetworkWindowLink(), {ReceiveKind(NetworkFrameReader('1', '6', 11, 0))}); },
                  [](Line& l) {
                      // The ACK to the ENQ brings the request.
                      l.Scale(ACK);
                      // The length 6 puts the ETX at byte 16. The ETX at byte 8 ends this read,
                      // but not the frame, and nothing answers yet.
                      l.Scale("\x02  616ab\x03");
                      // This read brings byte 16, the ETX. The frame is taken whole.
                      l.Scale("def0000\x03");
                      l.Scale(EOT);
                      l.Scale(ACK);
                  },
                  "ENQ <ACK REQ <<STX>  616ab<ETX> <def0000<ETX> taken ACK <EOT EOT <ACK end:Completed"},
        // Every give-up of a link ends alike: a frame of the scale refused
        // once too often, and a frame of ours refused once too often.
        TurnOrder{"NetworkWindowGivesUpOnARefusedFrameWithItsEot",
                  [] {
                      // take refuses every frame. The first three refusals are each answered NAK.
                      // The fourth ends the conversation with the link's single give-up EOT
                      // instead of a NAK.
                      RecordKind kind = ReceiveKind(NetworkFrameReader('1', '6', 11, 0));
                      kind.take = [](const QByteArray&) { return Answer::Nak; };
                      return Line(NetworkWindowLink(), {kind});
                  },
                  [](Line& l) {
                      // The ACK to the ENQ brings the request.
                      l.Scale(ACK);
                      // The same frame four times, one more than the refusals answered with NAK.
                      for (int i = 0; i < 4; ++i) l.Scale(PluFrame("abc"));
                  },
                  "ENQ <ACK REQ <<STX>  316abc0000<ETX> taken NAK <<STX>  316abc0000<ETX> taken NAK "
                  "<<STX>  316abc0000<ETX> taken NAK <<STX>  316abc0000<ETX> taken EOT end:GaveUp"},
        TurnOrder{"NetworkWindowGivesUpOnARefusedRequestWithItsEot",
                  [] { return Line(NetworkWindowLink(), {ReceiveKind(NetworkFrameReader('1', '6', 11, 0))}); },
                  [](Line& l) { l.Scale(ACK); for (int i = 0; i < 4; ++i) l.Scale(NAK); },
                  "ENQ <ACK REQ <NAK REQ <NAK REQ <NAK REQ <NAK EOT end:GaveUp"},
        TurnOrder{"NetworkWindowGivesUpOnAGrownFrameWithItsEot",
                  [] { return Line(NetworkWindowLink(), {ReceiveKind(NetworkFrameReader('1', '6', 11, 0))}); },
                  [](Line& l) { l.Scale(ACK); for (int i = 0; i < 4; ++i) l.Scale("\x02  016x0000xy"); },
                  "ENQ <ACK REQ <<STX>  016x0000xy NAK <<STX>  016x0000xy NAK <<STX>  016x0000xy NAK "
                  "<<STX>  016x0000xy EOT end:GaveUp"},
        TurnOrder{"SerialReceiveGivesUpAtItsEnqWithItsTwoEots",
                  [] { return Line(SerialReceiveLink(), {ReceiveKind(ReadSerialFrame, "K1")}); },
                  [](Line& l) { for (int i = 0; i < 4; ++i) l.Scale(ENQ); },
                  "ENQ <ENQ ENQ <ENQ ENQ <ENQ ENQ <ENQ EOT EOT end:GaveUp"},
        TurnOrder{"SerialReceiveGivesUpOnAGrownRecordWithItsTwoEots",
                  [] { return Line(SerialReceiveLink(), {ReceiveKind(ReadSerialFrame, "K1")}); },
                  [](Line& l) { l.Scale(ACK); for (int i = 0; i < 4; ++i) l.Scale("\x1b" "50000xy00x"); },
                  "ENQ <ACK K1 <<ESC>50000xy00x NAK <<ESC>50000xy00x NAK <<ESC>50000xy00x NAK "
                  "<<ESC>50000xy00x EOT EOT end:GaveUp"},
        TurnOrder{"SpeedKeyReceiveIgnoresAnAckAmidBlocks",
                  [] {
                      // Ignore makes the scale's ACK between key blocks go unanswered, without
                      // ending the kind. The scale's EOT after that closes it as usual.
                      RecordKind keys = ReceiveKind(ReadSpeedKeyBlock);
                      keys.ackAmidFrames = AckAmidFrames::Ignore;
                      return Line(KeyExchangeLink(), {keys});
                  },
                  [](Line& l) {
                      l.Scale(ACK);
                      // The length " 52" counts "00" plus 50 key bytes. "35" is the block's
                      // command, and the CR after the ETX belongs to the read.
                      l.Scale("\x02" " 52" "35" "00" + QByteArray(50, '1') + "0000\x03\r");
                      // This ACK after the block gets no answer.
                      l.Scale(ACK);
                      l.Scale(EOT);
                      l.Scale(ACK);
                  },
                  "ENQ <ACK REQ <<STX> 523500" "11111111111111111111111111111111111111111111111111" "0000<ETX><CR> taken ACK <ACK "
                  "<EOT EOT <ACK end:Completed"},
        TurnOrder{"VersionEndsWithEotAfterTheScalesAck",
                  [] {
                      // In the frames here the version reply's ETX sits at byte 9 plus the length.
                      // In "\x02  299vv000\x03\r" the length is 2, so the ETX is byte 11. The byte
                      // after it must also be in, as the pending case in FrameReaderTest shows.
                      RecordKind version = ReceiveKind(NetworkFrameReader('9', '9', 10, 1));
                      // EotAndComplete answers the scale's ACK after the reply with EOT and
                      // completes. No EOT from the scale is needed.
                      version.ackAmidFrames = AckAmidFrames::EotAndComplete;
                      return Line(NetworkVersionLink(), {version});
                  },
                  [](Line& l) { l.Scale(ACK); l.Scale("\x02  299vv000\x03\r"); l.Scale(ACK); },
                  "ENQ <ACK REQ <<STX>  299vv000<ETX><CR> taken ACK <ACK EOT end:Completed"}),
    [](const ::testing::TestParamInfo<TurnOrder>& info) { return std::string(info.param.name); });

// However the scale's bytes are cut, the first read of them that is not
// pending gives the verdict, and the end, that the whole frame gets.
TEST(FrameReaderTest, EveryCutOfAFrameGetsTheVerdictOfTheWhole)
{
    using State = FrameRead::State;
    // The PLU reply reader. In the cases below its ETX is at byte 10 plus the length. With length
    // 6 that is byte 16.
    const FrameReader plu = NetworkFrameReader('1', '6', 11, 0);
    // The version reader, which also needs a byte after its ETX.
    const FrameReader version = NetworkFrameReader('9', '9', 10, 1);
    // The 52 key bytes of a key block: "00" and fifty '1'.
    const QByteArray keys = "00" + QByteArray(50, '1');
    struct Case {
        const char* name;
        FrameReader read;
        QByteArray frame;
        State whole;
    };
    // Every case is read whole first, then cut after each byte.
    const std::vector<Case> cases{
        {"reply with an ETX in its data", plu, "\x02  616ab\x03" "def0000\x03", State::Whole},
        {"reply with ETXs in its data and its check", plu, "\x02  3160\x03\x03\x03\x03\x03\x03\x03", State::Whole},
        {"reply whose length puts the ETX too soon", plu, "\x02  216ab\x03" "def0000\x03", State::Refused},
        {"reply grown past its length", plu, "\x02  016x0000xy", State::Refused},
        {"reply of another command", plu, "\x02  617ab\x03" "def0000\x03", State::Refused},
        {"reply without STX", plu, "x  616ab\x03" "def0000\x03", State::Refused},
        {"version reply with an ETX in its data", version, "\x02  899v\x03" "vvvvvv000\x03\r", State::Whole},
        {"version reply without its byte after the ETX", version, "\x02  299vv000\x03", State::Pending},
        {"key block with an ETX behind its keys", ReadSpeedKeyBlock,
         "\x02 5435" + keys + "\x03x0000\x03\r", State::Whole},
        {"key block with an ETX in its keys", ReadSpeedKeyBlock,
         "\x02 5235" + keys.left(20) + "\x03" + keys.mid(21) + "0000\x03", State::Refused},
        {"key block whose length is no number", ReadSpeedKeyBlock, "\x02 x235" + keys + "0000\x03", State::Refused},
    };
    for (const Case& c : cases) {
        // The verdict on the full frame, which every cut must agree with.
        const FrameRead whole = c.read(c.frame);
        EXPECT_EQ(int(whole.state), int(c.whole)) << c.name;
        // The first cut that is no longer pending must give the same state and the same end as the
        // whole frame. A reader that refuses a prefix would otherwise NAK a frame it would have
        // taken. A reader that accepts a prefix early would answer before the end it later
        // reports.
        for (int cut = 1; cut < c.frame.size(); ++cut) {
            const FrameRead part = c.read(c.frame.left(cut));
            if (part.state == State::Pending)
                continue;
            EXPECT_EQ(int(part.state), int(whole.state)) << c.name << ", cut after " << cut;
            EXPECT_EQ(part.end, whole.end) << c.name << ", cut after " << cut;
            // Later cuts are not checked. In the conversation the first verdict is the one that
            // gets answered.
            break;
        }
    }
}

TEST(RecordConversationTest, KindSwitchKeepsTheTenMillisecondGap)
{
    // Two send kinds of one record each, on a link whose kind switch keeps 10 ms.
    Line line(NetworkEngineLink(), {SendKind(1, "a"), SendKind(1, "b")});
    line.Start();
    // The ACK to the ENQ sends a0.
    line.Scale(ACK);
    // The ACK to a0 ends kind a with EOT. The ENQ of kind b follows after the pause.
    line.Scale(ACK);
    line.Settle();
    const auto times = line.WriteTimes(); // ENQ a0 EOT ENQ
    ASSERT_EQ(times.size(), 4u);
    // The gap is measured from the EOT that closes a to the ENQ that opens b.
    EXPECT_GE(times[3] - times[2], 10ms);
}

// The serial scale closes a kind with its EOT: the second before the next
// ENQ runs from that EOT, not from the program's ACK before it.
TEST(RecordConversationTest, SerialPauseBeforeTheNextKindCountsFromTheScalesEot)
{
    // Two receive kinds on the serial link, whose 1000 ms kind gap counts from the scale's end.
    Line line(SerialReceiveLink(), {ReceiveKind(ReadSerialFrame, "K1"), ReceiveKind(ReadSerialFrame, "K2")});
    line.Start();
    line.Scale(ACK);
    // Taken and ACKed. That ACK is the program's write at times[2].
    line.Scale(SerialRecord("x"));
    // The settle pause of 2 s runs first, then 500 ms more. The EOT comes well after the ACK, so a
    // gap counted from the ACK would be visibly shorter.
    line.Scale(EOT, 500ms);
    const Time eotAt = line.Now();
    line.Settle();
    const auto times = line.WriteTimes(); // ENQ K1 ACK ENQ
    ASSERT_EQ(times.size(), 4u);
    // Exactly one second after the scale's EOT, not after the program's ACK.
    EXPECT_EQ(times[3] - eotAt, 1s);
}

TEST(RecordConversationTest, TheTimeOutCountsFromTheLastBytesAndNeverEndsEarly)
{
    // A 200 ms time-out turns off the settle pause, so Scale adds only its own 1 ms default delay.
    Line line(NetworkEngineLink(), {SendKind(1, "a")}, 200ms);
    line.Start();
    // At 150 ms, still 50 ms short of the time-out, which counts from the ENQ at 0.
    line.Wait(150ms);
    line.Scale(ACK); // at 150 ms: the time-out counts again from here
    // At 349 ms, one millisecond before the time-out that counts from the ACK at 150.
    line.Wait(199ms);
    EXPECT_TRUE(line.Conv().Running());
    // At 350 ms the time-out ends the conversation. NetworkEngine sends no EOT after a time-out,
    // so the transcript ends with a0.
    line.Wait(1ms);
    EXPECT_FALSE(line.Conv().Running());
    EXPECT_EQ(line.Transcript().toStdString(), "ENQ <ACK a0 end:TimedOut");
}

TEST(RecordConversationTest, ATrickleWithoutEndRunsIntoTheResendLimit)
{
    // A receive with a 200 ms time-out. A byte every 100 ms keeps restarting it, so it can never
    // end the conversation.
    Line line(NetworkWindowLink(), {ReceiveKind(NetworkFrameReader('1', '6', 11, 0))}, 200ms);
    line.Start();
    line.Scale(ACK);
    // A scale that writes a byte every 100 ms and never closes its frame.
    for (int i = 0; i < 200 && line.Conv().Running(); ++i)
        line.Scale(i % 20 == 0 ? QByteArray("\x02  5") : QByteArray("9"), 100ms);
    EXPECT_FALSE(line.Conv().Running());
    // GaveUp, not TimedOut. The bytes kept the time-out from expiring, and the refusals ended it
    // instead.
    EXPECT_EQ(line.Conv().EndingReason(), Ending::GaveUp);
}

TEST(RecordConversationTest, SerialTimeOutSendsItsEotsTenMillisecondsApart)
{
    // The serial send link with a 100 ms time-out. It closes a time-out with two EOTs.
    Line line(SerialSendAllLink(), {SendKind(1, "a")}, 100ms);
    line.Start();
    // No scale answer. The ENQ at 0 times out at 100 ms, and the second EOT follows before 200.
    line.Wait(200ms);
    EXPECT_EQ(line.Transcript().toStdString(), "ENQ EOT EOT end:TimedOut");
    const auto times = line.WriteTimes();
    ASSERT_EQ(times.size(), 3u);
    EXPECT_EQ(times[1], Time(100ms));
    // The link's 10 ms EOT gap lies between the two closing EOTs.
    EXPECT_GE(times[2] - times[1], 10ms);
}

TEST(RecordConversationTest, ConnectTimeOutAndTheEnqAfterTheConnect)
{
    // No Start here. Connecting begins the connect wait at 0, and the 100 ms time-out also bounds
    // the connect.
    Line line(NetworkWindowLink(), {SendKind(1, "a")}, 100ms);
    line.Conv().Connecting(Time{0});
    // At 99 ms the connect is still awaited.
    line.Wait(99ms);
    EXPECT_TRUE(line.Conv().Running());
    line.Wait(1ms);
    // At 100 ms the connect has not happened, so the ending is ConnectFailed with no write at all.
    EXPECT_EQ(line.Conv().EndingReason(), Ending::ConnectFailed);

    Line late(NetworkWindowLink(), {SendKind(1, "a")}, 100ms);
    late.Conv().Connecting(Time{0});
    // Connected at 5 ms. NetworkWindow waits 10 ms after the connect, so the ENQ is due at 15 ms.
    late.Conv().Connected(Time(5ms));
    late.Wait(14ms);
    // At 14 ms nothing has been written.
    EXPECT_EQ(late.Transcript().toStdString(), "");
    late.Wait(1ms);
    // At 15 ms the ENQ goes out.
    EXPECT_EQ(late.Transcript().toStdString(), "ENQ");
}

TEST(RecordConversationTest, ARecordThatCannotBeBuiltEndsWithItsReason)
{
    RecordKind kind;
    kind.count = 1;
    // Every build fails with an error that carries the text "no such row".
    kind.build = [](int) { return BuiltRecord{{}, AppError(ErrNo::Unnumbered, QStringLiteral("no such row"))}; };
    Line line(NetworkEngineLink(), {kind});
    line.Start();
    // The ACK to the ENQ asks for the first record, whose build fails. NetworkEngine sends no EOT
    // for a record it could not build.
    line.Scale(ACK);
    ASSERT_FALSE(line.Outputs().empty());
    EXPECT_EQ(line.Outputs().back().type, Output::Type::Ended);
    EXPECT_EQ(line.Outputs().back().ending, Ending::Failed);
    // The error text becomes the ending's reason.
    EXPECT_EQ(line.Outputs().back().reason, QStringLiteral("no such row"));
}

TEST(RecordConversationTest, ALostLinkEndsOnceAndNothingFollows)
{
    Line line(NetworkEngineLink(), {SendKind(2, "a")});
    line.Start();
    // The link is lost at 1 ms. The Ended output waits in the conversation until the next Collect,
    // which is why "end:LinkLost" follows "<ACK" in the transcript.
    line.Conv().LinkLost(Time(1ms), QStringLiteral("connection lost"));
    // The ACK is logged but gets no answer from an ended conversation.
    line.Scale(ACK);
    // A second loss adds no second ending.
    line.Conv().LinkLost(Time(3ms));
    // A minute of clock brings no further deadline or write.
    line.Wait(60s);
    EXPECT_EQ(line.Transcript().toStdString(), "ENQ <ACK end:LinkLost");
    EXPECT_EQ(line.Endings(), 1);
    EXPECT_EQ(line.Conv().EndingReason(), Ending::LinkLost);
}

} // namespace

namespace {

// A scale that closes the link ends the conversation at once, also with no
// time-out at all; what it sent before was judged first.
TEST(RecordConversationTest, AClosedLinkEndsAtOnceWhateverTheTimeOut)
{
    // Both a zero time-out and a 2 s one, the zero one also without the settle pause.
    for (Span timeout : {Span{0}, Span{2s}}) {
        SCOPED_TRACE(timeout.count());
        // A send kind of two records. The first ACK sends a0, and PeerClosed comes before a1.
        Line line(NetworkEngineLink(), {SendKind(2, "a")}, timeout);
        line.Start();
        line.Scale(ACK);
        // The close comes in at the current clock time.
        line.Conv().PeerClosed(line.Now());
        // The ending takes effect inside PeerClosed, before any further bytes.
        EXPECT_FALSE(line.Conv().Running());
        line.Scale(ACK); // nothing of it is answered any more
        // "end:Closed" follows the second "<ACK" only because Collect first runs after Scale. The
        // ACK itself got no answer.
        EXPECT_EQ(line.Transcript().toStdString(), "ENQ <ACK a0 <ACK end:Closed");
        EXPECT_EQ(line.Conv().EndingReason(), Ending::Closed);
        EXPECT_EQ(line.Endings(), 1);
        // No deadline is left, so nothing more can fire.
        EXPECT_EQ(line.Conv().NextDeadline(), std::nullopt);
    }
}

TEST(RecordConversationTest, AClosedLinkAfterTheEndingChangesNothing)
{
    Line line(NetworkEngineLink(), {SendKind(1, "a")});
    line.Start();
    // The ACK to the ENQ sends a0.
    line.Scale(ACK);
    line.Scale(ACK); // the last record taken: EOT, completed
    // A close after the conversation has completed arrives at an ended conversation.
    line.Conv().PeerClosed(line.Now());
    // The earlier reason stands, and no second ending is counted.
    EXPECT_EQ(line.Conv().EndingReason(), Ending::Completed);
    EXPECT_EQ(line.Endings(), 1);
}

// The EOTs of an ending cannot go any more: it ends with its own reason.
TEST(RecordConversationTest, AClosedLinkWhileTheClosingEotsGoKeepsTheEnding)
{
    // The serial send link closes a time-out with two EOTs, 10 ms apart.
    Line line(SerialSendAllLink(), {SendKind(1, "a")}, 100ms);
    line.Start();
    // At 100 ms the time-out has sent the first EOT. The second is still due at 110.
    line.Wait(100ms); // the time-out: EOT, and 10 ms later the second
    // The close comes while the second EOT is still pending.
    line.Conv().PeerClosed(line.Now());
    EXPECT_FALSE(line.Conv().Running());
    // The ACK after the close gets no answer, and the reason stays TimedOut.
    line.Scale(ACK);
    EXPECT_EQ(line.Conv().EndingReason(), Ending::TimedOut);
    EXPECT_EQ(line.Endings(), 1);
}

// A record that cannot be built ends with its error, number and words, for
// the box the window shows after the ending.
TEST(RecordConversationTest, AnEndingByARecordNotBuiltCarriesItsError)
{
    RecordKind kind;
    kind.count = 1;
    // The failed build carries an error number and a description. The ending passes both on in
    // notBuilt.
    kind.build = [](int) { return BuiltFrame{QByteArray(), AppError(ErrNo::FileNotFound, "LABEL.FMT")}; };
    Line line(NetworkEngineLink(), {kind});
    line.Start();
    // The ACK to the ENQ triggers the build that fails.
    line.Scale(ACK);
    ASSERT_FALSE(line.Outputs().empty());
    // The last output is the ending. Nothing follows a failed build here.
    const Output& ended = line.Outputs().back();
    EXPECT_EQ(ended.ending, Ending::Failed);
    ASSERT_TRUE(ended.notBuilt.has_value());
    EXPECT_EQ(ended.notBuilt->number(), ErrNo::FileNotFound);
    // The words are carried unchanged.
    EXPECT_EQ(ended.notBuilt->description(), "LABEL.FMT");
}

// A step of the owner's that takes its time (a slow disk, a database that
// refuses): its answer leaves when it has returned and the time-out counts
// from there, since nothing of the scale could be heard while it ran.
TEST(RecordConversationTest, WhatFollowsASlowStepCountsFromItsEnd)
{
    // How long the next step of take lasts on the step clock. It is set inside take and read once.
    Span stepTakes{0};
    RecordKind kind = ReceiveKind(ReadSerialFrame, "K1");
    // take reports that the step took 300 ms and answers ACK.
    kind.take = [&](const QByteArray&) {
        stepTakes = 300ms;
        return Answer::Ack;
    };
    // A 100 ms time-out turns off the settle pause, so the frame comes in 1 ms after the ACK.
    Line line(SerialReceiveLink(), {kind}, 100ms);
    // The step clock gives now_ plus the pending step time. std::exchange reads it and zeros it in
    // one go, so only the reading right after the slow take is 300 ms later.
    line.Conv().SetStepClock([&] { return line.Now() + std::exchange(stepTakes, Span{0}); });
    line.Start();
    // The ACK to the ENQ brings the request K1.
    line.Scale(ACK);
    line.Scale(SerialRecord("1234"));
    const Time frameAt = line.Now();
    // The ACK leaves only when the 300 ms step has returned.
    EXPECT_EQ(line.WriteTimes().back(), frameAt + 300ms); // the ACK
    // The 100 ms time-out counts from the step's end: 300 plus 100.
    EXPECT_EQ(line.Conv().NextDeadline(), frameAt + 400ms);
    // At 399 ms after the frame, one millisecond before the time-out, nothing has ended yet.
    line.Wait(399ms);
    EXPECT_EQ(line.Endings(), 0);
    line.Wait(1ms);
    EXPECT_EQ(line.Conv().EndingReason(), Ending::TimedOut);
}

// What a step could not keep travels with the ending, the latest failure,
// whatever the ending is; the step itself shows nothing.
TEST(RecordConversationTest, AFailureOfAStepTravelsWithTheEnding)
{
    // Each case sets up one kind of step failure and names the ending it should reach. It also
    // gives the text of the one failure that ending should carry.
    struct Case {
        const char* name;
        std::function<void(RecordKind&, int& steps)> arrange;
        Ending ending;
        const char* notKept;
    };
    const Case cases[] = {
        {"refused frames until the resend limit",
         [](RecordKind& kind, int& steps) {
             // Every frame is refused with an error numbered by its step. The fourth frame brings
             // the give-up, so the latest error is "disk full 4".
             kind.take = [&steps](const QByteArray&) {
                 return Verdict{Answer::Nak, AppError(0, "disk full " + QString::number(++steps))};
             };
         },
         Ending::GaveUp, "disk full 4"},
        {"a kind that could not be kept",
         [](RecordKind& kind, int& steps) {
             // The kind is not kept after the scale's EOT. The single call makes the failure
             // "read-only file 1", and the conversation ends Failed.
             kind.complete = [&steps](std::optional<AppError>& failure) {
                 failure = AppError(0, "read-only file " + QString::number(++steps));
                 return false;
             };
         },
         Ending::Failed, "read-only file 1"},
        {"a frame refused once, then kept",
         [](RecordKind& kind, int& steps) {
             // The first frame is answered with ACK and an error "busy". The later frames are
             // plain ACKs. The conversation completes, but it still carries that earlier failure.
             kind.take = [&steps](const QByteArray&) -> Verdict {
                 if (++steps == 1)
                     return {Answer::Ack, AppError(0, "busy")};
                 return Answer::Ack;
             };
         },
         Ending::Completed, "busy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The step count is captured by reference in the arranged functions. It lives until the
        // end of this loop pass, which outlasts the Line built below.
        int steps = 0;
        RecordKind kind = ReceiveKind(ReadSerialFrame, "K1");
        c.arrange(kind, steps);
        Line line(SerialReceiveLink(), {kind});
        line.Start();
        // The ACK to the ENQ brings the request K1.
        line.Scale(ACK);
        // Up to four records. In the first case the fourth refusal ends the conversation and the
        // loop stops there.
        for (int i = 0; i < 4 && line.Conv().Running(); ++i)
            line.Scale(SerialRecord("1234"));
        // The scale's EOT closes a kind that is still running. For the second case this is where
        // complete fails.
        if (line.Conv().Running())
            line.Scale(EOT);
        if (line.Conv().Running())
            line.Scale(ACK); // to an EOT of ours, where the link answers the scale's
        line.Settle();
        // Exactly one ending in every case, whichever way it came.
        ASSERT_EQ(line.Endings(), 1);
        const Output& ended = line.Outputs().back();
        EXPECT_EQ(ended.ending, c.ending);
        EXPECT_FALSE(ended.notBuilt.has_value());
        // notKept carries only the latest failure, never a build error.
        ASSERT_TRUE(ended.notKept.has_value());
        EXPECT_EQ(ended.notKept->description().toStdString(), c.notKept);
        // EndingFailures gathers the failures the ending carries. Here there is one, from notKept.
        EXPECT_EQ(EndingFailures(ended).size(), 1u);
    }
}

TEST(RecordConversationTest, ALinkLostWhileTheClosingEotsGoStillEndsOnce)
{
    // Two EOTs close the serial time-out, 10 ms apart.
    Line line(SerialSendAllLink(), {SendKind(1, "a")}, 100ms);
    line.Start();
    // At 100 ms the time-out sends the first EOT, with the second still due.
    line.Wait(100ms); // the time-out: EOT, and 10 ms later the second
    // The link is lost between the two closing EOTs.
    line.Conv().LinkLost(line.Now());
    line.Wait(1s);
    EXPECT_FALSE(line.Conv().Running());
    // The time-out came first, so its reason stays. The loss adds no ending of its own.
    EXPECT_EQ(line.Conv().EndingReason(), Ending::TimedOut);
    // The second EOT's deadline is gone, so the pending EOT never goes.
    EXPECT_EQ(line.Conv().NextDeadline(), std::nullopt);
}

} // namespace

namespace {

// Every link's row, each rule beside the turns the link takes: how it runs
// through, what a scale that refuses with EOT gets, what one that refuses
// with NAK until the resend limit gets, and what a silent one gets. A
// changed rule shows here, in the row's fields and in its turns.
QString RowFields(const LinkRules& r)
{
    // Truncates each span to whole milliseconds. The 1000 ms kind gap prints as "1000ms".
    const auto ms = [](Span s) {
        return QString::number(std::chrono::duration_cast<std::chrono::milliseconds>(s).count()) + "ms";
    };
    const auto yes = [](bool b) { return QString::fromLatin1(b ? "yes" : "no"); };
    // Five lines of fields per row, in the order the expected table lists them. An empty
    // frameStarts prints "any"; otherwise its bytes appear through Token.
    return QStringList{
        "  gaps: frame " + ms(r.frameGap) + ", send kind " + ms(r.sendKindGap) + ", receive kind " +
            ms(r.receiveKindGap) + ", eot " + ms(r.eotGap) + ", enq after connect " + ms(r.enqAfterConnect),
        "  send: enqBeforeEachRecord " + yes(r.enqBeforeEachRecord) + ", eotRefusesFrame " + yes(r.eotRefusesFrame) +
            ", eotsAfterRefusedFrame " + QString::number(r.eotsAfterRefusedFrame) + ", eotsAfterUnbuiltRecord " +
            QString::number(r.eotsAfterUnbuiltRecord) + ", eotsAfterNakToStream " +
            QString::number(r.eotsAfterNakToStream) + ", eotsClosingSend " + QString::number(r.eotsClosingSend),
        "  receive: ackScaleEnq " + yes(r.ackScaleEnq) + ", frameStarts " + (r.frameStarts.isEmpty() ? QStringLiteral("any") : Token(r.frameStarts)) +
            ", answerScaleEot " + yes(r.answerScaleEot) + ", kindGapFromScaleEnd " + yes(r.kindGapFromScaleEnd) +
            ", eotsClosingReceive " + QString::number(r.eotsClosingReceive),
        "  receive endings: eotsAfterRefusedKind " + QString::number(r.eotsAfterRefusedKind) +
            ", eotsAfterFailedKind " + QString::number(r.eotsAfterFailedKind) + ", eotsAfterUnbuiltRequest " +
            QString::number(r.eotsAfterUnbuiltRequest) + ", eotsAfterFinalReply " +
            QString::number(r.eotsAfterFinalReply),
        "  endings: eotsAfterTimeout " + QString::number(r.eotsAfterTimeout) + ", eotsAfterGiveUp " +
            QString::number(r.eotsAfterGiveUp),
    }
        .join('\n');
}

// What each link runs: its kinds, and the scale's answers when all goes well.
struct LinkTurns {
    // Built afresh for each run, so no state of a function object passes from one Line to the
    // next.
    std::function<std::vector<RecordKind>()> kinds;
    // The scale's part when everything goes well.
    std::function<void(Line&)> play;
};

// Maps a row name to its kinds and its happy-path play. Any name not listed, here NetworkWindow,
// gets the PLU reply receive.
LinkTurns TurnsOf(const QString& row)
{
    // Sends ACKs until 12 have gone, or until the conversation stops running or reports Closing.
    // The closing EOTs then run out in Settle without an ACK sent into them.
    const auto acks = [](Line& l) {
        for (int i = 0; i < 12 && l.Conv().Running() && !l.Conv().Closing(); ++i)
            l.Scale(ACK);
    };
    // Builds send kinds named a, b, … with the given counts. {2, 1} gives a0 and a1, then b0.
    const auto sends = [](std::vector<int> counts) {
        return [counts] {
            std::vector<RecordKind> kinds;
            for (size_t k = 0; k < counts.size(); ++k)
                kinds.push_back(SendKind(counts[k], QString(QChar('a' + int(k)))));
            return kinds;
        };
    };
    // Both rows run two kinds, the first with two records and the second with one.
    if (row == "SerialSendAll" || row == "NetworkEngine")
        return {sends({2, 1}), acks};
    if (row == "SerialSendSelect")
        return {sends({2}), acks};
    if (row == "SerialLabel")
        return {sends({1}), acks};
    // The scale's ACK brings K1. The scale's ENQ gets ACK, then come one record and the scale's
    // EOT.
    if (row == "SerialReceive")
        return {[] { return std::vector<RecordKind>{ReceiveKind(ReadSerialFrame, "K1")}; },
                [](Line& l) { l.Scale(ACK); l.Scale(ENQ); l.Scale(SerialRecord("x")); l.Scale(EOT); }};
    if (row == "NetworkVersion")
        return {[] {
                    // The version kind as in the turn orders, with eotAfterRequestRefuses also
                    // set.
                    RecordKind version = ReceiveKind(NetworkFrameReader('9', '9', 10, 1));
                    version.ackAmidFrames = AckAmidFrames::EotAndComplete;
                    version.eotAfterRequestRefuses = true;
                    return std::vector<RecordKind>{version};
                },
                [](Line& l) { l.Scale(ACK); l.Scale("\x02  299vv000\x03\r"); l.Scale(ACK); }};
    // One key block that the scale's EOT closes. In this play no ACK comes between blocks.
    if (row == "KeyExchange")
        return {[] { return std::vector<RecordKind>{ReceiveKind(ReadSpeedKeyBlock)}; },
                [](Line& l) {
                    l.Scale(ACK);
                    l.Scale("\x02" " 52" "35" "00" + QByteArray(50, '1') + "0000\x03\r");
                    l.Scale(EOT);
                    l.Scale(ACK);
                }};
    return {[] { return std::vector<RecordKind>{ReceiveKind(NetworkFrameReader('1', '6', 11, 0))}; },
            [](Line& l) { l.Scale(ACK); l.Scale(PluFrame("abc")); l.Scale(EOT); l.Scale(ACK); }};
}

// Runs the row's four plays, each on a fresh Line. They are the happy path, an EOT to the ENQ,
// NAKs until the conversation stops or four have gone, and silence. Silence uses a 100 ms time-out
// with 300 ms of waiting, so it ends well inside the wait.
QString RowTurns(const char* name, const LinkRules& rules)
{
    const LinkTurns turns = TurnsOf(QString::fromLatin1(name));
    // Each run calls turns.kinds() again, so state inside the kinds starts anew.
    const auto run = [&](const std::function<void(Line&)>& play, Span timeout) {
        Line line(rules, turns.kinds(), timeout);
        line.Start();
        play(line);
        line.Settle();
        return line.Transcript();
    };
    return QStringList{
        "  done:    " + run(turns.play, 30s),
        "  EOT:     " + run([](Line& l) { l.Scale(EOT); }, 30s),
        "  NAKs:    " + run([](Line& l) { for (int i = 0; i < 4 && l.Conv().Running(); ++i) l.Scale(NAK); }, 30s),
        "  silent:  " + run([](Line& l) { l.Wait(300ms); }, 100ms),
    }
        .join('\n');
}

// Pins every row's rule fields together with the transcripts those rules produce. Some rows end
// without an ending word. SerialReceive drops NAKs, because they are not among its frame starts.
// NetworkEngine answers an EOT at the ENQ with a new ENQ.
TEST(LinkRowsTest, EachRowsRulesBesideItsTurns)
{
    QStringList table;
    for (const NamedLinkRules& row : AllLinkRows())
        table << QString::fromLatin1(row.name) + '\n' + RowFields(row.rules) + '\n' + RowTurns(row.name, row.rules);
    const char* expected = R"(SerialSendAll
  gaps: frame 0ms, send kind 10ms, receive kind 1000ms, eot 10ms, enq after connect 0ms
  send: enqBeforeEachRecord yes, eotRefusesFrame yes, eotsAfterRefusedFrame 1, eotsAfterUnbuiltRecord 1, eotsAfterNakToStream 1, eotsClosingSend 2
  receive: ackScaleEnq yes, frameStarts any, answerScaleEot no, kindGapFromScaleEnd yes, eotsClosingReceive 2
  receive endings: eotsAfterRefusedKind 2, eotsAfterFailedKind 2, eotsAfterUnbuiltRequest 0, eotsAfterFinalReply 0
  endings: eotsAfterTimeout 2, eotsAfterGiveUp 1
  done:    ENQ <ACK a0 <ACK ENQ <ACK a1 <ACK ENQ <ACK EOT ENQ <ACK b0 <ACK ENQ <ACK EOT EOT end:Completed
  EOT:     ENQ <EOT EOT end:Refused
  NAKs:    ENQ <NAK ENQ <NAK ENQ <NAK ENQ <NAK EOT end:GaveUp
  silent:  ENQ EOT EOT end:TimedOut
SerialSendSelect
  gaps: frame 0ms, send kind 10ms, receive kind 1000ms, eot 10ms, enq after connect 0ms
  send: enqBeforeEachRecord yes, eotRefusesFrame yes, eotsAfterRefusedFrame 1, eotsAfterUnbuiltRecord 1, eotsAfterNakToStream 1, eotsClosingSend 1
  receive: ackScaleEnq yes, frameStarts any, answerScaleEot no, kindGapFromScaleEnd yes, eotsClosingReceive 1
  receive endings: eotsAfterRefusedKind 2, eotsAfterFailedKind 2, eotsAfterUnbuiltRequest 0, eotsAfterFinalReply 0
  endings: eotsAfterTimeout 1, eotsAfterGiveUp 1
  done:    ENQ <ACK a0 <ACK ENQ <ACK a1 <ACK ENQ <ACK EOT end:Completed
  EOT:     ENQ <EOT EOT end:Refused
  NAKs:    ENQ <NAK ENQ <NAK ENQ <NAK ENQ <NAK EOT end:GaveUp
  silent:  ENQ EOT end:TimedOut
SerialLabel
  gaps: frame 0ms, send kind 10ms, receive kind 1000ms, eot 10ms, enq after connect 0ms
  send: enqBeforeEachRecord no, eotRefusesFrame yes, eotsAfterRefusedFrame 1, eotsAfterUnbuiltRecord 1, eotsAfterNakToStream 1, eotsClosingSend 2
  receive: ackScaleEnq yes, frameStarts any, answerScaleEot no, kindGapFromScaleEnd yes, eotsClosingReceive 2
  receive endings: eotsAfterRefusedKind 2, eotsAfterFailedKind 2, eotsAfterUnbuiltRequest 0, eotsAfterFinalReply 0
  endings: eotsAfterTimeout 2, eotsAfterGiveUp 1
  done:    ENQ <ACK a0 <ACK EOT EOT end:Completed
  EOT:     ENQ <EOT EOT end:Refused
  NAKs:    ENQ <NAK ENQ <NAK ENQ <NAK ENQ <NAK EOT end:GaveUp
  silent:  ENQ EOT EOT end:TimedOut
SerialReceive
  gaps: frame 0ms, send kind 10ms, receive kind 1000ms, eot 10ms, enq after connect 0ms
  send: enqBeforeEachRecord yes, eotRefusesFrame yes, eotsAfterRefusedFrame 1, eotsAfterUnbuiltRecord 1, eotsAfterNakToStream 1, eotsClosingSend 2
  receive: ackScaleEnq yes, frameStarts <ESC><ENQ><ACK><EOT>, answerScaleEot no, kindGapFromScaleEnd yes, eotsClosingReceive 2
  receive endings: eotsAfterRefusedKind 2, eotsAfterFailedKind 2, eotsAfterUnbuiltRequest 0, eotsAfterFinalReply 0
  endings: eotsAfterTimeout 2, eotsAfterGiveUp 2
  done:    ENQ <ACK K1 <ENQ ACK <<ESC>50001x00<CR> taken ACK <EOT EOT EOT end:Completed
  EOT:     ENQ <EOT EOT EOT end:Refused
  NAKs:    ENQ <NAK <NAK <NAK <NAK
  silent:  ENQ EOT EOT end:TimedOut
NetworkEngine
  gaps: frame 1ms, send kind 10ms, receive kind 10ms, eot 10ms, enq after connect 0ms
  send: enqBeforeEachRecord no, eotRefusesFrame no, eotsAfterRefusedFrame 0, eotsAfterUnbuiltRecord 0, eotsAfterNakToStream 1, eotsClosingSend 1
  receive: ackScaleEnq no, frameStarts any, answerScaleEot yes, kindGapFromScaleEnd no, eotsClosingReceive 0
  receive endings: eotsAfterRefusedKind 0, eotsAfterFailedKind 0, eotsAfterUnbuiltRequest 0, eotsAfterFinalReply 0
  endings: eotsAfterTimeout 0, eotsAfterGiveUp 0
  done:    ENQ <ACK a0 <ACK a1 <ACK EOT ENQ <ACK b0 <ACK EOT end:Completed
  EOT:     ENQ <EOT ENQ
  NAKs:    ENQ <NAK ENQ <NAK ENQ <NAK ENQ <NAK end:GaveUp
  silent:  ENQ end:TimedOut
NetworkWindow
  gaps: frame 1ms, send kind 10ms, receive kind 10ms, eot 10ms, enq after connect 10ms
  send: enqBeforeEachRecord no, eotRefusesFrame no, eotsAfterRefusedFrame 1, eotsAfterUnbuiltRecord 1, eotsAfterNakToStream 1, eotsClosingSend 1
  receive: ackScaleEnq no, frameStarts any, answerScaleEot yes, kindGapFromScaleEnd no, eotsClosingReceive 0
  receive endings: eotsAfterRefusedKind 1, eotsAfterFailedKind 0, eotsAfterUnbuiltRequest 0, eotsAfterFinalReply 0
  endings: eotsAfterTimeout 0, eotsAfterGiveUp 1
  done:    ENQ <ACK REQ <<STX>  316abc0000<ETX> taken ACK <EOT EOT <ACK end:Completed
  EOT:     ENQ <EOT EOT end:Refused
  NAKs:    ENQ <NAK ENQ <NAK ENQ <NAK ENQ <NAK EOT end:GaveUp
  silent:  ENQ end:TimedOut
NetworkVersion
  gaps: frame 1ms, send kind 10ms, receive kind 10ms, eot 10ms, enq after connect 10ms
  send: enqBeforeEachRecord no, eotRefusesFrame no, eotsAfterRefusedFrame 1, eotsAfterUnbuiltRecord 1, eotsAfterNakToStream 1, eotsClosingSend 1
  receive: ackScaleEnq no, frameStarts any, answerScaleEot yes, kindGapFromScaleEnd no, eotsClosingReceive 0
  receive endings: eotsAfterRefusedKind 0, eotsAfterFailedKind 0, eotsAfterUnbuiltRequest 0, eotsAfterFinalReply 0
  endings: eotsAfterTimeout 0, eotsAfterGiveUp 1
  done:    ENQ <ACK REQ <<STX>  299vv000<ETX><CR> taken ACK <ACK EOT end:Completed
  EOT:     ENQ <EOT end:Refused
  NAKs:    ENQ <NAK ENQ <NAK ENQ <NAK ENQ <NAK EOT end:GaveUp
  silent:  ENQ end:TimedOut
KeyExchange
  gaps: frame 1ms, send kind 10ms, receive kind 10ms, eot 10ms, enq after connect 10ms
  send: enqBeforeEachRecord no, eotRefusesFrame no, eotsAfterRefusedFrame 1, eotsAfterUnbuiltRecord 1, eotsAfterNakToStream 1, eotsClosingSend 1
  receive: ackScaleEnq no, frameStarts any, answerScaleEot yes, kindGapFromScaleEnd no, eotsClosingReceive 0
  receive endings: eotsAfterRefusedKind 1, eotsAfterFailedKind 0, eotsAfterUnbuiltRequest 0, eotsAfterFinalReply 0
  endings: eotsAfterTimeout 0, eotsAfterGiveUp 1
  done:    ENQ <ACK REQ <<STX> 523500111111111111111111111111111111111111111111111111110000<ETX><CR> taken ACK <EOT EOT <ACK end:Completed
  EOT:     ENQ <EOT EOT end:Refused
  NAKs:    ENQ <NAK ENQ <NAK ENQ <NAK ENQ <NAK EOT end:GaveUp
  silent:  ENQ end:TimedOut)";
    // The whole table is compared as one string. A changed rule shows in the field line and in
    // every turn it alters.
    EXPECT_EQ(table.join('\n').toStdString(), expected);
}

} // namespace
