#pragma once
// The serial conversation of a transfer window: its port (SerialPortLink),
// the start step "tmrStart" 1 ms after the start button, and the record
// conversation that runs over the port with the serial link rules and the
// window's kinds. The window prepares its data, opens the port, runs the
// conversation and reacts to its events: kinds and records for the
// progress, the scale's frames, and the one ending, after which it calls
// Stop(), which closes the port.
//
// The transfer holds the main window's commands (MainMenuLock) from the
// port's opening to its stop; the window neither holds nor releases them.
// Told the ending or a start that failed, the window shows its boxes with
// the commands still off: they come back once it has been told, unless it
// has started again meanwhile.
//
// The turns are the record conversation's (protocol/RecordConversation.h)
// with the window's serial row (protocol/LinkRows.h): an ENQ before each
// record and once after the last, EOT and 10 ms between two kinds of a
// send, 1 s before a kind is asked for again, EOTs 10 ms apart at the end,
// at a give-up and at the time-out as the row says. The time-out
// ("tmrErrCheck") counts from the first ENQ and from every arrival; a failed
// line ends the conversation at once as a time-out does, whatever the
// time-out is.
#include "core/MainWindowPort.h"
#include "protocol/RecordConversation.h"

#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class ConversationDriver;
class QSerialPort;
class QTimer;
class SerialPortLink;

class SerialTransfer : public QObject {
    Q_OBJECT
public:
    // The port and the start timer are children of window.
    explicit SerialTransfer(QObject* window);
    ~SerialTransfer() override;

    QSerialPort& Port();
    // See SerialPortLink::Open(); false when the port could not be opened.
    // The commands are held from here on, and released at once when the
    // port could not be opened.
    bool OpenPort();
    bool IsPortOpen() const;

    // Arms the conversation: 1 ms from now it starts with the time-out and
    // resend limit of the settings, unless the port has been found closed
    // by then (onStartFailed, after Stop()).
    void Run(conversation::LinkRules rules, std::vector<conversation::RecordKind> kinds);
    // True from Run() until Stop(): the window must not be reused yet.
    bool Busy() const;
    // Ends everything at once (no EOT): the conversation stopped, written
    // bytes flushed, the port closed. Bytes lost to a receive buffer that
    // overflowed are reported once.
    void Stop();

    // Every event of the conversation but its writes, in order; Ended comes
    // once. A record that could not be built, or a record the database
    // would not keep, has had its error box by the time the ending comes
    // (after the ending's EOTs), never inside a step of the conversation.
    std::function<void(const conversation::Output& event)> onEvent;
    std::function<void()> onStartFailed;

private:
    void StartStep();
    void Halt(bool reportOverflow);
    // Tells the window of the ending or of the failed start; the commands
    // come back afterwards, if nothing runs then.
    void Tell(const std::function<void()>& tell);

    SerialPortLink* port_;
    QTimer* startTimer_;
    std::unique_ptr<ConversationDriver> driver_;
    conversation::LinkRules rules_;
    std::vector<conversation::RecordKind> kinds_;
    bool armed_ = false;
    bool telling_ = false;
    MainMenuLock menuLock_;
};
