/*
 * Prints a SpreadGrid's columns for a list window. PrintGrid fills in the job's zero column bounds
 * and turns off redraw. When fitToPage is set, it saves the grid's look in a GridLook and lets
 * FitGridColumns shrink the font and widths through the GridFit adapter. It then copies the job
 * into the grid's print settings, selects the column range with SetCol and SetCol2, and calls
 * PrintSheet. The finish lambda restores any saved look and turns redraw back on at all three
 * exits: the normal end, the too-wide return and a rethrown exception.
 */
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
        // Row and column are set to -1 before the size changes, the same order GridLook::restore
        // keeps when it puts the size back.
        grid_.SetRow(-1);
        grid_.SetCol(-1);
        grid_.SetFontSize(size);
    }
    double colWidth(int col) const override { return grid_.ColWidth(col); }
    void setColWidth(int col, double width) override { grid_.SetColWidth(col, width); }
    // The widest title or cell text of the column, plus cell padding, in the same width units
    // ColWidth uses.
    double maxTextColWidth(int col) const override { return grid_.MaxTextColWidth(col); }

private:
    SpreadGrid& grid_;
};

// What the fitting changes, put back when the printout is over.
class GridLook {
public:
    // Takes a snapshot of the font size, family, default row height and the width of columns
    // 1..MaxCols, in ColWidth's units, so restore can hand them back to the same setters
    // unchanged.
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
        // The loop runs over the widths saved, not the current MaxCols, so a column added since
        // the snapshot keeps its own width.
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
    // The message lines are joined with CR LF and followed by the file path in the platform's own
    // separators.
    MsgBox(kNoPrinterLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + QDir::toNativeSeparators(pdfPath));
}

void PrintGrid(QWidget& form, SpreadGrid& grid, GridPrintJob& job)
{
    // A zero bound means the sheet's edge (first column 1, last column MaxCols); the values are
    // written back into job, so the caller sees the range that was printed.
    if (job.firstCol == 0)
        job.firstCol = 1;
    if (job.lastCol == 0)
        job.lastCol = grid.MaxCols();

    // With redraw off, the fitting's font and width changes do not repaint the window one at a
    // time; finish turns it back on.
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
        if (job.fitToPage) {
            // The look is saved only when fitting, so a print without fitting has nothing to
            // restore.
            look.emplace(grid);
            std::vector<int> cols;
            // Hidden columns are left out of the fitting, just as renderPages leaves them off the
            // page.
            for (int c = job.firstCol; c <= job.lastCol; ++c)
                if (!grid.ColHidden(c))
                    cols.push_back(c);
            GridFit target(grid);
            // When the columns cannot fit, the user is told, the look is restored and nothing is
            // printed.
            if (!FitGridColumns(target, cols, job.orientation)) {
                MsgBox(kGridTooWideLines.join(QStringLiteral("\r\n")), MsgButtons::OkOnly, MsgIcon::None, kAppBoxTitle);
                finish();
                return;
            }
        }

        GridPrintSettings& print = grid.Print();
        print.jobName = form.windowTitle();
        if (job.withHeader)
            print.header = BuildPrintHeader(job.title, job.heads[0], job.heads[1], job.heads[2], job.heads[3],
                                            job.heads[4], GridNow());
        print.marginLeft = job.marginLeft;
        print.marginTop = job.marginTop;
        print.marginRight = 20;
        print.marginBottom = 20;
        print.orientation = job.orientation;
        print.rowHeaders = job.rowHeaders;
        print.colHeaders = job.colHeaders;
        print.color = job.color;
        print.shadows = true;
        print.border = job.border;
        print.gridLines = job.gridLines;
        grid.SetCol(job.firstCol);
        grid.SetCol2(job.lastCol);
        print.type = 0;
        print.colPageBreak = false;
        print.rowPageBreak = false;
        // Read before PrintSheet: an empty name lets the grid choose a PDF path itself when it has
        // no printer, and only then does the user need to be told where it went.
        const bool toOwnFile = grid.PrintFileName().isEmpty();
        grid.PrintSheet();
        // Without a printer the printout became a file of the grid's own
        // choosing: the user learns where it is.
        if (toOwnFile && !grid.LastPrintFile().isEmpty())
            TellWherePrintoutWent(grid.LastPrintFile());
    } catch (...) {
        // Any exception, such as an AppError from the printer, passes on only after the grid's
        // look and redraw are back.
        finish();
        throw;
    }
    finish();
}
