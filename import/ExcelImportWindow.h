#pragma once
// Item import from the worksheet "Sheet1" of an Excel workbook (.xls),
// its columns mapped to the item fields by the stored Excel layout. The
// workbook is read by the workbook reader, a process of its own
// (XlsReadProcess.h); the import starts when it has ended.
#include "db/Session.h"
#include "import/ImportLayouts.h"
#include "import/ImportWindow.h"

class XlsReadProcess;

class ExcelImportWindow : public ImportWindow {
    Q_OBJECT
public:
    // session: the open database (the main window's), which the
    // instructions name.
    explicit ExcelImportWindow(const Session& session, QWidget* parent = nullptr);

protected:
    bool PreCheck() override;
    bool StartReading() override;
    std::unique_ptr<ImportSource> MakeSource() override;
    void OpenLayoutWindow() override;
    QString Instructions(bool afterLayoutWindow) const override;
    void ReloadLayout() override;

private:
    const Session& session_;
    XlsReadProcess* read_ = nullptr;
    ExcelFormat layout_; // as stored when the window was last activated
};

// The four lines of the instructions that list what columns A to T feed.
QStringList ExcelLayoutLines(const ExcelFormat& excelFields);
