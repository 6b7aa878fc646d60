#include "serial/VersionDialog.h"

#include "core/ByteText.h"
#include "core/Desktop.h"
#include "core/ProgramSettings.h"
#include "core/Seam.h"
#include "protocol/LinkState.h"
#include "protocol/ReceivedRecords.h"
#include "protocol/SendBuffer.h"
#include "serial/SerialWindow.h"
#include "widgets/ScaleVersionRecord.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kIncomplete = QStringLiteral("Transmission is incomplete");
}

VersionDialog::VersionDialog(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmVersion"));
    setWindowTitle(QStringLiteral("Scale Version Check"));
    Label1 = MakeLabel(this, QStringLiteral("Label1"), QStringLiteral("Check the connected scale version."));
    Label2 = MakeLabel(this, QStringLiteral("Label2"), VersionCaption(QString()));
    saveButton = MakeButton(this, QStringLiteral("cmdSave"), QStringLiteral("Confirm"), kVersionConfirmToolTip);
    exitButton = MakeButton(this, QStringLiteral("cmdExit"), QStringLiteral("Close"), QString());
    saveButton->setAutoDefault(false);
    exitButton->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(exitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addLayout(buttons);

    conv_ = std::make_unique<SerialConversation>(this, static_cast<SerialConversationClient&>(*this), 2);
    connect(saveButton, &QPushButton::clicked, this, &VersionDialog::onSaveClicked);
    connect(exitButton, &QPushButton::clicked, this, &VersionDialog::onExitClicked);
    WidenForTitle(this);
}

VersionDialog::~VersionDialog()
{
    conv_->Stop();
}

void VersionDialog::reject()
{
    onExitClicked();
}

void VersionDialog::onExitClicked()
{
    conv_->Stop();
    SetMainMenusEnabled(true);
    QDialog::reject();
}

void VersionDialog::onSaveClicked()
{
    saveButton->setEnabled(false);
    SetMainMenusEnabled(false);
    if (!conv_->OpenPort()) {
        // The port could not be opened at all: the scale counts as unknown.
        ShowPortNotOpened();
        RecordScaleVersion(QStringLiteral("OLD"), *Label2);
        EndReady();
        return;
    }
    refused_ = false;
    conv_->Arm();
    Label2->setText(VersionCaption(QString()));
}

void VersionDialog::OnStartFailed()
{
    ShowPortNotOpened();
    RecordScaleVersion(QStringLiteral("OLD"), *Label2);
    EndReady();
}

void VersionDialog::OnReply(const QByteArray& bytes)
{
    const char b = bytes.at(0);
    if (b == Link::ACK) {
        conv_->SendCommand('9', '9');
    } else if (b == Link::EOT) {
        // The scale refuses: the version stays as it was.
        refused_ = true;
        conv_->FinishWithTwoEots();
    } else if (b == Link::ESC) {
        for (int i = 0; i < bytes.size(); ++i) {
            if (bytes.at(i) != Link::CR)
                continue;
            if (CheckVersionRecord(bytes, 0, i) &&
                SaveScaleVersion([&bytes] { return BytesToText(bytes, 6, 25); }, *Label2)) {
                conv_->SendAck();
                conv_->Finish();
                break;
            }
            conv_->SendAck();
        }
    }
    // Any other first byte is not answered.
}

// The reply is read from byte 0, so it is a serial record "99" checked as
// the receive window checks its records.
bool VersionDialog::CheckVersionRecord(const QByteArray& bytes, int start, int crIndex)
{
    return start == 0 && CheckSerialRecord(bytes, crIndex, '9', '9');
}

void VersionDialog::OnFinished()
{
    conv_->Stop();
    if (refused_)
        MsgBox(kIncomplete, MsgButtons::OkOnly, MsgIcon::Critical);
    else
        MsgBox(QStringLiteral("Transmission is completed"));
    EndReady();
}

void VersionDialog::OnTimedOut()
{
    RecordScaleVersion(QStringLiteral("OLD"), *Label2);
    MsgBox(TwoLines(kIncomplete, QStringLiteral("Time-Out")), MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}

void VersionDialog::EndReady()
{
    saveButton->setEnabled(true);
    SetMainMenusEnabled(true);
}
