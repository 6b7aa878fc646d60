/*
 * Lets the user choose a label format file and send its bytes to the scale over the serial port as
 * a single record. Choosing a file clears the captions and the stored path and bytes, and only a
 * successful choice enables Send. Send opens the port and runs one record kind whose builder wraps
 * the stored bytes. OnEvent shows progress; on the Ended event it stops the transfer, reports the
 * ending and calls EndReady, which turns Send off again, so each send needs a fresh file choice.
 */
#include "serial/LabelSendWindow.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/ByteText.h"
#include "core/CodePage.h"
#include "core/LabelFormat.h"
#include "desktop/ErrorMessage.h"
#include "desktop/Seam.h"
#include "protocol/Builders.h"
#include "serial/SerialWindow.h"
#include "widgets/LabelFileChoice.h"
#include "widgets/LabelSendControls.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kPortLine2 = QStringLiteral("Please check the port setting.");

} // namespace

LabelSendWindow::LabelSendWindow(QWidget* parent)
    : SerialTransferWindow(parent, QStringLiteral("frmLabelSend"), QStringLiteral("Send Label Format"))
{
    QFrame* body = MakeMainPanel();
    // The controls are assigned into the inherited LabelSendControls base, which is where
    // fileOpenButton, sendButton and the labels used below live.
    LabelSendControls::operator=(MakeLabelSendControls(CommandBar(), body, 0, 1));
    LayOutWindow({fileOpenButton, sendButton, cancelButton}, body);

    connect(fileOpenButton, &QPushButton::clicked, this, &LabelSendWindow::onFileOpenClicked);
    connect(sendButton, &QPushButton::clicked, this, &LabelSendWindow::onSendClicked);
    connect(cancelButton, &QPushButton::clicked, this, &LabelSendWindow::onCancelClicked);

    fileOpenButton->setEnabled(true);
    // Send stays off until a file has been chosen.
    sendButton->setEnabled(false);
    cancelButton->setEnabled(true);
}

void LabelSendWindow::onCancelClicked()
{
    CancelAndUnload();
}

void LabelSendWindow::onFileOpenClicked()
{
    formatNameLabel->clear();
    formatDescriptionLabel->clear();
    commStatusLabel->clear();
    // The chosen file goes with its captions: a choice that fails leaves
    // nothing to send.
    path_.clear();
    fileBytes_.clear();
    OpenLabelFile();
}

void LabelSendWindow::OpenLabelFile()
{
    const LabelFileChoice choice = ChooseLabelFile(QStringLiteral("Open Label format"), kLabelFmtSerialMaxBytes,
                                                   {formatNameLabel, formatDescriptionLabel});
    // Any outcome other than Chosen keeps Send off, and path_ and fileBytes_ stay as
    // onFileOpenClicked left them, empty.
    if (choice.outcome != LabelFileChoice::Outcome::Chosen) {
        sendButton->setEnabled(false);
        return;
    }
    path_ = choice.path;
    fileBytes_ = choice.bytes;
    commStatusLabel->clear();
    sendButton->setEnabled(true);
}

void LabelSendWindow::onSendClicked()
{
    // Both buttons stay off for the whole exchange; EndReady turns the file choice back on.
    sendButton->setEnabled(false);
    fileOpenButton->setEnabled(false);
    // An empty file is reported with the same message as a port that would not open.
    if (fileBytes_.isEmpty() || !transfer_->OpenPort()) {
        MsgBox(TwoLines(QStringLiteral("The port openning is failed."), kPortLine2), MsgButtons::OkOnly,
               MsgIcon::Critical);
        EndReady();
        return;
    }
    conversation::RecordKind format;
    format.count = 1;
    // With count 1 the builder is called for a single record, and its index argument is not used.
    format.build = [this](int) { return MakeLabelData(fileBytes_); };
    transfer_->Run(conversation::SerialLabelLink(), {std::move(format)});
}

void LabelSendWindow::OnStartFailed()
{
    MsgBox(TwoLines(QStringLiteral("The port openning is failed"), QStringLiteral("Please check the port setting")),
           MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}

void LabelSendWindow::OnEvent(const conversation::Output& event)
{
    using conversation::Ending;
    using Type = conversation::Output::Type;
    switch (event.type) {
    case Type::KindStarted: commStatusLabel->setText(QStringLiteral(" Transmission start ")); break;
    case Type::RecordSent: commStatusLabel->setText(QStringLiteral("Transmission is running...")); break;
    case Type::Ended:
        transfer_->Stop();
        switch (event.ending) {
        case Ending::Completed:
            commStatusLabel->setText(QStringLiteral("Transmission is completed"));
            MsgBox(QStringLiteral("Transmission is completed."));
            break;
        // A refusal and giving up are both shown as a version problem.
        case Ending::Refused:
        case Ending::GaveUp:
            EndFailed(QStringLiteral("Transmission fail(Check the version)"), QStringLiteral("Check the version."));
            break;
        case Ending::Failed:
            commStatusLabel->setText(QStringLiteral("Transmission fail"));
            MsgBox(QStringLiteral("Transmission fail"), MsgButtons::OkOnly, MsgIcon::Critical);
            break;
        // Any ending not named above is shown as Time over.
        default: EndFailed(QStringLiteral("Transmission fail(Time over)"), QStringLiteral("Time over")); break;
        }
        EndReady();
        break;
    default: break;
    }
}

void LabelSendWindow::EndFailed(const QString& status, const QString& message)
{
    commStatusLabel->setText(status);
    MsgBox(TwoLines(QStringLiteral("Transmission fail"), message), MsgButtons::OkOnly, MsgIcon::Critical);
}

// Every end leaves Send off: a new send starts with a new choice of file.
void LabelSendWindow::EndReady()
{
    sendButton->setEnabled(false);
    fileOpenButton->setEnabled(true);
}
