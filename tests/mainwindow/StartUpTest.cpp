// Start-up on a program folder and settings store of the test's own.
#include "core/IniFile.h"
#include "core/ProgramSettings.h"
#include "core/Settings.h"
#include "db/DataAccess.h"
#include "db/ItemColumns.h"
#include "mainwindow/ChildWindows.h"
#include "mainwindow/InstanceLock.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/StartUp.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSysInfo>
#include <gtest/gtest.h>

namespace {

// Each test runs Main() against its own TestEnv. TearDown deletes whatever main window Main() left
// shown and releases the instance lock, so the next test's Main() is not refused as a second
// instance. After a refused start ShownMainWindow() is null, and deleting null does nothing.
class StartUp : public ::testing::Test {
protected:
    void TearDown() override
    {
        delete ShownMainWindow();
        ReleaseInstanceLock();
    }

    QString ini() const { return env.home() + "/Qel.ini"; }
    // Dereferences the shown window and the named action without a check, so it is only used after
    // Main() has returned true.
    bool visible(const char* name) const { return ShownMainWindow()->MenuAction(name)->isVisible(); }

    // The first-run dialog answered with one of its two options.
    void chooseOnFirstRun(int option)
    {
        // Queued before Main() runs, so it answers the first modal dialog the start-up shows.
        // Option 0 is serial, as FirstRunDialogStartsOnSerial checks, and option 1 is read back
        // below as TCP/IP. The handler returns the result that cmdSave left on the dialog.
        env.seam().pushModal([option](QDialog& d) {
            d.findChild<QRadioButton*>(QString("optCommType_%1").arg(option))->click();
            d.findChild<QPushButton*>("cmdSave")->click();
            return d.result();
        });
    }

    TestEnv env;
};

} // namespace

TEST_F(StartUp, FirstStartOnEmptyFolderWritesEveryDefault)
{
    // No Qel.ini, no stored values and no queued handler, so the first-run dialog opens and closes
    // without a choice, and start-up still goes on with the serial defaults.
    ASSERT_TRUE(Main());
    EXPECT_TRUE(QDir(env.home() + "/ErrLog").exists());
    EXPECT_TRUE(QDir(env.home() + "/DATA").exists());
    // Compared with the canonical path because the working directory is reported with links
    // resolved, which env.home() need not be.
    EXPECT_EQ(QDir::currentPath(), QDir(env.home() + "/DATA").canonicalPath());
    EXPECT_EQ(Settings().iniPath, env.home() + "/Qel.ini");
    // Start-up opens no database: the path stays empty and the session is closed.
    EXPECT_EQ(ShownMainWindow()->DbSession().dbPath, "");
    EXPECT_FALSE(ShownMainWindow()->DbSession().dbOpen);

    // The first-run dialog was offered; closed without a choice.
    ASSERT_FALSE(env.seam().calls().empty());
    EXPECT_EQ(env.seam().calls().front().kind, "modal");
    EXPECT_EQ(env.seam().calls().front().objectName, "frmStartOption");
    EXPECT_EQ(env.seam().calls().front().title, "Communication Settings.");

    // The eight values written into section V50 when none were stored.
    const std::pair<const char*, const char*> stored[] = {
        {"ErrorTime", "30000"}, {"Version", "OLD"}, {"Port", "1"},     {"Speed", "9600"},
        {"Parity", "Even"},     {"DataBit", "8"},   {"StopBit", "1"}, {"CodePage", "WINDOWS-1254"},
    };
    for (const auto& [key, value] : stored)
        EXPECT_EQ(GetSetting("V50", key), value) << key;
    EXPECT_EQ(ReadIni("Qel", "Country", ini()), "TURKEY");
    EXPECT_EQ(ReadIni("Qel", "CommType", ini()), "RS232C");
    QFile iniFile(ini());
    ASSERT_TRUE(iniFile.open(QIODevice::ReadOnly));
    // A new Qel.ini must begin with exactly these lines; startsWith lets more follow.
    EXPECT_TRUE(iniFile.readAll().startsWith("[Qel]\nCountry=TURKEY\nCommType=RS232C\n"));

    EXPECT_EQ(Settings().transferTimeout, 30000);
    EXPECT_EQ(Settings().scaleVersion, "OLD");
    EXPECT_EQ(Settings().communicationType, "RS232C");
    EXPECT_EQ(ItemGridTitles().at(2), "PLU No.");

    ASSERT_NE(ShownMainWindow(), nullptr);
    EXPECT_TRUE(ShownMainWindow()->isVisible());
    EXPECT_EQ(ShownMainWindow()->windowTitle(), "Qel(Tevra Download Program)");
    // Panel 2 shows COM plus the stored Port value 1; panel 3 shows the scale version.
    EXPECT_EQ(ShownMainWindow()->PanelText(2), "COM1");
    EXPECT_EQ(ShownMainWindow()->PanelText(3), "OLD");
    EXPECT_EQ(CurrentChildForm(), ChildForm::None);
    // With RS232C only the port menu shows; the three network menus stay hidden.
    EXPECT_TRUE(visible("mnu_File_Port"));
    EXPECT_FALSE(visible("mnu_File_Scale"));
    EXPECT_FALSE(visible("mnu_File_DePart"));
    EXPECT_FALSE(visible("mnu_File_Select"));
}

TEST_F(StartUp, FirstRunChoiceOfNetworkShowsTheNetworkMenus)
{
    chooseOnFirstRun(1);
    ASSERT_TRUE(Main());
    EXPECT_EQ(ReadIni("Qel", "CommType", ini()), "TCP/IP");
    EXPECT_EQ(ReadIni("Qel", "Country", ini()), "TURKEY");
    EXPECT_EQ(Settings().communicationType, "TCP/IP");
    EXPECT_EQ(ShownMainWindow()->PanelText(2), "TCP/IP");
    EXPECT_FALSE(visible("mnu_File_Port"));
    EXPECT_TRUE(visible("mnu_File_Scale"));
    EXPECT_TRUE(visible("mnu_File_DePart"));
    EXPECT_TRUE(visible("mnu_File_Select"));
    // The serial values are neither read nor written on the network side.
    EXPECT_FALSE(HasSetting("V50", "Port"));
    // Empty because on the network side the serial values are never read.
    EXPECT_EQ(Settings().comPort, "");
}

TEST_F(StartUp, FirstRunDialogStartsOnSerial)
{
    // Checks the dialog as it is shown, then closes it with Rejected; Main() must still succeed.
    env.seam().pushModal([](QDialog& d) {
        EXPECT_TRUE(d.findChild<QRadioButton*>("optCommType_0")->isChecked());
        EXPECT_EQ(d.parentWidget(), nullptr); // no owner: centred on the screen
        EXPECT_EQ(d.findChild<QPushButton*>("cmdCancel"), nullptr);
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(Main());
}

TEST_F(StartUp, StoredValuesAreTakenOrReplacedByTheirDefaults)
{
    // errorTime is the stored text, timeout the value start-up must take, and written the text
    // stored back. Negative, non-numeric, empty and too-large texts become 30000 and are written
    // back; 0 and 45000 are kept as they are.
    struct Case {
        const char* errorTime;
        int timeout;
        const char* written;
    } cases[] = {
        {"-5", 30000, "30000"}, {"0", 0, "0"},        {"45000", 45000, "45000"},
        {"abc", 30000, "30000"}, {"", 30000, "30000"}, {"99999999999", 30000, "30000"},
    };
    for (const Case& c : cases) {
        // Each case gets its own environment, so one case's stored ErrorTime cannot reach the
        // next.
        TestEnv local;
        SaveSetting("V50", "ErrorTime", c.errorTime);
        ASSERT_TRUE(Main()) << c.errorTime;
        EXPECT_EQ(Settings().transferTimeout, c.timeout) << c.errorTime;
        EXPECT_EQ(GetSetting("V50", "ErrorTime"), c.written) << c.errorTime;
        // The same clean-up as TearDown, needed inside the loop or the next case's Main() would be
        // refused by the lock still held.
        delete ShownMainWindow();
        ReleaseInstanceLock();
    }
}

TEST_F(StartUp, SerialValuesKeepTheirBlanksUnlessAllBlank)
{
    WriteIni("Other", "Key", "1", ini()); // file without section "Qel": no dialog
    // An all-blank Port becomes the default "1" and is written back, while " Odd" keeps its
    // leading blank. The empty Speed and Version become 9600 and OLD.
    SaveSetting("V50", "Port", "   ");
    SaveSetting("V50", "Speed", "");
    SaveSetting("V50", "Parity", " Odd");
    SaveSetting("V50", "Version", "");
    ASSERT_TRUE(Main());
    // The file exists, though without a Qel section, so no first-run dialog is shown.
    EXPECT_TRUE(env.seam().calls().empty());
    EXPECT_EQ(Settings().comPort, "1");
    EXPECT_EQ(GetSetting("V50", "Port"), "1");
    EXPECT_EQ(Settings().comSpeed, "9600");
    EXPECT_EQ(Settings().comParity, " Odd");
    EXPECT_EQ(GetSetting("V50", "Parity"), " Odd");
    EXPECT_EQ(Settings().scaleVersion, "OLD");
    EXPECT_EQ(ShownMainWindow()->PanelText(3), "OLD");
    EXPECT_EQ(ReadIni("Other", "Key", ini()), "1");
    // CommType is added to the existing file, and the other section stays untouched.
    EXPECT_EQ(ReadIni("Qel", "CommType", ini()), "RS232C");
}

// A compaction stopped halfway (the program killed) leaves database-sized
// copies; the next start removes them and nothing that only looks alike.
TEST_F(StartUp, StartRemovesWhatAnInterruptedCompactionLeft)
{
    WriteIni("Qel", "CommType", "RS232C", ini());
    QDir().mkpath(env.home() + "/DATA");
    // temp.mdb and its journal count only at the top of the home folder, and .qel_compact_ names
    // only inside DATA. The keepers differ from them by folder, by "notes" after the prefix, or by
    // the missing dot.
    const QStringList leftovers = {"temp.mdb", "temp.mdb-journal", "DATA/.qel_compact_Ab12Cd"};
    const QStringList keepers = {"DATA/shop.mdb", "DATA/temp.mdb", "DATA/.qel_compact_notes", "DATA/qel_compact_Ab12Cd",
                                 "other.mdb"};
    for (const QString& name : leftovers + keepers) {
        QFile f(env.home() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write("data");
    }
    ASSERT_TRUE(Main());
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFile::exists(env.home() + "/" + name)) << name.toStdString();
    for (const QString& name : keepers)
        EXPECT_TRUE(QFile::exists(env.home() + "/" + name)) << name.toStdString();
}

TEST_F(StartUp, AnyTypeOtherThanRS232CIsNetwork)
{
    // The type is compared case-sensitively: lower-case rs232c counts as network, yet the stored
    // text is kept as written.
    WriteIni("Qel", "CommType", "rs232c", ini());
    SaveSetting("V50", "Version", "V5.02");
    ASSERT_TRUE(Main());
    EXPECT_EQ(Settings().communicationType, "rs232c");
    EXPECT_EQ(ShownMainWindow()->PanelText(2), "TCP/IP");
    EXPECT_EQ(ShownMainWindow()->PanelText(3), "V5.02");
    EXPECT_FALSE(HasSetting("V50", "Port"));
}

TEST_F(StartUp, SecondInstanceIsRefusedBeforeTouchingAnything)
{
    QLockFile other(InstanceLockPath());
    // The lock, taken by this process without waiting, stands in for a running program.
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_FALSE(Main());
    EXPECT_EQ(ShownMainWindow(), nullptr);
    const auto boxes = env.seam().messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, " This program is running. ");
    EXPECT_EQ(boxes[0].title, "Ulmar Scale");
    EXPECT_EQ(boxes[0].icon, MsgIcon::None);
    EXPECT_EQ(boxes[0].buttons, MsgButtons::OkOnly);
    // The refusal comes before any folder or settings file is made.
    EXPECT_FALSE(QDir(env.home() + "/ErrLog").exists());
    EXPECT_FALSE(QDir(env.home() + "/DATA").exists());
    EXPECT_FALSE(QFile::exists(SettingsFilePath()));
}

TEST_F(StartUp, SecondInstanceAsksTheRunningOneToComeForward)
{
    // The running program: its lock and its socket.
    QLockFile other(InstanceLockPath());
    ASSERT_TRUE(other.tryLock(0));
    QLocalServer running;
    ASSERT_TRUE(running.listen(InstanceSocketPath()));
    EXPECT_FALSE(Main());
    // The connection from Main() may already be queued; otherwise waitForNewConnection(0) checks
    // once without waiting.
    EXPECT_TRUE(running.hasPendingConnections() || running.waitForNewConnection(0));
    EXPECT_EQ(env.seam().messages().size(), 1u);
}

TEST_F(StartUp, ARunningProgramBringsItsWindowToTheFrontOnALaterStart)
{
    ASSERT_TRUE(Main());
    // Minimized first, so that its restoring proves the later start was answered.
    ShownMainWindow()->showMinimized();
    ASSERT_TRUE(WaitUntil([] { return ShownMainWindow()->isMinimized(); }));
    // A later start, as its check does it: a connection to the socket.
    QLocalSocket later;
    later.connectToServer(InstanceSocketPath());
    ASSERT_TRUE(later.waitForConnected(5000));
    EXPECT_TRUE(WaitUntil([] { return !ShownMainWindow()->isMinimized() && ShownMainWindow()->isActiveWindow(); }));
    // The running program lets the later start go on to its message.
    EXPECT_TRUE(WaitUntil([&] { return later.state() == QLocalSocket::UnconnectedState; }));
}

TEST_F(StartUp, ASocketLeftByADeadProgramIsTakenOver)
{
    QLocalServer dead;
    ASSERT_TRUE(dead.listen(InstanceSocketPath()));
    dead.close();
    // Whatever the closed server left, a plain file now sits at the socket path. Main() must still
    // listen there, as the later connection shows.
    QFile leftOver(InstanceSocketPath());
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly)); // a file where the socket belongs
    leftOver.close();
    ASSERT_TRUE(Main());
    QLocalSocket later;
    later.connectToServer(InstanceSocketPath());
    EXPECT_TRUE(later.waitForConnected(5000));
}

TEST_F(StartUp, LockLeftByADeadProgramIsRecovered)
{
    QFile stale(InstanceLockPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // pid, program name, host: a process number no live program has.
    stale.write("2147483646\nqel51\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    // The pid names no live process on this host, so the lock counts as stale and is taken without
    // a message box.
    EXPECT_TRUE(Main());
    EXPECT_TRUE(env.seam().messages().empty());
}

TEST_F(StartUp, FolderThatCannotBeCreatedEndsStartUpWithTheErrorBox)
{
    QFile blocker(env.home() + "/DATA");
    // mkpath cannot make DATA over a file, so start-up ends with a Critical "Path not found" box
    // and no window.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder belongs
    blocker.close();
    EXPECT_FALSE(Main());
    EXPECT_EQ(ShownMainWindow(), nullptr);
    const auto boxes = env.seam().messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("<Error>\r\nPath not found: ")) << boxes[0].text.toStdString();
    EXPECT_EQ(boxes[0].icon, MsgIcon::Critical);
}
