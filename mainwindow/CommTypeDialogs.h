#pragma once
// The communication type dialogs: frmStartOption (first run, before the
// main window exists) and frmOption (File > Option, applies the choice to
// the main window at once). Both store CommType and Country in Qel.ini.
#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class CommTypeDialog : public QDialog {
    Q_OBJECT
public:
    QRadioButton* optCommType(int index) const { return index == 0 ? optSerial_ : optNetwork_; }
    QPushButton* cmdSave() const { return cmdSave_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

protected:
    CommTypeDialog(const QString& objectName, bool withCancel, QWidget* owner);
    // "Setting": stores the type and "TURKEY", then reads both back.
    void storeChoice();
    virtual void onSave() = 0;

private:
    QLabel* label1_ = nullptr;
    QGroupBox* frame_ = nullptr;
    QRadioButton* optSerial_ = nullptr;
    QRadioButton* optNetwork_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

class frmStartOption : public CommTypeDialog {
    Q_OBJECT
public:
    explicit frmStartOption(QWidget* owner = nullptr);

protected:
    void onSave() override;
};

class frmOption : public CommTypeDialog {
    Q_OBJECT
public:
    explicit frmOption(QWidget* owner);

protected:
    void onSave() override;
};
