/*
 * Runs the timer in real time and counts its callbacks. They run on the timer's own thread while
 * the test thread sleeps or polls, so the counters are atomics. Where a test checks that the calls
 * have ended, it reads the counter once after the stop and again a little later, since a late call
 * would show only in the second reading.
 */
#include "platform/MmTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Waits (in steps) until the predicate holds or about two seconds have passed.
template <class Predicate> bool eventually(Predicate predicate)
{
    for (int i = 0; i < 400 && !predicate(); ++i)
        std::this_thread::sleep_for(5ms);
    // Asked once more, so a predicate that turns true during the last sleep still counts.
    return predicate();
}

} // namespace

TEST(MmTimer, TicksAboutFiveHundredTimesASecondAtTwoMillisecondsAndStopsCleanly)
{
    MmTimer timer;
    std::atomic<int> calls{0};
    std::atomic<bool> onOtherThread{true};
    const auto testThread = std::this_thread::get_id();
    ASSERT_TRUE(timer.start(2, [&] {
        if (std::this_thread::get_id() == testThread)
            onOtherThread = false;
        ++calls;
    }));
    EXPECT_TRUE(timer.isRunning());
    std::this_thread::sleep_for(1s);
    timer.stop();
    const int afterStop = calls.load();

    // One second at 2 ms is 500 ticks; the band of 100 either way leaves room for scheduling.
    EXPECT_GE(afterStop, 400);
    EXPECT_LE(afterStop, 600);
    EXPECT_TRUE(onOtherThread.load());
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(timer.tickCount(), uint64_t(afterStop));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls.load(), afterStop) << "a call after stop() returned";
}

TEST(MmTimer, RefusesBadStarts)
{
    MmTimer timer;
    EXPECT_FALSE(timer.start(0, [] {}));
    EXPECT_FALSE(timer.start(-2, [] {}));
    EXPECT_FALSE(timer.start(2, nullptr));
    EXPECT_FALSE(timer.isRunning());

    ASSERT_TRUE(timer.start(2, [] {}));
    EXPECT_FALSE(timer.start(2, [] {})) << "a second start while running";
    EXPECT_EQ(timer.periodMs(), 2);
    timer.stop();
    timer.stop(); // a second stop is harmless
}

TEST(MmTimer, StopFromInsideTheCallbackEndsTheThreadAndAllowsARestart)
{
    MmTimer timer;
    std::atomic<int> calls{0};
    ASSERT_TRUE(timer.start(1, [&] {
        ++calls;
        timer.stop();
    }));
    ASSERT_TRUE(eventually([&] { return !timer.isRunning(); }));
    // The timer stopped itself in its first call, so a second tick would show here as 2.
    EXPECT_EQ(calls.load(), 1);

    std::atomic<int> again{0};
    ASSERT_TRUE(timer.start(1, [&] { ++again; }));
    EXPECT_TRUE(eventually([&] { return again.load() >= 3; }));
    timer.stop();
    EXPECT_EQ(calls.load(), 1);
}

TEST(MmTimer, DestructorStopsARunningTimer)
{
    // Declared outside the block so that it outlives the timer whose callback writes to it.
    std::atomic<int> calls{0};
    {
        MmTimer timer;
        ASSERT_TRUE(timer.start(1, [&] { ++calls; }));
        ASSERT_TRUE(eventually([&] { return calls.load() > 0; }));
    }
    const int atDestruction = calls.load();
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(calls.load(), atDestruction);
}
