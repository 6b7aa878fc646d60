/*
 * Checks the grid's print path. FitGridColumns runs against FakeGrid, a GridFitTarget whose text
 * widths scale with font size. When the widths reach the page limit (120 for orientation 2, 92 for
 * 1), it lowers the font half a point at a time, then shares out the spare width, and it gives up
 * below 8 points. BuildPrintHeader is compared code for code under a set locale. PrintGrid runs
 * end to end into a PDF with a constant clock; widths and font change only while printing, seen
 * through aboutToPrint, and each way out tested leaves the grid as before.
 */
#include "core/AppError.h"
#include "grid/CellFormat.h"
#include "grid/PrintGrid.h"
#include "grid/PrintHeader.h"
#include "grid/SpreadGrid.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPrinterInfo>
#include <gtest/gtest.h>

#include <numeric>

namespace {

// A grid of made-up widths: the widest text of a column is its base width,
// scaled by the font size over 10 points.
class FakeGrid : public GridFitTarget {
public:
    FakeGrid(std::vector<double> widths, std::vector<double> textWidths, double font)
        : widths_(std::move(widths)), text_(std::move(textWidths)), font_(font)
    {
    }
    double fontSize() const override { return font_; }
    void setFontSize(double size) override
    {
        font_ = size;
        // Each font size tried is recorded, so tests can check the exact steps.
        tried.push_back(size);
    }
    // Columns count from 1, and at() throws for any column outside the vector.
    double colWidth(int col) const override { return widths_.at(std::size_t(col - 1)); }
    void setColWidth(int col, double width) override { widths_.at(std::size_t(col - 1)) = width; }
    // For example, a base of 10 at 9.5 points gives 9.5.
    double maxTextColWidth(int col) const override { return text_.at(std::size_t(col - 1)) * font_ / 10.0; }

    std::vector<double> widths_;
    std::vector<double> text_;
    double font_;
    std::vector<double> tried;
};

std::vector<int> Columns(int n)
{
    std::vector<int> cols(std::size_t(n), 0);
    // Fills the vector with 1 to n.
    std::iota(cols.begin(), cols.end(), 1);
    return cols;
}

double Sum(const std::vector<double>& v)
{
    return std::accumulate(v.begin(), v.end(), 0.0);
}

TEST(GridFitTest, SpareWidthIsSharedOut)
{
    FakeGrid ten(std::vector<double>(10, 10.0), std::vector<double>(10, 1.0), 10);
    // Ten widths of 10 sum to 100, under the landscape limit of 120. The font is never lowered,
    // and the spare 20 gives each column 2 more.
    ASSERT_TRUE(FitGridColumns(ten, Columns(10), 2));
    for (double w : ten.widths_)
        EXPECT_DOUBLE_EQ(w, 12.0);
    EXPECT_TRUE(ten.tried.empty());

    FakeGrid portrait(std::vector<double>(4, 20.0), std::vector<double>(4, 1.0), 10);
    // In orientation 1, four widths of 20 become 23, so the limit there is 92.
    ASSERT_TRUE(FitGridColumns(portrait, Columns(4), 1));
    for (double w : portrait.widths_)
        EXPECT_DOUBLE_EQ(w, 23.0);
}

TEST(GridFitTest, SmallShareGoesToTheLastColumn)
{
    FakeGrid many(std::vector<double>(200, 0.5), std::vector<double>(200, 0.1), 10);
    // The spare 20 over 200 columns would be 0.1 each. That share is not spread; it is all added
    // to the last column, giving 0.5 + 20.
    ASSERT_TRUE(FitGridColumns(many, Columns(200), 2));
    for (int c = 0; c < 199; ++c)
        EXPECT_DOUBLE_EQ(many.widths_[std::size_t(c)], 0.5);
    EXPECT_DOUBLE_EQ(many.widths_[199], 20.5);
}

TEST(GridFitTest, ExactlyTheLimitStillShrinksOnce)
{
    FakeGrid grid(std::vector<double>(10, 12.0), std::vector<double>(10, 10.0), 10);
    // A sum of 120 equals the limit yet still counts as too wide, so the font drops once.
    ASSERT_TRUE(FitGridColumns(grid, Columns(10), 2));
    ASSERT_EQ(grid.tried, std::vector<double>({9.5}));
    // Widths at 9.5 points (9.5 each, 95 in all), then the spare of 25 shared.
    for (double w : grid.widths_)
        EXPECT_DOUBLE_EQ(w, 9.5 + 2.5);
}

TEST(GridFitTest, TooWideTakesTheWidestTextsBeforeTheFirstSmallerFont)
{
    // 130 units of widths but texts of 5: the texts are taken, and the sum
    // is taken again only after the font has come down by half a point.
    FakeGrid grid(std::vector<double>(13, 10.0), std::vector<double>(13, 5.0), 10);
    // At 9.5 points the texts sum to 13 × 4.75 = 61.75, so the spare 58.25 is shared, about 4.48
    // per column.
    ASSERT_TRUE(FitGridColumns(grid, Columns(13), 2));
    ASSERT_EQ(grid.tried, std::vector<double>({9.5}));
    EXPECT_NEAR(Sum(grid.widths_), 120.0, 1e-9);
    EXPECT_DOUBLE_EQ(grid.widths_[0], 4.75 + (120.0 - 13 * 4.75) / 13);
}

TEST(GridFitTest, GivesUpBelowEightPoints)
{
    FakeGrid grid(std::vector<double>(20, 10.0), std::vector<double>(20, 10.0), 10);
    // At 8 points texts of 10 still sum to 20 × 8 = 160, over 120, so after 7.5 is tried the fit
    // returns false.
    EXPECT_FALSE(FitGridColumns(grid, Columns(20), 2));
    EXPECT_EQ(grid.tried, std::vector<double>({9.5, 9.0, 8.5, 8.0, 7.5}));
}

TEST(GridFitTest, FitsAtEightPoints)
{
    // 15 columns of text 10 at 10 points: 8 points gives 120, not below the
    // limit; the fitting gives up only below 8.
    FakeGrid grid(std::vector<double>(15, 10.0), std::vector<double>(15, 9.9), 10);
    // At 8.5 points the texts sum to 15 × 8.415 ≈ 126.2, which is too wide. At 8 points they sum
    // to 15 × 7.92 = 118.8, which fits.
    ASSERT_TRUE(FitGridColumns(grid, Columns(15), 2));
    EXPECT_EQ(grid.tried.back(), 8.0);
}

class PrintHeaderTest : public ::testing::Test {
protected:
    // Tests change the default locale, so it is set back after each one.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(PrintHeaderTest, ExactHeaderCodes)
{
    QLocale::setDefault(QLocale::c());
    const QDateTime now(QDate(2026, 12, 1), QTime(9, 5, 3));
    // The title's blanks are trimmed, and each slash in a free text is doubled in the output, as
    // the codes themselves start with a slash.
    const QString header = BuildPrintHeader("  Group ", "", "", "File Name : /data/shop.mdb", "", "", now);
    EXPECT_EQ(header.toStdString(),
              "/n/fn\"GulimChe\"/fz\"11\"/f1/fz\"16\"/fu1/cGroup/fu0/n/n/f1/fz\"10\"  "
              "/rDATE : 2026/12/01       /fu0/n  /rTIME :   09:05:03       /fu0/n"
              "  File Name : //data//shop.mdb/fu0/rPAGE :          /p       /fu0/n/c/fu0/r       /n/f0");
}

TEST_F(PrintHeaderTest, FreeTextsAreTrimmedOfBlanks)
{
    QLocale::setDefault(QLocale::c());
    const QDateTime now(QDate(2026, 1, 2), QTime(23, 0, 0));
    const QString header = BuildPrintHeader("T", " one ", "two  ", "  three", " four ", " five ", now);
    EXPECT_TRUE(header.contains("/fz\"10\"  one/rDATE : 2026/01/02       /fu0/n  two/rTIME :   23:00:00"));
    EXPECT_TRUE(header.contains("  three/fu0/rPAGE :"));
    EXPECT_TRUE(header.endsWith("/fu0/n/cfour/fu0/rfive       /n/f0"));
}

TEST_F(PrintHeaderTest, DateUsesTheSeparatorOfTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QDateTime now(QDate(2026, 7, 14), QTime(14, 30, 59));
    const QString header = BuildPrintHeader("T", "", "", "", "", "", now);
    // The Turkish locale separates date parts with dots, while the time keeps colons.
    EXPECT_TRUE(header.contains("DATE : 2026.07.14       ")) << header.toStdString();
    EXPECT_TRUE(header.contains("TIME :   14:30:59       ")) << header.toStdString();
}

// The list editors' print: landscape, header, fitted, all columns, row and
// column titles, grid lines and border, no colour, margins 20.
class PrintGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The C locale and a constant clock make the header and the fallback PDF file name the
        // same on every run.
        QLocale::setDefault(QLocale::c());
        SetGridClock([] { return QDateTime(QDate(2026, 12, 12), QTime(19, 30, 0)); });
        // The form's title becomes the print job name.
        form.setWindowTitle("Group Name");
        grid.SetMaxCols(3);
        grid.SetMaxRows(30);
        grid.Model()->SetColumnTitles({"Group Code", "Group Name", "Note"});
        for (int r = 1; r <= 30; ++r) {
            SetGridCell(grid, QString::number(r).rightJustified(2), QString(), r, 1);
            SetGridCell(grid, QStringLiteral("Group %1").arg(r), QString(), r, 2);
        }
        grid.SetColWidth(1, 10.83);
        grid.SetColWidth(2, 20);
        grid.SetColWidth(3, 8);
        pdf = env.home() + "/list.pdf";
        grid.SetPrintFileName(pdf);
        // aboutToPrint fires once the grid is prepared for printing. These copies therefore show
        // the widths, font and redraw state the printout used, not the restored ones.
        QObject::connect(&grid, &SpreadGrid::aboutToPrint, [this] {
            printedWidths.clear();
            for (int c = 1; c <= grid.MaxCols(); ++c)
                printedWidths.push_back(grid.ColWidth(c));
            printedFont = grid.FontSize();
            redrawWhilePrinting = grid.ReDraw();
        });
    }
    void TearDown() override
    {
        SetGridClock(nullptr);
        QLocale::setDefault(QLocale::system());
    }
    void print(bool fit = true, bool header = true, int orientation = 2)
    {
        GridPrintJob job;
        job.orientation = orientation;
        job.withHeader = header;
        job.title = "Group";
        // heads[2] fills the third free text, matching the BuildPrintHeader call checked below.
        job.heads[2] = "File Name : /data/shop.mdb";
        job.fitToPage = fit;
        job.firstCol = first;
        job.lastCol = last;
        PrintGrid(form, grid, job);
        // PrintGrid writes the columns it used back into the job, so 0 and 0 come back as 1 and 3.
        first = job.firstCol;
        last = job.lastCol;
    }
    std::vector<double> widths() const
    {
        std::vector<double> w;
        for (int c = 1; c <= grid.MaxCols(); ++c)
            w.push_back(grid.ColWidth(c));
        return w;
    }
    static bool IsPdf(const QString& path)
    {
        QFile file(path);
        // A PDF file starts with the bytes %PDF-.
        return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
    }

    TestEnv env;
    QWidget form;
    SpreadGrid grid;
    QString pdf;
    // Zero for both bounds lets PrintGrid take every column.
    int first = 0;
    int last = 0;
    std::vector<double> printedWidths;
    double printedFont = 0;
    // Starts true, so false can only come from a print that reached aboutToPrint with redrawing
    // off.
    bool redrawWhilePrinting = true;
};

TEST_F(PrintGridTest, PrintsTheListToPdfAndRestoresTheGrid)
{
    const std::vector<double> before = widths();
    const double font = grid.FontSize();
    print();

    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 3);
    EXPECT_TRUE(IsPdf(pdf));
    EXPECT_EQ(grid.LastPrintFile(), pdf);
    EXPECT_GE(grid.LastPrintPages(), 1);
    EXPECT_TRUE(env.seam().messages().empty());

    // Fitted while printing: the columns fill the landscape limit.
    ASSERT_EQ(printedWidths.size(), 3u);
    // The three fitted widths fill the landscape limit of 120.
    EXPECT_NEAR(Sum(printedWidths), 120.0, 1e-6);
    EXPECT_FALSE(redrawWhilePrinting);

    // Afterwards the grid looks as before.
    EXPECT_EQ(widths(), before);
    EXPECT_DOUBLE_EQ(grid.FontSize(), font);
    EXPECT_TRUE(grid.ReDraw());

    EXPECT_EQ(grid.Print().jobName, "Group Name");
    EXPECT_EQ(grid.Print().header,
              BuildPrintHeader("Group", "", "", "File Name : /data/shop.mdb", "", "",
                               QDateTime(QDate(2026, 12, 12), QTime(19, 30, 0))));
    EXPECT_EQ(grid.Print().orientation, 2);
    EXPECT_EQ(grid.Print().marginLeft, 20);
    EXPECT_EQ(grid.Print().marginTop, 20);
    EXPECT_EQ(grid.Print().marginRight, 20);
    EXPECT_EQ(grid.Print().marginBottom, 20);
    EXPECT_TRUE(grid.Print().shadows);
    EXPECT_FALSE(grid.Print().color);
    EXPECT_EQ(grid.Print().abortMessage,
              "Printing is running. If you want to abort the printing, click the Cancel Button.");
    EXPECT_EQ(grid.Col(), -1); // the restore addresses every cell
}

TEST_F(PrintGridTest, ManyRowsTakeSeveralPages)
{
    grid.SetMaxRows(400);
    print();
    EXPECT_TRUE(IsPdf(pdf));
    // 400 rows run past one page.
    EXPECT_GT(grid.LastPrintPages(), 1);
}

TEST_F(PrintGridTest, GivenColumnsStayAsPassed)
{
    first = 2;
    last = 2;
    print();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 2);
    // Only column 2 was fitted.
    EXPECT_DOUBLE_EQ(printedWidths[0], 10.83);
    // Only column 2 was given, so it alone takes the whole 120.
    EXPECT_NEAR(printedWidths[1], 120.0, 1e-6);
    EXPECT_DOUBLE_EQ(printedWidths[2], 8.0);
}

TEST_F(PrintGridTest, HiddenColumnsAreNeitherFittedNorPrinted)
{
    grid.SetColHidden(3, true);
    print(true, true, 1);
    // The portrait limit of 92 is shared by the two visible columns. Hidden column 3 keeps its 8
    // and stays hidden.
    EXPECT_NEAR(printedWidths[0] + printedWidths[1], 92.0, 1e-6);
    EXPECT_DOUBLE_EQ(printedWidths[2], 8.0);
    EXPECT_TRUE(grid.ColHidden(3));
}

TEST_F(PrintGridTest, WithoutFittingNothingIsTouched)
{
    grid.SetColWidth(2, 200); // far wider than the page: printed over more pages
    const std::vector<double> before = widths();
    print(false);
    EXPECT_EQ(printedWidths, before);
    EXPECT_EQ(widths(), before);
    EXPECT_TRUE(IsPdf(pdf));
    EXPECT_GT(grid.LastPrintPages(), 1);
    EXPECT_TRUE(grid.ReDraw());
}

TEST_F(PrintGridTest, WithoutHeaderTheHeaderStaysAsItWas)
{
    grid.Print().header = "kept";
    print(true, false);
    // Without a header, the earlier header text is left as it was.
    EXPECT_EQ(grid.Print().header, "kept");
}

TEST_F(PrintGridTest, GridThatCannotFitShowsTheMessageAndPrintsNothing)
{
    grid.SetMaxCols(40);
    grid.SetMaxRows(3);
    for (int c = 1; c <= 40; ++c)
        SetGridCell(grid, QStringLiteral("A commodity name of some length %1").arg(c), QString(), 1, c);
    grid.SetFontSize(10);
    // The font and row height are set so the checks below can show both come back unchanged.
    grid.SetRowHeight(-1, 23);
    const std::vector<double> before = widths();
    print();

    const auto messages = env.seam().messages();
    // Forty long texts cannot fit even at 8 points. Exactly one OK-only message is shown and
    // nothing reaches aboutToPrint.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Too many cell! Can not print it\r\nRe-adjust print and try it again.\r\n"
                                "if you click the OK button, the printing would be cancelled.");
    EXPECT_EQ(messages[0].title, "Ulmar Scale");
    EXPECT_EQ(messages[0].icon, MsgIcon::None);
    EXPECT_EQ(messages[0].buttons, MsgButtons::OkOnly);
    EXPECT_TRUE(printedWidths.empty());
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(widths(), before);
    EXPECT_DOUBLE_EQ(grid.FontSize(), 10.0);
    EXPECT_DOUBLE_EQ(grid.RowHeight(-1), 23.0);
    EXPECT_TRUE(grid.ReDraw());
}

TEST_F(PrintGridTest, CancelEndsTheJobAndRestoresTheGrid)
{
    grid.SetMaxRows(400);
    // Cancelling after the first printed page ends the job: one page is counted, no file is
    // recorded and no PDF remains.
    QObject::connect(&grid, &SpreadGrid::pagePrinted, &grid, &SpreadGrid::CancelPrinting);
    const std::vector<double> before = widths();
    print();
    EXPECT_EQ(grid.LastPrintPages(), 1);
    EXPECT_TRUE(grid.LastPrintFile().isEmpty());
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(widths(), before);
    EXPECT_TRUE(grid.ReDraw());
}

TEST_F(PrintGridTest, PrinterErrorReachesTheCallerWithTheGridRestored)
{
    grid.SetPrintFileName(env.home() + "/no such folder/list.pdf");
    const std::vector<double> before = widths();
    try {
        print();
        FAIL() << "no error";
    } catch (const AppError& e) {
        // The error still reaches the caller, and the widths and redraw state are restored
        // afterwards.
        EXPECT_EQ(e.number(), 482);
    }
    EXPECT_EQ(widths(), before);
    EXPECT_TRUE(grid.ReDraw());
}

TEST_F(PrintGridTest, WithoutPrinterThePrintoutGoesToAPdfInTheProgramFolder)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is set up on this machine";
    grid.SetPrintFileName(QString());
    print();
    // With no print file set and no printer, the PDF goes under Print in the home folder, named
    // from the window title and the constant clock.
    const QString expected = env.home() + "/Print/Group Name_20261212_193000.pdf";
    EXPECT_EQ(grid.LastPrintFile(), expected);
    EXPECT_TRUE(IsPdf(expected));
    // The user is told where it went.
    ASSERT_EQ(env.seam().messages().size(), 1u);
    EXPECT_EQ(env.seam().messages()[0].text,
              "No printer is set up.\r\nThe printout is saved as a PDF file:\r\n" + expected);
    EXPECT_EQ(env.seam().messages()[0].buttons, MsgButtons::OkOnly);
    // The clock has not moved, so the second file gets a _2 suffix and the first one stays.
    print(); // the same second again: a second file, the first one kept
    EXPECT_EQ(grid.LastPrintFile(), env.home() + "/Print/Group Name_20261212_193000_2.pdf");
    EXPECT_TRUE(IsPdf(expected));
}

} // namespace
