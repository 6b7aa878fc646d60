#pragma once
// Item import from the worksheet "Sheet1" of an Excel workbook (.xls),
// its columns mapped to the item fields by the stored Excel layout.
#include "import/ImportWindow.h"

class frmExcelImport : public ImportWindow {
    Q_OBJECT
public:
    explicit frmExcelImport(QWidget* parent = nullptr);

protected:
    std::unique_ptr<ImportSource> MakeSource() override;
    void OpenLayoutWindow() override;
    QString Instructions(bool afterLayoutWindow) const override;
    void ReloadLayout() override;
};

// The four lines of the instructions that list what columns A to T feed.
QStringList ExcelLayoutLines(const std::array<QString, 20>& excelFields);
