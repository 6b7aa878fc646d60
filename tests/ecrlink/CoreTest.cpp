// The link core: ready and busy, connection test, clearing errors, the
// display, and the command exchange against a register that misbehaves.
#include "HostFixture.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <chrono>
#include <thread>

using namespace host;
using namespace simreg;
using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

namespace {
// The last command sent by ClearError and by every recovery below.
const std::string kWaitText = "DISP,:LjTFEN BEKLEYeN";   // "LÜTFEN BEKLEYİN" on the register
}

TEST_F(HostTest, PosBusyReadsReady)
{
    Open();
    Ready();
    // Only the low byte of each result is checked.
    EXPECT_EQ(api.PosBusy1() & 0xFF, 0);
    EXPECT_EQ(api.PosBusy() & 0xFF, 0);
}

TEST_F(HostTest, PosBusyReadsBusyAndSilence)
{
    Open();
    // Three busy statuses in a row.
    reg.SendRaw(Frame("SYNB") + Frame("SYNB") + Frame("SYNB"));
    reg.WaitIdle(1s);
    EXPECT_EQ(api.PosBusy1() & 0xFF, 1);
    EXPECT_EQ(api.PosBusy() & 0xFF, 1);
    // Once the register falls silent, the last status seen is still reported.
    reg.SetSilent(true);
    std::this_thread::sleep_for(300ms);   // the poll thread drains the rest
    EXPECT_EQ(api.PosBusy1() & 0xFF, 1);
}

// Each answer of the connection test in a fresh process, so no message of
// one case is left on the line for the next.
TEST_F(HostTest, ConnectionTestSeesReady)
{
    Open();
    Ready();
    EXPECT_EQ(api.ConnectionTest(), 0);
}

TEST_F(HostTest, ConnectionTestSeesBusy)
{
    Open();
    reg.SendRaw(Frame("SYNB") + Frame("SYNB") + Frame("SYNB"));
    reg.WaitIdle(1s);
    // -23 means the register reported busy; the next test shows -24 both for silence and for
    // messages that are not a status.
    EXPECT_EQ(api.ConnectionTest(), -23);
}

TEST_F(HostTest, ConnectionTestSeesNoConnection)
{
    Open();
    EXPECT_EQ(api.ConnectionTest(), -24);   // silent line
    reg.SendRaw(Frame("RLOA,@O,N1,X0000") + Frame("RLOA,@O,N1,X0000") + Frame("RLOA,@O,N1,X0000"));
    reg.WaitIdle(1s);
    EXPECT_EQ(api.ConnectionTest(), -24);   // a message that is no status
    // ConnectionTest only listens; it sends no command.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(HostTest, ClearErrorSendsCleaAndShowsTheWaitText)
{
    Open();
    Ready();
    EXPECT_EQ(api.ClearError(), 0);
    // The wait text gets no answer, so ClearError can return before the register has recorded it;
    // the test waits for both commands first.
    reg.WaitForCommands(2, 1s);   // the display text is the last thing sent, unanswered
    EXPECT_EQ(Sent(), (Strings{"CLEA", kWaitText}));
}

TEST_F(HostTest, DisplayMsgUpperCasesAndEncodesTurkishLetters)
{
    Open();
    struct Case { const char* text; const char* sent; } cases[] = {
        {"\xFD\xFE\xFDk", "DISP,:efeK"},                       // ışık
        {"\xE7\xF0\xF6\xFC\xC7\xD0\xD6\xDC\xDD\xDE", "DISP,:cdbjcdbjef"},
        {"Fiyat: 12.50", "DISP,:FIYAT: 12.50"},
    };
    for (const Case& c : cases) {
        // Cleared each round so that Sent holds just this case's command.
        reg.ClearCommands();
        Ready();
        // Plain letters are upper-cased, and digits, spaces and punctuation other than commas pass
        // unchanged.
        EXPECT_EQ(api.DisplayMsg(c.text), 0) << c.sent;
        reg.WaitForCommands(1, 1s);
        EXPECT_EQ(Sent(), Strings{c.sent});
    }
}

TEST_F(HostTest, DisplayMsgShowsACommaAsABlank)
{
    Open();
    Ready();
    // The comma separates protocol fields, so it cannot appear inside the text.
    EXPECT_EQ(api.DisplayMsg("a,b"), 0);
    reg.WaitForCommands(1, 1s);
    EXPECT_EQ(Sent(), Strings{"DISP,:A B"});
}

TEST_F(HostTest, DisplayMsgGivesUpWhenTheRegisterStaysBusy)
{
    Open();
    // A busy status every 20 ms keeps the register busy, so DisplayMsg gives up without sending
    // anything.
    reg.SetHeartbeat(20, "SYNB");
    EXPECT_EQ(api.DisplayMsg("A"), -20);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(HostTest, SetTurkishSendsTheAnswerRecord)
{
    Open();
    Ready();
    EXPECT_EQ(api.SetTurkish(), 0);
    reg.WaitForCommands(1, 1s);
    ASSERT_EQ(Sent().size(), 1u);
    // The answer record starts with "PLUA,N1,P" and is 31 characters long.
    EXPECT_EQ(Sent()[0].substr(0, 9), "PLUA,N1,P");
    EXPECT_EQ(Sent()[0].size(), 31u);
}

TEST_F(HostTest, ErrorOfTheRecoveryListClearsTheRegisterFirst)
{
    Open();
    // Error 3 is on the recovery list, so CLEA and the wait text go out before the load is sent
    // again and succeeds.
    reg.AddRule(Rule{"LOAD,@O", 1, {Msg("ERRO,C3,X0000"), Msg("SYNA")}, false, {}});
    EXPECT_EQ(api.LoadOperator(1, "ali"), 0);
    EXPECT_EQ(Sent(), (Strings{"LOAD,@O,N1,:ALI", "CLEA", kWaitText, "LOAD,@O,N1,:ALI"}));
}

TEST_F(HostTest, EveryErrorOfTheRecoveryListClearsTheRegister)
{
    Open();
    for (int error : {10, 55, 92}) {
        reg.ClearCommands();
        reg.AddRule(Rule{"LOAD,@O", 1, {Msg("ERRO,C" + std::to_string(error) + ",X0000"), Msg("SYNA")}, false, {}});
        EXPECT_EQ(api.LoadOperator(1, "ali"), 0) << error;
        EXPECT_EQ(Sent(), (Strings{"LOAD,@O,N1,:ALI", "CLEA", kWaitText, "LOAD,@O,N1,:ALI"})) << error;
    }
}

TEST_F(HostTest, ErrorsOutsideTheRecoveryListAreOnlyCounted)
{
    Open();
    // Errors 31, 300 and 1 each count as one failed try and cause a re-send; the fourth send
    // succeeds.
    for (int error : {31, 300, 1})
        reg.AddRule(ErrorReply("LOAD,@O", error));
    EXPECT_EQ(api.LoadOperator(1, "ali"), 0);
    EXPECT_EQ(Sent(), Strings(4, "LOAD,@O,N1,:ALI"));
}

TEST_F(HostTest, FifthErrorReplyEndsTheExchangeWithItsNumber)
{
    Open();
    // Four error 9 replies, then error 7. The fifth failure ends the exchange with its own number,
    // and no sixth send follows.
    reg.AddRule(ErrorReply("LOAD,@O", 9, 4));
    reg.AddRule(ErrorReply("LOAD,@O", 7));
    EXPECT_EQ(api.LoadOperator(1, "ali"), 7);
    EXPECT_EQ(Sent(), Strings(5, "LOAD,@O,N1,:ALI"));
}

TEST_F(HostTest, ErrorNumberZeroOrUnreadableIsNoSuccess)
{
    Open();
    // An error number of 0, letters after C, or nothing after C all count as failures, ending in
    // -1 after five sends.
    const std::vector<std::string> replies = {"ERRO,C0,X0000", "ERRO,CAB,X0000", "ERRO,C"};
    for (const std::string& reply : replies) {
        reg.ClearCommands();
        reg.AddRule(AnswerWith("LOAD,@O", {reply}, 5));
        EXPECT_EQ(api.LoadOperator(1, "ali"), -1) << reply;
        EXPECT_EQ(Sent().size(), 5u) << reply;
    }
}

TEST_F(HostTest, BusyAnswerEndsAPlainLoad)
{
    Open();
    // A busy reply to a plain load ends it at once with -20, without a re-send.
    reg.AddRule(AnswerWith("LOAD,@O", {"SYNB"}));
    EXPECT_EQ(api.LoadOperator(1, "ali"), -20);
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(HostTest, LoadPluWaitsWhileTheRegisterIsBusy)
{
    Open();
    // Busy, then ready after 150 ms: the load waits while busy and is sent once more on ready.
    reg.AddRule(Rule{"LOAD,@B", 1, {Msg("SYNB"), Msg("SYNA", 150), Msg("SYNA", 150)}, false, {}});
    EXPECT_EQ(api.LoadPLU("123", "ali", 100, 1), 0);
    EXPECT_EQ(Sent(), Strings(2, "LOAD,@B,N1,P100,:ALI,C123,R1"));
}

TEST_F(HostTest, DroppedCommandIsSentAgainOnReady)
{
    Open();
    // The first send gets no answer; the register's next ready status triggers the re-send, and
    // the record is stored.
    reg.AddRule(Dropped("LOAD,@O"));
    EXPECT_EQ(api.LoadOperator(2, "ali"), 0);
    EXPECT_EQ(Sent(), Strings(2, "LOAD,@O,N2,:ALI"));
    EXPECT_TRUE(reg.GetRecord('O', 2));
}

TEST_F(HostTest, GarbageOnTheLineIsIgnored)
{
    Open();
    reg.AddRule(Rule{"", 100, {Raw(Garbage())}, true, {Raw(Garbage())}});
    EXPECT_EQ(api.LoadOperator(3, "ali"), 0);
    HostBuffer buf;
    EXPECT_EQ(api.GetOperator(3, buf.data()), 0);
    EXPECT_EQ(buf.text(), "3,ALI");
    // Garbage causes no extra commands: exactly one load and one dump.
    EXPECT_EQ(Sent(), (Strings{"LOAD,@O,N3,:ALI", "DUMP,@O,N3"}));
    EXPECT_EQ(reg.BadFrames(), 0);
}

TEST_F(HostTest, StaleMessagesAreDiscardedBeforeACommand)
{
    Open();
    reg.AddRule(ErrorReply("LOAD,@O", 7, 5));
    // These stale statuses and the unrelated reply are already waiting before the load. Only
    // exactly five sends ending with error 7 show that none of them was taken as an answer.
    reg.SendRaw(Frame("SYNA") + Frame("RLOA,@O,N1,X0000") + Frame("SYNA") + Frame("SYNA"));
    reg.WaitIdle(1s);
    EXPECT_EQ(api.LoadOperator(1, "ali"), 7);
    EXPECT_EQ(Sent(), Strings(5, "LOAD,@O,N1,:ALI"));
}

TEST_F(HostTest, PollThreadNeverTakesAReplyAnExportWaitsFor)
{
    Open();
    reg.SetRecord('O', 1, ":ALI");
    std::atomic<bool> done{false};
    // PLUE messages arrive every 2 ms while 100 GetOperator calls run. Each call must get its own
    // reply, and exactly 100 dumps must go out, so no reply is ever taken by the poll thread.
    std::thread requests([&] {
        while (!done) {
            reg.Send("PLUE");
            std::this_thread::sleep_for(2ms);
        }
    });
    int failures = 0;
    for (int i = 0; i < 100; ++i) {
        HostBuffer buf;
        if (api.GetOperator(1, buf.data()) != 0 || buf.text() != "1,ALI") ++failures;
    }
    done = true;
    requests.join();
    EXPECT_EQ(failures, 0);
    int dumps = 0;
    for (const std::string& c : Sent()) dumps += c == "DUMP,@O,N1";
    EXPECT_EQ(dumps, 100);
}

TEST_F(HostTest, SilentRegisterEndsTheExchangeWith20)
{
    Open();
    reg.SetSilent(true);
    EXPECT_EQ(api.LoadOperator(1, "ali"), -20);
    EXPECT_EQ(Sent(), Strings{"LOAD,@O,N1,:ALI"});
}

TEST_F(HostTest, ExchangeKeepsGoingWhileTheRegisterTalks)
{
    // Status messages every 40 ms never let the 5 s time-out pass; a
    // re-send on each SYNA is the protocol's answer to a lost command.
    Open();
    // A ready status every 40 ms, while the rule leaves the first three loads unanswered, so at
    // least four sends are needed.
    reg.SetHeartbeat(40);
    reg.AddRule(Rule{"LOAD,@O", 3, {}, false, {}});
    EXPECT_EQ(api.LoadOperator(1, "ali"), 0);
    EXPECT_GE(Sent().size(), 4u);
}

// A register that answers a command with nothing but its ready status gets
// that command 50 more times, then the export gives up with -20 (it used to
// re-send for as long as the register kept answering).
TEST_F(HostTest, ReadyStatusAsTheOnlyAnswerEndsAfterFiftyResends)
{
    // The same check runs on a plain load and on the PLU export.
    struct Case {
        const char* what;
        std::string prefix;
        std::function<int(const Api&)> call;
    } const cases[] = {
        {"load", "LOAD,@O", [](const Api& a) { return a.LoadOperator(1, "ali"); }},
        {"PLU export", "DUMP,@B", [this](const Api& a) { return a.GetPlu(Path("plu.txt").c_str()); }},
    };
    Open();
    for (const Case& c : cases) {
        reg.ClearCommands();
        // 60 is more than the 51 sends expected, so the rule never runs out before the export
        // gives up.
        reg.AddRule(Rule{c.prefix, 60, {Msg("SYNA")}, false, {}});
        EXPECT_EQ(c.call(api), -20) << c.what;
        const auto sent = Sent();
        // rfind(prefix, 0) == 0 is a starts-with test; 51 is the first send plus 50 re-sends.
        EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [&](const std::string& s) { return s.rfind(c.prefix, 0) == 0; }),
                  51)
            << c.what;
    }
}
