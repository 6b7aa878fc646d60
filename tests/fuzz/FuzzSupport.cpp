#include "tests/fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace fuzz {

namespace {
// In memory where the system has it: the readers and writers under test
// sync their files, which on a disk would set the pace of the whole run.
QTemporaryDir& Home()
{
    static QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/qel-fuzz-XXXXXX")
                                                       : QDir::tempPath() + QStringLiteral("/qel-fuzz-XXXXXX"));
    return dir;
}
} // namespace

void InitEnvironment()
{
    const QByteArray home = QFile::encodeName(Home().path());
    setenv("XDG_CONFIG_HOME", (home + "/config").constData(), 1);
    setenv("QEL51_HOME", home.constData(), 1);
}

QString WriteScratchFile(const QByteArray& bytes)
{
    const QString path = Home().path() + "/scratch";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

} // namespace fuzz
