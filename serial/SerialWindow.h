#pragma once
// The frame and the small helpers shared by the serial transfer windows.
#include "db/ItemMarks.h"
#include "serial/SerialConversation.h"
#include "widgets/TransferWindowFrame.h"
#include "widgets/WindowParts.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

class LinkState;
class QGridLayout;
class QLabel;
class QProgressBar;

// A serial transfer child window: the transfer frame with the conversation
// it owns; closed or destroyed in the middle of a transfer it stops the
// conversation and gives the main window's commands back. The window
// supplies the conversation's steps.
class SerialTransferWindow : public TransferWindowFrame, protected SerialConversationClient {
    Q_OBJECT
public:
    ~SerialTransferWindow() override;

    SerialConversation& Conversation() { return *conv_; }

protected:
    // name: the window's objectName; timeoutEots: see SerialConversation.
    SerialTransferWindow(QWidget* parent, const QString& name, const QString& title, int timeoutEots);

    bool TransferUnderWay() const override { return conv_->Busy(); }
    void StopTransfer() override { conv_->Stop(); }

    std::unique_ptr<SerialConversation> conv_;
};

// The steps of a send of records that the send windows share: ENQ, ACK, a
// record, ACK, the next ENQ, ACK, ... The link object's totalCount is the
// number of records; its currentCount counts the ENQs the scale accepted,
// so it is the index of the record to send next.
class RecordSendSteps {
public:
    enum class Next { AllSent, Record, Enq };

    // A send of total records begins; its first ENQ is on its way.
    void Start(LinkState& link, int total);
    // An ACK arrived: what is to be sent next.
    Next OnAck(LinkState& link);

private:
    bool afterEnq_ = false;
};

// The message of a port that could not be opened (or was found closed).
void ShowPortNotOpened();

// The progress of a send panel: the bar "ProgressBar1" (without a text)
// between its ends "0%" ("Label2_0") and "100 %" ("Label2_1"), the
// captions "Total : " ("Label2_2") and "Progress : " ("Label2_3") and the
// counts they name ("Label2_4", "Label2_5").
struct SendProgress {
    QProgressBar* progressBar = nullptr;
    QLabel* zeroEndLabel = nullptr;
    QLabel* fullEndLabel = nullptr;
    QLabel* totalCaption = nullptr;
    QLabel* progressCaption = nullptr;
    QLabel* totalCountLabel = nullptr;
    QLabel* currentCountLabel = nullptr;
};
SendProgress MakeSendProgress(QWidget* panel);
// Lays the progress out in a grid from a row on: "0%", the bar, "100 %";
// below them "Total : " and the total; below those "Progress : " and the
// current count.
void LayOutProgress(QGridLayout* grid, int row, const SendProgress& progress);
