/*
 * Drives one conversation with a networked scale over a NetLink, using three single-shot timers:
 * the connect time-out, the short start delay and the reply time-out. Start opens the link, and
 * the connect signal starts the delay. When the delay ends, StartStep sends ENQ and hands over to
 * the client. Each stepDue of the link runs ReplyStep, which passes the received bytes to the
 * client, whose answers go back through the Send and Resend calls. Every ending passes through
 * End, which stops everything before calling the client once.
 */
#include "network/ScaleConversation.h"

#include "core/ProgramSettings.h"
#include "core/Settings.h"
#include "protocol/LinkState.h"

#include <QTimer>

namespace {
// The scale is given this long after its connect before the ENQ.
constexpr int kStartAfterConnectMs = 10;
}

ScaleConversation::ScaleConversation(QObject* parent, ScaleConversationClient& client)
    : QObject(parent)
    , client_(client)
    , link_(new NetLink(this))
    , connectTimer_(new QTimer(this))
    , startCommTimer_(new QTimer(this))
    , timeoutTimer_(new QTimer(this))
{
    connectTimer_->setObjectName(QStringLiteral("tmrConnect"));
    startCommTimer_->setObjectName(QStringLiteral("tmrStartComm"));
    timeoutTimer_->setObjectName(QStringLiteral("tmrTimeOutCheck"));
    // A coarse timer may end a time-out up to 5% early.
    for (QTimer* t : {connectTimer_, startCommTimer_, timeoutTimer_}) {
        t->setSingleShot(true);
        t->setTimerType(Qt::PreciseTimer);
    }
    startCommTimer_->setInterval(kStartAfterConnectMs);
    connect(connectTimer_, &QTimer::timeout, this, [this] { End(ScaleConversationClient::Ending::ConnectFailed); });
    connect(startCommTimer_, &QTimer::timeout, this, &ScaleConversation::StartStep);
    connect(timeoutTimer_, &QTimer::timeout, this, [this] { End(ScaleConversationClient::Ending::TimedOut); });
    connect(link_, &NetLink::connected, this, &ScaleConversation::OnConnected);
    connect(link_, &NetLink::bytesArrived, this, [this] {
        // New bytes are progress: the reply time-out counts from here.
        if (running_ && timeoutTimer_->isActive())
            timeoutTimer_->start();
    });
    connect(link_, &NetLink::stepDue, this, &ScaleConversation::ReplyStep);
    connect(link_, &NetLink::socketError, this, [this] { End(ScaleConversationClient::Ending::SocketError); });
}

ScaleConversation::~ScaleConversation()
{
    Stop();
}

bool ScaleConversation::Start(const QString& ip, const QString& portText, QString& problem)
{
    ScaleAddress address;
    if (!ParseScaleAddress(ip, portText, address, problem))
        return false;
    // Timers of an earlier run are stopped so none fires into this one.
    StopTimers();
    running_ = true;
    resends_ = 0;
    // The resend limit is read at each start, so a changed setting counts from the next
    // conversation.
    resendLimit_ = ResendLimit();
    // A zero or negative transferTimeout means no time-out: neither timer is started, here or in
    // StartStep.
    const int timeout = Settings().transferTimeout > 0 ? Settings().transferTimeout : 0;
    connectTimer_->setInterval(timeout);
    timeoutTimer_->setInterval(timeout);
    link_->Open(address);
    if (Settings().transferTimeout > 0)
        connectTimer_->start();
    return true;
}

void ScaleConversation::OnConnected()
{
    connectTimer_->stop();
    // A Stop between the connect and this signal leaves the start step unscheduled.
    if (running_)
        startCommTimer_->start();
}

void ScaleConversation::StartStep()
{
    if (!running_)
        return;
    if (!link_->IsConnected()) {
        End(ScaleConversationClient::Ending::StartFailed);
        return;
    }
    link_->ResetComm();
    Comm().processNumber = 0;
    SendEnq();
    // SendEnq may have ended the conversation (GaveUp); then OnStart is not called after OnEnded.
    if (!running_)
        return;
    if (Settings().transferTimeout > 0)
        timeoutTimer_->start();
    client_.OnStart();
}

void ScaleConversation::ReplyStep()
{
    if (!running_ || !link_->HasComm())
        return;
    LinkState& comm = Comm();
    if (comm.receivedCount < 1)
        return;
    // Example: a buffer holding only a CR left from the last frame is empty after this and reaches
    // no client.
    comm.DropLeadingLineEnds();
    const QByteArray bytes = comm.ReceivedBytes();
    if (!bytes.isEmpty())
        client_.OnReply(bytes);
}

void ScaleConversation::SendEnq()
{
    Comm().SetENQBuffer();
    if (!link_->SendBuffer())
        End(ScaleConversationClient::Ending::GaveUp);
}

void ScaleConversation::SendAck()
{
    Comm().SetAckBuffer();
    // A sent ACK or new frame starts the refusal count again.
    resends_ = 0;
    if (!link_->SendBuffer())
        End(ScaleConversationClient::Ending::GaveUp);
}

void ScaleConversation::SendNak()
{
    // A frame refused again and again is a scale that cannot be served.
    if (++resends_ > resendLimit_) {
        End(ScaleConversationClient::Ending::GaveUp);
        return;
    }
    Comm().SetNakBuffer();
    if (!link_->SendBuffer())
        End(ScaleConversationClient::Ending::GaveUp);
}

void ScaleConversation::SendEot()
{
    Comm().SetEOTBuffer();
    if (!link_->SendBuffer())
        End(ScaleConversationClient::Ending::GaveUp);
}

void ScaleConversation::SendFrame(const QByteArray& frame)
{
    Comm().SetBufferValue(frame, frame.size());
    resends_ = 0;
    if (!link_->SendBuffer())
        End(ScaleConversationClient::Ending::GaveUp);
}

void ScaleConversation::Resend()
{
    // Example with a limit of 10: ten resends in a row go out, and the eleventh call ends with
    // GaveUp and sends nothing.
    if (++resends_ > resendLimit_) {
        End(ScaleConversationClient::Ending::GaveUp);
        return;
    }
    if (!link_->SendBuffer())
        End(ScaleConversationClient::Ending::GaveUp);
}

void ScaleConversation::ResetReceiveBuffer()
{
    if (link_->HasComm())
        Comm().ResetGetBufferValue();
}

void ScaleConversation::Pause(int ms, std::function<void()> then)
{
    link_->Pause(ms, std::move(then));
}

void ScaleConversation::Finish()
{
    End(ScaleConversationClient::Ending::Completed);
}

void ScaleConversation::Fail(ScaleConversationClient::Ending ending)
{
    End(ending);
}

void ScaleConversation::Stop()
{
    // running_ is cleared first, so an End that comes later from a timer or socket signal does
    // nothing.
    running_ = false;
    StopTimers();
    link_->Close();
}

void ScaleConversation::End(ScaleConversationClient::Ending ending)
{
    // This guard makes OnEnded happen at most once per Start.
    if (!running_)
        return;
    // The timers stop and the socket closes before the client hears, so the client already sees
    // Running() false.
    Stop();
    client_.OnEnded(ending);
}

void ScaleConversation::StopTimers()
{
    connectTimer_->stop();
    startCommTimer_->stop();
    timeoutTimer_->stop();
}
