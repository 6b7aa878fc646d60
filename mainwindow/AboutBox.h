#pragma once
// The about box: the program's title and version, and a button that starts
// the desktop's system information program.
#include "core/ProgramVersion.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* owner);

    // The system information programs tried in this order (first found on
    // the PATH is started).
    static QStringList SysInfoPrograms();
    void StartSysInfo();

    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* versionLabel() const { return versionLabel_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* sysInfoButton() const { return sysInfoButton_; }

private:
    QLabel* titleLabel_ = nullptr;
    QLabel* versionLabel_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* sysInfoButton_ = nullptr;
};
