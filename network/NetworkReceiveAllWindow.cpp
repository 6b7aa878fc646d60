#include "network/NetworkReceiveAllWindow.h"

#include "desktop/Seam.h"
#include "network/PluReplyStore.h"
#include "protocol/Builders.h"
#include "protocol/LinkState.h"
#include "protocol/SendBuffer.h"
#include "widgets/WindowParts.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr long kLastPlu = 99999;

QString UsageText()
{
    const QString br = QStringLiteral("\r\n");
    return br + br + QStringLiteral("     **** How to receive the data **** ") + br +
           QStringLiteral("    1. Choose the scale receiving.") + br + br +
           QStringLiteral("    2. Click the Receive Button to receive the scale data.") + br + br +
           QStringLiteral("    3. If the job is finished, click the [Cancel] button.");
}

} // namespace

NetworkReceiveAllWindow::NetworkReceiveAllWindow(QWidget* parent)
    : NetworkTransferWindow(parent, QStringLiteral("frmReceiveAllTCP"), QStringLiteral("Receive Data(Scale => PC)"))
{
    backupButton = MakeCommandButton(QStringLiteral("cmdBackup"), QStringLiteral("Receive"),
                                  QStringLiteral("Receive the data from scale."));
    cancelButton = MakeCommandButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    Label3 = MakeLabel(CommandBar(), QStringLiteral("Label3"), QStringLiteral("Scale"));
    cbocIPAddre = new QComboBox(CommandBar());
    cbocIPAddre->setObjectName(QStringLiteral("cbocIPAddre"));
    lblcScaleNa = MakeLabel(CommandBar(), QStringLiteral("lblcScaleNa"), QString());
    lblcScaleNa->setFrameShape(QFrame::Panel);
    lblcScaleNa->setMinimumWidth(150);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("SSPanel1"));
    QFrame* panExcel = MakePanel(panel, QStringLiteral("panExcel"));
    Label1 = MakeLabel(panExcel, QStringLiteral("Label1"), QString());
    (new QVBoxLayout(panExcel))->addWidget(Label1);
    QFrame* usage = MakeUsagePanel(panel, QStringLiteral("lblDescrintion"), UsageText(), descriptionLabel);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(panExcel);
    layout->addWidget(usage, 1);
    LayOutWindow({backupButton, cancelButton, Label3, cbocIPAddre, lblcScaleNa}, panel);

    FillScaleAddressBox(*cbocIPAddre, false);
    ShowScaleName();
    connect(cbocIPAddre, &QComboBox::currentTextChanged, this, &NetworkReceiveAllWindow::ShowScaleName);
    connect(backupButton, &QPushButton::clicked, this, &NetworkReceiveAllWindow::onBackupClicked);
    connect(cancelButton, &QPushButton::clicked, this, &NetworkReceiveAllWindow::CancelAndUnload);
}

void NetworkReceiveAllWindow::ShowScaleName()
{
    lblcScaleNa->setText(GetScaleName(cbocIPAddre->currentText()));
}

void NetworkReceiveAllWindow::onBackupClicked()
{
    const QString ip = cbocIPAddre->currentText();
    if (ip.isEmpty()) {
        MsgBox(QStringLiteral("Choose the scale receiving."), MsgButtons::OkOnly, MsgIcon::Information);
        return;
    }
    QString problem;
    if (!conv_->Start(ip, GetScalePort(ip), problem)) {
        MsgBox(problem, MsgButtons::OkOnly, MsgIcon::Information);
        return;
    }
    // The items get the department of the scale the receive started with.
    conv_->Comm().departmentCode = GetScaleDepart(ip, QStringLiteral("  0"));
    backupButton->setEnabled(false);
    menuLock_.Hold();
}

void NetworkReceiveAllWindow::OnStart()
{
    Label1->setText(QStringLiteral("Progress : Start...  "));
}

void NetworkReceiveAllWindow::OnReply(const QByteArray& bytes)
{
    LinkState& comm = conv_->Comm();
    switch (bytes.at(0)) {
    case Link::ACK:
        if (comm.processNumber == 0) {
            const BuiltFrame request = MakePluRequestTCP(0, kLastPlu);
            if (!request) {
                conv_->Fail(Ending::GaveUp);
                return;
            }
            comm.processNumber = 1;
            conv_->SendFrame(request.frame);
        } else {
            conv_->Finish();
        }
        break;
    case Link::STX:
        ScanFrames(bytes);
        break;
    case Link::EOT:
        conv_->ResetReceiveBuffer();
        conv_->SendEot();
        break;
    default:  // NAK or anything else: the last frame again
        conv_->ResetReceiveBuffer();
        conv_->Resend();
        break;
    }
}

// Every ETX may end the frame that starts at byte 0; the first one that
// holds an item that could be stored is answered ACK, each one before it
// NAK. Without an ETX the frame is not whole yet and waits for more bytes,
// but no further than its length field lets it grow: past that it is
// refused, so a scale that trickles bytes without an ETX runs into the
// resend limit instead of holding the reply time-out off for ever.
void NetworkReceiveAllWindow::ScanFrames(const QByteArray& bytes)
{
    bool refused = false;
    for (int e = FindEtx(bytes, 0, bytes.size() - 1); e >= 0; e = FindEtx(bytes, e + 1, bytes.size() - 1)) {
        QString pluText;
        if (CheckPluFrame(bytes, 0, e) &&
            SavePluReply(bytes.left(e + 1), conv_->Comm().departmentCode, pluText) == PluStoreResult::Stored) {
            Label1->setText(QStringLiteral("Progress : [PLU Data] Receiveing...  [") + pluText + QLatin1Char(']'));
            conv_->SendAck();
            return;
        }
        conv_->SendNak();
        refused = true;
        if (!conv_->Running())
            return;
    }
    if (!refused && PluFrameOverrun(bytes))
        conv_->SendNak();
}

void NetworkReceiveAllWindow::OnEnded(Ending ending)
{
    QString text;
    switch (ending) {
    case Ending::Completed: text = QStringLiteral("Transmission is completed. "); break;
    case Ending::ConnectFailed: text = QStringLiteral("Connect Error"); break;
    case Ending::SocketError: text = QStringLiteral("Transmission is incomplete(Socket)"); break;
    case Ending::StartFailed:
    case Ending::TimedOut:
    case Ending::GaveUp: text = QStringLiteral("Transmission is incomplete."); break;
    }
    backupButton->setEnabled(true);
    menuLock_.Release();
    MsgBox(text);
}
