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
    explicit NetworkLabelSendWindow(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onFileOpenClicked();
    void OpenLabelFile();
    void onSendClicked();
    void ShowScaleName();
    void SendBlock(int block);
    void EndReady();
    void OnStart() override;
    void OnReply(const QByteArray& bytes) override;
    void OnEnded(Ending ending) override;

    QLabel* Label3;
    QComboBox* cbocIPAddre;
    QLabel* lblcScaleNa;
    QByteArray fileBytes_;   // the file as read when it was chosen
    bool nak_ = false;       // the scale refused a block
    // Answers to the blocks before the last that came in while the blocks
    // were streamed: the answer to the last block is the one after them.
    int answersBeforeLast_ = 0;
    bool buildFailed_ = false;
};
