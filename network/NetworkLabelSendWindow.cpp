#include "network/NetworkLabelSendWindow.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/ByteText.h"
#include "core/LabelFormat.h"
#include "desktop/ErrorMessage.h"
#include "desktop/Seam.h"
#include "protocol/Builders.h"
#include "protocol/LinkState.h"
#include "protocol/SendBuffer.h"
#include "widgets/LabelFileChoice.h"
#include "widgets/LabelSendControls.h"
#include "widgets/WindowParts.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace {

// The scale is given at least this long between two blocks.
constexpr int kBlockGapMs = 1;

} // namespace

NetworkLabelSendWindow::NetworkLabelSendWindow(QWidget* parent)
    : NetworkTransferWindow(parent, QStringLiteral("frmLabelSendTCP"), QStringLiteral("Send Label Format "))
{
    QFrame* SSPanel1 = MakeMainPanel();
    LabelSendControls::operator=(MakeLabelSendControls(CommandBar(), SSPanel1, 1, 2));
    // The scale to send to, above the file.
    Label3 = MakeLabel(panExcel, QStringLiteral("Label3"), QStringLiteral("Selecte Scale"));
    cbocIPAddre = new QComboBox(panExcel);
    cbocIPAddre->setObjectName(QStringLiteral("cbocIPAddre"));
    lblcScaleNa = MakeLabel(panExcel, QStringLiteral("lblcScaleNa"), QString());
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(cbocIPAddre, 0, 1);
    grid->addWidget(lblcScaleNa, 0, 2);
    LayOutWindow({fileOpenButton, sendButton, cancelButton}, SSPanel1);

    connect(fileOpenButton, &QPushButton::clicked, this, &NetworkLabelSendWindow::onFileOpenClicked);
    connect(sendButton, &QPushButton::clicked, this, &NetworkLabelSendWindow::onSendClicked);
    connect(cancelButton, &QPushButton::clicked, this, &NetworkLabelSendWindow::CancelAndUnload);
    connect(cbocIPAddre, &QComboBox::currentTextChanged, this, &NetworkLabelSendWindow::ShowScaleName);
    sendButton->setEnabled(false);
    // The address box is filled once the window has loaded.
    QTimer::singleShot(1, this, [this] {
        FillScaleAddressBox(*cbocIPAddre, true);
        ShowScaleName();
    });
}

void NetworkLabelSendWindow::showEvent(QShowEvent* event)
{
    NetworkTransferWindow::showEvent(event);
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->showMaximized();
}

void NetworkLabelSendWindow::ShowScaleName()
{
    lblcScaleNa->setText(GetScaleName(cbocIPAddre->currentText()));
}

void NetworkLabelSendWindow::onFileOpenClicked()
{
    formatNameLabel->clear();
    formatDescriptionLabel->clear();
    commStatusLabel->clear();
    fileBytes_.clear();
    OpenLabelFile();
}

void NetworkLabelSendWindow::OpenLabelFile()
{
    const LabelFileChoice choice = ChooseLabelFile(QStringLiteral("Open Label Format"), kLabelFmtNetworkMaxBytes,
                                                   {formatNameLabel, formatDescriptionLabel});
    switch (choice.outcome) {
    case LabelFileChoice::Outcome::Chosen:
        fileBytes_ = choice.bytes;
        commStatusLabel->clear();
        sendButton->setEnabled(true);
        break;
    case LabelFileChoice::Outcome::Refused:
        sendButton->setEnabled(false);
        break;
    case LabelFileChoice::Outcome::Failed:
        fileBytes_.clear();
        break;
    case LabelFileChoice::Outcome::Cancelled:
        break;
    }
}

void NetworkLabelSendWindow::onSendClicked()
{
    const QString ip = cbocIPAddre->currentText();
    if (ip.isEmpty()) {
        MsgBox(TwoLines(QStringLiteral("The registered scale is empty."), QStringLiteral("Please check")),
               MsgButtons::OkOnly, MsgIcon::Information);
        return;
    }
    const int blocks = LabelBlockCount(fileBytes_.size());
    if (blocks < 1) {
        EndReady();
        MsgBox(QStringLiteral("The data is empty"));
        return;
    }
    QString problem;
    if (!conv_->Start(ip, GetScalePort(ip), problem)) {
        MsgBox(problem, MsgButtons::OkOnly, MsgIcon::Information);
        return;
    }
    nak_ = false;
    buildFailed_ = false;
    conv_->Comm().totalCount = blocks;
    conv_->Comm().currentCount = 0;
    sendButton->setEnabled(false);
    fileOpenButton->setEnabled(false);
    menuLock_.Hold();
}

void NetworkLabelSendWindow::OnStart()
{
    commStatusLabel->setText(QStringLiteral(" Transmission start "));
}

void NetworkLabelSendWindow::OnReply(const QByteArray& bytes)
{
    LinkState& comm = conv_->Comm();
    char first = bytes.at(0);
    if (comm.currentCount >= comm.totalCount) {
        // Every block is out. A slow step can find answers to earlier
        // blocks still ahead of the last one's: only the last one decides.
        const int last = std::max(0, comm.totalCount - 1 - answersBeforeLast_);
        if (last >= bytes.size())
            return; // left in the buffer until the last answer is there
        first = bytes.at(last);
        answersBeforeLast_ = comm.totalCount - 1; // a resent last block is answered first
    }
    if (first == Link::ACK && comm.currentCount >= comm.totalCount) {
        conv_->ResetReceiveBuffer();
        conv_->SendEot();
        if (conv_->Running())
            conv_->Finish();
    } else if (first == Link::ACK) {
        // Every block goes now, 1 ms apart, without waiting for answers:
        // the scale's answer to the last block decides.
        SendBlock(comm.currentCount + 1);
    } else if (first == Link::NAK) {
        conv_->ResetReceiveBuffer();
        conv_->SendEot();
        nak_ = true;
        conv_->Fail(Ending::GaveUp);
    } else {
        conv_->ResetReceiveBuffer();
        conv_->Resend();
    }
}

void NetworkLabelSendWindow::SendBlock(int block)
{
    LinkState& comm = conv_->Comm();
    const int total = comm.totalCount;
    comm.currentCount = block;
    const BuiltFrame built = MakeLabelDataTCP(fileBytes_, total, block);
    if (!built) {
        ShowErrorMessage(built.error);
        buildFailed_ = true;
        conv_->Fail(Ending::GaveUp);
        return;
    }
    // Writing a block empties the receive buffer: what it held were answers
    // to the blocks before (the first block follows the answer to the ENQ).
    answersBeforeLast_ = block == 1 ? 0 : answersBeforeLast_ + comm.receivedCount;
    conv_->SendFrame(built.frame);
    if (conv_->Running() && block < total)
        conv_->Pause(kBlockGapMs, [this, block] { SendBlock(block + 1); });
}

void NetworkLabelSendWindow::OnEnded(Ending ending)
{
    QString status = commStatusLabel->text();
    QString text;
    switch (ending) {
    case Ending::Completed:
        status = text = QStringLiteral("Transmission is completed.");
        break;
    case Ending::ConnectFailed: status = text = QStringLiteral("Connection Fail"); break;
    case Ending::TimedOut: text = TwoLines(QStringLiteral("Transmission fail"), QStringLiteral("Time over")); break;
    case Ending::SocketError:
        status = QStringLiteral("Transmission Fail(Socket)");
        text = QStringLiteral(" Transmission Fail(Socket) ");
        break;
    case Ending::StartFailed:
    case Ending::GaveUp:
        text = QStringLiteral("Transmission is incomplete");
        if (nak_)
            status = text = QStringLiteral("Transmission Fail(NAK)");
        break;
    }
    commStatusLabel->setText(status);
    EndReady();
    MsgBox(text);
}

// Every end leaves Send off: a new send starts with a new choice of file.
void NetworkLabelSendWindow::EndReady()
{
    sendButton->setEnabled(false);
    fileOpenButton->setEnabled(true);
    menuLock_.Release();
}
