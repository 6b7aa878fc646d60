#pragma once
// The Excel import's source: the worksheet "Sheet1" of an .xls workbook,
// read beforehand by the workbook reader (XlsReadProcess.h). The first
// worksheet row holds the titles; data rows follow, and a field's value is
// the cell of the column that the stored layout gives it.
#include "import/ItemImport.h"
#include "import/SheetCells.h"

#include <QString>
#include <array>
#include <optional>

// One worksheet of a workbook, its cells as texts (a number cell as its
// decimal text with "." as the point), as the workbook reader sent them.
class XlsSheet {
public:
    explicit XlsSheet(SheetCells cells) : cells_(std::move(cells)) {}

    int Rows() const { return cells_.rows; }
    int Cols() const { return cells_.cols; }
    // Rows and columns from 0; an empty cell, or one outside the sheet, is "".
    QString Cell(int row, int col) const { return cells_.Cell(row, col); }

private:
    SheetCells cells_;
};

// For every import field the worksheet column (0 = A) that feeds it, or -1.
// Columns are read A to T; a later column naming the same field wins and a
// name that is no field is ignored.
std::array<int, ImportField::Count> ExcelColumnLayout(const std::array<QString, 20>& excelFields);

class ExcelSource : public ImportSource {
public:
    // The worksheet "Sheet1"; throws AppError when a column of the layout
    // lies beyond the worksheet's columns.
    ExcelSource(XlsSheet sheet, const std::array<int, ImportField::Count>& columns);
    int Total() const override;
    bool Next(ImportRow& row) override;

private:
    XlsSheet sheet_;
    std::array<int, ImportField::Count> columns_;
    int next_ = 1; // the worksheet row read next (0 holds the titles)
};
