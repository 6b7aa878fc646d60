#pragma once
// The skeleton of the two item import windows (Excel workbook and text
// file): the button strip, the file name, instructions and progress
// panels, the file choice, and the run of an import with its progress.
// A window supplies its texts, its source of rows and its layout window.
//
// While an import runs, the window's buttons are locked and the import
// holds the main window's commands; the import itself runs in slices from
// the event loop (ItemImport), so the window repaints and its progress
// moves. A window whose file must first be read elsewhere (the workbook
// reader) stays locked the same way until the read has ended, the read
// holding the commands; nothing waits.
#include "import/ItemImport.h"

#include <QString>
#include <QWidget>
#include <array>
#include <memory>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class ImportWindow : public QWidget {
    Q_OBJECT
public:
    ~ImportWindow() override;

    // The import that runs now, or nullptr.
    ItemImport* RunningImport() const { return import_; }
    // Reading the file or importing it.
    bool Busy() const { return reading_ || import_; }

protected:
    struct FileChoice {
        QString title;       // of the open-file dialog
        QString filter;
        QString pattern;     // the proposed name ("*.xls")
        QString extension;   // appended to a name without "."
    };
    ImportWindow(const QString& name, const QString& caption, const QString& openCaption, const QString& openTip,
                 const QString& formCaption, const QString& formTip, const QString& fileLabelName,
                 const QString& fileLabelCaption, const ImportRules& rules, FileChoice choice);

    // Checks before anything is read; false (its message shown) refuses.
    virtual bool PreCheck() { return true; }
    // Starts reading the chosen file when that cannot be done at once;
    // true when it started: ReadingDone() is called when it has ended.
    virtual bool StartReading() { return false; }
    void ReadingDone();
    // The rows of the chosen file (after its reading); nullptr when a
    // pre-check refused the import (its message shown). Throws AppError
    // when the file fails.
    virtual std::unique_ptr<ImportSource> MakeSource() = 0;
    // Shows the layout window; the instructions are composed afterwards.
    virtual void OpenLayoutWindow() = 0;
    // The instructions text: the first form, or the one after the layout window.
    virtual QString Instructions(bool afterLayoutWindow) const = 0;
    // Reloads the stored layout (each time the window becomes active).
    virtual void ReloadLayout() = 0;

    QString FileName() const;
    void SetInstructions(bool afterLayoutWindow);

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onOpen();
    void onImport();
    void startImport();
    void onLayout();
    void onProgress(int row, int total);
    void onFinished(ItemImport::Outcome outcome);
    void lock(bool running);
    void buildLayout();

    const ImportRules& rules_;
    FileChoice choice_;
    QWidget* commandBar_;
    QPushButton* openButton_;
    QPushButton* importButton_;
    QPushButton* excelFormButton_;
    QFrame* body_;
    QFrame* filePanel_;
    QFrame* instructionsPanel_;
    QFrame* progressPanel_;
    QLabel* nameLabel_;
    QLabel* fileNameLabel_;
    QLabel* instructions_;
    QProgressBar* progress_;
    QLabel* noneDoneLabel_;  // "0%" under the bar's start
    QLabel* allDoneLabel_;   // "100 %" under its end
    QLabel* totalCaption_;
    QLabel* rowCaption_;
    QLabel* totalRows_;      // the rows of the file
    QLabel* rowsDone_;       // the rows imported so far
    ItemImport* import_ = nullptr;
    bool reading_ = false;
    bool activationHooked_ = false;
};
