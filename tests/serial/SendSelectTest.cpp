// Item selection grid and the send of the marked items.
#include "SerialTestSupport.h"

#include "db/DataAccess.h"
#include "desktop/ReportedDataAccess.h"
#include "grid/SpreadGrid.h"
#include "serial/SendSelectWindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

using simscale::Fault;
using simscale::FrameRule;
using simscale::Kind;

namespace {

// Fixture for the selection window. Items are inserted with a mark, and marks are read back from
// the database by PLU.
class SendSelectTest : public SerialWindowTest {
protected:
    // The second name is always NULL. The item code, price and tare can be changed to test how the
    // grid shows them.
    void InsertItem(int plu, const QString& name1, const QString& mark, const QString& itemCode = "   123",
                    const QString& price = "   150", const QString& tare = "    5")
    {
        Exec("INSERT INTO ItemMaster (cPluNumb, cItmNam1, cItmNam2, cGroupCo, cItmCode, cUnitPri, cShelfDt, "
             "cNativeC, cTareWei, cTitleNo, cShelfTm, cDatePrn, cImageNo, cDepartC, cSelectF) "
             "VALUES (?, ?, NULL, ' 1', ?, ?, '  3', '  0', ?, ' 0', ' 0', '0', ' 0', '  0', ?)",
             {QString(PadLeft(QByteArray::number(plu), 5)), name1, itemCode, price, tare, mark});
    }
    // The record has a single name line because name2 is NULL. It matches only items inserted with
    // the default item code, price and tare.
    static QByteArray ItemRecord(int plu, const QByteArray& name1)
    {
        return SerialRecord("00", QByteArray(" 1") + "   " + PadLeft(QByteArray::number(plu), 5) + "  " +
                                      "   150" + "   123" + "  0" + "  3" + "  0" + "    5" + "00" +
                                      PadRight(name1, 28));
    }
    QString Mark(int plu)
    {
        auto rs = OpenRecordset("SELECT cSelectF FROM ItemMaster WHERE Val(cPluNumb) = ?", {plu});
        if (!rs || rs->RecordCount() == 0)
            return "<none>";
        rs->MoveFirst();
        return rs->Text("cSelectF");
    }
    SendSelectWindow* Open()
    {
        auto* w = OpenChild<SendSelectWindow>(ChildForm::SerialSendSelect);
        EXPECT_NE(w, nullptr);
        return w;
    }
    static QPushButton* Button(SendSelectWindow* w, const char* name) { return w->findChild<QPushButton*>(name); }
    // Rows and columns are counted from 1, and column 1 holds the mark.
    static QString Cell(SendSelectWindow* w, int row, int col) { return w->Grid().Model()->CellText(row, col); }
};

TEST_F(SendSelectTest, TheListShowsEveryItemWithItsMark)
{
    InsertItem(12, "APPLE", "O", "   123", "  1250", "   25");
    InsertItem(3, "PEAR", " ");
    SendSelectWindow* w = Open();
    EXPECT_EQ(w->windowTitle(), "PLU Data Select Send(PC => Scale)");
    EXPECT_EQ(w->RowCount(), 2);
    // In the default order PLU 3 comes first, so row 1 shows "    3".
    EXPECT_EQ(Cell(w, 1, 2), "    3");
    EXPECT_EQ(Cell(w, 2, 1), "O");
    // Price "  1250" shows as "12.50", and tare "   25" shows as "0.025".
    EXPECT_EQ(Cell(w, 2, 7), "12.50");
    EXPECT_EQ(Cell(w, 2, 9), "0.025");
    EXPECT_EQ(Cell(w, 2, 4), " "); // a NULL name line shows one blank
}

TEST_F(SendSelectTest, MarkingCommandsWriteTheMarksAndMoveOn)
{
    for (int plu : {1, 2, 3})
        InsertItem(plu, QString("ITEM%1").arg(plu), " ");
    SendSelectWindow* w = Open();
    // The mark command marks the current row and moves to the next one.
    Button(w, "cmdYMark")->click();
    EXPECT_EQ(Mark(1), "O");
    EXPECT_EQ(w->CurrentRow(), 2);
    Button(w, "cmdYMark")->click();
    Button(w, "cmdYMark")->click();
    EXPECT_EQ(Mark(3), "O");
    EXPECT_EQ(w->CurrentRow(), 3); // stays on the last row
    Button(w, "cmdNMark")->click();
    EXPECT_EQ(Mark(3), " ");

    // The second argument is the row: a double click toggles the mark of the item in row 2.
    emit w->Grid().DblClick(1, 2);
    EXPECT_EQ(Mark(2), " ");
    emit w->Grid().DblClick(1, 2);
    EXPECT_EQ(Mark(2), "O");

    Button(w, "cmdAllNMark")->click();
    EXPECT_EQ(QStringList({Mark(1), Mark(2), Mark(3)}), QStringList({" ", " ", " "}));
    Button(w, "cmdAllYMark")->click();
    // Marking everything is checked in the grid, where clearing everything was checked in the
    // database.
    EXPECT_EQ(QStringList({Cell(w, 1, 1), Cell(w, 2, 1), Cell(w, 3, 1)}), QStringList({"O", "O", "O"}));
}

TEST_F(SendSelectTest, AllSelectAndAllClearMarkEveryItemInTheListAndTheDatabase)
{
    InsertItem(3, "CHERRY", " ");
    InsertItem(1, "APPLE", "O");
    InsertItem(2, "BANANA", " ");
    // A NULL mark is still set and cleared by the all-mark commands.
    Exec("UPDATE ItemMaster SET cSelectF = NULL WHERE Val(cPluNumb) = 2");
    SendSelectWindow* w = Open();
    // Sorting by name puts APPLE, BANANA, CHERRY in rows 1 to 3, which here matches PLUs 1 to 3.
    w->findChild<QRadioButton*>("optOrder_1")->setChecked(true); // by name: 1, 2, 3
    auto marks = [&] {
        return QStringList({Cell(w, 1, 1), Cell(w, 2, 1), Cell(w, 3, 1), Mark(1), Mark(2), Mark(3)});
    };
    Button(w, "cmdAllYMark")->click();
    EXPECT_EQ(marks(), QStringList({"O", "O", "O", "O", "O", "O"}));
    Button(w, "cmdAllNMark")->click();
    EXPECT_EQ(marks(), QStringList({" ", " ", " ", " ", " ", " "}));
    // A click on row 2 makes it current, so the mark command acts on BANANA alone.
    emit w->Grid().Click(1, 2);
    Button(w, "cmdYMark")->click(); // one item after all of them
    EXPECT_EQ(marks(), QStringList({" ", "O", " ", " ", "O", " "}));
    EXPECT_EQ(QStringList({Cell(w, 1, 3), Cell(w, 2, 3), Cell(w, 3, 3)}), QStringList({"APPLE", "BANANA", "CHERRY"}));
}

TEST_F(SendSelectTest, AllSelectOnAnEmptyListMarksNoBlankRow)
{
    SendSelectWindow* w = Open();
    Button(w, "cmdAllYMark")->click();
    EXPECT_EQ(w->RowCount(), 0);
    // With no rows, reading row 1 gives an empty string, not a blank mark.
    EXPECT_EQ(Cell(w, 1, 1), "");
}

TEST_F(SendSelectTest, EveryColumnTitleFitsItsColumn)
{
    InsertItem(1, "APPLE", "O");
    SendSelectWindow* w = Open();
    SpreadGrid& grid = w->Grid();
    // A title fits only with the header margin on both sides. Header sections are counted from 0,
    // grid columns from 1.
    const int margin = grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid.horizontalHeader());
    for (int col = 1; col <= grid.MaxCols(); ++col) {
        if (grid.ColHidden(col))
            continue;
        const QString title = grid.Model()->ColumnTitle(col);
        EXPECT_GE(grid.horizontalHeader()->sectionSize(col - 1),
                  grid.horizontalHeader()->fontMetrics().horizontalAdvance(title) + 2 * margin)
            << title.toStdString();
    }
}

TEST_F(SendSelectTest, SelectActsOnTheRowOfTheChosenOrder)
{
    InsertItem(1, "CHERRY", " ");
    InsertItem(2, "APPLE", " ");
    InsertItem(3, "BANANA", " ");
    SendSelectWindow* w = Open();
    w->findChild<QRadioButton*>("optOrder_1")->setChecked(true);
    // After sorting by name, row 1 is APPLE (PLU 2) and row 3 is CHERRY (PLU 1).
    EXPECT_EQ(Cell(w, 1, 3), "APPLE");
    emit w->Grid().Click(1, 3);
    Button(w, "cmdYMark")->click();
    // The mark lands on PLU 1, the item in row 3 of the name order, not on PLU 3.
    EXPECT_EQ(Mark(1), "O"); // CHERRY stands in row 3 by name
    EXPECT_EQ(Cell(w, 3, 1), "O");
}

TEST_F(SendSelectTest, TheMarkedItemsGoOutInPluOrderAndLoseTheirMarks)
{
    InsertItem(7, "SEVEN", "O");
    InsertItem(2, "TWO", "O");
    InsertItem(4, "FOUR", " ");
    InsertItem(5, "FIVE", "O");
    SendSelectWindow* w = Open();
    // During this send Cancel is disabled too, unlike in the send-all window.
    Button(w, "cmdSend")->click();
    EXPECT_TRUE(MenusDisabled());
    EXPECT_FALSE(Button(w, "cmdYMark")->isEnabled());
    EXPECT_FALSE(Button(w, "cmdSend")->isEnabled());
    EXPECT_FALSE(Button(w, "cmdCancel")->isEnabled());
    EXPECT_FALSE(w->findChild<QRadioButton*>("optOrder_1")->isEnabled());
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed");

    Line line;
    // Marked items go out in PLU order (2, 5, 7), and the unmarked item 4 is skipped.
    for (auto [plu, name] : {std::pair{2, "TWO"}, std::pair{5, "FIVE"}, std::pair{7, "SEVEN"}})
        line.p(kEnq).s(kAck).p(ItemRecord(plu, name)).s(kAck);
    // The send closes with a single EOT.
    line.p(kEnq).s(kAck).p(kEot);
    EXPECT_TRUE(ConversationIs(line));
    EXPECT_EQ(QStringList({Mark(2), Mark(4), Mark(5), Mark(7)}), QStringList({" ", " ", " ", " "}));
    EXPECT_EQ(Cell(w, 4, 1), " "); // the list was reloaded
    // Both counters show " 3", padded to two characters, and the progress bar stops at 3.
    EXPECT_EQ(w->findChild<QLabel*>("Label2_4")->text(), " 3");
    EXPECT_EQ(w->findChild<QLabel*>("Label2_5")->text(), " 3");
    EXPECT_EQ(w->findChild<QProgressBar*>("ProgressBar1")->value(), 3);
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(Button(w, "cmdYMark")->isEnabled());
    EXPECT_TRUE(Button(w, "cmdCancel")->isEnabled());
    EXPECT_TRUE(PortFree(pty->slavePath()));
}

TEST_F(SendSelectTest, NothingMarkedSendsNothing)
{
    InsertItem(1, "ONE", " ");
    SendSelectWindow* w = Open();
    Button(w, "cmdSend")->click();
    // With nothing marked, the message comes at once and both counters read "0".
    EXPECT_EQ(LastMessage(), "The data is empty.");
    EXPECT_EQ(w->findChild<QLabel*>("Label2_4")->text(), "0");
    EXPECT_EQ(w->findChild<QLabel*>("Label2_5")->text(), "0");
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(PortFree(pty->slavePath()));
    WaitUntil([] { return false; }, 50);
    EXPECT_TRUE(scale.transcript().isEmpty());
}

TEST_F(SendSelectTest, ARefusalKeepsEveryMark)
{
    InsertItem(1, "ONE", "O");
    InsertItem(2, "TWO", "O");
    // nth = 1 makes the scale refuse the second record, after the first one was accepted.
    scale.misbehave(FrameRule{.on = Kind::Plu, .nth = 1, .fault = Fault::Refuse});
    SendSelectWindow* w = Open();
    Button(w, "cmdSend")->click();
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is incomplete\r\nCheck Scale Version.");
    EXPECT_EQ(LastIcon(), MsgIcon::Critical);
    Line line;
    line.p(kEnq).s(kAck).p(ItemRecord(1, "ONE")).s(kAck).p(kEnq).s(kAck).p(ItemRecord(2, "TWO")).s(kEot).p(kEot);
    EXPECT_TRUE(ConversationIs(line));
    // Every mark is kept, even the mark of the item the scale accepted.
    EXPECT_EQ(QStringList({Mark(1), Mark(2)}), QStringList({"O", "O"}));
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(Button(w, "cmdCancel")->isEnabled());
}

// A CR or LF behind the scale's answer that comes apart from it completes
// nothing and is not answered: every frame goes out once.
class SendSelectLateTailTest : public SendSelectTest, public ::testing::WithParamInterface<char> {};

TEST_P(SendSelectLateTailTest, ALineEndApartFromTheAnswerIsNotAnswered)
{
    InsertItem(1, "ONE", "O");
    InsertItem(2, "TWO", "O");
    AnswersEndApart(Kind::Enq, GetParam());
    AnswersEndApart(Kind::Plu, GetParam());
    Button(Open(), "cmdSend")->click();
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    // Each frame goes out exactly once, and the send closes with a single EOT.
    EXPECT_TRUE(ProgramSent(kEnq + ItemRecord(1, "ONE") + kEnq + ItemRecord(2, "TWO") + kEnq + kEot));
    EXPECT_EQ(scale.count(Kind::Plu), 2);
    EXPECT_EQ(QStringList({Mark(1), Mark(2)}), QStringList({" ", " "}));
}

INSTANTIATE_TEST_SUITE_P(CrAndLf, SendSelectLateTailTest, ::testing::Values('\r', '\n'));

TEST_F(SendSelectTest, ASilentScaleTimesOutWithOneEot)
{
    SetTimeout(kTestTimeoutMs);
    InsertItem(1, "ONE", "O");
    // The scale does not answer the second ENQ, the one sent after the only record.
    scale.misbehave(FrameRule{.on = Kind::Enq, .nth = 1, .fault = Fault::Silent});
    SendSelectWindow* w = Open();
    Button(w, "cmdSend")->click();
    ASSERT_TRUE(WaitForMessage());
    // Never before the time-out has passed since the scale's last bytes.
    EXPECT_GE(SilenceBeforeEndMs(), kTestTimeoutMs);
    EXPECT_EQ(LastMessage(), "Transmission is incomplete\r\nTime-Out");
    Line line;
    // After the time-out, the program sends one EOT straight after the unanswered ENQ.
    line.p(kEnq).s(kAck).p(ItemRecord(1, "ONE")).s(kAck).p(kEnq + kEot);
    EXPECT_TRUE(ConversationIs(line));
    // The mark is kept even though the record itself was ACKed.
    EXPECT_EQ(Mark(1), "O");
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(PortFree(pty->slavePath()));
    EXPECT_TRUE(w->findChild<QPushButton*>("cmdSend")->isEnabled());
}

TEST_F(SendSelectTest, ClosingTheWindowInTheMiddleStopsAndGivesTheMenusBack)
{
    InsertItem(1, "ONE", "O");
    scale.misbehave(FrameRule{.on = Kind::Plu, .nth = 0, .fault = Fault::Silent});
    Open();
    // The window is found again through the main window, because Open's return value is not kept.
    Button(qobject_cast<SendSelectWindow*>(main->ChildWindow()), "cmdSend")->click();
    ASSERT_TRUE(WaitUntil([&] { return !scale.frames().isEmpty() && scale.frames().back().kind == Kind::Plu; }));
    main->CloseChildWindow();
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(WaitUntil([&] { return PortFree(pty->slavePath()); }, 5000));
    // Closing the window in the middle keeps the item's mark.
    EXPECT_EQ(Mark(1), "O");
    EXPECT_TRUE(env.seam().messages().empty());
}

} // namespace
