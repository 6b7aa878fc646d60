#pragma once
// The thin Qt shell that runs a record conversation over a transport: what
// arrives goes to the conversation with the time, what the conversation
// writes goes to the transport, and one precise timer serves its next
// deadline (time-outs, pauses, the gap before an ENQ). The timer is armed
// rounded up and the conversation checks the time again, so no deadline is
// met early. Nothing waits and nothing spins the event loop.
//
// The owner hears every event but the writes (kinds, progress, frames
// taken, the one ending) through onEvent, and may stop or start again from
// inside it.
#include "protocol/RecordConversation.h"

#include <QObject>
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
    void Connected();
    void Arrived(const QByteArray& bytes);
    void Lost(const QString& reason);
    void Closed();
    void TimerDue();
    // Carries out what the conversation asked for and arms the timer.
    void Pump();

    RecordTransport& transport_;
    QTimer* timer_;
    std::unique_ptr<conversation::RecordConversation> conversation_;
    // Counts the runs: events of a run the owner stopped from inside an
    // event are not delivered.
    int run_ = 0;
    bool pumping_ = false;
    // The deadline the timer is armed for.
    conversation::Time armedFor_{0};
};
