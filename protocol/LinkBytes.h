#pragma once
// LinkState: the state of one serial conversation with a scale (receive
// buffer and count, new-data flag, the frame to send and send again,
// control-byte and command frames, record counters). It does no I/O: the owning window writes
// sendBuffer to its port or socket and hands every batch of received
// bytes to SetGetBufferValue. Also: the converters of received bytes to text.
#include <QByteArray>
#include <QString>

class LinkState {
public:
    // Largest receive buffer; an append that would pass it empties the buffer.
    static constexpr int MaxReceiveBytes = 32767;

    bool dataArrived = false;     // set by every append; cleared by the owner
    int receivedCount = 0;        // valid bytes in receiveBuffer
    QByteArray receiveBuffer;     // receive buffer (one 0 byte after a reset)
    QByteArray sendBuffer;        // the frame to send and to send again
    int totalCount = 0;           // records or blocks of the kind in progress
    int currentCount = 0;         // record or block in progress
    // Set when an append would have passed MaxReceiveBytes: the buffer was
    // emptied and only the newest bytes kept. The owner reports it once, at
    // the end of its transfer (OverflowError()), and clears it.
    bool overflow = false;

    // buffer := a copy of the receive buffer (one 0 byte after a reset).
    void GetGetBufferValue(QByteArray& buffer) const { buffer = receiveBuffer; }
    // The valid bytes of the receive buffer.
    QByteArray ReceivedBytes() const { return receiveBuffer.left(receivedCount); }
    // Drops the CR and LF bytes at the front of the receive buffer and
    // returns how many: the line end of a frame already answered that came
    // apart from it completes nothing, and answering it would give the scale
    // a spare answer that it takes for its next frame's.
    int DropLeadingLineEnds();
    // Receive buffer := one 0 byte, count := 0; dataArrived unchanged.
    void ResetGetBufferValue();
    // Appends bytes[0..count-1]; sets dataArrived. count below 1 appends
    // nothing. When the total would pass MaxReceiveBytes the buffer is
    // emptied first, overflow set, and only the newest bytes kept.
    void SetGetBufferValue(const QByteArray& bytes, int count);
    void SetGetBufferValue(const QByteArray& bytes) { SetGetBufferValue(bytes, bytes.size()); }

    void SetNakBuffer();      // 15h
    void SetAckBuffer();      // 06h
    void SetReStartBuffer();  // 04h 05h
    void SetEOTBuffer();      // 04h
    void SetENQBuffer();      // 05h
    // ESC, c1, c2, CR, LF, NUL.
    void SetCmdSendBuffer(char c1, char c2);
    // Send buffer := a copy of bytes[0..count-1] (callers pass a built
    // frame and its whole length).
    void SetBufferValue(const QByteArray& bytes, int count);

    // The error the owner shows for overflow (run-time overflow, 6).
    static QString OverflowDescription();
};

// count bytes from start, one character per byte of the code page (digit and
// code fields); "" for count below 1. A range outside bytes throws
// AppError(ErrNo::SubscriptOutOfRange); start + count - 1 past 32767 throws
// AppError(ErrNo::Overflow).
QString BytesToString(const QByteArray& bytes, int start, int count);
// The non-zero bytes first..last (both included) decoded from the code page, two-byte characters rebuilt; "" when from >
// to. A position outside bytes throws AppError(ErrNo::SubscriptOutOfRange).
QString BytesToText(const QByteArray& bytes, int first, int last);
