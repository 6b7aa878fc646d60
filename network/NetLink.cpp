#include "network/NetLink.h"

#include "protocol/LinkState.h"

#include <QAbstractSocket>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

namespace {
// The least time between two frames to one scale.
constexpr int kFrameGapMs = 1;
}

bool ParseScaleAddress(const QString& ip, const QString& portText, ScaleAddress& out, QString& problem)
{
    static const QRegularExpression dotted(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const auto match = dotted.match(ip.trimmed());
    bool ok = match.hasMatch();
    for (int i = 1; ok && i <= 4; ++i)
        ok = match.captured(i).toInt() <= 255;
    if (!ok) {
        problem = kBadAddressText;
        return false;
    }
    static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));
    const QString port = portText.trimmed();
    if (!digits.match(port).hasMatch() || port.toInt() < 1) {
        problem = kBadPortText;
        return false;
    }
    out.host = QHostAddress(ip.trimmed());
    out.port = static_cast<quint16>(port.toInt());
    return true;
}

QString SocketStateText(int state)
{
    // The texts follow the socket states the scale list has always shown.
    switch (static_cast<QAbstractSocket::SocketState>(state)) {
    case QAbstractSocket::UnconnectedState: return QStringLiteral(" Closed.");
    case QAbstractSocket::HostLookupState: return QStringLiteral(" Resolving Host.");
    case QAbstractSocket::ConnectingState: return QStringLiteral(" Connecting...");
    case QAbstractSocket::ConnectedState: return QStringLiteral(" Connected.");
    case QAbstractSocket::BoundState: return QStringLiteral(" Open.");
    case QAbstractSocket::ListeningState: return QStringLiteral(" Listening...");
    case QAbstractSocket::ClosingState: return QStringLiteral(" Closing...");
    }
    return QStringLiteral(" Error.");
}

NetLink::NetLink(QObject* parent)
    : QObject(parent)
    , socket_(new QTcpSocket(this))
    , stepTimer_(new QTimer(this))
    , frameGapTimer_(new QTimer(this))
    , pauseTimer_(new QTimer(this))
{
    socket_->setObjectName(QStringLiteral("tcpMain"));
    for (QTimer* t : {stepTimer_, frameGapTimer_, pauseTimer_}) {
        t->setSingleShot(true);
        t->setTimerType(Qt::PreciseTimer);
    }
    // The step runs from the event loop, after the other sockets' events
    // already queued, so one busy scale never holds up the rest.
    stepTimer_->setInterval(0);
    frameGapTimer_->setInterval(kFrameGapMs);
    connect(socket_, &QTcpSocket::connected, this, [this] {
        // Records go out one by one and wait for their answer: no batching.
        socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        emit connected();
    });
    connect(socket_, &QTcpSocket::readyRead, this, &NetLink::OnReadyRead);
    connect(socket_, &QTcpSocket::errorOccurred, this, &NetLink::OnError);
    connect(stepTimer_, &QTimer::timeout, this, [this] {
        if (active_ && !Pausing())
            emit stepDue();
    });
    connect(frameGapTimer_, &QTimer::timeout, this, [this] {
        if (answerWaiting_)
            StepSoon();
    });
    connect(pauseTimer_, &QTimer::timeout, this, [this] {
        auto then = std::move(afterPause_);
        afterPause_ = nullptr;
        if (then)
            then();
    });
}

NetLink::~NetLink()
{
    socket_->disconnect(this);
    socket_->abort();
}

void NetLink::Open(const ScaleAddress& address)
{
    comm_ = std::make_unique<LinkState>();
    comm_->remoteHost = address.host.toString();
    comm_->remotePort = QString::number(address.port);
    active_ = true;
    socket_->abort();
    socket_->connectToHost(address.host, address.port);
}

void NetLink::Close()
{
    active_ = false;
    stepTimer_->stop();
    frameGapTimer_->stop();
    answerWaiting_ = false;
    pauseTimer_->stop();
    afterPause_ = nullptr;
    if (socket_->state() != QAbstractSocket::UnconnectedState) {
        // Written frames (the final EOT) still reach the scale.
        socket_->disconnectFromHost();
        if (socket_->state() != QAbstractSocket::UnconnectedState && socket_->bytesToWrite() == 0)
            socket_->abort();
    }
}

bool NetLink::IsConnected() const
{
    return socket_->state() == QAbstractSocket::ConnectedState;
}

int NetLink::SocketState() const
{
    return static_cast<int>(socket_->state());
}

bool NetLink::SendToScale(const QByteArray& frame)
{
    if (!active_ || !comm_ || !IsConnected() || frame.isEmpty())
        return false;
    if (socket_->write(frame) != frame.size())
        return false;
    comm_->ResetGetBufferValue();
    answerWaiting_ = false;
    sinceFrame_.start();
    frameGapTimer_->start();
    return true;
}

bool NetLink::SendBuffer()
{
    return comm_ && SendToScale(comm_->sendBuffer);
}

void NetLink::ResetComm()
{
    if (!comm_)
        return;
    comm_->sendBuffer.clear();
    comm_->receivedCount = 0;
    comm_->currentCount = 0;
    comm_->ResetGetBufferValue();
}

void NetLink::Pause(int ms, std::function<void()> then)
{
    afterPause_ = std::move(then);
    pauseTimer_->start(ms);
}

bool NetLink::Pausing() const
{
    return pauseTimer_->isActive();
}

void NetLink::OnReadyRead()
{
    // Exactly what is there: readAll() would set aside a 16 KB block for
    // every answer of one byte.
    const QByteArray bytes = socket_->read(socket_->bytesAvailable());
    if (bytes.isEmpty() || !comm_ || !active_)
        return;
    comm_->SetGetBufferValue(bytes);
    emit bytesArrived();
    // The clock decides, not the gap timer: under load its time-out can be
    // queued well after the millisecond is over.
    if (frameGapTimer_->isActive() && sinceFrame_.nsecsElapsed() < kFrameGapMs * 1000000LL)
        answerWaiting_ = true;
    else
        StepSoon();
}

void NetLink::StepSoon()
{
    answerWaiting_ = false;
    if (!stepTimer_->isActive())
        stepTimer_->start();
}

QString NetLink::ErrorText() const
{
    return socket_->errorString();
}

void NetLink::OnError()
{
    if (socket_->error() == QAbstractSocket::RemoteHostClosedError) {
        // The scale hung up: this side closes too; the time-out ends it.
        socket_->abort();
        emit peerClosed();
        return;
    }
    emit socketError();
}
