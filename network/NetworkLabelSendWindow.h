#pragma once
// Send Label Format over TCP/IP: sends one label format file to the chosen
// networked scale in blocks of 1400 bytes.
#include "network/NetworkWindow.h"
#include "widgets/LabelSendControls.h"

#include <QByteArray>

class QComboBox;
class QLabel;

class NetworkLabelSendWindow : public NetworkTransferWindow, private LabelSendControls {
    Q_OBJECT
public:
    explicit NetworkLabelSendWindow(const Session& session, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onFileOpenClicked();
    void OpenLabelFile();
    void onSendClicked();
    void ShowScaleName();
    void EndReady();
    void OnConversationEvent(const conversation::Output& event) override;
    void OnEnded(const conversation::Output& ended);

    QLabel* scaleCaption;
    QComboBox* addressBox;
    QLabel* scaleNameLabel;
    QByteArray fileBytes_;   // the file as read when it was chosen
};
