#pragma once
// A scale stand-in on loopback for timing the program's frames on the wire.
// It runs on a thread of its own and stamps every frame with the kernel's
// receive time of its bytes (SO_TIMESTAMPNS), so a busy test thread cannot
// make two frames look closer or further apart than they went.
//
// Each whole frame (a control byte, or STX up to ETX and the CR behind it)
// is handed to the answer function, on the peer's thread; what it returns is
// written back at once.
#include <QByteArray>
#include <QList>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class StampingPeer {
public:
    struct Arrival {
        qint64 kernelNs = 0;  // receive time of the read that completed it
        QByteArray frame;
    };
    using Answer = std::function<QByteArray(const QByteArray& frame)>;

    explicit StampingPeer(Answer answer);
    ~StampingPeer();

    quint16 Port() const { return port_; }
    QList<Arrival> Arrivals() const;
    int FrameCount() const;
    // The shortest time between two frames that followed one another, and
    // the frames around it ("" before two frames came).
    qint64 ShortestGapNs(QByteArray* before = nullptr, QByteArray* after = nullptr) const;

private:
    void WaitUntilArrivalsAreStamped();
    void Run();
    void TakeFrames(QByteArray& pending, qint64 stampNs, int client);

    Answer answer_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    QList<Arrival> arrivals_;
    std::thread thread_;
};
