/*
 * Checks row insertion and deletion within a fixed row count, and a title row built for an export
 * and then removed. It also checks ExportToExcel: the workbook is opened with the unzip tool, and
 * its workbook, shared-strings and sheet parts are searched for the expected XML. A failed export
 * must leave a former file unchanged. Each test starts from a grid of 2 columns and 4 rows, with
 * r1 to r4 in column 1.
 */
#include "grid/CellFormat.h"
#include "grid/SpreadGrid.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

class GridRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.SetMaxCols(2);
        grid.SetMaxRows(4);
        for (int r = 1; r <= 4; ++r)
            SetGridCell(grid, QStringLiteral("r%1").arg(r), QString(), r, 1);
    }
    // Reads through CellText, which leaves the cell pointer where it is.
    QStringList column1()
    {
        QStringList texts;
        for (int r = 1; r <= grid.MaxRows(); ++r)
            texts << grid.Model()->CellText(r, 1);
        return texts;
    }

    TestEnv env;
    SpreadGrid grid;
};

TEST_F(GridRowsTest, InsertMovesRowsDownWithinTheGrid)
{
    grid.SetRow(2);
    // Column -1 addresses every column of row 2.
    grid.SetCol(-1);
    grid.InsertRows();
    EXPECT_EQ(grid.MaxRows(), 4);
    // The row count stays 4, so the blank row at 2 pushes r4 out of the grid.
    EXPECT_EQ(column1(), QStringList({"r1", "", "r2", "r3"}));
}

TEST_F(GridRowsTest, DeleteMovesRowsUpAndBlanksTheEnd)
{
    grid.SetRow(1);
    grid.DeleteRows();
    EXPECT_EQ(grid.MaxRows(), 4);
    // Rows move up and the freed last row is blank, while the count stays 4.
    EXPECT_EQ(column1(), QStringList({"r2", "r3", "r4", ""}));
}

TEST_F(GridRowsTest, TitleRowForAnExportComesAndGoes)
{
    // One more row, titles copied into a new row 1, then that row removed
    // again.
    grid.Model()->SetColumnTitles({"Group Code", "Unit Price"});
    grid.Model()->SetColumnFormat(2, {GridColumnFormat::Kind::Number, 2});
    SetGridCell(grid, QStringLiteral("12.5"), QString(), 1, 2);
    // Makes row 3 active (column comes first) so the end can check it is back there.
    grid.SetActiveCell(1, 3);

    // The grid grows by one row first, so inserting at row 1 pushes nothing out.
    grid.SetMaxRows(grid.MaxRows() + 1);
    grid.SetRow(1);
    grid.SetCol(-1);
    grid.InsertRows();
    // The titles go in as plain text, so "Unit Price" stays a title in the two-decimal column, as
    // checked below.
    grid.SetCellTypePlainText();
    for (int c = 1; c <= grid.MaxCols(); ++c) {
        grid.SetRow(0);
        grid.SetCol(c);
        const QString title = grid.Text();
        grid.SetRow(1);
        grid.SetText(title);
    }
    EXPECT_EQ(grid.Model()->CellText(1, 2), "Unit Price"); // a plain text cell in a number column
    EXPECT_EQ(grid.Model()->CellText(2, 2), "12.50");
    EXPECT_EQ(column1(), QStringList({"Group Code", "r1", "r2", "r3", "r4"}));

    grid.SetRow(1);
    grid.SetCol(-1);
    grid.DeleteRows();
    grid.SetMaxRows(grid.MaxRows() - 1);
    EXPECT_EQ(column1(), QStringList({"r1", "r2", "r3", "r4"}));
    EXPECT_EQ(grid.Model()->CellText(1, 2), "12.50");
    // After the title row came and went, the active row is 3 again.
    EXPECT_EQ(grid.ActiveRow(), 3);
}

// The text of one part of a workbook, through the unzip tool.
QString WorkbookPart(const QString& file, const QString& part)
{
    QProcess unzip;
    // unzip -p writes the named part to standard output. After waiting up to ten seconds, that
    // output is read back as UTF-8.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    unzip.waitForFinished(10000);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

TEST_F(GridRowsTest, ExportWritesTextAndNumberCells)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "no unzip to look into the workbook";
    grid.Model()->SetColumnFormat(2, {GridColumnFormat::Kind::Number, 2});
    SetGridCell(grid, QStringLiteral("Ali'nin \u015Eeker"), QString(), 2, 1);
    SetGridCell(grid, QStringLiteral("  12.5"), QString(), 2, 2);
    grid.SetColHidden(2, true); // hidden columns are exported too

    const QString file = env.home() + "/list.xls";
    const QString log = env.home() + "/export.log";
    ASSERT_TRUE(grid.ExportToExcel(file, "Sheet1", log));
    // No leftover .part file remains beside the finished workbook.
    EXPECT_FALSE(QFile::exists(file + ".part"));

    const QString book = WorkbookPart(file, "xl/workbook.xml");
    EXPECT_TRUE(book.contains("name=\"Sheet1\"")) << book.toStdString();
    const QString strings = WorkbookPart(file, "xl/sharedStrings.xml");
    // The apostrophe may be written escaped or plain, and either form is accepted.
    EXPECT_TRUE(strings.contains(QStringLiteral("Ali&apos;nin \u015Eeker")) || strings.contains(QStringLiteral("Ali'nin \u015Eeker")))
        << strings.toStdString();
    EXPECT_TRUE(strings.contains("r4"));
    const QString sheet = WorkbookPart(file, "xl/worksheets/sheet1.xml");
    // "  12.5" in the two-decimal column is stored as the number 12.5 with style 1, not as the
    // text 12.50 the grid shows.
    EXPECT_TRUE(sheet.contains("<c r=\"B2\" s=\"1\"><v>12.5</v></c>")) << sheet.toStdString();
    EXPECT_FALSE(sheet.contains("r=\"B1\"")); // empty cells are left out

    QFile logFile(log);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(logFile.readAll().contains(": OK"));
}

TEST_F(GridRowsTest, ExportGivenTitlesPutsThemAboveTheRowsAndLeavesTheGridAsItIs)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "no unzip to look into the workbook";
    grid.Model()->SetColumnTitles({"Group Code", "Unit Price"});
    grid.Model()->SetColumnFormat(2, {GridColumnFormat::Kind::Number, 2});
    SetGridCell(grid, QStringLiteral("12.5"), QString(), 1, 2);
    grid.SetActiveCell(1, 3);

    const QString file = env.home() + "/list.xlsx";
    ASSERT_TRUE(grid.ExportToExcel(file, "Sheet1", QString(), {"Group Code", "Unit Price"}));

    const QString sheet = WorkbookPart(file, "xl/worksheets/sheet1.xml");
    const QString strings = WorkbookPart(file, "xl/sharedStrings.xml");
    EXPECT_TRUE(strings.contains("Group Code") && strings.contains("Unit Price")) << strings.toStdString();
    // With titles given, row 1 holds them as shared strings and every grid row moves one down.
    EXPECT_TRUE(sheet.contains("<c r=\"A1\" t=\"s\">")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<c r=\"B1\" t=\"s\">")) << sheet.toStdString(); // a title, not a number
    EXPECT_TRUE(sheet.contains("<c r=\"B2\" s=\"1\"><v>12.5</v></c>")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<c r=\"A5\" t=\"s\">")) << sheet.toStdString(); // r4 in the fifth row

    // The grid shown was never touched.
    EXPECT_EQ(grid.MaxRows(), 4);
    EXPECT_EQ(column1(), QStringList({"r1", "r2", "r3", "r4"}));
    EXPECT_EQ(grid.ActiveRow(), 3);
}

TEST_F(GridRowsTest, FailedExportLeavesTheFormerFile)
{
    const QString file = env.home() + "/list.xls";
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("former workbook");
    }
    // A sheet name with brackets fails the export. The former file keeps its bytes and no .part
    // file is left.
    EXPECT_FALSE(grid.ExportToExcel(file, "Bad[Name]"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "former workbook");
    EXPECT_FALSE(QFile::exists(file + ".part"));

    // A folder that does not exist also fails the export.
    EXPECT_FALSE(grid.ExportToExcel(env.home() + "/no such folder/list.xls", "Sheet1"));
}

} // namespace
