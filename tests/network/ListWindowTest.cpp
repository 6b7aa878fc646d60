// The scale selection and item marking windows: order, the walking Select
// and Clear, All Select and All Clear, the double click.
#include "NetworkTestSupport.h"

#include "db/DataAccess.h"
#include "desktop/ReportedDataAccess.h"
#include "grid/SpreadGrid.h"
#include "network/NetworkSendSelectWindow.h"
#include "network/ScaleSelectWindow.h"
#include "tests/support/MainWindowSupport.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Reads the selection flags straight from the ScaleName table, so each check judges what was
// stored and not what the grid shows.
class ListWindowTest : public NetworkWindowTest {
protected:
    QStringList Selected()
    {
        QStringList flags;
        auto rs = OpenRecordset("SELECT cSelectS FROM ScaleName ORDER BY cIPAddre");
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            flags << rs->Text("cSelectS");
        return flags;
    }
    static void Click(QWidget* w, const char* name) { w->findChild<QPushButton*>(name)->click(); }
    // Row 0 is the title row; data rows start at 1.
    static QString Cell(MarkListWindow* w, int row, int col) { return w->Grid().Model()->CellText(row, col); }
};

TEST_F(ListWindowTest, ScalesAreListedByDepartmentOrAddressAndMarkedOneByOne)
{
    AddDepartment("  1", "MEAT");
    AddScaleRow("127.0.0.3", "5000", "  2", false);
    AddScaleRow("127.0.0.2", "5000", "  1", true);
    AddScaleRow("127.0.0.4", "5000", "  1", false);
    auto* w = OpenChild<ScaleSelectWindow>(ChildForm::ScaleSelect);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Select Scale");
    EXPECT_EQ(w->RowCount(), 3);
    // The default order puts department 1 first: .2 and .4 take rows 1 and 2, and .3 (department
    // 2) takes row 3.
    EXPECT_EQ(Cell(w, 1, 3), "127.0.0.2");
    EXPECT_EQ(Cell(w, 1, 2), "MEAT");
    EXPECT_EQ(Cell(w, 1, 4), "Communication");
    EXPECT_EQ(Cell(w, 2, 3), "127.0.0.4");
    EXPECT_EQ(Cell(w, 3, 2), "");  // department 2 is not registered
    EXPECT_EQ(Cell(w, 3, 4), "Not Communication");

    w->findChild<QRadioButton*>("optOrder_1")->setChecked(true);
    // optOrder_1 sorts by address, which moves .3 up to row 2.
    EXPECT_EQ(Cell(w, 2, 3), "127.0.0.3");

    // Select walks down and stays on the last row.
    Click(w, "cmdYMark");
    Click(w, "cmdYMark");
    Click(w, "cmdYMark");
    Click(w, "cmdNMark");
    EXPECT_EQ(w->CurrentRow(), 3);
    EXPECT_EQ(Selected(), (QStringList{"1", "1", "0"}));

    emit w->Grid().DblClick(1, 2);
    EXPECT_EQ(Selected(), (QStringList{"1", "0", "0"}));
    emit w->Grid().DblClick(1, 2);
    EXPECT_EQ(Selected(), (QStringList{"1", "1", "0"}));
    emit w->Grid().DblClick(1, 0);  // the title row changes nothing
    EXPECT_EQ(Selected(), (QStringList{"1", "1", "0"}));

    Click(w, "cmdAllYMark");
    EXPECT_EQ(Selected(), (QStringList{"1", "1", "1"}));
    Click(w, "cmdAllNMark");
    EXPECT_EQ(Selected(), (QStringList{"0", "0", "0"}));
    // The Communication column follows the flag, so All Clear turns row 1 back to Not
    // Communication.
    EXPECT_EQ(Cell(w, 1, 4), "Not Communication");
    Click(w, "cmdCancel");
    EXPECT_TRUE(WaitUntil([&] { return main->ChildWindow() == nullptr; }));
}

TEST_F(ListWindowTest, ItemsAreListedAndMarkedAndSendOpensTheMarkedSend)
{
    // Three items with marks blank, blank and X, inserted out of number order, test the list's
    // order and that an X is turned into O.
    InsertItem(3, "PEAR", "  0", " ");
    InsertItem(1, "APPLE", "  0", " ");
    InsertItem(2, "FIG", "  0", "X");
    auto* w = OpenChild<NetworkSendSelectWindow>(ChildForm::NetworkSendSelect);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->RowCount(), 3);
    EXPECT_EQ(Cell(w, 1, 3), "APPLE");
    EXPECT_EQ(Cell(w, 1, 7), "1.50");
    EXPECT_EQ(Cell(w, 1, 9), "0.005");
    EXPECT_EQ(Cell(w, 1, 4), " ");

    w->findChild<QRadioButton*>("optOrder_1")->setChecked(true);
    EXPECT_EQ(Cell(w, 1, 3), "APPLE");
    EXPECT_EQ(Cell(w, 2, 3), "FIG");
    w->findChild<QRadioButton*>("optOrder_0")->setChecked(true);

    // Select marks the current row with O and moves down to row 2.
    Click(w, "cmdYMark");
    EXPECT_EQ(w->CurrentRow(), 2);
    EXPECT_EQ(Marks(), (QStringList{"O", "X", " "}));
    emit w->Grid().DblClick(1, 2);  // any mark but "O" becomes "O"
    EXPECT_EQ(Marks(), (QStringList{"O", "O", " "}));
    emit w->Grid().DblClick(1, 2);
    EXPECT_EQ(Marks(), (QStringList{"O", " ", " "}));
    Click(w, "cmdAllYMark");
    EXPECT_EQ(Marks(), (QStringList{"O", "O", "O"}));
    Click(w, "cmdAllNMark");
    EXPECT_EQ(Marks(), (QStringList{" ", " ", " "}));
    // Column 1 shows the item's mark, blank after All Clear.
    EXPECT_EQ(Cell(w, 1, 1), " ");

    // Send opens the process window for the marked items in the child area.
    Click(w, "cmdSend");
    EXPECT_EQ(main->ChildWindow()->objectName(), "frmSendSelProcess");
}

} // namespace

namespace {

// With the communication type TCP/IP the main window's commands open the
// network windows.
TEST_F(ListWindowTest, TheNetworkMenusOpenTheNetworkWindows)
{
    // Each menu command is paired with the object name of the child window it must open under
    // TCP/IP.
    const std::pair<const char*, const char*> commands[] = {
        {"mnu_File_Select", "frmSelScale"},           {"mnu_Trans_Item_Select", "frmSendSelectTCP"},
        {"mnu_Trans_All", "frmSendAllTCP"},           {"mnu_Trans_Label", "frmLabelSendTCP"},
        {"mnu_Receive_Data", "frmReceiveAllTCP"},
    };
    for (const auto& [command, window] : commands) {
        main->MenuAction(command)->trigger();
        ASSERT_NE(main->ChildWindow(), nullptr) << command;
        EXPECT_EQ(main->ChildWindow()->objectName(), window) << command;
    }
    // The version command does not open a child window; it goes through the seam as a modal
    // dialog, which is why the seam's last call is checked.
    main->MenuAction("mnu_File_Version")->trigger();
    ASSERT_FALSE(env.seam().calls().empty());
    EXPECT_EQ(env.seam().calls().back().kind, "modal");
    EXPECT_EQ(env.seam().calls().back().objectName, "frmVersionTCP");
}

} // namespace

// Each network window takes the whole child area of a 1024 x 768 screen and
// shows every control of its own there.
TEST_F(ListWindowTest, EveryWindowFillsTheChildAreaOfA1024By768ScreenWithNothingCutOff)
{
    // The font object lives for the whole test, so every window is laid out with it while its size
    // is checked.
    const LaptopDesktopFont font;
    AddDepartment("  0", "All Depart");
    InsertItem(1, "BREAD");
    AddScale("  0");
    SizeAsOnScreen(*main, {1024, 768}, 0);
    ExpectChildWindowsFillTheArea(*main, {ChildForm::ScaleSelect, ChildForm::NetworkSendSelect, ChildForm::NetworkSendAll,
                                          ChildForm::NetworkLabelSend, ChildForm::NetworkReceive});
}
