// The Qt driver of a record conversation over the test transport: writes
// reach the link in order, deadlines are met on the event loop and never
// early, a write the link refuses ends the conversation, and an owner may
// start again from inside the ending.
#include "protocol/ConversationDriver.h"
#include "protocol/RecordTransport.h"

#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QObject>
#include <gtest/gtest.h>

using namespace conversation;
using namespace std::chrono_literals;

namespace {

// The test transport: every write stamped with the driver's clock; the
// test plays the scale by calling Arrive.
class TestTransport : public RecordTransport {
public:
    struct Written {
        QByteArray bytes;
        Time at;
    };
    bool Write(const QByteArray& bytes, std::chrono::nanoseconds) override
    {
        if (!up)
            return false;
        written.push_back({bytes, ConversationDriver::Now()});
        return true;
    }
    bool IsConnected() const override { return up; }
    void Arrive(const QByteArray& bytes) { onArrived(bytes); }

    bool up = true;
    std::vector<Written> written;
};

std::unique_ptr<RecordConversation> Send(int records, Span timeout = 30s, std::vector<RecordKind> more = {})
{
    RecordKind kind;
    kind.count = records;
    kind.build = [](int k) { return BuiltRecord{"rec" + QByteArray::number(k), {}}; };
    std::vector<RecordKind> kinds{kind};
    for (RecordKind& k : more)
        kinds.push_back(std::move(k));
    return std::make_unique<RecordConversation>(NetworkEngineLink(), Limits{3, timeout}, std::move(kinds));
}

struct Fixture {
    QObject owner;
    TestTransport link;
    ConversationDriver driver{&owner, link};
    std::vector<Ending> endings;
    Fixture()
    {
        driver.onEvent = [this](const Output& event) {
            if (event.type == Output::Type::Ended)
                endings.push_back(event.ending);
        };
    }
};

TEST(ConversationDriverTest, TheTimeOutIsMetOnTheEventLoopAndNeverEarly)
{
    Fixture f;
    QElapsedTimer clock;
    clock.start();
    f.driver.Run(Send(1, 50ms));
    ASSERT_TRUE(WaitUntil([&] { return !f.endings.empty(); }));
    EXPECT_GE(clock.nsecsElapsed(), 50'000'000);
    EXPECT_EQ(f.endings, std::vector<Ending>{Ending::TimedOut});
}

TEST(ConversationDriverTest, TheNextKindsEnqWaitsTenMillisecondsAfterTheEot)
{
    Fixture f;
    RecordKind second;
    second.count = 1;
    second.build = [](int) { return BuiltRecord{"two", {}}; };
    f.driver.Run(Send(1, 30s, {second}));
    f.link.Arrive("\x06"); // to the ENQ: rec0
    f.link.Arrive("\x06"); // to rec0: EOT, then the ENQ of the next kind
    ASSERT_TRUE(WaitUntil([&] { return f.link.written.size() == 4; }));
    EXPECT_EQ(f.link.written[2].bytes, QByteArray("\x04"));
    EXPECT_EQ(f.link.written[3].bytes, QByteArray("\x05"));
    EXPECT_GE(f.link.written[3].at - f.link.written[2].at, 10ms);
}

TEST(ConversationDriverTest, AWriteTheLinkRefusesEndsTheConversation)
{
    Fixture f;
    f.driver.Run(Send(2));
    f.link.up = false;
    f.link.Arrive("\x06");
    EXPECT_EQ(f.endings, std::vector<Ending>{Ending::LinkLost});
    EXPECT_FALSE(f.driver.Running());
}

TEST(ConversationDriverTest, TheOwnerMayStartAgainFromInsideTheEnding)
{
    Fixture f;
    int runs = 0;
    f.driver.onEvent = [&](const Output& event) {
        if (event.type == Output::Type::Ended && ++runs == 1)
            f.driver.Run(Send(1));
    };
    f.driver.Run(Send(0));
    f.link.Arrive("\x06"); // no records: the closing EOT, the ending, a new run
    ASSERT_EQ(f.link.written.size(), 3u);
    EXPECT_EQ(f.link.written[1].bytes, QByteArray("\x04"));
    EXPECT_EQ(f.link.written[2].bytes, QByteArray("\x05"));
    EXPECT_TRUE(f.driver.Running());
}

} // namespace
