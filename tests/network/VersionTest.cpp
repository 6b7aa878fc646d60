// Version query over TCP/IP: a reply, a refusal, silence, refusals without
// end, a refused and an unanswered connection, no address.
#include "NetworkTestSupport.h"

#include "core/ProgramSettings.h"
#include "core/Settings.h"
#include "network/NetworkVersionDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <functional>

using simscale::Fault;
using simscale::FrameRule;
using simscale::Kind;
using simscale::SimScale;

namespace {

// Each test adds one simulated scale, opens the version dialog against it and checks the program's
// bytes, the stored and shown version, the message seam and the menus.
class VersionTest : public NetworkWindowTest {
protected:
    // Picks the scale by its address text in the address combo and starts the query with the save
    // button; an address that is not listed gives index -1, so no row is chosen.
    static void Confirm(NetworkVersionDialog& dialog, const QString& ip)
    {
        auto* box = dialog.findChild<QComboBox*>("cbocIPAddre");
        box->setCurrentIndex(box->findText(ip));
        dialog.findChild<QPushButton*>("cmdSave")->click();
    }
    // The scale's answer: record type 99 carrying the version text padded with blanks to 20
    // columns, so "V9" goes out as V9 and 18 blanks.
    static QByteArray Reply(const QByteArray& text) { return SimScale::networkFrame("99", text.leftJustified(20, ' ')); }
    // What the program must send as its request: type 99 with the eight-column field "       0",
    // the same layout as the version request in the builder tests.
    const QByteArray kRequest = SimScale::networkFrame("99", "       0");
};

TEST_F(VersionTest, AReplyIsRecordedEverywhere)
{
    NetScale& s = AddScale("  1", true, "COUNTER");
    // The text the simulated scale puts into its reply; 14 characters here.
    s.sim->setVersionText(QByteArray("TEVRA LS V2.10"));
    NetworkVersionDialog dialog(main->DbSession(), main.get());
    EXPECT_EQ(dialog.windowTitle(), "Scale Version Check");
    EXPECT_EQ(dialog.findChild<QPushButton*>("cmdSave")->toolTip(),
              "The version is checked by communicating with the connected electronic scale.");
    // The scale name label and the disabled menus are checked right after the start, while the run
    // is still going.
    Confirm(dialog, s.ip);
    EXPECT_EQ(dialog.findChild<QLabel*>("lblcScaleNa")->text(), "COUNTER");
    EXPECT_TRUE(MenusDisabled());
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed.");

    // Reply pads the 14 characters to 20, and all 20 reach the setting, the settings file, panel 3
    // and the label untrimmed.
    const QString version = "TEVRA LS V2.10      ";  // trailing blanks stay
    EXPECT_EQ(Settings().scaleVersion, version);
    EXPECT_EQ(GetSetting("V50", "Version"), version);
    EXPECT_EQ(main->PanelText(3), version);
    EXPECT_EQ(dialog.findChild<QLabel*>("Label2")->text(), "Version : " + version);
    // The program's closing EOT can reach the scale after the message box shows, so the test waits
    // for all seven turns before comparing them.
    EXPECT_TRUE(WaitUntil([&] { return s.sim->conversation().size() == 7; }));
    // ENQ answered by ACK, request answered by the reply, then the program's ACK, the scale's ACK
    // and the program's EOT.
    EXPECT_EQ(s.sim->conversation(), (simscale::Turns{{simscale::From::Program, kEnq},
                                                      {simscale::From::Scale, kAck},
                                                      {simscale::From::Program, kRequest},
                                                      {simscale::From::Scale, Reply("TEVRA LS V2.10")},
                                                      {simscale::From::Program, kAck},
                                                      {simscale::From::Scale, kAck},
                                                      {simscale::From::Program, kEot}}));
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(dialog.findChild<QPushButton*>("cmdSave")->isEnabled());
}

TEST_F(VersionTest, AWrongChecksumIsAcceptedAndABrokenLengthAnsweredWithNak)
{
    NetScale& s = AddScale("  1");
    s.sim->setVersionText(QByteArray("V9"));
    // nth 0 spoils only the first version reply; the program must still take its text.
    s.sim->misbehave(FrameRule{.on = Kind::VersionReply, .nth = 0, .fault = Fault::BadChecksum});
    NetworkVersionDialog dialog(main->DbSession(), main.get());
    Confirm(dialog, s.ip);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed.");
    EXPECT_EQ(Settings().scaleVersion.trimmed(), "V9");

    // Second run on the same dialog: messages, rules and transcript are cleared, and the stored
    // version is set to KEPT, so reading V9 afterwards proves the resent reply was written.
    env.seam().clear();
    Settings().scaleVersion = "KEPT";
    s.sim->clearMisbehaviour();
    s.sim->clearTranscript();
    // A length field one short: the reply runs past the place of its ETX.
    s.sim->misbehave(FrameRule{.on = Kind::VersionReply, .nth = 0, .fault = Fault::LowLength});
    // The low length makes the first reply unreadable, and the scale sends it again after the NAK.
    Confirm(dialog, s.ip);
    ASSERT_TRUE(WaitForMessage());
    // The broken reply is refused and the one the scale sends again taken.
    EXPECT_TRUE(s.sim->bytesFrom(simscale::From::Program).contains(kNak));
    EXPECT_EQ(LastMessage(), "Transmission is completed.");
    EXPECT_EQ(Settings().scaleVersion.trimmed(), "V9");
}

// The scale's CR comes 30 ms behind its ACK and behind its reply: the
// reply is answered once, a lone CR not at all.
TEST_F(VersionTest, ALineEndThatComesApartGetsNoAnswerOfItsOwn)
{
    NetScale& s = AddScale("  1");
    s.sim->setVersionText(QByteArray("V3"));
    // Every ACK to an ENQ and every version reply has its CR sent 30 ms late (times -1 means no
    // limit), so each arrives as a frame and then a lone CR.
    for (Kind kind : {Kind::Enq, Kind::VersionReply})
        s.sim->misbehave(FrameRule{.on = kind, .nth = 0, .fault = Fault::CrApart, .times = -1, .ms = 30});
    NetworkVersionDialog dialog(main->DbSession(), main.get());
    Confirm(dialog, s.ip);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed.");
    EXPECT_EQ(Settings().scaleVersion.trimmed(), "V3");
    EXPECT_TRUE(WaitUntil([&] { return s.sim->bytesFrom(simscale::From::Program).endsWith(kEot); }));
    // Exactly one ACK, for the reply; neither lone CR draws an ACK or a NAK.
    EXPECT_EQ(s.sim->bytesFrom(simscale::From::Program), kEnq + kRequest + kAck + kEot);
}

// The reply time-out ends no sooner than ErrorTime after the scale's last
// bytes (its ACK to the ENQ).
TEST_F(VersionTest, TheReplyTimeOutNeverEndsEarly)
{
    NetScale& s = AddScale("  1");
    // The scale still ACKs the ENQ but never answers the request, so the reply time-out must end
    // the run.
    s.sim->misbehave(FrameRule{.on = Kind::VersionRequest, .fault = Fault::Silent});
    NetworkVersionDialog dialog(main->DbSession(), main.get());
    // Made before Confirm so it sees the scale's last bytes and the end of the run.
    EndingClock ending(*main, *s.sim);
    Confirm(dialog, s.ip);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is incomplete");
    ASSERT_TRUE(ending.Ended());
    // The time-out is in milliseconds and the clock in nanoseconds; a time-out of 3000 ms must end
    // no sooner than 3000000000 ns.
    EXPECT_GE(ending.Ns(), Settings().transferTimeout * 1000000LL);
    // And no more than one second late.
    EXPECT_LT(ending.Ms(), Settings().transferTimeout + 1000);
}

// Runs the same checks once for each scale failure listed below.
class VersionFailureTest : public VersionTest, public ::testing::WithParamInterface<ScaleFailure> {};

TEST_P(VersionFailureTest, EndsWithItsTextAndMenusBack)
{
    NetScale& s = AddScale("  1");
    s.sim->setVersionText(QByteArray("NEW"));
    // Setting and panel start at V1, so each case shows whether a failure keeps that value or
    // replaces it.
    Settings().scaleVersion = "V1";
    main->SetPanelText(3, "V1");
    // Each case sets its fault before the dialog opens, so the whole run meets it.
    GetParam().arrange(s);
    NetworkVersionDialog dialog(main->DbSession(), main.get());
    Confirm(dialog, s.ip);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), GetParam().message);
    // A failed run ends with its own text alone; the completed box never follows.
    EXPECT_EQ(MessageCount(), 1);  // no completed box after a give-up
    EXPECT_EQ(Settings().scaleVersion, GetParam().shown);
    EXPECT_EQ(main->PanelText(3), GetParam().shown);
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(dialog.findChild<QPushButton*>("cmdSave")->isEnabled());
}

// Each case gives a name, its arrangement, the message expected and the version expected
// afterwards: a refusal with EOT keeps V1, every other case leaves OLD in both setting and panel.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionFailureTest,
    ::testing::Values(
        ScaleFailure{"RefusedWithEot",
                    [](NetScale& s) { s.sim->misbehave(FrameRule{.on = Kind::VersionRequest, .fault = Fault::Refuse}); },
                    "Transmission is incomplete", "V1"},
        ScaleFailure{"Silent",
                    [](NetScale& s) { s.sim->misbehave(FrameRule{.on = Kind::VersionRequest, .fault = Fault::Silent}); },
                    "Transmission is incomplete", "OLD"},
        ScaleFailure{"NakWithoutEnd",
                    [](NetScale& s) {
                        // Every ENQ is answered with NAK without limit, so the program must give
                        // up by itself.
                        s.sim->misbehave(FrameRule{.on = Kind::Enq, .nth = 0, .fault = Fault::Nak, .times = -1});
                    },
                    "Transmission is incomplete", "OLD"},
        ScaleFailure{"ConnectionRefused", [](NetScale& s) { s.tcp->stopListening(); },
                    "Transmission is incomplete(Socket)", "OLD"},
        ScaleFailure{"NeverConnects",
                    [](NetScale& s) {
                        s.tcp->ignoreConnections();
                        // The dialog must not connect before ignoring is in force, or the
                        // connection could still be accepted.
                        ASSERT_TRUE(WaitUntil([&] { return s.tcp->isIgnoringConnections(); }));
                    },
                    "Connect Error", "OLD"},
        ScaleFailure{"HangsUpAfterTheRequest",
                    [](NetScale& s) {
                        s.sim->misbehave(FrameRule{.on = Kind::VersionRequest, .fault = Fault::Silent});
                        // The connection drops as soon as the scale hears the request; Silent
                        // keeps the scale from answering before that.
                        QObject::connect(s.sim.get(), &SimScale::heard, s.tcp.get(), [&s](const simscale::ScaleRecord& r) {
                            if (r.kind == Kind::VersionRequest)
                                s.tcp->closeConnection();
                        });
                    },
                    "Transmission is incomplete", "OLD"}),
    ScaleFailureName);

TEST_F(VersionTest, NoAddressChosenAsksForOne)
{
    AddScale("  1");
    NetworkVersionDialog dialog(main->DbSession(), main.get());
    // No address is chosen when the dialog opens, so saving at once has nothing to connect to.
    EXPECT_EQ(dialog.findChild<QComboBox*>("cbocIPAddre")->currentText(), "");
    dialog.findChild<QPushButton*>("cmdSave")->click();
    ASSERT_EQ(MessageCount(), 1);
    EXPECT_EQ(LastMessage(), "Choose the scale receiving.");
    // The prompt is informational, not an error, and nothing was started, so the menus stay
    // enabled.
    EXPECT_EQ(env.seam().messages().back().icon, MsgIcon::Information);
    EXPECT_TRUE(MenusEnabled());
}

TEST_F(VersionTest, APortThatIsNoNumberIsNamedAndNothingConnects)
{
    // A scale row whose port field is ABCD; nothing listens on 127.0.0.9.
    AddScaleRow("127.0.0.9", "ABCD", "  1");
    NetworkVersionDialog dialog(main->DbSession(), main.get());
    Confirm(dialog, "127.0.0.9");
    ASSERT_EQ(MessageCount(), 1);
    // The port is checked before any connect: a single message, and the stored version stays OLD.
    EXPECT_EQ(LastMessage(), "Port is not a number 1-9999");
    EXPECT_EQ(Settings().scaleVersion, "OLD");
    EXPECT_TRUE(MenusEnabled());
}

TEST_F(VersionTest, ClosingTheDialogMidRunStopsTheLinkAndGivesTheMenusBack)
{
    NetScale& s = AddScale("  1");
    s.sim->misbehave(FrameRule{.on = Kind::VersionRequest, .fault = Fault::Silent});
    {
        NetworkVersionDialog dialog(main->DbSession(), main.get());
        Confirm(dialog, s.ip);
        // Closing must fall between the request and a reply that never comes, so the test waits
        // until the request is the last frame the scale heard.
        ASSERT_TRUE(WaitUntil([&] { return s.sim->count(Kind::VersionRequest) == 0 && !s.sim->frames().isEmpty() &&
                                           s.sim->frames().back().kind == Kind::VersionRequest; }));
        EXPECT_TRUE(MenusDisabled());
        // Exit is clicked, and the dialog is also destroyed at the end of the block.
        dialog.findChild<QPushButton*>("cmdExit")->click();
    }
    EXPECT_TRUE(MenusEnabled());
    // Once the dialog is gone the program's side of the link closes, and the scale sees the
    // disconnect.
    EXPECT_TRUE(WaitUntil([&] { return !s.tcp->isConnected(); }));
    // Stopping this way shows no message at all, not even a failure.
    EXPECT_EQ(MessageCount(), 0);
}

} // namespace
