// The desktop's copy and select-all keys in a grid and in a text box inside
// the main window, whose menus carry Ctrl+C (DB Compact) and Ctrl+A (About):
// the focused control that uses the key gets it; elsewhere the menu does.
// And column titles that always fit their columns.
#include "core/ProgramSettings.h"
#include "db/DataAccess.h"
#include "grid/SpreadGrid.h"
#include "mainwindow/ChildWindows.h"
#include "mainwindow/MainWindow.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// The item selection list; this test program registers its own
// stand-in list window for it.
constexpr ChildForm kChildCode = ChildForm::SerialSendSelect;

class GridKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings().iniPath = env.home() + "/Qel.ini";
        Settings().communicationType = "RS232C";
        RegisterChildForm(kChildCode, [](Session&) {
            auto* w = new QWidget;
            auto* grid = new SpreadGrid(w);
            grid->setObjectName("grid");
            grid->SetMaxCols(3);
            grid->SetMaxRows(2);
            const QStringList cells{"a", "b", "c", "d", "e", "f"};
            for (int i = 0; i < cells.size(); ++i)
                grid->Model()->SetCellText(i / 3 + 1, i % 3 + 1, cells[i]);
            auto* edit = new QLineEdit("typed text", w);
            edit->setObjectName("edit");
            auto* button = new QPushButton("OK", w);
            button->setObjectName("button");
            auto* layout = new QVBoxLayout(w);
            layout->addWidget(grid);
            layout->addWidget(edit);
            layout->addWidget(button);
            return w;
        });
        new MainWindow;
        ShownMainWindow()->Load();
        ShownMainWindow()->show();
        ShownMainWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ShownMainWindow()));
        ASSERT_TRUE(OpenChildForm(ShownMainWindow()->DbSession(), kChildCode));
        child = ShownMainWindow()->ChildWindow();
        ASSERT_NE(child, nullptr);
        grid = child->findChild<SpreadGrid*>("grid");
        edit = child->findChild<QLineEdit*>("edit");
        env.seam().clear();
    }
    void TearDown() override
    {
        delete ShownMainWindow();
    }
    // The key pressed in the focused widget: what the menus did of it.
    QString Press(QWidget* focus, Qt::Key key)
    {
        focus->setFocus();
        EXPECT_TRUE(WaitUntil([&] { return focus->hasFocus(); }, 2000));
        env.seam().clear();
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(focus, key, Qt::ControlModifier);
        if (env.seam().calls().empty())
            return "nothing";
        const SeamCall& call = env.seam().calls().front();
        return call.kind == "modal" ? call.objectName : call.kind;
    }

    TestEnv env;
    QWidget* child = nullptr;
    SpreadGrid* grid = nullptr;
    QLineEdit* edit = nullptr;
};

TEST_F(GridKeysTest, CopyAndSelectAllBelongToTheFocusedControl)
{
    // The block of the first two columns of both rows is selected.
    grid->selectionModel()->select(
        QItemSelection(grid->Model()->index(0, 0), grid->Model()->index(1, 1)), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(Press(grid, Qt::Key_C), "nothing");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a\tb\nd\te");

    EXPECT_EQ(Press(grid, Qt::Key_A), "nothing");
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), 6);
    EXPECT_EQ(grid->SelectedText(), "a\tb\tc\nd\te\tf");

    edit->setSelection(0, 5);
    EXPECT_EQ(Press(edit, Qt::Key_C), "nothing");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "typed");
    EXPECT_EQ(Press(edit, Qt::Key_A), "nothing");
    EXPECT_EQ(edit->selectedText(), "typed text");
    EXPECT_EQ(edit->text(), "typed text");
}

TEST_F(GridKeysTest, ControlsWithoutUseForTheKeysLeaveThemToTheMenus)
{
    auto* button = child->findChild<QPushButton*>("button");
    EXPECT_EQ(Press(button, Qt::Key_C), "open"); // DB Compact asks for a database first
    EXPECT_EQ(Press(button, Qt::Key_A), "frmAbout");
}

TEST_F(GridKeysTest, CopyTakesTheActiveCellWhenNothingIsSelectedAndLeavesHiddenColumnsOut)
{
    grid->SetActiveCell(3, 2);
    grid->clearSelection();
    EXPECT_EQ(grid->SelectedText(), "f");
    grid->SetColHidden(2, true);
    grid->selectAll();
    EXPECT_EQ(grid->SelectedText(), "a\tc\nd\tf");
}

// Whatever width a column is given or dragged to, its title fits.
TEST(GridTitleTest, AColumnIsNeverNarrowerThanItsTitle)
{
    TestEnv env;
    SpreadGrid grid;
    grid.SetMaxCols(3);
    grid.SetMaxRows(2);
    grid.Model()->SetColumnTitles({"Selected", "Unit Price", "Commodity-1"});
    auto needs = [&](int col) {
        const int margin = grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid.horizontalHeader());
        return grid.horizontalHeader()->fontMetrics().horizontalAdvance(grid.Model()->ColumnTitle(col)) + 2 * margin;
    };
    grid.SetColWidth(1, 1.0);                    // given too narrow
    grid.horizontalHeader()->resizeSection(1, 5); // dragged too narrow
    grid.SetColWidth(3, 60);                     // wide enough by itself
    WaitUntil([&] { return grid.columnWidth(1) >= needs(2); }, 2000);
    for (int col = 1; col <= 3; ++col)
        EXPECT_GE(grid.columnWidth(col - 1), needs(col)) << col;
    EXPECT_NEAR(grid.columnWidth(2), 60 * grid.UnitPixels(), 1.0);
    EXPECT_DOUBLE_EQ(grid.ColWidth(1), 1.0); // the width asked for is kept for printing

    grid.Model()->SetColumnTitle(3, QString(200, u'W')); // a later, longer title widens its column
    EXPECT_GE(grid.columnWidth(2), needs(3));
}

} // namespace
