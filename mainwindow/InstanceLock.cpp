#include "mainwindow/InstanceLock.h"

#include "desktop/Seam.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <memory>
#include <unistd.h>

namespace {

// How long a later start gives the running one to take its request: the
// running program answers from its event loop, which a modal box may hold.
constexpr int kAskTimeoutMs = 2000;

struct Instance {
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<QLocalServer> server;
    std::function<void()> comeForward;
};

Instance& instance()
{
    static Instance running;
    return running;
}

void listenForLaterStarts()
{
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is ours: a socket left there belongs to a program that died.
    QLocalServer::removeServer(InstanceSocketPath());
    if (!server->listen(InstanceSocketPath()))
        return; // later starts are still refused by the lock, only not shown the window
    QLocalServer* listening = server.get();
    QObject::connect(listening, &QLocalServer::newConnection, listening, [listening] {
        while (QLocalSocket* later = listening->nextPendingConnection()) {
            QObject::connect(later, &QLocalSocket::disconnected, later, &QObject::deleteLater);
            if (instance().comeForward)
                instance().comeForward();
            // The later start waits for this before it shows its message.
            later->disconnectFromServer();
        }
    });
    instance().server = std::move(server);
}

void askRunningInstanceToComeForward()
{
    QLocalSocket socket;
    socket.connectToServer(InstanceSocketPath());
    // The connection is the request; it is made before this start ends.
    if (socket.waitForConnected(kAskTimeoutMs))
        socket.waitForDisconnected(kAskTimeoutMs);
}

} // namespace

QString InstanceLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/Qel51-%1.lock").arg(static_cast<qulonglong>(getuid()));
}

QString InstanceSocketPath()
{
    QString path = InstanceLockPath();
    path.chop(int(qstrlen(".lock")));
    return path + QStringLiteral(".socket");
}

bool CheckPrevInstance()
{
    if (instance().lock)
        return true;
    auto lock = std::make_unique<QLockFile>(InstanceLockPath());
    // A lock left by a program that died is recovered by tryLock itself.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError) {
            askRunningInstanceToComeForward();
            MsgBox(QStringLiteral(" This program is running. "));
            return false;
        }
        // The runtime folder is unusable: no lock, but no reason to refuse.
        return true;
    }
    instance().lock = std::move(lock);
    listenForLaterStarts();
    return true;
}

void OnLaterStart(std::function<void()> comeForward)
{
    instance().comeForward = std::move(comeForward);
}

void ReleaseInstanceLock()
{
    instance().server.reset();
    instance().lock.reset();
}
