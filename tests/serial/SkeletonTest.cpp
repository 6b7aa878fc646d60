// The shared conversation skeleton: port values and their defaults, an
// unknown port, the time-out.
#include "SerialTestSupport.h"

#include "core/Settings.h"
#include "core/mdlDEC.h"
#include "serial/SerialConversation.h"
#include "serial/frmSendAll.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

TEST(SerialPortSettings, BlankValuesBecomeTheirDefaultsAndAreWrittenBack)
{
    TestEnv env;
    SaveSetting("V50", "Port", "   ");
    SaveSetting("V50", "Speed", "9600");
    SaveSetting("V50", "Parity", "odd");
    LoadSerialPortSettings();
    EXPECT_EQ(ComPort, "1");
    EXPECT_EQ(GetSetting("V50", "Port"), "1");
    EXPECT_EQ(ComSpeed, "9600");
    EXPECT_EQ(ComParity, "odd");
    EXPECT_EQ(ComDataBit, "8");
    EXPECT_EQ(GetSetting("V50", "DataBit"), "8");
    EXPECT_EQ(ComStopBit, "1");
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
    auto* w = OpenChild<frmSendAll>(302);
    ASSERT_NE(w, nullptr);
    w->findChild<QCheckBox*>("chkItemMaster")->setChecked(true);
    w->findChild<QPushButton*>("cmdSend")->click();
    EXPECT_EQ(LastMessage(), "Can not open communications port.\r\nCheck configuration settings.");
    EXPECT_EQ(LastIcon(), MsgIcon::Critical);
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(w->findChild<QPushButton*>("cmdSend")->isEnabled());
    EXPECT_FALSE(w->Conversation().Busy());
}

TEST_F(SkeletonTest, AVanishedPeerClosesThePortAndTheTimeOutEndsTheSend)
{
    SetTimeout(2500);
    Exec("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (' 3', 'MEAT')");
    scale.misbehave(simscale::FrameRule{.on = simscale::Kind::Group, .nth = 0, .fault = simscale::Fault::Silent});
    auto* w = OpenChild<frmSendAll>(302);
    ASSERT_NE(w, nullptr);
    w->findChild<QCheckBox*>("chkGroupName")->setChecked(true);
    w->findChild<QPushButton*>("cmdSend")->click();
    ASSERT_TRUE(WaitUntil([&] { return !scale.frames().isEmpty() &&
                                       scale.frames().back().kind == simscale::Kind::Group; }));
    pty.reset(); // the line goes away
    // Closed by the port's error, well before the time-out.
    EXPECT_TRUE(WaitUntil([&] { return !w->Conversation().IsPortOpen(); }, 1500));
    EXPECT_TRUE(env.seam().messages().empty());
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is incompleted.\r\nTime-Out");
    EXPECT_TRUE(MenusEnabled());
}

TEST_F(SkeletonTest, TheTimeOutCountsFromTheLastReplyNotFromTheStart)
{
    SetTimeout(1500);
    scale.setAnswerDelay(500); // each answer well inside the time-out, all of them far beyond it
    for (int code = 1; code <= 3; ++code)
        Exec("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (?, 'G')", {QString(" %1").arg(code)});
    auto* w = OpenChild<frmSendAll>(302);
    ASSERT_NE(w, nullptr);
    w->findChild<QCheckBox*>("chkGroupName")->setChecked(true);
    w->findChild<QPushButton*>("cmdSend")->click();
    ASSERT_TRUE(WaitForMessage(20000));
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    EXPECT_EQ(scale.count(simscale::Kind::Group), 3);
}

TEST_F(SkeletonTest, TheWindowsHaveTheirControls)
{
    auto* w = OpenChild<frmSendAll>(302);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Send Data(PC => Scale)");
    for (const char* name : {"MSComm1", "tmrStart", "tmrProcess", "tmrErrCheck", "cmdSend", "cmdCancel",
                             "chkItemMaster", "cboItemMaster", "mskStart", "mskEnd", "chkSpeedKey", "cboFormatNum",
                             "chkShopName", "chkGroupName", "chkOperator", "panProgress", "Label3", "ProgressBar1",
                             "picCmdBotton", "SSPanel1"})
        EXPECT_NE(w->findChild<QObject*>(name), nullptr) << name;
}

} // namespace
