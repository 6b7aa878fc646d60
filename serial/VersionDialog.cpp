#include "serial/VersionDialog.h"

#include "core/ByteText.h"
#include "core/ProgramSettings.h"
#include "desktop/Seam.h"
#include "protocol/LinkBytes.h"
#include "protocol/ReceivedRecords.h"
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
    promptLabel = MakeLabel(this, QStringLiteral("Label1"), QStringLiteral("Check the connected scale version."));
    versionLabel = MakeLabel(this, QStringLiteral("Label2"), VersionCaption(QString()));
    saveButton = MakeButton(this, QStringLiteral("cmdSave"), QStringLiteral("Confirm"), kVersionConfirmToolTip);
    exitButton = MakeButton(this, QStringLiteral("cmdExit"), QStringLiteral("Close"), QString());
    saveButton->setAutoDefault(false);
    exitButton->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(exitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(promptLabel);
    layout->addWidget(versionLabel);
    layout->addLayout(buttons);

    transfer_ = std::make_unique<SerialTransfer>(this);
    transfer_->onEvent = [this](const conversation::Output& event) { OnEvent(event); };
    transfer_->onStartFailed = [this] { OnStartFailed(); };
    connect(saveButton, &QPushButton::clicked, this, &VersionDialog::onSaveClicked);
    connect(exitButton, &QPushButton::clicked, this, &VersionDialog::onExitClicked);
}

VersionDialog::~VersionDialog()
{
    transfer_->Stop();
}

void VersionDialog::reject()
{
    onExitClicked();
}

void VersionDialog::onExitClicked()
{
    transfer_->Stop();
    QDialog::reject();
}

void VersionDialog::onSaveClicked()
{
    saveButton->setEnabled(false);
    if (!transfer_->OpenPort()) {
        // The port could not be opened at all: the scale counts as unknown.
        ShowPortNotOpened();
        RecordScaleVersion(QStringLiteral("OLD"), *versionLabel);
        EndReady();
        return;
    }
    versionLabel->setText(VersionCaption(QString()));
    transfer_->Run(conversation::SerialReceiveLink(), {VersionKind()});
}

// The scale is asked with ESC '9' '9'. Its reply ends at its first CR and
// is answered once, ACK whether it could be taken or not; one that is taken
// ends the conversation, one that is not leaves it waiting for another. A
// reply gone past its length without a CR is asked for again, but not
// without end. An EOT of the scale, before or after the question, refuses.
conversation::RecordKind VersionDialog::VersionKind()
{
    conversation::RecordKind kind;
    kind.direction = conversation::RecordKind::Direction::Receive;
    kind.request = [] {
        return conversation::BuiltRecord{CommandFrame('9', '9')};
    };
    kind.read = conversation::ReadSerialFrame;
    kind.take = [this](const QByteArray& reply) -> conversation::Verdict {
        if (!CheckVersionRecord(reply, 0, int(reply.size()) - 1))
            return conversation::Answer::Ack;
        std::optional<AppError> unread = SaveScaleVersion([&reply] { return BytesToText(reply, 6, 25); }, *versionLabel);
        if (unread)
            return {conversation::Answer::Ack, std::move(unread)};
        return conversation::Answer::AckAndEnd;
    };
    kind.ackAmidFrames = conversation::AckAmidFrames::RequestAgain;
    kind.eotAfterRequestRefuses = true;
    return kind;
}

void VersionDialog::OnStartFailed()
{
    ShowPortNotOpened();
    RecordScaleVersion(QStringLiteral("OLD"), *versionLabel);
    EndReady();
}

void VersionDialog::OnEvent(const conversation::Output& event)
{
    using conversation::Ending;
    if (event.type != conversation::Output::Type::Ended)
        return;
    transfer_->Stop();
    switch (event.ending) {
    case Ending::Completed:
        MsgBox(QStringLiteral("Transmission is completed"));
        break;
    case Ending::TimedOut:
    case Ending::LinkLost:
        RecordScaleVersion(QStringLiteral("OLD"), *versionLabel);
        MsgBox(TwoLines(kIncomplete, QStringLiteral("Time-Out")), MsgButtons::OkOnly, MsgIcon::Critical);
        break;
    case Ending::GaveUp:
        // No reply could be read: the scale counts as unknown, as after
        // a time-out.
        RecordScaleVersion(QStringLiteral("OLD"), *versionLabel);
        MsgBox(kIncomplete, MsgButtons::OkOnly, MsgIcon::Critical);
        break;
    default:
        // The scale refuses: the version stays as it was.
        MsgBox(kIncomplete, MsgButtons::OkOnly, MsgIcon::Critical);
        break;
    }
    EndReady();
}

// The reply is read from byte 0, so it is a serial record "99" checked as
// the receive window checks its records.
bool VersionDialog::CheckVersionRecord(const QByteArray& bytes, int start, int crIndex)
{
    return start == 0 && CheckSerialRecord(bytes, crIndex, '9', '9');
}

void VersionDialog::EndReady()
{
    saveButton->setEnabled(true);
}
