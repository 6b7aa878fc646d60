#pragma once
// Fitting printed columns to the page width.
#include <vector>

// What the column fitting of PrintGrid works on: a grid, or in tests a
// grid of made-up widths.
class GridFitTarget {
public:
    virtual ~GridFitTarget() = default;
    virtual double fontSize() const = 0;
    virtual void setFontSize(double size) = 0;
    virtual double colWidth(int col) const = 0;
    virtual void setColWidth(int col, double width) = 0;
    virtual double maxTextColWidth(int col) const = 0;
};

// Fits the given columns to the page width: widths to their widest texts
// and the font smaller by half points while they do not fit (never below
// 8 points), then the spare width shared out. False: it cannot be made to
// fit; the target then holds what the last try left.
bool FitGridColumns(GridFitTarget& target, const std::vector<int>& cols, int orientation);
