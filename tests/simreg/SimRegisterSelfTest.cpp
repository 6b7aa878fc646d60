// The simulated register on its own: framing and the register's answers,
// spoken from the slave side as the host library would.
#include "simreg/LineFrame.h"
#include "simreg/SimRegister.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using namespace simreg;
using namespace std::chrono_literals;

namespace {

// The host's end of the line.
class HostLine {
public:
    // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal,
    // and a failed open leaves fd_ negative for ok() to report.
    explicit HostLine(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY)) {}
    ~HostLine() { close(fd_); }
    bool ok() const { return fd_ >= 0; }

    void Write(std::string_view message) { WriteRaw(Frame(message)); }
    // An ASSERT in a helper only returns from this function, so a short write fails the test while
    // the caller goes on.
    void WriteRaw(std::string_view bytes) { ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    // Reads until `count` messages arrived or the line stayed quiet for `quiet`.
    std::vector<std::string> Read(std::size_t count, std::chrono::milliseconds quiet = 500ms)
    {
        std::vector<std::string> got;
        while (got.size() < count) {
            pollfd p{fd_, POLLIN, 0};
            // Each wait starts over after data arrive, so quiet bounds the silence between chunks,
            // not the whole read, and a timeout returns what has arrived so far.
            if (poll(&p, 1, static_cast<int>(quiet.count())) <= 0) break;
            char buf[512];
            const ssize_t n = read(fd_, buf, sizeof buf);
            if (n <= 0) break;
            // reader_ outlives a single Read, so a frame cut across two calls is completed by the
            // next one.
            for (auto& m : reader_.Feed(std::string_view(buf, static_cast<std::size_t>(n)))) got.push_back(m);
        }
        return got;
    }

    std::vector<std::string> Ask(std::string_view command, std::size_t answers, std::chrono::milliseconds quiet = 500ms)
    {
        Write(command);
        return Read(answers, quiet);
    }

private:
    int fd_;
    FrameReader reader_;
};

// Drops the last six characters, which the dump test shows begin with ",X". A message shorter than
// six comes back whole, because the wrapped count makes substr keep everything.
std::string Strip(const std::string& message) { return message.substr(0, message.size() - 6); }

}  // namespace

TEST(LineFrame, FrameCarriesXorAsUpperHex)
{
    // The XOR check is 0x53 ^ 0x59 ^ 0x4E ^ 0x41 = 0x05, written as two upper-case hex digits.
    EXPECT_EQ(Frame("SYNA"), std::string("\x02SYNA\x03" "05"));
    // The expected check is computed through XorOf and %02X rather than written out by hand.
    EXPECT_EQ(Frame("LOAD,@O,N1,:AL"), std::string("\x02LOAD,@O,N1,:AL\x03") + [] {
                  char t[3];
                  snprintf(t, sizeof t, "%02X", XorOf("LOAD,@O,N1,:AL"));
                  return std::string(t);
              }());
}

TEST(LineFrame, ReaderJoinsPiecesAndDropsBadFrames)
{
    FrameReader reader;
    // Feeding one byte at a time checks that framing survives any split, with junk in front of and
    // between the two frames.
    const std::string bytes = "xx" + Frame("SYNA") + Garbage() + Frame("RLOA,@O,N1");
    std::vector<std::string> got;
    for (char c : bytes)
        for (auto& m : reader.Feed(std::string_view(&c, 1))) got.push_back(m);
    EXPECT_EQ(got, (std::vector<std::string>{"SYNA", "RLOA,@O,N1"}));
    EXPECT_EQ(reader.BadFrames(), 4);
    // A correct frame is decoded right after the junk, while a one-digit check yields no message.
    EXPECT_TRUE(reader.Feed(std::string(1, kStx) + "SYNA" + kEtx + "05").size() == 1);
    EXPECT_TRUE(reader.Feed(std::string(1, kStx) + "SYNA" + kEtx + "5").empty());
    // A 99-character body is still decoded.
    EXPECT_TRUE(reader.Feed(Frame(std::string(99, 'A'))).size() == 1);
}

TEST(SimRegister, LoadThenDumpAnswersTheRecordWithTrailer)
{
    SimRegister reg;
    HostLine host(reg.SlavePath());
    ASSERT_TRUE(host.ok());
    // A LOAD is answered twice: the RLOA record and then SYNA.
    auto a = host.Ask("LOAD,@O,N3,:ALI", 2);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(Strip(a[0]), "RLOA,@O,N3");
    EXPECT_EQ(a[1], "SYNA");
    a = host.Ask("DUMP,@O,N3", 2);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(Strip(a[0]), "RDUM,@O,N3,:ALI,Z0");
    EXPECT_EQ(a[0].substr(a[0].size() - 6, 2), ",X");
    a = host.Ask("DUMP,@O,N4", 1);
    EXPECT_EQ(Strip(a.at(0)), "ERRO,C302");
    // Every command is logged in order, including one answered with an error, and the host opened
    // the slave only once.
    EXPECT_EQ(reg.Commands(), (std::vector<std::string>{"LOAD,@O,N3,:ALI", "DUMP,@O,N3", "DUMP,@O,N4"}));
    EXPECT_EQ(reg.SlaveOpenCount(), 1);
}

TEST(SimRegister, RendersTextFieldFirstAndHeaderWithoutExtraField)
{
    SimRegister reg;
    HostLine host(reg.SlavePath());
    host.Ask("LOAD,@R,N3,P250,:SjT,G1,F0,B1,V2,M0", 2);
    // The text field comes back in front of P250, though it was loaded after it.
    EXPECT_EQ(Strip(host.Ask("DUMP,@R,N3", 1).at(0)), "RDUM,@R,N3,:SjT,P250,G1,F0,B1,V2,M0,Z0");
    // The @3 record keeps its leading blanks and is dumped without ",Z0".
    host.Ask("LOAD,@3,N1,:              AB", 2);
    EXPECT_EQ(Strip(host.Ask("DUMP,@3,N1", 1).at(0)), "RDUM,@3,N1,:              AB");
}

TEST(SimRegister, PluTableLoadsDeletesDumpsAndPrimes)
{
    SimRegister reg;
    HostLine host(reg.SlavePath());
    host.Ask("LOAD,@B,N1,P250,:SjT,C123,R3", 2);
    // A PLU added from the register side lands behind the host's one, as N2.
    reg.AddPlu(":CAY,C5,P10,R1,V20,Q2");
    EXPECT_EQ(Strip(host.Ask("DUMP,@B,N1", 1).at(0)), "RDUM,@B,N1,:SjT,C123,P250,R3,Z0");
    EXPECT_EQ(Strip(host.Ask("DUMP,@B,N2", 1).at(0)), "RDUM,@B,N2,:CAY,C5,P10,R1,V20,Q2,Z0");
    EXPECT_EQ(Strip(host.Ask("DUMP,@B,N3", 1).at(0)), "ERRO,C302");
    EXPECT_EQ(Strip(host.Ask("DUMP,@B,N30000", 1).at(0)), "ERRO,C301");
    EXPECT_EQ(Strip(host.Ask("DUMP,@B,N30001", 1).at(0)), "ERRO,C302");
    EXPECT_EQ(Strip(host.Ask("DUMP,@Z,N5", 1).at(0)), "RDUM,@Z,N5,N2,Z0");
    // The delete with C77 is refused while C123 matches record N1, after which only the added PLU
    // is left.
    EXPECT_EQ(Strip(host.Ask("LOAD,@B,N1,C77,K1", 1).at(0)), "ERRO,C300");
    EXPECT_EQ(Strip(host.Ask("LOAD,@B,N1,C123,K1", 1).at(0)), "RLOA,@B,N1");
    EXPECT_EQ(reg.Plus().size(), 1u);
    // BLKC sets V and Q of the remaining PLU to zero.
    host.Ask("BLKC,@B", 1);
    EXPECT_EQ(Strip(host.Ask("DUMP,@B,N1", 1).at(0)), "RDUM,@B,N1,:CAY,C5,P10,R1,V0,Q0,Z0");
}

TEST(SimRegister, KeySwitchUnlockAndReports)
{
    SimRegister reg;
    HostLine host(reg.SlavePath());
    EXPECT_EQ(host.Ask("XKEY", 2), (std::vector<std::string>{"SYNA", "SYNA"}));
    EXPECT_EQ(reg.KeyPosition(), 5);
    EXPECT_EQ(Strip(host.Ask("DUMP,@Z,N11", 1).at(0)), "RDUM,@Z,N11,K5,Z0");
    reg.SetChallenge(1234);
    EXPECT_EQ(Strip(host.Ask("DUMP,@G,N1", 1).at(0)), "RDUM,@G,N1,S1234,Z0");
    // The callback receives the challenge and the host's answer, and 51 is the error code sent
    // when it refuses.
    reg.SetUnlockCheck([](long c, const std::string& a) { return a == std::to_string(c + 1); }, 51);
    EXPECT_EQ(Strip(host.Ask("LOAD,@G,N1,S1234", 1).at(0)), "ERRO,C51");
    EXPECT_EQ(Strip(host.Ask("LOAD,@G,N1,S1235", 1).at(0)), "RLOA,@G,N1");

    reg.SetReport(193, {"Fef NO 1", "TOTAL"});
    EXPECT_EQ(host.Ask("FUNC,N193", 1), (std::vector<std::string>{"SYNA"}));
    // The two FUNC numbers open and close a range, and the second one prints the report lines
    // before SYNA.
    EXPECT_EQ(host.Ask("FUNC,N0005", 1), (std::vector<std::string>{"SYNA"}));
    auto a = host.Ask("FUNC,N0012", 3);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(Strip(a[0]), "PRNO,:Fef NO 1");
    EXPECT_EQ(Strip(a[1]), "PRNO,:TOTAL");
    EXPECT_EQ(a[2], "SYNA");
    EXPECT_EQ(reg.FiscalRange(), (std::vector<std::string>{"0005", "0012"}));
    // DISP gets no answer, so the test writes it and waits until nine commands are logged.
    host.Write("DISP,:LjTFEN");
    ASSERT_TRUE(reg.WaitForCommands(9, 1s));
    EXPECT_TRUE(host.Read(1, 100ms).empty());   // the display is not answered
    EXPECT_EQ(reg.DisplayTexts(), (std::vector<std::string>{"LjTFEN"}));
}

TEST(SimRegister, MisbehavesOnDemand)
{
    SimRegister reg;
    HostLine host(reg.SlavePath());
    // The rule answers the first two matching LOADs with ERRO,C7, and the third one is handled
    // normally.
    reg.AddRule(ErrorReply("LOAD,@O", 7, 2));
    EXPECT_EQ(Strip(host.Ask("LOAD,@O,N1,:A", 1).at(0)), "ERRO,C7");
    EXPECT_EQ(Strip(host.Ask("LOAD,@O,N1,:A", 1).at(0)), "ERRO,C7");
    EXPECT_EQ(Strip(host.Ask("LOAD,@O,N1,:A", 1).at(0)), "RLOA,@O,N1");
    // Whatever is still in the line is read away before the next case.
    host.Read(5, 100ms);

    reg.AddRule(Rule{"DUMP", 1, {Raw(Garbage())}, true, {Msg("SYNA", 30)}});
    // Three messages reach the host, and the dump record is the first of them.
    auto a = host.Ask("DUMP,@O,N1", 3);
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(Strip(a.at(0)), "RDUM,@O,N1,:A,Z0");

    reg.AddRule(Dropped("LOAD"));
    // A dropped LOAD still gets a SYNA, but nothing is stored.
    EXPECT_EQ(host.Ask("LOAD,@O,N2,:B", 1), (std::vector<std::string>{"SYNA"}));
    EXPECT_FALSE(reg.GetRecord('O', 2));

    reg.SetBusy(true);
    EXPECT_EQ(host.Ask("LOAD,@O,N2,:B", 1), (std::vector<std::string>{"SYNB"}));
    reg.SetBusy(false);
    reg.SetSilent(true);
    EXPECT_TRUE(host.Ask("LOAD,@O,N2,:B", 1, 200ms).empty());
    reg.SetSilent(false);
    // Seven commands: dropped, busy and silent ones are logged too.
    EXPECT_EQ(reg.Commands().size(), 7u);

    reg.SetHeartbeat(20);
    // With a heartbeat the register sends SYNA unasked.
    EXPECT_EQ(host.Read(2), (std::vector<std::string>{"SYNA", "SYNA"}));
    reg.SetHeartbeat(0);
    // Ticks already on their way are read away after the heartbeat stops.
    host.Read(10, 100ms);
    reg.SendReady(2);
    EXPECT_EQ(host.Read(2), (std::vector<std::string>{"SYNA", "SYNA"}));
    host.WriteRaw(Garbage());
    host.Read(1, 100ms);
    // Raw garbage raises the register's own count of bad frames.
    EXPECT_GE(reg.BadFrames(), 4);
}
