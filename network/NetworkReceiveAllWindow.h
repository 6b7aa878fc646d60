#pragma once
// Receive Data(Scale => PC) over TCP/IP: reads every PLU item of the chosen
// networked scale into ItemMaster of the open database.
#include "network/NetworkWindow.h"

class QComboBox;
class QLabel;
class QPushButton;

class frmReceiveAllTCP : public NetworkTransferWindow {
    Q_OBJECT
public:
    explicit frmReceiveAllTCP(QWidget* parent = nullptr);

private:
    void cmdBackup_Click();
    void ShowScaleName();
    void OnStart() override;
    void OnReply(const QByteArray& bytes) override;
    void OnEnded(Ending ending) override;
    void ScanFrames(const QByteArray& bytes);

    QPushButton* cmdBackup;
    QPushButton* cmdCancel;
    QLabel* Label3;
    QComboBox* cbocIPAddre;
    QLabel* lblcScaleNa;
    QLabel* Label1;
    QLabel* lblDescrintion;
};
