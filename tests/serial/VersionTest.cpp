// Version query: a reply, a refusal, silence, a broken reply, no port.
#include "SerialTestSupport.h"

#include "core/ProgramSettings.h"
#include "core/Settings.h"
#include "serial/VersionDialog.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <memory>
#include <string>

using simscale::Fault;
using simscale::FrameRule;
using simscale::Kind;

namespace {

// Confirm clicks the save button, which starts the version query.
class VersionTest : public SerialWindowTest {
protected:
    void Confirm(VersionDialog& dialog) { dialog.findChild<QPushButton*>("cmdSave")->click(); }
    // ESC, command 99, CR, LF and a zero byte. The length 5 and the separate zero byte are needed
    // because a zero byte would end a plain C string.
    const QByteArray kRequest = QByteArray("\x1b" "99\r\n", 5) + QByteArray(1, '\0');
};

TEST_F(VersionTest, AReplyIsRecordedEverywhere)
{
    scale.setVersionText(QByteArray("TEVRA LS V2.10"));
    VersionDialog dialog(main.get());
    EXPECT_EQ(dialog.windowTitle(), "Scale Version Check");
    Confirm(dialog);
    // Checked right after the click: the commands are off, Save is off, and Exit stays usable
    // during the query.
    EXPECT_TRUE(MenusDisabled());
    EXPECT_FALSE(dialog.findChild<QPushButton*>("cmdSave")->isEnabled());
    EXPECT_TRUE(dialog.findChild<QPushButton*>("cmdExit")->isEnabled());
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed");

    const QString version = "TEVRA LS V2.10      "; // trailing blanks stay
    EXPECT_EQ(Settings().scaleVersion, version);
    EXPECT_EQ(GetSetting("V50", "Version"), version);
    EXPECT_EQ(main->PanelText(3), version);
    EXPECT_EQ(dialog.findChild<QLabel*>("Label2")->text(), "Version : " + version);

    // The expected reply: 14 characters padded with six blanks to 20 data bytes, so its length
    // field reads " 20".
    const QByteArray reply = SerialRecord("99", PadRight("TEVRA LS V2.10", 20));
    Line line;
    line.p(kEnq).s(kAck).p(kRequest).s(reply).p(kAck);
    EXPECT_TRUE(ConversationIs(line));
    // After the ending the commands and Save are back, and the port can be opened again.
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(PortFree(pty->slavePath()));
    EXPECT_TRUE(dialog.findChild<QPushButton*>("cmdSave")->isEnabled());
}

TEST_F(VersionTest, ARefusalKeepsTheVersionAndSaysIncomplete)
{
    Settings().scaleVersion = "V1";
    // Fault::Refuse acts on the first request only (nth 0).
    scale.misbehave(FrameRule{.on = Kind::VersionRequest, .nth = 0, .fault = Fault::Refuse});
    VersionDialog dialog(main.get());
    Confirm(dialog);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is incomplete");
    EXPECT_EQ(LastIcon(), MsgIcon::Critical);
    // A refusal leaves the version as it was, unlike the time-out below, which writes "OLD".
    EXPECT_EQ(Settings().scaleVersion, "V1");
    Line line;
    // The scale answers the request with EOT; the program's two EOTs join into one turn in the
    // Line.
    line.p(kEnq).s(kAck).p(kRequest).s(kEot).p(kEot + kEot);
    EXPECT_TRUE(ConversationIs(line));
    EXPECT_TRUE(MenusEnabled());
}

TEST_F(VersionTest, SilenceTimesOutAndRecordsOld)
{
    SetTimeout(kTestTimeoutMs);
    Settings().scaleVersion = "V1";
    scale.misbehave(FrameRule{.on = Kind::VersionRequest, .nth = 0, .fault = Fault::Silent});
    VersionDialog dialog(main.get());
    Confirm(dialog);
    ASSERT_TRUE(WaitForMessage());
    // Never before the time-out has passed since the scale's last bytes.
    EXPECT_GE(SilenceBeforeEndMs(), kTestTimeoutMs);
    EXPECT_EQ(LastMessage(), "Transmission is incomplete\r\nTime-Out");
    // On time-out "OLD" is written to memory, to the store and to panel 3 alike.
    EXPECT_EQ(Settings().scaleVersion, "OLD");
    EXPECT_EQ(GetSetting("V50", "Version"), "OLD");
    EXPECT_EQ(main->PanelText(3), "OLD");
    Line line;
    // No scale bytes come between the request and the two EOTs, so the Line joins them into one
    // program turn.
    line.p(kEnq).s(kAck).p(kRequest + kEot + kEot);
    EXPECT_TRUE(ConversationIs(line));
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(PortFree(pty->slavePath()));
}

// Bytes that come apart from the frame they follow complete nothing: the
// reply is still read and answered once.
class VersionLateTailTest : public VersionTest, public ::testing::WithParamInterface<LateTail> {};

TEST_P(VersionLateTailTest, TheReplyIsReadAndAnsweredOnce)
{
    scale.setVersionText(QByteArray("TEVRA LS V2.10"));
    AnswersEndApart(GetParam());
    VersionDialog dialog(main.get());
    Confirm(dialog);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    EXPECT_EQ(Settings().scaleVersion, "TEVRA LS V2.10      ");
    // Exactly one ACK after the request shows that the late tail did not make the reply read or
    // answered a second time.
    EXPECT_TRUE(ProgramSent(kEnq + kRequest + kAck));
    EXPECT_TRUE(MenusEnabled());
}

// The four cases of LateTailsOfFrames, with the version reply as the frame kind and named by
// LateTailName.
INSTANTIATE_TEST_SUITE_P(LateTails, VersionLateTailTest, ::testing::ValuesIn(LateTailsOfFrames(Kind::VersionReply)),
                         LateTailName);

// A scale that trickles its reply without ever ending it keeps the time-out
// from firing: the reply is refused once it has gone past its length, the
// refusals count against the resend limit and the query then ends with the
// version unknown.
TEST_F(VersionTest, AReplyThatNeverEndsIsRefusedAndTheQueryEnds)
{
    // With a limit of 1, the program's transcript below holds a single NAK before the two EOTs.
    constexpr int kLimit = 1, kByteMs = 100;
    SaveSetting("V50", "ResendLimit", QString::number(kLimit));
    SetTimeout(kTestTimeoutMs);
    Settings().scaleVersion = "V1";
    scale.misbehave(FrameRule{.on = Kind::VersionReply, .nth = 0, .fault = Fault::Endless, .times = -1,
                              .ms = kByteMs});
    VersionDialog dialog(main.get());
    QElapsedTimer clock;
    clock.start();
    Confirm(dialog);
    // ESC 1 + command 2 + length 3 + data 20 + sum 2 + CR 1 = 29 bytes, so the CR is byte 28
    // counted from zero and one reply takes 2900 ms.
    const int frameMs = 29 * kByteMs; // 20 data bytes: the CR at byte 28
    ASSERT_TRUE(WaitForMessage((kLimit + 1) * frameMs + kTestTimeoutMs));
    // Bound: (1 + 1) × 2900 + 2000 = 7800 ms, within which the query must have ended.
    EXPECT_LE(clock.elapsed(), (kLimit + 1) * frameMs + kTestTimeoutMs);
    EXPECT_EQ(LastMessage(), "Transmission is incomplete");
    EXPECT_EQ(LastIcon(), MsgIcon::Critical);
    EXPECT_EQ(Settings().scaleVersion, "OLD");
    EXPECT_EQ(GetSetting("V50", "Version"), "OLD");
    EXPECT_TRUE(ProgramSent(kEnq + kRequest + kNak + kEot + kEot));
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(QuitEnabled());
    EXPECT_TRUE(PortFree(pty->slavePath()));
}

TEST_F(VersionTest, AReplyWithABadChecksumIsAcknowledgedButNotTaken)
{
    SetTimeout(kTestTimeoutMs);
    scale.misbehave(FrameRule{.on = Kind::VersionReply, .nth = 0, .fault = Fault::BadChecksum});
    VersionDialog dialog(main.get());
    Confirm(dialog);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is incomplete\r\nTime-Out");
    EXPECT_EQ(Settings().scaleVersion, "OLD");
    // Turns 0 to 4 are ENQ, ACK, request, reply and the program's answer to it. That answer starts
    // with ACK even though the version is not taken.
    const auto turns = scale.conversation();
    ASSERT_GE(turns.size(), 5);
    EXPECT_EQ(turns[4].bytes.left(1), kAck);
}

TEST_F(VersionTest, AReplyTooShortForAVersionGivesTheErrorBoxAndTheDialogWaitsOn)
{
    SetTimeout(kTestTimeoutMs);
    Settings().scaleVersion = "V1";
    scale.setVersionText(QByteArray("TEVRA LS V2.10"));
    // keep = 10 keeps the first 10 data bytes, so the reply's length field reads " 10".
    scale.misbehave(FrameRule{.on = Kind::VersionReply, .nth = 0, .fault = Fault::Short, .keep = 10});
    VersionDialog dialog(main.get());
    Confirm(dialog);
    // Two boxes: the error box about the short reply, then the time-out message.
    ASSERT_TRUE(WaitUntil([&] { return env.seam().messages().size() == 2; }));
    EXPECT_TRUE(env.seam().messages()[0].text.startsWith("<Error>"));
    EXPECT_EQ(LastMessage(), "Transmission is incomplete\r\nTime-Out");
    EXPECT_EQ(Settings().scaleVersion, "OLD");
    Line line;
    // The ACK to the short reply and the two EOTs at the time-out form one program turn.
    line.p(kEnq).s(kAck).p(kRequest).s(SerialRecord("99", "TEVRA LS V")).p(kAck + kEot + kEot);
    EXPECT_TRUE(ConversationIs(line));
}

TEST_F(VersionTest, APortThatCannotOpenRecordsOld)
{
    SaveSetting("V50", "Port", env.home() + "/no-such-tty");
    Settings().scaleVersion = "V1";
    VersionDialog dialog(main.get());
    Confirm(dialog);
    // Read without waiting: the message is already shown when the click returns.
    EXPECT_EQ(LastMessage(), "Can not open communications port.\r\nCheck configuration settings.");
    EXPECT_EQ(Settings().scaleVersion, "OLD");
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(dialog.findChild<QPushButton*>("cmdSave")->isEnabled());
}

TEST_F(VersionTest, CloseInTheMiddleStopsAndGivesTheMenusBack)
{
    scale.misbehave(FrameRule{.on = Kind::VersionRequest, .nth = 0, .fault = Fault::Silent});
    VersionDialog dialog(main.get());
    Confirm(dialog);
    ASSERT_TRUE(WaitUntil([&] { return !scale.frames().isEmpty() &&
                                       scale.frames().back().kind == Kind::VersionRequest; }));
    dialog.findChild<QPushButton*>("cmdExit")->click();
    // Checked at once: the Exit click stops the transfer before it returns.
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(PortFree(pty->slavePath()));
    EXPECT_FALSE(dialog.Transfer().Busy());
}

// Ways out of a query the scale leaves unanswered, beside Close above.
struct VersionWayOut {
    const char* name;
    // The action that ends the query; it takes the owning pointer so that it can destroy the
    // dialog.
    std::function<void(std::unique_ptr<VersionDialog>&)> end;
};

// Lets gtest print a parameter by its name.
void PrintTo(const VersionWayOut& way, std::ostream* os)
{
    *os << way.name;
}

class VersionWayOutTest : public VersionTest, public ::testing::WithParamInterface<VersionWayOut> {};

TEST_P(VersionWayOutTest, GivesTheMenusBackAndThePort)
{
    scale.misbehave(FrameRule{.on = Kind::VersionRequest, .nth = 0, .fault = Fault::Silent});
    auto dialog = std::make_unique<VersionDialog>(main.get());
    Confirm(*dialog);
    ASSERT_TRUE(WaitUntil([&] { return !scale.frames().isEmpty() &&
                                       scale.frames().back().kind == Kind::VersionRequest; }));
    ASSERT_TRUE(MenusDisabled());
    GetParam().end(dialog);
    EXPECT_TRUE(MenusEnabled());
    // The port is polled for up to 5 s; the menus must already be back when the action returns.
    EXPECT_TRUE(WaitUntil([&] { return PortFree(pty->slavePath()); }, 5000));
    EXPECT_TRUE(env.seam().messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, VersionWayOutTest,
    ::testing::Values(VersionWayOut{"Escape", [](std::unique_ptr<VersionDialog>& d) { d->reject(); }},
                      VersionWayOut{"Destroyed", [](std::unique_ptr<VersionDialog>& d) { d.reset(); }}),
    [](const ::testing::TestParamInfo<VersionWayOut>& info) { return std::string(info.param.name); });

TEST(VersionRecordCheck, FramesAreCheckedFromByteZero)
{
    const QByteArray good = SerialRecord("99", PadRight("V", 20));
    // Arguments are the buffer, the frame's first index and its last index, here the CR.
    EXPECT_TRUE(VersionDialog::CheckVersionRecord(good, 0, good.size() - 1));
    QByteArray badSum = good;
    // The second-to-last byte is the sum's low digit, since the last one is CR; swapping 9 and 8
    // always changes it.
    badSum[good.size() - 2] = badSum[good.size() - 2] == '9' ? '8' : '9';
    EXPECT_FALSE(VersionDialog::CheckVersionRecord(badSum, 0, good.size() - 1));
    // A well-formed frame of command 98 is refused, so the command is checked as well as the sum.
    const QByteArray other = SerialRecord("98", PadRight("V", 20));
    EXPECT_FALSE(VersionDialog::CheckVersionRecord(other, 0, other.size() - 1));
    // Four bytes, ESC, 99 and CR, with no length field and no data.
    const QByteArray tiny("\x1b" "99\r", 4);
    EXPECT_FALSE(VersionDialog::CheckVersionRecord(tiny, 0, 3));
}

} // namespace

TEST_F(VersionTest, EveryTextIsInLatinScript)
{
    // A desktop font need not have other scripts: they would show as boxes.
    VersionDialog dialog(main.get());
    EXPECT_EQ(dialog.findChild<QPushButton*>("cmdSave")->toolTip(),
              "The version is checked by communicating with the connected electronic scale.");
    // Collects the dialog's title and tooltip, every child widget's tooltip, and the text of each
    // label and button; other widgets' texts are not checked.
    QStringList texts{dialog.windowTitle(), dialog.toolTip()};
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        texts << w->toolTip();
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
    }
    for (const QString& text : texts) {
        for (QChar c : text)
            EXPECT_LE(c.unicode(), 0x024F) << text.toStdString(); // up to Latin Extended-B
    }
}
