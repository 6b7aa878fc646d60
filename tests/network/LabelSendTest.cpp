// Label format send over TCP/IP: blocks of 1400 bytes, a NAK, silence, a
// refused connection, no scale, Cancel in the middle.
#include "NetworkTestSupport.h"

#include "core/ProgramSettings.h"

#include "network/NetworkLabelSendWindow.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <functional>

using simscale::Fault;
using simscale::FrameRule;
using simscale::Kind;

namespace {

// Each test builds its own scales and label file in the test home and drives the send window
// through its buttons, reading the outcome from the message boxes and the window's status label.
class LabelSendTest : public NetworkWindowTest {
protected:
    // Writes bytes to DATA/LABEL.FMT, opens the label send window and chooses that file, so a test
    // can go straight to Send. The path is pushed to the seam before cmdFileOpen is clicked, so
    // the open button takes this file as the chosen one.
    NetworkLabelSendWindow* OpenWithFile(const QByteArray& bytes)
    {
        QDir().mkpath(env.home() + "/DATA");
        const QString path = env.home() + "/DATA/LABEL.FMT";
        QFile f(path);
        // The file has to exist and be complete when it is chosen, because the window reads it
        // then, not at Send.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        auto* w = OpenChild<NetworkLabelSendWindow>(ChildForm::NetworkLabelSend);
        EXPECT_NE(w, nullptr);
        env.seam().pushFile(path);
        w->findChild<QPushButton*>("cmdFileOpen")->click();
        // Send is enabled only once a valid format has been read; a corrupted file leaves it
        // disabled.
        EXPECT_TRUE(w->findChild<QPushButton*>("cmdSend")->isEnabled());
        // The address box is filled once the window has loaded.
        EXPECT_TRUE(WaitUntil([&] { return w->findChild<QComboBox*>("cbocIPAddre")->count() > 0; }));
        return w;
    }
    static void Send(NetworkLabelSendWindow* w) { w->findChild<QPushButton*>("cmdSend")->click(); }
    static QString Status(NetworkLabelSendWindow* w) { return w->findChild<QLabel*>("lblComStatus")->text(); }
};

// 2801 bytes is one byte past two full blocks: 1400 + 1400 + 1 makes three blocks, and the last
// one carries a single byte.
TEST_F(LabelSendTest, AFileGoesInBlocksOf1400Bytes)
{
    NetScale& s = AddScale("  1", true, "LABELS");
    // The size is checked first, since the block arithmetic below rests on exactly 2801 bytes.
    const QByteArray file = MilkFormat(2801);
    ASSERT_EQ(file.size(), 2801);
    NetworkLabelSendWindow* w = OpenWithFile(file);
    EXPECT_EQ(w->windowTitle(), "Send Label Format ");
    EXPECT_EQ(w->findChild<QComboBox*>("cbocIPAddre")->currentText(), s.ip);  // the first is chosen
    EXPECT_EQ(w->findChild<QLabel*>("lblcScaleNa")->text(), "LABELS");
    EXPECT_EQ(w->findChild<QLabel*>("lblFMTdescription")->text(), "MILK");
    // The label shows a path, so only its file name is compared.
    EXPECT_TRUE(QFileInfo(w->findChild<QLabel*>("lblFMTName")->text()).fileName() == "LABEL_MILK.FMT");
    Send(w);
    // The menus stay disabled while the transfer runs and come back only once it has ended.
    EXPECT_TRUE(MenusDisabled());
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed.");
    EXPECT_EQ(Status(w), "Transmission is completed.");
    EXPECT_TRUE(MenusEnabled());
    // After a finished send, Send stays disabled until a file is chosen again, while the open
    // button stays usable.
    EXPECT_FALSE(w->findChild<QPushButton*>("cmdSend")->isEnabled());
    EXPECT_TRUE(w->findChild<QPushButton*>("cmdFileOpen")->isEnabled());

    // The simulator records each block it received. blockCount and blockNumber are sent as text
    // and counted from 1, and the file fields, joined in order, must rebuild the file byte for
    // byte.
    const auto blocks = s.sim->received(Kind::LabelBlock);
    ASSERT_EQ(blocks.size(), 3);
    QByteArray sent;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(blocks[i].raw("blockCount"), "3");
        EXPECT_EQ(blocks[i].raw("blockNumber"), QByteArray::number(i + 1));
        sent += blocks[i].raw("file");
        if (i > 0)  // the scale is given at least 1 ms between two blocks
            EXPECT_GE(blocks[i].atMs - blocks[i - 1].atMs, 1);
    }
    // 2801 - 2 * 1400 = 1 byte in the third block.
    EXPECT_EQ(blocks[2].number("blockLength"), 1);
    EXPECT_EQ(sent, file);
    // The EOT can reach the scale after the message box, so it is waited for rather than checked
    // at once.
    EXPECT_TRUE(WaitUntil([&] { return s.sim->bytesFrom(simscale::From::Program).endsWith(kEot); }));
}

// The scale's CR comes 30 ms behind each ACK: the block goes once, and the
// ACK that follows the lone CR ends the send.
TEST_F(LabelSendTest, ALineEndThatComesApartGetsNoAnswerOfItsOwn)
{
    NetScale& s = AddScale("  1");
    // The rule is set for both ENQ and block frames, so every ACK the scale gives is followed 30
    // ms later by a CR of its own.
    for (Kind kind : {Kind::Enq, Kind::LabelBlock})
        s.sim->misbehave(FrameRule{.on = kind, .nth = 0, .fault = Fault::CrApart, .times = -1, .ms = 30});
    NetworkLabelSendWindow* w = OpenWithFile(MilkFormat(1000));
    Send(w);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed.");
    const auto blocks = s.sim->received(Kind::LabelBlock);
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_TRUE(WaitUntil([&] { return s.sim->bytesFrom(simscale::From::Program).endsWith(kEot); }));
    // Exact bytes: a repeated ENQ or block, sent as if the lone CR were an answer, would break
    // this equality. 1000 bytes fits one block.
    EXPECT_EQ(s.sim->bytesFrom(simscale::From::Program), kEnq + blocks[0].frame + kEot);
}

// The reply time-out ends no sooner than ErrorTime after the scale's last
// bytes (its ACK to the ENQ; the block is never answered).
TEST_F(LabelSendTest, TheReplyTimeOutNeverEndsEarly)
{
    NetScale& s = AddScale("  1");
    s.sim->misbehave(FrameRule{.on = Kind::LabelBlock, .fault = Fault::Silent});
    NetworkLabelSendWindow* w = OpenWithFile(MilkFormat(1000));
    // transferTimeout is in milliseconds: a setting of 2000 requires at least 2,000,000,000 ns
    // from the scale's last bytes to the end, and less than 3000 ms.
    EndingClock ending(*main, *s.sim);
    Send(w);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission fail\r\nTime over");
    ASSERT_TRUE(ending.Ended());
    EXPECT_GE(ending.Ns(), Settings().transferTimeout * 1000000LL);
    EXPECT_LT(ending.Ms(), Settings().transferTimeout + 1000);
}

// A NAK to the ENQ is a refusal of the send as a NAK to the last block is:
// the scale gets EOT and the send ends at once, no block and no ENQ again.
TEST_F(LabelSendTest, ANakToTheEnqEndsTheSendWithEot)
{
    NetScale& s = AddScale("  1");
    // times -1 makes every ENQ get a NAK, so a second ENQ would be refused as well; the
    // conversation check below shows that none is sent.
    s.sim->misbehave(FrameRule{.on = Kind::Enq, .fault = Fault::Nak, .times = -1});
    NetworkLabelSendWindow* w = OpenWithFile(MilkFormat(3000));
    Send(w);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission Fail(NAK)");
    EXPECT_EQ(MessageCount(), 1);
    EXPECT_EQ(Status(w), "Transmission Fail(NAK)");
    EXPECT_TRUE(MenusEnabled());
    EXPECT_FALSE(w->findChild<QPushButton*>("cmdSend")->isEnabled());
    EXPECT_TRUE(w->findChild<QPushButton*>("cmdFileOpen")->isEnabled());
    EXPECT_TRUE(WaitUntil([&] { return !s.tcp->isConnected(); }));
    // Nothing more comes after the EOT, however long the line is watched.
    WaitUntil([] { return false; }, 300);
    // The whole conversation must be exactly ENQ, NAK, EOT; the transcript is printed on failure
    // so the extra turn can be seen.
    EXPECT_EQ(s.sim->conversation(), (simscale::Turns{{simscale::From::Program, kEnq},
                                                      {simscale::From::Scale, kNak},
                                                      {simscale::From::Program, kEot}}))
        << s.sim->transcriptText().toStdString();
}

// Each ScaleFailure has a name, a function that sets up the scale's fault, the box text expected
// and the status text expected.
class LabelFailureTest : public LabelSendTest, public ::testing::WithParamInterface<ScaleFailure> {};

TEST_P(LabelFailureTest, EndsWithItsTextsAndTheMenusBack)
{
    NetScale& s = AddScale("  1");
    GetParam().arrange(s);
    NetworkLabelSendWindow* w = OpenWithFile(MilkFormat(3000));
    Send(w);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), GetParam().message);
    EXPECT_EQ(MessageCount(), 1);
    EXPECT_EQ(Status(w), GetParam().shown);
    EXPECT_TRUE(MenusEnabled());
    EXPECT_FALSE(w->findChild<QPushButton*>("cmdSend")->isEnabled());
}

// The box text and the status text are kept apart because they differ, for example in the spaces
// around Transmission Fail(Socket), or in the status keeping " Transmission start " after a
// time-out.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelFailureTest,
    ::testing::Values(
        ScaleFailure{"NakForTheLastBlock",
                     [](NetScale& s) { s.sim->misbehave(FrameRule{.on = Kind::LabelBlock, .nth = 2, .fault = Fault::Nak}); },
                     "Transmission Fail(NAK)", "Transmission Fail(NAK)"},
        // Answers to the first blocks still on their way when the last one
        // is out: the last block's own answer decides.
        ScaleFailure{"NakForTheLastBlockOfASlowScale",
                     [](NetScale& s) {
                         s.sim->setAnswerDelay(30);
                         s.sim->misbehave(FrameRule{.on = Kind::LabelBlock, .nth = 2, .fault = Fault::Nak});
                     },
                     "Transmission Fail(NAK)", "Transmission Fail(NAK)"},
        ScaleFailure{"SilentAfterTheBlocks",
                     [](NetScale& s) {
                         // Every block is left unanswered, so only the reply time-out can end the
                         // send.
                         s.sim->misbehave(FrameRule{.on = Kind::LabelBlock, .nth = 0, .fault = Fault::Silent, .times = -1});
                     },
                     "Transmission fail\r\nTime over", " Transmission start "},
        ScaleFailure{"EotForEveryEnq",
                     [](NetScale& s) { s.sim->misbehave(FrameRule{.on = Kind::Enq, .fault = Fault::Refuse, .times = -1}); },
                     "Transmission is incomplete", " Transmission start "},
        ScaleFailure{"ConnectionRefused", [](NetScale& s) { s.tcp->stopListening(); },
                     " Transmission Fail(Socket) ", "Transmission Fail(Socket)"},
        ScaleFailure{"NeverConnects",
                     [](NetScale& s) {
                         // The wait makes sure the listener is already ignoring connections before
                         // Send tries to connect.
                         s.tcp->ignoreConnections();
                         ASSERT_TRUE(WaitUntil([&] { return s.tcp->isIgnoringConnections(); }));
                     },
                     "Connection Fail", "Connection Fail"}),
    ScaleFailureName);

// A file that is not a label format is rejected when it is chosen, with a box, and Send stays
// disabled, so no conversation ever starts.
TEST_F(LabelSendTest, ACorruptedFileIsRefusedWhenChosen)
{
    AddScale("  1");
    // The window is opened before the bad file exists, unlike OpenWithFile, which writes the file
    // first.
    auto* w = OpenChild<NetworkLabelSendWindow>(ChildForm::NetworkLabelSend);
    QDir().mkpath(env.home() + "/DATA");
    QFile f(env.home() + "/DATA/BAD.FMT");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1,2,3,");
    f.close();
    env.seam().pushFile(f.fileName());
    w->findChild<QPushButton*>("cmdFileOpen")->click();
    EXPECT_EQ(LastMessage(), "It isn't the label format or a corrupted file.");
    EXPECT_FALSE(w->findChild<QPushButton*>("cmdSend")->isEnabled());
}

// The file is read once, when it is chosen: removed before Send, it still
// goes whole.
TEST_F(LabelSendTest, AFileRemovedAfterItWasChosenStillGoesWhole)
{
    NetScale& s = AddScale("  1");
    NetworkLabelSendWindow* w = OpenWithFile(MilkFormat(3000));
    QDir data(env.home() + "/DATA");
    // The pattern finds the file by the name it has in DATA now; exactly one must match so that
    // the removal takes the chosen file.
    const QStringList chosen = data.entryList({"LABEL*.FMT"}, QDir::Files);
    ASSERT_EQ(chosen.size(), 1);
    ASSERT_TRUE(data.remove(chosen.first()));
    Send(w);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed.");
    EXPECT_EQ(MessageCount(), 1);
    // 3000 bytes give blocks of 1400, 1400 and 200, so three blocks prove the whole file went out.
    EXPECT_EQ(s.sim->count(Kind::LabelBlock), 3);
}

TEST_F(LabelSendTest, NoScaleRegisteredIsTold)
{
    // No scale is added, so the refusal comes at the click itself: the message is read without
    // waiting.
    NetworkLabelSendWindow* w = OpenWithFile(MilkFormat(200));
    Send(w);
    EXPECT_EQ(LastMessage(), "The registered scale is empty.\r\nPlease check");
    EXPECT_TRUE(MenusEnabled());
}

TEST_F(LabelSendTest, CancelMidRunStopsTheLinkAndGivesTheMenusBack)
{
    NetScale& s = AddScale("  1");
    // Every block goes unanswered, which keeps the send waiting long enough for Cancel to arrive
    // in the middle of it.
    s.sim->misbehave(FrameRule{.on = Kind::LabelBlock, .nth = 0, .fault = Fault::Silent, .times = -1});
    NetworkLabelSendWindow* w = OpenWithFile(MilkFormat(500));
    Send(w);
    // Cancel is pressed only once the last frame the scale saw is a block, so the link is known to
    // be in the middle of a transfer.
    ASSERT_TRUE(WaitUntil([&] { return !s.sim->frames().isEmpty() && s.sim->frames().back().kind == Kind::LabelBlock; }));
    w->findChild<QPushButton*>("cmdCancel")->click();
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(WaitUntil([&] { return main->ChildWindow() == nullptr && !s.tcp->isConnected(); }));
    // The wait outlasts kTestTimeoutMs, so any time-out left running after Cancel would have shown
    // its box before the count is read.
    WaitUntil([] { return false; }, kTestTimeoutMs + 200);
    EXPECT_EQ(MessageCount(), 0);
}

} // namespace
