/*
 * Builds the shared frame of a transfer window and ties its closing to the subclass hooks. The
 * constructor makes the command bar, MakeCommandButton parents buttons to it, and LayOutWindow
 * then lays out the bar's widgets above the panel. Closing or cancelling calls TransferUnderWay,
 * StopTransfer and ReleaseTransferData in that order.
 */
#include "core/TransferWindowFrame.h"

#include "core/WindowParts.h"
#include "core/mdlFUNC.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TransferWindowFrame::TransferWindowFrame(QWidget* parent, const QString& name, const QString& title)
    : QWidget(parent)
{
    setObjectName(name);
    setWindowTitle(title);
    // Closing destroys the window, so closeEvent is where the transfer's data must be let go.
    setAttribute(Qt::WA_DeleteOnClose);
    picCmdBotton_ = new QWidget(this);
    picCmdBotton_->setObjectName(QStringLiteral("picCmdBotton"));
}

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

QPushButton* TransferWindowFrame::MakeCommandButton(const QString& name, const QString& caption,
                                                    const QString& toolTip)
{
    return MakeButton(picCmdBotton_, name, caption, toolTip);
}

QPushButton* TransferWindowFrame::MakeCancelButton()
{
    return MakeCommandButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), QStringLiteral("Cancel"));
}

QFrame* TransferWindowFrame::MakeMainPanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("SSPanel1"));
    return panel;
}

void TransferWindowFrame::LayOutWindow(const QList<QWidget*>& barWidgets, QWidget* panel)
{
    auto* bar = new QHBoxLayout(picCmdBotton_);
    for (QWidget* widget : barWidgets) {
        if (widget)
            bar->addWidget(widget);
        else
            bar->addSpacing(TwipsToPixels(240, this));
    }
    // The stretch keeps the buttons packed at the left.
    bar->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picCmdBotton_);
    // Stretch factor 1 gives the panel all the spare height.
    layout->addWidget(panel, 1);
}
