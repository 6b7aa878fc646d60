#pragma once
// The one seam through which every message box and common dialog of the
// program is shown. The program installs the interactive implementation;
// tests install a scripted one that records every call and answers it.
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <memory>

class QDialog;
class QFileDialog;
class QMessageBox;
class QPrinter;
class QWidget;

// Values as the desktop's message box API returns them.
enum class MsgButtons { OkOnly, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum MsgResult { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

inline const QString kAppBoxTitle = QStringLiteral("Ulmar Scale");

struct FileDialogRequest {
    QString title;
    QString initialDir;
    QString fileName;   // proposed file name
    QString filter;     // Qt filter text, e.g. "Database (*.mdb);;All files (*)"
    // Open dialog: the name of a file that does not exist yet is accepted
    // too (a database the program then creates).
    bool acceptNewName = false;
    // Save dialog: the extension a name without one gets, without the dot.
    QString defaultSuffix;
};

class DialogSeam {
public:
    virtual ~DialogSeam() = default;
    virtual int messageBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) = 0;
    // Empty result: the user cancelled.
    virtual QString openFileName(const FileDialogRequest& req) = 0;
    virtual QString saveFileName(const FileDialogRequest& req) = 0;
    // false: cancelled; otherwise the chosen value is written back.
    virtual bool chooseColor(QColor& color, const QString& title) = 0;
    virtual bool chooseFont(QFont& font, const QString& title) = 0;
    virtual bool choosePrinter(QPrinter& printer) = 0;
    // Runs a modal window of the program; returns its QDialog result code.
    virtual int execModal(QDialog& dialog) = 0;
    // The system beep of the error box.
    virtual void beep() = 0;
};

// The file dialog the desktop seam shows for a request (an open dialog, or
// a save dialog when save is true), made but not yet shown.
std::unique_ptr<QFileDialog> MakeFileDialog(const FileDialogRequest& req, bool save, QWidget* parent);

// The message box the desktop seam shows for MsgBox, made but not yet
// shown: texts break lines at CR LF, the first button is the default.
std::unique_ptr<QMessageBox> MakeMessageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                                            const QString& title, QWidget* parent);

// The current seam; never null (an interactive one until another is set).
DialogSeam& Seam();
// Installs a seam (not owned); nullptr restores the interactive one.
void SetSeam(DialogSeam* seam);

// Where to write a file, asked in the save dialog: the name gets the
// request's extension when it has none, and a file that the extension makes
// an existing one is replaced only after the overwrite question. Empty: the
// user cancelled or would not replace.
QString ChooseFileToSave(const FileDialogRequest& req);

// Shorthand used throughout the program; the title defaults to "Ulmar Scale".
int MsgBox(const QString& text, MsgButtons buttons = MsgButtons::OkOnly, MsgIcon icon = MsgIcon::None,
           const QString& title = kAppBoxTitle);
