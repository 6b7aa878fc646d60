#include "core/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace {

QString configHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty())
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

QString keyPath(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

} // namespace

QString SettingsFilePath()
{
    return configHome() + QStringLiteral("/Qel51/Qel51.conf");
}

QString GetSetting(const QString& section, const QString& key, const QString& def)
{
    QSettings store(SettingsFilePath(), QSettings::IniFormat);
    const QVariant value = store.value(keyPath(section, key));
    if (!value.isValid())
        return def;
    // A value edited by hand with a comma in it reads back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

bool HasSetting(const QString& section, const QString& key)
{
    QSettings store(SettingsFilePath(), QSettings::IniFormat);
    return store.contains(keyPath(section, key));
}

void SaveSetting(const QString& section, const QString& key, const QString& value)
{
    QDir().mkpath(QFileInfo(SettingsFilePath()).absolutePath());
    QSettings store(SettingsFilePath(), QSettings::IniFormat);
    store.setValue(keyPath(section, key), value);
    store.sync();
}

void DeleteSetting(const QString& section, const QString& key)
{
    QSettings store(SettingsFilePath(), QSettings::IniFormat);
    store.remove(keyPath(section, key));
    store.sync();
}
