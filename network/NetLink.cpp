#include "network/NetLink.h"

#include "network/GapTimer.h"

#include <QAbstractSocket>
#include <QRegularExpression>
#include <QTcpSocket>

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
    , frameGapTimer_(new GapTimer(this))
{
    socket_->setObjectName(QStringLiteral("tcpMain"));
    connect(socket_, &QTcpSocket::connected, this, [this] {
        // Records go out one by one and wait for their answer: no batching.
        socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        emit connected();
        if (onConnected && active_)
            onConnected();
    });
    connect(socket_, &QTcpSocket::readyRead, this, &NetLink::OnReadyRead);
    connect(socket_, &QTcpSocket::bytesWritten, this, &NetLink::OnBytesWritten);
    connect(socket_, &QTcpSocket::errorOccurred, this, &NetLink::OnError);
    connect(frameGapTimer_, &GapTimer::timeout, this, &NetLink::WriteDue);
}

NetLink::~NetLink()
{
    socket_->disconnect(this);
    socket_->abort();
}

void NetLink::Open(const ScaleAddress& address)
{
    active_ = true;
    closing_ = false;
    outbox_.clear();
    frameGapTimer_->Stop();
    sinceFrameLeft_.invalidate();
    socket_->abort();
    socket_->connectToHost(address.host, address.port);
}

void NetLink::Close()
{
    active_ = false;
    if (!outbox_.empty() && IsConnected()) {
        closing_ = true;  // WriteDue closes after the last queued frame
        return;
    }
    outbox_.clear();
    frameGapTimer_->Stop();
    CloseSocket();
}

void NetLink::CloseSocket()
{
    closing_ = false;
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

bool NetLink::Write(const QByteArray& frame, std::chrono::nanoseconds gap)
{
    if (!active_ || !IsConnected() || frame.isEmpty())
        return false;
    outbox_.push_back({frame, std::max<qint64>(gap.count(), 0)});
    WriteDue();
    return true;
}

void NetLink::WriteDue()
{
    while (!outbox_.empty()) {
        if (!IsConnected()) {
            outbox_.clear();
            break;
        }
        // The frame before is still in Qt's buffer: its gap has not
        // begun. OnBytesWritten comes back here once it is out.
        if (socket_->bytesToWrite() > 0)
            return;
        if (sinceFrameLeft_.isValid()) {
            const qint64 leftNs = outbox_.front().gapNs - sinceFrameLeft_.nsecsElapsed();
            if (leftNs > 0) {
                // The clock is read again when the timer fires.
                frameGapTimer_->Start(std::chrono::nanoseconds(leftNs));
                return;
            }
        }
        const QByteArray frame = outbox_.front().frame;
        outbox_.pop_front();
        if (socket_->write(frame) != frame.size()) {
            outbox_.clear();
            break;
        }
        // Handed to the kernel now, not when the event loop gets round to it.
        writing_ = true;
        socket_->flush();
        writing_ = false;
        if (socket_->bytesToWrite() == 0)
            sinceFrameLeft_.start();
    }
    if (closing_)
        CloseSocket();
}

void NetLink::OnBytesWritten()
{
    if (socket_->bytesToWrite() > 0)
        return;
    sinceFrameLeft_.start();
    if (writing_)
        return;
    if (!outbox_.empty())
        WriteDue();
}

void NetLink::OnReadyRead()
{
    // Exactly what is there, copied out of the socket's buffer: readAll(), or
    // read(n) of all that is buffered, hands over the buffer's own 16 KB
    // block, and the socket then allocates a fresh one for every answer of
    // one byte (16 scales stepping at once pay it 16 times a frame).
    const qint64 available = socket_->bytesAvailable();
    if (available <= 0)
        return;
    QByteArray bytes(available, Qt::Uninitialized);
    bytes.resize(qMax<qint64>(socket_->read(bytes.data(), available), 0));
    if (bytes.isEmpty() || !active_)
        return;
    if (onArrived)
        onArrived(bytes);
}

QString NetLink::ErrorText() const
{
    return socket_->errorString();
}

void NetLink::OnError()
{
    if (socket_->error() == QAbstractSocket::RemoteHostClosedError) {
        // The scale hung up or reset the line. What it sent before is judged
        // first (it may complete the conversation); then this side closes
        // and the conversation ends at once, whatever its time-out: nothing
        // more can come or go.
        if (hangingUp_)
            return; // an answer written while judging found the line gone
        hangingUp_ = true;
        OnReadyRead();
        const bool ends = active_;
        socket_->abort();
        hangingUp_ = false;
        emit peerClosed();
        if (onClosed && ends)
            onClosed();
        return;
    }
    emit socketError();
    if (onLost && active_)
        onLost(ErrorText());
}
