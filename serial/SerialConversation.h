#pragma once
// The conversation skeleton that every serial transfer window is built on:
// the port control, the start, poll and time-out timers, the link object,
// the port set-up from the settings store, the frame output and every end
// of a conversation. A window owns one SerialConversation and supplies what
// is its own through SerialConversationClient.
//
// Everything runs on the window's thread from timer ticks and port signals;
// nothing waits inside a step. The reply step runs when the scale's bytes
// arrive (the port's readyRead), not on a poll tick: the next frame follows
// the answer as soon as the program has judged it. A pause of the
// conversation (10 ms between two EOTs, 1 s before a kind is asked again) is
// a timed state: the step that asks for it ends, and its continuation runs
// when the pause has passed, followed by the usual end of the step. Bytes
// that arrive during a step or a pause are collected and get a step of their
// own once it is over (tmrProcess, at once). The time-out counts from the
// first ENQ and from every step that found new bytes. A port that fails
// (the line gone) ends the conversation at once as a time-out does.
//
// One answer per frame: a CR or LF at the front of what arrived ends a
// frame that was answered already (a scale may send it apart, some ms
// later) and is dropped before the window judges the rest, so it is never
// taken for a frame of its own.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QSerialPort;
class QTimer;
class QWidget;
class LinkState;

// Reads the five port values of section "V50" into comPort..comStopBit;
// an empty (or blank) value becomes its default and is written back.
void LoadSerialPortSettings();

class SerialConversationClient {
public:
    virtual ~SerialConversationClient() = default;
    // Start step: the port is open, the first ENQ has just been sent.
    virtual void OnStart() = 0;
    // Start step: the port was found closed. The skeleton has stopped
    // everything and closed the port.
    virtual void OnStartFailed() = 0;
    // Reply step: new bytes arrived (the whole receive buffer, from byte 0).
    virtual void OnReply(const QByteArray& bytes) = 0;
    // The reply handling cleared the running flag (Finish()) and the step
    // has ended: the normal end. Timers are stopped; the port is still open
    // so the window may still act before it calls Stop().
    virtual void OnFinished() = 0;
    // The time-out (or a failed port) ended the conversation; its EOTs have
    // been sent and the skeleton has stopped everything and closed the port.
    virtual void OnTimedOut() = 0;
};

class SerialConversation : public QObject {
    Q_OBJECT
public:
    // timeoutEots: how many EOTs the time-out sends (1 or 2, 10 ms apart).
    SerialConversation(QWidget* window, SerialConversationClient& client, int timeoutEots);
    ~SerialConversation() override;

    QSerialPort& Port() { return *port_; }
    QTimer& StartTimer() { return *startTimer_; }
    QTimer& ProcessTimer() { return *processTimer_; }
    QTimer& ErrCheckTimer() { return *errorCheckTimer_; }

    // Port set-up: the five values from the settings store (defaults written
    // back), port settings given before the port opens, then the open.
    // False when the port could not be opened (nothing is left open).
    bool OpenPort();
    bool IsPortOpen() const;

    // Arms the conversation: time-out interval, a new link object, the
    // running flag cleared, the start step 1 ms ahead.
    void Arm();

    // True from the start step until the conversation ends.
    bool Running() const { return running_; }
    // True while anything of a conversation is still going (armed, running,
    // pausing or ending): the window must not be reused yet.
    bool Busy() const;

    // The link object of the conversation (valid between Arm() and Stop()).
    LinkState& Link() { return *link_; }
    bool HasLink() const { return link_ != nullptr; }

    // Frames. Each fills the link object's send buffer and writes it
    // (SendToScale), which empties the receive buffer.
    void SendEnq();
    void SendAck();
    void SendEot();
    void SendCommand(char c1, char c2);
    void SendRecord(const QByteArray& record);
    // Sends the last frame again. False (nothing sent) when the frame has
    // already been sent again ResendLimit() times in a row.
    bool Resend();
    // Refuses the scale's frame with NAK, which asks for it again; counted
    // with the resends. False (nothing sent) when the scale's frames have
    // already been refused or resent ResendLimit() times in a row.
    bool Refuse();
    // The CR that ends the scale's ESC frame at the front of bytes, or -1
    // while the frame is still arriving, and -1 for a frame that has run
    // past its length field without a CR: that one is refused (Refuse()),
    // and when it may be refused no more, gaveUp() runs instead.
    int FrameEnd(const QByteArray& bytes, const std::function<void()>& gaveUp);
    // Empties the receive buffer without sending.
    void ResetReceiveBuffer();
    // The link object back to its start: counters 0, buffers empty.
    void ResetComm();

    // A pause inside the current step: no reply step and no time-out run,
    // arriving bytes are still collected; after ms, then() runs and the step
    // ends as a reply step ends.
    void Pause(int ms, std::function<void()> then);

    // The reply handling ends the conversation normally: the running flag
    // is cleared; the end of this step calls OnFinished().
    void Finish();

    // The usual end of a conversation: the receive buffer emptied, an EOT,
    // and 10 ms later a second EOT, then atEnd() (when given) and Finish().
    void FinishWithTwoEots(std::function<void()> atEnd = nullptr);

    // Ends everything at once: timers and pause off, running flag cleared,
    // written bytes flushed, port closed, link object released.
    void Stop();

    // Everything written to the port since the last Arm(); kept for tests
    // and diagnostics only.
    const QByteArray& Written() const { return written_; }

private:
    void StartStep();
    void ReplyStep();
    QByteArray TakeReceived();
    void TimeoutStep();
    void EndOfTick();
    void OnArrival();
    void OnPortError();
    void SendToScale(const QByteArray& bytes);
    void SendBufferOfLink(bool isResend);
    void StopAll(bool reportOverflow);
    static void EnableTimer(QTimer& timer);

    QWidget* window_;
    SerialConversationClient& client_;
    int timeoutEots_;
    QSerialPort* port_;
    QTimer* startTimer_;
    QTimer* processTimer_;
    QTimer* errorCheckTimer_;
    QTimer* pauseTimer_;
    std::unique_ptr<LinkState> link_;
    std::function<void()> afterPause_;
    bool running_ = false;
    bool finished_ = false;   // Finish() called in the current step
    bool inStep_ = false;     // the client is judging a reply
    int conversation_ = 0;    // counts the Arm()s: a late end of an old one is ignored
    bool inTimeout_ = false;  // the time-out is sending its EOTs
    int resends_ = 0;
    int resendLimit_ = 10;
    QByteArray written_;
};
