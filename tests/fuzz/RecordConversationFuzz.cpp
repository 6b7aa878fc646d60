// libFuzzer target: the record conversation against a scale that answers
// anything, in any pieces, at any time. The input picks the link and the
// transfer, then is read as a script: bytes from the scale (canned answers,
// frames, or raw bytes, whole or split), clock ticks, timer calls at any
// moment (also too early), a lost link; the transfer's own steps (building
// a record, taking a frame) may take their time. Whatever comes:
// - it ends exactly once, and a silent scale ends it within the time-out
//   and the resend limit; nothing is written after the ending;
// - no frame of the scale gets two answers: one arrival is answered at most
//   once, a timer never answers, a lone line end is never answered;
// - no two frames leave sooner than the link's gap, the ENQ after a kind's
//   EOT not sooner than the kind gap; nothing is asked for in the past;
// - a time-out never ends it before the time-out has passed since the last
//   bytes, and no frame of the scale is waited for past its own length.
#include "protocol/RecordConversation.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QByteArray>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace conversation;
using namespace std::chrono_literals;

namespace {

constexpr char kEot = 0x04, kEnq = 0x05, kAck = 0x06, kNak = 0x15;

class Script {
public:
    Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    QByteArray Bytes(int n)
    {
        QByteArray out;
        while (n-- > 0 && More())
            out.append(char(Byte()));
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

RecordKind Sending(int count, bool streamed)
{
    RecordKind kind;
    kind.count = count;
    kind.streamed = streamed;
    kind.build = [](int k) { return BuiltRecord{QByteArray("\x02rec") + QByteArray::number(k) + "\x03", {}}; };
    return kind;
}

RecordKind Receiving(FrameReader reader, AckAmidFrames ack, bool acceptAll)
{
    RecordKind kind;
    kind.direction = RecordKind::Direction::Receive;
    kind.request = [] { return BuiltRecord{QByteArray("\x02req\x03"), {}}; };
    kind.read = std::move(reader);
    kind.ackAmidFrames = ack;
    kind.take = [acceptAll](const QByteArray& frame) {
        return acceptAll || frame.size() % 2 == 0 ? Answer::Ack : Answer::Nak;
    };
    return kind;
}

// The frames a scale may send, so that the script reaches the deep turns.
QByteArray CannedFrame(uint8_t pick)
{
    switch (pick % 6) {
    case 0: return "\x1b" "50003abc00\r";
    case 1: return "\x02  316abc0000\x03";
    case 2: return "\x02  299vv000\x03\r";
    case 3: return "\x02 52" "35" "00" + QByteArray(50, '1') + "0000\x03\r";
    case 4: return "\x02  5"; // a frame that never closes
    default: return "\x1b" "50999";
    }
}

struct Setup {
    LinkRules rules;
    std::vector<RecordKind> kinds;
};

Setup Choose(uint8_t pick, uint8_t counts)
{
    const int a = counts % 4, b = (counts / 4) % 4;
    switch (pick % 8) {
    case 0: return {NetworkEngineLink(), {Sending(a, false), Sending(0, false), Sending(b, false)}};
    case 1: return {pick / 8 % 2 ? SerialSendAllLink() : SerialSendSelectLink(), {Sending(a + 1, false), Sending(b, false)}};
    case 2:
        return {SerialReceiveLink(),
                {Receiving(ReadSerialFrame, AckAmidFrames::RequestAgain, true),
                 Receiving(ReadSerialFrame, AckAmidFrames::RequestAgain, false)}};
    case 3:
        return {NetworkWindowLink(), {Receiving(NetworkFrameReader('1', '6', 11, 0), AckAmidFrames::Complete, false)}};
    case 4: {
        RecordKind version = Receiving(NetworkFrameReader('9', '9', 10, 1), AckAmidFrames::EotAndComplete, false);
        version.eotAfterRequestRefuses = true;
        return {NetworkVersionLink(), {version}};
    }
    case 5: return {NetworkWindowLink(), {Receiving(ReadSpeedKeyBlock, AckAmidFrames::Ignore, true)}};
    case 6: return {NetworkWindowLink(), {Sending(a + 1, true)}};
    default: return {NetworkWindowLink(), {Sending(a + b, false)}};
    }
}

class Watch {
public:
    Watch(RecordConversation& conv, const LinkRules& rules, Span timeout)
        : conv_(conv), rules_(rules), timeout_(timeout)
    {
    }

    // What one call made; answersAllowed: ACKs and NAKs it may write.
    void Collect(Time now, int answersAllowed)
    {
        int answers = 0;
        static const bool trace = std::getenv("FUZZ_TRACE") != nullptr;
        for (const Output& out : conv_.TakeOutputs()) {
            if (trace)
                std::fprintf(stderr, "%8lld us: out %d %s ending %d\n", (long long)(now.count() / 1000), int(out.type),
                             out.bytes.toHex().constData(), int(out.ending));
            Check(!ended_); // nothing after the ending
            if (out.type == Output::Type::Ended) {
                ended_ = true;
                if (out.ending == Ending::TimedOut)
                    Check(now >= lastBytes_ + timeout_);
                continue;
            }
            if (out.type != Output::Type::Write)
                continue;
            Check(!out.bytes.isEmpty());
            Check(out.notBefore >= now);
            // The transport keeps only the gap a write carries.
            Check(out.gap >= rules_.frameGap);
            if (lastWrite_) {
                Check(out.notBefore - *lastWrite_ >= rules_.frameGap);
                if (out.bytes == QByteArray(1, kEnq) && lastFrame_ == QByteArray(1, kEot))
                    Check(out.notBefore - *lastWrite_ >= std::min(rules_.sendKindGap, rules_.receiveKindGap));
            }
            if (out.bytes == QByteArray(1, kAck) || out.bytes == QByteArray(1, kNak))
                ++answers;
            lastWrite_ = out.notBefore;
            lastFrame_ = out.bytes;
        }
        Check(answers <= answersAllowed);
        Check(conv_.Buffered() <= 999 + 11 + 1);
    }
    void BytesAt(Time now) { lastBytes_ = now; }
    bool Ended() const { return ended_; }

private:
    RecordConversation& conv_;
    LinkRules rules_;
    Span timeout_;
    Time lastBytes_{0};
    std::optional<Time> lastWrite_;
    QByteArray lastFrame_;
    bool ended_ = false;
};

bool OnlyLineEnds(const QByteArray& bytes)
{
    for (char c : bytes)
        if (c != '\r' && c != '\n')
            return false;
    return true;
}

// A line end that comes after an answer, with nothing of a frame before it,
// gets no answer; anything else at most one. The steps it runs move the
// clock on; what it writes is asked for no sooner than the bytes came.
void Arrive(RecordConversation& conv, Watch& watch, const QByteArray& bytes, Time& now)
{
    const int allowed = OnlyLineEnds(bytes) && conv.Buffered() == 0 ? 0 : 1;
    const Time arrived = now;
    // Bytes after the ending has come are no progress.
    if (!bytes.isEmpty() && conv.Running() && !conv.Closing())
        watch.BytesAt(arrived);
    conv.Received(bytes, arrived);
    watch.Collect(arrived, allowed);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::InitEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Script script(data, size);
    const uint8_t pick = script.Byte();
    const uint8_t counts = script.Byte();
    Setup setup = Choose(pick, counts);
    Limits limits;
    limits.resendLimit = script.Byte() % 6;
    limits.timeout = std::chrono::milliseconds(1 + script.Byte() % 200);
    RecordConversation conv(setup.rules, limits, setup.kinds);
    Watch watch(conv, setup.rules, limits.timeout);

    Time now{0};
    // Each step of the transfer's own takes this long, as on a slow disk.
    const Span stepTakes = std::chrono::milliseconds((counts >> 4) * 20);
    conv.SetStepClock([&now, stepTakes] {
        now += stepTakes;
        return now;
    });
    if (script.Byte() % 2) {
        conv.Connecting(now);
        now += std::chrono::microseconds(script.Byte() * 50);
    }
    conv.Connected(now);
    watch.Collect(now, 0);

    while (script.More() && !watch.Ended()) {
        const uint8_t op = script.Byte();
        if (std::getenv("FUZZ_TRACE"))
            std::fprintf(stderr, "%8lld us: op %02x deadline %lld\n", (long long)(now.count() / 1000), op,
                         conv.NextDeadline() ? (long long)(conv.NextDeadline()->count() / 1000) : -1LL);
        QByteArray bytes;
        switch (op >> 5) {
        case 0: now += std::chrono::microseconds((op & 0x1f) * 97); continue;
        case 1: now += std::chrono::milliseconds(op & 0x1f); continue;
        case 2: {
            // A timer call: at the deadline, or at any moment (also early).
            const auto due = conv.NextDeadline();
            if (due && (op & 1))
                now = std::max(now, *due);
            conv.TimerDue(now);
            watch.Collect(now, 0);
            continue;
        }
        case 3: {
            static const char canned[] = {kAck, kNak, kEot, kEnq, '\r', '\n', kAck, kAck};
            bytes = QByteArray(1 + (op >> 3 & 1), canned[op & 7]);
            break;
        }
        case 4: {
            // A frame, whole or split in two arrivals.
            const QByteArray frame = CannedFrame(op);
            const int cut = (op >> 3 & 3) == 0 ? int(frame.size()) : int(script.Byte()) % (frame.size() + 1);
            bytes = frame.left(cut);
            if (cut < frame.size()) {
                Arrive(conv, watch, bytes, now);
                now += std::chrono::microseconds(script.Byte() * 13);
                bytes = frame.mid(cut);
            }
            break;
        }
        case 5: bytes = script.Bytes(1 + (op & 0x1f)); break;
        case 6: {
            // A trickle: the bytes one by one.
            const QByteArray trickle = script.Bytes(1 + (op & 0x1f));
            for (char c : trickle) {
                now += std::chrono::microseconds(500);
                Arrive(conv, watch, QByteArray(1, c), now);
                if (watch.Ended())
                    break;
            }
            continue;
        }
        default:
            if (op == 0xff) {
                conv.LinkLost(now);
                watch.Collect(now, 0);
            }
            continue;
        }
        Arrive(conv, watch, bytes, now);
    }

    // The scale falls silent: the conversation ends by its deadlines, each
    // one met no sooner than it is due.
    for (int i = 0; i < 1000 && !watch.Ended(); ++i) {
        const auto due = conv.NextDeadline();
        Check(due.has_value());
        now = std::max(now, *due);
        conv.TimerDue(now);
        watch.Collect(now, 0);
    }
    Check(watch.Ended());
    Check(!conv.Running());
    return 0;
}
