#include "network/NetworkVersionDialog.h"

#include "core/AppError.h"
#include "core/Desktop.h"
#include "core/ErrorMessage.h"
#include "core/ProgramSettings.h"
#include "core/Seam.h"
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
    Label2 = MakeLabel(this, QStringLiteral("Label2"), VersionCaption(ScaleVersion));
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

    scale_ = new ScaleLink(this);
    scale_->onEvent = [this](const conversation::Output& event) {
        if (event.type == conversation::Output::Type::Ended)
            OnEnded(event);
    };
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
    if (scale_->Running())
        SetMainMenusEnabled(true);
    scale_->Stop();
}

void NetworkVersionDialog::reject()
{
    onExitClicked();
}

void NetworkVersionDialog::onExitClicked()
{
    scale_->Stop();
    SetMainMenusEnabled(true);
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
    SetMainMenusEnabled(false);
    Label2->setText(VersionCaption(QString()));
    QString problem;
    if (!scale_->Start(ip, GetScalePort(ip), {VersionKind()}, problem)) {
        RecordScaleVersion(kOld, *Label2);
        saveButton->setEnabled(true);
        SetMainMenusEnabled(true);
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
    version.request = [] {
        const int n = MakeVersionRequestTCP();
        if (n < 1) {
            ShowErrorMessage(LastBuildError());
            return conversation::BuiltRecord{{}, QStringLiteral("the request could not be built")};
        }
        return conversation::BuiltRecord{SendBuffer.left(n), {}};
    };
    version.read = VersionReplyReader();
    version.take = [this](const QByteArray& frame) {
        return SaveScaleVersion([&frame] { return BytesToText(frame, 6, 25); }, *Label2) ? conversation::Answer::Ack
                                                                                          : conversation::Answer::Nak;
    };
    version.ackAmidFrames = conversation::AckAmidFrames::EotAndComplete;
    version.eotAfterRequestRefuses = true;
    version.refusalEots = 0;
    return version;
}

void NetworkVersionDialog::OnEnded(const conversation::Output& ended)
{
    using conversation::Ending;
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
        RecordScaleVersion(kOld, *Label2);
    saveButton->setEnabled(true);
    SetMainMenusEnabled(true);
    MsgBox(text);
}
