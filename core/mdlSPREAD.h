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
#include "core/mdlADODB.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QFont>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPrinter;

// How a column shows its cells.
struct GridColumnFormat {
    enum class Kind { Text, Number };
    Kind kind = Kind::Text;
    int decimals = 0; // Number: fixed decimal places ("12.5" shows "12.50")
};

// One grid column taken from a record-set field when rows are loaded.
struct GridColumnSource {
    QString field;     // the field's name, any case
    QString nullText;  // what a Null shows ("" or the one blank of some lists)
    // Optional: turns a non-Null value into the cell's value (a price in
    // hundredths into money, ...). The result is shown as text.
    std::function<QVariant(const QVariant&)> convert;
};

// The cells of one grid: text cells, column titles and column formats.
// Rows and columns of the public calls count from 1, as the windows do.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    int MaxRows() const { return int(rows_.size()); }
    int MaxCols() const { return cols_; }
    void SetMaxRows(int rows);
    void SetMaxCols(int cols);

    // The cell as stored, and as shown (a Number column with its decimals).
    QString CellValue(int row, int col) const;
    QString CellText(int row, int col) const;
    // Writes outside the grid are ignored, as on a sheet.
    void SetCellText(int row, int col, const QString& text);
    // Every row of the column holds text, as if it was written into each
    // cell (later writes to single cells still win); one text is kept for
    // the whole column.
    void SetColumnText(int col, const QString& text);
    // Every cell empty; size, titles and formats stay.
    void ClearCells();

    // A cell of plain text shows its value as written, whatever the
    // column's format; col -1 makes every cell of the row plain text.
    void SetPlainTextCell(int row, int col);
    bool IsPlainTextCell(int row, int col) const;

    // Blank rows before row: the rows below move down and the last rows
    // leave the grid; MaxRows does not change (raise it first to keep them).
    void InsertRows(int row, int count);
    // Removes rows: the rows below move up and blank rows fill the end;
    // MaxRows does not change.
    void DeleteRows(int row, int count);

    // Column titles; a column without one shows its letter (A, B, ...).
    QString ColumnTitle(int col) const;
    void SetColumnTitle(int col, const QString& title);
    void SetColumnTitles(const QStringList& titles); // columns 1, 2, ...

    GridColumnFormat ColumnFormat(int col) const;
    void SetColumnFormat(int col, const GridColumnFormat& format);

    // Whether the user may type into cells (off: lists are read-only).
    void SetEditable(bool editable) { editable_ = editable; }
    bool Editable() const { return editable_; }

    // Replaces every row in one step: row i of the grid is rows[i - 1],
    // column j takes columns[j - 1] of it. MaxRows becomes the row count;
    // MaxCols grows to the number of columns when it is smaller.
    void LoadRows(const QStringList& fieldNames, const std::vector<std::vector<QVariant>>& rows,
                  const std::vector<GridColumnSource>& columns);
    // The same from a record set: the grid shares its values (see
    // Recordset::Share), so the record set may go once this returns.
    void LoadRecordset(const Recordset& rs, const std::vector<GridColumnSource>& columns);
    // Puts the loaded rows in the order "ORDER BY fields" of the loaded
    // record set gives (see Recordset::OrderedRows), without a query: a
    // list changes its order at once. Written cells move with their rows;
    // rows that hold no loaded record follow in their order. False, and
    // nothing moves, when nothing is loaded or a field is not loaded or is
    // a late column (see LateColumns): the caller reads the list again.
    bool OrderRows(const QStringList& fields);

    // The letter name of a column: A .. Z, AA, AB, ...
    static QString ColumnLetters(int col);

private:
    bool inside(int row, int col) const { return row >= 1 && row <= MaxRows() && col >= 1 && col <= cols_; }
    QString displayText(const QString& value, int col) const;

    // Where a grid row's cells come from: a row of the loaded record set
    // and the cells written into it, each -1 when there is none.
    struct RowSlot {
        qint32 source = -1;
        qint32 edits = -1;
    };
    // The cells of a row written by SetCellText, and its plain text cells.
    struct RowEdits {
        std::vector<QString> cells;
        std::vector<bool> written;
        std::vector<bool> plain;
    };
    void loadSource(std::shared_ptr<const Recordset> source, const std::vector<GridColumnSource>& columns);
    QString sourceValue(int sourceRow, int col) const;
    void readLateAround(int row) const;
    const RowEdits* editsOf(int row) const;
    RowEdits& writableEditsOf(int row);
    void releaseEdits(RowSlot& slot);

    std::vector<RowSlot> rows_;
    std::vector<RowEdits> edits_;
    std::vector<qint32> freeEdits_;
    std::shared_ptr<const Recordset> source_;
    std::vector<int> sourceFields_;               // per column: its field in source_, -1 none
    std::vector<GridColumnSource> sourceColumns_; // per column: how a field becomes text
    std::vector<std::optional<QString>> columnTexts_;
    int cols_ = 0;
    std::vector<QString> titles_;
    std::vector<GridColumnFormat> formats_;
    bool editable_ = false;
};

// Margins, orientation and what a printout shows; the names of the sheet's
// print properties.
struct GridPrintSettings {
    QString abortMessage;   // PrintAbortMsg: the text of the cancel box
    QString jobName;        // PrintJobName
    QString header;         // PrintHeader, in header codes (see BuildPrintHeader)
    int marginLeft = 0;     // margins in twips (1/1440 inch), inside the
    int marginTop = 0;      // printer's own printable area
    int marginRight = 0;
    int marginBottom = 0;
    int orientation = 1;    // 2 landscape, anything else portrait
    bool rowHeaders = true;
    bool colHeaders = true;
    bool color = false;
    bool shadows = true;
    bool border = true;
    bool gridLines = true;
    int type = 0;           // PrintType: 0 all cells of the range
    bool colPageBreak = false;
    bool rowPageBreak = false;
};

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
    bool ExportToExcel(const QString& fileName, const QString& sheetName, const QString& logFile = QString()) const;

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
    double UnitPixels() const { return unitPx_; }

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
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void applyColumnWidth(int col);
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
    bool redraw_ = true;
    GridPrintSettings print_;
    QString printFileName_;
    QString lastPrintFile_;
    int lastPrintPages_ = 0;
    bool printCancelled_ = false;
};

// The clock of the page headers (and of the PDF file names); tests set one
// of their own. nullptr restores the system clock.
void SetGridClock(std::function<QDateTime()> clock);
QDateTime GridNow();

// Writes value into cell (row, col) of the grid; -2 for row or col means
// the active row or column. A Null value writes "", a date without format
// "yyyy-mm-dd hh:mm"; a non-empty format formats the value first.
void SetGridCell(SpreadGrid& grid, const QVariant& value, const QString& format, int row, int col);

// The value formatted with a pattern of the desktop's formatting function
// (number patterns of 0 # , . and date patterns of yyyy mm dd hh nn ss);
// a value the pattern does not fit comes back as its text.
QString FormatGridValue(const QVariant& value, const QString& format);

// The page header in header codes: title line, date, time, page and the
// five free texts, with the current time now.
QString BuildPrintHeader(const QString& title, const QString& head1, const QString& head2, const QString& head3,
                         const QString& head4, const QString& head5, const QDateTime& now);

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

// The width limit of a printout: 120 units landscape (orientation 2), 92
// otherwise.
double GridWidthLimit(int orientation);

// Fits the given columns to the page width: widths to their widest texts
// and the font smaller by half points while they do not fit (never below
// 8 points), then the spare width shared out. False: it cannot be made to
// fit; the target then holds what the last try left.
bool FitGridColumns(GridFitTarget& target, const std::vector<int>& cols, int orientation);

// The give-up message of PrintGrid, one line per entry (CR LF between them).
inline const QStringList kGridTooWideLines = {
    QStringLiteral("Too many cell! Can not print it"),
    QStringLiteral("Re-adjust print and try it again."),
    QStringLiteral("if you click the OK button, the printing would be cancelled."),
};
inline const QString kGridPrintAbortMsg =
    QStringLiteral("Printing is running. If you want to abort the printing, click the Cancel Button.");

// Prints grid columns firstCol to lastCol (0: the first and the last
// column; the values used are written back). With fitToPage the columns are
// fitted to the page and the grid's look is restored afterwards; with
// withHeader every page gets the header of BuildPrintHeader. measure is
// not used. The form's caption names the print job. Errors of the printer
// reach the caller as AppError, after the grid's look has been restored.
void PrintGrid(QWidget& form, SpreadGrid& grid, int orientation, bool withHeader, const QString& title,
               const QString& head1, const QString& head2, const QString& head3, const QString& head4,
               const QString& head5, bool fitToPage, bool measure, int& firstCol, int& lastCol, bool rowHeaders,
               bool colHeaders, bool gridLines, bool color, bool border, int marginTop, int marginLeft);
