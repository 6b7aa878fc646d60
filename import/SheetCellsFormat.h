#pragma once
// The stream in which the workbook reader (qel51-xlsread, a program of its
// own) hands one worksheet's cells to the program. FreeXL runs only in that
// reader: a workbook that breaks FreeXL takes the reader down, not the
// program. The program trusts nothing of the stream (see SheetCells.h).
//
// All lines end with "\n"; numbers are decimal, without sign or leading
// zeros:
//   QEL51-XLSREAD 1            the stream's name and version
//   S <rows> <cols>            the worksheet's dimensions
//   C <row> <col> <len>        a cell that is not empty (rows and columns
//   <len bytes of UTF-8>       from 0, in row order), then its text and "\n"
//   E <cells>                  the end: how many cells were sent
// Nothing follows the end line. A cell is never empty; a cell not sent is "".
//
// This header is shared by the reader and the program; it needs no Qt.
#include <cstddef>
#include <string>
#include <string_view>

namespace sheetcells {

inline constexpr std::string_view kMagic = "QEL51-XLSREAD 1\n";

// An .xls worksheet has at most 65,536 rows and 256 columns.
inline constexpr unsigned kMaxRows = 65536;
inline constexpr unsigned kMaxCols = 256;
// An Excel cell holds at most 32,767 characters: 3 bytes each in UTF-8.
inline constexpr std::size_t kMaxCellBytes = 32767 * 3;
// The most the program takes from the reader.
inline constexpr std::size_t kMaxStreamBytes = std::size_t(256) << 20;

// The reader's exit codes; any other end of the reader is a failure.
enum ExitCode : int {
    kExitOk = 0,
    kExitUsage = 2,
    kExitNotWorkbook = 3,   // FreeXL refused the file
    kExitNoSheet = 4,       // no worksheet of that name
    kExitTooLarge = 5,      // beyond the limits above
};

inline void AppendHeader(std::string& out, unsigned rows, unsigned cols)
{
    out += kMagic;
    out += "S " + std::to_string(rows) + ' ' + std::to_string(cols) + '\n';
}

inline void AppendCell(std::string& out, unsigned row, unsigned col, std::string_view text)
{
    out += "C " + std::to_string(row) + ' ' + std::to_string(col) + ' ' + std::to_string(text.size()) + '\n';
    out += text;
    out += '\n';
}

inline void AppendEnd(std::string& out, std::size_t cells) { out += "E " + std::to_string(cells) + '\n'; }

} // namespace sheetcells
