#pragma once
// Periodic timer in place of the multimedia timer: a thread of its own that
// sleeps to absolute deadlines on CLOCK_MONOTONIC and calls the callback on
// that thread. Absolute deadlines keep the average period exact however long
// each call takes; the thread runs at real-time priority (SCHED_FIFO) when the
// system grants it and at normal priority otherwise.

#include <atomic>
#include <cstdint>
#include <functional>
#include <system_error>
#include <thread>

class MmTimer
{
public:
    using Callback = std::function<void()>;

    MmTimer() = default;
    ~MmTimer(); // stops and joins
    MmTimer(const MmTimer &) = delete;
    MmTimer &operator=(const MmTimer &) = delete;

    // Starts calling `callback` every `periodMs` milliseconds. False when the
    // period is not positive, the callback is empty, the timer already runs or
    // the thread cannot be created.
    bool start(int32_t periodMs, Callback callback);

    // Asks the thread to end and waits for it; the callback is not called
    // again once this returns. Called from inside the callback it only asks,
    // and the destructor or the next stop() joins.
    void stop();

    bool isRunning() const { return running_.load(std::memory_order_acquire); }
    // The thread got real-time priority.
    bool isRealTime() const { return realTime_.load(std::memory_order_acquire); }
    int32_t periodMs() const { return periodMs_; }

    // Calls made since start().
    uint64_t tickCount() const { return ticks_.load(std::memory_order_acquire); }
    // How late the present call began after its deadline (ns); read it inside
    // the callback.
    int64_t lateness() const { return lateness_.load(std::memory_order_relaxed); }
    // Deadlines given up because the thread fell more than `maxCatchUp`
    // periods behind (a stall of the machine): the schedule restarts from now
    // instead of firing a burst of calls.
    uint64_t skippedTicks() const { return skipped_.load(std::memory_order_relaxed); }

    static constexpr int32_t maxCatchUp = 25;

private:
    void run();

    std::thread thread_;
    Callback callback_;
    int32_t periodMs_ = 0;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> running_{false};
    std::atomic<bool> realTime_{false};
    std::atomic<uint64_t> ticks_{0};
    std::atomic<int64_t> lateness_{0};
    std::atomic<uint64_t> skipped_{0};
};
