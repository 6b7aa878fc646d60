#pragma once
// A simulated scale on the network: a QTcpServer on a loopback address and
// port of its own (127.0.0.x, port 1024-9999; Linux routes all of 127/8 to
// the loopback device), so several simulated scales can listen at once, one
// per row of the scale table.
//
//   SimScale scale;
//   TcpSimScale tcp(scale);                  // picks a free address and port
//   ASSERT_TRUE(tcp.isListening());
//   register tcp.address() ("127.0.0.7") and QString::number(tcp.port())
//
// Each accepted connection is a new conversation (SimScale::linkOpened); a
// newer connection replaces an older one that is still open. The scale
// never closes the connection itself unless closeConnection() is called.
#include "SimScale.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;

namespace simscale {

class TcpSimScale : public QObject {
    Q_OBJECT
public:
    // Listens on the next free loopback address and port.
    explicit TcpSimScale(SimScale& scale, QObject* parent = nullptr);
    // Listens on the given address and port (false isListening() when taken).
    TcpSimScale(SimScale& scale, const QHostAddress& address, quint16 port,
                QObject* parent = nullptr);
    ~TcpSimScale() override;

    bool isListening() const;
    QString errorString() const { return error_; }
    QString address() const { return address_.toString(); }
    quint16 port() const { return port_; }

    bool isConnected() const;
    int connectionCount() const { return accepted_; }   // accepted so far
    // The scale drops the line (the program sees the connection closed).
    void closeConnection();
    // Stops listening: a new connection is refused at once (the program
    // sees a socket error).
    void stopListening();
    // Takes no connection and refuses none: the program's connect waits
    // until its own connect time-out, as with a scale that is switched off
    // or out of the network. The adapter fills the listen queue with a
    // connection of its own; isIgnoringConnections() turns true once that
    // holds (wait for it before the program connects).
    void ignoreConnections();
    bool isIgnoringConnections() const;
    // Listens and accepts again after stopListening() or ignoreConnections().
    bool listenAgain();

signals:
    void connected();
    void disconnected();

private:
    bool listenOn(const QHostAddress& address, quint16 port);
    void dropFiller();
    void onNewConnection();
    void onReadyRead();
    void onDisconnected();

    SimScale& scale_;
    QTcpServer* server_ = nullptr;
    QPointer<QTcpSocket> socket_;
    QTcpSocket* filler_ = nullptr;
    QHostAddress address_;
    quint16 port_ = 0;
    QString error_;
    int accepted_ = 0;
};

}  // namespace simscale
