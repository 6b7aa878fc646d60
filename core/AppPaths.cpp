#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// The folder the program was started in. Start-up makes DATA the working
// folder, so a relative QEL51_HOME is read against this one, not the
// working folder of the moment.
const QString& StartFolder()
{
    static const QString folder = QDir::currentPath();
    return folder;
}

} // namespace

QString ProgramFolder()
{
    const QString home = qEnvironmentVariable("QEL51_HOME");
    if (!home.isEmpty())
        return withoutTrailingSlash(QDir::cleanPath(QDir(StartFolder()).absoluteFilePath(home)));

    // Not AppDataLocation: that one follows the executable's name, and the
    // data must stay where it is whatever starts it.
    QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (userData.isEmpty())
        userData = QDir::homePath() + QStringLiteral("/.local/share");
    const QString folder = withoutTrailingSlash(QDir::cleanPath(userData + QStringLiteral("/Qel51")));
    QDir().mkpath(folder);
    return folder;
}

QString InstallFolder()
{
    if (QCoreApplication::instance())
        return withoutTrailingSlash(QCoreApplication::applicationDirPath());
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}
