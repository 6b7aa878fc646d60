#include "protocol/ConversationDriver.h"

#include "protocol/RecordTransport.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <limits>

using conversation::Output;
using conversation::RecordConversation;
using conversation::Time;

ConversationDriver::ConversationDriver(QObject* owner, RecordTransport& transport)
    : transport_(transport)
    , timer_(new QTimer(owner))
{
    timer_->setSingleShot(true);
    // A coarse timer may fire up to 5% early.
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { TimerDue(); });
    transport_.onConnected = [this] { Connected(); };
    transport_.onArrived = [this](const QByteArray& bytes) { Arrived(bytes); };
    transport_.onLost = [this](const QString& reason) { Lost(reason); };
    transport_.onClosed = [this] { Closed(); };
}

ConversationDriver::~ConversationDriver()
{
    transport_.onConnected = nullptr;
    transport_.onArrived = nullptr;
    transport_.onLost = nullptr;
    transport_.onClosed = nullptr;
    delete timer_;
}

Time ConversationDriver::Now()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return Time(clock.nsecsElapsed());
}

void ConversationDriver::Run(std::unique_ptr<RecordConversation> conversation)
{
    timer_->stop();
    ++run_;
    conversation_ = std::move(conversation);
    if (transport_.IsConnected())
        conversation_->Connected(Now());
    else
        conversation_->Connecting(Now());
    Pump();
}

void ConversationDriver::Stop()
{
    ++run_;
    timer_->stop();
    if (conversation_)
        conversation_->Stop();
}

void ConversationDriver::Connected()
{
    if (!conversation_)
        return;
    conversation_->Connected(Now());
    Pump();
}

void ConversationDriver::Arrived(const QByteArray& bytes)
{
    if (!conversation_)
        return;
    conversation_->Received(bytes, Now());
    Pump();
}

void ConversationDriver::Lost(const QString& reason)
{
    if (!conversation_)
        return;
    conversation_->LinkLost(Now(), reason);
    Pump();
}

void ConversationDriver::Closed()
{
    if (!conversation_)
        return;
    conversation_->PeerClosed(Now());
    Pump();
}

void ConversationDriver::TimerDue()
{
    if (!conversation_)
        return;
    conversation_->TimerDue(Now());
    Pump();
}

void ConversationDriver::Pump()
{
    // A write or an event may come back here (an owner that starts again
    // from inside an event): the outer call carries on with the new run.
    if (pumping_)
        return;
    pumping_ = true;
    for (;;) {
        const int run = run_;
        while (conversation_ && run == run_) {
            std::vector<Output> outputs = conversation_->TakeOutputs();
            if (outputs.empty())
                break;
            for (const Output& out : outputs) {
                if (run != run_)
                    break;
                if (out.type != Output::Type::Write) {
                    if (onEvent)
                        onEvent(out);
                } else if (!transport_.Write(out.bytes, out.gap)) {
                    conversation_->LinkLost(Now());
                }
            }
        }
        if (run == run_)
            break;
    }
    pumping_ = false;
    const auto due = Running() ? conversation_->NextDeadline() : std::nullopt;
    if (!due) {
        timer_->stop();
        return;
    }
    // A timer armed for no later than the deadline stays: the time-out moves
    // on with every answer, and restarting the timer each time would cost
    // every scale two timer calls per record. When it fires early the
    // conversation finds nothing due and the timer is armed again.
    if (timer_->isActive() && armedFor_ <= *due)
        return;
    const auto left = *due - Now();
    // Rounded up: the timer never fires before the deadline.
    const qint64 ms = left.count() <= 0 ? 0 : (left.count() + 999999) / 1000000;
    armedFor_ = *due;
    timer_->start(int(std::min<qint64>(ms, std::numeric_limits<int>::max())));
}
