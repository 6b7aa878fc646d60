#include "widgets/TransferWindowFrame.h"

#include "widgets/WindowParts.h"

#include <QCloseEvent>

void TransferWindowFrame::closeEvent(QCloseEvent* event)
{
    // A window closed in the middle of a transfer stops it now, so the
    // commands come back now, not only when it is destroyed later.
    if (TransferUnderWay())
        StopTransfer();
    ReleaseTransferData();
    event->accept();
}

void TransferWindowFrame::CancelAndUnload()
{
    StopTransfer();
    ReleaseTransferData();
    UnloadWindow(this);
}
