/*
 * Runs the Excel item import through the hooks of ImportWindow. PreCheck refuses to start unless a
 * worksheet column feeds the PLU and a file is chosen. StartReading launches a workbook reader on
 * "Sheet1" and returns while it reads; its finished signal reaches ReadingDone. MakeSource then
 * hands the sheet that was read, with the column mapping, to an ExcelSource. The window keeps its
 * own copy of the stored layout in layout_, which is reloaded on construction, after the layout
 * dialog closes and on ReloadLayout; the checks, the source and the instructions' column list all
 * read that copy.
 */
#include "import/ExcelImportWindow.h"

#include "core/ByteText.h"
#include "db/DataAccess.h"
#include "db/Session.h"
#include "desktop/Seam.h"
#include "import/ExcelLayoutDialog.h"
#include "import/ExcelSource.h"
#include "import/ImportLayouts.h"
#include "import/XlsReadProcess.h"

#include <QStringList>
#include <utility>

ExcelImportWindow::ExcelImportWindow(const Session& session, QWidget* parent)
    : ImportWindow(QStringLiteral("frmExcelImport"), QStringLiteral("Excel File Import"),
                   QStringLiteral("Excel File Open"), QStringLiteral("Select the Excel data to import"),
                   QStringLiteral("Excel Format Set"), QStringLiteral("Set Excel Format"),
                   QStringLiteral("lblExcelFileName"), QStringLiteral("Excel File Name :"), ImportRules::Excel(),
                   {QStringLiteral("Microsoft Excel File Open(Import)"), QStringLiteral("Microsoft Excel File(*.xls)"),
                    QStringLiteral("*.xls"), QStringLiteral(".xls")}),
      session_(session)
{
    // The base is constructed without a parent, so a given parent is set here; with none the
    // window stays a top-level window.
    if (parent)
        setParent(parent);
    // The layout must be loaded before SetInstructions, because the instructions list which field
    // each column feeds.
    layout_ = LoadExcelFormat();
    SetInstructions(false);
}

void ExcelImportWindow::ReloadLayout() { layout_ = LoadExcelFormat(); }

bool ExcelImportWindow::PreCheck()
{
    // A negative index means no column of the layout feeds the PLU field. The layout is checked
    // before the file, so a missing PLU is reported even when no file has been chosen.
    if (ExcelColumnLayout(layout_)[ImportField::PluNo] < 0) {
        MsgBox(QStringLiteral("Can not proceed. The PLU is empty."), MsgButtons::OkOnly, MsgIcon::Critical);
        return false;
    }
    if (FileName().isEmpty()) {
        MsgBox(QStringLiteral("You did not select the [Excel File]."), MsgButtons::OkOnly, MsgIcon::Question);
        return false;
    }
    return true;
}

bool ExcelImportWindow::StartReading()
{
    // The reader is a child of this window, and read_ holds it until MakeSource takes it. The
    // method returns true at once, while reading goes on in the other process.
    read_ = new XlsReadProcess(FileName(), QStringLiteral("Sheet1"), this);
    connect(read_, &XlsReadProcess::finished, this, &ExcelImportWindow::ReadingDone);
    read_->Start();
    return true;
}

std::unique_ptr<ImportSource> ExcelImportWindow::MakeSource()
{
    // Clearing read_ keeps the window from pointing at a reader that is scheduled for deletion.
    // The sheet is taken out before the event loop deletes the reader.
    XlsReadProcess* read = std::exchange(read_, nullptr);
    read->deleteLater(); // its finished() is still being delivered
    return std::make_unique<ExcelSource>(read->TakeSheet(), ExcelColumnLayout(layout_));
}

void ExcelImportWindow::OpenLayoutWindow()
{
    ExcelLayoutDialog layout;
    Seam().execModal(layout);
    // The layout is reloaded whether the dialog saved or not; edits the dialog did not save never
    // reach layout_.
    layout_ = LoadExcelFormat();
}

QStringList ExcelLayoutLines(const ExcelFormat& excelFields)
{
    QStringList lines;
    // Columns A to T (indices 0 to 19) are shown in four lines of five, so excelFields must hold
    // at least 20 entries.
    for (int first = 0; first < 20; first += 5) {
        QString line = QStringLiteral("                  ");
        for (int col = first; col < first + 5; ++col) {
            const QString& entry = excelFields[std::size_t(col)];
            if (col > first)
                line += QStringLiteral(", ");
            // Each entry is padded to 12 units as ByteLen counts them. An entry of ByteLen 7 gets
            // 5 spaces; one of 12 or more gets none, and the columns after it shift right.
            line += QStringLiteral("[%1] : ").arg(QChar('A' + col)) + entry +
                    QString(std::max(0, 12 - int(ByteLen(entry))), ' ');
        }
        lines << line;
    }
    return lines;
}

QString ExcelImportWindow::Instructions(bool afterLayoutWindow) const
{
    QStringList lines;
    // The two variants differ only in wording and spacing, and both name the open database's path.
    if (!afterLayoutWindow)
        lines = {QString(),
                 QStringLiteral("                             ****  How to import the Excel File   **** "),
                 QStringLiteral("                  1. Open the DB that you want to save (it is already Opened)"),
                 QStringLiteral("                   Opened DB name : [") + session_.dbPath + "]",
                 QStringLiteral("                  2. Click the [Excel File Open] Button and Select Excel File to import."),
                 QStringLiteral("                   If the Excel File is selected, it shows the File Name. "),
                 QStringLiteral("                  3. To import data, then Click the [Import] Button."),
                 QStringLiteral("                   The state bar shows current state."),
                 QString(),
                 QStringLiteral("                                   ==> Caution <==  "),
                 QStringLiteral("                  Preceded excel structure always set as a <sheet 1>."),
                 QStringLiteral("                  and Excel structure is set by [Excel Format Set]."),
                 QStringLiteral("                  You must fill in title in the first row. (if not, error may occur)")};
    else
        lines = {QString(),
                 QStringLiteral("                             **** How to import the Excel File    **** "),
                 QStringLiteral("                  1. Open the DB that you want to save (it is already opened)."),
                 QStringLiteral("                     Opened the DB name : [") + session_.dbPath + "]",
                 QStringLiteral("                  2. Click the [Excel File Open] Button and Select the Excel File to import."),
                 QStringLiteral("                     If the Excel File is selected, it shows the File Name. "),
                 QStringLiteral("                  3.  To import data, then Click the [Import] Button."),
                 QStringLiteral("                     The state bar shows current state."),
                 QString(),
                 QStringLiteral("                                  ==> Caution <==  "),
                 QStringLiteral("                  Preceded excel structure is always set as a <sheet 1>"),
                 QStringLiteral("                  and Excel structure is set by [Excel Format Set]."),
                 QStringLiteral("                  You must fill in title in the first row. (if not, error may be occurred.)")};
    // The common tail, ending in the column list, follows either variant, and the lines are joined
    // with CRLF.
    lines << QStringLiteral("                  Do not input the decimal point into the data.") << QString()
          << QStringLiteral("                  Look at the belows. ") << ExcelLayoutLines(layout_);
    return lines.join(QStringLiteral("\r\n"));
}
