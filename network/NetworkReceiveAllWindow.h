#pragma once
// Receive Data(Scale => PC) over TCP/IP: reads every PLU item of the chosen
// networked scale into ItemMaster of the open database.
#include "network/NetworkWindow.h"

class QComboBox;
class QLabel;
class QPushButton;

class NetworkReceiveAllWindow : public NetworkTransferWindow {
    Q_OBJECT
public:
    explicit NetworkReceiveAllWindow(const Session& session, QWidget* parent = nullptr);

private:
    void onBackupClicked();
    void ShowScaleName();
    void OnConversationEvent(const conversation::Output& event) override;
    void OnEnded(const conversation::Output& ended);
    conversation::Verdict TakeItem(const QByteArray& frame);

    QPushButton* backupButton;
    QPushButton* cancelButton;
    QLabel* scaleCaption;
    QComboBox* addressBox;
    QLabel* scaleNameLabel;
    QLabel* progressLabel;
    QLabel* descriptionLabel;
    QString department_; // of the scale the receive started with
};
