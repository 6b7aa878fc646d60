// The frame gap's timer: never early, a new start moves its deadline, and a
// stopped timer stays quiet even when its expiry was already due.
#include "network/GapTimer.h"

#include "support/TestSupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class GapTimerTest : public ::testing::TestWithParam<std::chrono::nanoseconds> {};

TEST_P(GapTimerTest, FiresOnceNoSoonerThanAsked)
{
    GapTimer timer;
    int fired = 0;
    qint64 firedAtNs = 0;
    QElapsedTimer clock;
    QObject::connect(&timer, &GapTimer::timeout, [&] {
        ++fired;
        firedAtNs = clock.nsecsElapsed();
    });
    clock.start();
    timer.Start(GetParam());
    ASSERT_TRUE(WaitUntil([&] { return fired > 0; }));
    EXPECT_GE(firedAtNs, GetParam().count());
    EXPECT_FALSE(timer.IsActive());
    // A second, later timer has fired too: the first did not fire again.
    GapTimer later;
    bool laterFired = false;
    QObject::connect(&later, &GapTimer::timeout, [&] { laterFired = true; });
    later.Start(2ms);
    ASSERT_TRUE(WaitUntil([&] { return laterFired; }));
    EXPECT_EQ(fired, 1);
}

INSTANTIATE_TEST_SUITE_P(Gaps, GapTimerTest, ::testing::Values(0ns, 1ns, 300us, 1ms, 1500us, 12ms));

// A start while the timer runs, even after its first deadline has passed
// unheard, counts from the new start only.
TEST(GapTimerRestartTest, ANewStartMovesTheDeadline)
{
    GapTimer timer;
    int fired = 0;
    qint64 firedAtNs = 0;
    QElapsedTimer clock;
    QObject::connect(&timer, &GapTimer::timeout, [&] {
        ++fired;
        firedAtNs = clock.nsecsElapsed();
    });
    timer.Start(1ns);
    clock.start();
    timer.Start(20ms);
    ASSERT_TRUE(WaitUntil([&] { return fired > 0; }));
    EXPECT_GE(firedAtNs, 20000000);
    EXPECT_EQ(fired, 1);
}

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
    GapTimer reference;
    bool referenceFired = false;
    QObject::connect(&reference, &GapTimer::timeout, [&] { referenceFired = true; });
    reference.Start(5ms);
    ASSERT_TRUE(WaitUntil([&] { return referenceFired; }));
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(second.IsActive());
}

// No descriptor left for a timerfd: the timer falls back on a QTimer, whole
// milliseconds rounded up, and is still never early.
TEST(GapTimerFallbackTest, WithoutATimerfdItIsStillNeverEarly)
{
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int lowestFree = dup(0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit none = saved;
    none.rlim_cur = rlim_t(lowestFree);  // every new descriptor fails now
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    auto timer = std::make_unique<GapTimer>();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);

    int fired = 0;
    qint64 firedAtNs = 0;
    QElapsedTimer clock;
    QObject::connect(timer.get(), &GapTimer::timeout, [&] {
        ++fired;
        firedAtNs = clock.nsecsElapsed();
    });
    timer->Start(1ns);
    clock.start();
    timer->Start(1500us);
    ASSERT_TRUE(WaitUntil([&] { return fired > 0; }));
    EXPECT_GE(firedAtNs, 1500000);
    EXPECT_FALSE(timer->IsActive());
    timer->Start(1ms);
    timer->Stop();
    GapTimer reference;
    bool referenceFired = false;
    QObject::connect(&reference, &GapTimer::timeout, [&] { referenceFired = true; });
    reference.Start(5ms);
    ASSERT_TRUE(WaitUntil([&] { return referenceFired; }));
    EXPECT_EQ(fired, 1);
}

} // namespace
