// The two layout windows, opened from their import windows through the
// modal seam and driven through their widgets; what they write to Qel.ini.
#include "ImportTestSupport.h"

#include "core/IniFile.h"
#include "core/ProgramSettings.h"
#include "import/ImportLayouts.h"
#include "grid/SpreadGrid.h"
#include "import/ImportWindow.h"
#include "import/ExcelLayoutDialog.h"
#include "import/TextLayoutDialog.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The list's texts, in display order.
QStringList ListEntries(QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

void Click(QDialog& d, const char* name) { Find<QPushButton>(&d, name)->click(); }

// Reads a grid cell by row and then column, both counted from 1: Cell(d, 1, 1) is the title of the
// first row.
QString Cell(QDialog& d, int row, int col) { return Find<SpreadGrid>(&d, "vaItemList")->Model()->CellValue(row, col); }

// Types into a position box as the user does, then leaves it.
void TypeAndLeave(QLineEdit* box, const QString& text)
{
    // Selecting first makes the typed text replace the box's content.
    box->selectAll();
    QTest::keyClicks(box, text);
    // The focus-out event is sent directly, so the box's leave handling runs without moving the
    // real focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
}

class LayoutWindowTest : public ImportTest {};

} // namespace

TEST_F(LayoutWindowTest, ExcelLayoutWindowInsertsClearsAndSaves)
{
    ImportWindow* w = OpenImportWindow(ChildForm::ExcelImport);
    // The seam runs this handler in place of the modal dialog when the import window opens its
    // layout window. The handler returns the dialog's own result.
    env.seam().pushModal([this](QDialog& d) {
        EXPECT_EQ(d.objectName(), "frmSetExcel");
        EXPECT_EQ(d.windowTitle(), "Excel Format Setting");
        auto* grid = Find<SpreadGrid>(&d, "vaItemList");
        auto* list = Find<QListWidget>(&d, "lstItem");
        // No section in the file: 20 empty rows, every field offered.
        EXPECT_EQ(grid->MaxRows(), 20);
        EXPECT_EQ(Cell(d, 1, 1), "A Column");
        EXPECT_EQ(Cell(d, 20, 1), "T Column");
        EXPECT_EQ(ListEntries(list).size(), 20);

        // Saving with no PLU placed is refused with a critical box.
        Click(d, "cmdSave");
        EXPECT_EQ(Messages().back(), "Can not save it. PLU is empty.");
        EXPECT_EQ(env.seam().messages().back().icon, MsgIcon::Critical);

        // SetActiveCell takes the column first: (2, 3) is row 3 of the name column, the cell that
        // Cell(d, 3, 2) reads.
        grid->SetActiveCell(2, 3);
        list->item(2)->setSelected(true); // "PLU No."
        // Select puts the chosen name into the active row, takes it off the list and moves one row
        // down.
        Click(d, "cmdSelect");
        EXPECT_EQ(Cell(d, 3, 2), "PLU No.");
        EXPECT_EQ(grid->ActiveRow(), 4);
        EXPECT_FALSE(ListEntries(list).contains("PLU No."));

        // Replacing a name brings it back at its place in the field order.
        grid->SetActiveCell(2, 3);
        // With "PLU No." taken off the list, index 0 is still "Selected". Once Selected replaces
        // PLU No. in row 3, PLU No. returns at index 1.
        list->item(0)->setSelected(true); // "Selected"
        Click(d, "cmdSelect");
        EXPECT_EQ(Cell(d, 3, 2), "Selected");
        EXPECT_EQ(ListEntries(list).indexOf("PLU No."), 1);

        // On the last row with nothing chosen, Select leaves the active row at 20.
        grid->SetActiveCell(2, 20);
        list->clearSelection();
        Click(d, "cmdSelect");
        EXPECT_EQ(grid->ActiveRow(), 20);

        // Row 5 now gets PLU No., so the layout can be saved.
        grid->SetActiveCell(2, 5);
        list->item(ListEntries(list).indexOf("PLU No."))->setSelected(true);
        Click(d, "cmdSelect");
        Click(d, "cmdSave");
        EXPECT_EQ(Messages().back(), "The data has been Saved.");
        return d.result();
    });
    Find<QPushButton>(w, "cmdExcelForm")->click();
    // Keys count from 00 for row 1: row 3 is Field02 and row 5 is Field04, while row 1 was left
    // empty and reads as empty.
    EXPECT_EQ(ReadIni("Excel Format", "Field02", Settings().iniPath), "Selected");
    EXPECT_EQ(ReadIni("Excel Format", "Field04", Settings().iniPath), "PLU No.");
    EXPECT_EQ(ReadIni("Excel Format", "Field00", Settings().iniPath), "");
    // LoadExcelFormat indexes the layout by the same number as the keys.
    EXPECT_EQ(LoadExcelFormat()[4], "PLU No.");
    // The instructions read as their second form, with the new layout.
    const QStringList lines = Find<QLabel>(w, "Label1")->text().split("\r\n");
    EXPECT_EQ(lines[1], "                             **** How to import the Excel File    **** ");
    // The entry at index 16 lists columns A to E, with each name padded to a fixed width.
    EXPECT_EQ(lines[16], "                  [A] :             , [B] :             , [C] : Selected    , "
                         "[D] :             , [E] : PLU No.     ");
}

TEST_F(LayoutWindowTest, ExcelLayoutCancelAndClearAllWriteNothing)
{
    // Seeds the stored Excel layout, which holds PLU No. under Field02, as the last check below
    // shows.
    InitExcelFormat();
    ImportWindow* w = OpenImportWindow(ChildForm::ExcelImport);
    env.seam().pushModal([](QDialog& d) {
        // Clear All empties the grid and puts all 20 names back on the list.
        Click(d, "cmdClear");
        EXPECT_EQ(Cell(d, 3, 2), "");
        EXPECT_EQ(ListEntries(Find<QListWidget>(&d, "lstItem")).size(), 20);
        Click(d, "cmdSave"); // refused: no PLU
        // Cancel closes without writing, so the only message is the refused save, and the seeded
        // Field02 is left as it was.
        Click(d, "cmdCancel");
        return d.result();
    });
    Find<QPushButton>(w, "cmdExcelForm")->click();
    EXPECT_EQ(Messages(), QStringList{"Can not save it. PLU is empty."});
    EXPECT_EQ(ReadIni("Excel Format", "Field02", Settings().iniPath), "PLU No.");
}

TEST_F(LayoutWindowTest, TextLayoutEditorComputesLengthsAndSavesAllKeys)
{
    ImportWindow* w = OpenImportWindow(ChildForm::TextImport);
    env.seam().pushModal([this](QDialog& d) {
        EXPECT_EQ(d.objectName(), "frmSetText");
        EXPECT_EQ(d.windowTitle(), "Text Format Setting");
        auto* start = Find<QLineEdit>(&d, "mskStart");
        auto* end = Find<QLineEdit>(&d, "mskEnd");
        auto* length = Find<QLabel>(&d, "lblLength");
        auto* grid = Find<SpreadGrid>(&d, "vaItemList");
        EXPECT_EQ(Cell(d, 1, 1), "Depart No.");
        EXPECT_EQ(Cell(d, 19, 1), "Text-10");
        EXPECT_EQ(Find<QLabel>(&d, "Label4")->text(), "Depart No.");

        // The start box shows its number right-aligned in four places.
        TypeAndLeave(start, "5");
        EXPECT_EQ(start->text(), "   5");
        // The length is end minus start plus one: 9 - 5 + 1 = 5, shown in two places. After the
        // start changes to 7, it becomes 9 - 7 + 1 = 3.
        TypeAndLeave(end, "9");
        EXPECT_EQ(length->text(), " 5");
        // The length follows the start box at once.
        TypeAndLeave(start, "7");
        EXPECT_EQ(length->text(), " 3");
        TypeAndLeave(start, "5");
        // Select writes the start, end and length into columns 2 to 4 of the active row, then
        // moves to row 2, whose field name Label4 shows.
        Click(d, "cmdSelect");
        EXPECT_EQ(Cell(d, 1, 2), "5");
        EXPECT_EQ(Cell(d, 1, 3), "9");
        EXPECT_EQ(Cell(d, 1, 4), "5");
        EXPECT_EQ(grid->ActiveRow(), 2);
        EXPECT_EQ(Find<QLabel>(&d, "Label4")->text(), "PLU No.");

        TypeAndLeave(start, "10");
        // An end before the start is refused with a message, and the end box is reset to 0.
        TypeAndLeave(end, "5");
        EXPECT_EQ(Messages().back(), " Can not save it, the starting point is larger than the ending point.");
        EXPECT_EQ(end->text(), "   0");

        // The PLU row, row 2, has no length yet, so saving is refused.
        Click(d, "cmdSave");
        EXPECT_EQ(Messages().back(), "Can not save it. PLU is empty.");
        TypeAndLeave(start, "6");
        TypeAndLeave(end, "10");
        // A start of 6 and an end of 10 give row 2 a length of 5.
        Click(d, "cmdSelect");
        EXPECT_EQ(Cell(d, 2, 4), "5");

        grid->SetActiveCell(2, 19);
        // Unselect on row 19 writes 0 into the row's start and keeps row 19 active.
        Click(d, "cmdUnSelect");
        EXPECT_EQ(Cell(d, 19, 2), "0");
        EXPECT_EQ(grid->ActiveRow(), 19);
        Click(d, "cmdSave");
        EXPECT_EQ(Messages().back(), "The data has been saved.");
        return d.result();
    });
    Find<QPushButton>(w, "cmdExcelForm")->click();
    // Keys count from 00 for row 1, with one Start, End and Length key for each row.
    EXPECT_EQ(ReadIni("Text Format", "Start00", Settings().iniPath), "5");
    EXPECT_EQ(ReadIni("Text Format", "End00", Settings().iniPath), "9");
    EXPECT_EQ(ReadIni("Text Format", "Length00", Settings().iniPath), "5");
    EXPECT_EQ(ReadIni("Text Format", "Start01", Settings().iniPath), "6");
    EXPECT_EQ(ReadIni("Text Format", "Length01", Settings().iniPath), "5");
    // Rows never set are stored as 0: all 57 keys are written.
    EXPECT_EQ(ReadIni("Text Format", "Start10", Settings().iniPath), "0");
    EXPECT_EQ(ReadIni("Text Format", "Length18", Settings().iniPath), "0");
    EXPECT_EQ(LoadTextFormat().length[1], "5");
    const QStringList lines = Find<QLabel>(w, "Label1")->text().split("\r\n");
    EXPECT_EQ(lines[1], "                                 **** How to import the Text File **** ");
    // Each field is listed as (name, start, end, length).
    EXPECT_TRUE(lines[15].startsWith("                  (Depart No., 5, 9, 5)    (PLU No., 6, 10, 5)       "))
        << lines[15].toStdString();
}

TEST_F(LayoutWindowTest, TextLayoutClearAllRefusesSaveUntilThePluHasALength)
{
    WriteIni("Text Format", "Length01", "5", Settings().iniPath);
    // Opened directly, outside the import window and the seam. Its row 2 length holds the seeded 5
    // until Clear All empties it.
    TextLayoutDialog editor;
    Click(editor, "cmdClear");
    EXPECT_EQ(Cell(editor, 2, 4), "");
    Click(editor, "cmdSave");
    EXPECT_EQ(Messages(), QStringList{"Can not save it. PLU is empty."});
    // Cancel leaves the ini as seeded: Length01 is still 5, and Start00 is never written.
    Click(editor, "cmdCancel");
    EXPECT_EQ(ReadIni("Text Format", "Length01", Settings().iniPath), "5");
    EXPECT_EQ(ReadIni("Text Format", "Start00", Settings().iniPath), "");
}

// Ctrl+S in either layout window saves as its Save button does.
TEST_F(LayoutWindowTest, CtrlSSavesTheLayout)
{
    InitExcelFormat();
    // A PLU row with a length, so the text layout may be saved.
    WriteIni("Text Format", "Start01", "1", Settings().iniPath);
    WriteIni("Text Format", "End01", "6", Settings().iniPath);
    WriteIni("Text Format", "Length01", "6", Settings().iniPath);
    // For each window: how to open it, the message its save shows, and one key the save must
    // write.
    const struct {
        std::function<std::unique_ptr<QDialog>()> open;
        QString saved;
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {[] { return std::make_unique<ExcelLayoutDialog>(); }, "The data has been Saved.", "Excel Format", "Field02",
         "PLU No."},
        {[] { return std::make_unique<TextLayoutDialog>(); }, "The data has been saved.", "Text Format", "Start00", "0"},
    };
    for (const auto& c : cases) {
        env.seam().clear();
        // Shown and active, so the key press reaches the grid as if typed.
        std::unique_ptr<QDialog> d = c.open();
        d->show();
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
        QWidget* typing = Find<SpreadGrid>(d.get(), "vaItemList");
        typing->setFocus();
        // Ctrl+S is typed on the grid, not on a button.
        QTest::keyClick(typing, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(Messages(), QStringList{c.saved});
        // Saving through the shortcut also accepts the dialog.
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_EQ(ReadIni(c.section, c.key, Settings().iniPath), c.value);
    }
}
