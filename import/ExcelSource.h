#pragma once
// The Excel import's source: the worksheet "Sheet1" of an .xls workbook,
// read with FreeXL. The first worksheet row holds the titles; data rows
// follow, and a field's value is the cell of the column that the stored
// layout gives it.
#include "import/ItemImport.h"

#include <QString>
#include <array>
#include <optional>

// One worksheet of a workbook, its cells as texts (a number cell as its
// decimal text with "." as the point). Throws AppError when the file is no
// readable workbook or has no worksheet of that name.
class XlsSheet {
public:
    XlsSheet(const QString& path, const QString& sheetName);
    ~XlsSheet();
    XlsSheet(const XlsSheet&) = delete;
    XlsSheet& operator=(const XlsSheet&) = delete;

    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    // Rows and columns from 0; an empty cell, or one outside the sheet, is "".
    QString Cell(int row, int col) const;

private:
    const void* handle_ = nullptr;
    int rows_ = 0;
    int cols_ = 0;
};

// For every import field the worksheet column (0 = A) that feeds it, or -1.
// Columns are read A to T; a later column naming the same field wins and a
// name that is no field is ignored.
std::array<int, ImportField::Count> ExcelColumnLayout(const std::array<QString, 20>& excelFields);

class ExcelSource : public ImportSource {
public:
    ExcelSource(const QString& path, const std::array<int, ImportField::Count>& columns);
    int Total() const override;
    bool Next(ImportRow& row) override;

private:
    XlsSheet sheet_;
    std::array<int, ImportField::Count> columns_;
    int next_ = 1; // the worksheet row read next (0 holds the titles)
};
