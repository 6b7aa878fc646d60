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
