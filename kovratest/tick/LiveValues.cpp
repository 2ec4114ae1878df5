/*
 * Holds the storage of the values that the tick thread and the GUI thread exchange, and puts them
 * back to zero together. As statics they begin at zero, and ResetLiveValues restores that state by
 * one separate store after another, so a tick running meanwhile can see some values cleared and
 * others not. A value added here must also join the list in ResetLiveValues, or it keeps its old
 * content through a reset.
 */
#include "kovratest/tick/LiveValues.h"

// fLoadValue, fDeforValue and fStrokeValue are defined in SerialLinks.cpp.
std::atomic<float> fStressValue, fStrainValue, fStrokeCount;
std::atomic<int32_t> nLoadADRaw, nDeforADRaw, nLoadAD, nDeforAD, nStrokeZero;
std::atomic<float> fLargeDefor1, fLargeDefor2;
std::atomic<float> fLoadPeak, fStressPeak;
std::atomic<int32_t> nCounterNow, nCounterPrev;
std::atomic<bool> bCounterReloaded;
std::atomic<int32_t> nStrokeTotal, nStrokeZeroCount;
std::atomic<int32_t> nLargeDefor1Total, nLargeDefor2Total, nLargeDefor1Zero, nLargeDefor2Zero;
std::atomic<bool> bDeforTaken;
std::atomic<float> fDeforAtTake, fStrokeAtTake;
std::atomic<bool> bStrokeDeforStarted;
std::atomic<int32_t> nMeterTicks, nDemoIndex;
std::atomic<float> fCurveTime, fTestTime;
// Divided by the 2 ms tick to give the ticks between samples: 100 stores on every 50th tick.
std::atomic<int32_t> nCurvePeriod;
std::atomic<bool> bStorePaused;
std::atomic<int32_t> nCtrlTicks, nStoreTicks, nNetTicks, nRLTicks;
std::atomic<bool> bRangeChanged;
std::atomic<int32_t> nSettleTicks;
std::atomic<int32_t> nRangeChanges;
std::atomic<bool> bTestRunning, bHandRun, bJogUp, bJogDown, bReturnRun, bRunSymbol, bOverloadCancelled;
std::atomic<float> fReturnTarget;
std::atomic<int32_t> nReturnDir;
std::atomic<bool> bAutoRunLatch, bDataUnsaved, bTakeDeforArmed;
std::atomic<int32_t> activeModePage;
std::atomic<bool> ctrlModeChecked;
std::atomic<bool> netSocketActive;

namespace {

// T is deduced for each argument, so floats, integers and flags can share one call.
template <class... T> void clearAll(std::atomic<T> &...values)
{
    (values.store(T{}), ...);
}

} // namespace

void ResetLiveValues()
{
    clearAll(fLoadValue, fDeforValue, fStrokeValue, fStrokeCount, fStressValue, fStrainValue, nLoadADRaw,
             nDeforADRaw, nLoadAD, nDeforAD, nStrokeZero, fLargeDefor1, fLargeDefor2, fLoadPeak, fStressPeak,
             nCounterNow, nCounterPrev, bCounterReloaded, nStrokeTotal, nStrokeZeroCount, nLargeDefor1Total,
             nLargeDefor2Total, nLargeDefor1Zero, nLargeDefor2Zero, bDeforTaken, fDeforAtTake, fStrokeAtTake,
             bStrokeDeforStarted, nMeterTicks, nDemoIndex, fCurveTime, fTestTime, nCurvePeriod, bStorePaused,
             nCtrlTicks, nStoreTicks, nNetTicks, nRLTicks, bRangeChanged, nSettleTicks, nRangeChanges,
             bTestRunning, bHandRun, bJogUp, bJogDown, bReturnRun, bRunSymbol, bOverloadCancelled,
             fReturnTarget, nReturnDir, bAutoRunLatch, bDataUnsaved, bTakeDeforArmed, activeModePage,
             ctrlModeChecked, netSocketActive);
}

// The four flags are read one after another, not as one snapshot. bHandRun is not consulted: a
// hand move counts through its jog or return flag.
bool TestOrHandMoveRuns()
{
    return bTestRunning.load() || bJogUp.load() || bJogDown.load() || bReturnRun.load();
}
