// The speed key editor of a networked scale: the scale list, the scale's own
// key database, the department filter of the item list, the buttons, Print,
// and the start points of the exchanges with the scale.
#include "SpeedKeyTestSupport.h"

#include "core/MainWindowPort.h"
#include "core/ProgramSettings.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "db/KeyDatabase.h"
#include "db/SqlDb.h"
#include "grid/SpreadGrid.h"
#include "keysheet/SheetSelection.h"
#include "speedkeys/SpeedKeyExchange.h"
#include "speedkeys/ScaleSpeedKeyEditor.h"
#include "tests/support/MainWindowSupport.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The editor with its exchanges replaced by recorders, which hold the
// commands while they run as a real exchange's link does.
class RecordingKeyEditor : public ScaleSpeedKeyEditor {
public:
    using ScaleSpeedKeyEditor::ScaleSpeedKeyEditor;
    // Each Start override appends its request here in call order, so a test can read the address,
    // port, department, key database path and key count the editor handed over without any link to
    // a scale.
    std::vector<SpeedKeyExchangeRequest> sends, receives;
    std::shared_ptr<int> stops = std::make_shared<int>(0); // outlives the window

    // The recorded exchange ends as a real one: its commands come back and
    // the window hears of it.
    void EndExchange()
    {
        // The lock taken in a Start override is released before the running flag drops. The send
        // test then expects the menus, scale list and four buttons enabled again.
        exchangeLock_.Release();
        SetExchangeRunning(false);
    }

protected:
    // Records the request, holds the lock and marks the exchange running; the send test expects
    // everything in kButtons, the scale list and the menus disabled from here until EndExchange.
    void StartSendExchange(const SpeedKeyExchangeRequest& request) override
    {
        sends.push_back(request);
        exchangeLock_.Hold();
        SetExchangeRunning(true);
    }
    void StartReceiveExchange(const SpeedKeyExchangeRequest& request) override
    {
        receives.push_back(request);
        exchangeLock_.Hold();
        SetExchangeRunning(true);
    }
    // Counts into the shared counter rather than a plain member, so ClosingDuringAnExchangeStopsIt
    // can read it after the window is gone. It also releases the lock, so a close in mid exchange
    // gives the menus back.
    void StopExchange() override
    {
        ++*stops;
        exchangeLock_.Release();
    }

private:
    // Held from a Start override until EndExchange or StopExchange; the tests expect the File menu
    // disabled while it is held.
    MainMenuLock exchangeLock_;
};

// The four commands the exchange tests expect to be locked and unlocked together, also checked for
// room on a 1024 x 768 screen.
const char* const kButtons[] = {"cmdSend", "cmdBackup", "cmdSave", "cmdPrint"};

} // namespace

class NetworkEditorTest : public SpeedKeyTest {
protected:
    void SetUp() override
    {
        SpeedKeyTest::SetUp();
        // Replaces the RS232C set by the base SetUp before any editor opens, so the editors in
        // these tests run with TCP/IP communication.
        Settings().communicationType = "TCP/IP";
    }

    // Two scales: 10.0.0.2 "Deli" of department 3, 10.0.0.3 "Bakery" of
    // department 0; items of departments 3, 0 and 5.
    void AddShop()
    {
        AddScale("10.0.0.2", "Deli", "3", "5001");
        AddScale("10.0.0.3", "Bakery", "0", "5002");
        // The scale list is read from the ScaleName rows added just above, so both AddScale calls
        // must come first.
        LoadScaleList(main->DbSession());
        AddItem(1, "CHEESE", 11, 3);
        AddItem(2, "SALT", 22, 0);
        AddItem(3, "BREAD", 33, 5);
    }
    ScaleSpeedKeyEditor* Open() { return OpenEditor<ScaleSpeedKeyEditor>(ChildForm::ScaleSpeedKeys); }
    void ChooseScale(int index)
    {
        auto* list = Control<QComboBox>("cbocIPAddre");
        list->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt emits only for a user's choice, so the
        // signal is emitted by hand to run the editor's scale change.
        emit list->activated(index);
    }
    // The item grid's row count after the department filter: Deli lists 2 items and Bakery lists
    // all 3.
    int ListedItems() { return Control<SpreadGrid>("vaItemList")->MaxRows(); }
    bool Enabled(const char* name) { return Control<QPushButton>(name)->isEnabled(); }
    // File Open stands in for the menus; it shows whether the exchange lock is held.
    bool MenusEnabled() { return main->MenuAction("mnu_File_Open")->isEnabled(); }
};

TEST_F(NetworkEditorTest, OpensOnTheFirstScaleWithItsKeyDatabaseAndDepartment)
{
    AddShop();
    auto* w = Open();
    ASSERT_TRUE(w);
    auto* list = Control<QComboBox>("cbocIPAddre");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentText(), "10.0.0.2");
    EXPECT_EQ(Control<QLabel>("lblcScaleNa")->text(), "Deli");
    EXPECT_TRUE(w->HasScales());
    // Each scale address has its own key database path in the session, and opening the editor on a
    // scale creates that file.
    EXPECT_EQ(w->KeyDbPath(), main->DbSession().KeyDatabasePath("10.0.0.2"));
    EXPECT_TRUE(QFileInfo::exists(w->KeyDbPath()));
    // BREAD of department 5 is left out for Deli.
    EXPECT_EQ(ListedItems(), 2); // departments 3 and 0
    for (const char* button : kButtons)
        EXPECT_TRUE(Enabled(button)) << button;
    EXPECT_EQ(Control<QRadioButton>("optOrder_0")->text(), "PUL No.");

    ChooseScale(1); // department 0 sees every item
    EXPECT_EQ(Control<QLabel>("lblcScaleNa")->text(), "Bakery");
    EXPECT_EQ(ListedItems(), 3);
    EXPECT_EQ(w->KeyDbPath(), main->DbSession().KeyDatabasePath("10.0.0.3"));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(NetworkEditorTest, SavesAndReloadsTheScaleLayout)
{
    AddShop();
    // One pass per key count: optCnt_0 for 60 keys and optCnt_1 for 120, with CHEESE on key 1 and
    // on the last key of that layout.
    for (int lastKey : {60, 120}) {
        SCOPED_TRACE(lastKey);
        Open();
        Click(lastKey == 60 ? "optCnt_0" : "optCnt_1");
        PutItemOnKeys(1, {1, lastKey}); // row 1: PLU 1 CHEESE
        Click("cmdSave");
        EXPECT_EQ(LastMessage(), "The data has been saved.");
        CloseEditor();

        auto rows = Rows(main->DbSession().KeyDatabasePath("10.0.0.2"), "SpeedKey");
        // Both passes expect 120 rows, so a 60 key layout is still saved as a full 120 row table.
        ASSERT_EQ(rows->RecordCount(), 120);
        // The positions are used as key numbers, since Rows orders by cPreKeyN.
        rows->SetAbsolutePosition(lastKey);
        EXPECT_EQ(rows->Text("cPrePluN"), "     1");
        EXPECT_EQ(rows->Text("cPreItmN"), "CHEESE");
        EXPECT_EQ(rows->Text("cPrefont"), "Arial");
        EXPECT_EQ(Rows(main->DbSession().dbPath, "SpeedKey01")->RecordCount(), 0); // the main layouts stay apart

        Open();
        EXPECT_EQ(Caption(lastKey), "CHEESE");
        EXPECT_EQ(PluField(lastKey), "     1");
        ChooseScale(1); // the other scale's database is its own
        EXPECT_EQ(Caption(lastKey), "");
        CloseEditor();
        // Clears the recorded boxes so the next pass's LastMessage sees only its own save notice.
        env.seam().clear();
    }
}

TEST_F(NetworkEditorTest, CtrlSSavesAsSaveDoes)
{
    AddShop();
    Open();
    PutItemOnKeys(1, {7}); // PLU 1 CHEESE
    PressCtrlS("vaItemList");
    EXPECT_EQ(LastMessage(), "The data has been saved.");
    auto rows = Rows(main->DbSession().KeyDatabasePath("10.0.0.2"), "SpeedKey");
    ASSERT_EQ(rows->RecordCount(), 120);
    rows->SetAbsolutePosition(7);
    EXPECT_EQ(rows->Text("cPreItmN"), "CHEESE");
}

TEST_F(NetworkEditorTest, ARefusedKeyMidLayoutLeavesTheScalesOldLayoutWhole)
{
    AddShop();
    // The first open creates the file with an empty SpeedKey table, which lets the connection
    // below open it with OpenMode::Existing.
    Open(); // makes the scale's key database
    CloseEditor();
    const QString keyDb = main->DbSession().KeyDatabasePath("10.0.0.2");
    {
        auto db = std::make_shared<sqldb::Connection>(keyDb, sqldb::Connection::OpenMode::Existing);
        // Fills all 120 keys with "OLD n" captions and key numbers padded to three characters,
        // e.g. key 7 is "  7".
        for (int key = 1; key <= 120; ++key)
            db->execute("INSERT INTO SpeedKey (cPreKeyN, cPrePluN, cPreItmN) VALUES (?, '     0', ?)",
                        {QString::number(key).rightJustified(3), QString("OLD %1").arg(key)});
        // The trigger aborts the update of key 60 only, after keys 1 and 59 of the new layout.
        // Every row is expected to keep its OLD caption afterwards, which holds only if the save's
        // earlier writes are undone along with it.
        db->execute("CREATE TRIGGER refuse60 BEFORE UPDATE ON SpeedKey WHEN NEW.cPreKeyN = ' 60' "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    // Drops the boxes of the first open, so the single message counted after the save comes from
    // the refused save.
    env.seam().clear();
    Open();
    Click("optCnt_1");
    PutItemOnKeys(1, {1, 59, 60, 61, 120});
    Click("cmdSave");
    EXPECT_EQ(Messages().size(), 1);
    EXPECT_FALSE(Messages().contains("The data has been saved."));
    CloseEditor();

    auto rows = Rows(keyDb, "SpeedKey");
    ASSERT_EQ(rows->RecordCount(), 120);
    for (int key = 1; key <= 120; ++key) {
        rows->SetAbsolutePosition(key);
        EXPECT_EQ(rows->Text("cPreItmN"), QString("OLD %1").arg(key)) << key;
    }
}

TEST_F(NetworkEditorTest, WithoutScalesTheCommandsAskForOne)
{
    // With no scales added, the loaded list holds one empty entry, and HasScales still reports
    // true.
    LoadScaleList(main->DbSession()); // one empty entry
    auto* w = Open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->HasScales());
    EXPECT_TRUE(Messages().isEmpty()); // no key database to connect to
    struct Case {
        const char* button;
        const char* message;
    };
    const Case cases[] = {
        {"cmdSend", "Network isn't available.\r\nPlease Check."},
        {"cmdBackup", "Choose the scale receiving. "},
        {"cmdPrint", "Select the Scale."},
    };
    for (const Case& c : cases) {
        env.seam().clear();
        // The button is enabled by hand, so the click reaches the handler's own check for a chosen
        // scale whatever state the editor left it in.
        Control<QPushButton>(c.button)->setEnabled(true);
        Click(c.button);
        const auto boxes = env.seam().messages();
        ASSERT_EQ(boxes.size(), 1u) << c.button;
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].icon, MsgIcon::Information);
    }
    // The seam was last cleared for the Print case, so a single recorded call means its box and no
    // sheet dialog.
    EXPECT_EQ(env.seam().calls().size(), 1u); // no sheet was shown
}

TEST_F(NetworkEditorTest, SendAndReceiveStartTheExchangeWithTheScaleTheyFound)
{
    AddShop();
    // Built by hand rather than through Open() so that the recording overrides replace the
    // exchanges; editor is set so Control() searches its children.
    auto* w = new RecordingKeyEditor(main->DbSession());
    main->ShowChildWindow(w);
    editor = w;
    ASSERT_TRUE(WaitUntil([w] { return w->Started(); }));

    Click("optCnt_1");
    PutItemOnKeys(1, {5});
    // The queued vbOK answers the save question that Send asks about changed keys, so the layout
    // is saved, 120 rows, before the exchange starts.
    env.seam().pushAnswer(vbOK);
    Click("cmdSend");
    EXPECT_EQ(Messages().value(0), " You have made changes to the data.\r\n  Do you want to save your changes? ");
    EXPECT_EQ(Rows(main->DbSession().KeyDatabasePath("10.0.0.2"), "SpeedKey")->RecordCount(), 120);
    ASSERT_EQ(w->sends.size(), 1u);
    const SpeedKeyExchangeRequest& send = w->sends[0];
    EXPECT_EQ(send.address, "10.0.0.2");
    EXPECT_EQ(send.port, "5001");
    EXPECT_EQ(send.depart, "3");
    EXPECT_EQ(send.keyDbPath, main->DbSession().KeyDatabasePath("10.0.0.2"));
    // 120 follows from optCnt_1 chosen above.
    EXPECT_EQ(send.keyCount, 120);
    ASSERT_TRUE(w->KeyRecords());
    EXPECT_EQ(w->KeyRecords()->RecordCount(), 120);

    // While it runs: menus, scale list and the four buttons are locked.
    EXPECT_FALSE(MenusEnabled());
    EXPECT_FALSE(Control<QComboBox>("cbocIPAddre")->isEnabled());
    for (const char* button : kButtons)
        EXPECT_FALSE(Enabled(button)) << button;
    w->EndExchange();
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(Control<QComboBox>("cbocIPAddre")->isEnabled());
    for (const char* button : kButtons)
        EXPECT_TRUE(Enabled(button)) << button;

    ChooseScale(1);
    env.seam().clear();
    Click("cmdBackup");
    EXPECT_TRUE(Messages().isEmpty()); // no question before a receive
    ASSERT_EQ(w->receives.size(), 1u);
    EXPECT_EQ(w->receives[0].address, "10.0.0.3");
    EXPECT_EQ(w->receives[0].port, "5002");

    // Closing during an exchange stops it and gives the menus back.
    CloseEditor();
    // The receive is still recorded as running, so the close runs StopExchange, whose release
    // gives the menus back.
    EXPECT_TRUE(MenusEnabled());
}

TEST_F(NetworkEditorTest, ClosingDuringAnExchangeStopsIt)
{
    AddShop();
    auto* w = new RecordingKeyEditor(main->DbSession());
    main->ShowChildWindow(w);
    editor = w;
    ASSERT_TRUE(WaitUntil([w] { return w->Started(); }));
    // Copied before the close deletes the window; the shared count stays readable afterwards.
    const std::shared_ptr<int> stops = w->stops;
    // A receive asks no question, so the lock is held at once.
    Click("cmdBackup");
    ASSERT_FALSE(MenusEnabled());
    CloseEditor();
    EXPECT_TRUE(MenusEnabled());
    EXPECT_EQ(*stops, 1);
}

// A key database made anew is only deleted when nothing holds it: the
// editor closes its own handles first, another holder keeps the file.
TEST_F(NetworkEditorTest, RecreateReplacesTheKeyDatabaseOnlyWhenNothingHoldsIt)
{
    AddShop();
    // Unpinned, recreating deletes the file and the table comes back empty; pinned, the file is
    // kept and its 120 rows remain.
    for (bool heldElsewhere : {false, true}) {
        SCOPED_TRACE(heldElsewhere);
        auto* w = Open();
        Click("cmdSave"); // 120 rows
        const QString path = main->DbSession().KeyDatabasePath("10.0.0.2");
        ASSERT_EQ(Rows(path, "SpeedKey")->RecordCount(), 120);
        if (heldElsewhere)
            sqldb::Pin(path);
        // true asks for the key database to be made anew; in both passes the editor's record set
        // then reads whatever the file holds.
        w->OpenKeyDatabase(true);
        if (heldElsewhere)
            sqldb::Unpin(path);
        EXPECT_EQ(Rows(path, "SpeedKey")->RecordCount(), heldElsewhere ? 120 : 0);
        ASSERT_TRUE(w->KeyRecords());
        EXPECT_EQ(w->KeyRecords()->RecordCount(), heldElsewhere ? 120 : 0);
        // The one box counted is the save notice from cmdSave, so recreating shows no box in
        // either pass.
        EXPECT_EQ(Messages().size(), 1);
        CloseEditor();
        env.seam().clear();
    }
}

TEST_F(NetworkEditorTest, PrintShowsTheScaleSheetOfTheKeyCount)
{
    AddShop();
    // Both sheets are registered so each pass can show the sheet matching its key count; TearDown
    // unregisters them.
    RegisterSheet("frmKeySheet60TCP");
    RegisterSheet("frmKeySheet120TCP");
    Open();
    ChooseScale(1);
    for (const char* count : {"optCnt_0", "optCnt_1"}) {
        env.seam().clear();
        Click(count);
        Click("cmdPrint");
        const auto calls = env.seam().calls();
        ASSERT_EQ(calls.size(), 1u);
        // optCnt_0 is expected to show the 60 key sheet and optCnt_1 the 120 key sheet.
        EXPECT_EQ(calls[0].objectName, QString(count) == "optCnt_0" ? "frmKeySheet60TCP" : "frmKeySheet120TCP");
        // The factory fills sheetSource when it builds the sheet, so these values reflect the
        // scale chosen before printing, not the first scale.
        EXPECT_EQ(sheetSource.scaleAddress, "10.0.0.3");
        EXPECT_EQ(sheetSource.keyDbPath, main->DbSession().KeyDatabasePath("10.0.0.3"));
    }
}

TEST_F(NetworkEditorTest, ScaleChoiceDropsEditsAndClosingSavesIntoTheChosenScale)
{
    AddShop();
    auto* w = Open();
    PutItemOnKeys(1, {9});
    // A scale change asks nothing and blanks key 9, yet KeysChanged stays true.
    ChooseScale(1);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(Caption(9), "");
    EXPECT_TRUE(w->KeysChanged());
    env.seam().pushAnswer(vbOK);
    CloseEditor();
    EXPECT_EQ(Messages().value(0), " You have made changes to the data.\r\n Do you want to save your changes? ");
    EXPECT_EQ(Rows(main->DbSession().KeyDatabasePath("10.0.0.3"), "SpeedKey")->RecordCount(), 120);
    EXPECT_EQ(Rows(main->DbSession().KeyDatabasePath("10.0.0.2"), "SpeedKey")->RecordCount(), 0);
}

// On a 1024 x 768 screen every key column and every command of the scale's
// key editor is inside the main window's child area.
TEST_F(NetworkEditorTest, OnA1024By768ScreenEveryKeyColumnAndCommandShows)
{
    // Sets an 11 point application font for this test's scope; the old font comes back when it
    // ends.
    const LaptopDesktopFont font;
    AddShop();
    ASSERT_TRUE(Open());
    // With a panel of 0 the main window is sized to 1024 x 738.
    SizeAsOnScreen(*main, {1024, 768}, 0);
    // Checks keys spread over the 60 key grid, including the first and the last.
    for (int key : {1, 12, 49, 60})
        EXPECT_TRUE(ShownWholeInChildArea(*main, *Cell(key))) << "key " << key;
    for (const char* button : kButtons)
        EXPECT_TRUE(ShownWholeInChildArea(*main, *Control<QWidget>(button))) << button;
    for (const char* name : {"cbocIPAddre", "lblcScaleNa", "optOrder_2", "mskcPluNumb", "optDelete"})
        EXPECT_TRUE(ShownWholeInChildArea(*main, *Control<QWidget>(name))) << name;
}
