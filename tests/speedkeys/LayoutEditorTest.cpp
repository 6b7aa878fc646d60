// The layout editor of the main database (Speed Key, 120 keys) and its
// older 60-key twin: filling, saving and reloading layouts, the save
// question, the look-ups, the tab guard and Print.
#include "SpeedKeyTestSupport.h"

#include "db/DataAccess.h"
#include "db/Recordset.h"
#include "grid/SpreadGrid.h"
#include "keysheet/SheetSelection.h"
#include "speedkeys/SpeedKeyLayoutEditor.h"
#include "tests/support/MainWindowSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>

namespace {
// The message every successful save shows; the tests compare message boxes against it to tell a
// real save from an error.
const QString kSaved = QStringLiteral("The data has been saved.");
}

// Helpers over SpeedKeyTest for these tests: Open starts the 120-key editor, Layout reads the
// stored rows of one layout table, and ChooseFormat switches layouts through the format combo.
class LayoutEditorTest : public SpeedKeyTest {
protected:
    SpeedKeyLayoutEditor* Open() { return OpenEditor<SpeedKeyLayoutEditor>(ChildForm::SpeedKeyLayout); }
    std::unique_ptr<Recordset> Layout(int format = 1)
    {
        // The format is zero-padded to two digits, so format 1 reads table SpeedKey01 and format 5
        // reads SpeedKey05.
        return Rows(main->DbSession().dbPath, QStringLiteral("SpeedKey%1").arg(format, 2, 10, QChar('0')));
    }
    // The index is zero-based against the table number: index 1 brings up the rows of SpeedKey02,
    // as the format-change test checks, and index 4 goes with Layout(5) in the Print test.
    void ChooseFormat(int index) { Control<QComboBox>("cboFormatNum")->setCurrentIndex(index); }
};

// Saving an untouched layout writes a row for each of the 120 keys. Key numbers are
// right-justified to width 3 ("  1", "120"), PLU numbers to width 6 ("     0"), and each row gets
// the default background value and font.
TEST_F(LayoutEditorTest, EmptyLayoutSavesEveryKeyWithTheDefaultLook)
{
    auto* w = Open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CellCount(), 120);
    for (int key = 1; key <= 120; ++key)
        ASSERT_EQ(Caption(key), "") << key;

    Click("cmdSave");
    auto rows = Layout();
    ASSERT_EQ(rows->RecordCount(), 120);
    rows->MoveFirst();
    EXPECT_EQ(rows->Text("cPreKeyN"), "  1");
    EXPECT_EQ(rows->Text("cPrePluN"), "     0");
    EXPECT_EQ(rows->Text("cPreItmN"), "");
    EXPECT_EQ(rows->Text("cPreback"), "16777215");
    EXPECT_EQ(rows->Text("cPrefont"), "Arial");
    rows->MoveLast();
    EXPECT_EQ(rows->Text("cPreKeyN"), "120");

    // The save shows exactly one box: the saved text, with the application title and no icon;
    // afterwards the editor no longer counts the keys as changed.
    const auto boxes = env.seam().messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kSaved);
    EXPECT_EQ(boxes[0].title, kAppBoxTitle);
    EXPECT_EQ(boxes[0].icon, MsgIcon::None);
    EXPECT_EQ(Caption(1), "");
    EXPECT_FALSE(w->KeysChanged());
}

// Ctrl+S is pressed while the PLU pick box has focus, so the shortcut must work from inside an
// edit field, not only from the form.
TEST_F(LayoutEditorTest, CtrlSSavesAsSaveDoes)
{
    AddItem(1, "CHEESE", 11);
    ASSERT_TRUE(Open());
    Click("optOrder_0");
    PutItemOnKeys(1, {5});
    PressCtrlS("mskcPluNumb"); // typing in a pick box
    EXPECT_EQ(Messages(), QStringList{kSaved});
    auto rows = Layout();
    ASSERT_EQ(rows->RecordCount(), 120);
    // SetAbsolutePosition takes the key number here: position 5 is the row of key 5, which list
    // row 1 (CHEESE) was put on.
    rows->SetAbsolutePosition(5);
    EXPECT_EQ(rows->Text("cPreItmN"), "CHEESE");
}

TEST_F(LayoutEditorTest, FillsSavesAndReloadsLayoutsOf60And120Keys)
{
    struct Case {
        const char* countOption;
        int lastKey;
    };
    // The same fill-save-reload pass runs for both key counts; each pass empties the items and
    // layout 1 first, so the passes do not see each other's rows.
    for (const Case& c : {Case{"optCnt_0", 60}, Case{"optCnt_1", 120}}) {
        SCOPED_TRACE(c.lastKey);
        Exec("DELETE FROM ItemMaster");
        Exec("DELETE FROM SpeedKey01");
        AddItem(123, "APPLE", 456);
        AddItem(7, "Ali'nin \"kuru\"", 8); // quotes are stored as typed
        auto* w = Open();
        ASSERT_TRUE(w);
        Click(c.countOption);
        // The count option sets KeyCount, but the saved table still holds 120 rows in both passes,
        // as the check after reloading shows.
        EXPECT_EQ(w->KeyCount(), c.lastKey);
        PutItemOnKeys(2, {1, c.lastKey}); // list row 2: PLU 123
        PutItemOnKeys(1, {2});            // list row 1: PLU 7
        EXPECT_TRUE(w->KeysChanged());
        EXPECT_EQ(Caption(1), "APPLE");
        Click("cmdSave");
        EXPECT_EQ(LastMessage(), kSaved);
        // The save cleared the changed state, so closing asks nothing and the message count stays
        // at the single saved box.
        CloseEditor(); // nothing changed since the save: no question
        EXPECT_EQ(Messages().size(), 1);

        Open();
        EXPECT_EQ(Caption(1), "APPLE");
        // PluField shows the stored form of the PLU, right-justified to six places ("   123").
        EXPECT_EQ(PluField(1), "   123");
        EXPECT_EQ(Caption(2), "Ali'nin \"kuru\"");
        EXPECT_EQ(Caption(c.lastKey), "APPLE");
        EXPECT_EQ(Caption(3), "");
        auto rows = Layout();
        ASSERT_EQ(rows->RecordCount(), 120);
        rows->SetAbsolutePosition(c.lastKey);
        EXPECT_EQ(rows->Text("cPrePluN"), "   123");
        EXPECT_EQ(rows->Text("cPreItmN"), "APPLE");
        CloseEditor();
        // Clearing the seam makes the next pass count its messages from zero.
        env.seam().clear();
    }
}

// A layout that holds rows for some keys only (a 60-key sheet wrote it):
// Save stores the other keys too instead of dropping them.
TEST_F(LayoutEditorTest, SaveStoresKeysThatHadNoRow)
{
    // Keys 1 to 60 already have rows with background 255; keys 61 to 120 have none, so Save must
    // update the first group and insert the second.
    AddItem(123, "APPLE", 456);
    for (int key = 1; key <= 60; ++key)
        Exec("INSERT INTO SpeedKey01 (cPreKeyN, cPrePluN, cPreItmN, cPreback) VALUES (?, '     0', '', '255')",
             {QString::number(key).rightJustified(3)});
    Open();
    Click("optCnt_1");
    PutItemOnKeys(1, {1, 61, 120});
    Click("cmdSave");
    EXPECT_EQ(LastMessage(), kSaved);

    auto rows = Layout();
    ASSERT_EQ(rows->RecordCount(), 120);
    for (int key : {1, 61, 120}) {
        rows->SetAbsolutePosition(key);
        EXPECT_EQ(rows->Text("cPrePluN"), "   123") << key;
        EXPECT_EQ(rows->Text("cPreItmN"), "APPLE") << key;
    }
    rows->SetAbsolutePosition(1);
    EXPECT_EQ(rows->Text("cPreback"), "255"); // an update keeps the key's look
    rows->SetAbsolutePosition(61);
    EXPECT_EQ(rows->Text("cPreback"), "16777215");
}

// The table starts empty, so every key is an insert; the trigger fails key 50, after keys 1 to 49
// could already have been written.
TEST_F(LayoutEditorTest, FailedSaveIsNotReportedAsSaved)
{
    // Key 50 cannot be written.
    Exec("CREATE TRIGGER refuse50 BEFORE INSERT ON SpeedKey01 WHEN NEW.cPreKeyN = ' 50' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Open();
    Click("cmdSave");
    const QStringList boxes = Messages();
    ASSERT_EQ(boxes.size(), 1);
    // The failure is shown as one box beginning with "<Error>", and the saved message must not
    // follow it.
    EXPECT_TRUE(boxes[0].startsWith("<Error>")) << boxes[0].toStdString();
    EXPECT_FALSE(boxes.contains(kSaved));
    EXPECT_EQ(Layout()->RecordCount(), 0); // all keys or none
}

// All 120 keys start as "OLD n" with PLU 0. Keys 1 and 59 are edited and come before the refused
// key 60, yet the checks below require them to keep their old text and PLU too.
TEST_F(LayoutEditorTest, ARefusedKeyMidLayoutLeavesTheOldLayoutWhole)
{
    AddItem(123, "APPLE", 456);
    for (int key = 1; key <= 120; ++key)
        Exec("INSERT INTO SpeedKey01 (cPreKeyN, cPrePluN, cPreItmN) VALUES (?, '     0', ?)",
             {QString::number(key).rightJustified(3), QString("OLD %1").arg(key)});
    // Key 60 cannot be rewritten: the keys before it are, when each key
    // is stored on its own.
    Exec("CREATE TRIGGER refuse60 BEFORE UPDATE ON SpeedKey01 WHEN NEW.cPreKeyN = ' 60' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Open();
    Click("optCnt_1");
    PutItemOnKeys(1, {1, 59, 60, 61, 120});
    Click("cmdSave");
    const QStringList boxes = Messages();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("<Error>")) << boxes[0].toStdString();

    auto rows = Layout();
    ASSERT_EQ(rows->RecordCount(), 120);
    for (int key = 1; key <= 120; ++key) {
        rows->SetAbsolutePosition(key);
        EXPECT_EQ(rows->Text("cPreItmN"), QString("OLD %1").arg(key)) << key;
        EXPECT_EQ(rows->Text("cPrePluN"), "     0") << key;
    }
}

// Edits made on layout 1 are followed by a switch to layout 2. With OK all 120 rows go to
// SpeedKey01, not to the newly chosen table, which keeps its one row; with Cancel SpeedKey01 stays
// empty. Either way layout 2 is loaded: key 1 empty, key 3 PEAR, and nothing counted as changed.
TEST_F(LayoutEditorTest, FormatChangeSavesEditsIntoTheLayoutTheyCameFrom)
{
    struct Case {
        int answer;
        int rowsInFirstLayout;
    };
    for (const Case& c : {Case{vbOK, 120}, Case{vbCancel, 0}}) {
        SCOPED_TRACE(c.answer);
        Exec("DELETE FROM SpeedKey01");
        Exec("DELETE FROM SpeedKey02");
        Exec("DELETE FROM ItemMaster");
        AddItem(5, "PEAR", 9);
        Exec("INSERT INTO SpeedKey02 (cPreKeyN, cPrePluN, cPreItmN) VALUES ('  3', '     5', 'PEAR')");
        auto* w = Open();
        PutItemOnKeys(1, {1});
        env.seam().clear();
        // The queued answer is the reply to the next question box, here the save question the
        // format change raises.
        env.seam().pushAnswer(c.answer);
        ChooseFormat(1);

        const auto boxes = env.seam().messages();
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "You have made changes to the data. \r\n Do you want to save your changes? ");
        EXPECT_EQ(boxes[0].buttons, MsgButtons::OkCancel);
        EXPECT_EQ(Layout(1)->RecordCount(), c.rowsInFirstLayout);
        EXPECT_EQ(Layout(2)->RecordCount(), 1);
        EXPECT_EQ(w->LoadedFormat(), 1);
        EXPECT_EQ(Caption(1), "");
        EXPECT_EQ(Caption(3), "PEAR");
        EXPECT_FALSE(w->KeysChanged());
        CloseEditor();
        env.seam().clear();
    }
}

// Each case adds to layout 2 a row the load cannot take: key 121 is beyond the 120 keys, key 0 is
// below key 1, and the third row has no item name. The load shows one message holding the case's
// number and leaves layout 1's cells up, so key 1 still reads PEAR and PLUM never appears on key
// 2.
TEST_F(LayoutEditorTest, UnreadableRowStopsTheLoadAndKeepsTheCells)
{
    struct Case {
        const char* insert; // a row of layout 2 besides key 2 "PLUM"
        const char* number;
    };
    const Case cases[] = {
        {"INSERT INTO SpeedKey02 (cPreKeyN, cPrePluN, cPreItmN) VALUES ('121', '     7', 'FIG')", "Number : 9"},
        {"INSERT INTO SpeedKey02 (cPreKeyN, cPrePluN, cPreItmN) VALUES ('  0', '     7', 'FIG')", "Number : 9"},
        {"INSERT INTO SpeedKey02 (cPreKeyN, cPrePluN) VALUES ('  5', '     7')", "Number : 94"},
    };
    // Layout 1 is written once, before the loop; layout 2 is rebuilt on each pass.
    Exec("INSERT INTO SpeedKey01 (cPreKeyN, cPrePluN, cPreItmN) VALUES ('  1', '     5', 'PEAR')");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.insert);
        Exec("DELETE FROM SpeedKey02");
        Exec("INSERT INTO SpeedKey02 (cPreKeyN, cPrePluN, cPreItmN) VALUES ('  2', '     6', 'PLUM')");
        Exec(c.insert);
        Open();
        ASSERT_EQ(Caption(1), "PEAR");
        env.seam().clear();
        ChooseFormat(1);
        ASSERT_EQ(Messages().size(), 1);
        EXPECT_TRUE(LastMessage().contains(c.number)) << LastMessage().toStdString();
        EXPECT_EQ(Caption(1), "PEAR");
        EXPECT_EQ(Caption(2), "");
        CloseEditor();
    }
}

// The three items are added so that PLU order, code order and name order all differ: PLU 1 is code
// 3 and AAA, PLU 3 is code 1 and CCC.
TEST_F(LayoutEditorTest, ItemOrderKeepsTheCurrentRowWithinTheList)
{
    AddItem(3, "CCC", 1);
    AddItem(2, "BBB", 2);
    AddItem(1, "AAA", 3);
    auto* w = Open();
    auto* list = Control<SpreadGrid>("vaItemList");
    ASSERT_EQ(list->MaxRows(), 3);
    // At opening the list is in PLU order, with PLUs right-justified to width 5, so row 1 shows
    // PLU 1.
    EXPECT_EQ(list->Model()->CellValue(1, 1), "    1");
    Click("optOrder_2"); // by item code
    // In code order, row 1 is code 1, which is PLU 3.
    EXPECT_EQ(list->Model()->CellValue(1, 1), "    3");
    Click("optCopy");
    // In copy mode a click on a list row picks that item: row 3 in code order is code 3, AAA.
    emit list->Click(1, 3);
    EXPECT_EQ(Control<QLabel>("lblcItmNam1")->text(), "AAA");
    Click("optOrder_1"); // by name: row 3 now shows CCC
    // Reordering by name keeps the active row number, 3, even though that row now holds CCC
    // instead of the picked AAA.
    EXPECT_EQ(list->ActiveRow(), 3);
    EXPECT_EQ(list->Model()->CellValue(3, 2), "CCC");
    Click("optMove"); // the other modes reset the pick fields
    EXPECT_EQ(Control<QLineEdit>("mskcPluNumb")->text(), "    0");
    EXPECT_EQ(Control<QLabel>("lblcItmNam1")->text(), "");
    EXPECT_FALSE(w->KeysChanged());
}

// While the count is 60, selecting the second tab is turned back to the first tab with a message.
// Once 120 is chosen the tab may open, and going back to 60 returns to the first tab without a
// message.
TEST_F(LayoutEditorTest, TabGuardKeepsTheSecondTabClosedUnder60Keys)
{
    Open();
    auto* tabs = Control<QTabWidget>("SSTab1");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), "61~120");
    tabs->setCurrentIndex(1);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(LastMessage(), "The hotkey's total number is 60, so the number from 61 to 120 is not available. ");

    env.seam().clear();
    Click("optCnt_1");
    tabs->setCurrentIndex(1);
    EXPECT_EQ(tabs->currentIndex(), 1);
    Click("optCnt_0");
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(Messages().isEmpty());
}

// Each case starts from empty pick fields and no messages, types into one box and leaves it. The
// PLU box pads to width 5 and the code box to width 6. "0" and "" are left as typed, with no
// look-up message.
TEST_F(LayoutEditorTest, PickFieldLookUps)
{
    AddItem(123, "APPLE", 456);
    AddItem(5, "PEAR", 9);
    Open();
    struct Case {
        const char* box;
        const char* typed;
        const char* pluBox;
        const char* codeBox;
        const char* name;
        const char* message; // "" for none
    };
    // An unknown PLU or code keeps the typed value, padded, and shows a message; a found one fills
    // the other box and the name. "1 23" finds PLU 123, so the space is not part of the number
    // looked up.
    const Case cases[] = {
        {"mskcPluNumb", "12", "   12", "", "", "PLU number [12]is empty.\r\nPlease make sure that PLU data is registered. "},
        {"mskcPluNumb", "1 23", "  123", "   456", "APPLE", ""},
        {"mskcPluNumb", "0", "0", "", "", ""},
        {"mskcPluNumb", "", "", "", "", ""},
        {"mskcItmCode", "77", "", "    77", "",
         "The Item code [77] is empty.\r\nPlease make sure that the Item code is registered."},
        {"mskcItmCode", "9", "    5", "     9", "PEAR", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        Control<QLineEdit>("mskcPluNumb")->clear();
        Control<QLineEdit>("mskcItmCode")->clear();
        Control<QLabel>("lblcItmNam1")->clear();
        env.seam().clear();
        TypeAndLeave(c.box, c.typed);
        EXPECT_EQ(Control<QLineEdit>("mskcPluNumb")->text(), c.pluBox);
        EXPECT_EQ(Control<QLineEdit>("mskcItmCode")->text(), c.codeBox);
        EXPECT_EQ(Control<QLabel>("lblcItmNam1")->text(), c.name);
        EXPECT_EQ(LastMessage(), c.message);
    }
    // A found item becomes the list's current row: PLU 123 is row 2.
    TypeAndLeave("mskcPluNumb", "123");
    EXPECT_EQ(Control<SpreadGrid>("vaItemList")->ActiveRow(), 2);
}

// Clicking a key shows its stored values in the pick fields. Key 2's PLU 999 has no item, so its
// code reads 0 and the name comes from the layout row ("GONE"). Key 3 has no row at all and shows
// zeros and no name.
TEST_F(LayoutEditorTest, ConfirmShowsTheKeyAndClearEmptiesIt)
{
    AddItem(123, "APPLE", 456);
    Exec("INSERT INTO SpeedKey01 (cPreKeyN, cPrePluN, cPreItmN) VALUES ('  1', '   123', 'APPLE')");
    Exec("INSERT INTO SpeedKey01 (cPreKeyN, cPrePluN, cPreItmN) VALUES ('  2', '   999', 'GONE')");
    auto* w = Open();
    struct Case {
        int key;
        const char* pluBox;
        const char* codeBox;
        const char* name;
    };
    for (const Case& c : {Case{1, "  123", "   456", "APPLE"}, Case{2, "  999", "     0", "GONE"},
                          Case{3, "    0", "     0", ""}}) {
        SCOPED_TRACE(c.key);
        ClickKey(c.key);
        EXPECT_EQ(Control<QLineEdit>("mskcPluNumb")->text(), c.pluBox);
        EXPECT_EQ(Control<QLineEdit>("mskcItmCode")->text(), c.codeBox);
        EXPECT_EQ(Control<QLabel>("lblcItmNam1")->text(), c.name);
    }
    EXPECT_FALSE(w->KeysChanged());

    // Delete mode empties a clicked key, and the saved row then holds PLU 0 and an empty name.
    Click("optDelete");
    ClickKey(1);
    EXPECT_EQ(Caption(1), "");
    EXPECT_TRUE(w->KeysChanged());
    Click("cmdSave");
    auto rows = Layout();
    rows->MoveFirst();
    EXPECT_EQ(rows->Text("cPrePluN"), "     0");
    EXPECT_EQ(rows->Text("cPreItmN"), "");
}

// Copy mode with nothing in the list leaves the PLU pick at "    0", and putting that on key 1
// empties the key instead of leaving APPLE.
TEST_F(LayoutEditorTest, InsertWithNothingPickedEmptiesTheKey)
{
    Exec("INSERT INTO SpeedKey01 (cPreKeyN, cPrePluN, cPreItmN) VALUES ('  1', '   123', 'APPLE')");
    auto* w = Open(); // the item list is empty
    Click("optCopy");
    EXPECT_EQ(Control<QLineEdit>("mskcPluNumb")->text(), "    0");
    ClickKey(1);
    EXPECT_EQ(Caption(1), "");
    EXPECT_TRUE(w->KeysChanged());
}

// Print opens the sheet for the current key count as a modal form, exactly once, and hands it the
// chosen layout (combo index 4) with an empty scale address.
TEST_F(LayoutEditorTest, PrintShowsTheSheetOfTheKeyCount)
{
    RegisterSheet("frmKeySheet60");
    RegisterSheet("frmKeySheet120");
    AddItem(123, "APPLE", 456);
    Open();
    ChooseFormat(4);
    struct Case {
        const char* countOption;
        const char* sheet;
    };
    for (const Case& c : {Case{"optCnt_0", "frmKeySheet60"}, Case{"optCnt_1", "frmKeySheet120"}}) {
        env.seam().clear();
        Click(c.countOption);
        Click("cmdPrint");
        const auto calls = env.seam().calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].kind, "modal");
        EXPECT_EQ(calls[0].objectName, c.sheet);
        EXPECT_EQ(sheetSource.layout, 4);
        EXPECT_EQ(sheetSource.scaleAddress, "");
    }

    // Unsaved edits: the question first; Cancel leaves the stored layout.
    PutItemOnKeys(1, {1});
    env.seam().clear();
    env.seam().pushAnswer(vbCancel);
    Click("cmdPrint");
    const auto calls = env.seam().calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, "You have made changes to the data.\r\nDo you want to save your changes?");
    EXPECT_EQ(calls[1].kind, "modal");
    EXPECT_EQ(Layout(5)->RecordCount(), 0);
    EXPECT_EQ(Caption(1), "APPLE");
}

// No key sheet is registered, so Print makes no call at all: no sheet and no question.
TEST_F(LayoutEditorTest, PrintWithoutAKeySheetDoesNothing)
{
    Open();
    Click("cmdPrint");
    EXPECT_TRUE(env.seam().calls().empty());
}

// No answer is queued, and the test expects closing to ask the save question and then save key 7,
// giving two boxes: the question and the saved text.
TEST_F(LayoutEditorTest, ClosingWithChangesAsksAndSaves)
{
    AddItem(123, "APPLE", 456);
    Open();
    PutItemOnKeys(1, {7});
    env.seam().clear();
    CloseEditor();
    const QStringList boxes = Messages();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], "You have made changes to the data.\r\n Do you want to save your changes? ");
    EXPECT_EQ(boxes[1], kSaved);
    auto rows = Layout();
    rows->SetAbsolutePosition(7);
    EXPECT_EQ(rows->Text("cPreItmN"), "APPLE");
}

// The 60-key editor has 60 cells, no count option and one tab, and its code box reads "     0" at
// opening.
TEST_F(LayoutEditorTest, SixtyKeyEditorKeepsItsCellsAndFillsTheRestOfTheLayout)
{
    AddItem(123, "APPLE", 456);
    Exec("INSERT INTO SpeedKey01 (cPreKeyN, cPrePluN, cPreItmN) VALUES ('100', '    12', 'KEEP')");
    auto* w = OpenEditor<SixtyKeyLayoutEditor>(ChildForm::SixtyKeyLayout);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CellCount(), 60);
    EXPECT_EQ(w->KeyCount(), 60);
    EXPECT_EQ(editor->findChild<QRadioButton*>("optCnt_0"), nullptr);
    auto* tabs = Control<QTabWidget>("SSTab1");
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "Speed Key");
    EXPECT_EQ(Control<QLineEdit>("mskcItmCode")->text(), "     0");

    // Save still writes 120 rows. Keys 1 to 60 come from the cells; a key from 61 up that had no
    // row gets PLU 0 and a single-space name, unlike the empty name the 120-key editor writes; key
    // 100 already had a row and keeps KEEP.
    PutItemOnKeys(1, {60});
    Click("cmdSave");
    auto rows = Layout();
    ASSERT_EQ(rows->RecordCount(), 120);
    rows->SetAbsolutePosition(60);
    EXPECT_EQ(rows->Text("cPreItmN"), "APPLE");
    rows->SetAbsolutePosition(61);
    EXPECT_EQ(rows->Text("cPrePluN"), "     0");
    EXPECT_EQ(rows->Text("cPreItmN"), " ");
    rows->SetAbsolutePosition(100);
    EXPECT_EQ(rows->Text("cPreItmN"), "KEEP"); // beyond the cells: untouched

    // Printing from this editor always uses the 60-key sheet.
    RegisterSheet("frmKeySheet60");
    env.seam().clear();
    Click("cmdPrint");
    ASSERT_EQ(env.seam().calls().size(), 1u);
    EXPECT_EQ(env.seam().calls()[0].objectName, "frmKeySheet60");
}

// Full-width letters, digits and punctuation map to their ASCII forms, and the full-width space
// becomes a plain space. Other non-ASCII letters are left as they are, and an empty string stays
// empty.
TEST(HalfWidth, FullWidthFormsBecomeAscii)
{
    struct Case {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {QString::fromUtf8("ＡＢＣ１２３"), "ABC123"},
        {QString::fromUtf8("Ｐ　Ｑ"), "P Q"},
        {QString::fromUtf8("！～"), "!~"},
        {QString::fromUtf8("Çay şeker"), QString::fromUtf8("Çay şeker")},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToHalfWidth(c.text), c.expected) << c.text.toStdString();
}

// On a 1024 x 768 screen the twelve key columns, the count choice and every
// command of the window are inside the main window's child area.
TEST_F(LayoutEditorTest, OnA1024By768ScreenEveryKeyColumnAndCommandShows)
{
    const LaptopDesktopFont font;
    ASSERT_TRUE(Open());
    SizeAsOnScreen(*main, {1024, 768}, 0);
    // With twelve columns, the first tab's 60 keys fill five rows: keys 1 and 12 end the first
    // row, and keys 49 and 60 end the last, so these four are the corners of the key block.
    for (int key : {1, 12, 49, 60})
        EXPECT_TRUE(ShownWholeInChildArea(*main, *Cell(key))) << "key " << key;
    for (const char* name : {"Label6", "optCnt_0", "optCnt_1", "cmdSave", "cmdPrint", "cboFormatNum", "optOrder_2",
                             "mskcPluNumb", "optDelete"})
        EXPECT_TRUE(ShownWholeInChildArea(*main, *Control<QWidget>(name))) << name;
    // The second tab only opens with the 120-key count chosen, because of the tab guard.
    Control<QRadioButton>("optCnt_1")->click();
    Control<QTabWidget>("SSTab1")->setCurrentIndex(1);
    QApplication::processEvents(); // the page shown is laid out
    // The second tab's corners follow the same pattern: keys 61 and 72 end its first row, and 109
    // (61 + 48) and 120 end its last.
    for (int key : {61, 72, 109, 120})
        EXPECT_TRUE(ShownWholeInChildArea(*main, *Cell(key))) << "key " << key;
}
