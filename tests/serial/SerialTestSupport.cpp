/*
 * Builds the fixture that the serial window tests share. SetUp starts a clock and hooks the
 * simulated scale's signals so that each scale write and each program frame is logged as a timed
 * stamp. It then opens the pseudo-terminal, points the port settings at it, builds the main window
 * and opens a database. TearDown checks every box that was shown and closes the window. The stamp
 * list feeds the timing queries, while the conversation checks poll the scale's own record until
 * it matches or the wait runs out.
 */
#include "SerialTestSupport.h"

#include "core/ProgramSettings.h"
#include "core/Settings.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "desktop/ReportedDataAccess.h"
#include "mainwindow/MainWindow.h"
#include "serial/SerialForms.h"
#include "support/MainWindowSupport.h"

namespace {
// The commands that a running transfer turns off; Quit is not among them and is checked on its
// own.
const char* const kLockedCommands[] = {"mnu_File_Open", "mnu_File_Version", "mnu_Trans_Item_Select",
                                       "mnu_Trans_All", "mnu_Trans_Label", "mnu_Receive_Data"};
}

void SerialWindowTest::SetUp()
{
    // Started before the signals are hooked, so every stamp's time counts from the same origin.
    lineClock.start();
    QObject::connect(&scale, &simscale::SimScale::sent, &scale, [this](simscale::Link, const QByteArray& bytes) {
        // A scale stamp carries Kind::Stray because the EOT search in SilenceBeforeEndMs tests
        // only the kind and not the side; a scale stamp of any other kind could pass for a program
        // frame there.
        stamps.append({lineClock.nsecsElapsed(), simscale::From::Scale, bytes, simscale::Kind::Stray});
    });
    QObject::connect(&scale, &simscale::SimScale::heard, &scale, [this](const simscale::ScaleRecord& frame) {
        stamps.append({lineClock.nsecsElapsed(), simscale::From::Program, QByteArray(), frame.kind});
    });
    // Made after both connections so that no scale write or heard frame is missed; a failed open
    // ends SetUp through the ASSERT.
    pty = std::make_unique<simscale::PtySimScale>(scale);
    ASSERT_TRUE(pty->isOpen()) << pty->errorString().toStdString();
    // Each port value goes to the settings store under "V50", where the program reads it when it
    // opens the port.
    SaveSetting("V50", "Port", pty->slavePath());
    SaveSetting("V50", "Speed", "115200");
    SaveSetting("V50", "Parity", "Even");
    SaveSetting("V50", "DataBit", "8");
    SaveSetting("V50", "StopBit", "1");
    SetTimeout(3000);
    // These two are set only in memory, not in the store.
    Settings().communicationType = "RS232C";
    Settings().scaleVersion = "OLD";

    RegisterSerialForms();
    main = std::make_unique<MainWindow>();

    OpenTestDatabase(env, env.home() + "/DATA/serial.mdb");
    ASSERT_TRUE(main->DbSession().dbOpen);
}

void SerialWindowTest::TearDown()
{
    // Every box of these windows is an OK box titled "Ulmar Scale".
    for (const SeamCall& m : env.seam().messages()) {
        EXPECT_EQ(m.title, kAppBoxTitle) << m.text.toStdString();
        EXPECT_EQ(m.buttons, MsgButtons::OkOnly) << m.text.toStdString();
    }
    CloseMainWindow(main);
}

void SerialWindowTest::SetTimeout(int ms)
{
    SaveSetting("V50", "ErrorTime", QString::number(ms));
    Settings().transferTimeout = ms;
}

double SerialWindowTest::SilenceBeforeEndMs()
{
    const auto lastScaleWrite = [this] {
        for (qsizetype i = stamps.size() - 1; i >= 0; --i)
            if (stamps[i].from == simscale::From::Scale)
                return i;
        return qsizetype(-1);
    };
    const auto endAfter = [this](qsizetype write) {
        for (qsizetype i = write + 1; i < stamps.size(); ++i)
            if (stamps[i].programKind == simscale::Kind::Eot)
                return i;
        return qsizetype(-1);
    };
    // Waits up to 2 s; both searches run again afterwards because stamps can grow while waiting.
    // Example: a last scale write at 0.5 s and the next EOT at 2.6 s give 2100 ms.
    WaitUntil([&] { return endAfter(lastScaleWrite()) >= 0; }, 2000);
    const qsizetype write = lastScaleWrite();
    const qsizetype end = endAfter(write);
    // With no scale write, endAfter(-1) would scan from the first stamp, so the write index must
    // be checked as well.
    if (write < 0 || end < 0)
        return -1;
    return double(stamps[end].ns - stamps[write].ns) / 1e6;
}

double SerialWindowTest::MsFromScaleWriteToProgramFrame(const QByteArray& scaleBytes, simscale::Kind programKind) const
{
    qint64 writtenNs = -1;
    for (const Stamp& stamp : stamps) {
        // Only the first write of exactly these bytes starts the count; later equal writes are
        // ignored.
        if (writtenNs < 0 && stamp.from == simscale::From::Scale && stamp.scaleBytes == scaleBytes)
            writtenNs = stamp.ns;
        else if (writtenNs >= 0 && stamp.from == simscale::From::Program && stamp.programKind == programKind)
            return double(stamp.ns - writtenNs) / 1e6;
    }
    return -1;
}

void SerialWindowTest::AnswersEndApart(simscale::Kind kind, char tail)
{
    using simscale::Fault;
    if (tail != 0)
        scale.misbehave(simscale::FrameRule{.on = kind, .nth = -1, .fault = Fault::Trailing, .noise = tail});
    scale.misbehave(simscale::FrameRule{.on = kind, .nth = -1, .fault = Fault::Tail, .ms = 30});
}

void SerialWindowTest::Exec(const QString& sql, const QVariantList& params)
{
    // The ASSERT returns only from Exec, so the calling test body continues unless it checks
    // HasFatalFailure.
    ASSERT_TRUE(ExecuteSql(sql, params)) << sql.toStdString();
}

::testing::AssertionResult SerialWindowTest::ConversationIs(const Line& line, int timeoutMs)
{
    // Polls until the whole transcript equals the expected turns, so a transcript that is longer
    // than expected fails too.
    if (WaitUntil([&] { return scale.conversation() == line.turns(); }, timeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Render(scale.conversation()) << "expected\n" << Render(line.turns());
}

::testing::AssertionResult SerialWindowTest::ProgramSent(const QByteArray& bytes, int timeoutMs)
{
    // Compares everything the program wrote, not a prefix: an extra trailing byte fails the check.
    const auto sent = [this] { return scale.bytesFrom(simscale::From::Program); };
    if (WaitUntil([&] { return sent() == bytes; }, timeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the program sent\n" << simscale::SimScale::render(sent()).toStdString()
                                         << "\nexpected\n" << simscale::SimScale::render(bytes).toStdString();
}

bool SerialWindowTest::WaitForMessage(int timeoutMs)
{
    return WaitUntil([this] { return !env.seam().messages().empty(); }, timeoutMs);
}

QString SerialWindowTest::LastMessage() const
{
    // The seam is reached only through a non-const call, hence the cast from this const member.
    const auto messages = const_cast<TestEnv&>(env).seam().messages();
    return messages.empty() ? QString() : messages.back().text;
}

MsgIcon SerialWindowTest::LastIcon() const
{
    const auto messages = const_cast<TestEnv&>(env).seam().messages();
    return messages.empty() ? MsgIcon::None : messages.back().icon;
}

bool SerialWindowTest::MenusEnabled() const
{
    return MenuCommandsAre(*main, kLockedCommands, true);
}

bool SerialWindowTest::MenusDisabled() const
{
    return MenuCommandsAre(*main, kLockedCommands, false);
}

bool SerialWindowTest::QuitEnabled() const
{
    const char* const quit[] = {"mnu_Exit"};
    return MenuCommandsAre(*main, quit, true);
}

void SerialWindowTest::ExpectStoppedQuietly()
{
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(WaitUntil([&] { return main->ChildWindow() == nullptr; }));
    // Unlike the menus, the window and the port are polled, because both can be released after the
    // stop returns.
    EXPECT_TRUE(WaitUntil([&] { return PortFree(pty->slavePath()); }, 5000));
    EXPECT_TRUE(env.seam().messages().empty());
}

QByteArray Spaces(int n)
{
    return QByteArray(n, ' ');
}

QByteArray PadRight(const QByteArray& text, int width)
{
    // Pads or cuts to width, keeping the left end: PadRight("abc", 5) gives "abc  " and
    // PadRight("abcdef", 5) gives "abcde".
    return (text + Spaces(width)).left(width);
}

QByteArray PadLeft(const QByteArray& text, int width)
{
    // Keeps the right end: PadLeft("7", 3) gives "  7" and PadLeft("1234", 3) gives "234".
    return (Spaces(width) + text).right(width);
}

QByteArray SerialRecord(const QByteArray& command, const QByteArray& data)
{
    // The sum adds the data bytes as unsigned values, and only the last two decimal digits are
    // kept. For data "AB": 65 + 66 = 131, so the frame is ESC, command, "  2", "AB", "31", CR.
    int total = 0;
    for (char c : data)
        total += static_cast<unsigned char>(c);
    return QByteArray("\x1b") + command + PadLeft(QByteArray::number(data.size()), 3) + data +
           PadLeft(QByteArray::number(total % 100), 2) + QByteArray("\r");
}

#include <QSerialPort>

bool PortFree(const QString& path)
{
    QSerialPort port(path);
    // Opening succeeds only if no other holder has the device; closing right away leaves it free
    // again for the program.
    const bool ok = port.open(QIODevice::ReadWrite);
    port.close();
    return ok;
}

std::string Render(const simscale::Turns& turns)
{
    QString out;
    for (const auto& t : turns)
        out += (t.from == simscale::From::Program ? "PC    " : "SCALE ") + simscale::SimScale::render(t.bytes) + "\n";
    return out.toStdString();
}

void PrintTo(const LateTail& lateTail, std::ostream* os)
{
    *os << lateTail.name;
}

std::string LateTailName(const ::testing::TestParamInfo<LateTail>& info)
{
    // Gives the instance its case name, e.g.
    // LateTails/VersionLateTailTest.TheReplyIsReadAndAnsweredOnce/CrApartFromTheAck.
    return info.param.name;
}

std::vector<LateTail> LateTailsOfFrames(simscale::Kind frames)
{
    using simscale::Kind;
    // The first two cases put a late CR or LF on the scale's ACK to the ENQ; the last two act on
    // the frames of the given kind.
    return {{"CrApartFromTheAck", Kind::Enq, '\r'},
            {"LfApartFromTheAck", Kind::Enq, '\n'},
            {"TheFramesOwnCrApart", frames, 0},
            {"LfApartFromTheFrame", frames, '\n'}};
}
