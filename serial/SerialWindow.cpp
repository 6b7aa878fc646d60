/*
 * Gives each serial transfer window its own SerialTransfer and routes its events and failed starts
 * to the window's virtual handlers. Also provides the message for a port that cannot be opened,
 * and builds and places the send-progress widgets.
 */
#include "serial/SerialWindow.h"

#include "core/ByteText.h"
#include "desktop/Seam.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

SerialTransferWindow::SerialTransferWindow(QWidget* parent, const QString& name, const QString& title)
    : TransferWindowFrame(parent, name, title)
    , transfer_(std::make_unique<SerialTransfer>(this))
{
    transfer_->onEvent = [this](const conversation::Output& event) { OnEvent(event); };
    transfer_->onStartFailed = [this] { OnStartFailed(); };
}

SerialTransferWindow::~SerialTransferWindow()
{
    // Stops the conversation and closes the port while the window's handlers still exist.
    transfer_->Stop();
}

void ShowPortNotOpened()
{
    MsgBox(TwoLines(QStringLiteral("Can not open communications port."), QStringLiteral("Check configuration settings.")),
           MsgButtons::OkOnly, MsgIcon::Critical);
}

SendProgress MakeSendProgress(QWidget* panel)
{
    // Labels are named by index, Label2_0 to Label2_5, in the order they are created below.
    auto label = [panel](int index, const QString& caption) {
        return MakeLabel(panel, QStringLiteral("Label2_%1").arg(index), caption);
    };
    SendProgress progress;
    progress.progressBar = new QProgressBar(panel);
    progress.progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    progress.progressBar->setTextVisible(false);
    progress.zeroEndLabel = label(0, QStringLiteral("0%"));
    progress.fullEndLabel = label(1, QStringLiteral("100 %"));
    progress.totalCaption = label(2, QStringLiteral("Total : "));
    progress.progressCaption = label(3, QStringLiteral("Progress : "));
    // The two count labels start empty, for the window to fill.
    progress.totalCountLabel = label(4, QString());
    progress.currentCountLabel = label(5, QString());
    return progress;
}

void LayOutProgress(QGridLayout* grid, int row, const SendProgress& progress)
{
    grid->addWidget(progress.zeroEndLabel, row, 0);
    // The bar spans columns 1 and 2, between its end labels in columns 0 and 3. Each caption sits
    // right-aligned in column 1 with its count in column 2. For example, row 4 puts the bar on row
    // 4, Total on row 5 and Progress on row 6.
    grid->addWidget(progress.progressBar, row, 1, 1, 2);
    grid->addWidget(progress.fullEndLabel, row, 3);
    grid->addWidget(progress.totalCaption, row + 1, 1, Qt::AlignRight);
    grid->addWidget(progress.totalCountLabel, row + 1, 2);
    grid->addWidget(progress.progressCaption, row + 2, 1, Qt::AlignRight);
    grid->addWidget(progress.currentCountLabel, row + 2, 2);
}
