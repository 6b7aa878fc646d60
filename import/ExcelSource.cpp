#include "import/ExcelSource.h"

#include "core/AppError.h"
#include "core/ColumnTitles.h"
#include "core/mdlSPREAD.h"

#include <QFile>
#include <freexl.h>

namespace {
constexpr int kCannotOpen = 3274;    // the engine's "external table is not in the expected format"
constexpr int kNotFound = 3265;      // "item not found in this collection"
}

XlsSheet::XlsSheet(const QString& path, const QString& sheetName)
{
    if (freexl_open(QFile::encodeName(path).constData(), &handle_) != FREEXL_OK || !handle_) {
        handle_ = nullptr;
        throw AppError(kCannotOpen, QStringLiteral("The file is not an Excel workbook that can be read: ") + path);
    }
    unsigned int sheets = 0;
    freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &sheets);
    for (unsigned int i = 0; i < sheets && i < 0xFFFF; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name) != FREEXL_OK || !name ||
            QString::fromUtf8(name).compare(sheetName, Qt::CaseInsensitive) != 0)
            continue;
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_select_active_worksheet(handle_, static_cast<unsigned short>(i)) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle_, &rows, &cols) != FREEXL_OK)
            break;
        rows_ = rows > 0x7FFFFFFF ? 0x7FFFFFFF : int(rows);
        cols_ = cols;
        return;
    }
    freexl_close(handle_);
    handle_ = nullptr;
    throw AppError(kNotFound, QStringLiteral("The workbook has no worksheet [%1]: ").arg(sheetName) + path);
}

XlsSheet::~XlsSheet()
{
    if (handle_)
        freexl_close(handle_);
}

QString XlsSheet::Cell(int row, int col) const
{
    if (row < 0 || col < 0 || row >= rows_ || col >= cols_)
        return QString();
    FreeXL_CellValue cell;
    if (freexl_get_cell_value(handle_, unsigned(row), static_cast<unsigned short>(col), &cell) != FREEXL_OK)
        return QString();
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return QString::number(cell.value.double_value, 'g', 15);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    default:
        return QString();
    }
}

std::array<int, ImportField::Count> ExcelColumnLayout(const std::array<QString, 20>& excelFields)
{
    std::array<int, ImportField::Count> columns;
    columns.fill(-1);
    for (int col = 0; col < int(excelFields.size()); ++col) {
        if (excelFields[std::size_t(col)].isEmpty())
            continue;
        for (int field = 0; field < ImportField::Count; ++field)
            if (ImportColTitles[std::size_t(field)] == excelFields[std::size_t(col)])
                columns[std::size_t(field)] = col;
    }
    return columns;
}

ExcelSource::ExcelSource(const QString& path, const std::array<int, ImportField::Count>& columns)
    : sheet_(path, QStringLiteral("Sheet1")), columns_(columns)
{
    if (Total() == 0)
        return;
    for (int field = 0; field < ImportField::Count; ++field) {
        const int col = columns_[std::size_t(field)];
        if (col >= sheet_.Cols())
            throw AppError(kNotFound, QStringLiteral("Column [%1] of the Excel Format (%2) is not used in [Sheet1].")
                                          .arg(GridModel::ColumnLetters(col + 1), ImportColTitles[std::size_t(field)]));
    }
}

int ExcelSource::Total() const { return sheet_.Rows() > 1 ? sheet_.Rows() - 1 : 0; }

bool ExcelSource::Next(ImportRow& row)
{
    if (next_ >= sheet_.Rows())
        return false;
    for (int field = 0; field < ImportField::Count; ++field) {
        const int col = columns_[std::size_t(field)];
        if (col >= 0)
            row.raw[std::size_t(field)] = sheet_.Cell(next_, col);
    }
    row.number = next_ + 1; // as the worksheet counts its rows
    ++next_;
    return true;
}
