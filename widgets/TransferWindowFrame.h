#pragma once
// The frame of every transfer child window, serial or networked: a command
// bar window that stops its transfer when it closes in the middle of one.
// What carries the transfer (a conversation over the port or over the
// network) belongs to the window built on it, which says through
// TransferUnderWay and StopTransfer whether one runs and how it stops; that
// carrier holds the main window's commands while it runs and gives them
// back when it stops.
#include "widgets/CommandBarWindow.h"

class QCloseEvent;

class TransferWindowFrame : public CommandBarWindow {
    Q_OBJECT
protected:
    using CommandBarWindow::CommandBarWindow;

    void closeEvent(QCloseEvent* event) override;

    // Whether a transfer is still going, and its stop at once.
    virtual bool TransferUnderWay() const = 0;
    virtual void StopTransfer() = 0;
    // What the window holds for a transfer and lets go of when it closes or
    // is cancelled (the record sets of a send).
    virtual void ReleaseTransferData() {}

    // Cancel: stops the transfer (which gives the commands back), lets go
    // of the transfer's data and closes the window.
    void CancelAndUnload();
};
