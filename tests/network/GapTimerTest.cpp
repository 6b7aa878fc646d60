// The frame gap's timer, at both of its precisions: never early, a new
// start moves its deadline, and a stopped timer stays quiet, even when its
// expiry was already due.
#include "network/GapTimer.h"

#include "support/TestSupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

using namespace std::chrono_literals;
using Precision = GapTimer::Precision;

// Counts a timer's firings and when the last came, from Restart().
struct Firings {
    int count = 0;
    qint64 lastNs = 0;
    QElapsedTimer clock;

    explicit Firings(GapTimer& timer)
    {
        QObject::connect(&timer, &GapTimer::timeout, [this] {
            ++count;
            lastNs = clock.nsecsElapsed();
        });
        clock.start();
    }
    void Restart() { clock.start(); }
};

// Lets the event loop run until another timer, started now, has fired
// after span: whatever was due sooner has been heard by then.
void RunEventsFor(std::chrono::nanoseconds span)
{
    GapTimer reference;
    bool fired = false;
    QObject::connect(&reference, &GapTimer::timeout, [&] { fired = true; });
    reference.Start(span);
    ASSERT_TRUE(WaitUntil([&] { return fired; }));
}

std::string PrecisionName(Precision precision)
{
    return precision == Precision::Fine ? "Fine" : "WholeMilliseconds";
}

class GapTimerTest : public ::testing::TestWithParam<std::tuple<Precision, std::chrono::nanoseconds>> {};

TEST_P(GapTimerTest, FiresOnceNoSoonerThanAsked)
{
    const auto [precision, gap] = GetParam();
    GapTimer timer(nullptr, precision);
    Firings firings(timer);
    timer.Start(gap);
    ASSERT_TRUE(WaitUntil([&] { return firings.count > 0; }));
    EXPECT_GE(firings.lastNs, gap.count());
    EXPECT_FALSE(timer.IsActive());
    RunEventsFor(2ms);
    EXPECT_EQ(firings.count, 1);
}

// The whole-millisecond timer is the one a link falls back on when no
// timerfd can be had (no descriptor left).
INSTANTIATE_TEST_SUITE_P(Gaps, GapTimerTest,
                         ::testing::Combine(::testing::Values(Precision::Fine, Precision::WholeMilliseconds),
                                            ::testing::Values(0ns, 1ns, 300us, 1ms, 1500us, 12ms)),
                         [](const auto& info) {
                             return PrecisionName(std::get<0>(info.param)) + "_"
                                 + std::to_string(std::get<1>(info.param).count()) + "ns";
                         });

class GapTimerRestartTest : public ::testing::TestWithParam<Precision> {};

// A start while the timer runs, even after its first deadline has passed
// unheard, counts from the new start only.
TEST_P(GapTimerRestartTest, ANewStartMovesTheDeadline)
{
    GapTimer timer(nullptr, GetParam());
    Firings firings(timer);
    timer.Start(1ns);
    firings.Restart();
    timer.Start(20ms);
    ASSERT_TRUE(WaitUntil([&] { return firings.count > 0; }));
    EXPECT_GE(firings.lastNs, 20000000);
    EXPECT_EQ(firings.count, 1);
}

TEST_P(GapTimerRestartTest, AStoppedTimerNeverFires)
{
    GapTimer timer(nullptr, GetParam());
    Firings firings(timer);
    timer.Start(1ms);
    timer.Stop();
    EXPECT_FALSE(timer.IsActive());
    RunEventsFor(5ms);
    EXPECT_EQ(firings.count, 0);
}

INSTANTIATE_TEST_SUITE_P(Precisions, GapTimerRestartTest,
                         ::testing::Values(Precision::Fine, Precision::WholeMilliseconds),
                         [](const auto& info) { return PrecisionName(info.param); });

// Two timers due in the same turn of the event loop; whichever is heard
// first stops the other, which must then stay quiet although the loop had
// already seen it due.
TEST(GapTimerStopTest, AStoppedTimerStaysQuietThoughItWasDue)
{
    GapTimer first, second;
    int fired = 0;
    QObject::connect(&first, &GapTimer::timeout, [&] {
        ++fired;
        second.Stop();
    });
    QObject::connect(&second, &GapTimer::timeout, [&] {
        ++fired;
        first.Stop();
    });
    first.Start(1ns);
    second.Start(1ns);
    RunEventsFor(5ms);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(second.IsActive());
}

} // namespace
