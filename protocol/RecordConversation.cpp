#include "protocol/RecordConversation.h"

#include "protocol/ReceivedRecords.h"
#include "protocol/SendBuffer.h"
#include "protocol/SerialFrameScan.h"
#include "protocol/SpeedKeyBlockFrame.h"

#include <algorithm>

namespace conversation {

namespace {

using namespace Link;

// What a scale may send before its answer stops being worth waiting for:
// past this the oldest bytes go, so a scale that never stops cannot grow
// the buffer without end.
constexpr int kMaxReceiveBytes = 32767;

const QByteArray kEnqFrame(1, ENQ);
const QByteArray kEotFrame(1, EOT);
const QByteArray kAckFrame(1, ACK);
const QByteArray kNakFrame(1, NAK);

thread_local int stepsRunning = 0;

// Counts a step of the owner's while it runs, however it ends.
class StepScope {
public:
    StepScope() { ++stepsRunning; }
    ~StepScope() { --stepsRunning; }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;
};

Output Progress(Output::Type type, int kind, int record, int total)
{
    Output out;
    out.type = type;
    out.kind = kind;
    out.record = record;
    out.total = total;
    return out;
}

Output WriteOf(const QByteArray& bytes, Time at, Span gap)
{
    Output out;
    out.type = Output::Type::Write;
    out.bytes = bytes;
    out.notBefore = at;
    out.gap = gap;
    return out;
}

Output FrameTakenOf(int kind, const QByteArray& frame, Answer answer)
{
    Output out;
    out.type = Output::Type::FrameTaken;
    out.kind = kind;
    out.bytes = frame;
    out.answer = answer;
    return out;
}

Output EndedOf(Ending ending, const QString& reason)
{
    Output out;
    out.type = Output::Type::Ended;
    out.ending = ending;
    out.reason = reason;
    return out;
}

} // namespace

bool StepRunning()
{
    return stepsRunning > 0;
}

std::vector<AppError> EndingFailures(const Output& ended)
{
    std::vector<AppError> failures;
    for (const std::optional<AppError>& failure : {ended.notBuilt, ended.notKept})
        if (failure)
            failures.push_back(*failure);
    return failures;
}

QString NotKeptInWords(const AppError& failure)
{
    return QStringLiteral("the database refused it: ") + failure.description();
}

template <typename Step>
auto RecordConversation::RunStep(Time& now, Step&& step)
{
    auto result = [&] {
        StepScope scope;
        return step();
    }();
    if (stepClock_) {
        const Time returned = stepClock_();
        if (returned > now) {
            now = returned;
            RestartTimeout(now);
        }
    }
    return result;
}

FrameRead ReadSerialFrame(const QByteArray& bytes)
{
    const SerialFrameScan scan = ScanSerialFrame(bytes);
    switch (scan.state) {
    case SerialFrameScan::State::Whole: return {FrameRead::State::Whole, scan.crIndex};
    case SerialFrameScan::State::Overrun: return {FrameRead::State::Refused, -1};
    case SerialFrameScan::State::Pending: break;
    }
    return {};
}

FrameReader NetworkFrameReader(char c1, char c2, int overhead, int bytesAfterEtx)
{
    return [c1, c2, overhead, bytesAfterEtx](const QByteArray& bytes) -> FrameRead {
        // Until the length field is in, no byte can be judged: an ETX may
        // still turn out to be data.
        const int etxAt = NetworkEtxIndex(bytes, overhead);
        if (etxAt < 0 || bytes.size() <= etxAt + bytesAfterEtx)
            return {};
        // The frame is judged where its length field ends it, and only there,
        // so the verdict is the same however the bytes came.
        if (bytes.size() >= 6 && bytes[0] == STX && bytes[4] == c1 && bytes[5] == c2 && bytes[etxAt] == ETX)
            return {FrameRead::State::Whole, etxAt};
        return {FrameRead::State::Refused, -1};
    };
}

FrameRead ReadSpeedKeyBlock(const QByteArray& bytes)
{
    const SpeedKeyBlockFrame frame = ReadSpeedKeyBlockFrame(bytes);
    switch (frame.verdict) {
    case SpeedKeyBlockFrame::Verdict::Accepted: return {FrameRead::State::Whole, frame.etxIndex};
    case SpeedKeyBlockFrame::Verdict::Refused: return {FrameRead::State::Refused, -1};
    case SpeedKeyBlockFrame::Verdict::Incomplete: break;
    }
    return {};
}

RecordConversation::RecordConversation(LinkRules rules, Limits limits, std::vector<RecordKind> kinds)
    : rules_(rules)
    , limits_(limits)
    , kinds_(std::move(kinds))
{
}

void RecordConversation::Connecting(Time now)
{
    if (phase_ != Phase::Idle)
        return;
    phase_ = Phase::Connecting;
    timeoutAt_.reset();
    if (limits_.timeout > Span{0})
        timeoutAt_ = now + limits_.timeout;
}

void RecordConversation::Connected(Time now)
{
    if (phase_ != Phase::Idle && phase_ != Phase::Connecting)
        return;
    timeoutAt_.reset();
    if (kinds_.empty()) {
        phase_ = Phase::Starting; // so that the ending is one
        EndWith(Ending::Completed, 0, now);
        return;
    }
    if (rules_.enqAfterConnect > Span{0}) {
        phase_ = Phase::Starting;
        startAt_ = now + rules_.enqAfterConnect;
        return;
    }
    OpenKind(now);
}

// The first kind always opens the conversation, with or without records.
void RecordConversation::OpenKind(Time now)
{
    startAt_.reset();
    kind_ = 0;
    record_ = -1;
    recordEnq_ = false;
    phase_ = Phase::AwaitEnqAck;
    NewFrame(kEnqFrame, now);
    Emit(Progress(Output::Type::KindStarted, 0, -1, Current().count));
    RestartTimeout(now);
}

void RecordConversation::Received(const QByteArray& bytes, Time now)
{
    if (bytes.isEmpty() || !Running() || phase_ == Phase::Connecting || phase_ == Phase::Starting ||
        phase_ == Phase::Closing)
        return;
    // Bytes that come while a write waits for its gap answer nothing of it:
    // they go with the write, as a write empties what came before it.
    if (!held_.empty())
        return;
    // New bytes are progress: the time-out counts from here.
    RestartTimeout(now);
    if (received_.size() + bytes.size() > kMaxReceiveBytes) {
        overflowed_ = true;
        received_.clear();
        received_.append(bytes.right(kMaxReceiveBytes));
    } else {
        received_.append(bytes);
    }
    Judge(now);
}

void RecordConversation::Judge(Time now)
{
    // The line end of a frame already answered completes nothing.
    received_.remove(0, LeadingLineEnds(received_));
    if (!rules_.frameStarts.isEmpty() && (phase_ == Phase::Receiving || phase_ == Phase::AwaitEnqAck)) {
        int start = 0;
        while (start < received_.size() && !rules_.frameStarts.contains(received_[start]))
            ++start;
        received_.remove(0, start);
    }
    if (received_.isEmpty())
        return;
    switch (phase_) {
    case Phase::AwaitEnqAck: JudgeEnqAnswer(now); break;
    case Phase::AwaitRecordAck: JudgeRecordAnswer(now); break;
    case Phase::Streaming: JudgeStream(now); break;
    case Phase::Receiving: JudgeReceive(now); break;
    case Phase::AwaitFinalAck:
        if (received_[0] == ACK)
            KindComplete(now);
        else
            Resend(now);
        break;
    default: break;
    }
}

void RecordConversation::JudgeEnqAnswer(Time now)
{
    const char first = received_[0];
    if (first == ACK) {
        OnEnqAck(now);
        return;
    }
    const bool receive = Current().direction == RecordKind::Direction::Receive;
    if (first == NAK && Current().streamed) {
        // The scale will not take the records at all.
        EndWith(Ending::NakToLast, rules_.eotsAfterNakToStream, now);
        return;
    }
    if (first == EOT && receive && !recordEnq_) {
        // The scale will not give the kind: it is answered in kind.
        EndWith(Ending::Refused, rules_.eotsAfterRefusedKind, now);
        return;
    }
    if (first == EOT && rules_.eotRefusesFrame) {
        EndWith(Ending::Refused, rules_.eotsAfterRefusedFrame, now);
        return;
    }
    Resend(now);
}

void RecordConversation::OnEnqAck(Time now)
{
    const RecordKind& kind = Current();
    received_.clear();
    resends_ = 0;
    if (kind.direction == RecordKind::Direction::Receive) {
        SendRequest(now);
        return;
    }
    if (kind.streamed) {
        StartStream(now);
        return;
    }
    if (record_ + 1 < kind.count)
        SendRecord(record_ + 1, now);
    else
        NextKind(now);
}

void RecordConversation::SendRecord(int k, Time now)
{
    const RecordKind& kind = Current();
    const BuiltRecord built = BuildRecord(kind, k, now);
    if (!built.Ok()) {
        EndNotBuilt(built, rules_.eotsAfterUnbuiltRecord, now);
        return;
    }
    record_ = k;
    phase_ = Phase::AwaitRecordAck;
    Emit(Progress(Output::Type::RecordSent, kind_, k, kind.count));
    NewFrame(built.frame, now);
}

void RecordConversation::JudgeRecordAnswer(Time now)
{
    const char first = received_[0];
    if (first == ACK) {
        received_.clear();
        resends_ = 0;
        Emit(Progress(Output::Type::RecordDelivered, kind_, record_, Current().count));
        if (rules_.enqBeforeEachRecord) {
            // The scale is asked before each record and once after the last.
            recordEnq_ = true;
            phase_ = Phase::AwaitEnqAck;
            NewFrame(kEnqFrame, now);
        } else if (record_ + 1 < Current().count) {
            SendRecord(record_ + 1, now);
        } else {
            NextKind(now);
        }
        return;
    }
    if (first == EOT && rules_.eotRefusesFrame) {
        EndWith(Ending::Refused, rules_.eotsAfterRefusedFrame, now);
        return;
    }
    Resend(now);
}

// Every record goes now, a frame gap apart; the scale answers each with one
// byte, and the answer to the last one decides.
void RecordConversation::StartStream(Time now)
{
    const RecordKind& kind = Current();
    phase_ = Phase::Streaming;
    streamAnswersBefore_ = kind.count - 1;
    for (int k = 0; k < kind.count; ++k) {
        const BuiltRecord built = BuildRecord(kind, k, now);
        if (!built.Ok()) {
            EndNotBuilt(built, rules_.eotsAfterUnbuiltRecord, now);
            return;
        }
        record_ = k;
        Emit(Progress(Output::Type::RecordSent, kind_, k, kind.count));
        NewFrame(built.frame, now);
    }
    if (kind.count < 1)
        NextKind(now);
}

void RecordConversation::JudgeStream(Time now)
{
    // The answers are one byte each; a line end is none of them.
    received_.removeIf([](char c) { return c == CR || c == LF; });
    if (received_.size() <= streamAnswersBefore_)
        return; // the answers to the records before the last
    const char decisive = received_[streamAnswersBefore_];
    if (decisive == ACK) {
        received_.clear();
        resends_ = 0;
        Emit(Progress(Output::Type::RecordDelivered, kind_, record_, Current().count));
        NextKind(now);
        return;
    }
    if (decisive == NAK) {
        EndWith(Ending::NakToLast, rules_.eotsAfterNakToStream, now);
        return;
    }
    // A resent last record gets one answer.
    streamAnswersBefore_ = 0;
    Resend(now);
}

void RecordConversation::SendRequest(Time now)
{
    const RecordKind& kind = Current();
    phase_ = Phase::Receiving;
    if (!kind.request)
        return;
    const BuiltRecord built = RunStep(now, kind.request);
    if (!built.Ok()) {
        EndNotBuilt(built, rules_.eotsAfterUnbuiltRequest, now);
        return;
    }
    NewFrame(built.frame, now);
}

void RecordConversation::JudgeReceive(Time now)
{
    const RecordKind& kind = Current();
    const char first = received_[0];
    if (first == STX || first == ESC) {
        const FrameRead read = kind.read ? kind.read(received_) : FrameRead{FrameRead::State::Refused, -1};
        TakeFrame(read, now);
        return;
    }
    if (first == ENQ && rules_.ackScaleEnq) {
        NewFrame(kAckFrame, now);
        return;
    }
    if (first == EOT) {
        if (kind.eotAfterRequestRefuses) {
            EndWith(Ending::Refused, rules_.eotsAfterRefusedKind, now);
        } else if (rules_.answerScaleEot) {
            phase_ = Phase::AwaitFinalAck;
            NewFrame(kEotFrame, now);
        } else {
            received_.clear();
            KindComplete(now);
        }
        return;
    }
    if (first == ACK) {
        switch (kind.ackAmidFrames) {
        case AckAmidFrames::Ignore: received_.clear(); return;
        case AckAmidFrames::Complete: received_.clear(); KindComplete(now); return;
        case AckAmidFrames::EotAndComplete:
            NewFrame(kEotFrame, now);
            KindComplete(now);
            return;
        case AckAmidFrames::RequestAgain:
            received_.clear();
            SendRequest(now);
            return;
        }
    }
    // NAK or anything else: our last frame again.
    Resend(now);
}

// One answer per frame: the frame is judged once, answered once, and what
// came behind it goes with the answer.
void RecordConversation::TakeFrame(const FrameRead& read, Time now)
{
    switch (read.state) {
    case FrameRead::State::Pending: return;
    case FrameRead::State::Refused: Refuse(now); return;
    case FrameRead::State::Whole: break;
    }
    const QByteArray frame = received_.left(read.end + 1);
    const RecordKind& kind = Current();
    const Verdict verdict = kind.take ? RunStep(now, [&] { return kind.take(frame); }) : Verdict{};
    if (verdict.failure)
        notKept_ = verdict.failure;
    const Answer answer = verdict.answer;
    Emit(FrameTakenOf(kind_, frame, answer));
    if (!Running())
        return;
    if (answer == Answer::AckAndEnd) {
        NewFrame(kAckFrame, now);
        EndWith(Ending::Completed, rules_.eotsAfterFinalReply, now);
        return;
    }
    if (answer == Answer::Ack)
        NewFrame(kAckFrame, now);
    else
        Refuse(now);
}

void RecordConversation::KindComplete(Time now)
{
    const RecordKind& kind = Current();
    // A kind the scale closed with its EOT: the pause before the next ENQ
    // counts from that EOT, not from the program's frame before it.
    if (rules_.kindGapFromScaleEnd)
        lastWriteAt_ = std::max(lastWriteAt_.value_or(now), now);
    if (kind.again && RunStep(now, kind.again)) {
        // The same kind, after the gap the next kind would get.
        OpenKindAfter(kind_, rules_.receiveKindGap, now);
        return;
    }
    if (kind.complete) {
        std::optional<AppError> failure;
        if (!RunStep(now, [&] { return kind.complete(failure); })) {
            if (failure)
                notKept_ = failure;
            EndWith(Ending::Failed, rules_.eotsAfterFailedKind, now, failure ? failure->description() : QString());
            return;
        }
    }
    NextKind(now);
}

BuiltRecord RecordConversation::BuildRecord(const RecordKind& kind, int k, Time& now)
{
    if (!kind.build)
        return BuiltRecord{};
    return RunStep(now, [&] { return kind.build(k); });
}

bool RecordConversation::HasRecords(int kind) const
{
    const RecordKind& k = kinds_[size_t(kind)];
    return k.direction == RecordKind::Direction::Receive || k.count > 0;
}

// The next kind that has records: after the EOT of a send (none after a
// receive, which the scale closed) and the gap, its ENQ. After the last
// kind the closing EOTs.
void RecordConversation::NextKind(Time now)
{
    const bool sent = Current().direction == RecordKind::Direction::Send;
    int next = kind_ + 1;
    while (next < int(kinds_.size()) && !HasRecords(next))
        ++next;
    if (next >= int(kinds_.size())) {
        EndWith(Ending::Completed, sent ? rules_.eotsClosingSend : rules_.eotsClosingReceive, now);
        return;
    }
    const bool nextSends = kinds_[size_t(next)].direction == RecordKind::Direction::Send;
    const Span gap = nextSends ? rules_.sendKindGap : rules_.receiveKindGap;
    if (sent)
        NewFrame(kEotFrame, now);
    OpenKindAfter(next, gap, now);
}

// The kind from its ENQ on, the gap after the write before it.
void RecordConversation::OpenKindAfter(int kind, Span gap, Time now)
{
    kind_ = kind;
    record_ = -1;
    recordEnq_ = false;
    phase_ = Phase::AwaitEnqAck;
    lastFrame_ = kEnqFrame;
    resends_ = 0;
    Write(kEnqFrame, now, gap, Progress(Output::Type::KindStarted, kind, -1, Current().count));
}

void RecordConversation::Resend(Time now)
{
    received_.clear();
    if (++resends_ > limits_.resendLimit) {
        EndWith(Ending::GaveUp, rules_.eotsAfterGiveUp, now);
        return;
    }
    ++totalResends_;
    Write(lastFrame_, now);
}

// The scale's frame is asked for again; counted as a resend, since a scale
// that never sends a good frame must not hold the conversation open.
void RecordConversation::Refuse(Time now)
{
    received_.clear();
    if (++resends_ > limits_.resendLimit) {
        EndWith(Ending::GaveUp, rules_.eotsAfterGiveUp, now);
        return;
    }
    ++totalResends_;
    lastFrame_ = kNakFrame;
    Write(kNakFrame, now);
}

void RecordConversation::NewFrame(const QByteArray& frame, Time now)
{
    if (frame != kNakFrame)
        resends_ = 0;
    lastFrame_ = frame;
    Write(frame, now);
}

void RecordConversation::Write(const QByteArray& bytes, Time now, Span gap, std::optional<Output> then)
{
    gap = std::max(gap, rules_.frameGap);
    const bool waits = gap > rules_.frameGap && lastWriteAt_ && *lastWriteAt_ + gap > now;
    if (!held_.empty() || waits) {
        held_.push_back({bytes, gap, std::move(then)});
        return;
    }
    Time at = now;
    if (lastWriteAt_)
        at = std::max(at, *lastWriteAt_ + gap);
    lastWriteAt_ = at;
    received_.clear();
    Emit(WriteOf(bytes, at, gap));
    if (then)
        Emit(std::move(*then));
}

// The writes held for their gap whose time has come, in order; the
// time-out counts again from the last one (a pause is no silence of the
// scale). The ending that waited for its EOTs follows the last of them.
void RecordConversation::Release(Time now)
{
    while (!held_.empty()) {
        const Held& front = held_.front();
        const Time due = lastWriteAt_ ? *lastWriteAt_ + front.gap : now;
        if (due > now)
            return;
        lastWriteAt_ = std::max(due, now);
        received_.clear();
        Emit(WriteOf(front.bytes, *lastWriteAt_, front.gap));
        std::optional<Output> then = front.then;
        held_.pop_front();
        if (then)
            Emit(std::move(*then));
    }
    if (phase_ == Phase::Closing)
        Finish();
    else
        RestartTimeout(now);
}

void RecordConversation::TimerDue(Time now)
{
    if (!Running())
        return;
    if (!held_.empty()) {
        Release(now);
        return;
    }
    if (phase_ == Phase::Starting) {
        if (startAt_ && now >= *startAt_)
            OpenKind(now);
        return;
    }
    if (!timeoutAt_ || now < *timeoutAt_)
        return;
    if (phase_ == Phase::Connecting)
        EndWith(Ending::ConnectFailed, 0, now);
    else
        EndWith(Ending::TimedOut, rules_.eotsAfterTimeout, now);
}

void RecordConversation::LinkLost(Time now, const QString& reason)
{
    LinkGone(Ending::LinkLost, now, reason);
}

void RecordConversation::PeerClosed(Time now)
{
    LinkGone(Ending::Closed, now);
}

void RecordConversation::LinkGone(Ending ending, Time now, const QString& reason)
{
    if (!Running())
        return;
    // The EOTs of an ending already under way cannot go any more: it ends
    // with its own reason now.
    held_.clear();
    if (phase_ == Phase::Closing)
        Finish();
    else
        EndWith(ending, 0, now, reason);
}

void RecordConversation::Stop()
{
    phase_ = Phase::Ended;
    held_.clear();
    outputs_.clear();
    timeoutAt_.reset();
    startAt_.reset();
}

void RecordConversation::EndWith(Ending ending, int eots, Time now, const QString& reason)
{
    if (!Running() || phase_ == Phase::Closing)
        return;
    ending_ = ending;
    endingReason_ = reason;
    timeoutAt_.reset();
    startAt_.reset();
    received_.clear();
    phase_ = Phase::Closing;
    for (int i = 0; i < eots; ++i)
        Write(kEotFrame, now, i == 0 ? Span{0} : rules_.eotGap);
    if (held_.empty())
        Finish();
}

void RecordConversation::EndNotBuilt(const BuiltRecord& built, int eots, Time now)
{
    if (!Running() || phase_ == Phase::Closing)
        return;
    notBuilt_ = built.error.value_or(AppError(ErrNo::Unnumbered, QString()));
    EndWith(Ending::Failed, eots, now, notBuilt_->description());
}

void RecordConversation::Finish()
{
    phase_ = Phase::Ended;
    Output ended = EndedOf(ending_, endingReason_);
    ended.notBuilt = notBuilt_;
    ended.notKept = notKept_;
    Emit(std::move(ended));
}

void RecordConversation::RestartTimeout(Time now)
{
    if (limits_.timeout > Span{0} && phase_ != Phase::Closing && phase_ != Phase::Ended)
        timeoutAt_ = now + limits_.timeout;
}

void RecordConversation::Emit(Output out)
{
    outputs_.push_back(std::move(out));
}

std::vector<Output> RecordConversation::TakeOutputs()
{
    std::vector<Output> taken;
    taken.swap(outputs_);
    return taken;
}

std::optional<Time> RecordConversation::NextDeadline() const
{
    if (!Running())
        return std::nullopt;
    if (!held_.empty())
        return lastWriteAt_ ? *lastWriteAt_ + held_.front().gap : Time{0};
    if (phase_ == Phase::Starting)
        return startAt_;
    return timeoutAt_;
}

} // namespace conversation
