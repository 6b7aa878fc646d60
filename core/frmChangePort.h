#pragma once
// "Communications Port Setting": chooses the serial port and its line
// settings, stores them (section "V50") and proves them by opening the
// port once. The port list offers COM1 to COM16 and the serial devices
// present by their paths, and takes a typed device path.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QSerialPort;

// The device of a Port value: N is /dev/ttyS<N-1>; a value that begins with
// "/" is a device path used as it stands.
QString ComPortDevice(const QString& comPort);

// A Port value as the port list and the status bar show it: "COM" and the
// number, or a device path as it stands.
QString ComPortCaption(const QString& comPort);

// The Port value of a text chosen or typed in the port list: a device path
// as it stands, "COM5" or "5" as "5"; the empty text for anything else.
QString ComPortOfText(const QString& text);

// Applies speed, parity ("Odd" odd, anything else even), data and stop bits,
// then opens the port with DTR and RTS off. Line settings a device does not
// support (a pseudo-terminal ignoring parity or modem lines) do not count
// as a failed open; false only when the device cannot be opened.
bool OpenComPort(QSerialPort& port, const QString& comPort, const QString& speed, const QString& parity,
                 const QString& dataBits, const QString& stopBits);

class frmChangePort : public QDialog {
    Q_OBJECT
public:
    explicit frmChangePort(QWidget* owner);

    QComboBox* cboComport() const { return cboComport_; }
    QComboBox* cboSpeed() const { return cboSpeed_; }
    QComboBox* cboParity() const { return cboParity_; }
    QComboBox* cboDataBit() const { return cboDataBit_; }
    QComboBox* cboStopBit() const { return cboStopBit_; }
    QPushButton* cmdSave() const { return cmdSave_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void fillLists();
    void save();

    QComboBox* cboComport_ = nullptr;
    QComboBox* cboSpeed_ = nullptr;
    QComboBox* cboParity_ = nullptr;
    QComboBox* cboDataBit_ = nullptr;
    QComboBox* cboStopBit_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};
