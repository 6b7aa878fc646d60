#include "widgets/TransferWindowFrame.h"

#include "widgets/WindowParts.h"

#include <QCloseEvent>

void TransferWindowFrame::closeEvent(QCloseEvent* event)
{
    // A window closed in the middle of a transfer gives the commands back
    // now, not only when it is destroyed later.
    if (TransferUnderWay())
        StopTransfer();
    menuLock_.Release();
    ReleaseTransferData();
    event->accept();
}

void TransferWindowFrame::CancelAndUnload()
{
    StopTransfer();
    menuLock_.Release();
    ReleaseTransferData();
    UnloadWindow(this);
}
