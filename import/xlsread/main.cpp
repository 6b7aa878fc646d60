// qel51-xlsread: reads one worksheet of an .xls workbook with FreeXL and
// writes its cells to stdout in the stream of SheetCellsFormat.h.
//
//   qel51-xlsread <workbook path> <worksheet name>
//
// It runs as a process of its own because FreeXL is not safe against
// crafted workbooks (one overruns a stack buffer inside freexl_open): a
// bad file may crash or take over this process, never the program. So it
// also limits itself before it opens the file: memory, CPU time, no core
// files, no new processes; and it never writes more than the program takes.
// The worksheet name is matched without regard to case, as Excel does.
#include "import/SheetCellsFormat.h"

#include <QString>
#include <cmath>
#include <cstdio>
#include <freexl.h>
#include <sys/resource.h>

namespace {

constexpr rlim_t kMemoryBytes = rlim_t(1) << 30; // FreeXL keeps every cell of the workbook in memory
constexpr rlim_t kCpuSeconds = 30;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true; // the sanitizer reserves terabytes of address space
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

void Limit(int resource, rlim_t soft, rlim_t hard)
{
    const rlimit limit{soft, hard};
    setrlimit(resource, &limit);
}

void LimitSelf()
{
    if (!kSanitized)
        Limit(RLIMIT_AS, kMemoryBytes, kMemoryBytes);
    Limit(RLIMIT_CPU, kCpuSeconds, kCpuSeconds + 5);
    Limit(RLIMIT_CORE, 0, 0);
    Limit(RLIMIT_NPROC, 0, 0);
}

// The text of a cell as the import reads it: a number as its decimal text
// with "." as the point (15 digits, as Excel shows them), dates and times
// as FreeXL gives them, anything else empty.
std::string CellText(const void* book, unsigned row, unsigned short col)
{
    FreeXL_CellValue cell;
    if (freexl_get_cell_value(book, row, col, &cell) != FREEXL_OK)
        return {};
    char number[64];
    switch (cell.type) {
    case FREEXL_CELL_INT:
        std::snprintf(number, sizeof number, "%d", cell.value.int_value);
        return number;
    case FREEXL_CELL_DOUBLE:
        // As the program always wrote numbers: no "-0", one kind of NaN.
        if (cell.value.double_value == 0)
            return "0";
        if (std::isnan(cell.value.double_value))
            return "nan";
        std::snprintf(number, sizeof number, "%.15g", cell.value.double_value);
        return number;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? std::string(cell.value.text_value) : std::string();
    default:
        return {};
    }
}

bool SelectSheet(const void* book, const QString& sheetName)
{
    unsigned int sheets = 0;
    if (freexl_get_info(book, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        return false;
    for (unsigned int i = 0; i < sheets && i < 0xFFFF; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(book, static_cast<unsigned short>(i), &name) == FREEXL_OK && name &&
            QString::fromUtf8(name).compare(sheetName, Qt::CaseInsensitive) == 0)
            return freexl_select_active_worksheet(book, static_cast<unsigned short>(i)) == FREEXL_OK;
    }
    return false;
}

// Writes the stream in pieces; false once it would pass the program's bound.
class Output {
public:
    bool flush(bool last)
    {
        if (!last && buffer_.size() < (std::size_t(1) << 16))
            return true;
        written_ += buffer_.size();
        if (written_ > sheetcells::kMaxStreamBytes)
            return false;
        const bool ok = std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) == buffer_.size();
        buffer_.clear();
        return ok && (!last || std::fflush(stdout) == 0);
    }
    std::string& buffer() { return buffer_; }

private:
    std::string buffer_;
    std::size_t written_ = 0;
};

int WriteSheet(const void* book)
{
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(book, &rows, &cols) != FREEXL_OK)
        return sheetcells::kExitNotWorkbook;
    if (rows > sheetcells::kMaxRows || cols > sheetcells::kMaxCols)
        return sheetcells::kExitTooLarge;
    Output out;
    sheetcells::AppendHeader(out.buffer(), rows, cols);
    std::size_t cells = 0;
    for (unsigned row = 0; row < rows; ++row) {
        for (unsigned short col = 0; col < cols; ++col) {
            const std::string text = CellText(book, row, col);
            if (text.empty())
                continue;
            if (text.size() > sheetcells::kMaxCellBytes)
                return sheetcells::kExitTooLarge;
            sheetcells::AppendCell(out.buffer(), row, col, text);
            ++cells;
        }
        if (!out.flush(false))
            return sheetcells::kExitTooLarge;
    }
    sheetcells::AppendEnd(out.buffer(), cells);
    return out.flush(true) ? sheetcells::kExitOk : sheetcells::kExitTooLarge;
}

} // namespace

int main(int argc, char** argv)
{
    LimitSelf();
    if (argc != 3)
        return sheetcells::kExitUsage;
    const void* book = nullptr;
    if (freexl_open(argv[1], &book) != FREEXL_OK || !book)
        return sheetcells::kExitNotWorkbook;
    const int result = SelectSheet(book, QString::fromUtf8(argv[2])) ? WriteSheet(book) : sheetcells::kExitNoSheet;
    freexl_close(book);
    return result;
}
