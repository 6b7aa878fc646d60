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

class PortSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit PortSettingsDialog(QWidget* owner);

    QComboBox* portBox() const { return portBox_; }
    QComboBox* speedBox() const { return speedBox_; }
    QComboBox* parityBox() const { return parityBox_; }
    QComboBox* dataBitBox() const { return dataBitBox_; }
    QComboBox* stopBitBox() const { return stopBitBox_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

private:
    void fillLists();
    void save();

    QComboBox* portBox_ = nullptr;
    QComboBox* speedBox_ = nullptr;
    QComboBox* parityBox_ = nullptr;
    QComboBox* dataBitBox_ = nullptr;
    QComboBox* stopBitBox_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};
