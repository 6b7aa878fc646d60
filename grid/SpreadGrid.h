#pragma once
// Grids of the program: every list and status grid is a SpreadGrid, a table
// view on a GridModel of its own, addressed the way the windows address a
// sheet (rows and columns from 1, row 0 the column titles, a cell pointer
// Row/Col, -1 for "every cell"). SetGridCell writes one cell; PrintGrid
// fits the columns to the page, builds the page header and prints.
//
// A list of many rows is loaded in one step with GridModel::LoadRecordset
// (or LoadRows). The grid keeps no copy of them: it shares the record set's
// compact values and makes a cell's text only when the cell is drawn,
// printed, exported or read. A written cell is stored by itself on top of
// them, and a whole column can be given one text (SetColumnText) without
// touching a row, so a list of 100,000 items opens, marks and reloads
// without delay and without a second copy of its data. The late columns of
// a record set (see LateColumns) are read when a cell of theirs is needed,
// for the block of rows around it as the grid shows them.
#include "grid/GridModel.h"
#include "grid/GridPrintSettings.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPrinter;

// The grid control. The desktop's copy and select-all keys belong to it
// while it has the focus (over any menu shortcut on the same keys): Ctrl+C
// puts the selected cells on the clipboard as spreadsheets paste them, and
// Ctrl+A selects every cell. A column is never drawn narrower than its
// title.
class SpreadGrid : public QTableView {
    Q_OBJECT
public:
    explicit SpreadGrid(QWidget* parent = nullptr);

    GridModel* Model() const { return model_; }

    // The cell pointer used by Text, FontSize and the width calls;
    // -1 in both means every cell.
    int Row() const { return row_; }
    int Col() const { return col_; }
    void SetRow(int row) { row_ = row; }
    void SetCol(int col) { col_ = col; }
    int Col2() const { return col2_; }
    void SetCol2(int col) { col2_ = col; }

    // The cell with the focus (1, 1 when none has it yet).
    int ActiveRow() const;
    int ActiveCol() const;
    // Makes the cell of Col/Row the active cell (the sheet's Action 0).
    void ActivateCell();
    void SetActiveCell(int col, int row);

    // Text of the cell of Row/Col; row 0 is the column title.
    QString Text() const;
    void SetText(const QString& text);

    // The value of the cell as written (a number cell's unformatted value).
    QString Value() const { return model_->CellValue(row_, col_); }
    // The cell of Row/Col (Col -1: the whole row) becomes a plain text cell.
    void SetCellTypePlainText() { model_->SetPlainTextCell(row_, col_); }
    // Insert or delete rows at Row across all columns; MaxRows stays
    // (see GridModel::InsertRows).
    void InsertRows(int count = 1) { model_->InsertRows(row_, count); }
    void DeleteRows(int count = 1) { model_->DeleteRows(row_, count); }

    // Writes rows 1 to MaxRows, columns 1 to MaxCols (hidden ones too) into
    // a new workbook of one worksheet: number cells as numbers, everything
    // else as text. The column titles are not written (a caller that wants
    // them inserts them as row 1). Problems are written to logFile when one
    // is given. False when the workbook could not be written.
    bool ExportToExcel(const QString& fileName, const QString& sheetName, const QString& logFile = QString(),
                       const QStringList& titles = {}) const;

    int MaxRows() const { return model_->MaxRows(); }
    int MaxCols() const { return model_->MaxCols(); }
    void SetMaxRows(int rows) { model_->SetMaxRows(rows); }
    void SetMaxCols(int cols);

    // Widths in character units: one unit is the average character width of
    // the grid's font when the grid was made.
    double ColWidth(int col) const;
    void SetColWidth(int col, double width);
    // The width the widest text of the column (its title included) needs in
    // the grid's current font, in the same units.
    double MaxTextColWidth(int col) const;
    // Widens every column to its widest text and asks its window for the
    // room to show all of them side by side: for short grids of the
    // program's own texts.
    void FitColumnsToTexts();
    double UnitPixels() const { return unitPx_; }
    // The last column takes the width the others leave, and never less than
    // its widest text needs: a status grid's last texts always show whole.
    void SetLastColFills(bool fills);

    // Every shown column is as wide as the widest text it holds (its width
    // as set above being the least), measured as the grid paints its cells,
    // and grows as wider texts are written into it. A list of more rows
    // than kFitRows is not measured when it is loaded whole, only where its
    // cells are written; its columns keep their set widths.
    static constexpr int kFitRows = 2000;
    // The widest text the column will hold before it holds it (the longest
    // name of a run, a field's widest value): the column is that wide from
    // the start and does not jump while a transfer writes into it.
    void SetColTextRoom(int col, const QString& widest);
    // The pixels a cell needs to show text whole in this grid: the text in
    // the grid's font, the cell's margins and its grid line.
    int CellTextPixels(const QString& text) const;

    // Row height in pixels; row -1 means every row.
    double RowHeight(int row) const;
    void SetRowHeight(int row, double height);

    // Font of the cells; the grid keeps one font for all of its cells.
    double FontSize() const;
    void SetFontSize(double size);
    QString FontName() const;
    void SetFontName(const QString& name);

    // False while many properties change: nothing is repainted meanwhile.
    bool ReDraw() const { return redraw_; }
    void SetReDraw(bool redraw);

    void SetColHidden(int col, bool hidden) { setColumnHidden(col - 1, hidden); }
    bool ColHidden(int col) const { return isColumnHidden(col - 1); }

    // The selected cells (the active cell when none is selected) as text:
    // one line per row, the cells of a row apart by tabs, hidden columns
    // left out; a cell inside the selection's bounds but not selected is
    // empty. CopySelection puts it on the clipboard.
    QString SelectedText() const;
    void CopySelection() const;

    GridPrintSettings& Print() { return print_; }
    const GridPrintSettings& Print() const { return print_; }

    // Where a printout goes when it is not sent to a printer: a PDF file.
    // Empty (the default): the system's default printer, or, when none is
    // set up, a PDF under the program folder's "Print" folder.
    void SetPrintFileName(const QString& path) { printFileName_ = path; }
    QString PrintFileName() const { return printFileName_; }
    // The PDF the last printout went to ("" when it went to a printer).
    QString LastPrintFile() const { return lastPrintFile_; }
    int LastPrintPages() const { return lastPrintPages_; }

    // Prints columns Col to Col2 with the print settings (the sheet's
    // Action 13). Returns when the job is done or cancelled in the cancel
    // box. Throws AppError when no printout can be made.
    void PrintSheet();

public slots:
    // Ends the printout after the page being printed.
    void CancelPrinting() { printCancelled_ = true; }

signals:
    // Row and column from 1; row 0 is the title row, column 0 the row titles.
    void Click(int col, int row);
    void DblClick(int col, int row);
    void KeyUp(int key, Qt::KeyboardModifiers modifiers);
    // PrintSheet, before the first page: the fitted grid as it is printed.
    void aboutToPrint();
    void pagePrinted(int page);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Rows as high as the grid's font needs, so a list shows as many as fit.
    void fitRowsToFont();
    void applyColumnWidth(int col);
    void fitLastCol();
    // The widest text of rows from to to (counted from 1) of a column, and
    // the pixels the column's texts need (rows held and room set).
    QString widestText(int col, int from, int to) const;
    int measureHeld(int col) const;
    int textPixels(int col);
    void measureHeldTexts();
    void growToTexts(const QModelIndex& from, const QModelIndex& to);
    int titleWidth(int col) const;
    void onSectionResized(int section, int oldSize, int newSize);
    void renderPages(QPrinter& printer);

    GridModel* model_;
    int row_ = 1;
    int col_ = 1;
    int col2_ = 1;
    double unitPx_ = 7.0;
    double defaultColWidth_ = 9.0;
    std::vector<double> colWidths_;
    bool applyingWidth_ = false;
    bool lastColFills_ = false;
    // Per column: the pixels its widest text held needs (-1: not measured
    // yet), and the widest text it will hold.
    std::vector<int> heldPx_;
    std::vector<QString> roomTexts_;
    // Pixels of the texts measured so far: the rows of a send write the
    // same progress texts, scale after scale, record after record, and
    // measuring a text means shaping it.
    mutable QHash<QString, int> cellPixels_;
    bool redraw_ = true;
    GridPrintSettings print_;
    QString printFileName_;
    QString lastPrintFile_;
    int lastPrintPages_ = 0;
    bool printCancelled_ = false;
};
