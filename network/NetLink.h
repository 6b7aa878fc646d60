#pragma once
// One link to a networked scale: its TCP socket, its link object (LinkState)
// and the running flag. The link collects what the scale sends into the
// link object and tells its owner; it never judges the bytes and never
// waits: a send is queued on the socket at once.
//
// The owner's step runs on the arrival of bytes, never on a poll of every
// link: the step (signal stepDue) runs as soon as the answer is in, but never
// sooner than 1 ms after the frame before it went out, so two frames to one
// scale are always at least 1 ms apart. A scale slower than that is served
// the moment it answers; one that answers at once waits out the rest of the
// millisecond, not a millisecond more.
// Pauses inside a conversation (10 ms between EOT and ENQ, 1 ms between two
// label blocks) are timed states of the link (Pause), never waits.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QTcpSocket;
class QTimer;
class LinkState;

// The address and port of a scale row, checked before anything connects.
struct ScaleAddress {
    QHostAddress host;
    quint16 port = 0;
};
// False with a text for the scale's row or box when the address is not a
// dotted IPv4 address or the port not a number 1 to 9999.
bool ParseScaleAddress(const QString& ip, const QString& portText, ScaleAddress& out, QString& problem);
inline const QString kBadAddressText = QStringLiteral("IP address is not valid");
inline const QString kBadPortText = QStringLiteral("Port is not a number 1-9999");

// The socket state texts of the send engines' grids, by QTcpSocket state.
QString SocketStateText(int state);

class NetLink : public QObject {
    Q_OBJECT
public:
    explicit NetLink(QObject* parent = nullptr);
    ~NetLink() override;

    // A new link object, running flag set, the socket connecting.
    void Open(const ScaleAddress& address);
    // Running flag cleared, pause and step timers off, the socket closed
    // (what was written is still sent). The link object is kept.
    void Close();

    bool Active() const { return active_; }
    void SetActive(bool active) { active_ = active; }
    bool IsConnected() const;
    int SocketState() const;
    // What the socket reported last, in the system's words ("Connection
    // refused").
    QString ErrorText() const;
    LinkState& Comm() { return *comm_; }
    bool HasComm() const { return comm_ != nullptr; }

    // Sends the frame when the link is running and connected; the receive
    // buffer is emptied after it, so it holds only the answer to this frame.
    // False when nothing could be sent.
    bool SendToScale(const QByteArray& frame);
    // The link object's frame to send, sent (again).
    bool SendBuffer();
    // Frame to send empty, counts 0, receive buffer emptied.
    void ResetComm();

    // A timed state: after ms, then() runs (unless the link was closed).
    void Pause(int ms, std::function<void()> then);
    bool Pausing() const;

signals:
    void connected();
    // New bytes are in the link object's receive buffer.
    void bytesArrived();
    // Bytes arrived and the last frame is at least 1 ms old: the owner
    // judges the receive buffer.
    void stepDue();
    // The scale closed the connection; the socket is closed too. The
    // conversation goes on until its time-out ends it.
    void peerClosed();
    // Any other socket error (refused, unreachable, reset).
    void socketError();

private:
    void OnReadyRead();
    void OnError();
    void StepSoon();

    QTcpSocket* socket_;
    QTimer* stepTimer_;
    // Runs for 1 ms after each frame sent.
    QTimer* frameGapTimer_;
    QElapsedTimer sinceFrame_;
    QTimer* pauseTimer_;
    std::unique_ptr<LinkState> comm_;
    std::function<void()> afterPause_;
    bool active_ = false;
    // Bytes came while the last frame was younger than 1 ms.
    bool answerWaiting_ = false;
};
