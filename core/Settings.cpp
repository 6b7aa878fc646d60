#include "core/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <memory>

// One settings object stays open for the file in use. Writing the file is
// slow (a locked, atomic rewrite), and some values change for every record a
// transfer builds, so changes are written at most twice a second and when
// the program ends; every read sees them at once.
namespace {

constexpr int kWriteDelayMs = 500;

class SettingsStore : public QSettings {
public:
    explicit SettingsStore(const QString& path) : QSettings(path, QSettings::IniFormat) {}

protected:
    bool event(QEvent* event) override
    {
        // QSettings asks for an immediate write after each change; gather
        // the changes of the next moment into one write instead.
        if (event->type() == QEvent::UpdateRequest) {
            QTimer::singleShot(kWriteDelayMs, this, [this] { sync(); });
            return true;
        }
        return QSettings::event(event);
    }
};

QMutex& storeMutex()
{
    static QMutex mutex;
    return mutex;
}

std::unique_ptr<SettingsStore>& storeSlot()
{
    static std::unique_ptr<SettingsStore> store;
    return store;
}

void dropStore()
{
    QMutexLocker lock(&storeMutex());
    storeSlot().reset(); // writes what is pending
}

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

// The store of the file in use now (caller holds the mutex).
SettingsStore& store()
{
    static bool cleanupRegistered = false;
    if (!cleanupRegistered && QCoreApplication::instance()) {
        qAddPostRoutine(dropStore);
        cleanupRegistered = true;
    }
    std::unique_ptr<SettingsStore>& slot = storeSlot();
    const QString path = SettingsFilePath();
    if (!slot || slot->fileName() != path) {
        slot.reset();
        slot = std::make_unique<SettingsStore>(path);
        // Keep the store with the thread of the program's windows.
        if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread())
            slot->moveToThread(QCoreApplication::instance()->thread());
    }
    return *slot;
}

} // namespace

QString SettingsFilePath()
{
    return configHome() + QStringLiteral("/Qel51/Qel51.conf");
}

QString GetSetting(const QString& section, const QString& key, const QString& def)
{
    QMutexLocker lock(&storeMutex());
    const QVariant value = store().value(keyPath(section, key));
    if (!value.isValid())
        return def;
    // A value edited by hand with a comma in it reads back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

bool HasSetting(const QString& section, const QString& key)
{
    QMutexLocker lock(&storeMutex());
    return store().contains(keyPath(section, key));
}

void SaveSetting(const QString& section, const QString& key, const QString& value)
{
    QMutexLocker lock(&storeMutex());
    store().setValue(keyPath(section, key), value);
}

void DeleteSetting(const QString& section, const QString& key)
{
    QMutexLocker lock(&storeMutex());
    store().remove(keyPath(section, key));
}

int ResendLimit()
{
    constexpr int kDefault = 10;
    bool ok = false;
    int limit = GetSetting(QStringLiteral("V50"), QStringLiteral("ResendLimit")).trimmed().toInt(&ok);
    if (!ok || limit < 0) {
        limit = kDefault;
        SaveSetting(QStringLiteral("V50"), QStringLiteral("ResendLimit"), QString::number(limit));
    }
    return limit;
}

void FlushSettings()
{
    QMutexLocker lock(&storeMutex());
    if (storeSlot())
        storeSlot()->sync();
}

void CloseSettings()
{
    dropStore();
}
