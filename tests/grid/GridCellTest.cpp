/*
 * Checks SpreadGrid cell access. SetGridCell writes by 1-based row and column, and row 0 holds the
 * column titles. Values are turned into text by a format or by the column's kind, LoadRows fills
 * the grid in one step, and widths are kept in character units. Each test gets a fresh grid of 5
 * columns and 10 rows. Model and view indices count from 0, so model row r, column c is grid cell
 * r+1, c+1.
 */
#include "grid/CellFormat.h"
#include "grid/SpreadGrid.h"
#include "tests/support/TestSupport.h"

#include <QFontMetricsF>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class GridCellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.SetMaxCols(5);
        grid.SetMaxRows(10);
    }
    // Moves the cell pointer to read, so any later check of Row and Col sees this cell.
    QString cell(int row, int col)
    {
        grid.SetRow(row);
        grid.SetCol(col);
        return grid.Text();
    }

    TestEnv env;
    SpreadGrid grid;
};

TEST_F(GridCellTest, WritesTheAddressedCell)
{
    SetGridCell(grid, QStringLiteral("  123"), QString(), 3, 2);
    // SetGridCell takes the row before the column.
    EXPECT_EQ(cell(3, 2), "  123");
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(cell(2, 3), "");
}

TEST_F(GridCellTest, MinusTwoMeansTheActiveCell)
{
    // SetActiveCell takes the column first, so row 7, column 4 becomes active.
    grid.SetActiveCell(4, 7);
    SetGridCell(grid, QStringLiteral("here"), QString(), -2, -2);
    EXPECT_EQ(cell(7, 4), "here");

    SetGridCell(grid, QStringLiteral("row only"), QString(), -2, 1);
    EXPECT_EQ(cell(7, 1), "row only");
}

TEST_F(GridCellTest, ValuesAreTurnedIntoText)
{
    struct Case {
        const char* name;
        QVariant value;
        QString format;
        QString text;
    };
    // Every case rewrites cell 1,1. Without a format, numbers stay as they are and a date-time
    // shows to the minute. Both nn and an mm right after hh mean minutes. Under 0.0, -0.26 rounds
    // to -0.3, and text under a number format stays text.
    const std::vector<Case> cases = {
        {"null", QVariant(), QString(), ""},
        {"blank stays", QStringLiteral(" "), QString(), " "},
        {"number unchanged", QVariant(12.5), QString(), "12.5"},
        {"date and time", QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)), QString(), "2026-03-04 05:06"},
        {"two decimals", QVariant(12.5), "0.00", "12.50"},
        {"grouped", QStringLiteral("1234.5"), "#,##0.00", "1,234.50"},
        {"leading zeros", QVariant(7), "000", "007"},
        {"negative", QVariant(-0.26), "0.0", "-0.3"},
        {"text under a number format", QStringLiteral("abc"), "0.00", "abc"},
        {"date format", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 1)), "dd/mm/yyyy hh:nn:ss", "31/12/2026 23:59:01"},
        {"minutes after hours", QDateTime(QDate(2026, 1, 2), QTime(8, 9)), "hh:mm", "08:09"},
    };
    for (const Case& c : cases) {
        SetGridCell(grid, c.value, c.format, 1, 1);
        EXPECT_EQ(cell(1, 1), c.text) << c.name;
    }
}

TEST_F(GridCellTest, WritesOutsideTheGridAreIgnored)
{
    // Row 11 and column 6 are each one past the grid, and neither write grows it.
    SetGridCell(grid, QStringLiteral("x"), QString(), 11, 1);
    SetGridCell(grid, QStringLiteral("x"), QString(), 1, 6);
    EXPECT_EQ(grid.MaxRows(), 10);
    EXPECT_EQ(grid.MaxCols(), 5);
    EXPECT_EQ(cell(10, 5), "");
}

TEST_F(GridCellTest, RowZeroHoldsTheColumnTitles)
{
    EXPECT_EQ(cell(0, 2), "B");
    SetGridCell(grid, QStringLiteral("PLU No."), QString(), 0, 2);
    EXPECT_EQ(cell(0, 2), "PLU No.");
    // Horizontal header section 1 is grid column 2, now titled. The vertical header numbers rows
    // from 1, so section 4 reads 5.
    EXPECT_EQ(grid.Model()->headerData(1, Qt::Horizontal).toString(), "PLU No.");
    EXPECT_EQ(grid.Model()->headerData(4, Qt::Vertical).toString(), "5");
}

TEST_F(GridCellTest, NumberColumnsShowTheirDecimals)
{
    grid.Model()->SetColumnFormat(2, {GridColumnFormat::Kind::Number, 2});
    grid.Model()->SetColumnFormat(3, {GridColumnFormat::Kind::Number, 3});
    SetGridCell(grid, QVariant(1250 / 100.0), QString(), 1, 2);
    SetGridCell(grid, QVariant(5 / 1000.0), QString(), 1, 3);
    SetGridCell(grid, QVariant(), QString(), 2, 2);
    EXPECT_EQ(cell(1, 2), "12.50");
    EXPECT_EQ(cell(1, 3), "0.005");
    EXPECT_EQ(cell(2, 2), "");
    // The column shows two decimals while the stored value stays 12.5.
    EXPECT_EQ(grid.Model()->CellValue(1, 2), "12.5");
}

TEST_F(GridCellTest, LoadRowsTakesRecordSetRowsInOneStep)
{
    const QStringList fields = {"cPluNumb", "cItmNam1", "cUnitPri"};
    std::vector<std::vector<QVariant>> rows;
    rows.push_back({QStringLiteral("    1"), QStringLiteral("Ali'nin peyniri"), QStringLiteral("  1250")});
    rows.push_back({QStringLiteral("    2"), QVariant(), QVariant()});
    // Hundredths held as text become a number: "  1250" gives 12.5, which the two-decimal column
    // shows as 12.50.
    auto money = [](const QVariant& v) { return QVariant(v.toString().trimmed().toDouble() / 100.0); };
    grid.Model()->SetColumnFormat(3, {GridColumnFormat::Kind::Number, 2});
    // Each mapping gives a field, the text used for a null or absent value, and an optional
    // converter. CPLUNUMB finds cPluNumb, so names match regardless of case. cMissing matches no
    // field, so every row gets the dash. Column 5 has no mapping.
    grid.Model()->LoadRows(fields, rows,
                           {{"CPLUNUMB", "", {}}, {"cItmNam1", " ", {}}, {"cUnitPri", "", money}, {"cMissing", "-", {}}});

    // The row count becomes the 2 records loaded, down from 10.
    EXPECT_EQ(grid.MaxRows(), 2);
    EXPECT_EQ(grid.MaxCols(), 5); // never fewer columns than before
    EXPECT_EQ(cell(1, 1), "    1");
    EXPECT_EQ(cell(1, 2), "Ali'nin peyniri");
    EXPECT_EQ(cell(1, 3), "12.50");
    EXPECT_EQ(cell(2, 2), " ");
    EXPECT_EQ(cell(2, 3), "");
    EXPECT_EQ(cell(2, 4), "-");
    EXPECT_EQ(cell(2, 5), "");
}

TEST_F(GridCellTest, HundredThousandRowsLoadAndReadBack)
{
    const QStringList fields = {"cPluNumb", "cItmNam1"};
    std::vector<std::vector<QVariant>> rows(100000);
    for (int i = 0; i < 100000; ++i)
        rows[std::size_t(i)] = {QString::number(i + 1).rightJustified(5), QStringLiteral("Item %1").arg(i + 1)};
    // A single model reset shows the rows are loaded in one step.
    QSignalSpy resets(grid.Model(), &QAbstractItemModel::modelReset);
    grid.Model()->LoadRows(fields, rows, {{"cPluNumb", "", {}}, {"cItmNam1", " ", {}}});
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(grid.MaxRows(), 100000);
    EXPECT_EQ(grid.model()->rowCount(), 100000);
    EXPECT_EQ(cell(100000, 1), "100000");
    EXPECT_EQ(cell(54321, 2), "Item 54321");
}

TEST_F(GridCellTest, ActiveCellFollowsTheCellPointer)
{
    grid.SetCol(2);
    grid.SetRow(6);
    grid.ActivateCell();
    EXPECT_EQ(grid.ActiveRow(), 6);
    EXPECT_EQ(grid.ActiveCol(), 2);
    // Row 99 is outside the grid, so the active cell stays put.
    grid.SetActiveCell(1, 99); // outside: nothing moves
    EXPECT_EQ(grid.ActiveRow(), 6);
}

TEST_F(GridCellTest, ClicksReportColumnAndRowFromOne)
{
    QSignalSpy clicks(&grid, &SpreadGrid::Click);
    QSignalSpy doubles(&grid, &SpreadGrid::DblClick);
    emit grid.clicked(grid.Model()->index(2, 3));
    emit grid.doubleClicked(grid.Model()->index(0, 0));
    ASSERT_EQ(clicks.count(), 1);
    // Model row 2, column 3 is reported as column 4, row 3: column first, both counted from 1.
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 4);
    EXPECT_EQ(clicks.at(0).at(1).toInt(), 3);
    ASSERT_EQ(doubles.count(), 1);
    EXPECT_EQ(doubles.at(0).at(1).toInt(), 1);
}

TEST_F(GridCellTest, ColumnWidthsAreKeptInCharacterUnits)
{
    grid.SetColWidth(1, 7.87);
    grid.SetColWidth(2, 28.5);
    EXPECT_DOUBLE_EQ(grid.ColWidth(1), 7.87);
    EXPECT_DOUBLE_EQ(grid.ColWidth(2), 28.5);
    // View column 1 is grid column 2, and its pixel width is the character width times UnitPixels.
    EXPECT_NEAR(grid.columnWidth(1), 28.5 * grid.UnitPixels(), 1.0);

    grid.SetColHidden(2, true);
    EXPECT_DOUBLE_EQ(grid.ColWidth(2), 28.5);
    grid.SetColHidden(2, false);
    EXPECT_NEAR(grid.columnWidth(1), 28.5 * grid.UnitPixels(), 1.0);
}

TEST_F(GridCellTest, MaxTextColWidthFollowsTheFont)
{
    SetGridCell(grid, QStringLiteral("A rather long commodity name"), QString(), 1, 1);
    SetGridCell(grid, QStringLiteral("1"), QString(), 1, 2);
    grid.SetFontSize(12);
    const double wide = grid.MaxTextColWidth(1);
    // The long name measures wider than one digit, and the smaller font shrinks it, so the measure
    // follows the current font size.
    EXPECT_GT(wide, grid.MaxTextColWidth(2));
    grid.SetFontSize(8);
    EXPECT_LT(grid.MaxTextColWidth(1), wide);
}

// The last column of a filling grid is never narrower than its widest text,
// however its cells change: a longer text widens it at once, rows that come
// or go and a new font measure it again.
TEST_F(GridCellTest, AFillingLastColumnKeepsRoomForItsWidestText)
{
    grid.resize(300, 200);
    grid.SetLastColFills(true);
    auto widthOfLast = [&] { return grid.columnWidth(4); };
    auto textPx = [&](const QString& text) { return int(QFontMetricsF(grid.font()).horizontalAdvance(text)); };
    const QString longer = QStringLiteral("Transmission is incomplete - no answer within 30 s, then again");
    SetGridCell(grid, QStringLiteral("short"), QString(), 2, 5);
    SetGridCell(grid, longer, QString(), 7, 5);
    EXPECT_GE(widthOfLast(), textPx(longer));
    SetGridCell(grid, longer + longer, QString(), 3, 5);
    EXPECT_GE(widthOfLast(), textPx(longer + longer));
    // Growing to 12 rows must keep the width already reached.
    grid.SetMaxRows(12);
    EXPECT_GE(widthOfLast(), textPx(longer + longer));
    QFont bigger = grid.font();
    bigger.setPointSizeF(bigger.pointSizeF() * 2);
    grid.setFont(bigger);
    // One more write after doubling the font makes the column be measured again. It must not drop
    // below the text's width at the old size.
    SetGridCell(grid, QStringLiteral("x"), QString(), 1, 5);
    EXPECT_GE(widthOfLast(), textPx(longer + longer));
}

TEST_F(GridCellTest, ListsAreReadOnlyUnlessMadeEditable)
{
    const QModelIndex at = grid.Model()->index(0, 0);
    EXPECT_FALSE(grid.Model()->flags(at) & Qt::ItemIsEditable);
    grid.Model()->SetEditable(true);
    EXPECT_TRUE(grid.Model()->flags(at) & Qt::ItemIsEditable);
    // With editing on, setData writes through, and model index 0,0 is grid cell 1,1.
    EXPECT_TRUE(grid.Model()->setData(at, QStringLiteral("typed")));
    EXPECT_EQ(cell(1, 1), "typed");
}

} // namespace
