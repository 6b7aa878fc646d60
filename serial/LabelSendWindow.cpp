#include "serial/LabelSendWindow.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/ByteText.h"
#include "core/CodePage.h"
#include "core/LabelFormat.h"
#include "desktop/ErrorMessage.h"
#include "desktop/Seam.h"
#include "protocol/Builders.h"
#include "protocol/LinkState.h"
#include "protocol/SendBuffer.h"
#include "serial/SerialWindow.h"
#include "widgets/LabelFileChoice.h"
#include "widgets/LabelSendControls.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kPortLine2 = QStringLiteral("Please check the port setting.");

} // namespace

LabelSendWindow::LabelSendWindow(QWidget* parent)
    : SerialTransferWindow(parent, QStringLiteral("frmLabelSend"), QStringLiteral("Send Label Format"), 2)
{
    QFrame* SSPanel1 = MakeMainPanel();
    LabelSendControls::operator=(MakeLabelSendControls(CommandBar(), SSPanel1, 0, 1));
    LayOutWindow({fileOpenButton, sendButton, cancelButton}, SSPanel1);

    connect(fileOpenButton, &QPushButton::clicked, this, &LabelSendWindow::onFileOpenClicked);
    connect(sendButton, &QPushButton::clicked, this, &LabelSendWindow::onSendClicked);
    connect(cancelButton, &QPushButton::clicked, this, &LabelSendWindow::onCancelClicked);

    fileOpenButton->setEnabled(true);
    sendButton->setEnabled(false);
    cancelButton->setEnabled(true);
}

void LabelSendWindow::onCancelClicked()
{
    CancelAndUnload();
}

void LabelSendWindow::onFileOpenClicked()
{
    formatNameLabel->clear();
    formatDescriptionLabel->clear();
    commStatusLabel->clear();
    // The chosen file goes with its captions: a choice that fails leaves
    // nothing to send.
    path_.clear();
    fileBytes_.clear();
    OpenLabelFile();
}

void LabelSendWindow::OpenLabelFile()
{
    const LabelFileChoice choice = ChooseLabelFile(QStringLiteral("Open Label format"), kLabelFmtSerialMaxBytes,
                                                   {formatNameLabel, formatDescriptionLabel});
    if (choice.outcome != LabelFileChoice::Outcome::Chosen) {
        sendButton->setEnabled(false);
        return;
    }
    path_ = choice.path;
    fileBytes_ = choice.bytes;
    commStatusLabel->clear();
    sendButton->setEnabled(true);
}

void LabelSendWindow::onSendClicked()
{
    sendButton->setEnabled(false);
    fileOpenButton->setEnabled(false);
    menuLock_.Hold();
    if (fileBytes_.isEmpty() || !conv_->OpenPort()) {
        MsgBox(TwoLines(QStringLiteral("The port openning is failed."), kPortLine2), MsgButtons::OkOnly,
               MsgIcon::Critical);
        EndReady();
        return;
    }
    conv_->Arm();
}

void LabelSendWindow::OnStart()
{
    conv_->Link().totalCount = 1;
    conv_->Link().currentCount = -1;
    commStatusLabel->setText(QStringLiteral(" Transmission start "));
}

void LabelSendWindow::OnStartFailed()
{
    MsgBox(TwoLines(QStringLiteral("The port openning is failed"), QStringLiteral("Please check the port setting")),
           MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}

void LabelSendWindow::OnReply(const QByteArray& bytes)
{
    LinkState& link = conv_->Link();
    const char b = bytes.at(0);
    if (b == Link::ACK) {
        ++link.currentCount;
        if (link.currentCount < link.totalCount) {
            const BuiltFrame built = MakeLabelData(fileBytes_);
            if (!built) {
                conv_->SendEot();
                conv_->Stop();
                ShowErrorMessage(built.error);
                commStatusLabel->setText(QStringLiteral("Transmission fail"));
                MsgBox(QStringLiteral("Transmission fail"), MsgButtons::OkOnly, MsgIcon::Critical);
                EndReady();
                return;
            }
            conv_->SendRecord(built.frame);
            commStatusLabel->setText(QStringLiteral("Transmission is running..."));
        } else {
            conv_->FinishWithTwoEots(
                [this] { commStatusLabel->setText(QStringLiteral("Transmission is completed")); });
        }
    } else if (b == Link::EOT || !conv_->Resend()) {
        EndRefused(QStringLiteral("Transmission fail(Check the version)"), QStringLiteral("Check the version."));
    }
}

void LabelSendWindow::EndRefused(const QString& status, const QString& message)
{
    conv_->SendEot();
    conv_->Stop();
    commStatusLabel->setText(status);
    MsgBox(TwoLines(QStringLiteral("Transmission fail"), message), MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}

void LabelSendWindow::OnFinished()
{
    conv_->Stop();
    MsgBox(QStringLiteral("Transmission is completed."));
    EndReady();
}

void LabelSendWindow::OnTimedOut()
{
    commStatusLabel->setText(QStringLiteral("Transmission fail(Time over)"));
    MsgBox(TwoLines(QStringLiteral("Transmission fail"), QStringLiteral("Time over")), MsgButtons::OkOnly,
           MsgIcon::Critical);
    EndReady();
}

// Every end leaves Send off: a new send starts with a new choice of file.
void LabelSendWindow::EndReady()
{
    sendButton->setEnabled(false);
    fileOpenButton->setEnabled(true);
    menuLock_.Release();
}
