// libFuzzer target: the program's side of the Excel import's workbook
// reading, i.e. the parser of the cell stream that the workbook reader
// (qel51-xlsread) writes (ParseSheetCells), and the import's source over
// the cells it accepts. Link with the import and core libraries (no FreeXL
// is called). Every outcome must be cells or a refusal, never a crash or
// a hang; the import over accepted cells must end.
//
// FreeXL itself is no longer fuzzed here. xls_reader_freexl_crash.xls
// (found by the former in-process target on workbook bytes) makes FreeXL
// 1.0.6 overrun a stack buffer inside freexl_open (its text conversion
// through iconv), before a cell is read. That fault is in Debian's FreeXL,
// so an in-process target on it would stop at that file every run. The
// program now runs FreeXL only in the reader process, limited in memory,
// CPU time and output, and trusts nothing of what the reader writes: this
// target covers that trust boundary, and the import tests run the file
// through the real window (a clear message, nothing stored). To fuzz FreeXL
// anew, fuzz the reader program on workbook files out of process.
#include "core/AppError.h"
#include "import/ExcelSource.h"
#include "import/ImportLayouts.h"
#include "import/SheetCells.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::InitEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::optional<SheetCells> cells = ParseSheetCells(QByteArrayView(data, qsizetype(size)));
    if (!cells)
        return 0;
    try {
        ExcelSource source(XlsSheet(std::move(*cells)), ExcelColumnLayout(ImportFieldNames()));
        ImportRow row;
        for (int n = 0; n < 1000 && source.Next(row); ++n)
            row = ImportRow();
    } catch (const AppError&) {
    }
    return 0;
}
