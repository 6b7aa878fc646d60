// All Select and All Clear store their marks in slices after the click:
// the marked send and every change after them see all of them stored.
#include "NetworkTestSupport.h"

#include "grid/SpreadGrid.h"
#include "network/NetworkSendSelectWindow.h"
#include "widgets/PendingItemMarks.h"

#include <QPushButton>
#include <map>

namespace {

constexpr int kItems = 150;
// 150 items in slices of 16 rows make nine full slices and one of 6.
constexpr int kSliceRows = 16; // ten slices for the list

class AllMarksTest : public NetworkWindowTest {
protected:
    void SetUp() override
    {
        NetworkWindowTest::SetUp();
        PendingItemMarks::SetSliceRows(kSliceRows);
        for (int plu = 1; plu <= kItems; ++plu)
            InsertItem(plu, QString("ITEM%1").arg(plu), "  0", " ");
    }
    void TearDown() override
    {
        NetworkWindowTest::TearDown();
        // Set back after each test, so the small slice size does not carry into other suites.
        PendingItemMarks::SetSliceRows(0);
    }
    // Every item with mark, but the ones in exceptions with theirs.
    static QStringList Expected(const QString& mark, const std::map<int, QString>& exceptions = {})
    {
        QStringList marks;
        for (int plu = 1; plu <= kItems; ++plu)
            marks << (exceptions.count(plu) ? exceptions.at(plu) : mark);
        return marks;
    }
    // Grid rows are 1-based; column 1 holds the mark.
    static QStringList Shown(NetworkSendSelectWindow* w)
    {
        QStringList marks;
        for (int row = 1; row <= w->RowCount(); ++row)
            marks << w->Grid().Model()->CellText(row, 1);
        return marks;
    }
    NetworkSendSelectWindow* OpenList()
    {
        auto* w = OpenChild<NetworkSendSelectWindow>(ChildForm::NetworkSendSelect);
        EXPECT_NE(w, nullptr);
        return w;
    }
    static void Click(QWidget* w, const char* name) { w->findChild<QPushButton*>(name)->click(); }
    static PendingItemMarks* Writer(QWidget* w) { return w->findChild<PendingItemMarks*>(); }
    static void ClickAll(NetworkSendSelectWindow* w, const char* name)
    {
        Click(w, name);
        // With 150 items in slices of 16, storing cannot finish inside the click, so marks must
        // still be pending here.
        EXPECT_TRUE(Writer(w)->Pending()) << "the list fits in one slice; the test shows nothing";
    }
};

TEST_F(AllMarksTest, SendRightAfterAllSelectSendsEveryItem)
{
    NetScale& scale = AddScale("  0");
    NetworkSendSelectWindow* w = OpenList();
    ClickAll(w, "cmdAllYMark");
    EXPECT_EQ(Shown(w), Expected("O"));
    Click(w, "cmdSend");
    ASSERT_TRUE(WaitForMessage(30000));
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    QList<qint64> every;
    for (int plu = 1; plu <= kItems; ++plu)
        every << plu;
    EXPECT_EQ(scale.Plus(), every);
    // The send takes all 150 items despite the pending slices, then stores every mark as blank.
    EXPECT_EQ(Marks(), Expected(" "));
}

TEST_F(AllMarksTest, TheNextChangeWinsOverThePendingMarks)
{
    NetworkSendSelectWindow* w = OpenList();
    ClickAll(w, "cmdAllYMark");
    // A double click on row 140 and an N mark on row 10, made while slices are still pending, must
    // both survive the remaining slices.
    emit w->Grid().DblClick(1, 140);
    emit w->Grid().Click(1, 10);
    Click(w, "cmdNMark");
    ASSERT_TRUE(WaitUntil([&] { return !Writer(w)->Pending(); }));
    EXPECT_EQ(Marks(), Expected("O", {{10, " "}, {140, " "}}));
    EXPECT_EQ(Shown(w), Expected("O", {{10, " "}, {140, " "}}));

    ClickAll(w, "cmdAllYMark");
    // All Clear right after All Select: the later click's blanks are what end up stored and shown.
    ClickAll(w, "cmdAllNMark");
    ASSERT_TRUE(WaitUntil([&] { return !Writer(w)->Pending(); }));
    EXPECT_EQ(Marks(), Expected(" "));
    EXPECT_EQ(Shown(w), Expected(" "));
}

TEST_F(AllMarksTest, ClosingTheListStoresEveryMark)
{
    NetworkSendSelectWindow* w = OpenList();
    ClickAll(w, "cmdAllYMark");
    // Cancel stores the pending slices before the list closes.
    Click(w, "cmdCancel");
    EXPECT_EQ(Marks(), Expected("O"));
}

TEST_F(AllMarksTest, ARefusedSliceIsReportedAndTheListShowsWhatIsStored)
{
    // Refuses mark updates for rows past 100. The slice holding rows 97 to 112 then fails as a
    // whole, so rows 97 to 100 stay unmarked too, and no later slice is stored.
    Exec("CREATE TRIGGER RefuseMarks BEFORE UPDATE OF cSelectF ON ItemMaster WHEN OLD.rowid > 100 "
         "BEGIN SELECT RAISE(ABORT, 'marks refused'); END");
    NetworkSendSelectWindow* w = OpenList();
    ClickAll(w, "cmdAllYMark");
    ASSERT_TRUE(WaitForMessage());
    EXPECT_TRUE(LastMessage().contains("marks refused")) << LastMessage().toStdString();
    std::map<int, QString> unmarked;
    for (int plu = 97; plu <= kItems; ++plu) // the failed slice began after item 96
        unmarked[plu] = " ";
    EXPECT_EQ(Marks(), Expected("O", unmarked));
    EXPECT_EQ(Shown(w), Expected("O", unmarked));
}

TEST_F(AllMarksTest, SendAfterARefusedStoreStaysInTheList)
{
    Exec("CREATE TRIGGER RefuseMarks BEFORE UPDATE OF cSelectF ON ItemMaster WHEN OLD.rowid > 100 "
         "BEGIN SELECT RAISE(ABORT, 'marks refused'); END");
    NetworkSendSelectWindow* w = OpenList();
    ClickAll(w, "cmdAllYMark");
    // Only the first slice, rows 1 to 16, was stored by the click. The rest, rows 17 to 150,
    // include rows past 100, so the one statement fails, and the send stops with a single message.
    Click(w, "cmdSend"); // the rest of the marks go in one statement, which fails
    EXPECT_EQ(MessageCount(), 1);
    EXPECT_TRUE(LastMessage().contains("marks refused")) << LastMessage().toStdString();
    // The list stays open after the failed send.
    EXPECT_EQ(main->ChildWindow(), w);
    std::map<int, QString> unmarked;
    for (int plu = kSliceRows + 1; plu <= kItems; ++plu) // only the click's slice is stored
        unmarked[plu] = " ";
    EXPECT_EQ(Marks(), Expected("O", unmarked));
    EXPECT_EQ(Shown(w), Expected("O", unmarked));
}

} // namespace
