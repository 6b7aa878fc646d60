// The communication type, port and about dialogs.
#include "core/IniFile.h"
#include "core/ProgramSettings.h"
#include "core/SerialPortSettings.h"
#include "core/Settings.h"
#include "mainwindow/AboutBox.h"
#include "mainwindow/CommTypeDialogs.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PortSettingsDialog.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest/QTest>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Each test starts from an ini file in the test home that sets the country and RS232C, matching
// serial values in Settings() and a loaded main window, which TearDown deletes.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings().iniPath = env.home() + "/Qel.ini";
        WriteIni("Qel", "Country", "TURKEY", Settings().iniPath);
        WriteIni("Qel", "CommType", "RS232C", Settings().iniPath);
        // The dialogs start from Settings(), so the in-memory values are set alongside the ini;
        // the COM1 in the panel and the comPort "1" that later tests expect come from here.
        Settings().communicationType = "RS232C";
        Settings().comPort = "1";
        Settings().comSpeed = "9600";
        Settings().comParity = "Even";
        Settings().comDataBit = "8";
        Settings().comStopBit = "1";
        // The new window is reached afterwards only through ShownMainWindow, and TearDown deletes
        // it the same way.
        new MainWindow;
        ShownMainWindow()->Load();
    }
    void TearDown() override { delete ShownMainWindow(); }

    bool visible(const char* name) const { return ShownMainWindow()->MenuAction(name)->isVisible(); }

    // Supplies the home directory for the ini and the seam whose message list the tests read.
    TestEnv env;
};

// A pseudo-terminal pair whose slave stands in for a serial port.
struct Pty {
    int master = -1;
    int slave = -1;
    QString path;
    Pty()
    {
        char name[256] = {};
        // When openpty fails, both descriptors stay -1 and path stays empty; the tests assert a
        // non-empty path before use, and the destructor closes only what was opened.
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0)
            path = QString::fromLocal8Bit(name);
    }
    ~Pty()
    {
        if (master >= 0)
            close(master);
        if (slave >= 0)
            close(slave);
    }
};

} // namespace

TEST_F(Dialogs, ControlsCarryTheirNamesAndCaptions)
{
    // The start dialog is built without a parent, unlike the three others.
    StartOptionDialog first;
    OptionDialog option(ShownMainWindow());
    PortSettingsDialog port(ShownMainWindow());
    AboutBox about(ShownMainWindow());
    struct Control {
        QWidget* window;
        const char* name;
        const char* caption;
    } controls[] = {
        {&first, "Label1", "Select Communication Type."},
        {&first, "optCommType_0", "RS232C"},
        {&first, "optCommType_1", "TCP/IP(LAN)"},
        {&first, "cmdSave", "Setting"},
        {&option, "Label1", "Select Communication Type."},
        {&option, "optCommType_0", "RS232C"},
        {&option, "optCommType_1", "TCP/IP(LAN)"},
        {&option, "cmdSave", "Setting"},
        {&option, "cmdCancel", "Cancel"},
        {&port, "Label1", "Select communication port."},
        {&port, "Label2_0", "Port Number"},
        {&port, "Label2_1", "BaudRate"},
        {&port, "Label2_2", "Parity"},
        {&port, "Label2_3", "Databits"},
        {&port, "Label2_4", "Stopbits"},
        {&port, "cmdSave", "Save"},
        {&port, "cmdCancel", "Cancel"},
        {&about, "lblTitle", "Qel(Tevra Download Program) for TURKEY      Version 5.1.2 "},
        {&about, "lblVersion", "Version 5.1.2"},
        {&about, "cmdOK", "OK"},
        {&about, "cmdSysInfo", "System Info"},
    };
    // The caption is read from a label or a button; any other widget leaves it empty, so a widget
    // of the wrong type fails the comparison.
    for (const Control& c : controls) {
        const std::string what = c.window->objectName().toStdString() + "." + c.name;
        QWidget* w = c.window->findChild<QWidget*>(c.name);
        ASSERT_NE(w, nullptr) << what;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            text = button->text();
        EXPECT_EQ(text, c.caption) << what;
    }
    // Both communication-type dialogs share one title and one titled group box.
    for (CommTypeDialog* d : {static_cast<CommTypeDialog*>(&first), static_cast<CommTypeDialog*>(&option)}) {
        EXPECT_EQ(d->windowTitle(), "Communication Settings.");
        const auto frames = d->findChildren<QGroupBox*>();
        ASSERT_EQ(frames.size(), 1);
        EXPECT_EQ(frames[0]->title(), "Communication Type");
    }
    // Only the start dialog has no cancel button.
    EXPECT_EQ(first.findChild<QPushButton*>("cmdCancel"), nullptr);
    EXPECT_EQ(port.windowTitle(), "Communications Port Setting");
    EXPECT_EQ(about.windowTitle(), "Qel51 Info");
    for (const char* name : {"Image1", "lblDescription", "lblDisclaimer"})
        EXPECT_NE(about.findChild<QWidget*>(name), nullptr) << name;

    // The lists of the port dialog, in their order.
    const std::pair<QComboBox*, QStringList> lists[] = {
        {port.speedBox(), {"4800", "9600", "19200", "38400", "115200"}},
        {port.parityBox(), {"Odd", "Even"}},
        {port.dataBitBox(), {"7", "8"}},
        {port.stopBitBox(), {"1", "2"}},
    };
    for (const auto& [box, items] : lists) {
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        EXPECT_EQ(shown, items) << box->objectName().toStdString();
    }
    // The first 16 port items are COM1 to COM16 in order; device paths may follow them, as a later
    // test checks.
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(port.portBox()->itemText(n - 1), QString("COM%1").arg(n));
}

TEST_F(Dialogs, OptionToNetworkSwitchesMenusAndPanel)
{
    OptionDialog dialog(ShownMainWindow());
    EXPECT_EQ(dialog.windowTitle(), "Communication Settings.");
    EXPECT_TRUE(dialog.commTypeOption(0)->isChecked());
    EXPECT_EQ(dialog.commTypeOption(1)->text(), "TCP/IP(LAN)");
    // Saving TCP/IP writes it to both the ini and Settings(), hides the port menu item, shows the
    // network items and puts TCP/IP in panel 2; no serial speed is stored.
    dialog.commTypeOption(1)->click();
    dialog.saveButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ReadIni("Qel", "CommType", Settings().iniPath), "TCP/IP");
    EXPECT_EQ(Settings().communicationType, "TCP/IP");
    EXPECT_FALSE(visible("mnu_File_Port"));
    EXPECT_TRUE(visible("mnu_File_Scale"));
    EXPECT_TRUE(visible("mnu_File_DePart"));
    EXPECT_TRUE(visible("mnu_File_Select"));
    EXPECT_EQ(ShownMainWindow()->PanelText(2), "TCP/IP");
    EXPECT_FALSE(HasSetting("V50", "Speed"));
}

TEST_F(Dialogs, OptionToSerialRereadsThePortValuesWithItsOwnDefaults)
{
    WriteIni("Qel", "CommType", "TCP/IP", Settings().iniPath);
    // The stored port 4 is read back, while the empty stored speed falls to the dialog's default
    // 115200, which is then written back; parity, never saved here, reads Even.
    SaveSetting("V50", "Port", "4");
    SaveSetting("V50", "Speed", "");
    OptionDialog dialog(ShownMainWindow());
    EXPECT_TRUE(dialog.commTypeOption(1)->isChecked());
    dialog.commTypeOption(0)->click();
    dialog.saveButton()->click();
    EXPECT_EQ(ReadIni("Qel", "CommType", Settings().iniPath), "RS232C");
    EXPECT_EQ(Settings().comPort, "4");
    EXPECT_EQ(Settings().comSpeed, "115200");
    EXPECT_EQ(GetSetting("V50", "Speed"), "115200");
    EXPECT_EQ(GetSetting("V50", "Parity"), "Even");
    EXPECT_EQ(ShownMainWindow()->PanelText(2), "COM4");
    EXPECT_TRUE(visible("mnu_File_Port"));
    EXPECT_FALSE(visible("mnu_File_Scale"));
}

TEST_F(Dialogs, OptionWithoutStoredTypeSelectsNetwork)
{
    // With no CommType key in the ini, the option dialog preselects the network option.
    QFile::remove(Settings().iniPath);
    WriteIni("Qel", "Country", "TURKEY", Settings().iniPath);
    OptionDialog dialog(ShownMainWindow());
    EXPECT_TRUE(dialog.commTypeOption(1)->isChecked());
}

TEST_F(Dialogs, OptionCancelChangesNothing)
{
    // The ini's bytes are read first so that the check after Cancel compares the whole file, not a
    // single key.
    QFile before(Settings().iniPath);
    before.open(QIODevice::ReadOnly);
    const QByteArray text = before.readAll();
    OptionDialog dialog(ShownMainWindow());
    dialog.commTypeOption(1)->click();
    dialog.cancelButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    QFile after(Settings().iniPath);
    after.open(QIODevice::ReadOnly);
    EXPECT_EQ(after.readAll(), text);
    EXPECT_TRUE(visible("mnu_File_Port"));
    EXPECT_EQ(ShownMainWindow()->PanelText(2), "COM1");
}

TEST_F(Dialogs, PortDialogStartsFromTheCurrentValues)
{
    // Each case gives the stored values and what the five lists show: values outside a list fall
    // back to COM1, 115200, Even, 8 and 1; "even" shows as Even; and port 20, past the numbered
    // items, still shows as COM20.
    struct Case {
        const char *port, *speed, *parity, *dataBit, *stopBit;
        const char *showPort, *showSpeed, *showParity, *showDataBit, *showStopBit;
    } cases[] = {
        {"5", "9600", "Odd", "7", "2", "COM5", "9600", "Odd", "7", "2"},
        {"0", "1200", "even", "9", "3", "COM1", "115200", "Even", "8", "1"},
        {"", "", "", "", "", "COM1", "115200", "Even", "8", "1"},
        {"abc", "38400", "Even", "8", "1", "COM1", "38400", "Even", "8", "1"},
        {"16", "4800", "Odd", "8", "1", "COM16", "4800", "Odd", "8", "1"},
        {"20", "9600", "Even", "8", "1", "COM20", "9600", "Even", "8", "1"},
    };
    for (const Case& c : cases) {
        Settings().comPort = c.port;
        Settings().comSpeed = c.speed;
        Settings().comParity = c.parity;
        Settings().comDataBit = c.dataBit;
        Settings().comStopBit = c.stopBit;
        PortSettingsDialog dialog(ShownMainWindow());
        EXPECT_EQ(dialog.windowTitle(), "Communications Port Setting");
        EXPECT_EQ(dialog.portBox()->currentText(), c.showPort) << c.port;
        EXPECT_EQ(dialog.speedBox()->currentText(), c.showSpeed) << c.speed;
        EXPECT_EQ(dialog.parityBox()->currentText(), c.showParity) << c.parity;
        EXPECT_EQ(dialog.dataBitBox()->currentText(), c.showDataBit) << c.dataBit;
        EXPECT_EQ(dialog.stopBitBox()->currentText(), c.showStopBit) << c.stopBit;
        // The numbered items stay COM1 to COM16 even when COM20 is shown.
        EXPECT_EQ(dialog.portBox()->itemText(0), "COM1");
        EXPECT_EQ(dialog.portBox()->itemText(15), "COM16");
    }
}

TEST_F(Dialogs, PortDialogStoresTheChoiceEvenWhenThePortWillNotOpen)
{
    PortSettingsDialog dialog(ShownMainWindow());
    // Index 1 is COM2, so the expected stored port is "2".
    dialog.portBox()->setCurrentIndex(1);
    dialog.speedBox()->setCurrentText("9600");
    dialog.parityBox()->setCurrentText("Odd");
    dialog.dataBitBox()->setCurrentText("7");
    dialog.stopBitBox()->setCurrentText("2");
    dialog.saveButton()->click();
    const std::pair<const char*, const char*> stored[] = {
        {"Port", "2"}, {"Speed", "9600"}, {"Parity", "Odd"}, {"DataBit", "7"}, {"StopBit", "2"}};
    // These values are expected whether or not the port then opens.
    for (const auto& [key, value] : stored)
        EXPECT_EQ(GetSetting("V50", key), value) << key;
    EXPECT_EQ(Settings().comPort, "2");
    EXPECT_EQ(ShownMainWindow()->PanelText(2), "COM2");
    // /dev/ttyS1 may or may not be there; when it will not open, the box
    // says so and the dialog stays open.
    if (dialog.result() != QDialog::Accepted) {
        ASSERT_EQ(env.seam().messages().size(), 1u);
        EXPECT_EQ(env.seam().messages()[0].text, "Can not open communications port.");
        EXPECT_EQ(env.seam().messages()[0].icon, MsgIcon::None);
    }
}

TEST_F(Dialogs, PortThatDoesNotExistKeepsTheDialogOpen)
{
    // A path that isn't in the list still shows as the edit text; saving stores it and updates the
    // panel even though opening fails and the dialog stays open.
    Settings().comPort = "/dev/qel51-no-such-port";
    PortSettingsDialog dialog(ShownMainWindow());
    EXPECT_EQ(dialog.portBox()->currentText(), "/dev/qel51-no-such-port");
    dialog.saveButton()->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(env.seam().messages().at(0).text, "Can not open communications port.");
    EXPECT_EQ(GetSetting("V50", "Port"), "/dev/qel51-no-such-port");
    EXPECT_EQ(ShownMainWindow()->PanelText(2), "/dev/qel51-no-such-port");
}

TEST_F(Dialogs, PortListOffersTheNumberedPortsAndTheDevicesPresentByTheirPaths)
{
    PortSettingsDialog dialog(ShownMainWindow());
    QComboBox* list = dialog.portBox();
    ASSERT_GE(list->count(), 16);
    // Items after the 16 numbered ports are device paths whose item data equals their text.
    for (int i = 16; i < list->count(); ++i) {
        EXPECT_TRUE(list->itemText(i).startsWith("/dev/")) << list->itemText(i).toStdString();
        EXPECT_EQ(list->itemData(i).toString(), list->itemText(i));
    }
    EXPECT_TRUE(list->isEditable());
}

TEST_F(Dialogs, ATypedDevicePathIsThePortAndShowsAsItIs)
{
    Pty pty; // not listed: a pseudo-terminal is no serial device of the system
    ASSERT_FALSE(pty.path.isEmpty());
    // Both windows are shown so that keyClicks types into a visible, focused line edit.
    ShownMainWindow()->show();
    PortSettingsDialog dialog(ShownMainWindow());
    dialog.show();
    QComboBox* list = dialog.portBox();
    ASSERT_NE(list->lineEdit(), nullptr); // the list can be typed into
    list->setFocus();
    // Selecting all first makes the typed path replace COM1 instead of being appended to it.
    list->lineEdit()->selectAll();
    QTest::keyClicks(list->lineEdit(), pty.path);
    EXPECT_EQ(list->currentText(), pty.path);
    dialog.saveButton()->click();
    EXPECT_TRUE(env.seam().messages().empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Settings().comPort, pty.path);
    EXPECT_EQ(GetSetting("V50", "Port"), pty.path);
    EXPECT_EQ(ShownMainWindow()->PanelText(2), pty.path);

    // The next time the dialog opens on it.
    PortSettingsDialog again(ShownMainWindow());
    EXPECT_EQ(again.portBox()->currentText(), pty.path);
}

TEST_F(Dialogs, TypedPortTexts)
{
    struct Case {
        const char* typed;
        // ComPortOfText accepts COM in any case, with spaces or leading zeros, or a bare number,
        // and passes /dev paths through; zero, negatives, trailing letters, empty text and bare
        // device names give "".
        const char* port; // "" names no port
    } cases[] = {
        {"COM5", "5"},   {"com12", "12"}, {" 7 ", "7"},       {"COM 3", "3"},
        {"COM05", "5"},  {"COM20", "20"}, {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"COM0", ""},    {"", ""},        {"ttyUSB0", ""},   {"COM1a", ""}, {"COM-1", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComPortOfText(c.typed), c.port) << c.typed;
    // ComPortCaption goes the other way for numbers and leaves paths as they are.
    EXPECT_EQ(ComPortCaption("3"), "COM3");
    EXPECT_EQ(ComPortCaption("/dev/ttyACM0"), "/dev/ttyACM0");
}

TEST_F(Dialogs, ATypedTextThatNamesNoPortStoresNothing)
{
    PortSettingsDialog dialog(ShownMainWindow());
    // Text that names no port fails like a port that won't open, but nothing is stored: neither
    // V50 key exists, and Settings() and the panel keep COM1.
    dialog.portBox()->setEditText("USB please");
    dialog.saveButton()->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(env.seam().messages().at(0).text, "Can not open communications port.");
    EXPECT_FALSE(HasSetting("V50", "Port"));
    EXPECT_FALSE(HasSetting("V50", "Speed"));
    EXPECT_EQ(Settings().comPort, "1");
    EXPECT_EQ(ShownMainWindow()->PanelText(2), "COM1");
}

TEST_F(Dialogs, PseudoTerminalOpensWithEitherParity)
{
    Pty pty;
    ASSERT_FALSE(pty.path.isEmpty());
    for (const char* parity : {"Odd", "Even"}) {
        // Clearing each turn makes every turn's empty-message check see only its own boxes.
        env.seam().clear();
        Settings().comPort = pty.path;
        Settings().comParity = parity;
        PortSettingsDialog dialog(ShownMainWindow());
        dialog.saveButton()->click();
        EXPECT_TRUE(env.seam().messages().empty()) << parity;
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << parity;
        EXPECT_EQ(GetSetting("V50", "Parity"), parity);
    }
}

TEST_F(Dialogs, PortOpensWithTheChosenLineSettings)
{
    struct Case {
        const char *speed, *parity, *dataBits, *stopBits;
        speed_t baud;
        bool odd, twoStop;
    } cases[] = {
        {"9600", "Odd", "7", "2", B9600, true, true},        // "9600,o,7,2"
        {"115200", "Even", "8", "1", B115200, false, false}, // ",e,"
        {"4800", "even", "8", "1", B4800, false, false},     // anything but "Odd" is even
    };
    for (const Case& c : cases) {
        Pty pty;
        ASSERT_FALSE(pty.path.isEmpty());
        QSerialPort port;
        // OpenComPort takes the stored text values; the slave's termios then shows what the port
        // set.
        ASSERT_TRUE(OpenComPort(port, pty.path, c.speed, c.parity, c.dataBits, c.stopBits)) << c.speed;
        termios t{};
        ASSERT_EQ(tcgetattr(pty.slave, &t), 0);
        EXPECT_EQ(cfgetospeed(&t), c.baud) << c.speed;
        // A pseudo-terminal always keeps CS8 and clears PARENB; the odd
        // parity and stop bits stand as asked.
        EXPECT_EQ(bool(t.c_cflag & PARODD), c.odd) << c.speed;
        EXPECT_EQ(bool(t.c_cflag & CSTOPB), c.twoStop) << c.speed;
        port.close();
    }
}

TEST_F(Dialogs, PortDeviceNames)
{
    // Numbered ports are 1-based and map to ttyS n-1 after trimming, so " 3" gives ttyS2; paths
    // pass through unchanged.
    EXPECT_EQ(ComPortDevice("1"), "/dev/ttyS0");
    EXPECT_EQ(ComPortDevice(" 3"), "/dev/ttyS2");
    EXPECT_EQ(ComPortDevice("16"), "/dev/ttyS15");
    EXPECT_EQ(ComPortDevice("/dev/ttyUSB0"), "/dev/ttyUSB0");
}

TEST_F(Dialogs, PortCancelStoresNothing)
{
    PortSettingsDialog dialog(ShownMainWindow());
    // Cancel after moving the selection stores no port and leaves comPort at "1".
    dialog.portBox()->setCurrentIndex(4);
    dialog.cancelButton()->click();
    EXPECT_FALSE(HasSetting("V50", "Port"));
    EXPECT_EQ(Settings().comPort, "1");
}

TEST_F(Dialogs, AboutBoxShowsTitleAndVersion)
{
    AboutBox about(ShownMainWindow());
    EXPECT_EQ(about.windowTitle(), "Qel51 Info");
    EXPECT_EQ(about.titleLabel()->text(), "Qel(Tevra Download Program) for TURKEY      Version 5.1.2 ");
    EXPECT_EQ(about.versionLabel()->text(), "Version 5.1.2");
    about.okButton()->click();
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST_F(Dialogs, DialogTextsShowWhole)
{
    AboutBox about(ShownMainWindow());
    OptionDialog option(ShownMainWindow());
    PortSettingsDialog port(ShownMainWindow());
    for (QDialog* d : {static_cast<QDialog*>(&about), static_cast<QDialog*>(&option), static_cast<QDialog*>(&port)}) {
        d->show();
        // Sizes are only settled once the dialog is visible, so the test waits before measuring.
        ASSERT_TRUE(WaitUntil([&] { return d->isVisible(); }));
        for (QLabel* label : d->findChildren<QLabel*>()) {
            // Word-wrapped and empty labels are skipped; every other label must be at least as
            // wide as its size hint, so no caption is clipped.
            if (label->wordWrap() || label->text().isEmpty())
                continue;
            EXPECT_GE(label->width(), label->sizeHint().width())
                << d->objectName().toStdString() << "." << label->objectName().toStdString();
        }
        d->hide();
    }
}

TEST_F(Dialogs, SystemInfoWithoutAProgramSaysSo)
{
    QTemporaryDir emptyBin;
    const QByteArray oldPath = qgetenv("PATH");
    // An empty directory as the whole PATH leaves no system-information program to find; PATH is
    // restored before any assertion, so a failure can't leave it changed.
    qputenv("PATH", emptyBin.path().toLocal8Bit());
    AboutBox about(ShownMainWindow());
    about.sysInfoButton()->click();
    qputenv("PATH", oldPath);
    ASSERT_EQ(env.seam().messages().size(), 1u);
    EXPECT_EQ(env.seam().messages()[0].text, "Can not use system information now.");
    EXPECT_EQ(env.seam().messages()[0].icon, MsgIcon::None);
}

TEST_F(Dialogs, SystemInfoStartsTheFirstProgramFound)
{
    QTemporaryDir bin;
    const QString marker = bin.path() + "/started";
    QFile script(bin.path() + "/hardinfo");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // A script named hardinfo that creates the marker file, placed first in PATH so it is the
    // program found.
    script.write(("#!/bin/sh\ntouch '" + marker + "'\n").toLocal8Bit());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ":/usr/bin:/bin");
    AboutBox about(ShownMainWindow());
    about.sysInfoButton()->click();
    qputenv("PATH", oldPath);
    EXPECT_TRUE(env.seam().messages().empty());
    // The started program runs on its own, so the marker is polled up to WaitUntil's limit of
    // 5000.
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(marker); }, 5000));
}
