/*
 * Parses the worksheet stream from the workbook reader into a compact index of the cells that are
 * not empty, and looks single cells up in it. ParseSheetCells walks the bytes with StreamCursor,
 * which takes an exact literal, a bounded decimal number or a counted slice. The cursor's first
 * failure sticks, so several steps can run before one ok() check. Cells are stored in stream order
 * as parallel col and text vectors, with rowStart giving each row's range. Cell binary-searches
 * one row's columns. A stream that breaks any size, order, UTF-8 or count rule gives nullopt.
 */
#include "import/SheetCells.h"

#include "import/SheetCellsFormat.h"

#include <QStringDecoder>
#include <algorithm>

namespace {

// A strict reader over the stream: each step either takes exactly what it
// expects or fails, and a failure sticks.
class StreamCursor {
public:
    explicit StreamCursor(QByteArrayView bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

    void literal(std::string_view text)
    {
        if (ok_ && bytes_.sliced(pos_).startsWith(QByteArrayView(text.data(), qsizetype(text.size()))))
            pos_ += qsizetype(text.size());
        else
            ok_ = false;
    }

    // A decimal number without sign or leading zeros, at most max.
    qint64 number(qint64 max)
    {
        qint64 value = 0;
        const qsizetype start = pos_;
        while (ok_ && pos_ < bytes_.size() && bytes_[pos_] >= '0' && bytes_[pos_] <= '9') {
            value = value * 10 + (bytes_[pos_] - '0');
            ++pos_;
            // The check runs after each digit, so the number stops at the first digit that passes
            // max; with max 256, "300" fails at 300.
            if (value > max)
                ok_ = false;
        }
        const qsizetype digits = pos_ - start;
        // "0" is accepted, "05" and a missing number are not.
        if (digits == 0 || (digits > 1 && bytes_[start] == '0'))
            ok_ = false;
        // A failed number reads as 0, but the failure stays in ok_ for the caller to check.
        return ok_ ? value : 0;
    }

    QByteArrayView take(qsizetype size)
    {
        if (!ok_ || bytes_.size() - pos_ < size) {
            ok_ = false;
            return {};
        }
        const QByteArrayView part = bytes_.sliced(pos_, size);
        pos_ += size;
        return part;
    }

    // Peeks without consuming, so the cell loop can tell a "C" line from the end line.
    bool next(char c) const { return ok_ && pos_ < bytes_.size() && bytes_[pos_] == c; }

private:
    QByteArrayView bytes_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

std::optional<QString> StrictUtf8(QByteArrayView bytes)
{
    // Stateless with hasError: an invalid or cut UTF-8 sequence rejects the cell instead of
    // becoming a replacement character.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decode(bytes);
    if (decode.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QString SheetCells::Cell(int row, int column) const
{
    if (row < 0 || column < 0 || row >= rows || column >= cols)
        return QString();
    const auto first = col.begin() + rowStart[std::size_t(row)];
    const auto last = col.begin() + rowStart[std::size_t(row) + 1];
    // The binary search relies on the columns rising within a row, which the parser's order check
    // enforces.
    const auto found = std::lower_bound(first, last, column);
    if (found == last || *found != column)
        return QString();
    return text[std::size_t(found - col.begin())];
}

std::optional<SheetCells> ParseSheetCells(QByteArrayView stream)
{
    using namespace sheetcells;
    // The size limit is checked before any byte is read.
    if (stream.size() > qsizetype(kMaxStreamBytes))
        return std::nullopt;
    StreamCursor in(stream);
    SheetCells sheet;
    in.literal(kMagic);
    in.literal("S ");
    sheet.rows = int(in.number(kMaxRows));
    in.literal(" ");
    sheet.cols = int(in.number(kMaxCols));
    in.literal("\n");
    if (!in.ok())
        return std::nullopt;
    // There are rows + 1 offsets, so row r's range is always rowStart[r] .. rowStart[r + 1] - 1,
    // the last row included.
    sheet.rowStart.assign(std::size_t(sheet.rows) + 1, 0);

    int lastRow = 0;
    // Starting at (0, -1) lets the first cell be (0, 0) and still count as in order.
    int lastCol = -1;
    while (in.next('C')) {
        in.literal("C ");
        const int row = int(in.number(kMaxRows));
        in.literal(" ");
        const int column = int(in.number(kMaxCols));
        in.literal(" ");
        const qsizetype size = qsizetype(in.number(qint64(kMaxCellBytes)));
        in.literal("\n");
        const QByteArrayView bytes = in.take(size);
        in.literal("\n");
        // After a cell at (2, 5), a cell at (2, 3) or (1, 9) is refused and (3, 0) is taken.
        const bool inOrder = row > lastRow || (row == lastRow && column > lastCol);
        if (!in.ok() || size == 0 || row >= sheet.rows || column >= sheet.cols || !inOrder)
            return std::nullopt;
        std::optional<QString> text = StrictUtf8(bytes);
        if (!text)
            return std::nullopt;
        // Rows without cells between the last one and this one end where it starts.
        for (int r = lastRow + 1; r <= row; ++r)
            sheet.rowStart[std::size_t(r)] = int(sheet.col.size());
        // With 4 cells stored and lastRow 0, a cell in row 3 sets rowStart[1..3] to 4, so rows 1
        // and 2 are empty and row 3 starts at this cell.
        sheet.col.push_back(column);
        sheet.text.push_back(std::move(*text));
        lastRow = row;
        lastCol = column;
    }
    // This closes every row after the last cell, rowStart[rows] included; a sheet without cells
    // keeps all offsets at 0.
    for (int r = lastRow + 1; r <= sheet.rows; ++r)
        sheet.rowStart[std::size_t(r)] = int(sheet.col.size());
    in.literal("E ");
    const qint64 count = in.number(qint64(kMaxRows) * kMaxCols);
    in.literal("\n");
    // Nothing may follow the end line, and the count it gives must match the cells stored.
    if (!in.ok() || !in.atEnd() || count != qint64(sheet.col.size()))
        return std::nullopt;
    return sheet;
}
