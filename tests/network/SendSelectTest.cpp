// Marked items send over TCP/IP: which items each scale gets, which marks
// are cleared after a full, a partly failed and a closed run.
#include "NetworkTestSupport.h"

#include "grid/SpreadGrid.h"
#include "network/SendSelectProcessWindow.h"
#include "network/NetworkSendSelectWindow.h"

#include <QPushButton>

using simscale::Fault;
using simscale::FrameRule;
using simscale::Kind;

namespace {

class SendSelectTest : public NetworkWindowTest {
protected:
    // Opens the marked-item list and presses send. The list then gives way to the process window,
    // which is returned.
    SendSelectProcessWindow* SendMarked()
    {
        auto* list = OpenChild<NetworkSendSelectWindow>(ChildForm::NetworkSendSelect);
        EXPECT_NE(list, nullptr);
        list->findChild<QPushButton*>("cmdSend")->click();
        auto* w = qobject_cast<SendSelectProcessWindow*>(main->ChildWindow());
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Rows and columns count from 1.
    static QString Cell(SendSelectProcessWindow* w, int row, int col) { return w->Grid().Model()->CellText(row, col); }
};

TEST_F(SendSelectTest, EachScaleGetsTheMarkedItemsOfItsDepartmentAndTheMarksAreCleared)
{
    AddDepartment("  1", "MEAT");
    AddDepartment("  2", "FISH");
    InsertItem(10, "BEEF", "  1");
    InsertItem(20, "TUNA", "  2");
    // The fourth argument " " leaves this item unmarked, so no scale gets it.
    InsertItem(30, "NOT MARKED", "  1", " ");
    // The "  0" scale takes marked items of every department; the meat scale takes only department
    // 1.
    NetScale& all = AddScale("  0");
    NetScale& meat = AddScale("  1");
    SendSelectProcessWindow* w = SendMarked();
    EXPECT_EQ(w->windowTitle(), "PLU Data Select Send(PC => Scale)");
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    EXPECT_TRUE(MenusEnabled());
    EXPECT_EQ(all.Plus(), (QList<qint64>{10, 20}));
    EXPECT_EQ(meat.Plus(), (QList<qint64>{10}));
    // This window has four columns, so its status text is in column 4, not 5 as in send-all.
    EXPECT_EQ(w->Grid().MaxCols(), 4);
    EXPECT_EQ(Cell(w, 1, 4), "Transmission is completed");
    EXPECT_EQ(Cell(w, 2, 4), "Transmission is completed");
    // All three marks are cleared, the unmarked item's included, after a fully completed run.
    EXPECT_EQ(Marks(), (QStringList{" ", " ", " "}));
}

TEST_F(SendSelectTest, AFailedScaleLeavesTheItemsItWasToGetMarked)
{
    AddDepartment("  1", "MEAT");
    AddDepartment("  2", "FISH");
    InsertItem(5, "BREAD", "  0");
    InsertItem(10, "BEEF", "  1");
    InsertItem(20, "TUNA", "  2");
    NetScale& meat = AddScale("  1");
    NetScale& fish = AddScale("  2");
    fish.tcp->ignoreConnections();
    ASSERT_TRUE(WaitUntil([&] { return fish.tcp->isIgnoringConnections(); }));
    SendSelectProcessWindow* w = SendMarked();
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is incomplete");
    // The meat scale gets 5 (department "  0") and 10.
    EXPECT_EQ(meat.Plus(), (QList<qint64>{5, 10}));
    EXPECT_EQ(Cell(w, 1, 4), "Transmission is completed");
    EXPECT_EQ(Cell(w, 2, 4), "Connect Error - no connection within 2 s");
    // 10 reached the only scale that was to get it; 5 and 20 did not reach
    // the fish scale.
    EXPECT_EQ(Marks(), (QStringList{"O", " ", "O"}));
}

TEST_F(SendSelectTest, ARefusingScaleEndsWithItsTextAndKeepsTheMarks)
{
    AddDepartment("  1", "MEAT");
    InsertItem(10, "BEEF", "  1");
    NetScale& s = AddScale("  1");
    s.sim->misbehave(FrameRule{.on = Kind::Plu, .fault = Fault::Nak, .times = -1});
    SendSelectProcessWindow* w = SendMarked();
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is incomplete");
    // The refusal text here reads "incompleted." and differs from the send-all window's wording.
    EXPECT_EQ(Cell(w, 1, 4), "Transmission is incompleted. - refused by the scale");
    EXPECT_EQ(Marks(), (QStringList{"O"}));
}

TEST_F(SendSelectTest, NothingMarkedSaysSoAtOnce)
{
    AddDepartment("  1", "MEAT");
    // The only item is unmarked, so there is nothing to send.
    InsertItem(10, "BEEF", "  1", " ");
    AddScale("  1");
    SendSelectProcessWindow* w = SendMarked();
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed.");
    EXPECT_EQ(Cell(w, 1, 4), "Data is Empty.");
    EXPECT_TRUE(MenusEnabled());
}

TEST_F(SendSelectTest, ClosingMidRunClearsOnlyWhatWasDelivered)
{
    AddDepartment("  1", "MEAT");
    InsertItem(1, "A", "  1");
    InsertItem(2, "B", "  1");
    InsertItem(3, "C", "  1");
    NetScale& s = AddScale("  1");
    // Silence from the second PLU on means only item 1 is delivered.
    s.sim->misbehave(FrameRule{.on = Kind::Plu, .nth = 1, .fault = Fault::Silent, .times = -1});
    SendMarked();
    // Three frames (ENQ, PLU 1, PLU 2) mean the link is waiting on item 2 when the window closes.
    ASSERT_TRUE(WaitUntil([&] { return s.sim->frames().size() >= 3; }));
    main->CloseChildWindow();
    EXPECT_TRUE(MenusEnabled());
    // Only item 1's mark is cleared; items 2 and 3 keep theirs.
    EXPECT_EQ(Marks(), (QStringList{" ", "O", "O"}));
    EXPECT_TRUE(WaitUntil([&] { return !s.tcp->isConnected(); }));
    // No time-out box follows the close.
    EXPECT_EQ(MessageCount(), 0);
}

} // namespace
