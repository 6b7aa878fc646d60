/*
 * Drives one serial record conversation over a SerialPortLink. Run stores the rules and kinds and
 * arms a 1 ms single-shot start. StartStep then either hands a new RecordConversation to the
 * driver or, if the port is closed, reports a failed start. Halt tears everything down. Events
 * other than the ending go straight to onEvent. The ending goes through Tell, which shows the
 * ending's error boxes first and keeps the main menu locked until the window has reacted.
 */
#include "serial/SerialTransfer.h"

#include "core/AppError.h"
#include "desktop/ErrorMessage.h"
#include "core/ProgramSettings.h"
#include "core/Settings.h"
#include "protocol/ConversationDriver.h"
#include "protocol/LinkBytes.h"
#include "serial/SerialPortLink.h"

#include <QTimer>

#include <chrono>
#include <utility>

using namespace conversation;

SerialTransfer::SerialTransfer(QObject* window)
    : QObject(window)
    , port_(new SerialPortLink(window))
    , startTimer_(new QTimer(window))
    , driver_(std::make_unique<ConversationDriver>(this, *port_))
{
    startTimer_->setObjectName(QStringLiteral("tmrStart"));
    startTimer_->setSingleShot(true);
    startTimer_->setTimerType(Qt::PreciseTimer);
    startTimer_->setInterval(1);
    connect(startTimer_, &QTimer::timeout, this, &SerialTransfer::StartStep);
    // The driver's one timer, the only child timer here, serves the
    // time-out and the pauses.
    if (auto* timer = findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        timer->setObjectName(QStringLiteral("tmrErrCheck"));
    driver_->onEvent = [this](const Output& event) {
        if (event.type != Output::Type::Ended) {
            if (onEvent)
                onEvent(event);
            return;
        }
        // The event is captured by reference, which holds because Tell runs the lambda before
        // returning.
        Tell([this, &event] {
            for (const AppError& failure : EndingFailures(event))
                ShowErrorMessage(failure);
            if (onEvent)
                onEvent(event);
        });
    };
}

SerialTransfer::~SerialTransfer()
{
    // Destruction passes false, so it never shows the overflow box.
    Halt(false);
}

QSerialPort& SerialTransfer::Port()
{
    return port_->Port();
}

bool SerialTransfer::OpenPort()
{
    menuLock_.Hold();
    if (port_->Open())
        return true;
    // A failed open undoes the hold just taken.
    menuLock_.Release();
    return false;
}

bool SerialTransfer::IsPortOpen() const
{
    return port_->IsOpen();
}

void SerialTransfer::Run(LinkRules rules, std::vector<RecordKind> kinds)
{
    // Any earlier conversation is stopped before its rules and kinds are replaced.
    driver_->Stop();
    rules_ = rules;
    kinds_ = std::move(kinds);
    armed_ = true;
    menuLock_.Hold();
    startTimer_->start();
}

void SerialTransfer::StartStep()
{
    // A Stop between Run and this tick clears armed_, so the late tick does nothing.
    if (!armed_)
        return;
    if (!port_->IsOpen()) {
        Tell([this] {
            Stop();
            if (onStartFailed)
                onStartFailed();
        });
        return;
    }
    // kinds_ is moved into the conversation and stays empty until the next Run.
    driver_->Run(std::make_unique<RecordConversation>(rules_, SettingsLimits(), std::move(kinds_)));
}

bool SerialTransfer::Busy() const
{
    return armed_;
}

void SerialTransfer::Stop()
{
    Halt(true);
}

void SerialTransfer::Halt(bool reportOverflow)
{
    const bool wasArmed = armed_;
    armed_ = false;
    startTimer_->stop();
    driver_->Stop();
    port_->Close();
    kinds_.clear();
    // Overflow is shown only for a Stop of a transfer that was armed and whose conversation saw
    // its buffer overflow.
    if (reportOverflow && wasArmed && driver_->Conversation() && driver_->Conversation()->Overflowed())
        ShowErrorMessage(ErrNo::Overflow, ReceiveOverflowDescription());
    // Inside Tell the release is left to Tell, which first checks that nothing has started again.
    if (!telling_)
        menuLock_.Release();
}

void SerialTransfer::Tell(const std::function<void()>& tell)
{
    // A nested Tell sees outer as true and skips the release. For example, Stop called from the
    // ending's handler reaches Halt with telling_ set, and only the outermost Tell releases the
    // lock, and only if neither the start timer nor the driver is running.
    const bool outer = std::exchange(telling_, true);
    tell();
    telling_ = outer;
    if (!outer && !startTimer_->isActive() && !driver_->Running())
        menuLock_.Release();
}
