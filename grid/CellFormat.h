#pragma once
// Cell values written the way the windows write them: formatted by the
// desktop's formatting patterns.
#include <QString>
#include <QVariant>

class SpreadGrid;

// Writes value into cell (row, col) of the grid; -2 for row or col means
// the active row or column. A Null value writes "", a date without format
// "yyyy-mm-dd hh:mm"; a non-empty format formats the value first.
void SetGridCell(SpreadGrid& grid, const QVariant& value, const QString& format, int row, int col);

// The value formatted with a pattern of the desktop's formatting function
// (number patterns of 0 # , . and date patterns of yyyy mm dd hh nn ss);
// a value the pattern does not fit comes back as its text.
QString FormatGridValue(const QVariant& value, const QString& format);
