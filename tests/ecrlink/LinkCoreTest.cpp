// The link core and the exports' logic against a scripted port: every
// command written is recorded and answered by a script.
#include "ecrlink/Exports.h"
#include "ecrlink/LinkCore.h"
#include "ecrlink/Slw32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <cstdio>
#include <unistd.h>

using namespace ecr;

namespace {

// Stands in for the serial port: Write records each command and queues the script's replies, which
// Read hands back in order.
class ScriptedPort final : public PortApi {
public:
    using Script = std::function<std::vector<std::string>(const std::string& command)>;

    int InitCom(int) override { return initResult; }
    int Open(int) override { return 0; }
    int Close(int) override { return closeResult; }
    int Write(int, const std::string& command) override
    {
        written.push_back(command);
        if (script)
            for (std::string& reply : script(command))
                queue.push_back(std::move(reply));
        return 0;
    }
    int Read(int, std::string& message) override
    {
        // With endlessMessage set, an empty queue yields that message on every read, so the
        // register never falls silent.
        if (queue.empty() && !endlessMessage.empty()) {
            message = endlessMessage;
            return 0;
        }
        // An empty queue with no endless message reads as nothing waiting.
        if (queue.empty())
            return kNothingWaiting;
        message = queue.front();
        queue.pop_front();
        return 0;
    }
    void SetCountry(int) override {}

    int initResult = 0;
    int closeResult = 0;
    Script script;
    std::deque<std::string> queue;
    std::vector<std::string> written;
    std::string endlessMessage; // read whenever nothing else is queued
};

// Pauses of one millisecond and silence limits of 150 ms keep each test short.
Timing FastTiming()
{
    Timing t;
    t.pauseMs = 1;
    t.connectionPauseMs = 1;
    t.idleReadMs = 1;
    t.pluSynaPauseMs = 1;
    t.silenceMs = 150;
    t.reportSilenceMs = 150;
    return t;
}

class LinkCoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(link.OpenCom(1), 0); }

    int CountWritten(const std::string& command) const
    {
        return static_cast<int>(std::count(port.written.begin(), port.written.end(), command));
    }

    ScriptedPort port;
    // Declared after port, so port exists before link is built with a reference to it.
    Link link{port, FastTiming()};
};

} // namespace

TEST_F(LinkCoreTest, OpenTwiceAndCloseTwice)
{
    EXPECT_EQ(link.OpenCom(1), kAlreadyOpen);
    EXPECT_EQ(link.CloseCom(1), 0);
    EXPECT_EQ(link.CloseCom(1), kNotOpen);
    // An InitCom failure is returned as is and leaves the link closed, so a load then gives
    // kNotOpen.
    port.initResult = kSlwCannotOpen;
    EXPECT_EQ(link.OpenCom(1), kSlwCannotOpen);
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(LoadPlu(link, "1", "A", 1, 1), kNotOpen);
}

TEST_F(LinkCoreTest, FailedCloseLeavesThePortOpen)
{
    // The close failure is returned, and the link stays open.
    port.closeResult = kSlwNotOpen;
    EXPECT_EQ(link.CloseCom(1), kSlwNotOpen);
    EXPECT_TRUE(link.IsOpen());
}

TEST_F(LinkCoreTest, FiveErrorsSendTheCommandFiveTimesAndReturnTheLastNumber)
{
    int n = 0;
    port.script = [&](const std::string&) {
        ++n;
        // Four replies carry error 8 and the fifth carries error 7, so the link sends five times
        // and returns 7; the name goes out upper-cased as ALI.
        return std::vector<std::string>{n < 5 ? "ERRO,C8,X0001" : "ERRO,C7,X0002"};
    };
    EXPECT_EQ(LoadOperator(link, 1, "ali"), 7);
    EXPECT_EQ(CountWritten("LOAD,@O,N1,:ALI"), 5);
}

TEST_F(LinkCoreTest, ErrorNumberZeroOrUnreadableIsNoSuccess)
{
    // An error number of zero, a non-digit, or one too long to read gives kBadReply, not success.
    for (const char* erro : {"ERRO,C0,X0001", "ERRO,Cx,X0001", "ERRO,C12345678901"}) {
        port.written.clear();
        port.script = [&](const std::string&) { return std::vector<std::string>{erro}; };
        EXPECT_EQ(LoadOperator(link, 1, "ali"), kBadReply) << erro;
    }
}

TEST_F(LinkCoreTest, OnlyListedErrorsRunClearError)
{
    struct Case {
        const char* erro;
        bool clears;
    };
    // Errors 3, 92 and 10 run ClearError while 31, 300 and 11 do not, so the match is on the whole
    // number.
    const Case cases[] = {{"ERRO,C3,X1", true}, {"ERRO,C31,X1", false}, {"ERRO,C300,X1", false},
                          {"ERRO,C92,X1", true}, {"ERRO,C10,X1", true}, {"ERRO,C11,X1", false}};
    for (const Case& c : cases) {
        port.written.clear();
        bool first = true;
        // ClearError waits for ready first; a SYNA is waiting when the error arrives.
        port.queue.clear();
        const std::string erro = c.erro;
        // CLEA draws two SYNA and DISP draws nothing. The first command draws the error plus a
        // SYNA, and any later command draws the load's answer.
        port.script = [&, erro](const std::string& command) {
            if (command == "CLEA")
                return std::vector<std::string>{"SYNA", "SYNA"};
            if (command.rfind("DISP", 0) == 0)
                return std::vector<std::string>{};
            if (first) {
                first = false;
                return std::vector<std::string>{erro, "SYNA"};
            }
            return std::vector<std::string>{"RLOA,@O,N1"};
        };
        // Whether or not CLEA is sent, the retried load succeeds.
        EXPECT_EQ(LoadOperator(link, 1, "ali"), kOk) << c.erro;
        EXPECT_EQ(CountWritten("CLEA"), c.clears ? 1 : 0) << c.erro;
    }
}

TEST_F(LinkCoreTest, SilentRegisterEndsTheExchangeWithBusy)
{
    // With no script nothing is ever read, so one send ends in kBusy.
    EXPECT_EQ(LoadOperator(link, 1, "ali"), kBusy);
    EXPECT_EQ(CountWritten("LOAD,@O,N1,:ALI"), 1);
}

TEST_F(LinkCoreTest, BusyEndsALoadButLoadPluWaitsForReady)
{
    port.script = [](const std::string&) { return std::vector<std::string>{"SYNB"}; };
    EXPECT_EQ(LoadOperator(link, 1, "ali"), kBusy);

    int n = 0;
    port.script = [&](const std::string&) {
        // Only the first command draws SYNB, SYNA and the answer, and LoadPlu reads past the busy
        // status.
        return ++n == 1 ? std::vector<std::string>{"SYNB", "SYNA", "RLOA,@B,N1"} : std::vector<std::string>{};
    };
    EXPECT_EQ(LoadPlu(link, "123", "\xE7" "ay", 1.5, 10), kOk);
    // The price 1.5 goes out as P2, the byte 0xE7 goes out as 'c', and the other letters are
    // upper-cased.
    EXPECT_EQ(port.written.back(), "LOAD,@B,N1,P2,:cAY,C123,R10");
}

TEST_F(LinkCoreTest, StaleInputIsDiscardedBeforeACommand)
{
    // Replies queued before the command are dropped, so only the SYNB counts and the stale RLOA is
    // never taken.
    port.queue = {"RLOA,@O,N9", "SYNA"};
    port.script = [](const std::string&) { return std::vector<std::string>{"SYNB"}; };
    EXPECT_EQ(LoadOperator(link, 1, "ali"), kBusy); // the stale RLOA was not taken as the answer
}

// A ready status read while the answer is awaited sends the command again,
// but only once nothing more is waiting, and the re-send keeps what has
// already arrived: an answer right behind the status is taken, with no
// second request that would draw a second answer.
TEST_F(LinkCoreTest, ReadyStatusResendsOnlyWhenNothingElseIsWaiting)
{
    struct Case {
        const char* what;
        std::vector<std::string> answer; // what the register sends for each request
        int requests;
    };
    const Case cases[] = {
        {"answer right behind the status", {"SYNA", "RLOA,@O,N1,X0001"}, 1},
        {"status alone, answer to the re-send", {"SYNA"}, 2},
    };
    for (const Case& c : cases) {
        port.written.clear();
        port.queue.clear();
        int sent = 0;
        port.script = [&](const std::string&) {
            ++sent;
            // The first request draws the case's answer, and any re-send draws a different answer.
            return sent == 1 ? c.answer : std::vector<std::string>{"RLOA,@O,N1,X0002"};
        };
        EXPECT_EQ(LoadOperator(link, 1, "ali"), kOk) << c.what;
        EXPECT_EQ(CountWritten("LOAD,@O,N1,:ALI"), c.requests) << c.what;
        // An empty queue shows no answer was left unread.
        EXPECT_TRUE(port.queue.empty()) << c.what;
    }

    // The same in the PLU dump: the record behind the status is written once.
    port.written.clear();
    port.queue.clear();
    port.script = [](const std::string& command) {
        if (command == "DUMP,@B,N1")
            return std::vector<std::string>{"SYNA", "RDUM,@B,N1,:CAY,C1,P1,R1,Z0,X0001", "SYNA"};
        // Any later DUMP draws error 302, after which GetPlu still returns kOk.
        return std::vector<std::string>{"ERRO,C302,X0002"};
    };
    char name[] = "/tmp/ecrplu-XXXXXX";
    // mkstemp creates the file, and its descriptor is closed because GetPlu opens the file by
    // name.
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(GetPlu(link, name), kOk);
    EXPECT_EQ(CountWritten("DUMP,@B,N1"), 1);
    std::remove(name);
}

TEST_F(LinkCoreTest, DumpAnswersAreMatchedToTheRecordAsked)
{
    port.script = [](const std::string& command) {
        // The N2 record arrives first and must be passed over for the N3 record that was asked
        // for.
        if (command == "DUMP,@R,N3")
            return std::vector<std::string>{"RDUM,@R,N2,:OLD,P1,G1,F0,B0,V0,M0,Z0,X0001",
                                            "RDUM,@R,N3,:SjT,P2.5,G1,F0,B1,V2,M100,Z0,X0002"};
        return std::vector<std::string>{};
    };
    char buffer[256] = "untouched";
    EXPECT_EQ(GetDepartment(link, 3, buffer), kOk);
    // The 'j' of "SjT" comes back as the byte 0xDC, and the fields follow the number, separated by
    // commas.
    EXPECT_STREQ(buffer, "3,S\xDCT,2.5,1,0,1,2,100");
}

TEST_F(LinkCoreTest, ReadResultsAndBufferRules)
{
    port.script = [](const std::string& command) {
        if (command == "DUMP,@R,N4")
            return std::vector<std::string>{"ERRO,C302,X1"};
        if (command == "DUMP,@O,N2")
            return std::vector<std::string>{"RDUM,@O,N2,:" + std::string(80, 'A') + ",Z0,X0001"};
        return std::vector<std::string>{};
    };
    char buffer[256] = "untouched";
    // An error reply leaves the buffer as it was.
    EXPECT_EQ(GetDepartment(link, 4, buffer), kBadReply);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(GetDepartment(link, 11, buffer), kBadNumber);
    // A null buffer gives kBadText.
    EXPECT_EQ(GetDepartment(link, 1, nullptr), kBadText);
    EXPECT_EQ(GetModifier(link, 9, buffer), kBadNumber);
    // After the out-of-range numbers the buffer holds an empty text, unlike after the error reply.
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(GetOperator(link, 2, buffer), kOk);
    // An 80-character name is copied whole.
    EXPECT_EQ(std::string(buffer), "2," + std::string(80, 'A'));
}

TEST_F(LinkCoreTest, PluCountCapsAndCountsErrorsLikeAnyOther)
{
    port.script = [](const std::string&) { return std::vector<std::string>{"RDUM,@Z,N5,N30000,Z0,X0001"}; };
    // A count of 30000 gives 0, while 12 is returned as is.
    EXPECT_EQ(GetPluNumber(link), 0);
    port.script = [](const std::string&) { return std::vector<std::string>{"RDUM,@Z,N5,N12,Z0,X0001"}; };
    EXPECT_EQ(GetPluNumber(link), 12);
    port.written.clear();
    port.script = [](const std::string&) { return std::vector<std::string>{"ERRO,C302,X1"}; };
    // An error reply counts like any other: five sends, then its number 302 is returned.
    EXPECT_EQ(GetPluNumber(link), 302);
    EXPECT_EQ(CountWritten("DUMP,@Z,N5"), 5);
}

TEST_F(LinkCoreTest, DeleteOfAnUnknownPlu)
{
    port.script = [](const std::string&) { return std::vector<std::string>{"ERRO,C300,X1"}; };
    // Error 300 maps to kUnknownPlu.
    EXPECT_EQ(DeletePlu(link, "123"), kUnknownPlu);
    EXPECT_EQ(port.written.back(), "LOAD,@B,N1,C123,K1");
    // A 15-digit barcode gives kBadText.
    EXPECT_EQ(DeletePlu(link, "123456789012345"), kBadText);
}

TEST_F(LinkCoreTest, ArgumentChecksComeBeforeAnythingIsSent)
{
    EXPECT_EQ(LoadPlu(link, "1", "A", 0.4, 1), kBadNumber);
    // With department 0 and a 17-character name the number error wins, so numbers are checked
    // before the name.
    EXPECT_EQ(LoadPlu(link, "1", std::string(17, 'A').c_str(), 1, 0), kBadNumber);
    EXPECT_EQ(LoadPlu(link, "1", std::string(17, 'A').c_str(), 1, 1), kBadText);
    EXPECT_EQ(LoadPlu(link, "123456789012345", "A", 1, 1), kBadText);
    EXPECT_EQ(LoadPlu(link, "1", "\xE7" "ay, \xFE" "eker", 1, 1), kBadText);
    EXPECT_EQ(LoadPlu(link, "1,2", "A", 1, 1), kBadText);
    EXPECT_EQ(LoadPlu(link, nullptr, "A", 1, 1), kBadText);
    EXPECT_EQ(LoadPlu(link, "1", "A", std::nan(""), 1), kBadNumber);
    EXPECT_EQ(LoadDepartment(link, 0, std::string(16, 'A').c_str(), 1, 1, 0, 0, 0, 0), kBadText);
    const std::int32_t badVat[][6] = {{18, 8, 8, 0, 1, 2}, {99, 8, 1, 0, 2, 3}, {-1, 8, 1, 0, 2, 3}};
    for (const auto& rates : badVat)
        EXPECT_EQ(LoadVat(link, rates), kBadNumber);
    const char* names[5] = {"A", "B", "", "D", "E"};
    // An empty third name fails the whole group.
    EXPECT_EQ(LoadGroup(link, names), kBadText);
    EXPECT_EQ(LoadMessage(link, 10, "ABC"), kBadNumber);
    EXPECT_EQ(LoadMessage(link, 1, std::string(33, 'A').c_str()), kBadText);
    EXPECT_EQ(LoadModifier(link, 1, 0, 0, 10, 5), kBadNumber);
    EXPECT_EQ(LoadModifier(link, 9, 0, 0, 1, 5), kBadNumber);
    EXPECT_EQ(LoadCurrency(link, 1, "EURO", 4, 1, 1), kBadNumber);
    EXPECT_EQ(DisplayMsgExport(link, "A\tB"), kBadText);
    EXPECT_EQ(DisplayMsgExport(link, std::string(94, 'A').c_str()), kBadText);
    // Every refused call returned before writing anything to the port.
    EXPECT_TRUE(port.written.empty());
}

TEST_F(LinkCoreTest, UnlockAnswersTheChallenge)
{
    port.script = [](const std::string& command) {
        // The DUMP reply carries the challenge in its S field, and the following LOAD must carry
        // the matching response.
        if (command == "DUMP,@G,N1")
            return std::vector<std::string>{"RDUM,@G,N1,S4711,Z0,X0001", "SYNA"};
        if (command.rfind("LOAD,@G,N1,S", 0) == 0)
            return std::vector<std::string>{"RLOA,@G,N1,X0002"};
        return std::vector<std::string>{};
    };
    ASSERT_EQ(link.Unlock(), kOk);
    EXPECT_EQ(port.written.back(), "LOAD,@G,N1,S49305");
}

TEST_F(LinkCoreTest, ReportCollectsPrintedLines)
{
    std::map<std::string, std::vector<std::string>> answers = {
        {"DUMP,@G,N1", {"RDUM,@G,N1,S1,Z0,X0001", "SYNA"}},
        {"LOAD,@G,N1,S18", {"RLOA,@G,N1,X0002", "SYNA"}},
        {"DUMP,@Z,N11", {"RDUM,@Z,N11,K5,Z0,X0003", "SYNA"}},
        {"FUNC,N1", {"PRNO,:X RAPORU,X0004", "PRNO,:Fef NO 1,X0005", "SYNA"}},
    };
    // operator[] gives unknown commands an empty reply list, and capturing by reference lets later
    // changes to answers take effect.
    port.script = [&](const std::string& command) { return answers[command]; };
    ReportStore store;
    char* report = nullptr;
    ASSERT_EQ(GetXRep(link, store, &report), kOk);
    // Printed lines are joined, each ended by '\r', and "Fef" comes back as F, 0xDD, 0xDE.
    EXPECT_STREQ(report, "X RAPORU\rF\xDD\xDE NO 1\r");

    answers["DUMP,@Z,N11"] = {"RDUM,@Z,N11,K2,Z0,X0003", "SYNA"};
    char* untouched = nullptr;
    // A K2 in place of K5 gives kWrongKey and leaves the out pointer null.
    EXPECT_EQ(GetXRep(link, store, &untouched), kWrongKey);
    EXPECT_EQ(untouched, nullptr);
    EXPECT_EQ(GetModeReport(link, store, ModeReport::SCasiyer, 0, &untouched), kBadReply);
    ASSERT_NE(untouched, nullptr);
    // A bad reply still hands back an empty text.
    EXPECT_STREQ(untouched, "");
    // Texts kept by the store stay valid across later reports.
    EXPECT_STREQ(report, "X RAPORU\rF\xDD\xDE NO 1\r"); // earlier texts stay valid
}

TEST_F(LinkCoreTest, ClearSalesEndsWhenTheRegisterStaysBusy)
{
    // A register that answers SYNB forever ends ClearSales with kBusy instead of waiting on.
    port.endlessMessage = "SYNB";
    EXPECT_EQ(ClearSales(link), kBusy);
    port.endlessMessage.clear();
    port.script = [](const std::string&) { return std::vector<std::string>{"SYNB", "SYNA"}; };
    EXPECT_EQ(ClearSales(link), kOk);
    // Once SYNA follows the busy status, ClearSales succeeds and its last command is BLKC,@B.
    EXPECT_EQ(port.written.back(), "BLKC,@B");
}
