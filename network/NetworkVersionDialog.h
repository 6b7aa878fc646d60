#pragma once
// Scale Version Check over TCP/IP: asks the chosen networked scale for its
// version text and records it as the program's scale version
// (scaleVersion, the setting "Version", panel 3 of the status bar).
#include "core/MainWindowPort.h"
#include "network/ScaleConversation.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class NetworkVersionDialog : public QDialog, private ScaleConversationClient {
    Q_OBJECT
public:
    explicit NetworkVersionDialog(QWidget* owner = nullptr);
    ~NetworkVersionDialog() override;

    ScaleConversation& Conversation() { return *conv_; }

public slots:
    void reject() override;

private:
    void onSaveClicked();
    void onExitClicked();
    void ShowScaleName();
    void OnReply(const QByteArray& bytes) override;
    void OnEnded(Ending ending) override;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QComboBox* cbocIPAddre;
    QLabel* lblcScaleNa;
    QPushButton* saveButton;
    QPushButton* exitButton;
    ScaleConversation* conv_;
    MainMenuLock menuLock_;  // held while the conversation runs
    bool refused_ = false;
};
