#include "mainwindow/InstanceLock.h"

#include "core/Seam.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <memory>
#include <unistd.h>

namespace {

std::unique_ptr<QLockFile>& instanceLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

} // namespace

QString InstanceLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/Qel51-%1.lock").arg(static_cast<qulonglong>(getuid()));
}

bool CheckPrevInstance()
{
    if (instanceLock())
        return true;
    auto lock = std::make_unique<QLockFile>(InstanceLockPath());
    // A lock left by a program that died is recovered by tryLock itself.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError) {
            MsgBox(QStringLiteral(" This program is running. "));
            return false;
        }
        // The runtime folder is unusable: no lock, but no reason to refuse.
        return true;
    }
    instanceLock() = std::move(lock);
    return true;
}

void ReleaseInstanceLock()
{
    instanceLock().reset();
}
