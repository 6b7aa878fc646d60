#include "serial/VersionDialog.h"

#include "core/ByteText.h"
#include "core/ProgramSettings.h"
#include "desktop/Desktop.h"
#include "desktop/Seam.h"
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
    menuLock_.Release();
    QDialog::reject();
}

void VersionDialog::onSaveClicked()
{
    saveButton->setEnabled(false);
    menuLock_.Hold();
    if (!conv_->OpenPort()) {
        // The port could not be opened at all: the scale counts as unknown.
        ShowPortNotOpened();
        RecordScaleVersion(QStringLiteral("OLD"), *Label2);
        EndReady();
        return;
    }
    ending_ = Ending::Completed;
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
        ending_ = Ending::Refused;
        conv_->FinishWithTwoEots();
    } else if (b == Link::ESC) {
        ScanReply(bytes);
    }
    // Any other first byte is not answered.
}

// The reply ends at its first CR and is answered once, ACK whether it could
// be taken or not; bytes behind that CR end nothing. A reply gone past its
// length without a CR is asked for again, but not without end.
void VersionDialog::ScanReply(const QByteArray& bytes)
{
    const int cr = conv_->FrameEnd(bytes, [this] {
        ending_ = Ending::GaveUp;
        conv_->FinishWithTwoEots();
    });
    if (cr < 0)
        return;
    const bool taken = CheckVersionRecord(bytes, 0, cr) &&
                       SaveScaleVersion([&bytes] { return BytesToText(bytes, 6, 25); }, *Label2);
    conv_->SendAck();
    if (taken)
        conv_->Finish();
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
    switch (ending_) {
    case Ending::Completed:
        MsgBox(QStringLiteral("Transmission is completed"));
        break;
    case Ending::GaveUp:
        // No reply could be read: the scale counts as unknown, as after
        // a time-out.
        RecordScaleVersion(QStringLiteral("OLD"), *Label2);
        [[fallthrough]];
    case Ending::Refused:
        MsgBox(kIncomplete, MsgButtons::OkOnly, MsgIcon::Critical);
        break;
    }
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
    menuLock_.Release();
}
