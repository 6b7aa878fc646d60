#include "SerialTestSupport.h"

#include "core/ProgramSettings.h"
#include "core/Settings.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "mainwindow/MainWindow.h"
#include "serial/SerialForms.h"
#include "support/MainWindowSupport.h"

namespace {
const char* const kLockedCommands[] = {"mnu_File_Open", "mnu_File_Version", "mnu_Trans_Item_Select",
                                       "mnu_Trans_All", "mnu_Trans_Label", "mnu_Receive_Data"};
}

void SerialWindowTest::SetUp()
{
    lineClock.start();
    QObject::connect(&scale, &simscale::SimScale::sent, &scale, [this] {
        lastScaleWriteNs = lineClock.nsecsElapsed();
        endAfterItNs = -1;
    });
    QObject::connect(&scale, &simscale::SimScale::heard, &scale, [this](const simscale::ScaleRecord& frame) {
        if (frame.kind == simscale::Kind::Eot && endAfterItNs < 0)
            endAfterItNs = lineClock.nsecsElapsed();
    });
    pty = std::make_unique<simscale::PtySimScale>(scale);
    ASSERT_TRUE(pty->isOpen()) << pty->errorString().toStdString();
    SaveSetting("V50", "Port", pty->slavePath());
    SaveSetting("V50", "Speed", "115200");
    SaveSetting("V50", "Parity", "Even");
    SaveSetting("V50", "DataBit", "8");
    SaveSetting("V50", "StopBit", "1");
    SetTimeout(3000);
    CommunicationType = "RS232C";
    ScaleVersion = "OLD";

    RegisterSerialForms();
    main = std::make_unique<MainWindow>();
    MainForm = main.get();

    OpenTestDatabase(env, env.home() + "/DATA/serial.mdb");
    ASSERT_TRUE(DbOpen);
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
    TransferTimeout = ms;
}

double SerialWindowTest::SilenceBeforeEndMs()
{
    WaitUntil([this] { return endAfterItNs >= 0; }, 2000);
    if (lastScaleWriteNs < 0 || endAfterItNs < 0)
        return -1;
    return double(endAfterItNs - lastScaleWriteNs) / 1e6;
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
    ASSERT_TRUE(ExecuteSql(sql, params)) << sql.toStdString();
}

::testing::AssertionResult SerialWindowTest::ConversationIs(const Line& line, int timeoutMs)
{
    if (WaitUntil([&] { return scale.conversation() == line.turns(); }, timeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Render(scale.conversation()) << "expected\n" << Render(line.turns());
}

::testing::AssertionResult SerialWindowTest::ProgramSent(const QByteArray& bytes, int timeoutMs)
{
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
    EXPECT_TRUE(WaitUntil([&] { return PortFree(pty->slavePath()); }, 5000));
    EXPECT_TRUE(env.seam().messages().empty());
}

QByteArray Spaces(int n)
{
    return QByteArray(n, ' ');
}

QByteArray PadRight(const QByteArray& text, int width)
{
    return (text + Spaces(width)).left(width);
}

QByteArray PadLeft(const QByteArray& text, int width)
{
    return (Spaces(width) + text).right(width);
}

QByteArray SerialRecord(const QByteArray& command, const QByteArray& data)
{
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
    return info.param.name;
}

std::vector<LateTail> LateTailsOfFrames(simscale::Kind frames)
{
    using simscale::Kind;
    return {{"CrApartFromTheAck", Kind::Enq, '\r'},
            {"LfApartFromTheAck", Kind::Enq, '\n'},
            {"TheFramesOwnCrApart", frames, 0},
            {"LfApartFromTheFrame", frames, '\n'}};
}
