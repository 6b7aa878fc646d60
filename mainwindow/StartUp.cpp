// The start-up sequence: folders, settings, the first-run dialog, the
// column titles and the main window.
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
#include "grid/ColumnTitles.h"
#include "mainwindow/CommTypeDialogs.h"
#include "mainwindow/InstanceLock.h"
#include "mainwindow/MainWindow.h"

#include <QDir>
#include <QFileInfo>

namespace {

void makeFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        throw AppError(ErrNo::PathNotFound, QStringLiteral("Path not found: ") + path);
}

// ErrorTime: a number from 0 up is taken as read; anything else (missing,
// empty, not a number, negative, out of range) becomes 30000, written back.
void loadTransferTimeout()
{
    bool ok = false;
    const int value = GetSetting(QStringLiteral("V50"), QStringLiteral("ErrorTime")).trimmed().toInt(&ok);
    if (ok && value >= 0) {
        TransferTimeout = value;
        return;
    }
    TransferTimeout = 30000;
    SaveSetting(QStringLiteral("V50"), QStringLiteral("ErrorTime"), QStringLiteral("30000"));
}

void loadScaleVersion()
{
    ScaleVersion = GetSetting(QStringLiteral("V50"), QStringLiteral("Version"));
    if (ScaleVersion.isEmpty()) {
        ScaleVersion = QStringLiteral("OLD");
        SaveSetting(QStringLiteral("V50"), QStringLiteral("Version"), ScaleVersion);
    }
}

QString iniValueOrDefault(const QString& key, const QString& def)
{
    QString value = ReadIni(QStringLiteral("Qel"), key, IniPath);
    if (value.isEmpty()) {
        WriteIni(QStringLiteral("Qel"), key, def, IniPath);
        value = def;
    }
    return value;
}

} // namespace

bool Main()
{
    try {
        if (!CheckPrevInstance())
            return false;

        const QString home = ProgramFolder();
        makeFolder(home + QStringLiteral("/ErrLog"));
        makeFolder(home + QStringLiteral("/DATA"));
        if (!QDir::setCurrent(home + QStringLiteral("/DATA")))
            throw AppError(ErrNo::PathNotFound, QStringLiteral("Path not found: ") + home + QStringLiteral("/DATA"));

        RemoveCompactionLeftovers(QDir::currentPath());
        DbPath.clear();
        IniPath = home + QStringLiteral("/Qel.ini");
        DbOpen = false;

        CodePageName(); // reads the page, writing the default back
        loadTransferTimeout();
        loadScaleVersion();

        if (!QFileInfo::exists(IniPath)) {
            StartOptionDialog first;
            Seam().execModal(first);
        }
        CountryName = iniValueOrDefault(QStringLiteral("Country"), QStringLiteral("TURKEY"));
        CommunicationType = iniValueOrDefault(QStringLiteral("CommType"), QStringLiteral("RS232C"));
        if (CommunicationType == QLatin1String("RS232C"))
            LoadSerialSettings(QStringLiteral("9600"));

        InitItemColumnTitles();
        InitImportColumnTitles();
        InitExcelFormat();
        LoadTextFormat();

        MainForm = new MainWindow;
        MainForm->Load();
        MainForm->show();
        MainForm->SetPanelText(3, ScaleVersion);
        OnLaterStart([] {
            if (MainForm)
                MainForm->BringToFront();
        });
        return true;
    } catch (const std::exception& e) {
        ShowErrorMessage(e); // an AppError keeps its number
    }
    return MainForm != nullptr;
}
