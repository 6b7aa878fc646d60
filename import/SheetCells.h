#pragma once
// One worksheet's cells as the workbook reader sent them, and the parser of
// its stream (SheetCellsFormat.h). The parser is pure (bytes in, cells out)
// and refuses anything that is not exactly that stream: a reader that was
// taken over or stopped half-way must not feed the import.
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

struct SheetCells {
    int rows = 0;
    int cols = 0;
    // The cells that are not empty, in row order: row r owns the entries
    // rowStart[r] .. rowStart[r + 1] - 1 of col and text (cols rising).
    std::vector<int> rowStart{0};
    std::vector<int> col;
    std::vector<QString> text;

    // Rows and columns from 0; an empty cell, or one outside the sheet, is "".
    QString Cell(int row, int column) const;
};

// The cells of a complete, well-formed stream; nothing otherwise.
std::optional<SheetCells> ParseSheetCells(QByteArrayView stream);
