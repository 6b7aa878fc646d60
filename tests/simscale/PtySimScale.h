#pragma once
// A simulated scale on the serial line: a pseudo-terminal pair. The program
// opens slavePath() through its real QSerialPort (any speed, parity and
// size: the pair ignores them); the scale reads and writes the master side.
//
//   SimScale scale;
//   PtySimScale pty(scale);
//   ASSERT_TRUE(pty.isOpen()) << pty.errorString().toStdString();
//   port.setPortName(pty.slavePath());      // or pty.linkAs(dir + "/ttyS1")
//
// A Linux pseudo-terminal always runs 8 data bits without parity and has no
// modem lines: on the slave QSerialPort::setParity(EvenParity / OddParity)
// and setDataBits(Data7) return false (the port stays open and works), and
// setDataTerminalReady() / setRequestToSend() fail with "Inappropriate ioctl
// for device". Only isOpen() tells whether the port was opened; the other
// setters' results must not end a conversation.
//
// The adapter keeps a descriptor of the slave open itself, so the program can
// open and close the port as often as it likes and no byte written by either
// side is lost in between. A byte the scale sends while the program has the
// port closed waits in the line for the next open; discardPending() drops
// such bytes (and the scale's queued output) between two conversations.
#include "SimScale.h"

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace simscale {

class PtySimScale : public QObject {
    Q_OBJECT
public:
    explicit PtySimScale(SimScale& scale, QObject* parent = nullptr);
    ~PtySimScale() override;

    bool isOpen() const { return master_ >= 0; }
    QString errorString() const { return error_; }
    QString slavePath() const { return slavePath_; }
    // Makes a symbolic link at path that points at the slave device (the
    // link is removed with the adapter). False when it cannot be made.
    bool linkAs(const QString& path);
    // Drops what waits in the line towards the program and the scale's
    // queued serial output.
    void discardPending();
    // Bytes written to the master that the line has not taken yet.
    qsizetype unwritten() const { return outBuffer_.size(); }
    // Bytes the program wrote that the scale has not read yet, waiting up to
    // waitMs for the line to hand on what the program has just written.
    qsizetype unread(int waitMs) const;

private:
    void onReadable();
    void onWritable();
    void write(const QByteArray& bytes);

    SimScale& scale_;
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
    QString error_;
    QStringList links_;
    QSocketNotifier* readNotifier_ = nullptr;
    QSocketNotifier* writeNotifier_ = nullptr;
    QByteArray outBuffer_;
};

}  // namespace simscale
