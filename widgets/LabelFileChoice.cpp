/*
 * Lets the user pick a label format file and reads it for sending. ChooseLabelFile asks through
 * the seam's open dialog in the program's DATA folder, loads and checks the file, shows its
 * description and renamed path on the given labels, and returns the outcome with the bytes to
 * send. Any AppError thrown along the way ends as Failed, its box shown unless it is a cancel
 * error.
 */
#include "widgets/LabelFileChoice.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/LabelFormat.h"
#include "desktop/ErrorMessage.h"
#include "desktop/Seam.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace {

using Outcome = LabelFileChoice::Outcome;

// An outcome alone: path and bytes stay empty.
LabelFileChoice Ended(Outcome outcome)
{
    LabelFileChoice choice;
    choice.outcome = outcome;
    return choice;
}

// The name the open dialog gives, or the empty text when it gives none.
QString AskForLabelFile(const QString& dialogTitle, const QString& dataFolder)
{
    // The working folder changes only when DATA exists; the dialog starts there either way.
    if (QDir(dataFolder).exists())
        QDir::setCurrent(dataFolder);
    FileDialogRequest request;
    request.title = dialogTitle;
    request.initialDir = dataFolder;
    request.fileName = QStringLiteral("*.FMT");
    request.filter = kLabelFmtFileFilter;
    return Seam().openFileName(request);
}

LabelFileChoice ReadLabelFile(const QString& dialogTitle, int maxBytes, const LabelFileLabels& labels)
{
    QString name = AskForLabelFile(dialogTitle, ProgramFolder() + QStringLiteral("/DATA"));
    if (name.isEmpty())
        return Ended(Outcome::Cancelled);
    // A file name without a dot gets ".FMT": "label" becomes "label.FMT", while "a.b" is kept.
    if (!QFileInfo(name).fileName().contains(QLatin1Char('.')))
        name += QStringLiteral(".FMT");
    // Since a name without a dot has grown past four characters, only a short name with its own
    // dot is refused here, such as "a.b".
    if (name == QLatin1String("*.FMT") || name.size() <= 4)
        return Ended(Outcome::Refused);
    const LabelFormatFile file = LoadLabelFormatFile(name);
    if (!file.valid) {
        MsgBox(QStringLiteral("It isn't the label format or a corrupted file."), MsgButtons::OkOnly,
               MsgIcon::Information);
        return Ended(Outcome::Refused);
    }
    // The bytes that go to the scale are the ones the reader just read.
    LabelFileChoice choice;
    choice.bytes = file.bytes;
    const QString tooLarge = LabelFmtSizeMessage(file, maxBytes);
    if (!tooLarge.isEmpty()) {
        MsgBox(tooLarge, MsgButtons::OkOnly, MsgIcon::Information);
        return Ended(Outcome::Refused);
    }
    const QString description = LabelFmtDescription(file);
    labels.description->setText(description);
    // The renamed path is what the window shows and what the choice returns.
    choice.path = RenameLabelFormatFile(name, description);
    labels.name->setText(choice.path);
    choice.outcome = Outcome::Chosen;
    return choice;
}

} // namespace

LabelFileChoice ChooseLabelFile(const QString& dialogTitle, int maxBytes, const LabelFileLabels& labels)
{
    // Only AppError is caught; any other exception goes on to the caller.
    try {
        return ReadLabelFile(dialogTitle, maxBytes, labels);
    } catch (const AppError& err) {
        if (err.number() != ErrNo::CancelError)
            ShowErrorMessage(err);
        return Ended(Outcome::Failed);
    }
}

QString LabelSendUsageText()
{
    // Windows line ends; repeated(n) gives n of them, so n-1 blank lines.
    const QString br = QStringLiteral("\r\n");
    return br.repeated(4) + QStringLiteral("     **** How to transmit label format **** ") + br.repeated(2) +
           QStringLiteral("    1. Click the Open File Button and Select the file to transmit.") + br.repeated(2) +
           QStringLiteral("       If label format file is selected, it shows the File Name. ") + br.repeated(3) +
           QStringLiteral("    2. Select the scale") + br.repeated(3) + QStringLiteral("    3. Click the Send Button.") +
           br.repeated(2) + QStringLiteral("       Transmission result appear message box");
}
