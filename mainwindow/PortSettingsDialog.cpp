/*
 * Builds the modal port dialog, fills its five lists from the stored serial settings, and on Save
 * writes them back and opens the port once to prove them. The constructor lays out a caption and a
 * list for each setting, adds the two buttons, and then calls fillLists, which reads Settings() to
 * choose each list's entry. save reads the lists and stores each value both in Settings() and in
 * section V50. It then shows the port caption in status panel 2 and accepts the dialog only when
 * the port opens. When the open fails, the new values stay stored and the dialog stays open.
 */
#include "mainwindow/PortSettingsDialog.h"

#include "core/ByteText.h"
#include "core/MainWindowPort.h"
#include "core/ProgramSettings.h"
#include "core/SerialPortSettings.h"
#include "core/Settings.h"
#include "desktop/Desktop.h"
#include "desktop/Seam.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QVBoxLayout>

namespace {

// This is the count of numbered ports listed first; fillLists relies on entry n-1 being port n for
// every n up to this count.
constexpr int kListedPorts = 16;

// Shows value when it is one of the list's texts exactly, else the fallback.
void selectExact(QComboBox* box, const QString& value, const QString& fallback)
{
    // The match is exact and case-sensitive, so a stored "even" falls back to the default rather
    // than selecting "Even".
    const int index = box->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(index >= 0 ? index : box->findText(fallback, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// True for the device of one of the listed ports COM1..COM16.
bool isNumberedPort(const QString& device)
{
    // Compares the device against the path ComPortDevice gives for each number, so fillLists can
    // skip a present device that a numbered entry already names.
    for (int n = 1; n <= kListedPorts; ++n) {
        if (device == ComPortDevice(QString::number(n)))
            return true;
    }
    return false;
}

QLabel* makeLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QComboBox* makeCombo(const QString& name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    return box;
}

} // namespace

PortSettingsDialog::PortSettingsDialog(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmChangePort"));
    setWindowTitle(QStringLiteral("Communications Port Setting"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeLabel(QStringLiteral("Label1"), QStringLiteral("Select communication port."), this));
    auto* grid = new QGridLayout;
    const char* captions[5] = {"Port Number", "BaudRate", "Parity", "Databits", "Stopbits"};
    portBox_ = makeCombo(QStringLiteral("cboComport"), this);
    // A device the list does not offer (a pseudo-terminal, a port plugged in
    // after the dialog opened) is typed as its path.
    portBox_->setEditable(true);
    // Typed text is never added to the list; save reads currentText instead.
    portBox_->setInsertPolicy(QComboBox::NoInsert);
    speedBox_ = makeCombo(QStringLiteral("cboSpeed"), this);
    parityBox_ = makeCombo(QStringLiteral("cboParity"), this);
    dataBitBox_ = makeCombo(QStringLiteral("cboDataBit"), this);
    stopBitBox_ = makeCombo(QStringLiteral("cboStopBit"), this);
    // The boxes are in the same order as the captions, so grid row i pairs caption i with box i.
    QComboBox* boxes[5] = {portBox_, speedBox_, parityBox_, dataBitBox_, stopBitBox_};
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(makeLabel(QStringLiteral("Label2_%1").arg(i), QString::fromLatin1(captions[i]), this), i, 0);
        grid->addWidget(boxes[i], i, 1);
    }
    layout->addLayout(grid);

    saveButton_ = new QPushButton(QStringLiteral("Save"), this);
    saveButton_->setObjectName(QStringLiteral("cmdSave"));
    // As the default button, Save runs when Enter is pressed in the dialog.
    saveButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton_);
    buttons->addWidget(cancelButton_);
    layout->addLayout(buttons);

    connect(saveButton_, &QPushButton::clicked, this, &PortSettingsDialog::save);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    // This call comes last because fillLists fills all five boxes, which must already exist.
    fillLists();
}

void PortSettingsDialog::fillLists()
{
    // Each port entry carries the Port value it stands for.
    portBox_->clear();
    // Entries 0 to 15 hold ports 1 to 16 in order, which is why index n-1 selects port n below.
    for (int n = 1; n <= kListedPorts; ++n)
        portBox_->addItem(ComPortCaption(QString::number(n)), QString::number(n));
    // The devices present besides (USB adapters and the like), by their
    // paths; the first serial devices are COM1 to COM16 already.
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString device = info.systemLocation();
        // The findData check skips a device path already added, so a device reported twice appears
        // once.
        if (!isNumberedPort(device) && portBox_->findData(device) < 0)
            portBox_->addItem(device, device);
    }
    const QString current = Settings().comPort.trimmed();
    int index = 0;
    // A stored value starting with '/' is a device path: it is selected by its data, and it is
    // added when absent so the stored port is still shown.
    if (current.startsWith(QLatin1Char('/'))) {
        index = portBox_->findData(current);
        if (index < 0) {
            portBox_->addItem(current, current);
            index = portBox_->count() - 1;
        }
    } else {
        // Otherwise the value is a port number: when ComPortNumber gives 3 the index is 2 (COM3),
        // and a result of 0 or less leaves index 0, COM1.
        const int n = ComPortNumber(current);
        if (n > kListedPorts) {
            // Kept as it is rather than silently turned into another port.
            portBox_->addItem(ComPortCaption(QString::number(n)), QString::number(n));
            index = portBox_->count() - 1;
        } else if (n > 0) {
            index = n - 1;
        }
    }
    portBox_->setCurrentIndex(index);

    speedBox_->clear();
    speedBox_->addItems({"4800", "9600", "19200", "38400", "115200"});
    // Each list falls back to its default when the stored text is not one of its entries; for
    // example, a stored speed of 2400 shows 115200.
    selectExact(speedBox_, Settings().comSpeed, QStringLiteral("115200"));
    parityBox_->clear();
    parityBox_->addItems({"Odd", "Even"});
    selectExact(parityBox_, Settings().comParity, QStringLiteral("Even"));
    dataBitBox_->clear();
    dataBitBox_->addItems({"7", "8"});
    selectExact(dataBitBox_, Settings().comDataBit, QStringLiteral("8"));
    stopBitBox_->clear();
    stopBitBox_->addItems({"1", "2"});
    selectExact(stopBitBox_, Settings().comStopBit, QStringLiteral("1"));
}

void PortSettingsDialog::save()
{
    // The list can be typed into: its text, not its last chosen entry,
    // names the port.
    const QString chosenPort = ComPortOfText(portBox_->currentText());
    // An empty result means the text names no port, and nothing is stored then.
    if (chosenPort.isEmpty()) {
        MsgBox(QStringLiteral("Can not open communications port."));
        return;
    }
    // Each value is written both to the in-memory Settings() and to section V50, so later code and
    // the next start see the same values.
    const QString section = QStringLiteral("V50");
    Settings().comSpeed = speedBox_->currentText();
    SaveSetting(section, QStringLiteral("Speed"), Settings().comSpeed);
    Settings().comPort = SqueezeRightAlign(chosenPort);
    SaveSetting(section, QStringLiteral("Port"), Settings().comPort);
    Settings().comParity = parityBox_->currentText();
    SaveSetting(section, QStringLiteral("Parity"), Settings().comParity);
    Settings().comDataBit = dataBitBox_->currentText();
    SaveSetting(section, QStringLiteral("DataBit"), Settings().comDataBit);
    Settings().comStopBit = stopBitBox_->currentText();
    SaveSetting(section, QStringLiteral("StopBit"), Settings().comStopBit);
    // Panel 2 is updated before the test open, so it shows the new port even when the open fails.
    ShowInStatusBar(2, ComPortCaption(Settings().comPort));

    // The port is a local object, opened only as a test and closed again before the dialog
    // accepts.
    QSerialPort port;
    const ProgramSettings& s = Settings();
    if (!OpenComPort(port, s.comPort, s.comSpeed, s.comParity, s.comDataBit, s.comStopBit)) {
        MsgBox(QStringLiteral("Can not open communications port."));
        return;
    }
    port.close();
    Delay(0.01);
    accept();
}
