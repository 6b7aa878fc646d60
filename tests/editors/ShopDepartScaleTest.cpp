/*
 * Drives the store name, department and scale editors through EditorTest's helpers and checks what
 * each writes to ShopName, DepartName and ScaleName, the message texts it shows and the state it
 * ends in. Each fixture seeds rows with Exec before opening the editor by its menu entry, then
 * types and clicks, and reads the table back through a Stored() that joins columns with '|'. A
 * vbCancel pushed with env.seam().pushAnswer answers the next delete question; when none is
 * pushed, the second click in each delete test goes ahead and deletes. Closing the department and
 * scale editors rebuilds lists in main->DbSession(), which tests read right after
 * CloseChildWindow.
 */
#include "EditorTestSupport.h"

#include "db/DatabaseFile.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

namespace {

// ---------------------------------------------------------------- store name

class ShopNameTest : public EditorTest {
protected:
    // A Null third line reads as '-', so a row saved without cShopNa3 ends in "|-"; with no ORDER
    // BY, rows come back in the table's own order.
    QStringList Stored() { return Column("SELECT cShopNa1 || '|' || cShopNa2 || '|' || ifnull(cShopNa3, '-') FROM ShopName"); }
};

TEST_F(ShopNameTest, AnEmptyTableGetsOneRowFromInput)
{
    ListEditor* e = OpenEditor("mnu_Input_ShopName");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->objectName(), "frmInShopName");
    EXPECT_EQ(e->windowTitle(), "Store Name");
    EXPECT_FALSE(e->Grid());
    EXPECT_FALSE(e->findChild<QWidget*>("cmdExcel"));
    EXPECT_EQ(Box("txtcShopNa1")->text(), "");
    // Delete on an empty table asks no question and shows no message.
    Click("cmdDelete"); // nothing stored: no question
    EXPECT_TRUE(Messages().isEmpty());
    Click("cmdInsert");
    EXPECT_TRUE(InEditState());
    Type("txtcShopNa1", "Ali's Market  ");
    Type("txtcShopNa2", "  ");
    Click("cmdSave");
    EXPECT_TRUE(InBrowseState());
    EXPECT_EQ(Stored(), QStringList{"Ali's Market  | |-"});
    EXPECT_EQ(Box("txtcShopNa2")->text(), " ");
}

// The save writes the typed first line into every one of the three stored rows, and each row's
// second and third lines stay as seeded, giving three "Shop|x|keep".
TEST_F(ShopNameTest, SaveWritesEveryRowAndDeleteRemovesThemAll)
{
    for (const char* n : {"A", "B", "C"})
        Exec("INSERT INTO ShopName (cShopNa1, cShopNa2, cShopNa3) VALUES (?, 'x', 'keep')", {QString(n)});
    OpenEditor("mnu_Input_ShopName");
    EXPECT_EQ(Box("txtcShopNa1")->text(), "A");
    Click("cmdInsert");
    Type("txtcShopNa2", "Second");
    Click("cmdCancel"); // nothing written, the stored lines again
    EXPECT_EQ(Box("txtcShopNa2")->text(), "x");
    EXPECT_TRUE(InBrowseState());
    Click("cmdInsert");
    Type("txtcShopNa1", "Shop");
    Click("cmdSave");
    EXPECT_EQ(Stored(), (QStringList{"Shop|x|keep", "Shop|x|keep", "Shop|x|keep"}));
    env.seam().pushAnswer(vbCancel);
    Click("cmdDelete");
    // The texts are compared exactly, including the question's trailing blank.
    EXPECT_EQ(Messages(), (QStringList{"Do you really want to delete the data? ", "Delete is cancelled."}));
    ClearMessages();
    Click("cmdDelete");
    EXPECT_EQ(Messages(), (QStringList{"Do you really want to delete the data? ", "The data has been deleted."}));
    EXPECT_TRUE(Stored().isEmpty());
    EXPECT_EQ(Box("txtcShopNa1")->text(), "");
}

// Of 30 one-byte 'a's typed, the box keeps only 28.
TEST_F(ShopNameTest, ALineIsHeldTo28BytesOfTheCodePage)
{
    OpenEditor("mnu_Input_ShopName");
    Click("cmdInsert");
    Enter("txtcShopNa1");
    QTest::keyClicks(Box("txtcShopNa1"), QString(30, 'a'));
    EXPECT_EQ(Box("txtcShopNa1")->text(), QString(28, 'a'));
}

// ---------------------------------------------------------------- departments

class DepartmentTest : public EditorTest {
protected:
    // Seeds a department directly, around the editor; the caller passes the code already
    // right-aligned to three characters.
    void Store(const QString& code, const QString& name, const QString& desc = "d")
    {
        Exec("INSERT INTO DepartName (cDepartC, cDepName, cDepDesc) VALUES (?, ?, ?)", {code, name, desc});
    }
    QStringList Stored() { return Column("SELECT cDepartC || '|' || cDepName FROM DepartName ORDER BY cDepartC"); }
};

// An unknown number clears the name, and an empty number shows as three blanks with department 0's
// name.
TEST_F(DepartmentTest, TheNumberIsAlignedAndLooksTheDepartmentUp)
{
    // Opening the database stored department 0.
    Store("  7", "Fish", "Fresh fish");
    ListEditor* e = OpenEditor("mnu_File_DePart");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->windowTitle(), "Depart Registration");
    Click("cmdInsert");
    Type("mskcDepartC", "7");
    EXPECT_EQ(Box("mskcDepartC")->text(), "  7");
    EXPECT_EQ(Box("txtcDepName")->text(), "Fish");
    EXPECT_EQ(Box("txtcDepDesc")->text(), "Fresh fish");
    Type("mskcDepartC", "8");
    EXPECT_EQ(Box("txtcDepName")->text(), "");
    Type("mskcDepartC", "");
    EXPECT_EQ(Box("mskcDepartC")->text(), "   ");
    EXPECT_EQ(Box("txtcDepName")->text(), "All Depart");
}

// An empty number is refused before the name is checked, and each message keeps its own leading
// and trailing blanks; "007" is stored as "  7", and saving 7 again replaces the name instead of
// adding a row.
TEST_F(DepartmentTest, SaveChecksThenStoresTheNumberRightAligned)
{
    OpenEditor("mnu_File_DePart");
    Click("cmdInsert");
    Box("mskcDepartC")->setText("");
    Box("txtcDepName")->setText("Meat");
    Click("cmdSave");
    EXPECT_EQ(Messages(), QStringList{" Can not save it. The department number is empty. "});
    EXPECT_TRUE(InEditState());
    ClearMessages();
    Type("mskcDepartC", "007");
    Box("txtcDepName")->setText("");
    Click("cmdSave");
    EXPECT_EQ(Messages(), QStringList{"  Can not save it. The department name is empty.  "});
    ClearMessages();
    Type("txtcDepName", "Meat's");
    Click("cmdSave");
    EXPECT_TRUE(Messages().isEmpty());
    // Blank-padded codes sort as text in numeric order: "  0" before "  7".
    EXPECT_EQ(Stored(), (QStringList{"  0|All Depart", "  7|Meat's"}));
    Click("cmdInsert");
    Type("mskcDepartC", "7");
    Type("txtcDepName", "Meat");
    Click("cmdSave");
    EXPECT_EQ(Stored(), (QStringList{"  0|All Depart", "  7|Meat"}));
}

// Grid row 1 is department 0 and row 2 is "  2"; delete on department 0 asks nothing and changes
// nothing.
TEST_F(DepartmentTest, DeleteSparesDepartmentZeroAndUnknownNumbers)
{
    Store("  2", "Two");
    OpenEditor("mnu_File_DePart");
    emit Editor()->Grid()->Click(1, 1); // department 0
    Click("cmdDelete");
    EXPECT_TRUE(Messages().isEmpty());
    emit Editor()->Grid()->Click(1, 2);
    env.seam().pushAnswer(vbCancel);
    Click("cmdDelete");
    // These texts differ in their blanks from the store name editor's and are compared exactly.
    EXPECT_EQ(Messages(), (QStringList{" Do you really want to delete the data? ", " Delete is cancelled.  "}));
    ClearMessages();
    Click("cmdDelete");
    EXPECT_EQ(Messages(), (QStringList{" Do you really want to delete the data? ", " The data has been deleted."}));
    EXPECT_EQ(Stored(), QStringList{"  0|All Depart"});
}

// The department and scale lists are read again when their editor closes:
// a table that cannot be read then is one error box, not two.
TEST_F(EditorTest, AListThatCannotBeReadOnClosingIsReportedOnce)
{
    // Each entry pairs a menu entry with the table its editor reads again on closing.
    const struct {
        const char* menuEntry;
        QString table;
    } cases[] = {{"mnu_File_DePart", "DepartName"}, {"mnu_File_Scale", "ScaleName"}};
    for (const auto& c : cases) {
        OpenEditor(c.menuEntry);
        // Renaming the table makes the read on closing fail, and clearing the messages afterwards
        // leaves only what the closing reports.
        Exec("ALTER TABLE " + c.table + " RENAME TO Gone");
        ClearMessages();
        main->CloseChildWindow();
        ASSERT_EQ(Messages().size(), 1) << c.menuEntry << ": " << Messages().join(" / ").toStdString();
        EXPECT_TRUE(Messages()[0].startsWith("<Error>\r\n")) << Messages()[0].toStdString();
        EXPECT_TRUE(Messages()[0].contains(c.table)) << Messages()[0].toStdString();
        // Restores the table's name so the next case finds it.
        Exec("ALTER TABLE Gone RENAME TO " + c.table);
    }
}

// The grid shows codes trimmed, and order option 1 sorts by name; the list built on closing keeps
// the padded codes in text order, " 10" after "  2" because a blank sorts before '1', with names
// alongside their codes.
TEST_F(DepartmentTest, ClosingRebuildsTheDepartmentList)
{
    Store(" 10", "Ten");
    Store("  2", "Two");
    OpenEditor("mnu_File_DePart");
    EXPECT_EQ(GridColumn(1), (QStringList{"0", "2", "10"}));
    Find<QRadioButton>("optOrder_1")->click();
    EXPECT_EQ(GridColumn(2), (QStringList{"All Depart", "Ten", "Two"}));
    main->CloseChildWindow();
    EXPECT_EQ(main->DbSession().departmentList.codes, (QStringList{"  0", "  2", " 10"}));
    EXPECT_EQ(main->DbSession().departmentList.names, (QStringList{"All Depart", "Two", "Ten"}));

    // Even with every row deleted, opening and closing the editor leaves department 0 both in the
    // table and as the list's only code.
    Exec("DELETE FROM DepartName");
    OpenEditor("mnu_File_DePart");
    main->CloseChildWindow();
    EXPECT_EQ(main->DbSession().departmentList.codes, QStringList{"  0"});
    EXPECT_EQ(Stored(), QStringList{"  0|All Depart"});
}

// ---------------------------------------------------------------- scales

class ScaleTest : public EditorTest {
protected:
    // Adds department "  5" and reloads the session's department list, so the scale editor's box
    // offers two entries: department 0 and 5.
    void SetUp() override
    {
        EditorTest::SetUp();
        Exec("INSERT INTO DepartName (cDepartC, cDepName, cDepDesc) VALUES ('  5', 'Deli', '')");
        LoadDepartmentList(main->DbSession());
    }
    // By default a scale is on port 5000, in department "  5", and not selected.
    void Store(const QString& name, const QString& ip, const QString& port = "5000", const QString& dep = "  5",
               const QString& selected = "0")
    {
        Exec("INSERT INTO ScaleName (cScaleNa, cIPAddre, cScaleDe, cSocketN, cDepartC, cSelectS) VALUES (?, ?, 'd', ?, ?, ?)",
             {name, ip, port, dep, selected});
    }
    QStringList Stored()
    {
        return Column("SELECT cScaleNa || '|' || cIPAddre || '|' || cSocketN || '|' || cDepartC || '|' || cSelectS "
                      "FROM ScaleName ORDER BY cIPAddre");
    }
    QComboBox* Depart() { return Find<QComboBox>("cbocDepartC"); }
};

// A new scale starts with port 5000 and department "  0"; the name typed with surrounding blanks
// is stored trimmed, and the saved scale is marked selected ("1") and becomes current row 1.
TEST_F(ScaleTest, ANewScaleIsRegisteredAndTakesPartInSends)
{
    ListEditor* e = OpenEditor("mnu_File_Scale");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->windowTitle(), "Scale Registration");
    EXPECT_EQ(Box("txtcSocketN")->text(), "5000");
    EXPECT_EQ(Depart()->currentText(), "  0");
    EXPECT_EQ(Depart()->count(), 2);
    Click("cmdInsert");
    EXPECT_TRUE(Box("txtcScaleNa")->hasFocus());
    Type("txtcScaleNa", " Deli's scale ");
    EXPECT_TRUE(Box("txtcIPAddre")->hasFocus()); // a new name: on to the address
    Type("txtcIPAddre", "192.168.1.9");
    Depart()->setEditText("5");
    EXPECT_EQ(Find<QLabel>("lblcDepName")->text(), "Deli");
    Type("txtcSocketN", "6001");
    Click("cmdSave");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_EQ(Stored(), QStringList{"Deli's scale|192.168.1.9|6001|  5|1"});
    EXPECT_TRUE(InBrowseState());
    EXPECT_EQ(Editor()->CurrentRow(), 1);
}

// Typing Front's name fills and disables the address box with Front's address; the save updates
// that row, marks it selected and leaves Back unchanged.
TEST_F(ScaleTest, ARegisteredNameLocksItsAddressAndSaveUpdatesThatScale)
{
    Store("Front", "10.0.0.2", "6000");
    Store("Back", "10.0.0.3");
    OpenEditor("mnu_File_Scale");
    emit Editor()->Grid()->Click(1, 2); // Front: the list is in name order
    Click("cmdInsert");
    Type("txtcScaleNa", "Front");
    EXPECT_EQ(Box("txtcIPAddre")->text(), "10.0.0.2");
    EXPECT_FALSE(Box("txtcIPAddre")->isEnabled());
    Enter("txtcSocketN");
    EXPECT_EQ(Box("txtcSocketN")->text(), "6000"); // a port is kept
    Click("cmdSave");
    EXPECT_EQ(Stored(), (QStringList{"Front|10.0.0.2|6000|  5|1", "Back|10.0.0.3|5000|  5|0"}));
}

// Each refusal leaves the editor editing and the address box as typed; "12ab" is refused, but "ab"
// holds no number and is saved as 5000.
TEST_F(ScaleTest, SaveRefusesWhatTheNetworkWindowsCouldNotUse)
{
    Store("Front", "10.0.0.2");
    OpenEditor("mnu_File_Scale");
    const struct {
        const char* name;
        const char* ip;
        const char* dep;
        const char* port;
        const char* message;
    } cases[] = {
        {"  ", "10.0.0.9", "5", "5000", " Can not save it. The scale name is empty."},
        {"New", "", "5", "5000", " Can not save it. The IP address is empty."},
        {"New", "10.0.0", "5", "5000", " Can not save it. The IP address is not valid. "},
        {"New", "10.0.0.300", "5", "5000", " Can not save it. The IP address is not valid. "},
        {"New", "10.0.0.9", "", "5000", " Can not save it. Department is not registered. "},
        {"New", "10.0.0.9", "7", "5000", " Can not save it. Department is not registered. "},
        {"New", "10.0.0.9", "5x", "5000", " Can not save it. Department is not registered. "},
        {"New", "10.0.0.9", "5", "12ab", " Can not save it. The port number must be from 1 to 9999. "},
    };
    Click("cmdInsert");
    // Each case overwrites the previous one's fields, so after the loop the boxes hold the last
    // case's name, address and department, which the final save reuses.
    for (const auto& c : cases) {
        ClearMessages();
        Box("txtcScaleNa")->setText(c.name);
        Box("txtcIPAddre")->setText(c.ip);
        Depart()->setEditText(c.dep);
        Box("txtcSocketN")->setText(c.port);
        Click("cmdSave");
        EXPECT_EQ(Messages(), QStringList{c.message}) << c.name << c.ip << c.dep << c.port;
        EXPECT_TRUE(InEditState());
        EXPECT_EQ(Box("txtcIPAddre")->text(), c.ip);
    }
    EXPECT_EQ(Stored(), QStringList{"Front|10.0.0.2|5000|  5|0"});
    // A port with no positive number becomes the usual one.
    ClearMessages();
    Box("txtcSocketN")->setText("ab");
    Click("cmdSave");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_EQ(Stored(), (QStringList{"Front|10.0.0.2|5000|  5|0", "New|10.0.0.9|5000|  5|1"}));
}

// "005", "05" and "000" each resolve to a registered department, which is stored right-aligned as
// "  5" or "  0", while the scale's name keeps the typed text, as in "Scale 005".
TEST_F(ScaleTest, ADepartmentTypedWithLeadingZerosIsTheRegisteredOneStoredRightAligned)
{
    OpenEditor("mnu_File_Scale");
    const struct {
        const char* typed;
        const char* ip;
        const char* name;
        const char* stored;
    } cases[] = {{"005", "10.0.0.5", "Deli", "  5"}, {"05", "10.0.0.6", "Deli", "  5"}, {"000", "10.0.0.7", "All Depart", "  0"}};
    for (const auto& c : cases) {
        ClearMessages();
        Click("cmdInsert");
        Type("txtcScaleNa", QString("Scale ") + c.typed);
        Box("txtcIPAddre")->setText(c.ip);
        Depart()->setEditText(c.typed);
        EXPECT_EQ(Find<QLabel>("lblcDepName")->text(), c.name) << c.typed;
        Click("cmdSave");
        EXPECT_TRUE(Messages().isEmpty()) << c.typed << ": " << Messages().join("|").toStdString();
        EXPECT_TRUE(InBrowseState()) << c.typed;
        EXPECT_TRUE(Stored().contains(QString("Scale %1|%2|5000|%3|1").arg(c.typed, c.ip, c.stored)))
            << c.typed << ": " << Stored().join(" / ").toStdString();
    }
}

TEST_F(ScaleTest, DeleteTakesTheScaleOfTheAddressAndTheName)
{
    Store("Twin", "10.0.0.2");
    Store("Twin", "10.0.0.3");
    OpenEditor("mnu_File_Scale");
    emit Editor()->Grid()->Click(1, 2);
    EXPECT_EQ(Box("txtcIPAddre")->text(), "10.0.0.3");
    env.seam().pushAnswer(vbCancel);
    Click("cmdDelete");
    EXPECT_EQ(Messages(), (QStringList{" Do you really want to delete the data? ", " Delete is cancelled. "}));
    ClearMessages();
    Click("cmdDelete");
    EXPECT_EQ(Messages(), (QStringList{" Do you really want to delete the data? ", "The data has been deleted."}));
    EXPECT_EQ(Stored(), QStringList{"Twin|10.0.0.2|5000|  5|0"});
}

// Order option 1 lists by address text; closing mid-edit enables the menus again and rebuilds the
// addresses with their ports in that text order, and an empty table leaves a list of one empty
// name.
TEST_F(ScaleTest, ClosingRebuildsTheScaleListInAddressTextOrder)
{
    Store("Nine", "10.0.0.9");
    Store("Ten", "10.0.0.10", "6000");
    OpenEditor("mnu_File_Scale");
    Find<QRadioButton>("optOrder_1")->click();
    EXPECT_EQ(GridColumn(2), (QStringList{"10.0.0.10", "10.0.0.9"}));
    Click("cmdInsert");
    Type("txtcScaleNa", "Nine");
    EXPECT_TRUE(MenusDisabled());
    main->CloseChildWindow(); // mid-edit
    EXPECT_TRUE(MenusEnabled());
    EXPECT_EQ(main->DbSession().scaleList.addresses, (QStringList{"10.0.0.10", "10.0.0.9"}));
    EXPECT_EQ(main->DbSession().scaleList.ports, (QStringList{"6000", "5000"}));

    Exec("DELETE FROM ScaleName");
    OpenEditor("mnu_File_Scale");
    main->CloseChildWindow();
    EXPECT_EQ(main->DbSession().scaleList.names, QStringList{""});
}

} // namespace
