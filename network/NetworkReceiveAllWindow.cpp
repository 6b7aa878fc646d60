/*
 * Receives every PLU item from one chosen networked scale into the open database. onBackupClicked
 * starts a receive conversation with a request for PLU numbers 0 to kLastPlu. Each frame the reply
 * reader passes on goes to TakeItem, which stores it under department_ and answers ACK or NAK.
 * OnEnded reports the ending and enables Receive again. The address box is filled synchronously in
 * the constructor, and ShowScaleName keeps the name label in step with it.
 */
#include "network/NetworkReceiveAllWindow.h"

#include "db/ConnectionState.h"
#include "db/Session.h"
#include "desktop/Seam.h"
#include "network/PluReplyStore.h"
#include "protocol/Builders.h"
#include "protocol/NetworkReplyReaders.h"
#include "widgets/ScaleBoxes.h"
#include "widgets/WindowParts.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The top of the requested PLU range, the largest five-digit number.
constexpr long kLastPlu = 99999;

QString UsageText()
{
    // Lines are broken with CRLF, and two blank lines come before the heading.
    const QString br = QStringLiteral("\r\n");
    return br + br + QStringLiteral("     **** How to receive the data **** ") + br +
           QStringLiteral("    1. Choose the scale receiving.") + br + br +
           QStringLiteral("    2. Click the Receive Button to receive the scale data.") + br + br +
           QStringLiteral("    3. If the job is finished, click the [Cancel] button.");
}

} // namespace

NetworkReceiveAllWindow::NetworkReceiveAllWindow(const Session& session, QWidget* parent)
    : NetworkTransferWindow(session, parent, QStringLiteral("frmReceiveAllTCP"), QStringLiteral("Receive Data(Scale => PC)"))
{
    // The Receive button is the one named backup, and it starts the receive.
    backupButton = MakeCommandButton(QStringLiteral("cmdBackup"), QStringLiteral("Receive"),
                                  QStringLiteral("Receive the data from scale."));
    cancelButton = MakeCommandButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    scaleCaption = MakeLabel(CommandBar(), QStringLiteral("Label3"), QStringLiteral("Scale"));
    addressBox = new QComboBox(CommandBar());
    addressBox->setObjectName(QStringLiteral("cbocIPAddre"));
    scaleNameLabel = MakeLabel(CommandBar(), QStringLiteral("lblcScaleNa"), QString());
    scaleNameLabel->setFrameShape(QFrame::Panel);
    FitScaleBoxes(*addressBox, *scaleNameLabel, session_.scaleList);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("SSPanel1"));
    QFrame* panExcel = MakePanel(panel, QStringLiteral("panExcel"));
    progressLabel = MakeLabel(panExcel, QStringLiteral("Label1"), QString());
    (new QVBoxLayout(panExcel))->addWidget(progressLabel);
    QFrame* usage = MakeUsagePanel(panel, QStringLiteral("lblDescrintion"), UsageText(), descriptionLabel);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(panExcel);
    layout->addWidget(usage, 1);
    LayOutWindow({backupButton, cancelButton, scaleCaption, addressBox, scaleNameLabel}, panel);

    FillScaleAddressBox(session_, *addressBox, false);
    ShowScaleName();
    // The signal is connected after the first fill and after the explicit ShowScaleName call, so
    // filling the box does not fire it.
    connect(addressBox, &QComboBox::currentTextChanged, this, &NetworkReceiveAllWindow::ShowScaleName);
    connect(backupButton, &QPushButton::clicked, this, &NetworkReceiveAllWindow::onBackupClicked);
    connect(cancelButton, &QPushButton::clicked, this, &NetworkReceiveAllWindow::CancelAndUnload);
}

void NetworkReceiveAllWindow::ShowScaleName()
{
    scaleNameLabel->setText(GetScaleName(session_, addressBox->currentText()));
}

void NetworkReceiveAllWindow::onBackupClicked()
{
    const QString ip = addressBox->currentText();
    if (ip.isEmpty()) {
        // An empty box text means no scale can be chosen, so nothing starts.
        MsgBox(QStringLiteral("Choose the scale receiving."), MsgButtons::OkOnly, MsgIcon::Information);
        return;
    }
    conversation::RecordKind items;
    items.direction = conversation::RecordKind::Direction::Receive;
    // The request is built each time the conversation calls it, always for the whole range from 0
    // to kLastPlu.
    items.request = [] { return MakePluRequestTCP(0, kLastPlu); };
    items.read = PluReplyReader();
    items.take = [this](const QByteArray& frame) { return TakeItem(frame); };
    // The scale's ACK after its items ends the receive.
    items.ackAmidFrames = conversation::AckAmidFrames::Complete;
    QString problem;
    // When Start refuses, its problem text is shown and Receive stays enabled.
    if (!scale_->Start(ip, GetScalePort(session_, ip), {items}, problem)) {
        MsgBox(problem, MsgButtons::OkOnly, MsgIcon::Information);
        return;
    }
    // The items get the department of the scale the receive started with.
    department_ = GetScaleDepart(session_, ip, QStringLiteral("  0"));
    // Receive stays off until OnEnded runs, which enables it again for every ending.
    backupButton->setEnabled(false);
}

void NetworkReceiveAllWindow::OnConversationEvent(const conversation::Output& event)
{
    using Type = conversation::Output::Type;
    if (event.type == Type::KindStarted)
        progressLabel->setText(QStringLiteral("Progress : Start...  "));
    else if (event.type == Type::Ended)
        OnEnded(event);
}

// A whole frame that holds an item that could be stored is answered ACK;
// any other is asked for again (NAK). The database's refusal goes with the
// NAK, to be shown once the receive has ended.
conversation::Verdict NetworkReceiveAllWindow::TakeItem(const QByteArray& frame)
{
    QString pluText;
    try {
        // Any save result other than Stored gets a NAK with no reason. pluText is only used after
        // a successful store.
        if (SavePluReply(frame, department_, pluText) != PluStoreResult::Stored)
            return conversation::Answer::Nak;
    } catch (const std::exception& e) {
        // A thrown error still gets a NAK, and its text rides with it as the reason.
        return {conversation::Answer::Nak, AsAppError(e)};
    }
    // The progress line shows the last PLU that was stored.
    progressLabel->setText(QStringLiteral("Progress : [PLU Data] Receiveing...  [") + pluText + QLatin1Char(']'));
    return conversation::Answer::Ack;
}

void NetworkReceiveAllWindow::OnEnded(const conversation::Output& ended)
{
    using conversation::Ending;
    // Endings with no case below keep this text, and so does LinkLost without a reason.
    QString text = QStringLiteral("Transmission is incomplete.");
    switch (ended.ending) {
    case Ending::Completed: text = QStringLiteral("Transmission is completed. "); break;
    case Ending::ConnectFailed: text = QStringLiteral("Connect Error"); break;
    case Ending::LinkLost:
        if (!ended.reason.isEmpty())
            text = QStringLiteral("Transmission is incomplete(Socket)");
        break;
    default: break;
    }
    // The box keeps its few words; the status line says why.
    if (ended.ending != Ending::Completed)
        progressLabel->setText(WithReason(text, EndingInWords(ended)));
    backupButton->setEnabled(true);
    // The message box shows only the short text, without the reason.
    MsgBox(text);
}
