/*
 * Fits printed columns to the page width that GridWidthLimit gives for the orientation. It works
 * only through GridFitTarget calls, so any target with column widths and a font size can be
 * fitted.
 */
#include "grid/ColumnFitting.h"

#include "grid/GridPrintSettings.h"

namespace {

constexpr double kMinPrintFontSize = 8.0;
constexpr double kFontStep = 0.5;

} // namespace

bool FitGridColumns(GridFitTarget& target, const std::vector<int>& cols, int orientation)
{
    if (cols.empty())
        return true;
    const double limit = GridWidthLimit(orientation);
    double sum = 0;
    for (int c : cols)
        sum += target.colWidth(c);

    if (sum > limit)
        for (int c : cols)
            target.setColWidth(c, target.maxTextColWidth(c)); // the sum is taken again only after a smaller font

    // A sum equal to the limit also counts as too wide; each try shrinks the font half a point and
    // measures every column again.
    while (!(limit > sum)) {
        target.setFontSize(target.fontSize() - kFontStep);
        if (target.fontSize() < kMinPrintFontSize)
            return false;
        sum = 0;
        for (int c : cols) {
            target.setColWidth(c, target.maxTextColWidth(c));
            sum += target.colWidth(c);
        }
    }

    const double spare = limit - sum;
    const double share = spare / double(cols.size());
    // Example: 0.5 spare over five columns is 0.1 each, so all of it goes to the last column.
    if (share < 0.2) {
        target.setColWidth(cols.back(), target.colWidth(cols.back()) + spare);
    } else {
        for (int c : cols)
            target.setColWidth(c, target.colWidth(c) + share);
    }
    return true;
}
