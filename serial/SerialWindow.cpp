#include "serial/SerialWindow.h"

#include "core/ByteText.h"
#include "desktop/Seam.h"
#include "protocol/LinkState.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

SerialTransferWindow::SerialTransferWindow(QWidget* parent, const QString& name, const QString& title,
                                           int timeoutEots)
    : TransferWindowFrame(parent, name, title)
{
    conv_ = std::make_unique<SerialConversation>(this, static_cast<SerialConversationClient&>(*this), timeoutEots);
}

SerialTransferWindow::~SerialTransferWindow()
{
    conv_->Stop();
}

void RecordSendSteps::Start(LinkState& link, int total)
{
    link.totalCount = total;
    link.currentCount = -1;
    afterEnq_ = true;
}

RecordSendSteps::Next RecordSendSteps::OnAck(LinkState& link)
{
    if (afterEnq_)
        ++link.currentCount;
    if (link.currentCount >= link.totalCount)
        return Next::AllSent;
    afterEnq_ = !afterEnq_;
    return afterEnq_ ? Next::Enq : Next::Record;
}

void ShowPortNotOpened()
{
    MsgBox(TwoLines(QStringLiteral("Can not open communications port."), QStringLiteral("Check configuration settings.")),
           MsgButtons::OkOnly, MsgIcon::Critical);
}

std::array<QLabel*, 6> MakeProgressLabels(QWidget* panel)
{
    const QStringList captions{QStringLiteral("0%"), QStringLiteral("100 %"), QStringLiteral("Total : "),
                               QStringLiteral("Progress : "), QString(), QString()};
    std::array<QLabel*, 6> labels{};
    for (int i = 0; i < 6; ++i)
        labels[i] = MakeLabel(panel, QStringLiteral("Label2_%1").arg(i), captions[i]);
    return labels;
}

QProgressBar* MakeProgressBar(QWidget* panel)
{
    auto* bar = new QProgressBar(panel);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    bar->setTextVisible(false);
    return bar;
}

void LayOutProgress(QGridLayout* grid, int row, QProgressBar* bar, const std::array<QLabel*, 6>& labels)
{
    grid->addWidget(labels[0], row, 0);
    grid->addWidget(bar, row, 1, 1, 2);
    grid->addWidget(labels[1], row, 3);
    grid->addWidget(labels[2], row + 1, 1, Qt::AlignRight);
    grid->addWidget(labels[4], row + 1, 2);
    grid->addWidget(labels[3], row + 2, 1, Qt::AlignRight);
    grid->addWidget(labels[5], row + 2, 2);
}
