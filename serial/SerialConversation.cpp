#include "serial/SerialConversation.h"

#include "core/AppError.h"
#include "core/ProgramSettings.h"
#include "core/SerialPortSettings.h"
#include "core/Settings.h"
#include "desktop/ErrorMessage.h"
#include "protocol/LinkState.h"
#include "protocol/SerialFrameScan.h"

#include <QSerialPort>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kEotGapMs = 10;

bool ParseInt(const QString& text, int& out)
{
    bool ok = false;
    out = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

void LoadSerialPortSettings()
{
    LoadSerialSettings(QStringLiteral("115200"));
}

SerialConversation::SerialConversation(QWidget* window, SerialConversationClient& client, int timeoutEots)
    : QObject(window)
    , window_(window)
    , client_(client)
    , timeoutEots_(timeoutEots)
    , port_(new QSerialPort(window))
    , startTimer_(new QTimer(window))
    , processTimer_(new QTimer(window))
    , errorCheckTimer_(new QTimer(window))
    , pauseTimer_(new QTimer(this))
{
    port_->setObjectName(QStringLiteral("MSComm1"));
    startTimer_->setObjectName(QStringLiteral("tmrStart"));
    processTimer_->setObjectName(QStringLiteral("tmrProcess"));
    errorCheckTimer_->setObjectName(QStringLiteral("tmrErrCheck"));
    for (QTimer* t : {startTimer_, processTimer_, errorCheckTimer_, pauseTimer_}) {
        t->setSingleShot(true);   // every tick switches its timer off first
        t->setTimerType(Qt::PreciseTimer);
    }
    connect(startTimer_, &QTimer::timeout, this, &SerialConversation::StartStep);
    connect(processTimer_, &QTimer::timeout, this, &SerialConversation::ReplyStep);
    connect(errorCheckTimer_, &QTimer::timeout, this, &SerialConversation::TimeoutStep);
    connect(pauseTimer_, &QTimer::timeout, this, [this] {
        auto then = std::move(afterPause_);
        afterPause_ = nullptr;
        if (then)
            then();
        if (!afterPause_)
            EndOfTick();
    });
    connect(port_, &QSerialPort::readyRead, this, &SerialConversation::OnArrival);
    connect(port_, &QSerialPort::errorOccurred, this, &SerialConversation::OnPortError);
}

SerialConversation::~SerialConversation()
{
    StopAll(false);
}

bool SerialConversation::OpenPort()
{
    if (port_->isOpen())
        return false;
    LoadSerialPortSettings();

    int speed = 0, dataBits = 0;
    if (!ParseInt(Settings().comSpeed, speed) || speed <= 0 || !ParseInt(Settings().comDataBit, dataBits)
        || dataBits < 5 || dataBits > 8)
        return false;
    QSerialPort::StopBits stopBits;
    const QString stop = Settings().comStopBit.trimmed();
    if (stop == QLatin1String("1"))
        stopBits = QSerialPort::OneStop;
    else if (stop == QLatin1String("1.5"))
        stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == QLatin1String("2"))
        stopBits = QSerialPort::TwoStop;
    else
        return false;

    // Settings first: a pseudo-terminal refuses parity once it is open.
    port_->setPortName(ComPortDevice(Settings().comPort));
    port_->setBaudRate(speed);
    port_->setParity(Settings().comParity == QLatin1String("Odd") ? QSerialPort::OddParity : QSerialPort::EvenParity);
    port_->setDataBits(static_cast<QSerialPort::DataBits>(dataBits));
    port_->setStopBits(stopBits);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite))
        return false;
    // DTR and RTS off; a pseudo-terminal has no modem lines to switch.
    port_->setDataTerminalReady(false);
    port_->setRequestToSend(false);
    port_->clearError();
    return port_->isOpen();
}

bool SerialConversation::IsPortOpen() const
{
    return port_->isOpen();
}

void SerialConversation::Arm()
{
    errorCheckTimer_->stop();
    errorCheckTimer_->setInterval(Settings().transferTimeout > 0 ? Settings().transferTimeout : 0);
    running_ = false;
    finished_ = false;
    inTimeout_ = false;
    afterPause_ = nullptr;
    pauseTimer_->stop();
    resends_ = 0;
    resendLimit_ = ResendLimit();
    written_.clear();
    ++conversation_;
    link_ = std::make_unique<LinkState>();
    processTimer_->stop();
    startTimer_->setInterval(1);
    startTimer_->start();
}

bool SerialConversation::Busy() const
{
    return link_ != nullptr || startTimer_->isActive() || pauseTimer_->isActive();
}

void SerialConversation::StartStep()
{
    startTimer_->stop();
    if (!link_)
        return;
    if (!port_->isOpen()) {
        Stop();
        client_.OnStartFailed();
        return;
    }
    running_ = true;
    ResetComm();
    SendEnq();
    client_.OnStart();
    if (!running_)
        return;
    if (Settings().transferTimeout > 0)
        EnableTimer(*errorCheckTimer_);
}

// The reply step: the scale's new bytes are judged as soon as they are
// there. Bytes that arrive while a step or a pause is running are only
// collected; the end of that step hands them over.
void SerialConversation::ReplyStep()
{
    processTimer_->stop();
    if (inStep_ || afterPause_ || !running_ || !link_ || !link_->dataArrived)
        return;
    inStep_ = true;
    link_->dataArrived = false;
    if (link_->receivedCount > 0) {
        errorCheckTimer_->stop();
        const QByteArray received = TakeReceived();
        if (!received.isEmpty())
            client_.OnReply(received);
    }
    inStep_ = false;
    if (afterPause_)
        return; // the step goes on when the pause has passed
    EndOfTick();
}

// The receive buffer without the line ends at its front, which complete
// nothing; they leave the buffer too, so they never hold up what follows.
QByteArray SerialConversation::TakeReceived()
{
    if (link_->DropLeadingLineEnds() > 0)
        link_->dataArrived = false;
    return link_->ReceivedBytes();
}

void SerialConversation::EndOfTick()
{
    if (!link_)
        return; // the step ended the conversation itself
    if (running_) {
        if (Settings().transferTimeout > 0)
            EnableTimer(*errorCheckTimer_);
        // Bytes that came during the step or its pause: their own step,
        // after this one has returned to the event loop.
        if (link_->dataArrived && link_->receivedCount > 0)
            processTimer_->start(0);
        return;
    }
    if (finished_) {
        finished_ = false;
        processTimer_->stop();
        errorCheckTimer_->stop();
        client_.OnFinished();
    }
}

void SerialConversation::TimeoutStep()
{
    errorCheckTimer_->stop();
    if (!running_)
        return;
    startTimer_->stop();
    processTimer_->stop();
    running_ = false;
    inTimeout_ = true;
    SendEot();
    auto end = [this] {
        Stop();
        client_.OnTimedOut();
    };
    if (timeoutEots_ >= 2) {
        Pause(kEotGapMs, [this, end] {
            SendEot();
            end();
        });
    } else {
        end();
    }
}

void SerialConversation::OnArrival()
{
    const QByteArray bytes = port_->readAll();
    if (bytes.isEmpty() || !link_)
        return;
    link_->SetGetBufferValue(bytes);
    ReplyStep();
}

void SerialConversation::OnPortError()
{
    const auto error = port_->error();
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError && error != QSerialPort::WriteError)
        return;
    // A vanished peer makes the port report errors without end: close it.
    // The conversation cannot go on, so it ends as a time-out ends, at once
    // and whatever the time-out is (none at all included); the end runs on
    // the next turn of the event loop, outside the port's own signal.
    if (port_->isOpen())
        port_->close();
    if (running_ && !inTimeout_)
        QTimer::singleShot(0, this, [this, conversation = conversation_] {
            if (conversation_ == conversation)
                TimeoutStep();
        });
}

void SerialConversation::SendToScale(const QByteArray& bytes)
{
    if (!port_->isOpen() || !link_)
        return;
    port_->write(bytes);
    port_->flush();
    written_ += bytes;
    link_->ResetGetBufferValue();
}

void SerialConversation::SendBufferOfLink(bool isResend)
{
    if (!link_)
        return;
    resends_ = isResend ? resends_ + 1 : 0;
    SendToScale(link_->sendBuffer);
}

void SerialConversation::SendEnq()
{
    if (!link_)
        return;
    link_->SetENQBuffer();
    SendBufferOfLink(false);
}

void SerialConversation::SendAck()
{
    if (!link_)
        return;
    link_->SetAckBuffer();
    SendBufferOfLink(false);
}

void SerialConversation::SendEot()
{
    if (!link_)
        return;
    link_->SetEOTBuffer();
    SendBufferOfLink(false);
}

void SerialConversation::SendCommand(char c1, char c2)
{
    if (!link_)
        return;
    link_->SetCmdSendBuffer(c1, c2);
    SendBufferOfLink(false);
}

void SerialConversation::SendRecord(const QByteArray& record)
{
    if (!link_)
        return;
    link_->SetBufferValue(record, record.size());
    SendBufferOfLink(false);
}

bool SerialConversation::Resend()
{
    if (!link_ || resends_ >= resendLimit_)
        return false;
    SendBufferOfLink(true);
    return true;
}

bool SerialConversation::Refuse()
{
    if (!link_ || resends_ >= resendLimit_)
        return false;
    link_->SetNakBuffer();
    SendBufferOfLink(true);
    return true;
}

int SerialConversation::FrameEnd(const QByteArray& bytes, const std::function<void()>& gaveUp)
{
    const SerialFrameScan frame = ScanSerialFrame(bytes);
    if (frame.state == SerialFrameScan::State::Overrun && !Refuse())
        gaveUp();
    return frame.state == SerialFrameScan::State::Whole ? frame.crIndex : -1;
}

void SerialConversation::ResetReceiveBuffer()
{
    if (link_)
        link_->ResetGetBufferValue();
}

void SerialConversation::Pause(int ms, std::function<void()> then)
{
    afterPause_ = std::move(then);
    pauseTimer_->start(ms);
}

void SerialConversation::Finish()
{
    running_ = false;
    finished_ = true;
}

void SerialConversation::FinishWithTwoEots(std::function<void()> atEnd)
{
    ResetReceiveBuffer();
    SendEot();
    Pause(kEotGapMs, [this, atEnd = std::move(atEnd)] {
        SendEot();
        if (atEnd)
            atEnd();
        Finish();
    });
}

void SerialConversation::Stop()
{
    StopAll(true);
}

void SerialConversation::StopAll(bool reportOverflow)
{
    startTimer_->stop();
    processTimer_->stop();
    errorCheckTimer_->stop();
    pauseTimer_->stop();
    afterPause_ = nullptr;
    running_ = false;
    finished_ = false;
    inTimeout_ = false;
    if (port_->isOpen()) {
        port_->flush(); // the last EOTs must reach the scale
        port_->close();
    }
    // Bytes lost to a receive buffer that overflowed are reported once.
    if (reportOverflow && link_ && link_->overflow)
        ShowErrorMessage(ErrNo::Overflow, LinkState::OverflowDescription());
    link_.reset();
}

void SerialConversation::ResetComm()
{
    link_->currentCount = 0;
    link_->sendBuffer.clear();
    link_->receivedCount = 0;
    link_->ResetGetBufferValue();
}

// A window timer that is already enabled keeps its running count when it is
// enabled again; QTimer::start() would restart it.
void SerialConversation::EnableTimer(QTimer& timer)
{
    if (!timer.isActive())
        timer.start();
}
