#include "TcpSimScale.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <unistd.h>

namespace simscale {

namespace {

// The loopback addresses handed out so far in this process: each simulated
// scale gets 127.0.0.x of its own, x from 2 on.
int nextHost = 0;

}  // namespace

TcpSimScale::TcpSimScale(SimScale& scale, QObject* parent) : QObject(parent), scale_(scale)
{
    server_ = new QTcpServer(this);
    connect(server_, &QTcpServer::newConnection, this, &TcpSimScale::onNewConnection);
    connect(&scale_, &SimScale::transmit, this, [this](Link link, const QByteArray& bytes) {
        if (link == Link::Network && socket_) socket_->write(bytes);
    });
    connect(&scale_, &SimScale::hangUp, this, [this](Link link) {
        if (link != Link::Network) return;
        if (socket_) socket_->flush();   // the answer before the hang-up
        closeConnection();
    });
    // Ports from 1024 to 9999, spread by the process id so that test
    // processes running side by side rarely try the same one first.
    const int base = int(getpid() % 8976);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int host = 2 + (nextHost++ % 253);
        const quint16 port = quint16(1024 + (base + attempt * 131) % 8976);
        if (listenOn(QHostAddress(QStringLiteral("127.0.0.%1").arg(host)), port)) return;
    }
}

TcpSimScale::TcpSimScale(SimScale& scale, const QHostAddress& address, quint16 port, QObject* parent)
    : QObject(parent), scale_(scale)
{
    server_ = new QTcpServer(this);
    connect(server_, &QTcpServer::newConnection, this, &TcpSimScale::onNewConnection);
    connect(&scale_, &SimScale::transmit, this, [this](Link link, const QByteArray& bytes) {
        if (link == Link::Network && socket_) socket_->write(bytes);
    });
    connect(&scale_, &SimScale::hangUp, this, [this](Link link) {
        if (link != Link::Network) return;
        if (socket_) socket_->flush();   // the answer before the hang-up
        closeConnection();
    });
    listenOn(address, port);
}

TcpSimScale::~TcpSimScale()
{
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
    scale_.linkClosed(Link::Network);
}

bool TcpSimScale::listenOn(const QHostAddress& address, quint16 port)
{
    if (!server_->listen(address, port)) {
        error_ = server_->errorString();
        return false;
    }
    address_ = address;
    port_ = server_->serverPort();
    error_.clear();
    return true;
}

bool TcpSimScale::isListening() const
{
    return server_->isListening();
}

bool TcpSimScale::isConnected() const
{
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

void TcpSimScale::closeConnection()
{
    if (!socket_) return;
    QTcpSocket* s = socket_;
    socket_ = nullptr;
    s->disconnect(this);
    s->disconnectFromHost();
    s->deleteLater();
    scale_.linkClosed(Link::Network);
    emit disconnected();
}

void TcpSimScale::stopListening()
{
    dropFiller();
    server_->close();
}

void TcpSimScale::ignoreConnections()
{
    closeConnection();
    dropFiller();
    server_->close();
    // A listen queue of one place, taken by a connection that is never
    // accepted: the kernel drops every further SYN, so a client stays in its
    // connecting state.
    server_->setListenBacklogSize(0);
    if (!listenOn(address_, port_)) return;
    server_->pauseAccepting();
    filler_ = new QTcpSocket(this);
    filler_->connectToHost(address_, port_);
}

bool TcpSimScale::isIgnoringConnections() const
{
    return filler_ && filler_->state() == QAbstractSocket::ConnectedState;
}

void TcpSimScale::dropFiller()
{
    if (!filler_) return;
    filler_->abort();
    filler_->deleteLater();
    filler_ = nullptr;
}

bool TcpSimScale::listenAgain()
{
    if (filler_) {
        dropFiller();
        server_->close();
    }
    server_->setListenBacklogSize(50);
    if (server_->isListening()) {
        server_->resumeAccepting();
        return true;
    }
    return listenOn(address_, port_);
}

void TcpSimScale::onNewConnection()
{
    while (QTcpSocket* next = server_->nextPendingConnection()) {
        if (socket_) {   // a newer conversation replaces the older one
            socket_->disconnect(this);
            socket_->abort();
            socket_->deleteLater();
        }
        socket_ = next;
        ++accepted_;
        connect(next, &QTcpSocket::readyRead, this, &TcpSimScale::onReadyRead);
        connect(next, &QTcpSocket::disconnected, this, &TcpSimScale::onDisconnected);
        scale_.linkClosed(Link::Network);
        scale_.linkOpened(Link::Network);
        emit connected();
    }
}

void TcpSimScale::onReadyRead()
{
    if (!socket_) return;
    // Exactly what is there, copied out: readAll(), or read(n) of all that
    // is buffered, hands over the socket's own 16 KB block, and the socket
    // then allocates a fresh one per frame, which costs more than the
    // scale's own work when many scales run.
    const qint64 available = socket_->bytesAvailable();
    if (available <= 0) return;
    QByteArray bytes(available, Qt::Uninitialized);
    bytes.resize(qMax<qint64>(socket_->read(bytes.data(), available), 0));
    if (!bytes.isEmpty()) scale_.feed(Link::Network, bytes);
}

void TcpSimScale::onDisconnected()
{
    QTcpSocket* s = qobject_cast<QTcpSocket*>(sender());
    if (!s || s != socket_) return;
    onReadyRead();   // what came with the close
    socket_ = nullptr;
    s->deleteLater();
    scale_.linkClosed(Link::Network);
    emit disconnected();
}

}  // namespace simscale
