/*
 * Tests the item editor by driving it as a user would: each test opens it from the main window
 * menu, types into its boxes, clicks its buttons and the grid, then checks the ItemMaster rows,
 * the grid, the shown messages and the stored print setting. The ItemEditorTest fixture seeds rows
 * in the padded text form the editor itself writes and reads them back by numeric key.
 * PrintSettingTest queues a script for the modal print column dialog before the button that opens
 * it is clicked. Every test calls OpenEditor before it reaches any box, button or grid.
 */
#include "EditorTestSupport.h"
#include "desktop/ReportedDataAccess.h"
#include "tests/support/MainWindowSupport.h"

#include "core/Settings.h"
#include "db/DataAccess.h"
#include "db/SqlDb.h"
#include "tests/support/FullScans.h"
#include "editors/ListEditor.h"
#include "editors/ItemPrintColumnsDialog.h"

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>

namespace {

// BoxTexts reads the boxes in this order. The group code comes before the item code here, while
// the Enter order tested below visits the item code first.
const char* const kBoxes[] = {"mskcPluNumb", "txtcItmNam1", "txtcItmNam2", "mskcGroupCo", "mskcItmCode",
                              "txtUnitP",    "mskcShelfDt", "txtTare",     "mskcDepartC"};

class ItemEditorTest : public EditorTest {
protected:
    // An item as the item editor stores it.
    void StoreItem(int plu, const QString& name, const QString& price = "   100", const QString& dep = "  1",
                   const QString& code = "     5")
    {
        // The values follow the column list below: 13 fields, then 10 ingredient texts, then the
        // department and the select flag, 25 in all for the 25 placeholders. arg(plu, 5)
        // right-justifies the key, so 12 becomes "   12". The flag " " stores the item unmarked.
        QVariantList v{QString("%1").arg(plu, 5), name, " ", " 3", code, price, " 10", "  0", "  500",
                       " 0", " 0", "0", " 0"};
        // Fills cIngre01 to cIngre10 with "Text 1" to "Text 10".
        for (int k = 1; k <= 10; ++k)
            v << QString("Text %1").arg(k);
        v << dep << " ";
        Exec("INSERT INTO ItemMaster (cPluNumb, cItmNam1, cItmNam2, cGroupCo, cItmCode, cUnitPri, cShelfDt, "
             "cNativeC, cTareWei, cTitleNo, cShelfTm, cDatePrn, cImageNo, cIngre01, cIngre02, cIngre03, cIngre04, "
             "cIngre05, cIngre06, cIngre07, cIngre08, cIngre09, cIngre10, cDepartC, cSelectF) VALUES "
             "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             v);
    }
    // Returns the text of every column of the first matching row, in the order the query returns
    // them, or an empty list when no row matches. Val(cPluNumb) matches by number, so "   12" and
    // "00012" both count as 12.
    QStringList StoredRow(int plu)
    {
        auto rs = OpenRecordset("SELECT * FROM ItemMaster WHERE Val(cPluNumb) = ?", {plu});
        if (!rs || rs->RecordCount() == 0)
            return {};
        rs->MoveFirst();
        QStringList out;
        for (int i = 0; i < rs->FieldCount(); ++i)
            out << rs->Text(rs->FieldName(i));
        return out;
    }
    QString Stored(int plu, const char* column)
    {
        auto rs = OpenRecordset(QString("SELECT %1 FROM ItemMaster WHERE Val(cPluNumb) = ?").arg(column), {plu});
        if (!rs || rs->RecordCount() == 0)
            return "<none>";
        rs->MoveFirst();
        return rs->IsNull(column) ? "<null>" : rs->Text(column);
    }
    QStringList BoxTexts()
    {
        QStringList out;
        for (const char* b : kBoxes)
            out << Box(b)->text();
        return out;
    }
};

TEST_F(ItemEditorTest, AnEmptyTableShowsTheEmptyItem)
{
    ListEditor* e = OpenEditor("mnu_Input_Item");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->objectName(), "frmInItemMaster");
    EXPECT_EQ(e->windowTitle(), "PLU Data");
    EXPECT_EQ(e->Grid()->MaxRows(), 0);
    EXPECT_EQ(e->CurrentRow(), 0);
    // With no rows the boxes show the formatted empty item: price with two decimals, tare with
    // three, numbers padded to their widths.
    EXPECT_EQ(BoxTexts(), (QStringList{"    0", "", "", " 0", "     0", "   0.00", "  0", " 0.000", "  0"}));
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(Box(QString("txtcIngre%1").arg(k, 2, 10, QChar('0')))->text(), "");
    EXPECT_EQ(e->Grid()->MaxCols(), 20);
    QStringList titles;
    for (int c = 1; c <= 20; ++c)
        titles << e->Grid()->Model()->ColumnTitle(c);
    EXPECT_EQ(titles.mid(0, 10), (QStringList{"Selected", "Depart No.", "PLU No.", "Commodity-1", "Commodity-2",
                                              "Group Code", "Item Code", "Unit Price", "Valid Day", "Tare"}));
    EXPECT_TRUE(InBrowseState());
    EXPECT_TRUE(Find("cmdPSet")->isEnabled());
}

// The key box aligns typed digits to five places at once, as the next check shows.
TEST_F(ItemEditorTest, ANewItemIsStoredInTheColumnsFixedWidthsAndMarked)
{
    OpenEditor("mnu_Input_Item");
    Click("cmdInsert");
    EXPECT_TRUE(InEditState());
    EXPECT_FALSE(Find("cmdPSet")->isEnabled());
    EXPECT_TRUE(Box("mskcPluNumb")->hasFocus());
    Type("mskcPluNumb", "12");
    EXPECT_EQ(Box("mskcPluNumb")->text(), "   12");
    Type("txtcItmNam1", "Tomato's");
    Type("mskcItmCode", "4711");
    Type("mskcGroupCo", "3");
    Type("txtUnitP", "12.5");
    Type("mskcShelfDt", "7");
    Type("txtTare", "1.5");
    Type("mskcDepartC", "2");
    Type("txtcIngre03", "Salt");
    Click("cmdSave");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_TRUE(InBrowseState());
    // The price is stored in hundredths and the tare in thousandths, each right-justified: 12.5
    // gives "  1250" and 1.5 gives " 1500". Empty texts are stored as " ". The saved item is
    // marked "O".
    QStringList expected{"   12", "Tomato's", " ", " 3", "  4711", "  1250", "  7", "  0", " 1500", " 0", " 0", "0", " 0",
                         " ", " ", "Salt", " ", " ", " ", " ", " ", " ", " ", "  2", "O"};
    EXPECT_EQ(StoredRow(12), expected);
    EXPECT_EQ(Editor()->CurrentRow(), 1);
    // The grid formats the stored numbers, while the boxes keep the text as it was typed.
    EXPECT_EQ(GridColumn(8), QStringList{"12.50"});
    EXPECT_EQ(GridColumn(10), QStringList{"1.500"});
    EXPECT_EQ(Box("txtUnitP")->text(), "12.5");
    EXPECT_EQ(Box("txtTare")->text(), "1.5");
}

// In the cases table, the stored price is six places of hundredths and the tare five places of
// thousandths. Ties round to the even neighbour: 0.125 is 12.5 hundredths and gives 12, 0.375 is
// 37.5 and gives 38, and a tare of 0,0005 is half a thousandth and gives 0. Spaces between digits
// are dropped, so "1 2,5" reads as 12.5 and gives 1250. A lone leading or trailing comma also
// counts: ",5" gives 50, "5," gives 5000. 9999.99 and 99.999 fill their widths exactly.
TEST_F(ItemEditorTest, PricesAndTaresAreStoredExactlyOrRefused)
{
    const char* const kPriceForm = " Can not save it. The unit price must be a decimal number such as 12.50. ";
    const char* const kTareForm = " Can not save it. The tare must be a decimal number such as 1.500. ";
    const struct {
        const char* price;
        const char* tare;
        const char* storedPrice;
        const char* storedTare;
        const char* message;
    } cases[] = {
        {"0.125", "0", "    12", "    0", nullptr}, // halves to the even neighbour
        {"0.375", "0", "    38", "    0", nullptr},
        {"9999.99", "99.999", "999999", "99999", nullptr},
        {"10000", "0", nullptr, nullptr, " Can not save it. The unit price must be from 0 to 9999.99. "},
        {"-1", "0", nullptr, nullptr, " Can not save it. The unit price must be from 0 to 9999.99. "},
        {"1", "100", nullptr, nullptr, " Can not save it. The tare must be from 0 to 99.999. "},
        {"1", "-0.5", nullptr, nullptr, " Can not save it. The tare must be from 0 to 99.999. "},
        // The numeric keypad of a Turkish keyboard types a comma.
        {"12,5", "1,5", "  1250", " 1500", nullptr},
        {"0,125", "0,0005", "    12", "    0", nullptr},
        {",5", "5,", "    50", " 5000", nullptr},
        {"1 2,5", "7", "  1250", " 7000", nullptr},
        // What is not a plain decimal number was stored as another number.
        {"1e3", "0", nullptr, nullptr, kPriceForm},
        {"abc", "0", nullptr, nullptr, kPriceForm},
        {"12a", "0", nullptr, nullptr, kPriceForm},
        {"1.2.3", "0", nullptr, nullptr, kPriceForm},
        {"1,2.5", "0", nullptr, nullptr, kPriceForm},
        {",", "0", nullptr, nullptr, kPriceForm},
        {"-", "0", nullptr, nullptr, kPriceForm},
        {"1", "1e3", nullptr, nullptr, kTareForm},
        {"1", "x", nullptr, nullptr, kTareForm},
        {"1", "1,,5", nullptr, nullptr, kTareForm},
    };
    OpenEditor("mnu_Input_Item");
    int plu = 0;
    // Each case saves under its own new PLU, so Stored reads only that case's row. A refused case
    // is cancelled, so the next Insert starts fresh.
    for (const auto& c : cases) {
        ++plu;
        ClearMessages();
        Click("cmdInsert");
        Type("mskcPluNumb", QString::number(plu));
        Type("txtcItmNam1", "Item");
        // setText puts the text in directly rather than through Type, so the characters reach the
        // save check exactly as listed.
        Box("txtUnitP")->setText(c.price);
        Box("txtTare")->setText(c.tare);
        Click("cmdSave");
        if (c.message) {
            EXPECT_EQ(Messages(), QStringList{c.message}) << c.price << "/" << c.tare;
            EXPECT_TRUE(InEditState());
            EXPECT_EQ(Box("txtUnitP")->text(), c.price); // nothing typed is lost
            EXPECT_EQ(Box("txtTare")->text(), c.tare);
            // A refused save leaves no row, so the lookup reports none.
            EXPECT_EQ(Stored(plu, "cUnitPri"), "<none>");
            Click("cmdCancel");
        } else {
            EXPECT_TRUE(Messages().isEmpty()) << c.price;
            EXPECT_EQ(Stored(plu, "cUnitPri"), c.storedPrice) << c.price;
            EXPECT_EQ(Stored(plu, "cTareWei"), c.storedTare) << c.tare;
        }
    }
}

// A zero key and an empty key get the same refusal, and a name of only spaces counts as empty.
// After every refusal the table is still empty.
TEST_F(ItemEditorTest, RefusalsOfTheKeyAndTheNameKeepTheEdit)
{
    OpenEditor("mnu_Input_Item");
    Click("cmdInsert");
    Type("txtcItmNam1", "Name");
    Type("mskcPluNumb", "0");
    Click("cmdSave");
    EXPECT_EQ(Messages(), QStringList{" Can not save it. The PLU number is zero. "});
    EXPECT_TRUE(InEditState());
    ClearMessages();
    Type("mskcPluNumb", "");
    Click("cmdSave");
    EXPECT_EQ(Messages(), QStringList{" Can not save it. The PLU number is zero. "});
    ClearMessages();
    Type("mskcPluNumb", "5");
    Type("txtcItmNam1", "   ");
    Click("cmdSave");
    EXPECT_EQ(Messages(), QStringList{" Can not save it. The item name is empty. "});
    EXPECT_EQ(Box("txtcItmNam1")->text(), "   ");
    EXPECT_TRUE(InEditState());
    EXPECT_EQ(Column("SELECT cPluNumb FROM ItemMaster"), QStringList{});
}

TEST_F(ItemEditorTest, TheKeyLookUpLoadsAnItemOrEmptiesTheBoxesUnlessCopyIsTicked)
{
    StoreItem(12, "Apple", "  1250", "  4");
    StoreItem(20, "Pear", "     0", "  9");
    Exec("UPDATE ItemMaster SET cItmNam2 = NULL WHERE Val(cPluNumb) = 12");
    OpenEditor("mnu_Input_Item");
    Click("cmdInsert");
    // The typed space is dropped and the key is aligned before the lookup runs.
    Type("mskcPluNumb", "1 2"); // an unfilled place between the digits
    EXPECT_EQ(Box("mskcPluNumb")->text(), "   12");
    // The null cItmNam2 shows as empty. The stored "  1250" shows as 12.5 and the tare "  500" as
    // 0.5.
    EXPECT_EQ(BoxTexts(), (QStringList{"   12", "Apple", "", " 3", "     5", "12.5", " 10", "0.5", "  4"}));

    Type("mskcPluNumb", "99"); // new, Copy not ticked: an empty item, the department stays
    EXPECT_EQ(BoxTexts(), (QStringList{"   99", "", "", " 0", "     0", "   0.00", "  0", " 0.000", "  4"}));
    EXPECT_EQ(Box("txtcIngre01")->text(), "");

    // The price "     0" of item 20 shows as "0".
    Type("mskcPluNumb", "20");
    EXPECT_EQ(Box("txtUnitP")->text(), "0");
    EXPECT_EQ(Box("mskcDepartC")->text(), "  9");
    Find<QCheckBox>("chkCopy")->setChecked(true);
    Type("mskcPluNumb", "21"); // new, Copy ticked: every value stays for the new item
    // With Copy ticked, Pear's values carry over as they are, including its second name " ".
    EXPECT_EQ(BoxTexts(), (QStringList{"   21", "Pear", " ", " 3", "     5", "0", " 10", "0.5", "  9"}));
    Click("cmdSave");
    EXPECT_EQ(Stored(21, "cItmNam1"), "Pear");
    EXPECT_EQ(Stored(21, "cDepartC"), "  9");
}

TEST_F(ItemEditorTest, LeavingTheKeyUnchangedKeepsTheEditsAndZeroLooksNothingUp)
{
    // After opening, the current item is item 12, so typing 12 leaves the key as it was and the
    // edited name stays.
    StoreItem(12, "Apple");
    OpenEditor("mnu_Input_Item");
    Click("cmdInsert");
    Type("txtcItmNam1", "Edited");
    Type("mskcPluNumb", "12");
    EXPECT_EQ(Box("txtcItmNam1")->text(), "Edited");
    // A zero key is neither aligned nor looked up, and a zero group code is not aligned either.
    Type("mskcPluNumb", "0");
    EXPECT_EQ(Box("mskcPluNumb")->text(), "0"); // not aligned, nothing looked up
    EXPECT_EQ(Box("txtcItmNam1")->text(), "Edited");
    Type("mskcGroupCo", "0");
    EXPECT_EQ(Box("mskcGroupCo")->text(), "0");
}

TEST_F(ItemEditorTest, SavingAStoredItemUpdatesItsColumnsAndMarksItAgain)
{
    StoreItem(12, "Apple");
    StoreItem(30, "Plum");
    OpenEditor("mnu_Input_Item");
    // The grid's Click takes the column first and then the row, so this selects the second row,
    // Plum.
    emit Editor()->Grid()->Click(1, 2);
    EXPECT_EQ(Box("txtcItmNam1")->text(), "Plum");
    Click("cmdInsert");
    Type("txtcItmNam2", "Red");
    Type("txtUnitP", "3");
    Click("cmdSave");
    // The price 3 is stored as "   300". The saved item is marked "O" while the other keeps " ",
    // and the count of two shows an update, not an insert.
    EXPECT_EQ(Stored(30, "cItmNam2"), "Red");
    EXPECT_EQ(Stored(30, "cUnitPri"), "   300");
    EXPECT_EQ(Stored(30, "cSelectF"), "O");
    EXPECT_EQ(Stored(12, "cSelectF"), " ");
    EXPECT_EQ(Editor()->CurrentRow(), 2);
    EXPECT_EQ(Column("SELECT count(*) FROM ItemMaster"), QStringList{"2"});
}

// Keys of the same number stored with other padding (a file from elsewhere):
// a row shows its own item, not the first of its number.
TEST_F(ItemEditorTest, AClickShowsTheItemOfTheRowsOwnStoredKey)
{
    // Two rows now have the number 12: "00012" named Pear and "   12" named Apple. A lookup by
    // number alone could not tell them apart.
    StoreItem(12, "Apple");
    Exec("UPDATE ItemMaster SET cPluNumb = '00012', cItmNam1 = 'Pear' WHERE cPluNumb = '   12'");
    StoreItem(12, "Apple");
    OpenEditor("mnu_Input_Item");
    ASSERT_EQ(GridColumn(4), (QStringList{"Apple", "Pear"}));
    emit Editor()->Grid()->Click(1, 2);
    EXPECT_EQ(Box("txtcItmNam1")->text(), "Pear");
    EXPECT_EQ(Box("mskcPluNumb")->text(), "00012");
    emit Editor()->Grid()->Click(1, 1);
    EXPECT_EQ(Box("txtcItmNam1")->text(), "Apple");
}

TEST_F(ItemEditorTest, ADoubleClickShowsTheRowAndStartsTheEdit)
{
    StoreItem(12, "Apple");
    StoreItem(30, "Plum");
    OpenEditor("mnu_Input_Item");
    // The double click hits row 2 at column 4, and only the row decides which item is shown.
    emit Editor()->Grid()->DblClick(4, 2);
    EXPECT_EQ(Box("mskcPluNumb")->text(), "   30");
    EXPECT_TRUE(InEditState());
    EXPECT_TRUE(Box("mskcPluNumb")->hasFocus());
    Click("cmdCancel");
    EXPECT_TRUE(InBrowseState());
}

TEST_F(ItemEditorTest, OrderOptionsAndAGridKeyShowTheActiveRowsItem)
{
    StoreItem(3, "Cherry", "   100", "  1", "     9");
    StoreItem(1, "Banana", "   100", "  1", "     7");
    StoreItem(2, "Apple", "   100", "  1", "     8");
    OpenEditor("mnu_Input_Item");
    // Before any order option is chosen, the rows are in PLU order, whatever order they were
    // stored in.
    EXPECT_EQ(GridColumn(3), (QStringList{"1", "2", "3"}));
    Find<QRadioButton>("optOrder_1")->click();
    EXPECT_EQ(GridColumn(4), (QStringList{"Apple", "Banana", "Cherry"}));
    // Under name order, Banana (PLU 1) moves to row 2 and stays the current item.
    EXPECT_EQ(Editor()->CurrentRow(), 2); // PLU 1 stays current
    Find<QRadioButton>("optOrder_2")->click();
    EXPECT_EQ(GridColumn(7), (QStringList{"7", "8", "9"}));
    // Under item code order the rows are Banana (7), Apple (8), Cherry (9). Up from row 3 lands on
    // row 2, which is Apple.
    Editor()->Grid()->SetActiveCell(1, 3);
    QTest::keyClick(Editor()->Grid(), Qt::Key_Up);
    EXPECT_EQ(Editor()->CurrentRow(), 2);
    EXPECT_EQ(Box("txtcItmNam1")->text(), "Apple");
}

TEST_F(ItemEditorTest, DeletingTheLastRowMakesTheNewLastRowCurrent)
{
    StoreItem(1, "One");
    StoreItem(2, "Two");
    StoreItem(3, "Three");
    OpenEditor("mnu_Input_Item");
    // Selects the third and last row before the delete.
    emit Editor()->Grid()->Click(1, 3);
    Click("cmdDelete");
    EXPECT_EQ(Messages(), (QStringList{" Do you really want to delete the data?", "The data has been deleted."}));
    EXPECT_EQ(Column("SELECT cPluNumb FROM ItemMaster ORDER BY cPluNumb"), (QStringList{"    1", "    2"}));
    // After the delete, the former row 2 becomes the last row and the current one.
    EXPECT_EQ(Editor()->CurrentRow(), 2);
    EXPECT_EQ(Box("txtcItmNam1")->text(), "Two");
    ClearMessages();
    // With no answer queued, the confirmation let the first delete go ahead. This queued Cancel
    // answers the second confirmation.
    env.seam().pushAnswer(vbCancel);
    Click("cmdDelete");
    EXPECT_EQ(Messages(), (QStringList{" Do you really want to delete the data?", "Delete is cancelled."}));
    EXPECT_EQ(Column("SELECT count(*) FROM ItemMaster"), QStringList{"2"});
}

// With a full item list the save and the delete find the item by its
// number through an index, not by reading every item.
TEST_F(ItemEditorTest, SaveAndDeleteFindTheItemInAFullListWithoutReadingEveryItem)
{
    {
        // Inserts 3000 items in one transaction with one prepared statement. The step loop runs
        // the insert to its end, and reset lets the next bind reuse the statement.
        auto db = MainDbConnection();
        sqldb::Transaction transaction(*db);
        sqldb::Statement insert(*db, "INSERT INTO ItemMaster (cPluNumb, cItmNam1, cSelectF) VALUES (?, ?, ' ')");
        for (int plu = 1; plu <= 3000; ++plu) {
            insert.bind({QString::number(plu).rightJustified(5), "ITEM " + QString::number(plu)});
            while (insert.step()) {
            }
            insert.reset();
        }
        transaction.commit();
    }
    OpenEditor("mnu_Input_Item");
    emit Editor()->Grid()->Click(1, 2);
    ASSERT_EQ(Box("txtcItmNam1")->text(), "ITEM 2");
    {
        // The watcher lives only inside this block, so only the statements of the save are
        // counted.
        FullScans scans(*MainDbConnection(), "Val(cPluNumb)");
        Click("cmdInsert");
        Type("txtcItmNam2", "Red");
        Click("cmdSave");
        EXPECT_EQ(scans.Steps(), 0) << scans.Statements().join("\n").toStdString();
    }
    EXPECT_EQ(Stored(2, "cItmNam2"), "Red");
    EXPECT_EQ(Stored(2, "cSelectF"), "O");
    // Selects item 2 again, so the delete acts on the item just saved.
    emit Editor()->Grid()->Click(1, 2);
    {
        FullScans scans(*MainDbConnection(), "Val(cPluNumb)");
        Click("cmdDelete");
        EXPECT_EQ(scans.Steps(), 0) << scans.Statements().join("\n").toStdString();
    }
    EXPECT_EQ(Messages().back(), "The data has been deleted.");
    // Exactly one row is gone, and it is item 2.
    EXPECT_EQ(Column("SELECT count(*) FROM ItemMaster"), QStringList{"2999"});
    EXPECT_EQ(Stored(2, "cItmNam1"), "<none>");
}

TEST_F(ItemEditorTest, NullColumnsShowEmpty)
{
    // Only the key is set, so every other column of the row is null.
    Exec("INSERT INTO ItemMaster (cPluNumb) VALUES ('    7')");
    OpenEditor("mnu_Input_Item");
    EXPECT_EQ(GridColumn(3), QStringList{"7"});
    EXPECT_EQ(GridColumn(4), QStringList{""});
    EXPECT_EQ(GridColumn(1), QStringList{""});
    EXPECT_EQ(Box("txtcItmNam1")->text(), "");
    EXPECT_EQ(Box("txtcIngre10")->text(), "");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

TEST_F(ItemEditorTest, MoreThan32767ItemsList)
{
    auto db = MainDbConnection();
    ASSERT_TRUE(db);
    // Inserts 33 batches of 1000 multi-row VALUES, keys 1 to 33000, which passes the 16-bit signed
    // limit of 32767.
    for (int i = 1; i <= 33000; i += 1000) {
        QString sql = "INSERT INTO ItemMaster (cPluNumb, cItmNam1, cSelectF) VALUES ";
        QStringList rows;
        for (int p = i; p < i + 1000; ++p)
            rows << QString("('%1', 'Item', ' ')").arg(p, 5);
        Exec(sql + rows.join(", "));
    }
    OpenEditor("mnu_Input_Item");
    EXPECT_EQ(Editor()->RowCount(), 33000);
    // The key "33000" fills its five places, so it shows with no padding.
    EXPECT_EQ(Editor()->Grid()->Model()->CellText(33000, 3), "33000");
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ItemEditorTest, ThePrintLeavesOutTheColumnsOfTheSettingAndShowsThemAgain)
{
    StoreItem(1, "One");
    OpenEditor("mnu_Input_Item");
    SpreadGrid* grid = Editor()->Grid();
    grid->SetPrintFileName(env.home() + "/items.pdf");
    std::vector<int> hiddenWhilePrinting;
    // Records which of the 20 columns are hidden at the moment the print starts.
    QObject::connect(grid, &SpreadGrid::aboutToPrint, [&] {
        for (int c = 1; c <= 20; ++c)
            if (grid->ColHidden(c))
                hiddenWhilePrinting.push_back(c);
    });
    Click("cmdPrint");
    // Printing with no stored setting writes the default. Each of its 20 characters stands for one
    // grid column, with '1' for a printed column.
    EXPECT_EQ(GetSetting("V50", "ItemPrnSet"), "01111111110000000000");
    // The '0' places of the default are column 1 and columns 11 to 20.
    std::vector<int> expected{1};
    for (int c = 11; c <= 20; ++c)
        expected.push_back(c);
    EXPECT_EQ(hiddenWhilePrinting, expected);
    EXPECT_TRUE(QFile::exists(env.home() + "/items.pdf"));
    // After the print, every column is shown again.
    for (int c = 1; c <= 20; ++c)
        EXPECT_FALSE(grid->ColHidden(c)) << c;
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

TEST_F(ItemEditorTest, ExportWritesEveryRowWithNumbersAsNumbers)
{
    // The items are stored out of key order, so the check below shows the rows in key order, with
    // One first.
    StoreItem(2, "Two", "  1250");
    StoreItem(1, "One", "   100");
    OpenEditor("mnu_Input_Item");
    const QString path = env.home() + "/DATA/items.xlsx";
    // Queues the path that answers the export's file choice.
    env.seam().pushFile(path);
    Click("cmdExcel");
    EXPECT_EQ(Messages(), QStringList{"Export OK."});
    const XlsxSheet sheet = ReadXlsx(path);
    EXPECT_EQ(sheet.name, "Sheet1");
    // One title row plus one row per item.
    ASSERT_EQ(sheet.rows.size(), 3u);
    EXPECT_EQ(sheet.rows[0].mid(0, 4), (QStringList{"Selected", "Depart No.", "PLU No.", "Commodity-1"}));
    EXPECT_EQ(sheet.rows[0].size(), 20);
    EXPECT_EQ(sheet.rows[1][2], "1");
    EXPECT_TRUE(sheet.numbers[1][2]);
    EXPECT_EQ(sheet.rows[1][3], "One");
    EXPECT_FALSE(sheet.numbers[1][3]);
    // The stored "  1250" is written as the number 12.5.
    EXPECT_EQ(sheet.rows[2][7], "12.5");
    EXPECT_TRUE(sheet.numbers[2][7]);
    EXPECT_FALSE(sheet.numbers[0][2]); // the titles are texts
    EXPECT_EQ(Editor()->Grid()->MaxRows(), 2);
}

// ---------------------------------------------------------------- print column setting

class PrintSettingTest : public ItemEditorTest {
protected:
    // Opens the setting from the item editor and runs script on it.
    void OpenSetting(const std::function<int(ItemPrintColumnsDialog&)>& script)
    {
        // The queued script runs when the dialog is shown, and its return value becomes the
        // dialog's result. It must be queued before the click that opens the dialog. The capture
        // of script by reference holds because OpenSetting is still running while Click runs the
        // dialog.
        env.seam().pushModal([&](QDialog& d) {
            auto& dialog = static_cast<ItemPrintColumnsDialog&>(d);
            EXPECT_EQ(dialog.windowTitle(), "PLU Data Print Setting");
            return script(dialog);
        });
        Click("cmdPSet");
    }
    static QStringList Entries(QDialog& d, const char* list)
    {
        QStringList out;
        auto* l = d.findChild<QListWidget*>(list);
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    // Selects exactly the listed titles and clears every other selection in the list.
    static void Select(QDialog& d, const char* list, const QStringList& titles)
    {
        auto* l = d.findChild<QListWidget*>(list);
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setSelected(titles.contains(l->item(i)->text()));
    }
    static void Press(QDialog& d, const char* button) { d.findChild<QAbstractButton*>(button)->click(); }
};

TEST_F(PrintSettingTest, WithoutASettingItOpensWithTheDefaultAndStoresIt)
{
    OpenEditor("mnu_Input_Item");
    OpenSetting([](ItemPrintColumnsDialog& d) {
        // The default permits columns 2 to 10. "Selected" and the ten text columns make up the
        // other 11 entries.
        EXPECT_EQ(Entries(d, "lstPermit"), (QStringList{"Depart No.", "PLU No.", "Commodity-1", "Commodity-2",
                                                        "Group Code", "Item Code", "Unit Price", "Valid Day", "Tare"}));
        EXPECT_EQ(Entries(d, "lstDisPermit").first(), "Selected");
        EXPECT_EQ(Entries(d, "lstDisPermit").size(), 11);
        Press(d, "cmdCancel");
        return int(d.result());
    });
    // The default is stored even though the dialog was cancelled.
    EXPECT_EQ(GetSetting("V50", "ItemPrnSet"), "01111111110000000000");
}

TEST_F(PrintSettingTest, MovesKeepTheOrderAndSaveStoresTheLists)
{
    OpenEditor("mnu_Input_Item");
    OpenSetting([](ItemPrintColumnsDialog& d) {
        Select(d, "lstDisPermit", {"Text-3", "Selected"});
        Press(d, "cmdPermit");
        // Moved entries join the list in grid column order, so "Selected" comes before "Text-3",
        // even though Text-3 was named first.
        EXPECT_EQ(Entries(d, "lstPermit").mid(9), (QStringList{"Selected", "Text-3"}));
        Select(d, "lstPermit", {"Tare"});
        Press(d, "cmdDisPermit");
        EXPECT_EQ(Entries(d, "lstDisPermit").last(), "Tare");
        Press(d, "cmdSave");
        return int(d.result());
    });
    // Column 1 "Selected" and columns 2 to 9 are on, Tare (10) is off, and Text-3, column 13, is
    // on.
    EXPECT_EQ(GetSetting("V50", "ItemPrnSet"), "11111111100010000000");
}

TEST_F(PrintSettingTest, CancelKeepsTheStoredSettingAndAShortOneIsCleanedOnSave)
{
    SaveSetting("V50", "ItemPrnSet", "1111");
    OpenEditor("mnu_Input_Item");
    OpenSetting([](ItemPrintColumnsDialog& d) {
        // A four-character setting permits only the first four columns.
        EXPECT_EQ(Entries(d, "lstPermit"), (QStringList{"Selected", "Depart No.", "PLU No.", "Commodity-1"}));
        Select(d, "lstPermit", {"Selected"});
        Press(d, "cmdDisPermit");
        Press(d, "cmdCancel");
        return int(d.result());
    });
    // Cancel leaves the short setting exactly as it was stored.
    EXPECT_EQ(GetSetting("V50", "ItemPrnSet"), "1111");
    OpenSetting([](ItemPrintColumnsDialog& d) {
        Press(d, "cmdSave");
        return int(d.result());
    });
    // Saving writes all 20 places, filling the missing ones with '0'.
    EXPECT_EQ(GetSetting("V50", "ItemPrnSet"), "11110000000000000000");
    OpenSetting([](ItemPrintColumnsDialog& d) {
        Select(d, "lstPermit", {"Selected", "Depart No.", "PLU No.", "Commodity-1"});
        Press(d, "cmdDisPermit");
        Press(d, "cmdSave");
        return int(d.result());
    });
    // With every entry moved out, all 20 places are '0'.
    EXPECT_EQ(GetSetting("V50", "ItemPrnSet"), "00000000000000000000");
}

} // namespace

namespace {

TEST_F(ItemEditorTest, EnterMovesThroughTheBoxesInTheirOrder)
{
    OpenEditor("mnu_Input_Item");
    Click("cmdInsert");
    QStringList visited;
    // Each Return is sent to the widget that has focus, so the loop records the order focus moves
    // in.
    for (int i = 0; i < 11; ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        visited << focused->objectName();
        QTest::keyClick(focused, Qt::Key_Return);
    }
    EXPECT_EQ(visited, (QStringList{"mskcPluNumb", "txtcItmNam1", "txtcItmNam2", "mskcItmCode", "mskcGroupCo", "txtUnitP",
                                    "mskcShelfDt", "txtTare", "mskcDepartC", "txtcIngre01", "txtcIngre02"}));
}

} // namespace

namespace {

TEST_F(ItemEditorTest, APrintThatFailsGetsTheErrorBoxAndLeavesTheGridAsItWas)
{
    StoreItem(1, "One");
    OpenEditor("mnu_Input_Item");
    SpreadGrid* grid = Editor()->Grid();
    // The folder does not exist, so the print cannot write its file.
    grid->SetPrintFileName(env.home() + "/no such folder/items.pdf");
    Click("cmdPrint");
    ASSERT_EQ(Messages().size(), 1);
    // The failure is reported once, in an error box.
    EXPECT_TRUE(Messages().front().startsWith("<Error>")) << Messages().front().toStdString();
    // The columns hidden for the print are shown again even though the print failed.
    for (int c = 1; c <= 20; ++c)
        EXPECT_FALSE(grid->ColHidden(c)) << c;
    EXPECT_EQ(grid->MaxRows(), 1);
    EXPECT_TRUE(InBrowseState());
}

} // namespace

TEST_F(ItemEditorTest, OnALaptopScreenTheListShowsAtLeastFifteenRows)
{
    for (int plu = 1; plu <= 40; ++plu)
        StoreItem(plu, QString("Item %1").arg(plu));
    OpenEditor("mnu_Input_Item");
    // Sizes the main window as on a 1366 by 768 screen.
    SizeAsOnScreen(*main, {1366, 768}, 40);
    SpreadGrid* grid = Editor()->Grid();
    int whole = 0;
    // Counts only rows whose whole height fits inside the viewport; a partly shown row does not
    // count.
    for (int row = 0; row < grid->Model()->rowCount(); ++row)
        if (grid->rowViewportPosition(row) >= 0 &&
            grid->rowViewportPosition(row) + grid->rowHeight(row) <= grid->viewport()->height())
            ++whole;
    // The failure text reports the viewport height and the row height, so a failing layout can be
    // read off.
    EXPECT_GE(whole, 15) << "list " << grid->viewport()->height() << " px high, rows of " << grid->rowHeight(0)
                         << " px";
    // Every box stays whole in the window.
    for (QLineEdit* box : Editor()->findChildren<QLineEdit*>())
        if (!box->objectName().isEmpty())
            EXPECT_TRUE(ShownWholeInChildArea(*main, *box)) << box->objectName().toStdString();
}
