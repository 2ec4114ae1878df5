#pragma once
// Holds the calibration lock on a thread of its own for a while, as the tick
// does during a conversion (or the GUI during a hand-over). `released` turns
// true just before the lock goes, so a caller that waited for the lock finds it
// set on its return, and one that did not wait (normally) finds it clear.

#include "common/SysPara.h"

#include <atomic>
#include <chrono>
#include <thread>

class CalibrationLockHolder
{
public:
    explicit CalibrationLockHolder(std::chrono::milliseconds hold = std::chrono::milliseconds(150))
        : thread_([this, hold] {
              CalibrationLock lock;
              held_.store(true);
              std::this_thread::sleep_for(hold);
              released.store(true);
          })
    {
        while (!held_.load())
            std::this_thread::yield();
    }
    ~CalibrationLockHolder() { thread_.join(); }
    CalibrationLockHolder(const CalibrationLockHolder &) = delete;
    CalibrationLockHolder &operator=(const CalibrationLockHolder &) = delete;

    std::atomic<bool> released{false};

private:
    std::atomic<bool> held_{false};
    std::thread thread_;
};
