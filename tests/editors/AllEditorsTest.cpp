/*
 * Runs the checks every editor shares over one table of cases, each with one row stored by the
 * fixture's SetUp before the test opens the editor through its menu entry. The same cases,
 * filtered to those whose grid is exported, feed a second suite for export and printing. A
 * separate table of columns feeds a check of column widths. The suites are instantiated at the end
 * with readable names, so the tables, the filter and the name functions decide together which
 * tests exist.
 */
#include "EditorTestSupport.h"
#include "tests/support/MainWindowSupport.h"

#include <QFile>
#include <QMdiArea>
#include <QPrinterInfo>

// What every editor shares: the menu commands locked while an entry is
// edited and given back by Save, Cancel and closing the window; every list
// editor exports its grid with the titles and prints it.
namespace {

// One editor under test: the menu entry that opens it, the object name and caption it must show,
// an SQL insert run before it opens, and the first exported title row and data row expected from
// its grid.
struct EditorCase {
    const char* menu;
    const char* window;
    const char* caption;
    const char* seed;           // one stored row
    QStringList exportedTitles; // empty: no grid
    // Compared after padding with empty strings up to the title count, so trailing empty fields
    // can be left out of the sheet.
    QStringList exportedRow;
};

const EditorCase kEditors[] = {
    {"mnu_Input_Item", "frmInItemMaster", "PLU Data",
     "INSERT INTO ItemMaster (cPluNumb, cItmNam1, cUnitPri, cTareWei, cDepartC, cSelectF) "
     "VALUES ('    4', 'Milk', '   199', ' 1000', '  2', 'O')",
     {"Selected", "Depart No.", "PLU No.", "Commodity-1", "Commodity-2", "Group Code", "Item Code", "Unit Price",
      "Valid Day", "Tare"},
     {"O", "2", "4", "Milk", "", "", "", "1.99", "", "1"}},
    {"mnu_Input_ShopName", "frmInShopName", "Store Name",
     "INSERT INTO ShopName (cShopNa1, cShopNa2) VALUES ('Shop', 'Street')", {}, {}},
    {"mnu_Input_Group", "frmInGroupName", "Group Name",
     "INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (' 4', 'Dairy')", {"Group Code", "Group Name"}, {" 4", "Dairy"}},
    {"mnu_Input_Operator", "frmInOperatorName", "Operator",
     "INSERT INTO OperatorName (cOperaCo, cOperaNa) VALUES (' 4', 'Ayse')", {"Operator No.", "Operator Name"},
     {" 4", "Ayse"}},
    {"mnu_File_DePart", "frmInDepart", "Depart Registration",
     "INSERT INTO DepartName (cDepartC, cDepName, cDepDesc) VALUES ('  4', 'Dairy', 'Milk and cheese')",
     {"Depart No.", "Depart Name", "Description"},
     {"0", "All Depart", "All Depart ..."}},
    {"mnu_File_Scale", "frmInSacle", "Scale Registration",
     "INSERT INTO ScaleName (cScaleNa, cIPAddre, cScaleDe, cSocketN, cDepartC, cSelectS) "
     "VALUES ('Front', '10.0.0.4', 'Door', '5001', '  0', '1')",
     {"Scale Name", "IP Address", "Depart No.", "Port Number", "Description"},
     {"Front", "10.0.0.4", "0", "5001", "Door"}},
};

// Lets gtest print a case as its window name in failure messages instead of raw bytes.
void PrintTo(const EditorCase& c, std::ostream* os)
{
    *os << c.window;
}

class AllEditorsTest : public EditorTest, public ::testing::WithParamInterface<EditorCase> {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Runs after the base SetUp because the test database is only opened there.
        Exec(GetParam().seed);
    }
};

TEST_P(AllEditorsTest, OpensWithItsNameAndCaptionInTheBrowseState)
{
    ListEditor* e = OpenEditor(GetParam().menu);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->objectName(), GetParam().window);
    EXPECT_EQ(e->windowTitle(), GetParam().caption);
    EXPECT_TRUE(InBrowseState());
    // Any message shown while opening fails the test, and the joined texts are printed to show
    // which one.
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

// The editor takes the whole child area of a 1024 x 768 screen and shows
// every control of its own there.
TEST_P(AllEditorsTest, FillsTheChildAreaOfA1024By768ScreenWithNothingCutOff)
{
    // Held as a local so it lasts through the sizing and measuring below.
    const LaptopDesktopFont font;
    ListEditor* e = OpenEditor(GetParam().menu);
    ASSERT_TRUE(e);
    SizeAsOnScreen(*main, {1024, 768}, 0);
    // The editor must match the MDI area's viewport exactly, not only fit inside it.
    EXPECT_EQ(e->size(), main->findChild<QMdiArea*>()->viewport()->size());
    EXPECT_EQ(ControlsCutOff(*main, *e), QStringList());
}

TEST_P(AllEditorsTest, InputLocksTheMenusAndCancelGivesThemBack)
{
    OpenEditor(GetParam().menu);
    Click("cmdInsert");
    EXPECT_TRUE(InEditState());
    Click("cmdCancel");
    EXPECT_TRUE(InBrowseState());
}

TEST_P(AllEditorsTest, ClosingWhileEditingGivesTheMenusBack)
{
    OpenEditor(GetParam().menu);
    Click("cmdInsert");
    EXPECT_TRUE(MenusDisabled());
    // Another command's window replaces the editor.
    main->CloseChildWindow();
    // The close may finish later than the call returns, so the test waits for the child window to
    // go before checking the menus.
    EXPECT_TRUE(WaitUntil([&] { return main->ChildWindow() == nullptr; }));
    EXPECT_TRUE(MenusEnabled());
}

// The editors with a list (all but the store name).
std::vector<EditorCase> ListEditors()
{
    // Keeps only cases with export titles, which drops the store-name editor since its titles are
    // empty.
    std::vector<EditorCase> out;
    for (const EditorCase& c : kEditors)
        if (!c.exportedTitles.isEmpty())
            out.push_back(c);
    return out;
}

// A separate fixture class so it can be instantiated with the filtered list while keeping the
// seeding SetUp.
class ListEditorsTest : public AllEditorsTest {};

TEST_P(ListEditorsTest, ExportsItsGridWithTheTitlesAndPrintsIt)
{
    ListEditor* e = OpenEditor(GetParam().menu);
    ASSERT_TRUE(e);
    const QString path = env.home() + "/DATA/" + GetParam().window + ".xlsx";
    // The queued file answers the save dialog that cmdExcel opens.
    env.seam().pushFile(path);
    Click("cmdExcel");
    ASSERT_EQ(Messages(), QStringList{"Export OK."});
    const XlsxSheet sheet = ReadXlsx(path);
    // At least the title row and one data row.
    ASSERT_GE(sheet.rows.size(), 2u);
    const int n = int(GetParam().exportedTitles.size());
    EXPECT_EQ(sheet.rows[0].mid(0, n), GetParam().exportedTitles);
    QStringList row = sheet.rows[1].mid(0, n);
    // A row read back ends at its last written cell, so it is padded before the comparison.
    while (row.size() < n)
        row << QString();
    EXPECT_EQ(row, GetParam().exportedRow);
    // The sheet holds one row per grid row plus the title row.
    EXPECT_EQ(e->Grid()->MaxRows(), int(sheet.rows.size()) - 1);

    ClearMessages();
    const QString pdf = env.home() + "/" + GetParam().window + ".pdf";
    // Printing goes to the named PDF, so the test needs no printer.
    e->Grid()->SetPrintFileName(pdf);
    Click("cmdPrint");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(InBrowseState());
}

TEST_P(ListEditorsTest, ExportAsksWhereToSaveAndReplacesAFileOnlyWhenTold)
{
    OpenEditor(GetParam().menu);
    const QString stem = env.home() + "/DATA/list";
    {
        QFile earlier(stem + ".xlsx");
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("keep");
    }
    auto contents = [&] {
        QFile f(stem + ".xlsx");
        return f.open(QIODevice::ReadOnly) ? f.read(4) : QByteArray();
    };
    const QString question = "list.xlsx already exists.\r\nDo you want to replace it?";

    // Given without an extension, yet the question names list.xlsx, so the export adds the
    // extension before checking for a file.
    env.seam().pushFile(stem); // the name without its extension
    env.seam().pushAnswer(vbNo);
    Click("cmdExcel");
    ASSERT_FALSE(env.seam().calls().empty());
    EXPECT_EQ(env.seam().calls().front().kind, "save");
    EXPECT_EQ(env.seam().calls().front().title, "Microsoft Excel File Open");
    EXPECT_EQ(Messages(), QStringList{question});
    // Answering No leaves the four bytes written above in place.
    EXPECT_EQ(contents(), "keep");

    ClearMessages();
    env.seam().pushFile(stem);
    env.seam().pushAnswer(vbYes);
    Click("cmdExcel");
    EXPECT_EQ(Messages(), (QStringList{question, "Export OK."}));
    // A workbook is a zip archive, and zip files begin with "PK".
    EXPECT_EQ(contents().left(2), "PK"); // a workbook now
}

TEST_P(ListEditorsTest, PrintWithoutAPrinterSaysWhereThePdfIs)
{
    // The no-printer path runs only when no default printer exists, so the test cannot run on a
    // machine that has one.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is set up on this machine";
    ListEditor* e = OpenEditor(GetParam().menu);
    Click("cmdPrint");
    const QString pdf = e->Grid()->LastPrintFile();
    EXPECT_TRUE(pdf.startsWith(env.home() + "/Print/")) << pdf.toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
    // The message names the same path the grid reports as its last print file.
    EXPECT_EQ(Messages(), QStringList{"No printer is set up.\r\nThe printout is saved as a PDF file:\r\n" + pdf});
    EXPECT_TRUE(InBrowseState());
}

// A column has room for the longest value its field holds while the list
// holds only short ones: a name typed later is not cut. The last column
// takes what is left, so none of these is last.
struct FieldRoomCase {
    const char* menu;
    const char* title;
    const char* longest; // as long as its field
};

const FieldRoomCase kFieldRooms[] = {
    {"mnu_File_Scale", "Scale Name", "ŞARKÜTERİ TERAZİSİ 2"},
    {"mnu_File_Scale", "IP Address", "192.168.100.200"},
    {"mnu_File_Scale", "Port Number", "5001"},
    {"mnu_File_DePart", "Depart Name", "ŞARKÜTERİ BÖLÜMÜ 01"},
    {"mnu_Input_Item", "Commodity-1", "BEYAZ PEYNİR TAM YAĞLI 500 G"},
    {"mnu_Input_Item", "Commodity-2", "MANDIRA ÜRÜNLERİ ŞUBE 2 KASA"},
};

void PrintTo(const FieldRoomCase& c, std::ostream* os)
{
    *os << c.menu << " " << c.title;
}

class FieldRoomTest : public EditorTest, public ::testing::WithParamInterface<FieldRoomCase> {};

TEST_P(FieldRoomTest, AColumnHasRoomForTheLongestValueItsFieldHolds)
{
    const LaptopDesktopFont font;
    ListEditor* e = OpenEditor(GetParam().menu);
    ASSERT_TRUE(e);
    SizeAsOnScreen(*main, {1024, 768}, 0);
    SpreadGrid& grid = *e->Grid();
    int col = 1;
    // Titles are searched from column 1; when none matches, col ends at MaxCols() + 1.
    while (col <= grid.MaxCols() && grid.Model()->ColumnTitle(col) != QString::fromUtf8(GetParam().title))
        ++col;
    // Fails for a missing title and also for the last column, whose width is whatever is left
    // over.
    ASSERT_LT(col, grid.MaxCols()) << GetParam().title;
    // Grid titles count from 1 while columnWidth counts from 0, hence col - 1.
    EXPECT_GE(grid.columnWidth(col - 1), grid.CellTextPixels(QString::fromUtf8(GetParam().longest)));
}

// Names each instance by its window, as in Editors/AllEditorsTest.Test/frmInGroupName.
auto EditorName = [](const auto& info) { return std::string(info.param.window); };
INSTANTIATE_TEST_SUITE_P(Editors, AllEditorsTest, ::testing::ValuesIn(kEditors), EditorName);
INSTANTIATE_TEST_SUITE_P(Editors, ListEditorsTest, ::testing::ValuesIn(ListEditors()), EditorName);
INSTANTIATE_TEST_SUITE_P(Editors, FieldRoomTest, ::testing::ValuesIn(kFieldRooms), [](const auto& info) {
    // Menus repeat in this table, so the index is added: "mnu_File_Scale" at index 0 gives
    // "File_Scale_0" once substr(4) drops the first four characters.
    return std::string(info.param.menu).substr(4) + "_" + std::to_string(info.index);
});

} // namespace
