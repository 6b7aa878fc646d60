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

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

} // namespace

QString ProgramFolder()
{
    const QString home = qEnvironmentVariable("QEL51_HOME");
    if (!home.isEmpty())
        return withoutTrailingSlash(QDir::cleanPath(home));

    const QString exeDir = executableFolder();
    if (!exeDir.isEmpty() && QFileInfo(exeDir).isWritable())
        return withoutTrailingSlash(exeDir);

    QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share/Qel51");
    QDir().mkpath(data);
    return withoutTrailingSlash(data);
}
