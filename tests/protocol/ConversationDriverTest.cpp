// The Qt driver of a record conversation over the test transport: writes
// reach the link in order, deadlines are met on the event loop and never
// early, a write the link refuses ends the conversation, an owner may
// start again from inside the ending, and nothing of a conversation runs
// inside its own step.
#include "protocol/ConversationDriver.h"
#include "protocol/RecordTransport.h"

#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QObject>
#include <gtest/gtest-spi.h>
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
    void HangUp()
    {
        up = false;
        onClosed();
    }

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

// Items asked for with "REQ"; a frame is STX, the item, ETX.
std::unique_ptr<RecordConversation> Receive(std::function<Verdict(const QByteArray&)> take, Span timeout)
{
    RecordKind kind;
    kind.direction = RecordKind::Direction::Receive;
    kind.request = [] { return BuiltRecord{"REQ", {}}; };
    kind.read = [](const QByteArray& bytes) {
        const int etx = int(bytes.indexOf('\x03'));
        return etx < 0 ? FrameRead{} : FrameRead{FrameRead::State::Whole, etx};
    };
    kind.take = std::move(take);
    return std::make_unique<RecordConversation>(NetworkWindowLink(), Limits{3, timeout}, std::vector<RecordKind>{kind});
}

struct Fixture {
    QObject owner;
    TestTransport link;
    ConversationDriver driver{&owner, link};
    std::vector<Ending> endings;
    Time endedAt{0};
    Fixture()
    {
        driver.onEvent = [this](const Output& event) {
            if (event.type == Output::Type::Ended) {
                endings.push_back(event.ending);
                endedAt = ConversationDriver::Now();
            }
        };
    }
    // Connected: the ENQ 10 ms on, its ACK, the request.
    void UpToTheRequest()
    {
        ASSERT_TRUE(WaitUntil([&] { return link.written.size() == 1; }));
        link.Arrive("\x06");
        ASSERT_EQ(link.written.size(), 2u);
        ASSERT_EQ(link.written[1].bytes, QByteArray("REQ"));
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

// A step that runs an event loop three times as long as the time-out (a
// box a clerk reads) is not ended inside: the time-out counts from the
// step's end, and the answer goes when the step has returned.
TEST(ConversationDriverTest, TheTimeOutNeverEndsAStepAndCountsFromItsEnd)
{
    constexpr int kTimeoutMs = 50;
    Fixture f;
    Time stepEnded{0};
    size_t endingsInStep = 1;
    f.driver.Run(Receive(
        [&](const QByteArray&) {
            HoldOpenFor(3 * kTimeoutMs);
            endingsInStep = f.endings.size();
            stepEnded = ConversationDriver::Now();
            return Answer::Ack;
        },
        std::chrono::milliseconds(kTimeoutMs)));
    f.UpToTheRequest();
    f.link.Arrive("\x02" "item 1\x03");
    EXPECT_EQ(endingsInStep, 0u);
    ASSERT_GE(f.link.written.size(), 3u);
    EXPECT_EQ(f.link.written[2].bytes, QByteArray("\x06"));
    EXPECT_GE(f.link.written[2].at, stepEnded);
    ASSERT_TRUE(WaitUntil([&] { return !f.endings.empty(); }));
    EXPECT_EQ(f.endings, std::vector<Ending>{Ending::TimedOut});
    EXPECT_GE(f.endedAt - stepEnded, std::chrono::milliseconds(kTimeoutMs));
}

// What the link reports while a step runs (the scale sends again and hangs
// up) waits until the step has returned, then comes in its order: no step
// runs inside another, and the hang-up ends the conversation after the
// frame that came before it.
TEST(ConversationDriverTest, ArrivalsAndAHangUpDuringAStepWaitTheirTurn)
{
    Fixture f;
    int depth = 0, deepest = 0;
    QStringList taken;
    f.driver.Run(Receive(
        [&](const QByteArray& frame) {
            deepest = std::max(deepest, ++depth);
            taken << QString::fromLatin1(frame.mid(1, frame.size() - 2));
            if (taken.size() == 1) {
                f.link.Arrive("\x02" "item 1 again\x03");
                f.link.HangUp();
                EXPECT_TRUE(f.endings.empty());
            }
            --depth;
            return Answer::Nak;
        },
        std::chrono::seconds(30)));
    f.UpToTheRequest();
    f.link.Arrive("\x02" "item 1\x03");
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(taken, (QStringList{"item 1", "item 1 again"}));
    EXPECT_EQ(f.endings, std::vector<Ending>{Ending::Closed});
}

// The scripted boxes of the tests fail a test whose program opens a box
// inside a step of a conversation.
void ShowABoxInsideAStep()
{
    Fixture f;
    f.driver.Run(Receive(
        [](const QByteArray&) {
            MsgBox(QStringLiteral("inside"));
            return Answer::Ack;
        },
        std::chrono::seconds(30)));
    f.UpToTheRequest();
    f.link.Arrive("\x02" "item\x03");
}

TEST(ConversationDriverTest, ABoxInsideAStepFailsTheTest)
{
    TestEnv env;
    EXPECT_NONFATAL_FAILURE(ShowABoxInsideAStep(), "opened inside a step of a scale conversation: inside");
}

} // namespace
