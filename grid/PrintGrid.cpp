#include "grid/PrintGrid.h"

#include "core/AppError.h"
#include "desktop/Seam.h"
#include "grid/PrintHeader.h"
#include "grid/SpreadGrid.h"

#include <QDir>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The fitting on a real grid: the font of every cell, the sheet's widths.
class GridFit : public GridFitTarget {
public:
    explicit GridFit(SpreadGrid& grid) : grid_(grid) {}
    double fontSize() const override { return grid_.FontSize(); }
    void setFontSize(double size) override
    {
        grid_.SetRow(-1);
        grid_.SetCol(-1);
        grid_.SetFontSize(size);
    }
    double colWidth(int col) const override { return grid_.ColWidth(col); }
    void setColWidth(int col, double width) override { grid_.SetColWidth(col, width); }
    double maxTextColWidth(int col) const override { return grid_.MaxTextColWidth(col); }

private:
    SpreadGrid& grid_;
};

// What the fitting changes, put back when the printout is over.
class GridLook {
public:
    explicit GridLook(SpreadGrid& grid) : grid_(grid)
    {
        fontSize_ = grid.FontSize();
        fontName_ = grid.FontName();
        rowHeight_ = grid.RowHeight(-1);
        for (int c = 1; c <= grid.MaxCols(); ++c)
            widths_.push_back(grid.ColWidth(c));
    }
    void restore()
    {
        grid_.SetCol(-1);
        grid_.SetRow(-1);
        grid_.SetFontSize(fontSize_);
        grid_.SetFontName(fontName_);
        grid_.SetRowHeight(-1, rowHeight_);
        for (int c = 1; c <= int(widths_.size()); ++c)
            grid_.SetColWidth(c, widths_[std::size_t(c - 1)]);
    }

private:
    SpreadGrid& grid_;
    double fontSize_ = 0;
    QString fontName_;
    double rowHeight_ = 0;
    std::vector<double> widths_;
};

} // namespace

void TellWherePrintoutWent(const QString& pdfPath)
{
    MsgBox(kNoPrinterLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + QDir::toNativeSeparators(pdfPath));
}

void PrintGrid(QWidget& form, SpreadGrid& grid, int orientation, bool withHeader, const QString& title,
               const QString& head1, const QString& head2, const QString& head3, const QString& head4,
               const QString& head5, bool fitToPage, bool /*measure*/, int& firstCol, int& lastCol, bool rowHeaders,
               bool colHeaders, bool gridLines, bool color, bool border, int marginTop, int marginLeft)
{
    if (firstCol == 0)
        firstCol = 1;
    if (lastCol == 0)
        lastCol = grid.MaxCols();

    grid.SetReDraw(false);
    grid.Print().abortMessage = kGridPrintAbortMsg;

    // Whatever happens, the grid shows its own look again and repaints.
    std::optional<GridLook> look;
    auto finish = [&] {
        if (look)
            look->restore();
        grid.SetReDraw(true);
    };

    try {
        if (fitToPage) {
            look.emplace(grid);
            std::vector<int> cols;
            for (int c = firstCol; c <= lastCol; ++c)
                if (!grid.ColHidden(c))
                    cols.push_back(c);
            GridFit target(grid);
            if (!FitGridColumns(target, cols, orientation)) {
                MsgBox(kGridTooWideLines.join(QStringLiteral("\r\n")), MsgButtons::OkOnly, MsgIcon::None, kAppBoxTitle);
                finish();
                return;
            }
        }

        GridPrintSettings& print = grid.Print();
        print.jobName = form.windowTitle();
        if (withHeader)
            print.header = BuildPrintHeader(title, head1, head2, head3, head4, head5, GridNow());
        print.marginLeft = marginLeft;
        print.marginTop = marginTop;
        print.marginRight = 20;
        print.marginBottom = 20;
        print.orientation = orientation;
        print.rowHeaders = rowHeaders;
        print.colHeaders = colHeaders;
        print.color = color;
        print.shadows = true;
        print.border = border;
        print.gridLines = gridLines;
        grid.SetCol(firstCol);
        grid.SetCol2(lastCol);
        print.type = 0;
        print.colPageBreak = false;
        print.rowPageBreak = false;
        const bool toOwnFile = grid.PrintFileName().isEmpty();
        grid.PrintSheet();
        // Without a printer the printout became a file of the grid's own
        // choosing: the user learns where it is.
        if (toOwnFile && !grid.LastPrintFile().isEmpty())
            TellWherePrintoutWent(grid.LastPrintFile());
    } catch (...) {
        finish();
        throw;
    }
    finish();
}
