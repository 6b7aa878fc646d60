#pragma once
// The serial port that one transfer window talks to its scale through, as
// the transport of its record conversation: the port set-up from the
// settings store, the writes, the arrivals and the failure of the line. It
// never judges the bytes; the conversation does.
//
// A write is flushed at once: the scale answers each frame before the
// program's next one, so nothing is gained by letting frames wait in the
// port's buffer. A port that fails (the line gone) is closed at once (it
// would report errors without end otherwise) and the loss is reported on
// the next turn of the event loop, outside the port's own signal.
#include "protocol/RecordTransport.h"

#include <QByteArray>
#include <QObject>
#include <chrono>

class QSerialPort;
class QTimer;

// Reads the five port values of section "V50" into comPort..comStopBit;
// an empty (or blank) value becomes its default and is written back.
void LoadSerialPortSettings();

class SerialPortLink : public QObject, public RecordTransport {
    Q_OBJECT
public:
    // The port is a child of owner, named "MSComm1"; so is the timer
    // "tmrProcess" that hands on the failure of the line.
    explicit SerialPortLink(QObject* owner);

    QSerialPort& Port() { return *port_; }

    // The five values from the settings store (defaults written back), the
    // port settings given before the port opens, then the open. False when
    // the port could not be opened (nothing is left open).
    bool Open();
    bool IsOpen() const;
    // Flushes what is written (the last EOTs must reach the scale) and
    // closes the port.
    void Close();

    // RecordTransport: the bytes are written and flushed at once; false
    // while the port is closed. The serial rows have no frame gap, and the
    // conversation holds a write with a longer gap until it is over.
    bool Write(const QByteArray& bytes, std::chrono::nanoseconds gap) override;
    bool IsConnected() const override { return IsOpen(); }

private:
    void OnReadyRead();
    void OnError();

    QSerialPort* port_;
    QTimer* lossTimer_;
};
