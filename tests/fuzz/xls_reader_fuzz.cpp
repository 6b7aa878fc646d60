// libFuzzer target: the .xls reader of the Excel import (XlsSheet through
// FreeXL, and the import's source over it) on arbitrary workbook bytes.
// Link with the import and core libraries; FreeXL only reads files, so each
// input is written to a temporary file first. Every outcome must be a
// readable sheet or an AppError, never a crash or a hang.
//
// Known: xls_reader_freexl_crash.xls (found by this target in its first
// minute) makes FreeXL 1.0.6 itself overrun a stack buffer inside
// freexl_open (its text conversion through iconv), before any of our code
// sees a cell. It stays here as the reproducer until FreeXL is replaced or
// updated.
#include "core/AppError.h"
#include "core/ColumnTitles.h"
#include "import/ExcelSource.h"

#include <QFile>
#include <QTemporaryFile>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool titles = (InitImportColumnTitles(), true);
    (void)titles;
    QTemporaryFile file;
    if (!file.open())
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    try {
        ExcelSource source(file.fileName(), ExcelColumnLayout(ImportColTitles));
        ImportRow row;
        for (int n = 0; n < 1000 && source.Next(row); ++n)
            row = ImportRow();
    } catch (const AppError&) {
    }
    return 0;
}
