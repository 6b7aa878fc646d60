/*
 * Builds the communication type dialog shared by the first-run and option dialogs: two radio
 * buttons in a frame, a default Setting button and, only when withCancel is set, a Cancel button
 * that rejects. Setting calls the subclass's onSave. Both onSave overrides go through storeChoice,
 * which writes the choice and the country to the ini file, then reads both back into Settings.
 * OptionDialog then also refreshes the main window.
 */
#include "mainwindow/CommTypeDialogs.h"

#include "core/IniFile.h"
#include "core/MainWindowPort.h"
#include "core/ProgramSettings.h"
#include "core/SerialPortSettings.h"
#include "core/Settings.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CommTypeDialog::CommTypeDialog(const QString& objectName, bool withCancel, QWidget* owner) : QDialog(owner)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Communication Settings."));
    setModal(true);

    prompt_ = new QLabel(QStringLiteral("Select Communication Type."), this);
    prompt_->setObjectName(QStringLiteral("Label1"));
    frame_ = new QGroupBox(QStringLiteral("Communication Type"), this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    serialOption_ = new QRadioButton(QStringLiteral("RS232C"), frame_);
    serialOption_->setObjectName(QStringLiteral("optCommType_0"));
    networkOption_ = new QRadioButton(QStringLiteral("TCP/IP(LAN)"), frame_);
    networkOption_->setObjectName(QStringLiteral("optCommType_1"));
    auto* frameLayout = new QHBoxLayout(frame_);
    frameLayout->addWidget(serialOption_);
    frameLayout->addWidget(networkOption_);

    saveButton_ = new QPushButton(QStringLiteral("Setting"), this);
    saveButton_->setObjectName(QStringLiteral("cmdSave"));
    saveButton_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton_);
    if (withCancel) {
        cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
        cancelButton_->setObjectName(QStringLiteral("cmdCancel"));
        buttons->addWidget(cancelButton_);
        connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(frame_);
    layout->addLayout(buttons);

    // The lambda dispatches onSave virtually at click time, after construction has finished, so
    // the subclass's override runs and not the pure base.
    connect(saveButton_, &QPushButton::clicked, this, [this] { onSave(); });
}

void CommTypeDialog::storeChoice()
{
    // Every state other than the serial button checked, including neither checked, is stored as
    // TCP/IP.
    const QString type = serialOption_->isChecked() ? QStringLiteral("RS232C") : QStringLiteral("TCP/IP");
    WriteIni(QStringLiteral("Qel"), QStringLiteral("CommType"), type, Settings().iniPath);
    WriteIni(QStringLiteral("Qel"), QStringLiteral("Country"), QStringLiteral("TURKEY"), Settings().iniPath);
    // Reading back leaves Settings holding exactly what the file now holds, not the strings just
    // passed in.
    Settings().countryName = ReadIni(QStringLiteral("Qel"), QStringLiteral("Country"), Settings().iniPath);
    Settings().communicationType = ReadIni(QStringLiteral("Qel"), QStringLiteral("CommType"), Settings().iniPath);
}

StartOptionDialog::StartOptionDialog(QWidget* owner) : CommTypeDialog(QStringLiteral("frmStartOption"), false, owner)
{
    // A first run starts with RS232C chosen.
    commTypeOption(0)->setChecked(true);
}

void StartOptionDialog::onSave()
{
    storeChoice();
    accept();
}

OptionDialog::OptionDialog(QWidget* owner) : CommTypeDialog(QStringLiteral("frmOption"), true, owner)
{
    Settings().countryName = ReadIni(QStringLiteral("Qel"), QStringLiteral("Country"), Settings().iniPath);
    Settings().communicationType = ReadIni(QStringLiteral("Qel"), QStringLiteral("CommType"), Settings().iniPath);
    // Any stored type other than RS232C, an empty one included, checks the TCP/IP(LAN) button.
    commTypeOption(Settings().communicationType == QLatin1String("RS232C") ? 0 : 1)->setChecked(true);
}

void OptionDialog::onSave()
{
    storeChoice();
    // Only the serial choice reloads the serial settings, and this happens before the main window
    // applies the type.
    if (Settings().communicationType == QLatin1String("RS232C"))
        LoadSerialSettings(QStringLiteral("115200"));
    // With no main window installed there is nothing to refresh; the dialog still stores the
    // choice and closes.
    if (MainWindowPort* main = InstalledMainWindow())
        main->ApplyCommunicationType();
    accept();
}
