#pragma once
// One link to a networked scale: its TCP socket, its link object (LinkState)
// and the running flag. The link collects what the scale sends into the
// link object and tells its owner; it never judges the bytes and never
// waits: a send is queued at once and goes out as soon as it may.
//
// The owner's step runs on the arrival of bytes, never on a poll of every
// link: the step (signal stepDue) runs as soon as the answer is in.
// Two frames to one scale are always at least 1 ms apart, whatever path sends
// them (a record, EOT, ACK, a kind switch): a frame asked for sooner waits in
// the link's queue until the millisecond is over. The millisecond counts from
// when the previous frame was handed to the socket (written out and flushed),
// not from the call that queued it: a write only fills Qt's buffer. A scale
// slower than that is served the moment it answers; one that answers at once
// waits out the rest of the millisecond, not a millisecond more.
// Pauses inside a conversation (10 ms between EOT and ENQ, 1 ms between two
// label blocks) are timed states of the link (Pause), never waits; a pause
// counts from when the frame before it left.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <deque>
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
    // once the frames still queued have gone, each in its turn (a final EOT
    // still reaches the scale). The link object is kept.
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

    // Queues the frame when the link is running and connected; it goes as
    // soon as the frame before it is 1 ms gone. The receive buffer is emptied
    // now, so it holds only what came after the frames asked for before.
    // False when nothing could be sent.
    bool SendToScale(const QByteArray& frame);
    // The link object's frame to send, sent (again).
    bool SendBuffer();
    // Frame to send empty, counts 0, receive buffer emptied.
    void ResetComm();

    // A timed state: ms after the frames queued so far have left, then()
    // runs (unless the link was closed).
    void Pause(int ms, std::function<void()> then);
    bool Pausing() const;

signals:
    void connected();
    // New bytes are in the link object's receive buffer.
    void bytesArrived();
    // Bytes arrived: the owner judges the receive buffer.
    void stepDue();
    // The scale closed the connection; the socket is closed too. The
    // conversation goes on until its time-out ends it.
    void peerClosed();
    // Any other socket error (refused, unreachable, reset).
    void socketError();

private:
    void OnReadyRead();
    void OnError();
    void OnBytesWritten();
    // Writes the queued frames that are due; arms the gap timer for the next.
    void WriteDue();
    void CloseSocket();
    void FrameLeft();
    void StartPauseWhenSent();

    QTcpSocket* socket_;
    QTimer* stepTimer_;
    // Runs from when a frame left until the next one may go.
    QTimer* frameGapTimer_;
    // Since the last frame was handed to the socket; invalid before the first.
    QElapsedTimer sinceFrameLeft_;
    QTimer* pauseTimer_;
    std::unique_ptr<LinkState> comm_;
    std::function<void()> afterPause_;
    std::deque<QByteArray> outbox_;
    bool active_ = false;
    // Close() came while frames were queued: the socket closes after them.
    bool closing_ = false;
    // Inside WriteDue's flush, which reports the bytes written at once.
    bool writing_ = false;
    // Pause() came while a frame was still queued or in Qt's buffer.
    bool pauseWaiting_ = false;
};
