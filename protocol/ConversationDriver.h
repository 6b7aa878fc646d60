#pragma once
// The thin Qt shell that runs a record conversation over a transport: what
// arrives goes to the conversation with the time, what the conversation
// writes goes to the transport, and one precise timer serves its next
// deadline (time-outs, pauses, the gap before an ENQ). The timer is armed
// rounded up and the conversation checks the time again, so no deadline is
// met early. Nothing waits and nothing spins the event loop.
//
// One thing at a time: what the link and the timer report while the
// conversation is busy (a step of the owner's, or the owner hearing an
// event, may run an event loop of its own: a slow database, a box) waits
// its turn and comes after it, in the order it came. So a time-out never
// ends a conversation inside its own step, and it counts from the step's
// end (the conversation reads the driver's clock after each step).
//
// The owner hears every event but the writes (kinds, progress, frames
// taken, the one ending) through onEvent, and may stop or start again from
// inside it.
#include "protocol/RecordConversation.h"

#include <QObject>
#include <deque>
#include <functional>
#include <memory>

class QTimer;
class RecordTransport;

class ConversationDriver {
public:
    // timer parent: the owner's object, so the timer lives on its thread.
    ConversationDriver(QObject* owner, RecordTransport& transport);
    ~ConversationDriver();
    ConversationDriver(const ConversationDriver&) = delete;
    ConversationDriver& operator=(const ConversationDriver&) = delete;

    // Runs the conversation: at once when the transport is connected,
    // otherwise from its connect (the connect time-out runs meanwhile).
    void Run(std::unique_ptr<conversation::RecordConversation> conversation);
    // Ends at once without an ending event; the transport is left as it is.
    void Stop();

    bool Running() const { return conversation_ && conversation_->Running(); }
    conversation::RecordConversation* Conversation() { return conversation_.get(); }

    std::function<void(const conversation::Output& event)> onEvent;

    // The monotonic clock the driver feeds the conversation.
    static conversation::Time Now();

private:
    // What the link or the timer reported.
    struct Incoming {
        enum class Type { Connected, Arrived, Lost, Closed, TimerDue };
        Type type;
        QByteArray bytes;
        QString reason;
    };
    // Hands the report to the conversation now, or after the one in hand.
    void Take(Incoming incoming);
    void Deliver(const Incoming& incoming);
    // A report of the link's own that it went is waiting its turn.
    bool LinkEndWaiting() const;
    // Carries out what the conversation asked for and arms the timer.
    void Pump();

    RecordTransport& transport_;
    QTimer* timer_;
    std::unique_ptr<conversation::RecordConversation> conversation_;
    // Counts the runs: events of a run the owner stopped from inside an
    // event are not delivered.
    int run_ = 0;
    bool pumping_ = false;
    // Reports that came while one was in hand, oldest first.
    std::deque<Incoming> incoming_;
    bool taking_ = false;
    // The deadline the timer is armed for.
    conversation::Time armedFor_{0};
};
