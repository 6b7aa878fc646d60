// The main window driven through its menu actions, headless.
#include "core/MainWindowPort.h"
#include "core/ProgramSettings.h"
#include "core/Settings.h"
#include "db/DataAccess.h"
#include "desktop/ReportedDataAccess.h"
#include "desktop/Desktop.h"
#include "mainwindow/AboutBox.h"
#include "mainwindow/ChildWindows.h"
#include "mainwindow/MainWindow.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QScreen>
#include <QWindow>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace mainwindow_tests {

namespace {

// A stand-in child window that counts how often a form was opened and
// notes the session it was made for. Its factories go with it: the
// registry outlives the test.
struct ChildCounter {
    // Counts calls per form code. A key appears only once that code's factory has run, so
    // opened.size() gives the number of distinct forms made, and opened.count(code) tells whether
    // a code was ever made.
    std::map<ChildForm, int> opened;
    // Holds the address of the Session each factory was handed, so a test can compare it with
    // &ShownMainWindow()->DbSession() and prove the window was built for that very object.
    std::map<ChildForm, const Session*> madeFor;
    // Every code registered through this object, in order and with repeats. The destructor walks
    // it to hand each code a null factory again.
    std::vector<ChildForm> registered;
    // The lambdas below capture `this`. If they stayed in the registry after this object is gone,
    // a later open of the same code would call into a destroyed object, so each one is replaced
    // before the members die.
    ~ChildCounter()
    {
        for (ChildForm code : registered)
            RegisterChildForm(code, nullptr);
    }
    // Replaces any factory already registered for the code. Registering the same code twice only
    // appends it to `registered` twice, which the destructor tolerates.
    void registerCode(ChildForm code)
    {
        registered.push_back(code);
        // Each call bumps the counter, records the session and returns a new parentless widget.
        // Every open therefore yields a distinct window, which lets tests see a fresh window on
        // reopening.
        RegisterChildForm(code, [this, code](Session& session) {
            ++opened[code];
            madeFor[code] = &session;
            auto* w = new QWidget;
            // The name encodes the form code. For example, a code whose int value is 7 gives
            // "child7", which tests compare against QString("child%1").arg(int(code)) to learn
            // which factory produced the current child.
            w->setObjectName(QString("child%1").arg(int(code)));
            return w;
        });
    }
};

// Each test gets a freshly built, loaded and shown main window. The settings are written before
// construction so Load sees them; the status-bar test expects panel 2 to read "COM1" from comPort
// "1".
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings().iniPath = env.home() + "/Qel.ini";
        Settings().communicationType = "RS232C";
        Settings().comPort = "1";
        // The pointer is not kept. Every later access goes through ShownMainWindow(), which
        // returns this window from here on, and TearDown deletes what that returns.
        new ::MainWindow;
        ShownMainWindow()->Load();
        ShownMainWindow()->show();
    }
    void TearDown() override { delete ShownMainWindow(); }

    // Looks an action up through the window's own MenuAction lookup rather than findChild. A
    // missing name is recorded as a non-fatal failure tagged with the name.
    QAction* action(const char* name) const
    {
        QAction* a = ShownMainWindow()->MenuAction(name);
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    void trigger(const char* name) { action(name)->trigger(); }
    // The switcher as the main window's commands call it.
    static bool openChild(ChildForm code) { return OpenChildForm(ShownMainWindow()->DbSession(), code); }

    // Gives the test a home directory and the seam that records every dialog, message and file
    // prompt. It also hands out queued answers: pushAnswer for message boxes, pushFile for the
    // open dialog and pushModal for modal results. With no file queued, the open dialog comes back
    // empty.
    TestEnv env;
    // Declared after env, so it is destroyed first and its factories are reset while the
    // environment still exists.
    ChildCounter children;
};

} // namespace

// Checks every named action's caption and shortcut. An empty shortcut string compares against
// QKeySequence(""), which is the empty sequence, so those entries assert that no shortcut is set.
TEST_F(MainWindow, MenusCarryTheirCaptionsAndShortcuts)
{
    struct Entry {
        const char* name;
        const char* caption;
        const char* shortcut;
    } entries[] = {
        {"mnu_File", "File(&F)", ""},
        {"mnu_File_Open", "DB Open(&O)", "Ctrl+O"},
        {"mnu_File_Compact", "DB Compact(&C)", "Ctrl+C"},
        {"mnu_File_Conv", "Excel File Import(&I)", "Ctrl+I"},
        {"mnu_File_Conv_Text", "Text File Import", ""},
        {"mnu_File_Port", "Com Port(&P)", "Ctrl+P"},
        {"mnu_File_Scale", "Scale Registration", ""},
        {"mnu_File_DePart", "Depart Registration", ""},
        {"mnu_File_Select", "Select Scale", ""},
        {"mnu_File_Option", "Option", ""},
        {"mnu_File_Version", "Version ", ""},
        {"mnu_Exit", "Quit(&Q)", "Ctrl+Q"},
        {"mnu_Input", "Item(&I)", ""},
        {"mnu_Input_Item", "PLU Data", ""},
        {"mnu_Input_Speedkey", "Speed Key", ""},
        {"mnu_Input_ShopName", "Store Name", ""},
        {"mnu_Input_Group", "Group Name", ""},
        {"mnu_Input_Operator", "Operator", ""},
        {"mnu_Input_LabelEditor", "LabelEditor", ""},
        {"mnu_Trans", "Send(&T)", ""},
        {"mnu_Trans_Item_Select", "Select Send", ""},
        {"mnu_Trans_All", "Send", ""},
        {"mnu_Trans_Label", "Send Label Format", ""},
        {"mnu_Receive", "Receive(&R)", ""},
        {"mnu_Receive_Data", "Receive", ""},
        {"mnu_Help", "Help(&H)", ""},
        {"mnu_Help_Content", "Help Content(&H)", "Ctrl+H"},
        {"mnu_Help_About", "Qel Info(&A)", "Ctrl+A"},
        {"mnuPopup60_Font", "Font", ""},
        {"mnuPopup60_Color", "Color", ""},
        {"mnuPopup120_Font", "Font", ""},
        {"mnuPopup120_Color", "Color", ""},
    };
    // findChild searches the whole object tree, so popup-menu entries are found as well as
    // menu-bar ones. ASSERT stops the test at the first missing name, because the next lines would
    // dereference null.
    for (const Entry& e : entries) {
        QAction* a = ShownMainWindow()->findChild<QAction*>(e.name);
        ASSERT_NE(a, nullptr) << e.name;
        EXPECT_EQ(a->text(), e.caption) << e.name;
        EXPECT_EQ(a->shortcut(), QKeySequence(e.shortcut)) << e.name;
    }
    // The five separators are looked up by name like any other entry; each must be a separator
    // rather than a command.
    for (const char* sep : {"mnu_bar0", "mnu_bar1", "mnu_bar2", "mnu_bar3", "mnu_bar4"})
        EXPECT_TRUE(action(sep)->isSeparator()) << sep;

    // The menu bar holds the five menus, left to right; the popups are not on it.
    QStringList bar;
    // menuBar()->actions() returns each top-level menu's menuAction in display order, so this list
    // is both the membership and the left-to-right order.
    for (QAction* a : ShownMainWindow()->menuBar()->actions())
        bar << a->objectName();
    EXPECT_EQ(bar, QStringList({"mnu_File", "mnu_Input", "mnu_Trans", "mnu_Receive", "mnu_Help"}));
    // The two popups exist as menus of the window but must not appear in the bar list checked just
    // above.
    EXPECT_EQ(ShownMainWindow()->PopupMenu60()->objectName(), "mnuPopup60");
    EXPECT_EQ(ShownMainWindow()->PopupMenu60()->title(), "PopupMenu60");
    EXPECT_EQ(ShownMainWindow()->PopupMenu120()->title(), "PopupMenu120");
}

TEST_F(MainWindow, ShortcutsRunTheirCommands)
{
    // Shortcuts with the default window context fire only for the active window. Without waiting
    // for activation, the key clicks below could go nowhere.
    ShownMainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ShownMainWindow()));
    // Each row names the first seam call a Ctrl+key combination must cause. Later calls of the
    // same command are not checked.
    struct Shortcut {
        Qt::Key key;
        const char* kind;   // first seam call of the command
        const char* detail; // its text or the dialog's name
    } shortcuts[] = {
        {Qt::Key_O, "open", ""},                 // DB Open
        {Qt::Key_C, "open", ""},                 // DB Compact asks for a database first
        {Qt::Key_I, "open", ""},                 // Excel File Import, the same
        {Qt::Key_P, "modal", "frmChangePort"},
        {Qt::Key_Q, "message", "Quit the program?"},
        {Qt::Key_A, "modal", "frmAbout"},
    };
    // The seam is cleared before each key so that front() is the first call of this shortcut
    // alone. A No is queued every time so that Ctrl+Q's question is answered without ending the
    // program.
    for (const Shortcut& s : shortcuts) {
        env.seam().clear();
        env.seam().pushAnswer(vbNo); // Quit: stay
        QTest::keyClick(ShownMainWindow(), s.key, Qt::ControlModifier);
        // Qt::Key_A through Qt::Key_Z share their values with the ASCII capitals, so char(s.key)
        // prints the letter of the failing shortcut.
        ASSERT_FALSE(env.seam().calls().empty()) << char(s.key);
        const SeamCall& call = env.seam().calls().front();
        EXPECT_EQ(call.kind, s.kind) << char(s.key);
        // Only modal dialogs and messages carry a detail to compare. "open" rows have an empty
        // detail and are checked by kind alone.
        if (call.kind == "modal") {
            EXPECT_EQ(call.objectName, s.detail) << char(s.key);
        } else if (call.kind == "message") {
            EXPECT_EQ(call.text, s.detail) << char(s.key);
        }
    }
    env.seam().clear();
    QTest::keyClick(ShownMainWindow(), Qt::Key_H, Qt::ControlModifier); // Help Content: no help file here
    // Ctrl+H must produce exactly one message. QuitRequested staying false afterwards also
    // confirms that the earlier Ctrl+Q with No kept the program running.
    ASSERT_EQ(env.seam().messages().size(), 1u);
    EXPECT_TRUE(env.seam().messages()[0].text.startsWith("The help file")) << env.seam().messages()[0].text.toStdString();
    EXPECT_FALSE(ShownMainWindow()->QuitRequested());
}

// Panel 1 shows the database path and panel 2 the port from the settings. Panels 4 and 5 are only
// required to be non-empty, since their date and time text changes from run to run; panel 3 is not
// checked.
TEST_F(MainWindow, StatusBarHasFivePanels)
{
    EXPECT_EQ(ShownMainWindow()->statusBar()->objectName(), "stsStatusBar");
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(ShownMainWindow()->Panel(i)->objectName(), QString("stsStatusBar_Panel%1").arg(i));
    ShownMainWindow()->SetPanelText(1, "/data/shop.mdb");
    EXPECT_EQ(ShownMainWindow()->PanelText(1), "/data/shop.mdb");
    EXPECT_EQ(ShownMainWindow()->PanelText(2), "COM1");
    EXPECT_FALSE(ShownMainWindow()->PanelText(4).isEmpty()); // date
    EXPECT_FALSE(ShownMainWindow()->PanelText(5).isEmpty()); // time
    // The path panel must be wider than the port panel.
    EXPECT_GT(ShownMainWindow()->Panel(1)->width(), ShownMainWindow()->Panel(2)->width());
}

namespace {
// The design minimum, 15360 x 11520 twips, bounded by the screen's free area
// less the window's frame.
QSize expectedMinimum()
{
    // Worked example: at 96 dots per inch a pixel is 15 twips, so the design is 15360/15 by
    // 11520/15, which is 1024x768. boundedTo takes the smaller value in each dimension, and
    // shrunkBy subtracts the frame margins from the free area.
    const QSize design(TwipsToPixels(15360, ShownMainWindow()), TwipsToPixels(11520, ShownMainWindow()));
    // RoomOf gives the screen's free area and the frame margins the code assumes for this window.
    const ScreenRoom room = RoomOf(*ShownMainWindow());
    return design.boundedTo(room.freeArea.size().shrunkBy(room.frame));
}
} // namespace

// QWidget::resize clamps to minimumSize, so a request for 200x100 must leave the window at the
// computed minimum.
TEST_F(MainWindow, WindowKeepsItsMinimumSize)
{
    const QSize min = expectedMinimum();
    EXPECT_EQ(ShownMainWindow()->minimumSize(), min);
    ShownMainWindow()->resize(200, 100);
    EXPECT_EQ(ShownMainWindow()->size(), min);
}

// For a top-level widget, pos() is the top-left of the whole frame. Starting there and growing the
// size by the margins gives the full frame rectangle, which must lie inside the free area.
TEST_F(MainWindow, WindowFitsTheScreensFreeAreaWithItsFrame)
{
    const ScreenRoom room = RoomOf(*ShownMainWindow());
    EXPECT_TRUE(room.freeArea.contains(QRect(ShownMainWindow()->pos(), ShownMainWindow()->size().grownBy(room.frame))));
}

// A window that was never shown has no frame reported by the window manager yet. RoomOf must then
// assume a title bar at least one line of the default font tall and a non-zero side border. A
// frameless widget gets all-zero margins, which is what QMargins::isNull checks.
TEST_F(MainWindow, UntilTheWindowManagerTellsItsFrameATitleBarIsAllowedFor)
{
    ::MainWindow hidden;
    const ScreenRoom room = RoomOf(hidden);
    EXPECT_GE(room.frame.top(), QFontMetrics(QGuiApplication::font()).height());
    EXPECT_GT(room.frame.left(), 0);
    QWidget frameless(nullptr, Qt::FramelessWindowHint);
    EXPECT_TRUE(RoomOf(frameless).frame.isNull());
}

// The main window on screens of given sizes, panels and window frames, as
// the window manager of a desktop would give them.
struct DesktopCase {
    // Used as the instantiated test's name suffix.
    const char* name;
    // The part of the screen not taken by panels, in screen coordinates.
    QRect freeArea;
    // The window manager's decoration around the client area: left, top, right, bottom.
    QMargins frame;
};

// Worked example for the first row: a 1366x768 screen whose 40-pixel bottom panel leaves 1366x728,
// with a 37-pixel title bar. The second row's panel is at the top, so its free area starts at y 27
// and is 741 pixels tall.
const DesktopCase kDesktops[] = {
    {"Laptop1366x768BottomPanel", QRect(0, 0, 1366, 728), QMargins(1, 37, 1, 1)},
    {"Laptop1366x768TopPanel", QRect(0, 27, 1366, 741), QMargins(4, 30, 4, 4)},
    {"Screen1024x768", QRect(0, 0, 1024, 768), QMargins(4, 30, 4, 4)},
    {"Screen1024x768WithPanel", QRect(0, 0, 1024, 740), QMargins(1, 37, 1, 1)},
};

// Unlike the MainWindow fixture, the window is not built in SetUp, so a test can store a place in
// the settings before start() makes the window read it. SetDesktopStandIn replaces the screens and
// frame the window code sees with the case's values.
class MainWindowOnDesktop : public ::testing::TestWithParam<DesktopCase> {
protected:
    void SetUp() override
    {
        Settings().iniPath = env.home() + "/Qel.ini";
        Settings().communicationType = "RS232C";
        Settings().comPort = "1";
        // One screen, given by its free area, plus the frame margins the window manager would
        // report.
        SetDesktopStandIn(DesktopStandIn{{GetParam().freeArea}, GetParam().frame});
    }
    void TearDown() override { SetDesktopStandIn(std::nullopt); }

    void start()
    {
        // Built, loaded and shown in the same order as the MainWindow fixture does it.
        window = std::make_unique<::MainWindow>();
        window->Load();
        window->show();
    }
    // The frame rectangle computed with the case's margins, not with whatever the real window
    // manager reports.
    QRect frame() const { return QRect(window->pos(), window->size().grownBy(GetParam().frame)); }
    bool frameOnScreen() const { return GetParam().freeArea.contains(frame()); }
    // Writes all four place values in twips, converting with no widget given. The tests that need
    // it call this before start().
    static void storePlace(const QRect& rect)
    {
        SaveSetting("V50", "MainLeft", QString::number(PixelsToTwips(rect.x(), nullptr)));
        SaveSetting("V50", "MainTop", QString::number(PixelsToTwips(rect.y(), nullptr)));
        SaveSetting("V50", "MainWidth", QString::number(PixelsToTwips(rect.width(), nullptr)));
        SaveSetting("V50", "MainHeight", QString::number(PixelsToTwips(rect.height(), nullptr)));
    }

    TestEnv env;
    std::unique_ptr<::MainWindow> window;
};

// First start, with no place stored: the frame must fit and the window must open at its minimum
// size.
TEST_P(MainWindowOnDesktop, TheWholeFrameIsOnTheScreenAtTheFirstStart)
{
    start();
    EXPECT_TRUE(frameOnScreen()) << frame().top() << " " << frame().bottom();
    // As large as the design where the screen allows it.
    const QSize room = GetParam().freeArea.size().shrunkBy(GetParam().frame);
    EXPECT_EQ(window->minimumSize(), QSize(1024, 768).boundedTo(room));
    EXPECT_EQ(window->size(), window->minimumSize());
}

TEST_P(MainWindowOnDesktop, MaximisedTheFrameFillsTheFreeAreaAndNoMore)
{
    start();
    // What the window manager does: the frame over the free area, the window
    // inside it; the minimum size must let it.
    const QRect client = GetParam().freeArea.marginsRemoved(GetParam().frame);
    window->setGeometry(client);
    EXPECT_EQ(window->size(), client.size());
}

TEST_P(MainWindowOnDesktop, APlaceStoredOnThisScreenIsTakenBack)
{
    // Off the centre, where the screen has room; the stored size is not read.
    const QRect free = GetParam().freeArea;
    const QSize room = free.size().shrunkBy(GetParam().frame);
    const QSize slack = room - QSize(1024, 768).boundedTo(room);
    const QRect stored(free.topLeft() + QPoint(slack.width() / 2, slack.height() / 2),
                       room - slack / 2 - QSize(slack.width() / 4, slack.height() / 4));
    storePlace(stored);
    start();
    EXPECT_EQ(window->pos(), stored.topLeft());
    EXPECT_EQ(window->size(), window->minimumSize());
    EXPECT_TRUE(frameOnScreen());
}

// In the 1366-wide cases a 1026-pixel frame at x 800 would end past the right edge, so the place
// must be rejected. The window is then centred, allowing one pixel for an odd remainder.
TEST_P(MainWindowOnDesktop, APlaceStoredOnALargerScreenIsNotTakenBack)
{
    storePlace(QRect(800, 300, 1024, 768)); // a 1920x1080 screen's
    start();
    EXPECT_TRUE(frameOnScreen());
    EXPECT_EQ(window->size(), window->minimumSize());
    // Centred across.
    EXPECT_NEAR(frame().center().x(), GetParam().freeArea.center().x(), 1);
}

// The stored corner lies on the screen and is taken. The 1800x1000 size would not fit and is
// dropped in favour of the minimum.
TEST_P(MainWindowOnDesktop, AStoredSizeIsNotReadOnlyThePlace)
{
    const QRect free = GetParam().freeArea;
    storePlace(QRect(free.topLeft(), QSize(1800, 1000)));
    start();
    EXPECT_EQ(window->pos(), free.topLeft());
    EXPECT_EQ(window->size(), window->minimumSize());
    EXPECT_TRUE(frameOnScreen());
}

TEST_P(MainWindowOnDesktop, AFrameToldLaterRefitsTheWindow)
{
    start();
    // The window manager's title bar turns out taller than allowed for.
    const QMargins taller = GetParam().frame + QMargins(0, 20, 0, 0);
    SetDesktopStandIn(DesktopStandIn{{GetParam().freeArea}, taller});
    // A one-pixel move gives the window a chance to react to the new frame. Afterwards the whole
    // taller frame must fit and the minimum height must shrink. In the first case the limit is
    // 728-57-1, which is 670, down from 690.
    window->move(window->pos() + QPoint(1, 0));
    EXPECT_TRUE(GetParam().freeArea.contains(QRect(window->pos(), window->size().grownBy(taller))));
    EXPECT_LE(window->minimumHeight(), GetParam().freeArea.height() - taller.top() - taller.bottom());
}

// Uses each case's name as the test name suffix instead of a numeric index.
INSTANTIATE_TEST_SUITE_P(Desktops, MainWindowOnDesktop, ::testing::ValuesIn(kDesktops),
                         [](const auto& info) { return std::string(info.param.name); });

// Each row's code is registered, so a command that wrongly went past the cancelled open dialog
// would create a child and show up in opened. The Version rows have no child code, so the version
// dialogs are registered instead, which would make a reached dialog appear as an extra seam call.
TEST_F(MainWindow, CommandsNeedingADatabaseStopWhenNoneIsOpened)
{
    // Every command under the rule, with the code it would open on each side.
    struct Command {
        const char* name;
        const char* type;
        ChildForm code;
    } commands[] = {
        {"mnu_File_Compact", "RS232C", ChildForm::CompactDatabase},
        {"mnu_File_Conv", "RS232C", ChildForm::ExcelImport},
        {"mnu_File_Conv_Text", "RS232C", ChildForm::TextImport},
        {"mnu_File_Scale", "TCP/IP", ChildForm::ScaleEditor},
        {"mnu_File_DePart", "TCP/IP", ChildForm::DepartmentEditor},
        {"mnu_File_Select", "TCP/IP", ChildForm::ScaleSelect},
        {"mnu_File_Version", "RS232C", ChildForm::None},
        {"mnu_File_Version", "TCP/IP", ChildForm::None},
        {"mnu_Input_Item", "RS232C", ChildForm::ItemEditor},
        {"mnu_Input_Speedkey", "RS232C", ChildForm::SpeedKeyLayout},
        {"mnu_Input_Speedkey", "TCP/IP", ChildForm::ScaleSpeedKeys},
        {"mnu_Input_ShopName", "RS232C", ChildForm::ShopNameEditor},
        {"mnu_Input_Group", "RS232C", ChildForm::GroupEditor},
        {"mnu_Input_Operator", "RS232C", ChildForm::OperatorEditor},
        {"mnu_Trans_Item_Select", "RS232C", ChildForm::SerialSendSelect},
        {"mnu_Trans_Item_Select", "TCP/IP", ChildForm::NetworkSendSelect},
        {"mnu_Trans_All", "RS232C", ChildForm::SerialSendAll},
        {"mnu_Trans_All", "TCP/IP", ChildForm::NetworkSendAll},
        {"mnu_Trans_Label", "RS232C", ChildForm::SerialLabelSend},
        {"mnu_Trans_Label", "TCP/IP", ChildForm::NetworkLabelSend},
        {"mnu_Receive_Data", "TCP/IP", ChildForm::NetworkReceive},
    };
    // Opened before each command, to show that the rule closes the current child even when the
    // database prompt is then cancelled.
    constexpr ChildForm kPrevious = ChildForm::SixtyKeyLayout; // a child window open before the command
    children.registerCode(kPrevious);
    for (const Command& c : commands) {
        if (c.code != ChildForm::None)
            children.registerCode(c.code);
        for (const char* version : {"frmVersion", "frmVersionTCP"})
            RegisterModalForm(version, [version](Session&, QWidget* owner) {
                auto* d = new QDialog(owner);
                d->setObjectName(version);
                return d;
            });
    }
    for (const Command& c : commands) {
        const std::string what = std::string(c.name) + " " + c.type;
        Settings().communicationType = c.type;
        // Reopened every round, because the previous command closed it.
        ASSERT_TRUE(openChild(kPrevious));
        env.seam().clear();
        trigger(c.name); // the open dialog is cancelled
        ASSERT_FALSE(env.seam().calls().empty()) << what;
        EXPECT_EQ(env.seam().calls().front().kind, "open") << what;
        EXPECT_EQ(env.seam().calls().size(), 1u) << what; // nothing after the cancelled open
        // The rule records the open-database step as the current form even though no database was
        // opened.
        EXPECT_EQ(CurrentChildForm(), ChildForm::OpenDatabase) << what;
        EXPECT_EQ(ShownMainWindow()->ChildWindow(), nullptr) << what; // the previous child is closed
    }
    // opened gains a key only when a factory runs, so the single key must be kPrevious.
    EXPECT_EQ(children.opened.size(), 1u); // only the previous child was ever opened
}

// The queued file answers the rule's prompt. The database opens, panel 1 shows its path and then
// the command itself goes on to open the item editor.
TEST_F(MainWindow, TheRuleOpensADatabaseAndTheCommandGoesOn)
{
    children.registerCode(ChildForm::ItemEditor);
    const QString file = env.home() + "/DATA/shop.mdb";
    env.seam().pushFile(file);
    trigger("mnu_Input_Item");
    EXPECT_TRUE(ShownMainWindow()->DbSession().dbOpen);
    EXPECT_EQ(ShownMainWindow()->DbSession().dbPath, file);
    EXPECT_EQ(ShownMainWindow()->PanelText(1), file);
    EXPECT_EQ(CurrentChildForm(), ChildForm::ItemEditor);
    EXPECT_EQ(children.opened[ChildForm::ItemEditor], 1);
    // With the database open the next command asks for nothing.
    env.seam().clear();
    // With the session already open the rule passes silently: a second window is made and the seam
    // records nothing.
    trigger("mnu_Input_Item");
    EXPECT_EQ(children.opened[ChildForm::ItemEditor], 2);
    EXPECT_TRUE(env.seam().calls().empty());
}

// The windows the commands open are made for the database the main window
// opened, with the lists it loaded.
TEST_F(MainWindow, CommandsMakeTheirWindowsForTheSessionOfTheMainWindow)
{
    // The reference is taken before the database opens and stays valid after it, so DbSession()
    // must return one lasting object rather than a new one per open.
    const Session& session = ShownMainWindow()->DbSession();
    env.seam().pushFile(env.home() + "/DATA/shop.mdb");
    trigger("mnu_File_Open");
    ASSERT_TRUE(session.dbOpen);
    EXPECT_EQ(session.dbPath, env.home() + "/DATA/shop.mdb");
    // The department and scale lists are filled as part of opening, from the database the test
    // environment provides.
    EXPECT_EQ(session.departmentList.codes, QStringList{"  0"}); // loaded as it opened
    EXPECT_EQ(session.scaleList.addresses, QStringList{""});
    const std::pair<const char*, ChildForm> commands[] = {
        {"mnu_File_Conv", ChildForm::ExcelImport},
        {"mnu_File_Scale", ChildForm::ScaleEditor},
        {"mnu_Input_Item", ChildForm::ItemEditor},
        {"mnu_Trans_All", ChildForm::SerialSendAll},
    };
    // Every command's factory must receive the very session object the main window holds, not a
    // copy.
    for (const auto& [name, code] : commands) {
        children.registerCode(code);
        trigger(name);
        EXPECT_EQ(children.opened[code], 1) << name;
        EXPECT_EQ(children.madeFor[code], &session) << name;
    }
    // Closes the session explicitly before the fixture deletes the window.
    CloseDatabase(ShownMainWindow()->DbSession());
}

// Compact is run on an already open database. It must reach the compact form with no critical
// message, and the file must still exist afterwards.
TEST_F(MainWindow, CompactWorksOnTheOpenDatabase)
{
    const QString file = env.home() + "/DATA/shop.mdb";
    env.seam().pushFile(file);
    trigger("mnu_File_Open");
    ASSERT_TRUE(ShownMainWindow()->DbSession().dbOpen);
    env.seam().clear();
    trigger("mnu_File_Compact");
    EXPECT_EQ(CurrentChildForm(), ChildForm::CompactDatabase);
    for (const SeamCall& call : env.seam().messages())
        EXPECT_NE(call.icon, MsgIcon::Critical) << call.text.toStdString();
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(MainWindow, CommandsWithoutTheDatabaseRuleNeverAskForOne)
{
    // None of these commands may prompt for a database file. Each is checked on a cleared seam, so
    // earlier calls cannot mask a failure.
    for (const char* name : {"mnu_File_Port", "mnu_File_Option", "mnu_Help_About", "mnu_Help_Content",
                             "mnu_Input_LabelEditor"}) {
        env.seam().clear();
        trigger(name);
        for (const SeamCall& call : env.seam().calls())
            EXPECT_NE(call.kind, "open") << name;
    }
    // Exit only asks its question; the queued No keeps the fixture's window alive for TearDown.
    env.seam().pushAnswer(vbNo);
    trigger("mnu_Exit");
    EXPECT_EQ(env.seam().calls().back().text, "Quit the program?");
}

TEST_F(MainWindow, CommandsOpenTheTwinOfTheCommunicationType)
{
    // Setting the flag directly satisfies the database rule without any file prompt.
    ShownMainWindow()->DbSession().dbOpen = true; // the rule finds a database open
    const std::tuple<const char*, ChildForm, ChildForm> twins[] = {
        {"mnu_Input_Speedkey", ChildForm::SpeedKeyLayout, ChildForm::ScaleSpeedKeys},
        {"mnu_Trans_Item_Select", ChildForm::SerialSendSelect, ChildForm::NetworkSendSelect},
        {"mnu_Trans_All", ChildForm::SerialSendAll, ChildForm::NetworkSendAll},
        {"mnu_Trans_Label", ChildForm::SerialLabelSend, ChildForm::NetworkLabelSend},
    };
    // Both twins are registered, so the child's object name shows which factory actually ran for
    // each communication type.
    for (const auto& [name, serial, network] : twins) {
        children.registerCode(serial);
        children.registerCode(network);
        Settings().communicationType = "RS232C";
        trigger(name);
        EXPECT_EQ(CurrentChildForm(), serial) << name;
        EXPECT_EQ(ShownMainWindow()->ChildWindow()->objectName(), QString("child%1").arg(int(serial)));
        Settings().communicationType = "TCP/IP";
        trigger(name);
        EXPECT_EQ(CurrentChildForm(), network) << name;
        EXPECT_EQ(ShownMainWindow()->ChildWindow()->objectName(), QString("child%1").arg(int(network)));
    }
    // These commands run with the type left at TCP/IP from the loop above, which is why the
    // receive command maps to the network receive form here. Their codes are not registered, so
    // only the recorded current form is checked.
    const std::pair<const char*, ChildForm> single[] = {
        {"mnu_File_Conv", ChildForm::ExcelImport},
        {"mnu_File_Conv_Text", ChildForm::TextImport},
        {"mnu_File_Scale", ChildForm::ScaleEditor},
        {"mnu_File_DePart", ChildForm::DepartmentEditor},
        {"mnu_File_Select", ChildForm::ScaleSelect},
        {"mnu_Input_Item", ChildForm::ItemEditor},
        {"mnu_Input_ShopName", ChildForm::ShopNameEditor},
        {"mnu_Input_Group", ChildForm::GroupEditor},
        {"mnu_Input_Operator", ChildForm::OperatorEditor},
        {"mnu_Receive_Data", ChildForm::NetworkReceive},
    };
    for (const auto& [name, code] : single) {
        trigger(name);
        EXPECT_EQ(CurrentChildForm(), code) << name;
    }
}

// Reopening the same code closes the old child and makes a new one through the factory. The old
// widget's deletion is deferred, so its QPointer becomes null only after events are processed,
// hence the wait.
TEST_F(MainWindow, OneChildAtATimeAndReopeningLoadsAFreshWindow)
{
    children.registerCode(ChildForm::ItemEditor);
    children.registerCode(ChildForm::ShopNameEditor);
    ASSERT_TRUE(openChild(ChildForm::ItemEditor));
    QPointer<QWidget> first = ShownMainWindow()->ChildWindow();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    ASSERT_TRUE(openChild(ChildForm::ItemEditor));
    EXPECT_TRUE(WaitUntil([&] { return first.isNull(); }));
    EXPECT_EQ(children.opened[ChildForm::ItemEditor], 2);
    ASSERT_TRUE(openChild(ChildForm::ShopNameEditor));
    EXPECT_EQ(ShownMainWindow()->ChildWindow()->objectName(), QString("child%1").arg(int(ChildForm::ShopNameEditor)));
    // Subwindow removal is also deferred, so the count is polled until only the shop-name window
    // is left.
    EXPECT_TRUE(WaitUntil([&] { return ShownMainWindow()->MdiArea()->subWindowList().size() == 1; }));
}

// For a code with no factory the switch still succeeds: it records the code and closes the open
// child, but leaves no child window.
TEST_F(MainWindow, UnregisteredCodesCloseTheChildAndOpenNothing)
{
    children.registerCode(ChildForm::ItemEditor);
    ASSERT_TRUE(openChild(ChildForm::ItemEditor));
    EXPECT_TRUE(openChild(ChildForm::SerialReceive)); // no window registered for it here
    EXPECT_EQ(CurrentChildForm(), ChildForm::SerialReceive);
    EXPECT_EQ(ShownMainWindow()->ChildWindow(), nullptr);
    // Codes outside the table open nothing even with a window behind them.
    const int outside = int(ChildForm::NetworkReceive) + 1;
    for (ChildForm code : {static_cast<ChildForm>(outside), static_cast<ChildForm>(outside + 1000),
                           static_cast<ChildForm>(-1), ChildForm::None}) {
        children.registerCode(code);
        ASSERT_TRUE(openChild(ChildForm::ItemEditor));
        EXPECT_TRUE(openChild(code)) << int(code);
        EXPECT_EQ(CurrentChildForm(), code) << int(code);
        EXPECT_EQ(ShownMainWindow()->ChildWindow(), nullptr) << int(code);
        EXPECT_EQ(children.opened.count(code), 0u) << int(code);
    }
    EXPECT_TRUE(openChild(ChildForm::None));
    EXPECT_EQ(CurrentChildForm(), ChildForm::None);
}

// When the child closes on its own, the area empties and ChildWindow() returns null, but the
// current code stays GroupEditor. Opening the same code again must still work.
TEST_F(MainWindow, AChildThatClosesItselfLeavesTheAreaEmpty)
{
    children.registerCode(ChildForm::GroupEditor);
    ASSERT_TRUE(openChild(ChildForm::GroupEditor));
    ShownMainWindow()->ChildWindow()->close();
    EXPECT_TRUE(WaitUntil([&] { return ShownMainWindow()->MdiArea()->subWindowList().isEmpty(); }));
    EXPECT_EQ(ShownMainWindow()->ChildWindow(), nullptr);
    EXPECT_EQ(CurrentChildForm(), ChildForm::GroupEditor);
    EXPECT_TRUE(openChild(ChildForm::GroupEditor));
}

namespace {
// A child window that counts how often its close handling ran.
struct CountingChild : QWidget {
    // Points at a counter owned by the test, which outlives the child because the test waits for
    // the child's deletion.
    int* closes;
    explicit CountingChild(int* counter) : closes(counter) {}
    // Accepting the event lets the close go ahead after it has been counted.
    void closeEvent(QCloseEvent* event) override
    {
        ++*closes;
        event->accept();
    }
};
} // namespace

TEST_F(MainWindow, SwitchingRunsTheCloseHandlingOfTheOpenChild)
{
    int closes = 0;
    RegisterChildForm(ChildForm::GroupEditor, [&](Session&) { return new CountingChild(&closes); });
    ASSERT_TRUE(openChild(ChildForm::GroupEditor));
    QPointer<QWidget> child = ShownMainWindow()->ChildWindow();
    // Switching to None must run the child's close handling exactly once. Deletion follows later,
    // which the wait below observes.
    ASSERT_TRUE(openChild(ChildForm::None));
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(WaitUntil([&] { return child.isNull(); }));
}

// A factory that throws makes the switch return false while still recording the code.
TEST_F(MainWindow, AFailingChildWindowIsReported)
{
    RegisterChildForm(ChildForm::OperatorEditor, [](Session&) -> QWidget* { throw std::runtime_error("no such table"); });
    EXPECT_FALSE(openChild(ChildForm::OperatorEditor));
    EXPECT_EQ(CurrentChildForm(), ChildForm::OperatorEditor);
    // The report puts the exception's what() text between an "<Error>" line and a "Number : 0"
    // line, joined with CRLF.
    EXPECT_EQ(env.seam().messages().at(0).text, "<Error>\r\nno such table\r\nNumber : 0");
}

// Version closes any child and sets the current form to None. It then shows frmVersion for RS232C,
// the fixture's type, and frmVersionTCP for TCP/IP.
TEST_F(MainWindow, VersionClosesTheChildAndShowsTheVersionDialogOfTheType)
{
    ShownMainWindow()->DbSession().dbOpen = true;
    children.registerCode(ChildForm::ItemEditor);
    RegisterModalForm("frmVersion", [](Session&, QWidget* owner) {
        auto* d = new QDialog(owner);
        d->setObjectName("frmVersion");
        return d;
    });
    RegisterModalForm("frmVersionTCP", [](Session& session, QWidget* owner) {
        auto* d = new QDialog(owner);
        d->setObjectName("frmVersionTCP");
        // Runs inside the factory, so it checks what the command passes in: the main window as
        // owner and the main window's own session.
        EXPECT_EQ(owner, ShownMainWindow());
        EXPECT_EQ(&session, &ShownMainWindow()->DbSession()); // the dialog offers the session's scales
        return d;
    });
    openChild(ChildForm::ItemEditor);
    trigger("mnu_File_Version");
    EXPECT_EQ(CurrentChildForm(), ChildForm::None);
    EXPECT_EQ(ShownMainWindow()->ChildWindow(), nullptr);
    EXPECT_EQ(env.seam().calls().back().objectName, "frmVersion");
    Settings().communicationType = "TCP/IP";
    trigger("mnu_File_Version");
    EXPECT_EQ(env.seam().calls().back().objectName, "frmVersionTCP");
}

// Port and About leave the open child alone; Option closes it and resets the current form to None.
TEST_F(MainWindow, ComPortAndAboutLeaveTheChildOpenOptionClosesIt)
{
    children.registerCode(ChildForm::ItemEditor);
    openChild(ChildForm::ItemEditor);
    // Each dialog is owned by the main window (and so centred on it).
    for (int i = 0; i < 3; ++i)
        env.seam().pushModal([](QDialog& d) {
            EXPECT_EQ(d.parentWidget(), ShownMainWindow()) << d.objectName().toStdString();
            return int(QDialog::Rejected);
        });
    trigger("mnu_File_Port");
    EXPECT_EQ(env.seam().calls().back().objectName, "frmChangePort");
    trigger("mnu_Help_About");
    EXPECT_EQ(env.seam().calls().back().objectName, "frmAbout");
    EXPECT_EQ(CurrentChildForm(), ChildForm::ItemEditor);
    EXPECT_NE(ShownMainWindow()->ChildWindow(), nullptr);
    trigger("mnu_File_Option");
    EXPECT_EQ(env.seam().calls().back().objectName, "frmOption");
    EXPECT_EQ(CurrentChildForm(), ChildForm::None);
}

// The four popup entries each show their style dialog with a null owner; the registered factories
// fail the test if any owner is passed.
TEST_F(MainWindow, PopupEntriesShowTheStyleDialogsWithoutOwner)
{
    for (const char* name : {"frmFont60", "frmSelect60", "frmFont120", "frmSelect120"}) {
        RegisterModalForm(name, [name](Session&, QWidget* owner) {
            EXPECT_EQ(owner, nullptr);
            auto* d = new QDialog;
            d->setObjectName(name);
            return d;
        });
    }
    const std::pair<const char*, const char*> entries[] = {
        {"mnuPopup60_Font", "frmFont60"},   {"mnuPopup60_Color", "frmSelect60"},
        {"mnuPopup120_Font", "frmFont120"}, {"mnuPopup120_Color", "frmSelect120"},
    };
    for (const auto& [entry, dialog] : entries) {
        trigger(entry);
        EXPECT_EQ(env.seam().calls().back().objectName, dialog);
    }
}

// SetUp leaves the type at RS232C, so the receive command maps to the serial receive form here.
TEST_F(MainWindow, SerialReceiveClosesTheOpenDatabaseFirst)
{
    children.registerCode(ChildForm::SerialReceive);
    env.seam().pushFile(env.home() + "/DATA/shop.mdb");
    trigger("mnu_File_Open"); // a new database
    ASSERT_TRUE(ShownMainWindow()->DbSession().dbOpen);
    EXPECT_EQ(ShownMainWindow()->PanelText(1), env.home() + "/DATA/shop.mdb");
    env.seam().clear();
    // Receiving over the serial link first closes the open database: dbOpen and dbPath are reset,
    // panel 1 is emptied and the title returns to its plain form.
    trigger("mnu_Receive_Data");
    EXPECT_FALSE(ShownMainWindow()->DbSession().dbOpen);
    EXPECT_EQ(ShownMainWindow()->DbSession().dbPath, "");
    EXPECT_EQ(ShownMainWindow()->PanelText(1), "");
    EXPECT_EQ(ShownMainWindow()->windowTitle(), "Qel(Tevra Download Program)");
    EXPECT_EQ(CurrentChildForm(), ChildForm::SerialReceive);
    EXPECT_EQ(children.opened[ChildForm::SerialReceive], 1);
    // With no database open it opens the receive window directly.
    trigger("mnu_Receive_Data");
    EXPECT_EQ(children.opened[ChildForm::SerialReceive], 2);
    // The second receive must cause no seam call at all. Each recorded call becomes its own
    // failure naming its kind and text.
    for (const SeamCall& call : env.seam().calls())
        ADD_FAILURE() << call.kind.toStdString() << ": " << call.text.toStdString();
}

// Disabling must skip the five top-level menus, the label editor and the popup entries. Every
// other named, non-separator action must go off, 22 of them in all.
TEST_F(MainWindow, EnableMainMenusSwitchesTheTwentyTwoCommandsOnly)
{
    ShownMainWindow()->EnableMainMenus(false);
    const QStringList never = {"mnu_File", "mnu_Input", "mnu_Trans", "mnu_Receive", "mnu_Help",
                               "mnu_Input_LabelEditor", "mnuPopup60_Font", "mnuPopup120_Color"};
    int disabled = 0;
    // Unnamed actions and separators are skipped. Only actions outside the never list that are
    // actually disabled are counted.
    for (QAction* a : ShownMainWindow()->findChildren<QAction*>()) {
        if (a->objectName().isEmpty() || a->isSeparator())
            continue;
        if (never.contains(a->objectName()))
            EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        else if (!a->isEnabled())
            ++disabled;
    }
    EXPECT_EQ(disabled, 22);
    ShownMainWindow()->EnableMainMenus(true);
    // Enabling again is spot-checked on the Exit entry.
    EXPECT_TRUE(action("mnu_Exit")->isEnabled());
}

TEST_F(MainWindow, SetMenuVisibleByCode)
{
    // Code 302 governs two entries at once.
    SetMenuVisible(302, false);
    EXPECT_FALSE(action("mnu_Trans_All")->isVisible());
    EXPECT_FALSE(action("mnu_Trans_Label")->isVisible());
    SetMenuVisible(3, false);
    EXPECT_FALSE(action("mnu_Trans")->isVisible());
    // An unknown code changes nothing and shows nothing, which is why exactly one message is
    // expected below.
    SetMenuVisible(9999, false); // not in the table: nothing
    // Hiding with code 0 is refused with a plain OK-only box, and the menus stay visible.
    SetMenuVisible(0, false);
    ASSERT_EQ(env.seam().messages().size(), 1u);
    const SeamCall box = env.seam().messages().at(0);
    EXPECT_EQ(box.text, "All menus must be displayed.");
    EXPECT_EQ(box.title, "Ulmar Scale");
    EXPECT_EQ(box.icon, MsgIcon::None);
    EXPECT_EQ(box.buttons, MsgButtons::OkOnly);
    EXPECT_TRUE(action("mnu_File")->isVisible());
    // Code 0 with true shows every entry, including ones hidden by other codes earlier.
    SetMenuVisible(0, true);
    EXPECT_TRUE(action("mnu_Trans")->isVisible());
    EXPECT_TRUE(action("mnu_Trans_Label")->isVisible());
    EXPECT_TRUE(action("mnu_File_Scale")->isVisible());
}

// Each code must hide exactly its listed entries and no others, and showing it again must restore
// a state where nothing is hidden.
TEST_F(MainWindow, EachVisibilityCodeSwitchesExactlyItsEntries)
{
    const std::vector<std::pair<int, QStringList>> table = {
        {1, {"mnu_File"}},
        {2, {"mnu_Input"}},
        {3, {"mnu_Trans"}},
        {4, {"mnu_Receive"}},
        {5, {"mnu_Help"}},
        {101, {"mnu_File_Open"}},
        {102, {"mnu_File_Compact"}},
        {103, {"mnu_File_Conv"}},
        {1031, {"mnu_File_Conv_Text"}},
        {104, {"mnu_File_Port"}},
        {105, {"mnu_File_Scale"}},
        {106, {"mnu_File_DePart"}},
        {107, {"mnu_File_Select"}},
        {108, {"mnu_File_Option"}},
        {109, {"mnu_File_Version"}},
        {110, {"mnu_Exit"}},
        {201, {"mnu_Input_Item"}},
        {202, {"mnu_Input_Speedkey"}},
        {204, {"mnu_Input_ShopName"}},
        {205, {"mnu_Input_Group"}},
        {206, {"mnu_Input_Operator"}},
        {301, {"mnu_Trans_Item_Select"}},
        {302, {"mnu_Trans_All", "mnu_Trans_Label"}},
        {401, {"mnu_Receive_Data"}},
        {501, {"mnu_Help_Content"}},
        {502, {"mnu_Help_About"}},
        {203, {}}, // not in the table: nothing
        {1032, {}},
    };
    // Collects the names of every named action whose visible flag is off, sorted so the comparison
    // ignores order.
    auto hidden = [] {
        QStringList names;
        for (QAction* a : ShownMainWindow()->findChildren<QAction*>()) {
            if (!a->objectName().isEmpty() && !a->isVisible())
                names << a->objectName();
        }
        names.sort();
        return names;
    };
    // Starts from a known state in which every entry is shown.
    SetMenuVisible(0, true); // every entry, also the two sides' own ones
    ASSERT_EQ(hidden(), QStringList());
    for (const auto& [code, entries] : table) {
        SetMenuVisible(code, false);
        QStringList expected = entries;
        expected.sort();
        EXPECT_EQ(hidden(), expected) << int(code);
        SetMenuVisible(code, true);
        EXPECT_EQ(hidden(), QStringList()) << int(code);
    }
    // Code 0 with false is never used in this table, so no message box may appear.
    EXPECT_TRUE(env.seam().calls().empty());
}

TEST_F(MainWindow, ClosingTheFrameGivesBackAllCommandsAndAsksAsQuitDoes)
{
    struct Case {
        int answer;
        bool closes;
    } cases[] = {{vbNo, false}, {vbYes, true}};
    // Each round first disables the commands, to show that closing gives them back whatever the
    // answer.
    for (const Case& c : cases) {
        env.seam().clear();
        ShownMainWindow()->EnableMainMenus(false);
        env.seam().pushAnswer(c.answer);
        // The window system's close: the close button, Alt+F4.
        EXPECT_EQ(ShownMainWindow()->windowHandle()->close(), c.closes) << c.answer;
        ASSERT_EQ(env.seam().messages().size(), 1u) << c.answer;
        EXPECT_EQ(env.seam().messages()[0].text, "Quit the program?");
        EXPECT_EQ(env.seam().messages()[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(ShownMainWindow()->isVisible(), !c.closes) << c.answer;
        EXPECT_EQ(ShownMainWindow()->QuitRequested(), c.closes) << c.answer;
        // The position is stored only when the close goes through.
        EXPECT_EQ(HasSetting("V50", "MainLeft"), c.closes) << c.answer;
        for (const char* name : {"mnu_File_Open", "mnu_Exit", "mnu_Receive_Data", "mnu_Help_About"})
            EXPECT_TRUE(action(name)->isEnabled()) << name << " " << c.answer;
    }
}

namespace {
// Ends the event loop with 99 unless the test ends it first.
struct LoopGuard {
    QTimer timer;
    LoopGuard()
    {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        timer.start(5000);
    }
};
} // namespace

namespace {
// Opens the test database through the menu with a queued file. It clears the seam afterwards, so
// later checks see only calls made after opening.
void openShopDatabase(TestEnv& env)
{
    env.seam().pushFile(env.home() + "/DATA/shop.mdb");
    ShownMainWindow()->MenuAction("mnu_File_Open")->trigger();
    ASSERT_TRUE(ShownMainWindow()->DbSession().dbOpen);
    env.seam().clear();
}

// What Quit's Yes leaves behind, with no question asked.
void expectEndedAsYesWithoutAQuestion(TestEnv& env)
{
    EXPECT_TRUE(ShownMainWindow()->QuitRequested());
    EXPECT_TRUE(env.seam().messages().empty());
    EXPECT_EQ(MainDbConnection(), nullptr);
    EXPECT_TRUE(HasSetting("V50", "MainLeft"));
}
} // namespace

// The Quit event must end the running loop with 0, not the guard's 99, and leave everything as a
// Yes would.
TEST_F(MainWindow, TheSessionsQuitRequestEndsTheProgramWithoutAQuestion)
{
    openShopDatabase(env);
    LoopGuard guard;
    // What the session manager sends at log-out and shut-down.
    QTimer::singleShot(0, [] { QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit)); });
    EXPECT_EQ(QApplication::exec(), 0);
    expectEndedAsYesWithoutAQuestion(env);
    EXPECT_FALSE(ShownMainWindow()->isVisible());
}

TEST_F(MainWindow, EndOfTheSessionQuitsAsYesDoes)
{
    openShopDatabase(env);
    // Ending the session must take the Yes path without showing the question.
    ShownMainWindow()->EndSession();
    expectEndedAsYesWithoutAQuestion(env);
    EXPECT_TRUE(ShownMainWindow()->close()); // the window may go now
}

// An exit from outside any command must still close the database and store the position, just as
// Yes does.
TEST_F(MainWindow, ALoopEndedAnyOtherWayStillClosesTheDatabaseAndStoresThePosition)
{
    openShopDatabase(env);
    LoopGuard guard;
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    EXPECT_EQ(QApplication::exec(), 0);
    expectEndedAsYesWithoutAQuestion(env);
}

// Answering No must re-enable the disabled commands and must not store a position.
TEST_F(MainWindow, QuitAnsweredNoKeepsRunningWithAllCommands)
{
    ShownMainWindow()->EnableMainMenus(false);
    env.seam().pushAnswer(vbNo);
    ShownMainWindow()->Quit();
    const SeamCall& box = env.seam().calls().back();
    EXPECT_EQ(box.text, "Quit the program?");
    EXPECT_EQ(box.buttons, MsgButtons::YesNo);
    EXPECT_EQ(box.icon, MsgIcon::None);
    EXPECT_FALSE(ShownMainWindow()->QuitRequested());
    EXPECT_TRUE(action("mnu_File_Open")->isEnabled());
    EXPECT_FALSE(HasSetting("V50", "MainLeft"));
}

TEST_F(MainWindow, QuitStoresThePositionInTwips)
{
    // Worked example: where a pixel is 15 twips, a move to x 120 must be stored as 1800. Each
    // value is compared to PixelsToTwips at the window itself, within 0.01.
    ShownMainWindow()->move(120, 60);
    env.seam().pushAnswer(vbYes);
    ShownMainWindow()->Quit();
    EXPECT_TRUE(ShownMainWindow()->QuitRequested());
    auto twips = [](int px) { return PixelsToTwips(px, ShownMainWindow()); };
    EXPECT_NEAR(GetSetting("V50", "MainLeft").toDouble(), twips(ShownMainWindow()->x()), 0.01);
    EXPECT_NEAR(GetSetting("V50", "MainTop").toDouble(), twips(ShownMainWindow()->y()), 0.01);
    EXPECT_NEAR(GetSetting("V50", "MainWidth").toDouble(), twips(ShownMainWindow()->width()), 0.01);
    EXPECT_NEAR(GetSetting("V50", "MainHeight").toDouble(), twips(ShownMainWindow()->height()), 0.01);
    EXPECT_TRUE(ShownMainWindow()->close()); // after Quit the window may go
}

// Quit is called from inside the running loop and must end it with 0.
TEST_F(MainWindow, QuitEndsTheEventLoop)
{
    env.seam().pushAnswer(vbYes);
    QTimer::singleShot(0, [] { ShownMainWindow()->Quit(); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); }); // never reached when Quit works
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(ShownMainWindow()->QuitRequested());
}

TEST_F(MainWindow, StoredPositionIsUsedOnTheNextStart)
{
    SetDesktopStandIn(DesktopStandIn{{QRect(0, 0, 1920, 1050)}, QMargins(1, 37, 1, 1)});
    SaveSetting("V50", "MainLeft", QString::number(PixelsToTwips(40, nullptr)));
    SaveSetting("V50", "MainTop", QString::number(PixelsToTwips(30, nullptr)));
    ::MainWindow second;
    second.Load();
    SetDesktopStandIn(std::nullopt);
    EXPECT_EQ(second.pos(), QPoint(40, 30));
}

// A stored corner far beyond any screen must be rejected, leaving the window somewhere a real
// screen covers.
TEST_F(MainWindow, PositionOffEveryScreenIsNotUsed)
{
    SaveSetting("V50", "MainLeft", "9000000");
    SaveSetting("V50", "MainTop", "9000000");
    ::MainWindow second;
    second.Load();
    EXPECT_NE(QGuiApplication::screenAt(second.pos()), nullptr);
}

// A minimised window's geometry is not stored, even though Quit goes through.
TEST_F(MainWindow, QuitWhileMinimisedStoresNoPosition)
{
    ShownMainWindow()->showMinimized();
    env.seam().pushAnswer(vbYes);
    ShownMainWindow()->Quit();
    EXPECT_TRUE(ShownMainWindow()->QuitRequested());
    EXPECT_FALSE(HasSetting("V50", "MainLeft"));
}

// No leaves the connection open; only Yes closes it.
TEST_F(MainWindow, QuitClosesTheOpenDatabase)
{
    env.seam().pushFile(env.home() + "/DATA/shop.mdb");
    trigger("mnu_File_Open");
    ASSERT_TRUE(ShownMainWindow()->DbSession().dbOpen);
    ASSERT_NE(MainDbConnection(), nullptr);
    env.seam().pushAnswer(vbNo);
    ShownMainWindow()->Quit();
    EXPECT_NE(MainDbConnection(), nullptr); // No: nothing closes
    env.seam().pushAnswer(vbYes);
    ShownMainWindow()->Quit();
    EXPECT_TRUE(ShownMainWindow()->QuitRequested());
    EXPECT_EQ(MainDbConnection(), nullptr);
}

// Both files are looked for in the executable's directory; the label editor sits in a subfolder
// there.
TEST_F(MainWindow, MissingHelpFileAndLabelEditorAreReported)
{
    trigger("mnu_Help_Content");
    // Both come with the program: beside the executable, not with the data.
    const QString installed = QCoreApplication::applicationDirPath();
    // The message quotes the full path that was tried.
    EXPECT_EQ(env.seam().messages().at(0).text, "The help file \"" + installed + "/Qel51_TKEN.HLP\" was not found.");
    trigger("mnu_Input_LabelEditor");
    EXPECT_EQ(env.seam().messages().at(1).text,
              "Can not start the label editor \"" + installed + "/Lumagraf/Ulmar Scale.exe\".");
}

} // namespace mainwindow_tests
