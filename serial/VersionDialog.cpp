#include "serial/VersionDialog.h"

#include "core/ByteText.h"
#include "core/ProgramSettings.h"
#include "core/Seam.h"
#include "protocol/ReceivedRecords.h"
#include "protocol/SendBuffer.h"
#include "protocol/LinkState.h"
#include "serial/SerialWindow.h"
#include "widgets/ScaleVersionRecord.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kIncomplete = QStringLiteral("Transmission is incomplete");
}

frmVersion::frmVersion(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmVersion"));
    setWindowTitle(QStringLiteral("Scale Version Check"));
    Label1 = MakeLabel(this, QStringLiteral("Label1"), QStringLiteral("Check the connected scale version."));
    Label2 = MakeLabel(this, QStringLiteral("Label2"), VersionCaption(QString()));
    cmdSave = MakeButton(this, QStringLiteral("cmdSave"), QStringLiteral("Confirm"), kVersionConfirmToolTip);
    cmdExit = MakeButton(this, QStringLiteral("cmdExit"), QStringLiteral("Close"), QString());
    cmdSave->setAutoDefault(false);
    cmdExit->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addLayout(buttons);

    conv_ = std::make_unique<SerialConversation>(this, static_cast<SerialConversationClient&>(*this), 2);
    connect(cmdSave, &QPushButton::clicked, this, &frmVersion::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmVersion::cmdExit_Click);
}

frmVersion::~frmVersion()
{
    conv_->Stop();
}

void frmVersion::reject()
{
    cmdExit_Click();
}

void frmVersion::cmdExit_Click()
{
    conv_->Stop();
    SetMainMenusEnabled(true);
    QDialog::reject();
}

void frmVersion::cmdSave_Click()
{
    cmdSave->setEnabled(false);
    SetMainMenusEnabled(false);
    if (!conv_->OpenPort()) {
        // The port could not be opened at all: the scale counts as unknown.
        ShowPortNotOpened();
        RecordScaleVersion(QStringLiteral("OLD"), *Label2);
        EndReady();
        return;
    }
    m_bRefused = false;
    conv_->Arm();
    Label2->setText(VersionCaption(QString()));
}

void frmVersion::OnStartFailed()
{
    ShowPortNotOpened();
    RecordScaleVersion(QStringLiteral("OLD"), *Label2);
    EndReady();
}

void frmVersion::OnReply(const QByteArray& bytes)
{
    const char b = bytes.at(0);
    if (b == Link::ACK) {
        conv_->SendCommand('9', '9');
    } else if (b == Link::EOT) {
        // The scale refuses: the version stays as it was.
        m_bRefused = true;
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
bool frmVersion::CheckVersionRecord(const QByteArray& bytes, int start, int crIndex)
{
    return start == 0 && CheckSerialRecord(bytes, crIndex, '9', '9');
}

void frmVersion::OnFinished()
{
    conv_->Stop();
    if (m_bRefused)
        MsgBox(kIncomplete, MsgButtons::OkOnly, MsgIcon::Critical);
    else
        MsgBox(QStringLiteral("Transmission is completed"));
    EndReady();
}

void frmVersion::OnTimedOut()
{
    RecordScaleVersion(QStringLiteral("OLD"), *Label2);
    MsgBox(TwoLines(kIncomplete, QStringLiteral("Time-Out")), MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}

void frmVersion::EndReady()
{
    cmdSave->setEnabled(true);
    SetMainMenusEnabled(true);
}
