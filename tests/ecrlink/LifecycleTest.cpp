// Loading, opening, closing and unloading the library with its poll thread.
#include "HostFixture.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <thread>

using namespace host;
using namespace std::chrono_literals;

TEST_F(HostTest, AllExportsResolveByNameAndInternalsStayHidden)
{
    for (const char* name : kExportNames) EXPECT_NE(dlsym(lib, name), nullptr) << name;
    // These internal names must not resolve from the loaded library.
    for (const char* name : {"ExchangeCommand", "WaitForReply", "UnlockSession", "EncodeRegisterText",
                             "DecodeRegisterText", "PollTimerProc", "SLW32Read", "SLW32Write"})
        EXPECT_EQ(dlsym(lib, name), nullptr) << name;
}

TEST_F(HostTest, VersionNeedsNoPort)
{
    // GetVersion is called without any OpenCom first.
    EXPECT_STREQ(api.GetVersion(), "1.0.1.738");
}

TEST_F(HostTest, OpenTwiceIsRefusedAndCloseTwiceToo)
{
    Open();
    EXPECT_EQ(reg.SlaveOpenCount(), 1);
    // A second open returns -3 without opening the register's pty again.
    EXPECT_EQ(api.OpenCom(1), -3);
    EXPECT_EQ(reg.SlaveOpenCount(), 1);
    EXPECT_EQ(api.CloseCom(1), 0);
    EXPECT_EQ(reg.SlaveOpenCount(), 0);
    // Closing an already closed port returns -2, and a later Open still works.
    EXPECT_EQ(api.CloseCom(1), -2);
    Open();
    HostBuffer buf;
    reg.SetRecord('O', 1, ":ALI");
    EXPECT_EQ(api.GetOperator(1, buf.data()), 0);
    EXPECT_EQ(buf.text(), "1,ALI");
}

TEST_F(HostTest, PortThatCannotOpenPassesItsCodeAndStaysClosed)
{
    setenv("RAVELINK_PORT2", "/nonexistent/ttyQEL", 1);
    const int code = api.OpenCom(2);
    // The code from the failed open is passed through, so it matches none of the library's own
    // codes.
    EXPECT_EQ(std::count(std::begin(kLibraryCodes), std::end(kLibraryCodes), code), 0) << code;
    // Getting -2 on a load shows the library stayed closed after the failed open.
    EXPECT_EQ(api.LoadPLU("1", "A", 100, 1), -2);
    EXPECT_EQ(api.CloseCom(2), -2);
    Open();
    // Opening port 1 afterwards sends nothing to the register.
    EXPECT_TRUE(Sent().empty());
}

// A failing line gives the header's codes, which a register's error number
// (always positive) or a library code never equals.
TEST_F(HostTest, LineFailuresGiveTheHeadersLinkCodes)
{
    WriteFile(Path("plain.txt"), "not a terminal");
    struct Case {
        const char* what;
        int port;
        const char* device;
        int code;
    } const cases[] = {
        {"port 0", 0, nullptr, RAVELINK_LINK_BAD_PORT},
        {"port 256", 256, nullptr, RAVELINK_LINK_BAD_PORT},
        {"missing device", 2, "/nonexistent/ttyQEL", RAVELINK_LINK_CANNOT_OPEN},
        {"plain file", 3, "plain.txt", RAVELINK_LINK_NOT_SERIAL},
    };
    for (const Case& c : cases) {
        if (c.device) {
            // Relative device names resolve inside the test folder.
            const std::string device = c.device[0] == '/' ? c.device : Path(c.device);
            setenv(("RAVELINK_PORT" + std::to_string(c.port)).c_str(), device.c_str(), 1);
        }
        const int code = api.OpenCom(c.port);
        EXPECT_EQ(code, c.code) << c.what;
        // Every link code lies between -109 and -101.
        EXPECT_LE(code, -101) << c.what;
        EXPECT_GE(code, -109) << c.what;
    }
    Open();
    // Port 2 was never opened, so closing it while port 1 is open gives the not-open link code.
    EXPECT_EQ(api.CloseCom(2), RAVELINK_LINK_NOT_OPEN);
    // The register's own error number 1001 comes back unchanged, apart from them.
    reg.AddRule(simreg::ErrorReply("LOAD,@O", 1001, 5));
    EXPECT_EQ(api.LoadOperator(1, "ALI"), 1001);
}

TEST_F(HostTest, FailedCloseLeavesTheLibraryOpen)
{
    Open();
    const int code = api.CloseCom(2);   // a port that was never opened
    EXPECT_EQ(std::count(std::begin(kLibraryCodes), std::end(kLibraryCodes), code), 0) << code;
    EXPECT_EQ(reg.SlaveOpenCount(), 1);
    HostBuffer buf;
    reg.SetRecord('O', 1, ":ALI");
    EXPECT_EQ(api.GetOperator(1, buf.data()), 0);
    // The library is still open after the failed close, so a new open is refused with -3.
    EXPECT_EQ(api.OpenCom(1), -3);
    EXPECT_EQ(api.CloseCom(1), 0);
}

TEST_F(HostTest, CloseStopsThePollThread)
{
    const int before = ThreadCount();
    Open();
    reg.Send("PLUE");
    // A PLUA reply shows the poll thread is running before the close.
    ASSERT_TRUE(reg.WaitForCommand([](const std::string& c) { return c.rfind("PLUA", 0) == 0; }, 2s));
    EXPECT_EQ(api.CloseCom(1), 0);
    // Closing must end the poll thread, bringing the count back to its value before Open.
    EXPECT_EQ(ThreadCount(), before);
    reg.ClearCommands();
    reg.Send("PLUE");
    std::this_thread::sleep_for(300ms);   // a poll tick would have answered by now
    EXPECT_TRUE(Sent().empty());
}

TEST_F(HostTest, UnloadWithPortOpenClosesItAndStopsThePollThread)
{
    const int before = ThreadCount();
    Open();
    reg.Send("PLUE");
    ASSERT_TRUE(reg.WaitForCommand([](const std::string& c) { return c.rfind("PLUA", 0) == 0; }, 2s));
    // Unloading with the port still open closes the register's pty as well.
    Unload();
    EXPECT_EQ(reg.SlaveOpenCount(), 0);
    EXPECT_EQ(ThreadCount(), before);
    // Loading again must allow a fresh open.
    Load();
    Open();
    EXPECT_EQ(reg.SlaveOpenCount(), 1);
}

TEST_F(HostTest, PollThreadAnswersPlueBetweenExports)
{
    Open();
    reg.Send("PLUE");
    ASSERT_TRUE(reg.WaitForCommands(1, 2s));
    const std::string answer = Sent().at(0);
    // The answer is 31 characters: "PLUA,N1,P" (9), four digits, ",:" (2), fifteen letters and ";"
    // (1).
    ASSERT_EQ(answer.size(), 31u) << answer;
    EXPECT_EQ(answer.substr(0, 9), "PLUA,N1,P");
    EXPECT_TRUE(std::all_of(answer.begin() + 9, answer.begin() + 13, ::isdigit)) << answer;
    EXPECT_EQ(answer.substr(13, 2), ",:");
    EXPECT_TRUE(std::all_of(answer.begin() + 15, answer.begin() + 30, ::isalpha)) << answer;
    EXPECT_EQ(answer.back(), ';');
    // Other messages between exports are dropped, never answered.
    reg.Send("RDUM,@O,N1,:X,Z0,X0000");
    reg.Send("SYNB");
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Sent().size(), 1u);
    // No answer was sent, and no malformed frame reached the register.
    EXPECT_EQ(reg.BadFrames(), 0);
}

TEST_F(HostTest, CallsFromSeveralThreadsAreServedOneAtATime)
{
    Open();
    reg.SetRecord('O', 1, ":ALI");
    reg.SetRecord('O', 2, ":VELI");
    std::atomic<int> failures{0};
    auto worker = [&](int number, const char* expected) {
        // Each thread makes fifteen reads, counting a failure on a non-zero code or a wrong text.
        for (int i = 0; i < 15; ++i) {
            HostBuffer buf;
            if (api.GetOperator(number, buf.data()) != 0 || buf.text() != expected) ++failures;
        }
    };
    std::thread a(worker, 1, "1,ALI");
    std::thread b(worker, 2, "2,VELI");
    // A PLUE sent while both threads run makes the poll thread compete with the exports too.
    reg.Send("PLUE");
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    // Interleaved calls would show up as failed reads or malformed frames.
    EXPECT_EQ(reg.BadFrames(), 0);
}
