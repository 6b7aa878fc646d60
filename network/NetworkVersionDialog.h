#pragma once
// Scale Version Check over TCP/IP: asks the chosen networked scale for its
// version text and records it as the program's scale version
// (ScaleVersion, the setting "Version", panel 3 of the status bar).
#include "network/ScaleConversation.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class frmVersionTCP : public QDialog, private ScaleConversationClient {
    Q_OBJECT
public:
    explicit frmVersionTCP(QWidget* owner = nullptr);
    ~frmVersionTCP() override;

    ScaleConversation& Conversation() { return *conv_; }

public slots:
    void reject() override;

private:
    void cmdSave_Click();
    void cmdExit_Click();
    void ShowScaleName();
    void OnReply(const QByteArray& bytes) override;
    void OnEnded(Ending ending) override;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QComboBox* cbocIPAddre;
    QLabel* lblcScaleNa;
    QPushButton* cmdSave;
    QPushButton* cmdExit;
    ScaleConversation* conv_;
    bool m_bRefused = false;
};
