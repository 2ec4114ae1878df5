#include "kovratest/tick/SampleTick.h"

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/machine/CardIo.h"
#include "kovratest/machine/SerialLinks.h"
#include "kovratest/tick/Acquisition.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/TickControl.h"
#include "kovratest/tick/TickRequests.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

float LoadCurve[CurveBufferSize];
float DeforCurve[CurveBufferSize];
float StrokeCurve[CurveBufferSize];
float TimeCurve[CurveBufferSize];
float StressCurve[CurveBufferSize];
float StrainCurve[CurveBufferSize];
float PrevLoadCurve[CurveBufferSize];
float PrevDeforCurve[CurveBufferSize];
float PrevStrokeCurve[CurveBufferSize];
float PrevTimeCurve[CurveBufferSize];
float PrevStressCurve[CurveBufferSize];
float PrevStrainCurve[CurveBufferSize];

namespace {

float MeasuredLoadCurve[CurveBufferSize];
float MeasuredDeforCurve[CurveBufferSize];
float MeasuredStrokeCurve[CurveBufferSize];
float MeasuredTimeCurve[CurveBufferSize];
// Only the GUI thread sets or reads the copy. It holds the curve whose count
// was stored last: a count stored by other means leaves it out of date.
int32_t measuredCount = 0;
uint64_t measuredStore = 0;

// The extensometer record of the run whose curve the buffers hold: the take
// may come from the tick's side as well as from the GUI thread.
std::atomic<bool> runCurve{false};
std::atomic<float> runRemoval{std::numeric_limits<float>::infinity()};

void storeMeasuredCount(int32_t count)
{
    measuredCount = count;
    nCurveCount.store(count);
    measuredStore = nCurveCount.stores();
}

} // namespace

std::atomic<int32_t> nSampleIndex;
CurveCount nCurveCount;
std::atomic<int32_t> nPrevCurveCount;

MmTimer SampleTimer;

const char *const SampleStoreFullText = "试验数据已满30000点,以后的数据不再记录!";

namespace {

// The buffers were full at a taken sample and the GUI has been told.
bool storeFullReported = false;

// The range change whose settle time runs, and the last one settled.
int32_t timedRangeChange = 0;
int32_t settledRangeChange = 0;

// Room kept in the request queue for requests that must not be lost: the
// network line is the one request that may be dropped while the GUI lags.
constexpr size_t netLineKeepFree = TickRequestQueue::capacity / 2;

int32_t advance(std::atomic<int32_t> &ticks)
{
    const int32_t n = ticks.load(std::memory_order_relaxed) + 1;
    ticks.store(n, std::memory_order_relaxed);
    return n;
}

// value += step (in double, stored as float) as one compare-exchange, so a
// reset from the GUI thread between the read and the write is not undone.
void addTime(std::atomic<float> &value, double step)
{
    float current = value.load();
    while (!value.compare_exchange_weak(current, float(current + step))) {
    }
}

void acquire(const SYSPARA &sp)
{
    const int32_t card = sp.CardType;
    if (card >= 0 && card <= 5) {
        // The peak follows its conversion under the same lock: a sensor change
        // between the two would get a force of the old unit back as its peak.
        CalibrationLock calibration;
        AcquireChannels();
        TrackPeaks();
    } else if (card >= 6 && card <= 8) {
        // The measurement controller gives no peaks, stress or strain.
        if (advance(nRLTicks) * SamplePeriodMs >= 100) {
            decodeRLFrames();
            nRLTicks.store(0);
        }
    }
}

void settleRange(const SYSPARA &sp)
{
    const int32_t change = nRangeChanges.load();
    // A raised flag without a new number (set directly) waits for its settle too.
    if (change == settledRangeChange && !bRangeChanged.load())
        return;
    if (change != timedRangeChange) {
        // A newer change restarts the whole settle time.
        timedRangeChange = change;
        nSettleTicks.store(0);
    }
    if (double(advance(nSettleTicks)) * SamplePeriodMs < sp.RangeSettleTime)
        return;
    // Until the GUI has the request the range stays unsettled and the next
    // tick asks again.
    TickRequest settled;
    settled.kind = TickRequestKind::RangeSettled;
    settled.arg = change;
    if (!tickRequests().post(settled))
        return;
    settledRangeChange = change;
    bStorePaused.store(false);
    bRangeChanged.store(false);
    nSettleTicks.store(0);
    // A change that came in meanwhile raised its flags after its number: if
    // the number is newer, the flags cleared here were its own.
    if (nRangeChanges.load() != change) {
        bStorePaused.store(true);
        bRangeChanged.store(true);
    }
}

void cuppingZeroInput(SYSPARA &sp)
{
    uint8_t inputs;
    {
        CardPortLock lock;
        inputs = PortIn(uint16_t(nIoBase + Pci::Input));
        nPortBase10 = inputs;
    }
    if (inputs & Pci::CuppingZero) {
        ZeroStroke();
        sp.CuppingAdjustPending = true;
    }
    if (sp.CuppingAdjustPending && fStrokeValue.load() >= sp.AdjustToStroke) {
        SetRunningSpeed(sp.AdjustToSpeed);
        sp.CuppingAdjustPending = false;
    }
}

void controlStep(const SYSPARA &sp)
{
    const bool active = TestOrHandMoveRuns() || CurrentCtrlState() != 0;
    if (!active) {
        TakeIdleControlCommand();
        return;
    }
    if (advance(nCtrlTicks) < BoundedCtrlPeriod(sp.nCtrlPeriod) / SamplePeriodMs)
        return;
    // Only the stepper profile stops a stepper that is stopping: it runs it
    // down to the drive stop on every page, with the closed loop or without.
    const bool stepperStopping = CurrentCtrlState() == CtrlStateStopping;
    if (sp.MotorType == 1 && (stepperStopping || (activeModePage.load() == 0 && !ctrlModeChecked.load()))) {
        StepperOpenLoopProfile();
    } else {
        StepSetPoint();
        ControlOutput();
    }
    nCtrlTicks.store(0);
}

void sendNetLine(const SYSPARA &sp)
{
    if (!sp.bSendNetData || !netSocketActive.load())
        return;
    if (advance(nNetTicks) < nCurvePeriod.load() / SamplePeriodMs)
        return;
    TickRequest line;
    line.kind = TickRequestKind::NetLine;
    line.values[0] = fLoadValue.load();
    line.values[1] = fDeforValue.load();
    line.values[2] = fStrokeValue.load();
    line.values[3] = fCurveTime.load();
    tickRequests().post(line, netLineKeepFree);
    nNetTicks.store(0);
}

void takeSample(int32_t curvePeriod)
{
    const int32_t i = nSampleIndex.load(std::memory_order_relaxed);
    if (i < 0 || i >= CurveBufferSize) {
        // Position 30000 lies past the buffers: the test stores no more.
        if (!storeFullReported && tickRequests().post(TickRequestKind::SampleStoreFull))
            storeFullReported = true;
        return;
    }
    storeFullReported = false;
    const float time = float(fCurveTime.load() + 0.001 * curvePeriod);
    fCurveTime.store(time);
    LoadCurve[i] = fLoadValue.load();
    DeforCurve[i] = fDeforValue.load();
    StrokeCurve[i] = fStrokeValue.load();
    StressCurve[i] = fStressValue.load();
    StrainCurve[i] = fStrainValue.load();
    TimeCurve[i] = time;
    nSampleIndex.store(i + 1, std::memory_order_release);
}

void storeSample(const SYSPARA &sp)
{
    if (bStorePaused.load() || !bTestRunning.load())
        return;
    const int32_t curvePeriod = nCurvePeriod.load();
    if (advance(nStoreTicks) < curvePeriod / SamplePeriodMs)
        return;
    if (sp.CardType == 0) {
        const int32_t count = nCurveCount.load(std::memory_order_acquire);
        const int32_t position = nDemoIndex.load();
        if (count > 5 && position < count)
            nDemoIndex.store(position + 1);
    }
    if (!sp.bHaveDrawCurveLoad || fLoadValue.load() >= sp.fDrawCurveLoad)
        takeSample(curvePeriod);
    nStoreTicks.store(0);
}

} // namespace

void BeginRangeSettle()
{
    // The number first, then the flags (see settleRange). Only this thread
    // writes the number.
    nRangeChanges.store(int32_t(uint32_t(nRangeChanges.load()) + 1));
    bRangeChanged.store(true);
    bStorePaused.store(true);
}

bool RangeSettleIsLatest(int32_t settledChange)
{
    return settledChange == nRangeChanges.load();
}

int32_t BoundedCtrlPeriod(int32_t nCtrlPeriod)
{
    return nCtrlPeriod <= 1 || nCtrlPeriod >= 1000 ? 10 : nCtrlPeriod;
}

void SampleTimerProc()
{
    if (!SysPara || !TestPara)
        return;
    SYSPARA &sp = *SysPara;

    acquire(sp);
    settleRange(sp);
    if (bTestRunning.load())
        addTime(fTestTime, 0.001 * SamplePeriodMs);

    const int32_t machine = sp.MachineType;
    if (machine == 0 || machine == 1 || (machine >= 4 && machine <= 7)) {
        if (sp.bTelecontrol)
            PollExternalButtons();
        if (machine == 7)
            cuppingZeroInput(sp);
        controlStep(sp);
    }

    sendNetLine(sp);
    storeSample(sp);
}

bool StartSampleTimer()
{
    return SampleTimer.start(SamplePeriodMs, SampleTimerProc);
}

void KillSampleTimer()
{
    SampleTimer.stop();
}

void InstallSampleTickHandlers(TickRequestPump &pump)
{
    pump.setHandler(TickRequestKind::SampleStoreFull, [](const TickRequest &) {
        MessageBox(QString::fromUtf8(SampleStoreFullText), QStringLiteral("提示"), MsgButtons::Ok,
                   MsgIcon::Information);
    });
}

namespace {

void copyCurves(bool keep, int32_t count)
{
    float *const now[] = {LoadCurve, DeforCurve, StrokeCurve, TimeCurve, StressCurve, StrainCurve};
    const std::array<float *, CurveChannels> previous = PreviousCurveBuffers();
    const size_t bytes = size_t(std::clamp(count, 0, CurveBufferSize)) * sizeof(float);
    for (size_t i = 0; i < std::size(now); ++i)
        std::memcpy(keep ? previous[i] : now[i], keep ? now[i] : previous[i], bytes);
}

} // namespace

std::array<float *, CurveChannels> PreviousCurveBuffers()
{
    return {PrevLoadCurve, PrevDeforCurve, PrevStrokeCurve, PrevTimeCurve, PrevStressCurve, PrevStrainCurve};
}

void KeepPreviousCurve(int32_t count)
{
    copyCurves(true, count);
}

void RestorePreviousCurve(int32_t count)
{
    copyCurves(false, count);
    EnterMeasuredCurve(count);
}

namespace {

std::array<float *, MeasuredChannels> measuredSources()
{
    return {LoadCurve, DeforCurve, StrokeCurve, TimeCurve};
}

} // namespace

std::array<float *, MeasuredChannels> MeasuredCurveBuffers()
{
    return {MeasuredLoadCurve, MeasuredDeforCurve, MeasuredStrokeCurve, MeasuredTimeCurve};
}

int32_t MeasuredCurveCount()
{
    return measuredStore == nCurveCount.stores() ? measuredCount : 0;
}

void EnterMeasuredCurve(int32_t count, bool ofRun)
{
    runCurve.store(ofRun);
    count = std::clamp(count, 0, CurveBufferSize);
    const auto kept = MeasuredCurveBuffers();
    const auto buffers = measuredSources();
    for (size_t c = 0; c < MeasuredChannels; ++c)
        std::memcpy(kept[c], buffers[c], size_t(count) * sizeof(float));
    storeMeasuredCount(count);
}

bool CutMeasuredCurve(int32_t count)
{
    count = std::clamp(count, 0, CurveBufferSize);
    // A copy of another curve than the one cut gives nothing: the buffers
    // are then taken as measured, as before any analysis.
    if (MeasuredCurveCount() != nCurveCount.load() || count > MeasuredCurveCount()) {
        EnterMeasuredCurve(count, runCurve.load());
        return false;
    }
    const auto kept = MeasuredCurveBuffers();
    const auto buffers = measuredSources();
    const size_t bytes = size_t(count) * sizeof(float);
    bool changed = false;
    for (size_t c = 0; c < MeasuredChannels; ++c) {
        if (std::memcmp(buffers[c], kept[c], bytes) != 0) {
            std::memcpy(buffers[c], kept[c], bytes);
            changed = true;
        }
    }
    storeMeasuredCount(count);
    return changed;
}

void ForgetMeasuredCurve()
{
    measuredCount = 0;
}

void BeginRunExtensometer(bool offFromStart)
{
    runRemoval.store(offFromStart ? -std::numeric_limits<float>::infinity()
                                  : std::numeric_limits<float>::infinity());
    runCurve.store(true);
}

void RecordExtensometerTake(float defor)
{
    if (!bTestRunning.load())
        return;
    float on = std::numeric_limits<float>::infinity();
    runRemoval.compare_exchange_strong(on, defor);
}

std::optional<float> RunExtensometerRemoval()
{
    if (!runCurve.load())
        return std::nullopt;
    return runRemoval.load();
}

void ResetSampleTick()
{
    runCurve.store(false);
    runRemoval.store(std::numeric_limits<float>::infinity());
    for (float *buffer :
         {LoadCurve, DeforCurve, StrokeCurve, TimeCurve, StressCurve, StrainCurve, PrevLoadCurve,
          PrevDeforCurve, PrevStrokeCurve, PrevTimeCurve, PrevStressCurve, PrevStrainCurve, MeasuredLoadCurve,
          MeasuredDeforCurve, MeasuredStrokeCurve, MeasuredTimeCurve})
        std::fill(buffer, buffer + CurveBufferSize, 0.0f);
    measuredCount = 0;
    nSampleIndex.store(0);
    nCurveCount.store(0);
    nPrevCurveCount.store(0);
    storeFullReported = false;
    timedRangeChange = settledRangeChange = 0;
}
