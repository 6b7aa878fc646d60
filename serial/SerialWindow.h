#pragma once
// The frame and the small helpers shared by the serial transfer windows.
#include "core/AppError.h"
#include "db/ItemMarks.h"
#include "serial/SerialTransfer.h"
#include "widgets/TransferWindowFrame.h"
#include "widgets/WindowParts.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

class QGridLayout;
class QLabel;
class QProgressBar;

// A serial transfer child window: the transfer frame with the serial
// conversation it owns; closed or destroyed in the middle of a transfer it
// stops the conversation and gives the main window's commands back. The
// window supplies the kinds of its conversation and reacts to its events.
class SerialTransferWindow : public TransferWindowFrame {
    Q_OBJECT
public:
    ~SerialTransferWindow() override;

    SerialTransfer& Transfer() { return *transfer_; }

protected:
    // name: the window's objectName.
    SerialTransferWindow(QWidget* parent, const QString& name, const QString& title);

    bool TransferUnderWay() const override { return transfer_->Busy(); }
    void StopTransfer() override { transfer_->Stop(); }

    // The conversation's events (see SerialTransfer::onEvent) and a port
    // found closed at the start (after Stop()).
    virtual void OnEvent(const conversation::Output& event) = 0;
    virtual void OnStartFailed() = 0;

    std::unique_ptr<SerialTransfer> transfer_;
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
