/*
 * Implements the dialog seam. Seam() returns an installed DialogSeam or, when none is set, a
 * static InteractiveSeam that shows real Qt dialogs modally over the active window. MakeMessageBox
 * and MakeFileDialog build the dialogs that InteractiveSeam shows, so their setup lives in one
 * place. MsgBox and ChooseFileToSave go through whichever seam is current, so a scripted seam sees
 * the same calls the program makes.
 */
#include "desktop/Seam.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace {

QWidget* dialogParent()
{
    // Null when no window of the program is active; the dialogs then have no parent.
    return QApplication::activeWindow();
}

QMessageBox::Icon boxIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::None: break;
    }
    // MsgIcon::None, and any value outside the enum, get no icon.
    return QMessageBox::NoIcon;
}

struct BoxButton {
    QMessageBox::StandardButton button;
    // The MsgResult value returned when this Qt button is clicked.
    int result;
};

std::vector<BoxButton> boxButtons(MsgButtons buttons)
{
    switch (buttons) {
    // The order matters: MakeMessageBox makes the first entry the default button, and messageBox
    // falls back to it.
    case MsgButtons::OkOnly: return {{QMessageBox::Ok, vbOK}};
    case MsgButtons::OkCancel: return {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
    case MsgButtons::AbortRetryIgnore:
        return {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
    case MsgButtons::YesNoCancel:
        return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
    case MsgButtons::YesNo: return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
    case MsgButtons::RetryCancel: return {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
    }
    return {{QMessageBox::Ok, vbOK}};
}

QString startPath(const FileDialogRequest& req)
{
    // Example: initialDir "C:/data" with fileName "a.mdb" gives "C:/data/a.mdb". An absolute
    // fileName is used as it stands, and an empty one gives the directory alone.
    if (req.fileName.isEmpty())
        return req.initialDir;
    if (req.initialDir.isEmpty() || QDir::isAbsolutePath(req.fileName))
        return req.fileName;
    return QDir(req.initialDir).filePath(req.fileName);
}

QString chosenFile(QFileDialog& dialog)
{
    // A rejected dialog or an empty selection gives an empty string, which callers of the seam
    // read as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

// Qt sizes the columns of its own file list for sample values ("128.88
// GB", "mp3Folder"), not for their titles, which some fonts then cut.
void fitColumnTitles(QFileDialog& dialog)
{
    for (QHeaderView* header : dialog.findChildren<QHeaderView*>()) {
        if (header->orientation() != Qt::Horizontal)
            continue;
        for (int i = 0; i < header->count(); ++i)
            header->resizeSection(i, std::max(header->sectionSize(i), header->sectionSizeHint(i)));
    }
}

// The desktop's own dialogs, shown modally over the active window.
class InteractiveSeam : public DialogSeam {
public:
    int messageBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override
    {
        const std::unique_ptr<QMessageBox> box = MakeMessageBox(text, buttons, icon, title, dialogParent());
        const std::vector<BoxButton> list = boxButtons(buttons);
        // exec gives the clicked StandardButton, or some other code when the box is closed by its
        // frame or Escape.
        const int chosen = box->exec();
        for (const BoxButton& b : list) {
            if (chosen == b.button)
                return b.result;
        }
        // Closed by its frame: the box's cancel answer, else its only button.
        for (const BoxButton& b : list) {
            // Examples: YesNo gives vbNo, RetryCancel gives vbCancel, and OkOnly or
            // AbortRetryIgnore fall through to their first button.
            if (b.result == vbCancel || b.result == vbNo)
                return b.result;
        }
        return list.front().result;
    }

    QString openFileName(const FileDialogRequest& req) override
    {
        // The dialog is destroyed with the unique_ptr temporary at the end of this statement,
        // after chosenFile has read its selection.
        return chosenFile(*MakeFileDialog(req, false, dialogParent()));
    }

    QString saveFileName(const FileDialogRequest& req) override
    {
        return chosenFile(*MakeFileDialog(req, true, dialogParent()));
    }

    bool chooseColor(QColor& color, const QString& title) override
    {
        const QColor chosen = QColorDialog::getColor(color, dialogParent(), title);
        // An invalid colour marks a cancel, so the caller's colour stays untouched.
        if (!chosen.isValid())
            return false;
        color = chosen;
        return true;
    }

    bool chooseFont(QFont& font, const QString& title) override
    {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, dialogParent(), title);
        if (ok)
            font = chosen;
        return ok;
    }

    bool choosePrinter(QPrinter& printer) override
    {
        QPrintDialog dialog(&printer, dialogParent());
        // The dialog edits printer in place; only whether it was accepted is returned.
        return dialog.exec() == QDialog::Accepted;
    }

    int execModal(QDialog& dialog) override
    {
        // The interactive seam simply runs the dialog's event loop; a scripted seam can answer
        // without showing it.
        return dialog.exec();
    }

    void beep() override
    {
        QApplication::beep();
    }
};

InteractiveSeam& interactiveSeam()
{
    // Built on first use and kept for the program's lifetime.
    static InteractiveSeam seam;
    return seam;
}

// Not owned. Null means the interactive seam is used.
DialogSeam* currentSeam = nullptr;

} // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                                            const QString& title, QWidget* parent)
{
    // Texts written for the desktop's boxes break lines with CR LF.
    QString shown = text;
    // Example: "a\r\nb" becomes "a\nb"; a lone "\r" stays.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    auto box = std::make_unique<QMessageBox>(boxIcon(icon), title, shown, QMessageBox::NoButton, parent);
    // Plain text keeps a text such as the error box's "<Error>" from being taken as a rich-text
    // tag.
    box->setTextFormat(Qt::PlainText);
    const std::vector<BoxButton> list = boxButtons(buttons);
    QMessageBox::StandardButtons all;
    for (const BoxButton& b : list)
        all |= b.button;
    box->setStandardButtons(all);
    // The first listed button is the default, e.g. Yes for YesNo.
    box->setDefaultButton(list.front().button);
    return box;
}

std::unique_ptr<QFileDialog> MakeFileDialog(const FileDialogRequest& req, bool save, QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent, req.title, startPath(req), req.filter);
    if (save) {
        // The dialog adds the extension itself, so that its overwrite
        // question is about the file that will be written.
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // Given without the dot, e.g. "csv".
        dialog->setDefaultSuffix(req.defaultSuffix);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        // A new name opens a database the program then creates.
        dialog->setFileMode(req.acceptNewName ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    }
    // Runs before the dialog is shown, on whatever header views the dialog already holds.
    fitColumnTitles(*dialog);
    return dialog;
}

DialogSeam& Seam()
{
    // Every dialog call of the program goes through this choice, so SetSeam takes effect on the
    // next call.
    return currentSeam ? *currentSeam : interactiveSeam();
}

void SetSeam(DialogSeam* seam)
{
    currentSeam = seam;
}

QString ChooseFileToSave(const FileDialogRequest& req)
{
    QString path = Seam().saveFileName(req);
    // The path is returned unchanged when empty (cancel), when no suffix was asked for, or when
    // the file name already has a dot. Only the file name is checked, so dots in directory names
    // don't count. Example: "report" with suffix "csv" becomes "report.csv", while "report.v1"
    // stays.
    if (path.isEmpty() || req.defaultSuffix.isEmpty() || QFileInfo(path).fileName().contains(u'.'))
        return path;
    path += u'.' + req.defaultSuffix;
    // A seam may return a name without the extension, so the file that the extension names gets
    // its own overwrite question here. Any answer but Yes gives empty, as a cancel.
    if (QFileInfo::exists(path)
        && MsgBox(QFileInfo(path).fileName() + QStringLiteral(" already exists.\r\nDo you want to replace it?"),
                  MsgButtons::YesNo, MsgIcon::Exclamation) != vbYes)
        return QString();
    return path;
}

int MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title)
{
    return Seam().messageBox(text, buttons, icon, title);
}
