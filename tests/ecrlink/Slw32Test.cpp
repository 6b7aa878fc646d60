// The serial-link layer end to end on a pseudo-terminal: the test holds the
// master side, the layer opens the slave through RAVELINK_PORT<N>.
#include "ecrlink/Slw32.h"
#include "ecrlink/SlwFrame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// The port number the fixture points RAVELINK_PORT7 at.
constexpr int kPort = 7;

class Slw32Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // grantpt and unlockpt must succeed before the slave named by ptsname can be opened.
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(m_master, 0);
        ASSERT_EQ(grantpt(m_master), 0);
        ASSERT_EQ(unlockpt(m_master), 0);
        // The layer reads the device path for port 7 from this variable.
        setenv("RAVELINK_PORT7", ptsname(m_master), 1);
    }
    void TearDown() override
    {
        // Closing the layer's port first keeps a port opened by one test from carrying into the
        // next.
        SLW32Close(kPort);
        unsetenv("RAVELINK_PORT7");
        if (m_master >= 0)
            close(m_master);
    }

    void OpenPort()
    {
        // InitCom must come before Open: 9600 baud, no parity, 8 data bits, 1 stop bit.
        ASSERT_EQ(SLW32InitCom(kPort, 9600, 'N', 8, 1), 0);
        ASSERT_EQ(SLW32Open(kPort), 0);
    }

    // Bytes written to the master arrive as input on the layer's slave side.
    void Put(const std::string& bytes) { ASSERT_EQ(write(m_master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    // Reads what the layer wrote, waiting up to a second for `count` bytes.
    std::string Take(std::size_t count)
    {
        std::string out;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (out.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd p{m_master, POLLIN, 0};
            // Polls in 50 ms steps and may return fewer than count bytes once the second is up.
            if (poll(&p, 1, 50) > 0) {
                char buf[256];
                const ssize_t n = read(m_master, buf, sizeof buf);
                if (n > 0)
                    out.append(buf, static_cast<std::size_t>(n));
            }
        }
        return out;
    }

    // Reads one message, waiting up to a second for it to arrive.
    int ReadMessage(std::string& message)
    {
        char buffer[kSlwReadBuffer];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        int rc;
        // kSlwNothingWaiting means no whole message yet; any other code ends the wait.
        while ((rc = SLW32Read(kPort, buffer)) == kSlwNothingWaiting && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The buffer is read only on success.
        if (rc == 0)
            message = buffer;
        return rc;
    }

    int m_master = -1;
};

} // namespace

TEST_F(Slw32Test, WritesOneFramePerMessage)
{
    OpenPort();
    EXPECT_EQ(SLW32Write(kPort, "LOAD,@O,N1,:ALI"), 0);
    const std::string expected = slw::EncodeFrame("LOAD,@O,N1,:ALI");
    EXPECT_EQ(Take(expected.size()), expected);
}

TEST_F(Slw32Test, ReadsWholeMessagesInOrderAndSkipsBadFrames)
{
    OpenPort();
    char buffer[kSlwReadBuffer];
    // Nothing has been written yet, so the read reports nothing waiting.
    EXPECT_EQ(SLW32Read(kPort, buffer), kSlwNothingWaiting);
    const std::string good1 = slw::EncodeFrame("RLOA,@O,N1,X0001");
    const std::string good2 = slw::EncodeFrame("SYNA");
    // Noise, then the first part of a frame that is split across two writes.
    Put("noise" + good1.substr(0, 5));
    // The unframed SYNA carries checksum 00 instead of 05 and must be skipped.
    Put(good1.substr(5) + "\x02" "SYNA\x03" "00" + good2);
    std::string message;
    ASSERT_EQ(ReadMessage(message), 0);
    EXPECT_EQ(message, "RLOA,@O,N1,X0001");
    ASSERT_EQ(ReadMessage(message), 0);
    EXPECT_EQ(message, "SYNA");
    // Exactly two messages come out.
    EXPECT_EQ(SLW32Read(kPort, buffer), kSlwNothingWaiting);
}

TEST_F(Slw32Test, ResultCodes)
{
    char buffer[kSlwReadBuffer];
    // Port 0 is refused, and so are an unlisted rate and parity X.
    EXPECT_EQ(SLW32InitCom(0, 9600, 'N', 8, 1), kSlwBadPort);
    EXPECT_EQ(SLW32InitCom(kPort, 1234, 'N', 8, 1), kSlwBadSettings);
    EXPECT_EQ(SLW32InitCom(kPort, 9600, 'X', 8, 1), kSlwBadSettings);
    // Port 8 was never initialised.
    EXPECT_EQ(SLW32Open(kPort + 1), kSlwNotInitialised);
    EXPECT_EQ(SLW32Write(kPort, "SYNA"), kSlwNotOpen);
    EXPECT_EQ(SLW32Read(kPort, buffer), kSlwNotOpen);
    EXPECT_EQ(SLW32Close(kPort), kSlwNotOpen);

    OpenPort();
    // Empty, 100-byte, CR-containing and null messages are refused.
    EXPECT_EQ(SLW32Write(kPort, ""), kSlwBadMessage);
    EXPECT_EQ(SLW32Write(kPort, std::string(100, 'A').c_str()), kSlwBadMessage);
    EXPECT_EQ(SLW32Write(kPort, "A\rB"), kSlwBadMessage);
    EXPECT_EQ(SLW32Write(kPort, nullptr), kSlwBadMessage);
    EXPECT_EQ(SLW32Close(kPort), 0);
    // A second close reports the port as not open.
    EXPECT_EQ(SLW32Close(kPort), kSlwNotOpen);
}

TEST_F(Slw32Test, DevicesThatCannotServe)
{
    setenv("RAVELINK_PORT7", "/nonexistent/tty", 1);
    EXPECT_EQ(SLW32InitCom(kPort, 9600, 'N', 8, 1), kSlwCannotOpen);
    setenv("RAVELINK_PORT7", "/dev/null", 1);
    // /dev/null opens but is not a terminal.
    EXPECT_EQ(SLW32InitCom(kPort, 9600, 'N', 8, 1), kSlwNotSerial);
}

TEST_F(Slw32Test, StaleInputIsDroppedWhenThePortOpens)
{
    ASSERT_EQ(SLW32InitCom(kPort, 9600, 'N', 8, 1), 0);
    Put(slw::EncodeFrame("SYNA"));
    // Gives the frame time to reach the slave before Open drops it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(SLW32Open(kPort), 0);
    char buffer[kSlwReadBuffer];
    EXPECT_EQ(SLW32Read(kPort, buffer), kSlwNothingWaiting);
}

TEST_F(Slw32Test, HangUpIsAReadFailure)
{
    OpenPort();
    // Closing the master hangs up the slave, and the read must fail rather than report nothing
    // waiting.
    close(m_master);
    m_master = -1;
    char buffer[kSlwReadBuffer];
    EXPECT_EQ(SLW32Read(kPort, buffer), kSlwReadFailed);
}
