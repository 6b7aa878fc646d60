/*
 * Asks one networked scale for its version text and records it through SaveScaleVersion. Confirm
 * disables itself, blanks the version caption and starts the ScaleLink with the single receive
 * kind that VersionKind builds. The link's Ended event reaches OnEnded, which records "OLD" for
 * most failures, re-enables Confirm and reports the ending in a box. Close, Escape and destruction
 * each stop the link first.
 */
#include "network/NetworkVersionDialog.h"

#include "core/AppError.h"
#include "core/ProgramSettings.h"
#include "db/Session.h"
#include "desktop/ErrorMessage.h"
#include "desktop/Seam.h"
#include "network/NetworkWindow.h"
#include "protocol/Builders.h"
#include "protocol/LinkBytes.h"
#include "protocol/NetworkReplyReaders.h"
#include "widgets/ScaleBoxes.h"
#include "widgets/ScaleVersionRecord.h"
#include "widgets/WindowParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// The message for every ending OnEnded does not name, and for a lost link without a reason.
const QString kIncomplete = QStringLiteral("Transmission is incomplete");
const QString kOld = QStringLiteral("OLD");
}

NetworkVersionDialog::NetworkVersionDialog(const Session& session, QWidget* owner)
    : QDialog(owner), session_(session)
{
    setObjectName(QStringLiteral("frmVersionTCP"));
    setWindowTitle(QStringLiteral("Scale Version Check"));
    scaleCaption = MakeLabel(this, QStringLiteral("Label3"), QStringLiteral("Scale"));
    addressBox = new QComboBox(this);
    addressBox->setObjectName(QStringLiteral("cbocIPAddre"));
    scaleNameLabel = MakeLabel(this, QStringLiteral("lblcScaleNa"), QString());
    scaleNameLabel->setFrameShape(QFrame::Panel);
    scaleNameLabel->setFrameShadow(QFrame::Sunken);
    // Sizes the address box and name label from the session's scale list.
    FitScaleBoxes(*addressBox, *scaleNameLabel, session_.scaleList);
    promptLabel = MakeLabel(this, QStringLiteral("Label1"), QStringLiteral("Check the selected scale version."));
    // Opens showing the version already recorded in the settings.
    versionLabel = MakeLabel(this, QStringLiteral("Label2"), VersionCaption(Settings().scaleVersion));
    saveButton = MakeButton(this, QStringLiteral("cmdSave"), QStringLiteral("Confirm"),
                         kVersionConfirmToolTip);
    exitButton = MakeButton(this, QStringLiteral("cmdExit"), QStringLiteral("Close"), QString());
    // Neither button becomes the default, so Enter presses neither Confirm nor Close.
    saveButton->setAutoDefault(false);
    exitButton->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(scaleCaption, 0, 0);
    grid->addWidget(addressBox, 0, 1);
    grid->addWidget(scaleNameLabel, 0, 2);
    grid->addWidget(promptLabel, 1, 0, 1, 3);
    grid->addWidget(versionLabel, 2, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(exitButton);
    grid->addLayout(buttons, 3, 0, 1, 3);

    // Only the Ended event is used: the dialog shows nothing new while the conversation runs.
    scale_ = new ScaleLink(conversation::NetworkVersionLink(), this);
    scale_->onEvent = [this](const conversation::Output& event) {
        if (event.type == conversation::Output::Type::Ended)
            OnEnded(event);
    };
    // The box is filled with no address chosen before its signals are connected, so ShowScaleName
    // is run once by hand.
    FillScaleAddressBox(session_, *addressBox, false);
    ShowScaleName();
    // activated also catches choosing the same entry again, which changes no text.
    connect(addressBox, &QComboBox::activated, this, &NetworkVersionDialog::ShowScaleName);
    connect(addressBox, &QComboBox::currentTextChanged, this, &NetworkVersionDialog::ShowScaleName);
    connect(saveButton, &QPushButton::clicked, this, &NetworkVersionDialog::onSaveClicked);
    connect(exitButton, &QPushButton::clicked, this, &NetworkVersionDialog::onExitClicked);
}

NetworkVersionDialog::~NetworkVersionDialog()
{
    scale_->Stop();
}

void NetworkVersionDialog::reject()
{
    // Escape and the window's close button reach reject, which goes through onExitClicked so the
    // link stops before the dialog closes.
    onExitClicked();
}

void NetworkVersionDialog::onExitClicked()
{
    scale_->Stop();
    QDialog::reject();
}

void NetworkVersionDialog::ShowScaleName()
{
    scaleNameLabel->setText(GetScaleName(session_, addressBox->currentText()));
}

void NetworkVersionDialog::onSaveClicked()
{
    const QString ip = addressBox->currentText();
    // An empty text means no address is chosen, as the box is filled with none selected.
    if (ip.isEmpty()) {
        MsgBox(QStringLiteral("Choose the scale receiving."), MsgButtons::OkOnly, MsgIcon::Information);
        return;
    }
    // Confirm stays disabled until OnEnded, or until a refused start below.
    saveButton->setEnabled(false);
    versionLabel->setText(VersionCaption(QString()));
    QString problem;
    // Start returns false without starting for an address or port it cannot parse. The version is
    // then recorded as OLD at once, and problem names the cause.
    if (!scale_->Start(ip, GetScalePort(session_, ip), {VersionKind()}, problem)) {
        RecordScaleVersion(kOld, *versionLabel);
        saveButton->setEnabled(true);
        MsgBox(problem, MsgButtons::OkOnly, MsgIcon::Information);
    }
}

// The request, the scale's version frame (ACK when it could be recorded,
// NAK otherwise), the scale's ACK answered with EOT. A scale that answers
// EOT has no version to give: the recorded one stays.
conversation::RecordKind NetworkVersionDialog::VersionKind()
{
    conversation::RecordKind version;
    version.direction = conversation::RecordKind::Direction::Receive;
    version.request = [] { return MakeVersionRequestTCP(); };
    version.read = VersionReplyReader();
    // A version that SaveScaleVersion cannot keep is refused with NAK, and its error travels with
    // the verdict.
    version.take = [this](const QByteArray& frame) -> conversation::Verdict {
        std::optional<AppError> unread = SaveScaleVersion([&frame] { return BytesToText(frame, 6, 25); }, *versionLabel);
        if (unread)
            return {conversation::Answer::Nak, std::move(unread)};
        return conversation::Answer::Ack;
    };
    version.ackAmidFrames = conversation::AckAmidFrames::EotAndComplete;
    version.eotAfterRequestRefuses = true;
    return version;
}

void NetworkVersionDialog::OnEnded(const conversation::Output& ended)
{
    using conversation::Ending;
    // Example: TimedOut keeps this text and records OLD; LinkLost with a reason shows the Socket
    // text instead.
    QString text = kIncomplete;
    switch (ended.ending) {
    case Ending::Completed: text = QStringLiteral("Transmission is completed."); break;
    case Ending::ConnectFailed: text = QStringLiteral("Connect Error"); break;
    case Ending::LinkLost:
        if (!ended.reason.isEmpty())
            text = QStringLiteral("Transmission is incomplete(Socket)");
        break;
    default: break;
    }
    // A refusal keeps the recorded version; any other failure records it old.
    if (ended.ending != Ending::Completed && ended.ending != Ending::Refused)
        RecordScaleVersion(kOld, *versionLabel);
    // Confirm is usable again for any ending, before the box is shown.
    saveButton->setEnabled(true);
    MsgBox(text);
}
