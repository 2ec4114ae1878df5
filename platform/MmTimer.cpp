/*
 * Runs a callback at a fixed period on its own thread, timed against absolute monotonic deadlines
 * so that the callback's run time does not add up as drift. start() resets the shared atomics and
 * launches run(), which sleeps, records lateness, counts the tick and calls back until stop()
 * raises the stop flag. A stop during a sleep takes effect when that sleep ends, so stop() can
 * block for about a period.
 */
#include "platform/MmTimer.h"

#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <time.h>

namespace {

constexpr int64_t nsPerSec = 1000000000;

int64_t toNs(const timespec &t)
{
    return int64_t(t.tv_sec) * nsPerSec + t.tv_nsec;
}

timespec fromNs(int64_t ns)
{
    timespec t;
    t.tv_sec = time_t(ns / nsPerSec);
    t.tv_nsec = long(ns % nsPerSec);
    return t;
}

int64_t monotonicNow()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return toNs(t);
}

// Below the kernel's threaded interrupt handlers (50) so that the card and
// serial drivers still preempt the tick.
constexpr int fifoPriority = 40;

} // namespace

MmTimer::~MmTimer()
{
    stop();
}

bool MmTimer::start(int32_t periodMs, Callback callback)
{
    if (periodMs <= 0 || !callback || isRunning())
        return false;
    // Assigning a new thread over one still joinable would terminate the program.
    if (thread_.joinable()) // ended by a stop() from inside its own callback
        thread_.join();
    callback_ = std::move(callback);
    periodMs_ = periodMs;
    stopRequested_.store(false, std::memory_order_release);
    ticks_.store(0, std::memory_order_release);
    lateness_.store(0, std::memory_order_relaxed);
    skipped_.store(0, std::memory_order_relaxed);
    realTime_.store(false, std::memory_order_release);
    // Set before the thread exists, so that run()'s final false cannot be overwritten.
    running_.store(true, std::memory_order_release);
    try {
        thread_ = std::thread(&MmTimer::run, this);
    } catch (const std::system_error &) {
        running_.store(false, std::memory_order_release);
        return false;
    }
    return true;
}

void MmTimer::stop()
{
    stopRequested_.store(true, std::memory_order_release);
    if (!thread_.joinable())
        return;
    // A thread cannot join itself; the loop sees the flag once the callback returns.
    if (std::this_thread::get_id() == thread_.get_id())
        return;
    thread_.join();
    running_.store(false, std::memory_order_release);
}

void MmTimer::run()
{
    sched_param param{};
    param.sched_priority = fifoPriority;
    const bool realTime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
    realTime_.store(realTime, std::memory_order_release);
    if (!realTime) // a normal thread's sleeps may otherwise end up to 50 us late by design
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

    // Widened first: in 32 bits a period above 2147 ms would overflow.
    const int64_t period = int64_t(periodMs_) * 1000000;
    int64_t deadline = monotonicNow() + period;
    while (!stopRequested_.load(std::memory_order_acquire)) {
        const timespec until = fromNs(deadline);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
        if (stopRequested_.load(std::memory_order_acquire))
            break;
        const int64_t now = monotonicNow();
        const int64_t late = now - deadline;
        lateness_.store(late, std::memory_order_relaxed);
        // Smaller delays keep the deadline, so missed ticks run back to back. Past the limit, 75
        // ms late at a 10 ms period adds 7 to skipped_, and the next tick is due 10 ms from now.
        if (late > maxCatchUp * period) {
            skipped_.fetch_add(uint64_t(late / period), std::memory_order_relaxed);
            deadline = now;
        }
        ticks_.fetch_add(1, std::memory_order_acq_rel);
        callback_();
        deadline += period;
    }
    running_.store(false, std::memory_order_release);
}
