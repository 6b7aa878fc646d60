#pragma once
// The item lists of the item selection windows (serial and network): the
// columns their grids show; and the orders the three order options give,
// which the speed key editors' item list shares.
#include "db/ItemColumns.h"
#include "grid/GridModel.h"

#include <QString>
#include <vector>

// The item selection grid: the item grid's columns without the department:
// mark, PLU, two names, group, item code, price and shelf life, tare, and
// the ten text lines; prices in hundredths and tares in thousandths shown
// as money and weight.
std::vector<GridColumnSource> ItemSelectionColumns();
// "ORDER BY ..." for the chosen option: 0 the PLU number, 1 the first name,
// 2 the item code; any other the PLU number.
QString ItemListOrderBy(int option);
// The grid format that shows values of an item column's format.
GridColumnFormat GridFormatOf(ItemValueFormat format);
