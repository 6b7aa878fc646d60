// Label format send: a valid file, a refusal, a time-out, a rejected file,
// Cancel in the middle.
#include "SerialTestSupport.h"

#include "core/Settings.h"
#include "serial/LabelSendWindow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <functional>

using simscale::Fault;
using simscale::FrameRule;
using simscale::Kind;

namespace {

// A label format file of 40 values whose description is MILK.
QByteArray MilkFormat()
{
    // The 40 values are built in three runs. This line holds values 0 to 9, with the description
    // in values 6 to 9. The loop adds 26 values for indices 10 to 35, and the last line adds 4
    // more, giving 10 + 26 + 4 = 40, which matches the leading count.
    QByteArray text = "40,0,0,0,0,0,77,73,76,75,";
    for (int i = 10; i <= 35; ++i)
        text += "32,";
    text += "1,2,3,4,";
    return text;
}

class LabelSendTest : public SerialWindowTest {
protected:
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        // The DATA folder may not exist yet in a fresh home, so it is made first. The path is
        // returned even if opening fails, because EXPECT_TRUE only records the failure.
        QDir().mkpath(env.home() + "/DATA");
        const QString path = env.home() + "/DATA/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    LabelSendWindow* OpenWithFile(const QByteArray& bytes)
    {
        // Send must be off until a file has been chosen. The file is pushed to the seam before
        // cmdFileOpen is clicked, so the open dialog returns that path instead of a cancel.
        auto* w = OpenChild<LabelSendWindow>(ChildForm::SerialLabelSend);
        EXPECT_NE(w, nullptr);
        EXPECT_FALSE(w->findChild<QPushButton*>("cmdSend")->isEnabled());
        env.seam().pushFile(WriteFile("LABEL.FMT", bytes));
        w->findChild<QPushButton*>("cmdFileOpen")->click();
        return w;
    }
    // The send is stopped by `stop` while the scale keeps silent after the
    // record: the commands come back, the window goes, the port is free and
    // no message is shown.
    void StopWhileTheScaleIsSilent(const std::function<void(LabelSendWindow*)>& stop)
    {
        // The scale stays silent after the first label format record, so the send hangs waiting
        // for its answer. Stopping it once the record has been heard catches the window in the
        // middle of a send.
        scale.misbehave(FrameRule{.on = Kind::LabelFormat, .nth = 0, .fault = Fault::Silent});
        LabelSendWindow* w = OpenWithFile(MilkFormat());
        w->findChild<QPushButton*>("cmdSend")->click();
        ASSERT_TRUE(WaitUntil([&] { return !scale.frames().isEmpty() &&
                                           scale.frames().back().kind == Kind::LabelFormat; }));
        EXPECT_TRUE(MenusDisabled());
        stop(w);
        ExpectStoppedQuietly();
    }
    static QString Status(LabelSendWindow* w) { return w->findChild<QLabel*>("lblComStatus")->text(); }
    // Builds the framed record that the window is expected to write: ESC, "07", the file length
    // padded on the left to four, the file bytes, the byte sum modulo 100 padded to two, and CR.
    // For example, "1,2,3," has 6 bytes and a byte sum of 282, so its check is 82.
    static QByteArray Record(const QByteArray& file)
    {
        int total = 0;
        for (char c : file)
            total += static_cast<unsigned char>(c);
        return QByteArray("\x1b") + "07" + PadLeft(QByteArray::number(file.size()), 4) + file +
               PadLeft(QByteArray::number(total % 100), 2) + "\r";
    }
};

TEST_F(LabelSendTest, AValidFileGoesOutInOneRecord)
{
    LabelSendWindow* w = OpenWithFile(MilkFormat());
    EXPECT_EQ(w->findChild<QLabel*>("lblFMTdescription")->text(), "MILK");
    // A valid choice renames the file to LABEL_ plus its description plus .FMT, and both the name
    // label and LabelPath show the new path.
    const QString renamed = env.home() + "/DATA/LABEL_MILK.FMT";
    EXPECT_EQ(w->findChild<QLabel*>("lblFMTName")->text(), renamed);
    EXPECT_EQ(w->LabelPath(), renamed);
    ASSERT_TRUE(w->findChild<QPushButton*>("cmdSend")->isEnabled());

    w->findChild<QPushButton*>("cmdSend")->click();
    EXPECT_TRUE(MenusDisabled());
    EXPECT_FALSE(w->findChild<QPushButton*>("cmdSend")->isEnabled());
    EXPECT_FALSE(w->findChild<QPushButton*>("cmdFileOpen")->isEnabled());
    EXPECT_TRUE(w->findChild<QPushButton*>("cmdCancel")->isEnabled());
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed.");
    EXPECT_EQ(Status(w), "Transmission is completed");
    Line line;
    // The whole expected exchange is ENQ, ACK, the record, ACK and two EOTs, with nothing else on
    // the line.
    line.p(kEnq).s(kAck).p(Record(MilkFormat())).s(kAck).p(kEot + kEot);
    EXPECT_TRUE(ConversationIs(line));
    ASSERT_EQ(scale.count(Kind::LabelFormat), 1);
    EXPECT_EQ(scale.received(Kind::LabelFormat)[0].raw("file"), MilkFormat());
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(PortFree(pty->slavePath()));
    EXPECT_FALSE(w->findChild<QPushButton*>("cmdSend")->isEnabled());
    EXPECT_TRUE(w->findChild<QPushButton*>("cmdFileOpen")->isEnabled());
}

TEST_F(LabelSendTest, TheBytesSentAreTheOnesReadWhenTheFileWasChosen)
{
    LabelSendWindow* w = OpenWithFile(MilkFormat());
    // The renamed file is deleted before Send is clicked. The send still completes with the
    // original bytes, so the window must hold the contents it read at choice time rather than
    // reading the file again.
    QFile::remove(w->LabelPath()); // the file changes after the choice
    w->findChild<QPushButton*>("cmdSend")->click();
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed.");
    ASSERT_EQ(scale.count(Kind::LabelFormat), 1);
    EXPECT_EQ(scale.received(Kind::LabelFormat)[0].raw("file"), MilkFormat());
}

TEST_F(LabelSendTest, ARefusalEndsWithItsMessage)
{
    // The first ENQ is refused. The exchange stops after one ENQ, EOT, EOT, and no label format
    // record ever reaches the scale.
    scale.misbehave(FrameRule{.on = Kind::Enq, .nth = 0, .fault = Fault::Refuse});
    LabelSendWindow* w = OpenWithFile(MilkFormat());
    w->findChild<QPushButton*>("cmdSend")->click();
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission fail\r\nCheck the version.");
    EXPECT_EQ(LastIcon(), MsgIcon::Critical);
    EXPECT_EQ(Status(w), "Transmission fail(Check the version)");
    Line line;
    line.p(kEnq).s(kEot).p(kEot);
    EXPECT_TRUE(ConversationIs(line));
    EXPECT_EQ(scale.count(Kind::LabelFormat), 0);
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(PortFree(pty->slavePath()));
}

// On the serial line a NAK asks for the same frame again, the ENQ as the
// record: there it is no refusal of the send.
TEST_F(LabelSendTest, ANakAsksForTheSameFrameAgain)
{
    scale.misbehave(FrameRule{.on = Kind::Enq, .nth = 0, .fault = Fault::Nak});
    // Both the first ENQ and the first record get a NAK. Each is therefore sent twice, yet the
    // scale counts only one label format received.
    scale.misbehave(FrameRule{.on = Kind::LabelFormat, .nth = 0, .fault = Fault::Nak});
    LabelSendWindow* w = OpenWithFile(MilkFormat());
    w->findChild<QPushButton*>("cmdSend")->click();
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed.");
    EXPECT_EQ(Status(w), "Transmission is completed");
    EXPECT_TRUE(ProgramSent(kEnq + kEnq + Record(MilkFormat()) + Record(MilkFormat()) + kEot + kEot));
    EXPECT_EQ(scale.count(Kind::LabelFormat), 1);
}

// A CR or LF behind the scale's answer that comes apart from it completes
// nothing and is not answered: every frame goes out once.
class LabelSendLateTailTest : public LabelSendTest, public ::testing::WithParamInterface<char> {};

TEST_P(LabelSendLateTailTest, ALineEndApartFromTheAnswerIsNotAnswered)
{
    // The CR or LF from the parameter arrives as a separate piece after the scale's answer to both
    // the ENQ and the record.
    AnswersEndApart(Kind::Enq, GetParam());
    AnswersEndApart(Kind::LabelFormat, GetParam());
    LabelSendWindow* w = OpenWithFile(MilkFormat());
    w->findChild<QPushButton*>("cmdSend")->click();
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed.");
    EXPECT_TRUE(ProgramSent(kEnq + Record(MilkFormat()) + kEot + kEot));
    EXPECT_EQ(scale.count(Kind::LabelFormat), 1);
}

// Runs the late-tail test once with CR and once with LF.
INSTANTIATE_TEST_SUITE_P(CrAndLf, LabelSendLateTailTest, ::testing::Values('\r', '\n'));

TEST_F(LabelSendTest, ASilentScaleTimesOut)
{
    // A short time-out keeps the wait for the silent scale brief.
    SetTimeout(kTestTimeoutMs);
    scale.misbehave(FrameRule{.on = Kind::LabelFormat, .nth = 0, .fault = Fault::Silent});
    LabelSendWindow* w = OpenWithFile(MilkFormat());
    w->findChild<QPushButton*>("cmdSend")->click();
    ASSERT_TRUE(WaitForMessage());
    // Never before the time-out has passed since the scale's last bytes.
    EXPECT_GE(SilenceBeforeEndMs(), kTestTimeoutMs);
    EXPECT_EQ(LastMessage(), "Transmission fail\r\nTime over");
    EXPECT_EQ(Status(w), "Transmission fail(Time over)");
    Line line;
    // The record and both EOTs appear as one run, because the scale sends nothing between them
    // before the time-out ends the send.
    line.p(kEnq).s(kAck).p(Record(MilkFormat()) + kEot + kEot);
    EXPECT_TRUE(ConversationIs(line));
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(PortFree(pty->slavePath()));
}

TEST_F(LabelSendTest, AFileThatIsNoLabelFormatIsRefused)
{
    // Three values are not a label format. The refusal is only informational, and the original
    // LABEL.FMT is left unrenamed.
    LabelSendWindow* w = OpenWithFile("1,2,3,");
    EXPECT_EQ(LastMessage(), "It isn't the label format or a corrupted file.");
    EXPECT_EQ(LastIcon(), MsgIcon::Information);
    EXPECT_FALSE(w->findChild<QPushButton*>("cmdSend")->isEnabled());
    EXPECT_TRUE(QFile::exists(env.home() + "/DATA/LABEL.FMT"));
}

TEST_F(LabelSendTest, AChoiceThatFailsLeavesNothingToSend)
{
    LabelSendWindow* w = OpenWithFile(MilkFormat());
    ASSERT_TRUE(w->findChild<QPushButton*>("cmdSend")->isEnabled());
    QByteArray broken = MilkFormat();
    // Only the second description value is replaced by X, so the file keeps its shape but fails to
    // parse as numbers.
    broken.replace("77,73,", "77,X,"); // a description value that is no number
    env.seam().pushFile(WriteFile("BROKEN.FMT", broken));
    w->findChild<QPushButton*>("cmdFileOpen")->click();
    // Exactly one message is expected, so the earlier valid choice showed none. The failed choice
    // also clears LabelPath and the name label, leaving nothing to send.
    ASSERT_EQ(env.seam().messages().size(), 1u);
    EXPECT_TRUE(LastMessage().startsWith("<Error>")) << LastMessage().toStdString();
    EXPECT_EQ(LastIcon(), MsgIcon::Critical);
    EXPECT_FALSE(w->findChild<QPushButton*>("cmdSend")->isEnabled());
    EXPECT_TRUE(w->LabelPath().isEmpty());
    EXPECT_TRUE(w->findChild<QLabel*>("lblFMTName")->text().isEmpty());
}

TEST_F(LabelSendTest, ANameWithoutExtensionLooksForTheFmtFile)
{
    auto* w = OpenChild<LabelSendWindow>(ChildForm::SerialLabelSend);
    ASSERT_NE(w, nullptr);
    WriteFile("LABEL.FMT", MilkFormat());
    // The chosen path has no extension, and the window finds LABEL.FMT beside it and renames it as
    // usual.
    env.seam().pushFile(env.home() + "/DATA/LABEL");
    w->findChild<QPushButton*>("cmdFileOpen")->click();
    EXPECT_EQ(w->LabelPath(), env.home() + "/DATA/LABEL_MILK.FMT");
    EXPECT_TRUE(w->findChild<QPushButton*>("cmdSend")->isEnabled());
}

TEST_F(LabelSendTest, ACancelledChoiceLeavesSendOffAndTheLabelsEmpty)
{
    LabelSendWindow* w = OpenWithFile(MilkFormat());
    ASSERT_TRUE(w->findChild<QPushButton*>("cmdSend")->isEnabled());
    w->findChild<QPushButton*>("cmdFileOpen")->click(); // no file scripted: cancelled
    EXPECT_FALSE(w->findChild<QPushButton*>("cmdSend")->isEnabled());
    for (const char* label : {"lblFMTName", "lblFMTdescription", "lblComStatus"})
        EXPECT_TRUE(w->findChild<QLabel*>(label)->text().isEmpty()) << label;
}

TEST_F(LabelSendTest, CancelInTheMiddleStopsAndGivesTheMenusBack)
{
    StopWhileTheScaleIsSilent([](LabelSendWindow* w) { w->findChild<QPushButton*>("cmdCancel")->click(); });
}

TEST_F(LabelSendTest, ClosingTheWindowInTheMiddleStopsAndGivesTheMenusBack)
{
    // Closing goes through the main window rather than the child, and it must stop the send just
    // as Cancel does.
    StopWhileTheScaleIsSilent([this](LabelSendWindow*) { main->CloseChildWindow(); });
}

} // namespace

TEST_F(LabelSendTest, TheOpenDialogNamesTheFileKindInEnglish)
{
    // Keeps the request the window makes of the open dialog.
    struct RequestSeam : ScriptedSeam {
        FileDialogRequest asked;
        // Keeps a copy of the request and then defers to the scripted answer. With nothing pushed,
        // that answer is a cancel.
        QString openFileName(const FileDialogRequest& req) override
        {
            asked = req;
            return ScriptedSeam::openFileName(req);
        }
    } seam;
    SetSeam(&seam);
    // Its destructor puts the environment's own seam back. Because putBack is declared after seam,
    // it is destroyed first, so even an early ASSERT return never leaves a pointer to the
    // destroyed local seam installed.
    struct PutBack {
        ScriptedSeam& own;
        ~PutBack() { SetSeam(&own); }
    } putBack{env.seam()};
    auto* w = OpenChild<LabelSendWindow>(ChildForm::SerialLabelSend);
    ASSERT_NE(w, nullptr);
    w->findChild<QPushButton*>("cmdFileOpen")->click();
    EXPECT_EQ(seam.asked.title, "Open Label format");
    // The filter text must match exactly, including the pattern that appears twice.
    EXPECT_EQ(seam.asked.filter, "Ulmar Label Format File(*.FMT) (*.FMT)");
}
