#pragma once
// The about box: the program's title and version, and a button that starts
// the desktop's system information program.
#include "core/ProgramVersion.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* owner);

    // The system information programs tried in this order (first found on
    // the PATH is started).
    static QStringList SysInfoPrograms();
    void StartSysInfo();

    QLabel* lblTitle() const { return lblTitle_; }
    QLabel* lblVersion() const { return lblVersion_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdSysInfo() const { return cmdSysInfo_; }

private:
    QLabel* lblTitle_ = nullptr;
    QLabel* lblVersion_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdSysInfo_ = nullptr;
};
