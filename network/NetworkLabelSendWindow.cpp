/*
 * Sends one chosen label format file to one chosen networked scale. onFileOpenClicked clears the
 * previous file and OpenLabelFile reads the new one into fileBytes_, enabling Send only for a
 * chosen file. onSendClicked hands the inherited scale_ a single streamed record kind whose build
 * lambda cuts block k+1 out of fileBytes_ when it is called. Conversation outputs return through
 * OnConversationEvent, and OnEnded turns the ending into a status line and a message, then
 * EndReady disables Send and enables File Open.
 */
#include "network/NetworkLabelSendWindow.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/ByteText.h"
#include "core/LabelFormat.h"
#include "db/Session.h"
#include "desktop/ErrorMessage.h"
#include "desktop/Seam.h"
#include "protocol/Builders.h"
#include "widgets/LabelFileChoice.h"
#include "widgets/LabelSendControls.h"
#include "widgets/ScaleBoxes.h"
#include "widgets/WindowParts.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

NetworkLabelSendWindow::NetworkLabelSendWindow(const Session& session, QWidget* parent)
    : NetworkTransferWindow(session, parent, QStringLiteral("frmLabelSendTCP"), QStringLiteral("Send Label Format "))
{
    QFrame* body = MakeMainPanel();
    // Copies the controls built by MakeLabelSendControls into the private LabelSendControls base
    // before any of them are used below.
    LabelSendControls::operator=(MakeLabelSendControls(CommandBar(), body, 1, 2));
    // The scale to send to, above the file.
    scaleCaption = MakeLabel(panExcel, QStringLiteral("Label3"), QStringLiteral("Selecte Scale"));
    addressBox = new QComboBox(panExcel);
    addressBox->setObjectName(QStringLiteral("cbocIPAddre"));
    scaleNameLabel = MakeLabel(panExcel, QStringLiteral("lblcScaleNa"), QString());
    FitScaleBoxes(*addressBox, *scaleNameLabel, session_.scaleList);
    grid->addWidget(scaleCaption, 0, 0);
    grid->addWidget(addressBox, 0, 1);
    grid->addWidget(scaleNameLabel, 0, 2);
    LayOutWindow({fileOpenButton, sendButton, cancelButton}, body);

    connect(fileOpenButton, &QPushButton::clicked, this, &NetworkLabelSendWindow::onFileOpenClicked);
    connect(sendButton, &QPushButton::clicked, this, &NetworkLabelSendWindow::onSendClicked);
    connect(cancelButton, &QPushButton::clicked, this, &NetworkLabelSendWindow::CancelAndUnload);
    connect(addressBox, &QComboBox::currentTextChanged, this, &NetworkLabelSendWindow::ShowScaleName);
    // Send stays off until OpenLabelFile gets a Chosen outcome.
    sendButton->setEnabled(false);
    // The address box is filled once the window has loaded.
    QTimer::singleShot(1, this, [this] {
        FillScaleAddressBox(session_, *addressBox, true);
        // The explicit call shows the name even when the fill leaves the box text unchanged, in
        // which case currentTextChanged does not fire.
        ShowScaleName();
    });
}

void NetworkLabelSendWindow::showEvent(QShowEvent* event)
{
    NetworkTransferWindow::showEvent(event);
    // The frame is maximized on every show, but only when the window sits in an MDI subwindow.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->showMaximized();
}

void NetworkLabelSendWindow::ShowScaleName()
{
    scaleNameLabel->setText(GetScaleName(session_, addressBox->currentText()));
}

void NetworkLabelSendWindow::onFileOpenClicked()
{
    formatNameLabel->clear();
    formatDescriptionLabel->clear();
    commStatusLabel->clear();
    // Emptying the bytes first means a Cancelled or Failed choice leaves nothing to send, even if
    // Send is still enabled; onSendClicked catches that through the block count.
    fileBytes_.clear();
    OpenLabelFile();
}

void NetworkLabelSendWindow::OpenLabelFile()
{
    const LabelFileChoice choice = ChooseLabelFile(QStringLiteral("Open Label Format"), kLabelFmtNetworkMaxBytes,
                                                   {formatNameLabel, formatDescriptionLabel});
    // Chosen keeps the bytes and enables Send; Refused disables Send; Failed empties the bytes
    // again; Cancelled leaves everything as onFileOpenClicked left it.
    switch (choice.outcome) {
    case LabelFileChoice::Outcome::Chosen:
        fileBytes_ = choice.bytes;
        commStatusLabel->clear();
        sendButton->setEnabled(true);
        break;
    case LabelFileChoice::Outcome::Refused:
        sendButton->setEnabled(false);
        break;
    case LabelFileChoice::Outcome::Failed:
        fileBytes_.clear();
        break;
    case LabelFileChoice::Outcome::Cancelled:
        break;
    }
}

void NetworkLabelSendWindow::onSendClicked()
{
    const QString ip = addressBox->currentText();
    // An empty text means the box holds no registered scale.
    if (ip.isEmpty()) {
        MsgBox(TwoLines(QStringLiteral("The registered scale is empty."), QStringLiteral("Please check")),
               MsgButtons::OkOnly, MsgIcon::Information);
        return;
    }
    const int blocks = LabelBlockCount(fileBytes_.size());
    if (blocks < 1) {
        // EndReady runs before the message, so Send is off and File Open is on, and a new file has
        // to be chosen.
        EndReady();
        MsgBox(QStringLiteral("The data is empty"));
        return;
    }
    // The blocks go one after the other without waiting for answers; the
    // scale's answer to the last one decides.
    conversation::RecordKind blocksKind;
    blocksKind.count = blocks;
    blocksKind.streamed = true;
    // k counts from 0 but blocks are numbered from 1, so with 3 blocks the calls k = 0, 1, 2 build
    // blocks 1, 2 and 3. The lambda reads fileBytes_ each time it is called, so the file must stay
    // unchanged until the send ends.
    blocksKind.build = [this, blocks](int k) { return MakeLabelDataTCP(fileBytes_, blocks, k + 1); };
    QString problem;
    // When Start refuses, only its problem text is shown and both buttons keep their state.
    if (!scale_->Start(ip, GetScalePort(session_, ip), {blocksKind}, problem)) {
        MsgBox(problem, MsgButtons::OkOnly, MsgIcon::Information);
        return;
    }
    sendButton->setEnabled(false);
    // Turning File Open off keeps fileBytes_ fixed while the build lambda still reads it; EndReady
    // turns it back on.
    fileOpenButton->setEnabled(false);
}

void NetworkLabelSendWindow::OnConversationEvent(const conversation::Output& event)
{
    using Type = conversation::Output::Type;
    // Only the start of a kind and the end matter here; every other output is ignored.
    if (event.type == Type::KindStarted)
        commStatusLabel->setText(QStringLiteral(" Transmission start "));
    else if (event.type == Type::Ended)
        OnEnded(event);
}

void NetworkLabelSendWindow::OnEnded(const conversation::Output& ended)
{
    using conversation::Ending;
    // The status starts as the label's current text, so endings that set no status leave the line
    // as it was, for example " Transmission start ".
    QString status = commStatusLabel->text();
    QString text = QStringLiteral("Transmission is incomplete");
    switch (ended.ending) {
    case Ending::Completed:
        status = text = QStringLiteral("Transmission is completed.");
        break;
    case Ending::ConnectFailed: status = text = QStringLiteral("Connection Fail"); break;
    // A scale that hangs up ends as its silence would, only sooner.
    case Ending::TimedOut:
    // Both endings keep the status line unchanged and show a two-line message.
    case Ending::Closed: text = TwoLines(QStringLiteral("Transmission fail"), QStringLiteral("Time over")); break;
    case Ending::LinkLost:
        // Socket wording is used only when the ending gives a reason; with no reason, both keep
        // the defaults.
        if (!ended.reason.isEmpty()) {
            status = QStringLiteral("Transmission Fail(Socket)");
            text = QStringLiteral(" Transmission Fail(Socket) ");
        }
        break;
    case Ending::NakToLast: status = text = QStringLiteral("Transmission Fail(NAK)"); break;
    case Ending::Refused:
    case Ending::GaveUp:
    // These endings keep the label as it is and show the incomplete message.
    case Ending::Failed: break;
    }
    // The label and buttons are updated before the message is shown.
    commStatusLabel->setText(status);
    EndReady();
    MsgBox(text);
}

// Every end leaves Send off: a new send starts with a new choice of file.
void NetworkLabelSendWindow::EndReady()
{
    sendButton->setEnabled(false);
    fileOpenButton->setEnabled(true);
}
