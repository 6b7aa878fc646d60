#include "network/NetworkLabelSendWindow.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/ByteText.h"
#include "core/ErrorMessage.h"
#include "core/LabelFormat.h"
#include "core/Seam.h"
#include "protocol/Builders.h"
#include "protocol/SendBuffer.h"
#include "protocol/LinkState.h"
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

frmLabelSendTCP::frmLabelSendTCP(QWidget* parent)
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
    LayOutWindow({cmdFileOpen, cmdSend, cmdCancel}, SSPanel1);

    connect(cmdFileOpen, &QPushButton::clicked, this, &frmLabelSendTCP::cmdFileOpen_Click);
    connect(cmdSend, &QPushButton::clicked, this, &frmLabelSendTCP::cmdSend_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLabelSendTCP::CancelAndUnload);
    connect(cbocIPAddre, &QComboBox::currentTextChanged, this, &frmLabelSendTCP::ShowScaleName);
    cmdSend->setEnabled(false);
    // The address box is filled once the window has loaded.
    QTimer::singleShot(1, this, [this] {
        FillScaleAddressBox(*cbocIPAddre, true);
        ShowScaleName();
    });
}

void frmLabelSendTCP::showEvent(QShowEvent* event)
{
    NetworkTransferWindow::showEvent(event);
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->showMaximized();
}

void frmLabelSendTCP::ShowScaleName()
{
    lblcScaleNa->setText(GetScaleName(cbocIPAddre->currentText()));
}

void frmLabelSendTCP::cmdFileOpen_Click()
{
    lblFMTName->clear();
    lblFMTdescription->clear();
    lblComStatus->clear();
    m_fileBytes.clear();
    OpenLabelFile();
}

void frmLabelSendTCP::OpenLabelFile()
{
    const LabelFileChoice choice = ChooseLabelFile(QStringLiteral("Open Label Format"), kLabelFmtNetworkMaxBytes,
                                                   {lblFMTName, lblFMTdescription});
    switch (choice.outcome) {
    case LabelFileChoice::Outcome::Chosen:
        m_fileBytes = choice.bytes;
        lblComStatus->clear();
        cmdSend->setEnabled(true);
        break;
    case LabelFileChoice::Outcome::Refused:
        cmdSend->setEnabled(false);
        break;
    case LabelFileChoice::Outcome::Failed:
        m_fileBytes.clear();
        break;
    case LabelFileChoice::Outcome::Cancelled:
        break;
    }
}

void frmLabelSendTCP::cmdSend_Click()
{
    const QString ip = cbocIPAddre->currentText();
    if (ip.isEmpty()) {
        MsgBox(TwoLines(QStringLiteral("The registered scale is empty."), QStringLiteral("Please check")),
               MsgButtons::OkOnly, MsgIcon::Information);
        return;
    }
    const int blocks = LabelBlockCount(m_fileBytes.size());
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
    m_bNak = false;
    m_bBuildFailed = false;
    conv_->Comm().m_nTotalCount = blocks;
    conv_->Comm().m_nCurrentCount = 0;
    cmdSend->setEnabled(false);
    cmdFileOpen->setEnabled(false);
    SetMainMenusEnabled(false);
}

void frmLabelSendTCP::OnStart()
{
    lblComStatus->setText(QStringLiteral(" Transmission start "));
}

void frmLabelSendTCP::OnReply(const QByteArray& bytes)
{
    clsComm& comm = conv_->Comm();
    char first = bytes.at(0);
    if (comm.m_nCurrentCount >= comm.m_nTotalCount) {
        // Every block is out. A slow step can find answers to earlier
        // blocks still ahead of the last one's: only the last one decides.
        const int last = std::max(0, comm.m_nTotalCount - 1 - m_answersBeforeLast);
        if (last >= bytes.size())
            return; // left in the buffer until the last answer is there
        first = bytes.at(last);
        m_answersBeforeLast = comm.m_nTotalCount - 1; // a resent last block is answered first
    }
    if (first == Link::ACK && comm.m_nCurrentCount >= comm.m_nTotalCount) {
        conv_->ResetReceiveBuffer();
        conv_->SendEot();
        if (conv_->Running())
            conv_->Finish();
    } else if (first == Link::ACK) {
        // Every block goes now, 1 ms apart, without waiting for answers:
        // the scale's answer to the last block decides.
        SendBlock(comm.m_nCurrentCount + 1);
    } else if (first == Link::NAK) {
        conv_->ResetReceiveBuffer();
        conv_->SendEot();
        m_bNak = true;
        conv_->Fail(Ending::GaveUp);
    } else {
        conv_->ResetReceiveBuffer();
        conv_->Resend();
    }
}

void frmLabelSendTCP::SendBlock(int block)
{
    clsComm& comm = conv_->Comm();
    const int total = comm.m_nTotalCount;
    comm.m_nCurrentCount = block;
    const int n = MakeLabelDataTCP(m_fileBytes, static_cast<int16_t>(total), static_cast<int16_t>(block));
    if (n < 1) {
        ShowErrorMessage(LastBuildError());
        m_bBuildFailed = true;
        conv_->Fail(Ending::GaveUp);
        return;
    }
    // Writing a block empties the receive buffer: what it held were answers
    // to the blocks before (the first block follows the answer to the ENQ).
    m_answersBeforeLast = block == 1 ? 0 : m_answersBeforeLast + comm.m_nGetDataCount;
    conv_->SendFrame(SendBuffer.left(n));
    if (conv_->Running() && block < total)
        conv_->Pause(kBlockGapMs, [this, block] { SendBlock(block + 1); });
}

void frmLabelSendTCP::OnEnded(Ending ending)
{
    QString status = lblComStatus->text();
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
        if (m_bNak)
            status = text = QStringLiteral("Transmission Fail(NAK)");
        break;
    }
    lblComStatus->setText(status);
    EndReady();
    MsgBox(text);
}

// Every end leaves Send off: a new send starts with a new choice of file.
void frmLabelSendTCP::EndReady()
{
    cmdSend->setEnabled(false);
    cmdFileOpen->setEnabled(true);
    SetMainMenusEnabled(true);
}
