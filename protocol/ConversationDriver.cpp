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
    using Type = Incoming::Type;
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { Take({Type::TimerDue, {}, {}}); });
    transport_.onConnected = [this] { Take({Type::Connected, {}, {}}); };
    transport_.onArrived = [this](const QByteArray& bytes) { Take({Type::Arrived, bytes, {}}); };
    transport_.onLost = [this](const QString& reason) { Take({Type::Lost, {}, reason}); };
    transport_.onClosed = [this] { Take({Type::Closed, {}, {}}); };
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
    // What the link reported to the conversation before belongs to it.
    incoming_.clear();
    conversation_ = std::move(conversation);
    conversation_->SetStepClock(&ConversationDriver::Now);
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
    incoming_.clear();
    if (conversation_)
        conversation_->Stop();
}

void ConversationDriver::Take(Incoming incoming)
{
    incoming_.push_back(std::move(incoming));
    if (taking_)
        return;
    taking_ = true;
    while (!incoming_.empty()) {
        const Incoming next = std::move(incoming_.front());
        incoming_.pop_front();
        Deliver(next);
    }
    taking_ = false;
}

void ConversationDriver::Deliver(const Incoming& incoming)
{
    if (!conversation_)
        return;
    using Type = Incoming::Type;
    switch (incoming.type) {
    case Type::Connected: conversation_->Connected(Now()); break;
    case Type::Arrived: conversation_->Received(incoming.bytes, Now()); break;
    case Type::Lost: conversation_->LinkLost(Now(), incoming.reason); break;
    case Type::Closed: conversation_->PeerClosed(Now()); break;
    case Type::TimerDue: conversation_->TimerDue(Now()); break;
    }
    Pump();
}

bool ConversationDriver::LinkEndWaiting() const
{
    return std::any_of(incoming_.begin(), incoming_.end(), [](const Incoming& incoming) {
        return incoming.type == Incoming::Type::Lost || incoming.type == Incoming::Type::Closed;
    });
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
                } else if (!transport_.Write(out.bytes, out.gap) && !LinkEndWaiting()) {
                    // The link's own report, when one waits its turn, says
                    // better why it went.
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
