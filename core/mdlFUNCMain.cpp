// Start-up, the single-instance check, the child-window switcher and the
// menu switches of the main window.
#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/ChildForms.h"
#include "core/CodePage.h"
#include "core/ColumnTitles.h"
#include "core/Seam.h"
#include "core/Settings.h"
#include "core/frmMAIN.h"
#include "core/frmOption.h"
#include "core/mdlADODB.h"
#include "core/mdlDBC.h"
#include "core/mdlDEC.h"
#include "core/mdlFUNC.h"
#include "core/mdlINIFile.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLockFile>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <memory>
#include <unistd.h>

int16_t CurrentChild = 0;

namespace {

std::unique_ptr<QLockFile>& instanceLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

// A child window shown without a main window (only in tests of single
// windows): kept so that the next switch closes it.
QPointer<QWidget>& orphanChild()
{
    static QPointer<QWidget> child;
    return child;
}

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

// The codes that name a child window; any other code opens nothing, even
// when a window happens to be registered under it.
bool isChildWindowCode(int code)
{
    static constexpr int kWindowCodes[] = {103,  105,  106,  107,  201,  202,  204,  205,   206,  301,  302,
                                           303,  401,  1031, 2021, 2022, 3011, 3021, 3031, 4011, 30111, 30211};
    return std::find(std::begin(kWindowCodes), std::end(kWindowCodes), code) != std::end(kWindowCodes);
}

void closeChildWindow()
{
    if (MainForm) {
        MainForm->CloseChildWindow();
    } else if (QWidget* child = orphanChild()) {
        orphanChild().clear();
        child->close();
    }
}

void showChildWindow(QWidget* child)
{
    if (MainForm) {
        MainForm->ShowChildWindow(child);
        return;
    }
    child->setAttribute(Qt::WA_DeleteOnClose);
    orphanChild() = child;
    child->show();
    child->setFocus();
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
            frmStartOption first;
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

        MainForm = new frmMAIN;
        MainForm->Load();
        MainForm->show();
        MainForm->SetPanelText(3, ScaleVersion);
        return true;
    } catch (const std::exception& e) {
        ShowErrorMessage(e); // an AppError keeps its number
    }
    return MainForm != nullptr;
}

bool OpenChildForm(int code)
{
    try {
        closeChildWindow();
        CurrentChild = static_cast<int16_t>(code);
        if (code == 101) {
            if (DbOpen)
                CloseDatabase();
            OpenDatabase(false);
        } else if (code == 102) {
            if (DbOpen)
                CloseDatabase();
            CompactDatabase();
        } else if (isChildWindowCode(code) && HasChildForm(code)) {
            if (QWidget* child = CreateChildForm(code))
                showChildWindow(child);
        }
        return true;
    } catch (const std::exception& e) {
        ShowErrorMessage(e); // an AppError keeps its number
    }
    return false;
}

void EnableMainMenus(bool enable)
{
    if (MainForm)
        MainForm->EnableMainMenus(enable);
}

void SetMenuVisible(int code, bool visible)
{
    if (MainForm)
        MainForm->SetMenuVisible(code, visible);
}

namespace {
double logicalDpi(const QWidget* widget)
{
    QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96.0;
}
} // namespace

int TwipsToPixels(double twips, const QWidget* widget)
{
    return qRound(twips * logicalDpi(widget) / 1440.0);
}

double PixelsToTwips(int pixels, const QWidget* widget)
{
    return pixels * 1440.0 / logicalDpi(widget);
}
