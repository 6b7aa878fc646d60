#pragma once
// RecordConversation: the one conversation with a scale, for the serial
// port, the network and the speed key exchange alike. It sends records
// (ENQ; a record per ACK; EOT between kinds) and reads them (ENQ; the
// request; a frame per answer; EOT), sends a refused frame again a bounded
// number of times, times out from the last bytes that arrived and ends
// exactly once with its reason.
//
// Pure: it knows no port, socket, window or event loop. Its owner (the Qt
// driver, a test, the fuzz target) feeds it
//   Connecting(now), Connected(now) or Start(now), Received(bytes, now),
//   TimerDue(now), LinkLost(now), PeerClosed(now)
// and after each call takes what it asks for:
//   TakeOutputs(): the bytes to write, in order, each with the earliest time
//     it may leave and its gap after the frame before, and the events (a
//     kind started, a record sent or delivered, a frame of the scale taken,
//     the ending, always after the ending's last EOT);
//   NextDeadline(): when TimerDue is due next. A call before it changes
//     nothing, so a time-out or a pause never ends early. A write that must
//     wait longer than the link's frame gap (the 10 ms before a kind's ENQ,
//     the EOTs of an ending) is held and comes out of the TimerDue at its
//     time; bytes that arrive meanwhile answer nothing of it and are dropped.
// Times are the owner's monotonic clock; the core only compares them.
//
// The owner's steps (a kind's builders, request, take, again and complete)
// run inside these calls and may take their time: a database that is slow
// or refuses. They show no box; a failure travels with the ending (Output::
// notKept). Given the step clock, the core reads the time again when a step
// has returned, so what follows it (the answer, the time-out, a pause)
// counts from the step's end, as nothing could be heard while it ran.
//
// What differs between the links (an ENQ before each serial record, the
// 1 ms between two network frames, how many EOTs close a conversation, end
// a give-up or answer a time-out, how the scale's EOT ends a kind of a
// receive) is one named row of LinkRules (protocol/LinkRows.h) beside the
// core, as the framings of a field-bus library sit beside its one
// conversation loop. What differs between transfers
// (the kinds, their records, the frames of the scale and what is done with
// them) is the list of RecordKind the owner gives.
//
// One answer per frame: whatever the scale sends is judged from the front
// of what came since the last write; a write empties it, so bytes behind an
// answered frame (a CR or LF that came apart from it, or one in the same
// batch) are dropped and never answered. A frame of the scale never grows
// past its own length: its reader refuses it as soon as it has.
#include "protocol/Builders.h"
#include "protocol/LinkRows.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace conversation {

// How far the bytes from the front of what a scale sent make one frame.
struct FrameRead {
    enum class State {
        Pending, // not whole yet, and not past its own length: wait for more
        Whole,   // bytes[0..end] is the frame
        Refused, // can never end well (grown past its length, garbled): NAK
    };
    State state = State::Pending;
    int end = -1;
};
using FrameReader = std::function<FrameRead(const QByteArray& bytes)>;

// The frame readers of the scale's frames, each with its length bound.
// Serial upload record: ESC, command, length L, data, sum, CR at L + 8; it
// ends at its first CR.
FrameRead ReadSerialFrame(const QByteArray& bytes);
// Network frame STX, length L, c1 c2, data, ..., ETX at L + overhead - 1,
// with bytesAfterEtx more bytes behind the ETX before it counts as whole.
// Once the length field is in, an ETX before its place is data: the frame
// is judged when it reaches that place (and the bytes behind it), whole
// with STX, the command and an ETX there, refused otherwise.
FrameReader NetworkFrameReader(char c1, char c2, int overhead, int bytesAfterEtx);
// The speed key block "35" (protocol/SpeedKeyBlockFrame).
FrameRead ReadSpeedKeyBlock(const QByteArray& bytes);

// The record a builder made, or why it could not make it: the builder's
// error itself, number and words, which the ending carries on to the error
// box. What the record builders return (BuiltFrame) converts to it, so a
// kind takes them as they are.
struct BuiltRecord {
    BuiltRecord() = default;
    BuiltRecord(QByteArray frame, std::optional<AppError> error = std::nullopt)
        : frame(std::move(frame)), error(std::move(error)) {}
    BuiltRecord(const BuiltFrame& built)
        : frame(built.frame)
        , error(built ? std::nullopt : std::optional<AppError>(built.error))
    {
    }

    QByteArray frame;
    std::optional<AppError> error; // set: the record could not be built
    bool Ok() const { return !error && !frame.isEmpty(); }
};

// The answer to a frame of the scale.
enum class Answer {
    Ack,
    Nak,
    // ACK, and the conversation is complete at once: the scale has said all
    // and nothing closes it (the serial version reply).
    AckAndEnd,
};

// What a step of the owner's made of a frame of the scale: the answer, and
// the failure behind it (a database that would not store the frame). The
// step shows no box: the failure travels with the ending, and the runner
// shows it once, after the conversation has ended.
struct Verdict {
    Verdict(Answer answer = Answer::Ack, std::optional<AppError> failure = std::nullopt)
        : answer(answer), failure(std::move(failure)) {}

    Answer answer;
    std::optional<AppError> failure;
};

// What the scale does with an ACK of its own amid the frames of a receive.
enum class AckAmidFrames {
    Ignore,     // answers nothing of ours: wait on
    Complete,   // the kind is complete
    EotAndComplete, // answered with EOT, then the kind is complete
    RequestAgain,   // the request goes again
};

// One kind of records: sent (items, keys, shop names, ...) or read from
// the scale (its items, its key layout, its version).
struct RecordKind {
    enum class Direction { Send, Receive };
    Direction direction = Direction::Send;

    // Send: how many records, and record k (from 0). A kind without records
    // is passed over, except the first, which always opens the conversation.
    int count = 0;
    std::function<BuiltRecord(int k)> build;
    // Send: every record goes at once, a frame gap apart, without waiting
    // for answers; the answer to the last one decides (a label format's
    // blocks). Each answer is one byte. A NAK, to the kind's ENQ or to the
    // last record, ends the conversation (NakToLast) with the link's
    // eotsAfterNakToStream.
    bool streamed = false;

    // Receive: the frame that asks the scale for its records (empty: none,
    // the scale sends after its ACK to the ENQ), the reader of its frames
    // and what is done with each whole one (ACK taken, NAK asked again).
    std::function<BuiltRecord()> request;
    FrameReader read;
    std::function<Verdict(const QByteArray& frame)> take;
    AckAmidFrames ackAmidFrames = AckAmidFrames::Ignore;
    // Receive: runs when the kind is complete (the scale's last answer is
    // in); false ends the conversation Failed (with the link's
    // eotsAfterFailedKind) and the failure given, if any, travels with the
    // ending as a take's does.
    std::function<bool(std::optional<AppError>& failure)> complete;
    // Receive: runs when the kind is complete, before `complete`; true asks
    // the scale for the same kind again, after the receive kind gap (a kind
    // whose records did not all keep).
    std::function<bool()> again;
    // Receive: an EOT of the scale after the request refuses the kind too
    // (a scale that has no answer to give), instead of closing its frames.
    bool eotAfterRequestRefuses = false;
};

// The reasons a conversation ends; exactly one per conversation.
enum class Ending {
    Completed,     // every kind done
    Refused,       // the scale answered EOT where it should have taken a frame
    GaveUp,        // a frame refused more than the resend limit in a row
    TimedOut,      // no bytes for the time-out
    ConnectFailed, // not connected within the time-out
    LinkLost,      // the link went (socket error, port gone, not connected)
    Closed,        // the scale closed (or reset) the connection
    Failed,        // a record could not be built, or what came not kept
    NakToLast,     // streamed send: the scale refused the ENQ or the last record with NAK
};

// What the core asks for, in order.
struct Output {
    enum class Type {
        Write,           // bytes, notBefore, gap
        KindStarted,     // kind, total
        RecordSent,      // kind, record, total (progress)
        RecordDelivered, // kind, record: the scale acknowledged it
        FrameTaken,      // kind, bytes (the frame), answer
        Ended,           // ending, reason
    };
    Type type = Type::Write;
    QByteArray bytes;
    Time notBefore{0};
    // Write: the least time after the frame before it has left the link
    // (a transport that knows when that was keeps it from there).
    Span gap{0};
    int kind = -1;
    int record = -1;
    int total = 0;
    Answer answer = Answer::Ack;
    Ending ending = Ending::Completed;
    QString reason;
    // Ended by a record that could not be built: why, for the error box the
    // window shows once the conversation has ended (never inside a step).
    std::optional<AppError> notBuilt;
    // Ended after a step could not keep what the scale sent (a database that
    // refused a frame or a kind): the latest such failure, for the one error
    // box the runner shows once the conversation has ended, however it
    // ended.
    std::optional<AppError> notKept;
};

// True while a step of the owner's runs inside a conversation (on this
// thread): nothing may open a box or run an event loop then.
bool StepRunning();

// The failures of the owner's part an ending carries (a record not built,
// a frame not kept), each to be shown once now that the conversation is over.
std::vector<AppError> EndingFailures(const Output& ended);

// Why the conversation failed when a step could not keep what the scale
// sent, in the database's own words, for a status line.
QString NotKeptInWords(const AppError& failure);

class RecordConversation {
public:
    RecordConversation(LinkRules rules, Limits limits, std::vector<RecordKind> kinds);

    // The owner's clock, read when a step has returned; without one a step
    // takes no time.
    void SetStepClock(std::function<Time()> clock) { stepClock_ = std::move(clock); }

    // The link is being made: the connect time-out runs from now.
    void Connecting(Time now);
    // The link is there: the ENQ goes (after enqAfterConnect). Start() is
    // the same for a link that needs no connect (a port already open).
    void Connected(Time now);
    void Start(Time now) { Connected(now); }
    void Received(const QByteArray& bytes, Time now);
    void TimerDue(Time now);
    // The link went (an error, a write that could not be made); the
    // ending's reason is given.
    void LinkLost(Time now, const QString& reason = QString());
    // The scale closed the link; what it sent before has been given to
    // Received(). Nothing more can come or go: it ends at once (Closed),
    // whatever the time-out.
    void PeerClosed(Time now);
    // Ends at once without an ending (the window closes).
    void Stop();

    std::vector<Output> TakeOutputs();
    std::optional<Time> NextDeadline() const;

    bool Running() const { return phase_ != Phase::Idle && phase_ != Phase::Ended; }
    bool Ended() const { return phase_ == Phase::Ended; }
    // The ending has come; its EOTs are still going.
    bool Closing() const { return phase_ == Phase::Closing; }
    Ending EndingReason() const { return ending_; }
    int Kind() const { return kind_; }
    // The row of the link it runs on.
    const LinkRules& Rules() const { return rules_; }
    // Refusals answered by a resend, over the whole conversation.
    int Resends() const { return totalResends_; }
    // The scale sent more than the receive buffer holds before an answer:
    // the oldest bytes went (the owner reports it once).
    bool Overflowed() const { return overflowed_; }
    // Bytes of the scale held while their frame is not whole yet.
    int Buffered() const { return int(received_.size()); }

private:
    enum class Phase {
        Idle,
        Connecting,     // connect time-out runs
        Starting,       // connected; the ENQ after enqAfterConnect
        AwaitEnqAck,    // ENQ out: the ACK opens the kind (or the record)
        AwaitRecordAck, // record out
        Streaming,      // streamed records out: counting answers
        Receiving,      // request out: the scale's frames
        AwaitFinalAck,  // receive: our EOT out, the scale's ACK ends the kind
        Closing,        // the ending's EOTs going
        Ended,
    };
    struct Held {
        QByteArray bytes;
        Span gap;                  // after the write before it
        std::optional<Output> then; // emitted once it is written
    };

    void OpenKind(Time now);
    void Judge(Time now);
    void JudgeEnqAnswer(Time now);
    void OnEnqAck(Time now);
    void SendRecord(int k, Time now);
    void JudgeRecordAnswer(Time now);
    void StartStream(Time now);
    void JudgeStream(Time now);
    void SendRequest(Time now);
    void JudgeReceive(Time now);
    void TakeFrame(const FrameRead& read, Time now);
    void KindComplete(Time now);
    void OpenKindAfter(int kind, Span gap, Time now);
    BuiltRecord BuildRecord(const RecordKind& kind, int k, Time& now);
    bool HasRecords(int kind) const;
    void NextKind(Time now);
    void Resend(Time now);
    void Refuse(Time now);
    void NewFrame(const QByteArray& frame, Time now);
    void Write(const QByteArray& bytes, Time now, Span gap = Span{0}, std::optional<Output> then = std::nullopt);
    void Release(Time now);
    // Nothing can come or go any more: the ending, without EOTs.
    void LinkGone(Ending ending, Time now, const QString& reason = QString());
    void EndWith(Ending ending, int eots, Time now, const QString& reason = QString());
    void EndNotBuilt(const BuiltRecord& built, int eots, Time now);
    // Runs a step of the owner's and gives the time it returned at, from
    // which the time-out counts again.
    template <typename Step>
    auto RunStep(Time& now, Step&& step);
    void Finish();
    void RestartTimeout(Time now);
    void Emit(Output out);
    const RecordKind& Current() const { return kinds_[size_t(kind_)]; }

    LinkRules rules_;
    Limits limits_;
    std::vector<RecordKind> kinds_;
    Phase phase_ = Phase::Idle;
    Phase afterHeld_ = Phase::Idle;
    Ending ending_ = Ending::Completed;
    QString endingReason_;
    std::optional<AppError> notBuilt_;
    std::optional<AppError> notKept_;
    std::function<Time()> stepClock_;
    int kind_ = 0;
    int record_ = -1;       // record in progress of the kind
    int streamAnswersBefore_ = 0; // streamed: answers ahead of the deciding one
    int resends_ = 0;
    int totalResends_ = 0;
    bool recordEnq_ = false; // the ENQ out is the one before a record
    bool overflowed_ = false;
    QByteArray received_;
    QByteArray lastFrame_;  // the frame to send again
    std::deque<Held> held_; // writes waiting for their gap
    std::optional<Time> lastWriteAt_;
    std::optional<Time> startAt_;
    std::optional<Time> timeoutAt_;
    std::vector<Output> outputs_;
};

} // namespace conversation
