// The item list reads the ten text lines of its items only for the rows it
// shows, prints or exports, a block of rows at a time: on a list of several
// blocks every way of reading a cell must show each item's own lines.
#include "EditorTestSupport.h"

#include "core/Settings.h"
#include "db/DataAccess.h"
#include "db/SqlDb.h"

#include <QFileInfo>
#include <QRadioButton>

namespace {

constexpr int kItems = 600; // more than two blocks of the list's reads

// Line k of item i as stored; line 3 of every fifth item is Null.
QVariant Line(int i, int k)
{
    if (k == 3 && i % 5 == 0)
        return QVariant();
    return QStringLiteral("Line %1 of item %2").arg(k).arg(i);
}

class ItemListLinesTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        auto db = MainDbConnection();
        ASSERT_TRUE(db);
        sqldb::Transaction t(*db);
        sqldb::Statement st(*db, "INSERT INTO ItemMaster (cPluNumb, cItmNam1, cIngre01, cIngre02, cIngre03, "
                                 "cIngre04, cIngre05, cIngre06, cIngre07, cIngre08, cIngre09, cIngre10) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Stored in another order than numbers and names, so that neither
        // order of the list follows the rowids.
        for (int n = 0; n < kItems; ++n) {
            const int i = (n * 241) % kItems + 1;
            QVariantList row{QString::number(i).rightJustified(5),
                             QStringLiteral("Item %1").arg((i * 37) % kItems, 4, 10, QChar('0'))};
            for (int k = 1; k <= 10; ++k)
                row << Line(i, k);
            st.bind(row);
            st.step();
            st.reset();
        }
        t.commit();
    }

    // The item of a grid row, by its PLU number cell.
    int ItemOfRow(int row) const { return Editor()->Grid()->Model()->CellValue(row, 3).trimmed().toInt(); }

    // Every row's ten line cells as the grid shows them.
    void ExpectEveryRowsLines() const
    {
        const GridModel& model = *Editor()->Grid()->Model();
        ASSERT_EQ(model.MaxRows(), kItems);
        for (int row = 1; row <= kItems; ++row)
            for (int k = 1; k <= 10; ++k)
                ASSERT_EQ(model.CellText(row, 10 + k), Line(ItemOfRow(row), k).toString()) << row << " " << k;
    }

    // The line cells of the rows the grid draws now, as drawn.
    void ExpectDrawnLines() const
    {
        SpreadGrid* grid = Editor()->Grid();
        grid->viewport()->grab(); // paints the visible cells
        const int first = grid->rowAt(0);
        const int last = grid->rowAt(grid->viewport()->height() - 1);
        ASSERT_GE(first, 0);
        for (int r = first; r <= (last < 0 ? kItems - 1 : last); ++r)
            for (int k = 1; k <= 10; ++k)
                ASSERT_EQ(grid->model()->index(r, 9 + k).data().toString(), Line(ItemOfRow(r + 1), k).toString())
                    << r << " " << k;
    }
};

} // namespace

TEST_F(ItemListLinesTest, LinesAreRightAfterScrollingToTheEndAndAfterAReorder)
{
    OpenEditor("mnu_Input_Item");
    SpreadGrid* grid = Editor()->Grid();
    grid->scrollToBottom();
    ExpectDrawnLines();
    EXPECT_EQ(ItemOfRow(kItems), kItems); // by PLU number
    Find<QRadioButton>("optOrder_1")->click(); // by name
    grid->scrollToTop();
    ExpectDrawnLines();
    ExpectEveryRowsLines();
    Find<QRadioButton>("optOrder_0")->click();
    ExpectEveryRowsLines();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

TEST_F(ItemListLinesTest, TheCopiedRowsHoldTheirLines)
{
    OpenEditor("mnu_Input_Item");
    SpreadGrid* grid = Editor()->Grid();
    grid->selectAll();
    const QStringList lines = grid->SelectedText().split('\n');
    for (int row = 1; row <= kItems; ++row) {
        const QStringList cells = lines.at(row - 1).split('\t');
        ASSERT_EQ(cells.size(), 20);
        for (int k = 1; k <= 10; ++k)
            ASSERT_EQ(cells.at(9 + k), Line(ItemOfRow(row), k).toString()) << row;
    }
}

TEST_F(ItemListLinesTest, TheExportHoldsEveryRowsLines)
{
    OpenEditor("mnu_Input_Item");
    Find<QRadioButton>("optOrder_1")->click();
    const QString path = env.home() + "/DATA/items.xlsx";
    env.seam().pushFile(path);
    Click("cmdExcel");
    EXPECT_EQ(Messages(), QStringList{"Export OK."});
    const XlsxSheet sheet = ReadXlsx(path);
    ASSERT_EQ(sheet.rows.size(), std::size_t(kItems + 1)); // titles first
    for (int row = 1; row <= kItems; ++row) {
        const int item = sheet.rows[std::size_t(row)][2].toInt();
        ASSERT_EQ(item, ItemOfRow(row));
        for (int k = 1; k <= 10; ++k) {
            const QStringList& cells = sheet.rows[std::size_t(row)];
            ASSERT_EQ(cells.value(9 + k), Line(item, k).toString()) << row << " " << k;
        }
    }
}

TEST_F(ItemListLinesTest, ThePrintOfTheLinesReadsEveryRow)
{
    // The PLU number and two of the lines, one of them Null for some items:
    // as many columns as fit the page.
    SaveSetting("V50", "ItemPrnSet", "00100000001010000000");
    OpenEditor("mnu_Input_Item");
    SpreadGrid* grid = Editor()->Grid();
    grid->SetPrintFileName(env.home() + "/items.pdf");
    // Each page is drawn from the cells as they read while it is printed.
    int checkedPages = 0;
    QObject::connect(grid, &SpreadGrid::pagePrinted, [&] {
        ++checkedPages;
        for (int row : {1, kItems / 2, kItems})
            for (int k = 1; k <= 10; ++k)
                ASSERT_EQ(grid->Model()->CellText(row, 10 + k), Line(ItemOfRow(row), k).toString());
    });
    Click("cmdPrint");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_GT(grid->LastPrintPages(), 1);
    EXPECT_EQ(checkedPages, grid->LastPrintPages());
    EXPECT_GT(QFileInfo(env.home() + "/items.pdf").size(), 0);
}
