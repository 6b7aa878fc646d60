#include "network/NetworkVersionDialog.h"

#include "core/AppError.h"
#include "core/ProgramSettings.h"
#include "desktop/Desktop.h"
#include "desktop/ErrorMessage.h"
#include "desktop/Seam.h"
#include "network/NetworkWindow.h"
#include "protocol/Builders.h"
#include "protocol/LinkState.h"
#include "protocol/SendBuffer.h"
#include "widgets/ScaleVersionRecord.h"
#include "widgets/WindowParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
const QString kIncomplete = QStringLiteral("Transmission is incomplete");
const QString kOld = QStringLiteral("OLD");
}

NetworkVersionDialog::NetworkVersionDialog(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmVersionTCP"));
    setWindowTitle(QStringLiteral("Scale Version Check"));
    Label3 = MakeLabel(this, QStringLiteral("Label3"), QStringLiteral("Scale"));
    cbocIPAddre = new QComboBox(this);
    cbocIPAddre->setObjectName(QStringLiteral("cbocIPAddre"));
    lblcScaleNa = MakeLabel(this, QStringLiteral("lblcScaleNa"), QString());
    lblcScaleNa->setFrameShape(QFrame::Panel);
    lblcScaleNa->setFrameShadow(QFrame::Sunken);
    Label1 = MakeLabel(this, QStringLiteral("Label1"), QStringLiteral("Check the selected scale version."));
    Label2 = MakeLabel(this, QStringLiteral("Label2"), VersionCaption(Settings().scaleVersion));
    saveButton = MakeButton(this, QStringLiteral("cmdSave"), QStringLiteral("Confirm"),
                         kVersionConfirmToolTip);
    exitButton = MakeButton(this, QStringLiteral("cmdExit"), QStringLiteral("Close"), QString());
    saveButton->setAutoDefault(false);
    exitButton->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(cbocIPAddre, 0, 1);
    grid->addWidget(lblcScaleNa, 0, 2);
    grid->addWidget(Label1, 1, 0, 1, 3);
    grid->addWidget(Label2, 2, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(exitButton);
    grid->addLayout(buttons, 3, 0, 1, 3);

    conv_ = new ScaleConversation(this, *this);
    FillScaleAddressBox(*cbocIPAddre, false);
    ShowScaleName();
    connect(cbocIPAddre, &QComboBox::activated, this, &NetworkVersionDialog::ShowScaleName);
    connect(cbocIPAddre, &QComboBox::currentTextChanged, this, &NetworkVersionDialog::ShowScaleName);
    connect(saveButton, &QPushButton::clicked, this, &NetworkVersionDialog::onSaveClicked);
    connect(exitButton, &QPushButton::clicked, this, &NetworkVersionDialog::onExitClicked);
    WidenForTitle(this);
}

NetworkVersionDialog::~NetworkVersionDialog()
{
    conv_->Stop();
}

void NetworkVersionDialog::reject()
{
    onExitClicked();
}

void NetworkVersionDialog::onExitClicked()
{
    conv_->Stop();
    menuLock_.Release();
    QDialog::reject();
}

void NetworkVersionDialog::ShowScaleName()
{
    lblcScaleNa->setText(GetScaleName(cbocIPAddre->currentText()));
}

void NetworkVersionDialog::onSaveClicked()
{
    const QString ip = cbocIPAddre->currentText();
    if (ip.isEmpty()) {
        MsgBox(QStringLiteral("Choose the scale receiving."), MsgButtons::OkOnly, MsgIcon::Information);
        return;
    }
    saveButton->setEnabled(false);
    menuLock_.Hold();
    Label2->setText(VersionCaption(QString()));
    refused_ = false;
    QString problem;
    if (!conv_->Start(ip, GetScalePort(ip), problem)) {
        RecordScaleVersion(kOld, *Label2);
        saveButton->setEnabled(true);
        menuLock_.Release();
        MsgBox(problem, MsgButtons::OkOnly, MsgIcon::Information);
    }
}

void NetworkVersionDialog::OnReply(const QByteArray& bytes)
{
    LinkState& comm = conv_->Comm();
    const char first = bytes.at(0);
    if (first == Link::ACK) {
        if (comm.processNumber == 0) {
            const BuiltFrame request = MakeVersionRequestTCP();
            if (!request) {
                ShowErrorMessage(request.error);
                conv_->Fail(Ending::GaveUp);
                return;
            }
            comm.processNumber = 1;
            conv_->SendFrame(request.frame);
        } else {
            conv_->ResetReceiveBuffer();
            conv_->SendEot();
            if (conv_->Running())
                conv_->Finish();
        }
    } else if (first == Link::EOT) {
        // The scale refuses: the version stays as it was.
        refused_ = true;
        conv_->Finish();
    } else if (first == Link::STX) {
        // A frame ends at an ETX with at least one byte behind it.
        for (int e = FindEtx(bytes, 0, bytes.size() - 2); e >= 0; e = FindEtx(bytes, e + 1, bytes.size() - 2)) {
            if (CheckVersionFrame(bytes, 0, e) &&
                SaveScaleVersion([&bytes] { return BytesToText(bytes, 6, 25); }, *Label2)) {
                conv_->SendAck();
                return;
            }
            conv_->SendNak();
            if (!conv_->Running())
                return;
        }
    } else {
        conv_->ResetReceiveBuffer();
        conv_->Resend();
    }
}

void NetworkVersionDialog::OnEnded(Ending ending)
{
    QString text;
    switch (ending) {
    case Ending::Completed:
        text = refused_ ? kIncomplete : QStringLiteral("Transmission is completed.");
        break;
    case Ending::ConnectFailed: text = QStringLiteral("Connect Error"); break;
    case Ending::SocketError: text = QStringLiteral("Transmission is incomplete(Socket)"); break;
    case Ending::StartFailed:
    case Ending::TimedOut:
    case Ending::GaveUp: text = kIncomplete; break;
    }
    if (ending != Ending::Completed)
        RecordScaleVersion(kOld, *Label2);
    saveButton->setEnabled(true);
    menuLock_.Release();
    MsgBox(text);
}
