#pragma once
// The 2 ms sampling tick and the sample buffers.
//
// SampleTimerProc runs on the MmTimer thread. In one tick, in this order: the
// acquisition, the range settle, the test time, the external buttons and the
// control step (motor-driven machines), the network line, the sample store.
// It touches no QObject: what it asks of the forms goes through the ordered
// request queue (TickRequests.h).
//
// Store protocol: a sample is written into the six buffers before
// nSampleIndex is published past it (release); readers load nSampleIndex
// with acquire and use only the points below it.

#include "platform/MmTimer.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

constexpr int32_t CurveBufferSize = 30000;

// Sampling period the tick runs at. Start-up forces SamplePeriod to 2 ms
// whatever the settings file holds, and the timer runs at that period, so the
// tick counts its ticks in this constant and never divides by the record.
constexpr int32_t SamplePeriodMs = 2;

// The control period the tick runs with: nCtrlPeriod, with the start-up rule
// applied (1 or less, or 1000 or more, gives 10) whichever path set it.
int32_t BoundedCtrlPeriod(int32_t nCtrlPeriod);

// The six sample buffers of the running test and the previous test's copies.
extern float LoadCurve[CurveBufferSize];
extern float DeforCurve[CurveBufferSize];
extern float StrokeCurve[CurveBufferSize];
extern float TimeCurve[CurveBufferSize];
extern float StressCurve[CurveBufferSize];
extern float StrainCurve[CurveBufferSize];
extern float PrevLoadCurve[CurveBufferSize];
extern float PrevDeforCurve[CurveBufferSize];
extern float PrevStrokeCurve[CurveBufferSize];
extern float PrevTimeCurve[CurveBufferSize];
extern float PrevStressCurve[CurveBufferSize];
extern float PrevStrainCurve[CurveBufferSize];

// Samples stored in the running test: the next store position, 0..30000.
extern std::atomic<int32_t> nSampleIndex;
// Points of the finished or loaded curve. Each store is a curve shown anew (a
// test's end, a stored row, an import, a restore, a crop, a clear), and the
// stores are counted: the demonstration tells by them a curve shown after a
// force sensor change from the one shown before it.
class CurveCount
{
public:
    int32_t load(std::memory_order order = std::memory_order_seq_cst) const { return count_.load(order); }
    void store(int32_t count, std::memory_order order = std::memory_order_seq_cst)
    {
        count_.store(count, order);
        stores_.fetch_add(1, std::memory_order_release);
    }
    CurveCount &operator=(int32_t count)
    {
        store(count);
        return *this;
    }
    operator int32_t() const { return load(); }
    // Counts stored so far. The count is stored before the number moves on: a
    // reader that takes the number first and the count after it never pairs
    // a new number with an old count.
    uint64_t stores() const { return stores_.load(std::memory_order_acquire); }

private:
    std::atomic<int32_t> count_{0};
    std::atomic<uint64_t> stores_{0};
};
extern CurveCount nCurveCount;
// Points of the previous-test copy.
extern std::atomic<int32_t> nPrevCurveCount;

// The timer callback: one tick.
void SampleTimerProc();

// The tick's own timer (the main window's multimedia timer).
extern MmTimer SampleTimer;
// Starts the tick every SamplePeriodMs; false when it could not start.
bool StartSampleTimer();
// Stops the tick and waits until the last tick has finished.
void KillSampleTimer();

class TickRequestPump;
// The GUI side of the tick's own requests: tells the operator, once per
// test, that the sample buffers are full.
void InstallSampleTickHandlers(TickRequestPump &pump);
extern const char *const SampleStoreFullText; // UTF-8

// A range change (GUI thread), before its gain is written: no sample is stored
// and the range-settled request is awaited. The settle time runs from the
// latest change, whatever an earlier one had counted.
void BeginRangeSettle();
// For the RangeSettled request (whose arg is the change it settled): true when
// no newer change waits, so the display and curve timers may run again.
bool RangeSettleIsLatest(int32_t settledChange);

// The first count points (bounded to the buffers) of the six curve arrays into
// the previous test's copies (the test end), or back (a board's restore, which
// enters them as the curve measured).
void KeepPreviousCurve(int32_t count);
void RestorePreviousCurve(int32_t count);
// The previous test's copies, in the order of the curve arrays (force,
// deformation, displacement, time, stress, strain).
constexpr size_t CurveChannels = 6;
std::array<float *, CurveChannels> PreviousCurveBuffers();

// The measured curve: the force, deformation, displacement and time of the
// curve that last entered the sample buffers, kept aside from what an analysis
// writes back into them, so that every analysis and everything written out
// starts from what was measured. Stress and strain are not kept: they follow
// from force and deformation on the row's sizes.
constexpr size_t MeasuredChannels = 4;
// A curve of `count` samples now in the buffers (a test's end, a stored row,
// an import, a restore; 0: the buffers emptied): the count stored and the four
// channels kept as measured. `ofRun`: the run that just ended measured it, so
// its extensometer record stays the curve's; any other curve has none.
void EnterMeasuredCurve(int32_t count, bool ofRun = false);
// A crop to the first `count` samples: the measured copy cut with it and the
// buffers' four channels set from it. True when that changed the buffers (an
// analysis had written its processed curve into them).
bool CutMeasuredCurve(int32_t count);
// The copy given up while a run writes the buffers anew.
void ForgetMeasuredCurve();
// Samples of the measured copy; its channels in the order force,
// deformation, displacement, time.
int32_t MeasuredCurveCount();
std::array<float *, MeasuredChannels> MeasuredCurveBuffers();

// Where the extensometer came off during the run whose curve the buffers
// hold, for the extensions taken over its gauge length: the deformation at
// the run's first take, kept apart from fDeforAtTake, which the deformation
// zero, a re-fit and 以位移代替变形 rewrite. Written on either thread.
// A start: the extensometer on, or off from the start (以位移代替变形: the
// run's deformation is the crosshead's).
void BeginRunExtensometer(bool offFromStart);
// The extensometer taken off (the automatic removal or the value board's
// button) at deformation `defor`: only the first take of a running test counts.
void RecordExtensometerTake(float defor);
// The deformation at which the run's extensometer came off: +infinity when it
// stayed on, -infinity when it was off from the start; empty when the buffers
// hold a curve no run of this session measured (a stored row, an import, a
// restore).
std::optional<float> RunExtensometerRemoval();

// Tick state to its start-up values (tests; the main window is created zero-filled).
void ResetSampleTick();
