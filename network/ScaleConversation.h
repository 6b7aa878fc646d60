#pragma once
// The conversation of a window with one networked scale (version query,
// label format send, item receive, and the speed key exchange of the
// network key editor): the link set-up, the connect, ENQ after the connect,
// the reply step, the connect and reply time-outs and every ending.
//
// What runs where:
// - Start() (the window's start button) checks the address, makes a new
//   link and connects; the connect time-out (transferTimeout) runs.
// - 10 ms after the connect the start step sends ENQ and calls OnStart().
// - Every batch of bytes from the scale runs the reply step: OnReply() gets
//   the whole receive buffer and answers through Send..., Resend(), Finish()
//   or Fail(). Bytes a step leaves in the buffer (a frame not yet whole) are
//   offered again with the next bytes. A CR or LF at the head of the buffer
//   (the line end of a frame already answered, come apart from it) is
//   dropped unanswered: one answer per frame. Frames leave at least 1 ms
//   apart (NetLink).
// - The reply time-out counts transferTimeout from the last bytes that
//   arrived (the last progress), so a frame that never completes ends the
//   conversation too.
// - Every time-out and pause runs on a precise timer: none ends early.
// - Every ending stops the timers, closes the socket and calls OnEnded()
//   exactly once.
//
// Why nothing waits inside a step: every step runs on the window's thread
// from a socket signal or a timer, so a wait would hold up every other
// window, timer and scale. A pause is a timed state (Pause), and a frame
// is queued on the socket at once; the socket sends it on its own.
#include "network/NetLink.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QTimer;
class LinkState;

class ScaleConversationClient {
public:
    enum class Ending {
        Completed,      // the step called Finish()
        StartFailed,    // not connected when the start step ran
        ConnectFailed,  // no connect within transferTimeout
        TimedOut,       // no bytes for transferTimeout
        SocketError,    // the socket reported an error (refused, reset)
        GaveUp,         // a frame refused ResendLimit times, or not sent
    };
    virtual ~ScaleConversationClient() = default;
    // The ENQ has gone out.
    virtual void OnStart() {}
    // The whole receive buffer (at least one byte).
    virtual void OnReply(const QByteArray& bytes) = 0;
    // The conversation has ended: timers off, socket closed.
    virtual void OnEnded(Ending ending) = 0;
};

class ScaleConversation : public QObject {
    Q_OBJECT
public:
    ScaleConversation(QObject* parent, ScaleConversationClient& client);
    ~ScaleConversation() override;

    // Starts a conversation with the scale at ip and portText. False, with
    // the reason in problem and nothing started, for an address that is not
    // a dotted IPv4 address or a port that is not a number 1 to 9999.
    bool Start(const QString& ip, const QString& portText, QString& problem);

    // True from Start() until the ending.
    bool Running() const { return running_; }
    LinkState& Comm() { return link_->Comm(); }
    NetLink& Link() { return *link_; }

    // Frames through the link object's frame to send (kept to be sent
    // again). A frame that cannot be sent ends the conversation (GaveUp).
    void SendEnq();
    void SendAck();
    // A refusal of the scale's frame; counts like a resend (ResendLimit).
    void SendNak();
    void SendEot();
    void SendFrame(const QByteArray& frame);
    // Sends the last frame again; ends the conversation (GaveUp) instead
    // when the scale has refused it ResendLimit times in a row.
    void Resend();
    // A new frame follows: the count of refusals starts again.
    void ResetResends() { resends_ = 0; }
    // Empties the receive buffer without sending.
    void ResetReceiveBuffer();

    // A timed state inside the conversation; the reply time-out keeps running.
    void Pause(int ms, std::function<void()> then);

    // The step ends the conversation as completed (or, with Fail, with a
    // failure); OnEnded() follows at once.
    void Finish();
    void Fail(ScaleConversationClient::Ending ending);

    // Ends without calling the client (the window closes).
    void Stop();

private:
    void OnConnected();
    void StartStep();
    void ReplyStep();
    void End(ScaleConversationClient::Ending ending);
    void StopTimers();

    ScaleConversationClient& client_;
    NetLink* link_;
    QTimer* connectTimer_;
    QTimer* startCommTimer_;
    QTimer* timeoutTimer_;
    bool running_ = false;
    int resends_ = 0;
    int resendLimit_ = 10;
};
