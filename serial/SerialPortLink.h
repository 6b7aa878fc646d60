#pragma once
// The serial port that one transfer window talks to its scale through: the
// port set-up from the settings store, the writes, the arrivals and the
// failure of the line. It knows nothing of frames or turns; the
// conversation on top of it does.
//
// A write is flushed at once: the scale answers each frame before the
// program's next one, so nothing is gained by letting frames wait in the
// port's buffer. A port that fails (the line gone) is closed at once and
// reported once; it would report errors without end otherwise.
#include <QByteArray>
#include <QObject>

class QSerialPort;

// Reads the five port values of section "V50" into ComPort..ComStopBit;
// an empty (or blank) value becomes its default and is written back.
void LoadSerialPortSettings();

class SerialPortLink : public QObject {
    Q_OBJECT
public:
    // The port is a child of owner, named "MSComm1".
    explicit SerialPortLink(QObject* owner);

    QSerialPort& Port() { return *port_; }

    // The five values from the settings store (defaults written back), the
    // port settings given before the port opens, then the open. False when
    // the port could not be opened (nothing is left open).
    bool Open();
    bool IsOpen() const;
    // Writes the bytes and flushes them; nothing while the port is closed.
    void Write(const QByteArray& bytes);
    // Flushes what is written (the last EOTs must reach the scale) and
    // closes the port.
    void Close();

signals:
    // Bytes from the scale, all that were waiting.
    void Arrived(const QByteArray& bytes);
    // The line failed; the port is closed already.
    void Failed();

private:
    void OnReadyRead();
    void OnError();

    QSerialPort* port_;
};
