/*
 * Turns the stored Excel layout into a worksheet column for each import field and serves the
 * worksheet's data rows as import rows. ExcelColumnLayout maps per-column field names to per-field
 * column indexes. The constructor checks those indexes against the sheet's width. Next then walks
 * the rows from 1 on, copying only the mapped cells.
 */
#include "import/ExcelSource.h"

#include "core/AppError.h"
#include "grid/SpreadGrid.h"
#include "import/ImportLayouts.h"

namespace {
}

std::array<int, ImportField::Count> ExcelColumnLayout(const std::array<QString, 20>& excelFields)
{
    std::array<int, ImportField::Count> columns;
    columns.fill(-1);
    for (int col = 0; col < int(excelFields.size()); ++col) {
        if (excelFields[std::size_t(col)].isEmpty())
            continue;
        // Every field is compared with no break, and the assignment overwrites, so if columns C
        // and F both name one field, that field gets 5 (F).
        for (int field = 0; field < ImportField::Count; ++field)
            if (ImportFieldNames()[std::size_t(field)] == excelFields[std::size_t(col)])
                columns[std::size_t(field)] = col;
    }
    return columns;
}

ExcelSource::ExcelSource(XlsSheet sheet, const std::array<int, ImportField::Count>& columns)
    : sheet_(std::move(sheet)), columns_(columns)
{
    // A sheet with only its title row, or no rows, skips the width check, so a narrow empty sheet
    // is not an error.
    if (Total() == 0)
        return;
    for (int field = 0; field < ImportField::Count; ++field) {
        const int col = columns_[std::size_t(field)];
        // An unmapped field (-1) always passes, since -1 is below any column count.
        if (col >= sheet_.Cols())
            throw AppError(ErrNo::ItemNotFound, QStringLiteral("Column [%1] of the Excel Format (%2) is not used in [Sheet1].")
                                          .arg(GridModel::ColumnLetters(col + 1), ImportFieldNames()[std::size_t(field)]));
    }
}

int ExcelSource::Total() const { return sheet_.Rows() > 1 ? sheet_.Rows() - 1 : 0; }

bool ExcelSource::Next(ImportRow& row)
{
    if (next_ >= sheet_.Rows())
        return false;
    for (int field = 0; field < ImportField::Count; ++field) {
        const int col = columns_[std::size_t(field)];
        // Unmapped fields keep no value in row.raw, which the import treats as not mapped.
        if (col >= 0)
            row.raw[std::size_t(field)] = sheet_.Cell(next_, col);
    }
    // Row 0 holds the titles, so data index 1 is reported as row 2.
    row.number = next_ + 1; // as the worksheet counts its rows
    ++next_;
    return true;
}
