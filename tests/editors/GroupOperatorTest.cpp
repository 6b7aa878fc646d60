/*
 * Runs one set of tests over the group and operator editors, which both keep a two-digit code and
 * a name in a table. Each case carries the table and column names, the control names and the exact
 * message texts. The tests type, click and press keys through the real controls, then compare the
 * rows stored, read back through SQL, with the grid and the boxes. A second fixture adds SQLite
 * triggers that make writes fail, so error paths can be checked. A last test shows that Ctrl+A and
 * Ctrl+C act inside a box and do not run the window's commands.
 */
#include "EditorTestSupport.h"

#include "db/DataAccess.h"
#include "editors/ListEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QRadioButton>

namespace {

// Messages are compared verbatim, so their leading and trailing blanks belong to the expected
// text.
struct CodeNameCase {
    const char* menu;
    const char* window;
    const char* caption;
    const char* table;
    const char* codeColumn;
    const char* nameColumn;
    const char* codeBox;
    const char* nameBox;
    // The name box's width in bytes.
    int nameWidth;
    const char* titles[2];
    const char* range;
    const char* zero;
    const char* emptyName;
    const char* cancelled;
};

const CodeNameCase kCases[] = {
    {"mnu_Input_Group", "frmInGroupName", "Group Name", "GroupName", "cGroupCo", "cGroupNa", "mskcGroupCo",
     "txtcGroupNa", 20, {"Group Code", "Group Name"}, "Avaliable Group code is from 1 to 32.",
     "Can not save it. The Group Code is zero.", " Can not save it. The Group Name is not registered. ",
     "Delete is cancelled. "},
    {"mnu_Input_Operator", "frmInOperatorName", "Operator", "OperatorName", "cOperaCo", "cOperaNa", "mskcOperaCo",
     "txtcOperaNa", 10, {"Operator No.", "Operator Name"}, " The operator number can be inputted from 1 to 32.  ",
     " Can not save it. The operator number is zero. ", " Can not save it, because the Operator name is empty. ",
     " Delete is cancelled  "},
};

void PrintTo(const CodeNameCase& c, std::ostream* os)
{
    *os << c.window;
}

class CodeNameEditorTest : public EditorTest, public ::testing::WithParamInterface<CodeNameCase> {
protected:
    const CodeNameCase& c() const { return GetParam(); }
    QString code() const { return c().codeBox; }
    QString name() const { return c().nameBox; }
    void Store(const QString& key, const QString& value)
    {
        // Bound parameters keep names with apostrophes intact without quoting.
        Exec(QString("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(c().table, c().codeColumn, c().nameColumn),
             {key, value});
    }
    QStringList Stored()
    {
        // Rows come back as code|name in code order; a Null name makes the whole concatenation
        // Null, which Column shows as "<null>".
        return Column(QString("SELECT %1 || '|' || %2 FROM %3 ORDER BY %1").arg(c().codeColumn, c().nameColumn, c().table));
    }
};

TEST_P(CodeNameEditorTest, OpensFromItsMenuOnAnEmptyTableWithTheDefaults)
{
    ListEditor* e = OpenEditor(c().menu);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->objectName(), c().window);
    EXPECT_EQ(e->windowTitle(), c().caption);
    EXPECT_EQ(e->Grid()->MaxRows(), 0);
    EXPECT_EQ(e->RowCount(), 0);
    EXPECT_EQ(e->CurrentRow(), 0);
    // On an empty table the code box shows a zero code and stays disabled while browsing.
    EXPECT_EQ(Box(code())->text(), " 0");
    EXPECT_EQ(Box(name())->text(), "");
    EXPECT_FALSE(Box(code())->isEnabled());
    EXPECT_EQ(e->Grid()->Model()->ColumnTitle(1), c().titles[0]);
    EXPECT_EQ(e->Grid()->Model()->ColumnTitle(2), c().titles[1]);
    EXPECT_TRUE(InBrowseState());
    // Delete finds nothing to delete and says nothing.
    Click("cmdDelete");
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_P(CodeNameEditorTest, InputInsertsANewCodeAndKeepsANameWithAnApostrophe)
{
    OpenEditor(c().menu);
    Click("cmdInsert");
    EXPECT_TRUE(InEditState());
    EXPECT_TRUE(Box(code())->hasFocus());
    Type(code(), "7");
    // Leaving the box right-aligns the code to two places.
    EXPECT_EQ(Box(code())->text(), " 7");
    EXPECT_EQ(Box(name())->text(), "");
    Type(name(), "Ali's  ");
    Click("cmdSave");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_TRUE(InBrowseState());
    EXPECT_EQ(Stored(), QStringList{" 7|Ali's  "}); // trailing blanks stay
    EXPECT_EQ(GridColumn(1), QStringList{" 7"});
    EXPECT_EQ(Editor()->CurrentRow(), 1);
}

TEST_P(CodeNameEditorTest, CtrlSSavesAsSaveDoesFromTheBoxBeingTyped)
{
    OpenEditor(c().menu);
    // Pressed on whichever widget has focus, since Ctrl+S has to work from any box.
    auto pressCtrlS = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier); };
    Editor()->Grid()->setFocus();
    pressCtrlS(); // browsing: nothing to save
    EXPECT_TRUE(InBrowseState());
    EXPECT_TRUE(Messages().isEmpty());

    Click("cmdInsert");
    Type(code(), "9");
    ASSERT_TRUE(Box(name())->hasFocus());
    QTest::keyClicks(Box(name()), "Milk");
    pressCtrlS();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_TRUE(InBrowseState());
    EXPECT_EQ(Stored(), QStringList{" 9|Milk"});

    // Still in the key box: it is left (aligned, looked up) before the save.
    Store(" 7", "Old");
    Click("cmdInsert");
    Enter(code());
    Box(code())->selectAll();
    // The code is typed, but the box is never left before Ctrl+S.
    QTest::keyClicks(Box(code()), "7");
    pressCtrlS();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_TRUE(InBrowseState());
    // Ctrl+S leaves the box first, so the look-up brings back " 7" with its name "Old" and the
    // save writes Old again; the table does not gain a second " 7" row.
    EXPECT_EQ(Stored(), (QStringList{" 7|Old", " 9|Milk"}));
}

TEST_P(CodeNameEditorTest, EscapeGivesUpTheEntryAsCancelDoes)
{
    OpenEditor(c().menu);
    Click("cmdInsert");
    Type(code(), "9");
    QTest::keyClicks(Box(name()), "Milk");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_TRUE(InBrowseState());
    EXPECT_TRUE(Stored().isEmpty());
}

TEST_P(CodeNameEditorTest, SavingAStoredCodeChangesOnlyItsName)
{
    Store(" 7", "Old");
    Store("12", "Twelve");
    OpenEditor(c().menu);
    Click("cmdInsert");
    Type(code(), "7");
    EXPECT_EQ(Box(name())->text(), "Old"); // the look-up brings the stored name
    Type(name(), "New");
    Click("cmdSave");
    EXPECT_EQ(Stored(), (QStringList{" 7|New", "12|Twelve"}));
    EXPECT_EQ(Editor()->CurrentRow(), 1);
    EXPECT_EQ(Box(name())->text(), "New");
}

TEST_P(CodeNameEditorTest, LeavingTheKeyUnchangedKeepsTheEdits)
{
    Store(" 7", "Old");
    OpenEditor(c().menu);
    Click("cmdInsert");
    Type(name(), "Edited");
    // The retyped code equals the one shown, so no look-up runs and the edited name is not
    // replaced.
    Type(code(), " 7"); // back through the key box without a change
    EXPECT_EQ(Box(name())->text(), "Edited");
}

TEST_P(CodeNameEditorTest, ACodeOutOfRangeIsRefusedOnLeavingAndOnSave)
{
    OpenEditor(c().menu);
    Click("cmdInsert");
    // 33 lies outside 1 to 32, so it is refused, the box falls back to " 0" and focus goes back to
    // it.
    Type(code(), "33");
    EXPECT_EQ(Messages(), QStringList{c().range});
    EXPECT_EQ(env.seam().messages().back().icon, MsgIcon::Information);
    EXPECT_EQ(Box(code())->text(), " 0");
    // Focus may come back only after the message, so the test waits up to 2000 ms.
    EXPECT_TRUE(WaitUntil([&] { return Box(code())->hasFocus(); }, 2000));
    EXPECT_TRUE(InEditState());
}

TEST_P(CodeNameEditorTest, RefusedSavesKeepTheEditAndWriteNothing)
{
    const struct {
        const char* code;
        const char* name;
        QString message;
    } cases[] = {
        {"0", "Name", c().zero},
        {"", "Name", c().zero},
        {"5", "   ", c().emptyName},
        {"5", "", c().emptyName},
    };
    OpenEditor(c().menu);
    Click("cmdInsert");
    for (const auto& k : cases) {
        ClearMessages();
        // setText skips the leave handling, so only Save's own checks run.
        Box(code())->setText(k.code);
        Box(name())->setText(k.name);
        Click("cmdSave");
        EXPECT_EQ(Messages(), QStringList{k.message}) << k.code << "/" << k.name;
        EXPECT_TRUE(InEditState()) << k.code << "/" << k.name;
        EXPECT_EQ(Box(name())->text(), k.name); // what was typed stays
        EXPECT_TRUE(Stored().isEmpty());
    }
    // The range check runs on Save too (a code typed without leaving the box).
    ClearMessages();
    // 40 is refused by Save itself, with the same message as on leaving.
    Box(code())->setText("40");
    Box(name())->setText("Name");
    Click("cmdSave");
    EXPECT_EQ(Messages(), QStringList{c().range});
    EXPECT_TRUE(Stored().isEmpty());
}

TEST_P(CodeNameEditorTest, CancelGivesTheCommandsBackAndShowsTheTypedKeysRow)
{
    Store(" 1", "One");
    Store(" 2", "Two");
    OpenEditor(c().menu);
    EXPECT_EQ(Box(name())->text(), "One");
    Click("cmdInsert");
    Type(code(), "2");
    Type(name(), "Changed");
    Click("cmdCancel");
    EXPECT_TRUE(InBrowseState());
    // After Cancel the current row is the one of the typed key 2, and its stored name replaces the
    // typed one.
    EXPECT_EQ(Editor()->CurrentRow(), 2);
    EXPECT_EQ(Box(name())->text(), "Two");
    EXPECT_EQ(Stored(), (QStringList{" 1|One", " 2|Two"}));
}

TEST_P(CodeNameEditorTest, DeleteAsksAndSaysWhatHappened)
{
    Store(" 1", "One");
    Store(" 2", "Two");
    OpenEditor(c().menu);
    // The queued Cancel answers the delete question.
    env.seam().pushAnswer(vbCancel);
    Click("cmdDelete");
    EXPECT_EQ(Messages(), (QStringList{" Do you really want to delete the data? ", c().cancelled}));
    EXPECT_EQ(env.seam().messages().front().buttons, MsgButtons::OkCancel);
    EXPECT_EQ(Stored().size(), 2);

    ClearMessages();
    // No answer is queued this time, and the expected messages show it is taken as OK.
    Click("cmdDelete"); // OK
    EXPECT_EQ(Messages(), (QStringList{" Do you really want to delete the data? ", "The data has been deleted."}));
    EXPECT_EQ(Stored(), QStringList{" 2|Two"});
    // The entry that moved up into the deleted row's place is shown.
    EXPECT_EQ(Editor()->CurrentRow(), 1);
    EXPECT_EQ(Box(code())->text(), " 2");
    EXPECT_TRUE(InBrowseState());
}

TEST_P(CodeNameEditorTest, OrderOptionsListByCodeOrName)
{
    Store("10", "Apple");
    Store(" 9", "Cherry");
    Store(" 2", "Banana");
    OpenEditor(c().menu);
    // Codes are stored right-aligned, so text order matches number order: " 2" < " 9" < "10".
    EXPECT_EQ(GridColumn(1), (QStringList{" 2", " 9", "10"}));
    Find<QRadioButton>("optOrder_1")->click();
    EXPECT_EQ(GridColumn(2), (QStringList{"Apple", "Banana", "Cherry"}));
    // The current row follows the code in the key box.
    EXPECT_EQ(Box(code())->text(), " 2");
    // The key box still holds " 2", and Banana, its name, is second in name order.
    EXPECT_EQ(Editor()->CurrentRow(), 2);
}

TEST_P(CodeNameEditorTest, AClickedRowIsShownAndADoubleClickStaysInBrowse)
{
    Store(" 1", "One");
    Store(" 2", nullptr); // a Null name shows empty
    OpenEditor(c().menu);
    // The second argument is the row: row 2 is the code " 2".
    emit Editor()->Grid()->Click(1, 2);
    EXPECT_EQ(Box(code())->text(), " 2");
    EXPECT_EQ(Box(name())->text(), "");
    emit Editor()->Grid()->DblClick(2, 1);
    EXPECT_EQ(Box(name())->text(), "One");
    EXPECT_TRUE(InBrowseState());
    // Row 0 is the title row, so nothing is loaded into the boxes.
    emit Editor()->Grid()->Click(1, 0); // the title row: only the current row changes
    EXPECT_EQ(Editor()->CurrentRow(), 0);
    EXPECT_EQ(Box(name())->text(), "One");
}

TEST_P(CodeNameEditorTest, ClosingWhileEditingGivesTheCommandsBack)
{
    OpenEditor(c().menu);
    Click("cmdInsert");
    Type(code(), "3");
    Type(name(), "Unsaved");
    EXPECT_TRUE(MenusDisabled());
    main->CloseChildWindow();
    EXPECT_TRUE(WaitUntil([&] { return main->ChildWindow() == nullptr; }));
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(Stored().isEmpty());
}

TEST_P(CodeNameEditorTest, TheNameIsHeldToItsWidthInBytes)
{
    OpenEditor(c().menu);
    Click("cmdInsert");
    Enter(name());
    Box(name())->selectAll();
    // Three characters past the width are typed, and each x takes one byte, so exactly nameWidth
    // remain.
    QTest::keyClicks(Box(name()), QString(c().nameWidth + 3, 'x'));
    EXPECT_EQ(Box(name())->text(), QString(c().nameWidth, 'x'));
}

TEST_P(CodeNameEditorTest, ExportWritesTheTitlesAndRowsOfTheGrid)
{
    Store(" 1", "One");
    Store("12", "Twelve");
    OpenEditor(c().menu);
    const QString path = env.home() + "/DATA/codes";
    env.seam().pushFile(path);
    Click("cmdExcel");
    EXPECT_EQ(Messages(), QStringList{"Export OK."});
    ASSERT_TRUE(QFile::exists(path + ".xlsx"));
    const XlsxSheet sheet = ReadXlsx(path + ".xlsx");
    EXPECT_EQ(sheet.name, "Sheet1");
    // One title row plus the two stored rows.
    ASSERT_EQ(sheet.rows.size(), 3u);
    EXPECT_EQ(sheet.rows[0], (QStringList{c().titles[0], c().titles[1]}));
    EXPECT_EQ(sheet.rows[1], (QStringList{" 1", "One"}));
    EXPECT_EQ(sheet.rows[2], (QStringList{"12", "Twelve"}));
    EXPECT_EQ(GridColumn(1), (QStringList{" 1", "12"})); // the grid as before
}

TEST_P(CodeNameEditorTest, AFailedExportSaysSoAndACancelledOneNothing)
{
    Store(" 1", "One");
    OpenEditor(c().menu);
    // With no file queued, the save dialog counts as cancelled and no message is shown.
    Click("cmdExcel"); // the dialog cancelled
    EXPECT_TRUE(Messages().isEmpty());
    // The folder does not exist, so writing fails and the grid must stay as it was.
    env.seam().pushFile(env.home() + "/no such folder/list.xlsx");
    Click("cmdExcel");
    EXPECT_EQ(Messages(), QStringList{"Export ERROR."});
    EXPECT_EQ(GridColumn(2), QStringList{"One"});
    EXPECT_EQ(Editor()->Grid()->MaxRows(), 1);
}

TEST_P(CodeNameEditorTest, PrintsTheListToPdf)
{
    Store(" 1", "One");
    OpenEditor(c().menu);
    const QString pdf = env.home() + "/list.pdf";
    Editor()->Grid()->SetPrintFileName(pdf);
    Click("cmdPrint");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
    // At least one page was printed into the PDF.
    EXPECT_GE(Editor()->Grid()->LastPrintPages(), 1);
}

INSTANTIATE_TEST_SUITE_P(Editors, CodeNameEditorTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.window); });

} // namespace

namespace {

// A table that refuses changes, as a database that cannot be written does.
class RefusingTableTest : public EditorTest {
protected:
    void Refuse(const char* action)
    {
        // A BEFORE trigger raising ABORT makes each such statement on GroupName fail with the
        // error "refused".
        Exec(QString("CREATE TRIGGER refuse_%1 BEFORE %1 ON GroupName BEGIN SELECT RAISE(ABORT, 'refused'); END")
                 .arg(action));
    }
    QStringList Stored() { return Column("SELECT cGroupCo || '|' || cGroupNa FROM GroupName ORDER BY cGroupCo"); }
};

TEST_F(RefusingTableTest, AFailedSaveKeepsTheEditWithWhatWasTyped)
{
    Refuse("INSERT");
    OpenEditor("mnu_Input_Group");
    Click("cmdInsert");
    Type("mskcGroupCo", "4");
    Type("txtcGroupNa", "Bakery");
    Click("cmdSave");
    ASSERT_EQ(Messages().size(), 1);
    // The failure is reported as one message starting with "<Error>", and the edit is kept.
    EXPECT_TRUE(Messages().front().startsWith("<Error>")) << Messages().front().toStdString();
    EXPECT_TRUE(InEditState());
    EXPECT_EQ(Box("txtcGroupNa")->text(), "Bakery");
    EXPECT_TRUE(Stored().isEmpty());
}

TEST_F(RefusingTableTest, AFailedDeleteDoesNotSayTheDataWasDeleted)
{
    Exec("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (' 1', 'One')");
    Refuse("DELETE");
    OpenEditor("mnu_Input_Group");
    Click("cmdDelete");
    // The question, answered OK since no answer is queued, and then the error; "The data has been
    // deleted." must not follow.
    ASSERT_EQ(Messages().size(), 2);
    EXPECT_EQ(Messages().at(0), " Do you really want to delete the data? ");
    EXPECT_TRUE(Messages().at(1).startsWith("<Error>"));
    EXPECT_EQ(Stored(), QStringList{" 1|One"});
    EXPECT_TRUE(InBrowseState());
}

TEST_F(EditorTest, CopyAndSelectAllInAnEntryBoxStayInTheBox)
{
    OpenEditor("mnu_Input_Group");
    Click("cmdInsert");
    Enter("txtcGroupNa");
    QTest::keyClicks(Box("txtcGroupNa"), "Dairy");
    Box("txtcGroupNa")->deselect();
    QTest::keyClick(Box("txtcGroupNa"), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Box("txtcGroupNa")->selectedText(), "Dairy");
    QTest::keyClick(Box("txtcGroupNa"), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "Dairy");
    // Neither the About box (Ctrl+A) nor the compaction (Ctrl+C) ran.
    for (const SeamCall& call : env.seam().calls())
        EXPECT_NE(call.kind, "modal") << call.objectName.toStdString();
    // The database still being open shows that no compaction ran.
    EXPECT_TRUE(main->DbSession().dbOpen);
    EXPECT_TRUE(InEditState());
}

} // namespace
