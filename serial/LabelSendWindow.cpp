#include "serial/LabelSendWindow.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/ByteText.h"
#include "core/CodePage.h"
#include "core/ErrorMessage.h"
#include "core/LabelFormat.h"
#include "core/Seam.h"
#include "protocol/Builders.h"
#include "protocol/SendBuffer.h"
#include "protocol/LinkState.h"
#include "serial/SerialWindow.h"
#include "widgets/LabelFileChoice.h"
#include "widgets/LabelSendControls.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kPortLine2 = QStringLiteral("Please check the port setting.");

} // namespace

frmLabelSend::frmLabelSend(QWidget* parent)
    : SerialTransferWindow(parent, QStringLiteral("frmLabelSend"), QStringLiteral("Send Label Format"), 2)
{
    QFrame* SSPanel1 = MakeMainPanel();
    LabelSendControls::operator=(MakeLabelSendControls(CommandBar(), SSPanel1, 0, 1));
    LayOutWindow({cmdFileOpen, cmdSend, cmdCancel}, SSPanel1);

    connect(cmdFileOpen, &QPushButton::clicked, this, &frmLabelSend::cmdFileOpen_Click);
    connect(cmdSend, &QPushButton::clicked, this, &frmLabelSend::cmdSend_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLabelSend::cmdCancel_Click);

    cmdFileOpen->setEnabled(true);
    cmdSend->setEnabled(false);
    cmdCancel->setEnabled(true);
}

void frmLabelSend::cmdCancel_Click()
{
    CancelAndUnload();
}

void frmLabelSend::cmdFileOpen_Click()
{
    lblFMTName->clear();
    lblFMTdescription->clear();
    lblComStatus->clear();
    // The chosen file goes with its captions: a choice that fails leaves
    // nothing to send.
    m_sPath.clear();
    m_fileBytes.clear();
    OpenLabelFile();
}

void frmLabelSend::OpenLabelFile()
{
    const LabelFileChoice choice = ChooseLabelFile(QStringLiteral("Open Label format"), kLabelFmtSerialMaxBytes,
                                                   {lblFMTName, lblFMTdescription});
    if (choice.outcome != LabelFileChoice::Outcome::Chosen) {
        cmdSend->setEnabled(false);
        return;
    }
    m_sPath = choice.path;
    m_fileBytes = choice.bytes;
    lblComStatus->clear();
    cmdSend->setEnabled(true);
}

void frmLabelSend::cmdSend_Click()
{
    cmdSend->setEnabled(false);
    cmdFileOpen->setEnabled(false);
    SetMainMenusEnabled(false);
    if (m_fileBytes.isEmpty() || !conv_->OpenPort()) {
        MsgBox(TwoLines(QStringLiteral("The port openning is failed."), kPortLine2), MsgButtons::OkOnly,
               MsgIcon::Critical);
        EndReady();
        return;
    }
    conv_->Arm();
}

void frmLabelSend::OnStart()
{
    conv_->Link().m_nTotalCount = 1;
    conv_->Link().m_nCurrentCount = -1;
    lblComStatus->setText(QStringLiteral(" Transmission start "));
}

void frmLabelSend::OnStartFailed()
{
    MsgBox(TwoLines(QStringLiteral("The port openning is failed"), QStringLiteral("Please check the port setting")),
           MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}

void frmLabelSend::OnReply(const QByteArray& bytes)
{
    clsComm& link = conv_->Link();
    const char b = bytes.at(0);
    if (b == Link::ACK) {
        ++link.m_nCurrentCount;
        if (link.m_nCurrentCount < link.m_nTotalCount) {
            const int16_t count = MakeLabelData(m_fileBytes);
            if (count <= 0) {
                conv_->SendEot();
                conv_->Stop();
                ShowErrorMessage(LastBuildError());
                lblComStatus->setText(QStringLiteral("Transmission fail"));
                MsgBox(QStringLiteral("Transmission fail"), MsgButtons::OkOnly, MsgIcon::Critical);
                EndReady();
                return;
            }
            conv_->SendRecord(SendBuffer.left(count));
            lblComStatus->setText(QStringLiteral("Transmission is running..."));
        } else {
            conv_->FinishWithTwoEots(
                [this] { lblComStatus->setText(QStringLiteral("Transmission is completed")); });
        }
    } else if (b == Link::EOT || !conv_->Resend()) {
        EndRefused(QStringLiteral("Transmission fail(Check the version)"), QStringLiteral("Check the version."));
    }
}

void frmLabelSend::EndRefused(const QString& status, const QString& message)
{
    conv_->SendEot();
    conv_->Stop();
    lblComStatus->setText(status);
    MsgBox(TwoLines(QStringLiteral("Transmission fail"), message), MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}

void frmLabelSend::OnFinished()
{
    conv_->Stop();
    MsgBox(QStringLiteral("Transmission is completed."));
    EndReady();
}

void frmLabelSend::OnTimedOut()
{
    lblComStatus->setText(QStringLiteral("Transmission fail(Time over)"));
    MsgBox(TwoLines(QStringLiteral("Transmission fail"), QStringLiteral("Time over")), MsgButtons::OkOnly,
           MsgIcon::Critical);
    EndReady();
}

// Every end leaves Send off: a new send starts with a new choice of file.
void frmLabelSend::EndReady()
{
    cmdSend->setEnabled(false);
    cmdFileOpen->setEnabled(true);
    SetMainMenusEnabled(true);
}
