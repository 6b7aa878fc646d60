// The shared conversation skeleton: port values and their defaults, an
// unknown port, the time-out.
#include "SerialTestSupport.h"

#include "core/ProgramSettings.h"
#include "core/Settings.h"
#include "serial/SerialPortLink.h"
#include "serial/SerialTransfer.h"
#include "serial/SendAllWindow.h"
#include "serial/VersionDialog.h"
#include "tests/support/MainWindowSupport.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSerialPort>
#include <memory>
#include <optional>

namespace {

TEST(SerialPortSettings, BlankValuesBecomeTheirDefaultsAndAreWrittenBack)
{
    TestEnv env;
    SaveSetting("V50", "Port", "   ");
    SaveSetting("V50", "Speed", "9600");
    SaveSetting("V50", "Parity", "odd");
    LoadSerialPortSettings();
    EXPECT_EQ(Settings().comPort, "1");
    EXPECT_EQ(GetSetting("V50", "Port"), "1");
    EXPECT_EQ(Settings().comSpeed, "9600");
    EXPECT_EQ(Settings().comParity, "odd");
    EXPECT_EQ(Settings().comDataBit, "8");
    EXPECT_EQ(GetSetting("V50", "DataBit"), "8");
    EXPECT_EQ(Settings().comStopBit, "1");
}

TEST(SerialPortSettings, TheResendLimitDefaultsToTen)
{
    TestEnv env;
    EXPECT_EQ(ResendLimit(), 10);
    EXPECT_EQ(GetSetting("V50", "ResendLimit"), "10");
    SaveSetting("V50", "ResendLimit", "3");
    EXPECT_EQ(ResendLimit(), 3);
}

class SkeletonTest : public SerialWindowTest {};

TEST_F(SkeletonTest, APortThatDoesNotExistGivesTheMessageAndTheCommandsBack)
{
    SaveSetting("V50", "Port", env.home() + "/no-such-tty");
    auto* w = OpenChild<SendAllWindow>(ChildForm::SerialSendAll);
    ASSERT_NE(w, nullptr);
    w->findChild<QCheckBox*>("chkItemMaster")->setChecked(true);
    w->findChild<QPushButton*>("cmdSend")->click();
    EXPECT_EQ(LastMessage(), "Can not open communications port.\r\nCheck configuration settings.");
    EXPECT_EQ(LastIcon(), MsgIcon::Critical);
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(w->findChild<QPushButton*>("cmdSend")->isEnabled());
    EXPECT_FALSE(w->Transfer().Busy());
}

TEST_F(SkeletonTest, AVanishedPeerClosesThePortAndTheTimeOutEndsTheSend)
{
    SetTimeout(2500);
    Exec("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (' 3', 'MEAT')");
    scale.misbehave(simscale::FrameRule{.on = simscale::Kind::Group, .nth = 0, .fault = simscale::Fault::Silent});
    auto* w = OpenChild<SendAllWindow>(ChildForm::SerialSendAll);
    ASSERT_NE(w, nullptr);
    w->findChild<QCheckBox*>("chkGroupName")->setChecked(true);
    w->findChild<QPushButton*>("cmdSend")->click();
    ASSERT_TRUE(WaitUntil([&] { return !scale.frames().isEmpty() &&
                                       scale.frames().back().kind == simscale::Kind::Group; }));
    pty.reset(); // the line goes away
    // Closed by the port's error, well before the time-out.
    EXPECT_TRUE(WaitUntil([&] { return !w->Transfer().IsPortOpen(); }, 1500));
    EXPECT_TRUE(env.seam().messages().empty());
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is incompleted.\r\nTime-Out");
    EXPECT_TRUE(MenusEnabled());
}

TEST_F(SkeletonTest, AVanishedPeerEndsTheSendAtOnceAlsoWithoutATimeOut)
{
    SetTimeout(0); // no time-out at all: only the port's failure can end it
    Exec("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (' 3', 'MEAT')");
    scale.misbehave(simscale::FrameRule{.on = simscale::Kind::Group, .nth = 0, .fault = simscale::Fault::Silent});
    auto* w = OpenChild<SendAllWindow>(ChildForm::SerialSendAll);
    ASSERT_NE(w, nullptr);
    w->findChild<QCheckBox*>("chkGroupName")->setChecked(true);
    w->findChild<QPushButton*>("cmdSend")->click();
    ASSERT_TRUE(WaitUntil([&] { return !scale.frames().isEmpty() &&
                                       scale.frames().back().kind == simscale::Kind::Group; }));
    pty.reset(); // the line goes away
    ASSERT_TRUE(WaitForMessage(3000));
    EXPECT_EQ(LastMessage(), "Transmission is incompleted.\r\nTime-Out");
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(w->findChild<QPushButton*>("cmdSend")->isEnabled());
    EXPECT_FALSE(w->Transfer().Busy());
}

// The program answers the scale from the port's arrival of the answer
// itself: by the time the arrival has been handled, the next frame is
// already written; no timer tick comes in between.
TEST_F(SkeletonTest, TheNextFrameIsWrittenOnTheArrivalOfTheAnswer)
{
    for (int code = 1; code <= 3; ++code)
        Exec("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (?, 'G')", {QString(" %1").arg(code)});
    auto* w = OpenChild<SendAllWindow>(ChildForm::SerialSendAll);
    ASSERT_NE(w, nullptr);
    w->findChild<QCheckBox*>("chkGroupName")->setChecked(true);
    SerialTransfer& conv = w->Transfer();
    int arrivals = 0, answeredAtArrival = 0;
    // Runs after the conversation's own handler of the same signal, before
    // the scale can have read anything the program wrote in it.
    QObject::connect(&conv.Port(), &QSerialPort::readyRead, w, [&] {
        ++arrivals;
        if (pty->unread(1000) > 0)
            ++answeredAtArrival;
    });
    w->findChild<QPushButton*>("cmdSend")->click();
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    // ENQ/ACK and record/ACK for each group and a last ENQ/ACK: seven
    // answers, each one followed by the program's next frame (the last one
    // by the first EOT).
    EXPECT_EQ(arrivals, 7);
    EXPECT_EQ(answeredAtArrival, arrivals);
}

TEST_F(SkeletonTest, TheTimeOutCountsFromTheLastReplyNotFromTheStart)
{
    SetTimeout(1500);
    scale.setAnswerDelay(500); // each answer well inside the time-out, all of them far beyond it
    for (int code = 1; code <= 3; ++code)
        Exec("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (?, 'G')", {QString(" %1").arg(code)});
    auto* w = OpenChild<SendAllWindow>(ChildForm::SerialSendAll);
    ASSERT_NE(w, nullptr);
    w->findChild<QCheckBox*>("chkGroupName")->setChecked(true);
    w->findChild<QPushButton*>("cmdSend")->click();
    ASSERT_TRUE(WaitForMessage(20000));
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    EXPECT_EQ(scale.count(simscale::Kind::Group), 3);
}

// A byte that completes nothing still shows the scale is there: the
// time-out counts from it, not from the answer before it.
TEST_F(SkeletonTest, TheTimeOutCountsFromALineEndThatCameApart)
{
    SetTimeout(kTestTimeoutMs);
    Exec("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (' 3', 'MEAT')");
    using simscale::FrameRule, simscale::Fault, simscale::Kind;
    scale.misbehave(FrameRule{.on = Kind::Enq, .nth = 0, .fault = Fault::Trailing, .noise = '\n'});
    scale.misbehave(FrameRule{.on = Kind::Enq, .nth = 0, .fault = Fault::Tail, .ms = 300});
    scale.misbehave(FrameRule{.on = Kind::Group, .nth = 0, .fault = Fault::Silent});
    auto* w = OpenChild<SendAllWindow>(ChildForm::SerialSendAll);
    ASSERT_NE(w, nullptr);
    w->findChild<QCheckBox*>("chkGroupName")->setChecked(true);
    w->findChild<QPushButton*>("cmdSend")->click();
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is incompleted.\r\nTime-Out");
    EXPECT_EQ(scale.bytesFrom(simscale::From::Scale), kAck + "\n");
    EXPECT_GE(SilenceBeforeEndMs(), kTestTimeoutMs);
}

// The transfer holds the commands from the port's opening: its ending is
// told with them still off (the window's boxes show so), and they come back
// once it has been told; a stop gives them back at once.
TEST_F(SkeletonTest, TheTransferHoldsTheCommandsUntilItsEndingHasBeenTold)
{
    SetTimeout(500);
    QObject owner;
    SerialTransfer transfer(&owner);
    std::optional<bool> offWhileTold;
    transfer.onEvent = [&](const conversation::Output& event) {
        if (event.type != conversation::Output::Type::Ended)
            return;
        transfer.Stop();
        offWhileTold = MenusDisabled();
    };
    conversation::RecordKind silent;
    silent.direction = conversation::RecordKind::Direction::Receive;
    silent.request = [] { return conversation::BuiltRecord{QByteArray("\x1b" "99")}; };
    silent.read = conversation::ReadSerialFrame;
    silent.take = [](const QByteArray&) { return conversation::Answer::AckAndEnd; };
    scale.misbehave(simscale::FrameRule{.on = simscale::Kind::Enq, .nth = 0, .fault = simscale::Fault::Silent});

    ASSERT_TRUE(transfer.OpenPort());
    EXPECT_TRUE(MenusDisabled());
    transfer.Run(conversation::SerialReceiveLink(), {silent});
    ASSERT_TRUE(WaitUntil([&] { return offWhileTold.has_value(); }));
    EXPECT_TRUE(*offWhileTold);
    EXPECT_TRUE(MenusEnabled());

    ASSERT_TRUE(transfer.OpenPort());
    transfer.Run(conversation::SerialReceiveLink(), {silent});
    EXPECT_TRUE(MenusDisabled());
    transfer.Stop();
    EXPECT_TRUE(MenusEnabled());
}

TEST_F(SkeletonTest, TheWindowsHaveTheirControls)
{
    const QStringList skeleton{"MSComm1", "tmrStart", "tmrProcess", "tmrErrCheck"};
    struct Window {
        ChildForm form; // None: the version dialog
        const char* title;
        QStringList controls;
    };
    const Window windows[] = {
        {ChildForm::SerialSendAll, "Send Data(PC => Scale)",
         {"picCmdBotton", "cmdSend", "cmdCancel", "SSPanel1", "chkItemMaster", "cboItemMaster", "mskStart", "Label1",
          "mskEnd", "chkSpeedKey", "cboFormatNum", "chkShopName", "chkGroupName", "chkOperator", "panProgress",
          "Label3", "ProgressBar1", "Label2_0", "Label2_1", "Label2_2", "Label2_3", "Label2_4", "Label2_5"}},
        {ChildForm::SerialSendSelect, "PLU Data Select Send(PC => Scale)",
         {"picCmdBotton", "cmdAllYMark", "cmdAllNMark", "cmdYMark", "cmdNMark", "cmdSend", "cmdCancel", "SSPanel1",
          "vaItemList", "panOrder", "Label1", "optOrder_0", "optOrder_1", "optOrder_2", "panProgress",
          "ProgressBar1", "Label2_0", "Label2_1", "Label2_2", "Label2_3", "Label2_4", "Label2_5"}},
        {ChildForm::SerialReceive, "Receive Data(Scale => PC)",
         {"picCmdBotton", "cmdDBOpen", "cmdBackup", "cmdCancel", "SSPanel1", "panProgress", "Label2",
          "chkItemMaster", "chkSpeedKey", "chkShopName", "chkGroupName", "chkOperator", "cboFormatNum", "panExcel",
          "Label1", "panDiscription", "lblDescrintion"}},
        {ChildForm::SerialLabelSend, "Send Label Format",
         {"picCmdBotton", "cmdFileOpen", "cmdSend", "cmdCancel", "SSPanel1", "panExcel", "lblName", "lblFMTName",
          "Label2", "lblFMTdescription", "Label4", "lblComStatus", "panDiscription", "Label1"}},
        {ChildForm::None, "Scale Version Check", {"Label1", "Label2", "cmdSave", "cmdExit"}},
    };
    for (const Window& window : windows) {
        std::unique_ptr<VersionDialog> dialog;
        QWidget* w = nullptr;
        if (window.form == ChildForm::None) {
            dialog = std::make_unique<VersionDialog>(main.get());
            w = dialog.get();
        } else {
            w = OpenChild<QWidget>(window.form);
        }
        ASSERT_NE(w, nullptr) << window.title;
        EXPECT_EQ(w->windowTitle(), window.title);
        for (const QString& name : skeleton + window.controls)
            EXPECT_NE(w->findChild<QObject*>(name), nullptr) << window.title << ": " << name.toStdString();
    }
}

} // namespace

// Each serial transfer window takes the whole child area of a 1024 x 768
// screen and shows every control of its own there.
TEST_F(SerialWindowTest, EveryWindowFillsTheChildAreaOfA1024By768ScreenWithNothingCutOff)
{
    const LaptopDesktopFont font;
    SizeAsOnScreen(*main, {1024, 768}, 0);
    ExpectChildWindowsFillTheArea(*main,
                                  {ChildForm::SerialSendSelect, ChildForm::SerialSendAll, ChildForm::SerialLabelSend});
}
