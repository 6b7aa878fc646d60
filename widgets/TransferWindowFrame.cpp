#include "widgets/TransferWindowFrame.h"

#include "widgets/WindowParts.h"

#include <QCloseEvent>

void TransferWindowFrame::closeEvent(QCloseEvent* event)
{
    // A window closed in the middle of a transfer gives the commands back.
    if (TransferUnderWay()) {
        StopTransfer();
        SetMainMenusEnabled(true);
    }
    ReleaseTransferData();
    event->accept();
}

void TransferWindowFrame::CancelAndUnload()
{
    StopTransfer();
    SetMainMenusEnabled(true);
    ReleaseTransferData();
    UnloadWindow(this);
}
