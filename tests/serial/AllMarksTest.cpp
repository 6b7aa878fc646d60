// All Select and All Clear store their marks in slices after the click:
// whatever reads or writes the marks next sees all of them stored.
#include "SerialTestSupport.h"

#include "db/DataAccess.h"
#include "desktop/ReportedDataAccess.h"
#include "grid/SpreadGrid.h"
#include "serial/SendSelectWindow.h"
#include "widgets/PendingItemMarks.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <map>

namespace {

constexpr int kItems = 150;
constexpr int kSliceRows = 16; // ten slices for the list

class AllMarksTest : public SerialWindowTest {
protected:
    void SetUp() override
    {
        SerialWindowTest::SetUp();
        PendingItemMarks::SetSliceRows(kSliceRows);
    }
    void TearDown() override
    {
        SerialWindowTest::TearDown();
        PendingItemMarks::SetSliceRows(0);
    }
    // Items 1 to kItems, inserted in PLU order, all carrying mark.
    void InsertItems(const QString& mark)
    {
        Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "INSERT INTO ItemMaster (cPluNumb, cItmNam1, cItmNam2, cGroupCo, cItmCode, cUnitPri, cShelfDt, "
             "cNativeC, cTareWei, cTitleNo, cShelfTm, cDatePrn, cImageNo, cDepartC, cSelectF) "
             "SELECT printf('%5d', i), 'ITEM' || i, NULL, ' 1', '   123', '   150', '  3', '  0', '    5', ' 0', "
             "' 0', '0', ' 0', '  0', ? FROM n",
             {kItems, mark});
    }
    static QByteArray ItemRecord(int plu)
    {
        return SerialRecord("00", QByteArray(" 1") + "   " + PadLeft(QByteArray::number(plu), 5) + "  " + "   150" +
                                      "   123" + "  0" + "  3" + "  0" + "    5" + "00" +
                                      PadRight("ITEM" + QByteArray::number(plu), 28));
    }
    // The stored marks in PLU order.
    static QStringList StoredMarks()
    {
        QStringList marks;
        auto rs = OpenRecordset("SELECT cSelectF FROM ItemMaster ORDER BY cPluNumb");
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            marks << rs->Text("cSelectF");
        return marks;
    }
    // The marks the list shows, in PLU order (its first order).
    static QStringList ShownMarks(SendSelectWindow* w)
    {
        QStringList marks;
        for (int row = 1; row <= w->RowCount(); ++row)
            marks << w->Grid().Model()->CellText(row, 1);
        return marks;
    }
    // Every item with mark, but the ones in exceptions with theirs.
    static QStringList Marks(const QString& mark, const std::map<int, QString>& exceptions = {})
    {
        QStringList marks;
        for (int plu = 1; plu <= kItems; ++plu)
            marks << (exceptions.count(plu) ? exceptions.at(plu) : mark);
        return marks;
    }
    SendSelectWindow* Open()
    {
        auto* w = OpenChild<SendSelectWindow>(ChildForm::SerialSendSelect);
        EXPECT_NE(w, nullptr);
        return w;
    }
    static void Click(SendSelectWindow* w, const char* name) { w->findChild<QPushButton*>(name)->click(); }
    static PendingItemMarks* Writer(SendSelectWindow* w) { return w->findChild<PendingItemMarks*>(); }
    // Clicks All Select (or All Clear) and checks that slices are left for later.
    static void ClickAll(SendSelectWindow* w, const char* name)
    {
        Click(w, name);
        EXPECT_TRUE(Writer(w)->Pending()) << "the list fits in one slice; the test shows nothing";
    }
};

TEST_F(AllMarksTest, TheClickShowsEveryMarkAndTheSlicesStoreThem)
{
    InsertItems(" ");
    SendSelectWindow* w = Open();
    ClickAll(w, "cmdAllYMark");
    EXPECT_EQ(ShownMarks(w), Marks("O"));
    EXPECT_NE(StoredMarks(), Marks("O"));
    ASSERT_TRUE(WaitUntil([&] { return !Writer(w)->Pending(); }));
    EXPECT_EQ(StoredMarks(), Marks("O"));
    EXPECT_TRUE(env.seam().messages().empty());
}

TEST_F(AllMarksTest, SendRightAfterAllSelectSendsEveryItem)
{
    InsertItems(" ");
    SendSelectWindow* w = Open();
    ClickAll(w, "cmdAllYMark");
    Click(w, "cmdSend");
    ASSERT_TRUE(WaitForMessage(20000));
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    Line line;
    for (int plu = 1; plu <= kItems; ++plu)
        line.p(kEnq).s(kAck).p(ItemRecord(plu)).s(kAck);
    line.p(kEnq).s(kAck).p(kEot);
    EXPECT_TRUE(ConversationIs(line));
    EXPECT_EQ(StoredMarks(), Marks(" ")); // the sent items lost their marks
}

// What the operator does next, before the slices end, is what stays.
TEST_F(AllMarksTest, TheNextChangeWinsOverThePendingMarks)
{
    struct Case {
        const char* name;
        QString before;      // every item's mark at the start
        const char* all;     // the button clicked first
        std::function<void(SendSelectWindow*)> next;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"Clear of the first row", " ", "cmdAllYMark", [](SendSelectWindow* w) { Click(w, "cmdNMark"); },
         Marks("O", {{1, " "}})},
        {"Select of the first row", "O", "cmdAllNMark", [](SendSelectWindow* w) { Click(w, "cmdYMark"); },
         Marks(" ", {{1, "O"}})},
        {"double click on a row", " ", "cmdAllYMark", [](SendSelectWindow* w) { emit w->Grid().DblClick(1, 140); },
         Marks("O", {{140, " "}})},
        {"All Clear", " ", "cmdAllYMark", [](SendSelectWindow* w) { Click(w, "cmdAllNMark"); }, Marks(" ")},
        {"All Select", "O", "cmdAllNMark", [](SendSelectWindow* w) { Click(w, "cmdAllYMark"); }, Marks("O")},
        {"another order", " ", "cmdAllYMark",
         [](SendSelectWindow* w) { w->findChild<QRadioButton*>("optOrder_2")->setChecked(true); }, Marks("O")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("DELETE FROM ItemMaster");
        InsertItems(c.before);
        SendSelectWindow* w = Open();
        ClickAll(w, c.all);
        c.next(w);
        ASSERT_TRUE(WaitUntil([&] { return !Writer(w)->Pending(); }));
        EXPECT_EQ(StoredMarks(), c.expected);
        w->findChild<QRadioButton*>("optOrder_0")->setChecked(true);
        EXPECT_EQ(ShownMarks(w), c.expected);
        main->CloseChildWindow();
    }
    EXPECT_TRUE(env.seam().messages().empty());
}

// However the window goes, or the database with it, the marks are stored first.
TEST_F(AllMarksTest, EveryMarkIsStoredBeforeTheWindowOrTheDatabaseGoes)
{
    const std::pair<const char*, std::function<void(SendSelectWindow*)>> ways[] = {
        {"Cancel", [](SendSelectWindow* w) { Click(w, "cmdCancel"); }},
        {"the frame's close", [this](SendSelectWindow*) { main->CloseChildWindow(); }},
        {"another window opened", [this](SendSelectWindow*) { OpenChildForm(main->DbSession(), ChildForm::SerialSendAll); }},
        {"the database closed", [this](SendSelectWindow*) { CloseDatabase(main->DbSession()); }}, // last: it stays closed
    };
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        Exec("DELETE FROM ItemMaster");
        InsertItems(" ");
        SendSelectWindow* w = Open();
        ClickAll(w, "cmdAllYMark");
        leave(w);
        EXPECT_EQ(StoredMarks(), Marks("O"));
        main->CloseChildWindow();
    }
    EXPECT_TRUE(env.seam().messages().empty());
}

TEST_F(AllMarksTest, AnotherChildWindowBecomingActiveFindsEveryMarkStored)
{
    main->show(); // child windows become active only in a shown main window
    auto* area = main->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    // Maximized (as it opens) the list goes behind the other window; restored
    // it stays in sight.
    for (bool maximized : {true, false}) {
        SCOPED_TRACE(maximized ? "maximized" : "restored");
        Exec("DELETE FROM ItemMaster");
        InsertItems(" ");
        SendSelectWindow* w = Open();
        if (!maximized)
            w->parentWidget()->showNormal();
        ClickAll(w, "cmdAllYMark");
        QMdiSubWindow* other = area->addSubWindow(new QWidget);
        other->setAttribute(Qt::WA_DeleteOnClose);
        other->show();
        area->setActiveSubWindow(other);
        EXPECT_FALSE(Writer(w)->Pending());
        EXPECT_EQ(StoredMarks(), Marks("O"));
        other->close();
        main->CloseChildWindow();
    }
}

TEST_F(AllMarksTest, ARefusedSliceIsReportedAndTheListShowsWhatIsStored)
{
    InsertItems(" ");
    // The items from the 101st on refuse a new mark: the slice that holds
    // them is the first that fails.
    Exec("CREATE TRIGGER RefuseMarks BEFORE UPDATE OF cSelectF ON ItemMaster WHEN OLD.rowid > 100 "
         "BEGIN SELECT RAISE(ABORT, 'marks refused'); END");
    SendSelectWindow* w = Open();
    ClickAll(w, "cmdAllYMark");
    ASSERT_TRUE(WaitForMessage());
    EXPECT_TRUE(LastMessage().contains("marks refused")) << LastMessage().toStdString();
    EXPECT_FALSE(Writer(w)->Pending());
    std::map<int, QString> unmarked;
    for (int plu = 97; plu <= kItems; ++plu) // the failed slice began after item 96
        unmarked[plu] = " ";
    EXPECT_EQ(StoredMarks(), Marks("O", unmarked));
    EXPECT_EQ(ShownMarks(w), Marks("O", unmarked));
}

TEST_F(AllMarksTest, SendAfterARefusedStoreSendsNothing)
{
    InsertItems(" ");
    Exec("CREATE TRIGGER RefuseMarks BEFORE UPDATE OF cSelectF ON ItemMaster WHEN OLD.rowid > 100 "
         "BEGIN SELECT RAISE(ABORT, 'marks refused'); END");
    SendSelectWindow* w = Open();
    ClickAll(w, "cmdAllYMark");
    Click(w, "cmdSend"); // the rest of the marks go in one statement, which fails
    ASSERT_EQ(env.seam().messages().size(), 1u);
    EXPECT_TRUE(LastMessage().contains("marks refused")) << LastMessage().toStdString();
    std::map<int, QString> unmarked;
    for (int plu = kSliceRows + 1; plu <= kItems; ++plu) // only the click's slice is stored
        unmarked[plu] = " ";
    EXPECT_EQ(StoredMarks(), Marks("O", unmarked));
    EXPECT_EQ(ShownMarks(w), Marks("O", unmarked));
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(w->findChild<QPushButton*>("cmdSend")->isEnabled());
    EXPECT_TRUE(PortFree(pty->slavePath())); // the port was never opened
}

} // namespace
