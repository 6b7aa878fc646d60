// The start-up sequence: folders, settings, the first-run dialog, the
// steps of the folders above and the main window.
#include "mainwindow/StartUp.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/CodePage.h"
#include "core/IniFile.h"
#include "core/ProgramSettings.h"
#include "core/SerialPortSettings.h"
#include "core/Settings.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "desktop/ErrorMessage.h"
#include "desktop/Seam.h"
#include "mainwindow/CommTypeDialogs.h"
#include "mainwindow/InstanceLock.h"
#include "mainwindow/MainWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <vector>

namespace {

std::vector<std::function<void()>>& StartSteps()
{
    // Being a function-local static, the list exists on first use, whatever the order of
    // AddStartStep calls relative to other static setup.
    static std::vector<std::function<void()>> steps;
    return steps;
}

void makeFolder(const QString& path)
{
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // throws.
    if (!QDir().mkpath(path))
        throw AppError(ErrNo::PathNotFound, QStringLiteral("Path not found: ") + path);
}

// ErrorTime: a number from 0 up is taken as read; anything else (missing,
// empty, not a number, negative, out of range) becomes 30000, written back.
void loadTransferTimeout()
{
    bool ok = false;
    const int value = GetSetting(QStringLiteral("V50"), QStringLiteral("ErrorTime")).trimmed().toInt(&ok);
    // For example, "1500" gives 1500, while "-5" or "abc" fail this test and reset the value to
    // 30000.
    if (ok && value >= 0) {
        Settings().transferTimeout = value;
        return;
    }
    Settings().transferTimeout = 30000;
    SaveSetting(QStringLiteral("V50"), QStringLiteral("ErrorTime"), QStringLiteral("30000"));
}

void loadScaleVersion()
{
    Settings().scaleVersion = GetSetting(QStringLiteral("V50"), QStringLiteral("Version"));
    // A missing or empty Version becomes OLD and is written back, so the next start reads OLD.
    if (Settings().scaleVersion.isEmpty()) {
        Settings().scaleVersion = QStringLiteral("OLD");
        SaveSetting(QStringLiteral("V50"), QStringLiteral("Version"), Settings().scaleVersion);
    }
}

QString iniValueOrDefault(const QString& key, const QString& def)
{
    // Reads the Qel section of the file at Settings().iniPath, so it must run after Main sets that
    // path.
    QString value = ReadIni(QStringLiteral("Qel"), key, Settings().iniPath);
    if (value.isEmpty()) {
        WriteIni(QStringLiteral("Qel"), key, def, Settings().iniPath);
        value = def;
    }
    return value;
}

} // namespace

void AddStartStep(std::function<void()> step)
{
    StartSteps().push_back(std::move(step));
}

bool Main()
{
    // Lives as long as the program: the program ends through its Quit.
    MainWindow* main = nullptr;
    try {
        // A second instance stops here, before any folder or setting is touched.
        if (!CheckPrevInstance())
            return false;

        const QString home = ProgramFolder();
        makeFolder(home + QStringLiteral("/ErrLog"));
        makeFolder(home + QStringLiteral("/DATA"));
        // DATA becomes the working directory, so relative paths used later resolve inside it.
        if (!QDir::setCurrent(home + QStringLiteral("/DATA")))
            throw AppError(ErrNo::PathNotFound, QStringLiteral("Path not found: ") + home + QStringLiteral("/DATA"));

        // This runs only after the working directory is set, on that folder.
        RemoveCompactionLeftovers(QDir::currentPath());
        Settings().iniPath = home + QStringLiteral("/Qel.ini");

        CodePageName(); // reads the page, writing the default back
        loadTransferTimeout();
        loadScaleVersion();

        // The first-run dialog shows only when no ini file exists at this point; iniValueOrDefault
        // then fills in any value left empty.
        if (!QFileInfo::exists(Settings().iniPath)) {
            StartOptionDialog first;
            Seam().execModal(first);
        }
        Settings().countryName = iniValueOrDefault(QStringLiteral("Country"), QStringLiteral("TURKEY"));
        Settings().communicationType = iniValueOrDefault(QStringLiteral("CommType"), QStringLiteral("RS232C"));
        // Serial settings are loaded only for RS232C, with 9600 passed to LoadSerialSettings.
        if (Settings().communicationType == QLatin1String("RS232C"))
            LoadSerialSettings(QStringLiteral("9600"));

        // Steps run in the order they were added, after all settings are read and before the
        // window exists.
        for (const auto& step : StartSteps())
            step();

        main = new MainWindow;
        main->Load();
        main->show();
        main->SetPanelText(3, Settings().scaleVersion);
        // Through the QPointer, the callback for a later start does nothing once the window is
        // gone.
        OnLaterStart([window = QPointer<MainWindow>(main)] {
            if (window)
                window->BringToFront();
        });
        return true;
    } catch (const std::exception& e) {
        ShowErrorMessage(e); // an AppError keeps its number
    }
    // After a failure, the result is true only when the window had already been made (Load, show
    // or a later call threw), so the event loop still runs for it.
    return main != nullptr;
}
