/*
 * Makes a version a scale reports the program's scale version: it is set in Settings first, then
 * shown, saved and put in the status bar from that one value.
 */
#include "widgets/ScaleVersionRecord.h"

#include "core/AppError.h"
#include "core/ProgramSettings.h"
#include "core/Settings.h"
#include "widgets/WindowParts.h"

#include <QLabel>

QString VersionCaption(const QString& version)
{
    return QStringLiteral("Version : ") + version;
}

void RecordScaleVersion(const QString& version, QLabel& versionLine)
{
    Settings().scaleVersion = version;
    versionLine.setText(VersionCaption(Settings().scaleVersion));
    SaveSetting(QStringLiteral("V50"), QStringLiteral("Version"), Settings().scaleVersion);
    ShowScaleVersionInStatusBar(Settings().scaleVersion);
}

std::optional<AppError> SaveScaleVersion(const std::function<QString()>& readVersion, QLabel& versionLine)
{
    try {
        // If readVersion throws, RecordScaleVersion never runs, so nothing is changed.
        RecordScaleVersion(readVersion(), versionLine);
        return std::nullopt;
    } catch (const AppError& err) {
        return err;
    }
}
