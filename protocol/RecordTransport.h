#pragma once
// The link a record conversation runs over: a network link, a serial port,
// or the test transport of the tests. It writes what the conversation asks
// for and reports what arrives; it never judges the bytes and never waits.
//
// Each write carries its least gap after the frame before it, as the
// conversation gives it: the frame gap of the link's row
// (protocol/LinkRows.h), or a longer pause (the 10 ms before an ENQ), for
// which the conversation has held the write until its time. A transport
// that keeps gaps counts it from when the frame before has left the link:
// a write asked for sooner is queued, not refused. The gap is all a
// transport is told of its row.
#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>

class RecordTransport {
public:
    virtual ~RecordTransport() = default;

    // Queues the bytes to leave no sooner than gap after the bytes before
    // them have left (a line that needs no gap writes at once); false when
    // the link cannot take them (not connected, closed): the conversation
    // has lost its link.
    virtual bool Write(const QByteArray& bytes, std::chrono::nanoseconds gap) = 0;
    virtual bool IsConnected() const = 0;

    // Set by the driver: the link is made; bytes arrived; the link went
    // (an error, with its words); the other end closed it, after every byte
    // it sent before has gone to onArrived.
    std::function<void()> onConnected;
    std::function<void(const QByteArray& bytes)> onArrived;
    std::function<void(const QString& reason)> onLost;
    std::function<void()> onClosed;
};
