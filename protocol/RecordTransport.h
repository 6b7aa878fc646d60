#pragma once
// The link a record conversation runs over: a network link, a serial port,
// or the test transport of the tests. It writes what the conversation asks
// for and reports what arrives; it never judges the bytes and never waits.
//
// A transport keeps the frame gap of its link's row (protocol/LinkRows.h),
// counted from when the frame before has left: a write asked for sooner is
// queued, not refused. Longer pauses are the conversation's own (it holds
// the write until its time).
#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>

class RecordTransport {
public:
    virtual ~RecordTransport() = default;

    // Queues the bytes to leave no sooner than gap after the bytes before
    // them have left; false when the link cannot take them (not connected,
    // closed): the conversation has lost its link.
    virtual bool Write(const QByteArray& bytes, std::chrono::nanoseconds gap) = 0;
    virtual bool IsConnected() const = 0;
    // The least time between two frames, from the row of the conversation
    // about to run (set by the driver); a line that needs none ignores it.
    virtual void SetFrameGap(std::chrono::nanoseconds gap) { (void)gap; }

    // Set by the driver: the link is made; bytes arrived; the link went
    // (an error, with its words); the other end closed it, after every byte
    // it sent before has gone to onArrived.
    std::function<void()> onConnected;
    std::function<void(const QByteArray& bytes)> onArrived;
    std::function<void(const QString& reason)> onLost;
    std::function<void()> onClosed;
};
