#pragma once
// The communication type dialogs: StartOptionDialog (first run, before the
// main window exists) and OptionDialog (File > Option, applies the choice to
// the main window at once). Both store CommType and Country in Qel.ini.
#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class CommTypeDialog : public QDialog {
    Q_OBJECT
public:
    QRadioButton* commTypeOption(int index) const { return index == 0 ? serialOption_ : networkOption_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

protected:
    CommTypeDialog(const QString& objectName, bool withCancel, QWidget* owner);
    // "Setting": stores the type and "TURKEY", then reads both back.
    void storeChoice();
    virtual void onSave() = 0;

private:
    QLabel* prompt_ = nullptr;
    QGroupBox* frame_ = nullptr;
    QRadioButton* serialOption_ = nullptr;
    QRadioButton* networkOption_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

class StartOptionDialog : public CommTypeDialog {
    Q_OBJECT
public:
    explicit StartOptionDialog(QWidget* owner = nullptr);

protected:
    void onSave() override;
};

class OptionDialog : public CommTypeDialog {
    Q_OBJECT
public:
    explicit OptionDialog(QWidget* owner);

protected:
    void onSave() override;
};
