#pragma once
// One link to a networked scale: its TCP socket and the running flag; the
// transport of a record conversation. The link hands what the scale sends
// to its owner as it arrives; it never judges the bytes and never waits: a
// send is queued at once and goes out as soon as it may.
//
// Each frame comes with its least gap after the frame before: the
// conversation gives every write the frame gap of its link's row
// (protocol/LinkRows.h), or a longer one (10 ms between EOT and ENQ),
// whatever path sends it (a record, EOT, ACK, a kind switch). A frame asked
// for sooner waits in the link's queue until its gap is over. The gap
// counts from when the previous frame was handed to the socket (written out
// and flushed), not from the call that queued it: a write only fills Qt's
// buffer. A scale slower than that is served the moment it answers; one
// that answers at once waits out the rest of the gap, not a gap more.
#include "protocol/RecordTransport.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>

class GapTimer;
class QTcpSocket;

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

class NetLink : public QObject, public RecordTransport {
    Q_OBJECT
public:
    explicit NetLink(QObject* parent = nullptr);
    ~NetLink() override;

    // Running flag set, the queue empty, the socket connecting.
    void Open(const ScaleAddress& address);
    // Running flag cleared, the socket closed once the frames still queued
    // have gone, each in its turn (a final EOT still reaches the scale).
    void Close();

    bool Active() const { return active_; }
    void SetActive(bool active) { active_ = active; }
    bool IsConnected() const override;
    int SocketState() const;
    // What the socket reported last, in the system's words ("Connection
    // refused").
    QString ErrorText() const;

    // Queues the frame when the link is running and connected; it goes
    // once gap has passed since the frame before it left (at once for no
    // gap). False when nothing could be sent.
    bool Write(const QByteArray& frame, std::chrono::nanoseconds gap) override;

signals:
    void connected();
    // The scale closed the connection; the socket is closed too. The
    // conversation hears it through onClosed and ends at once.
    void peerClosed();
    // Any other socket error (refused, unreachable); onLost hears it
    // with the socket's words.
    void socketError();

private:
    void OnReadyRead();
    void OnError();
    void OnBytesWritten();
    // Writes the queued frames that are due; arms the gap timer for the next.
    void WriteDue();
    void CloseSocket();

    struct Queued {
        QByteArray frame;
        qint64 gapNs; // after the frame before it left
    };

    QTcpSocket* socket_;
    // Fires when the next queued frame may go.
    GapTimer* frameGapTimer_;
    // Since the last frame was handed to the socket; invalid before the first.
    QElapsedTimer sinceFrameLeft_;
    std::deque<Queued> outbox_;
    bool active_ = false;
    // Close() came while frames were queued: the socket closes after them.
    bool closing_ = false;
    // Inside WriteDue's flush, which reports the bytes written at once.
    bool writing_ = false;
    // Inside OnError's hang-up: the bytes that came before it are judged.
    bool hangingUp_ = false;
};
