/*
 * Checks what the 2 ms sample tick does besides converting readings: storing curve samples, ending
 * a range settle, pacing the control step, posting network lines and taking the zero input of the
 * cupping machine. Most tests select a card that acquires nothing, set the live values by hand,
 * run a counted number of ticks and then look at the curve buffers, the tick counters and the
 * request queue. Those values, counters and buffers are globals shared with the tick, so a test
 * that loops over cases calls fresh() before each one. The last test runs the tick from its real
 * timer thread instead.
 */
#include "TickFixture.h"

#include "platform/MessageBox.h"

#include <QTest>

#include <chrono>
#include <thread>

// A card type that acquires nothing, so the tests set the live values.
constexpr int32_t NoAcquisition = 9;

class SampleTick : public TickFixture
{
protected:
    void setLive(float load, float defor, float stroke, float stress, float strain)
    {
        fLoadValue = load;
        fDeforValue = defor;
        fStrokeValue = stroke;
        fStressValue = stress;
        fStrainValue = strain;
    }
};

TEST_F(SampleTick, StoresOneSampleEveryCurvePeriodWhileATestRuns)
{
    struct Case
    {
        int32_t curvePeriod;
        int ticksPerSample;
    };
    // The period in ms is divided by the 2 ms tick and rounded down: 400 gives 200 ticks, and 3
    // gives 1.
    for (const Case c : {Case{400, 200}, Case{50, 25}, Case{2, 1}, Case{3, 1}}) {
        SCOPED_TRACE(c.curvePeriod);
        fresh();
        useCard(NoAcquisition);
        nCurvePeriod = c.curvePeriod;
        bTestRunning = true;
        for (int sample = 0; sample < 5; ++sample) {
            setLive(1.0f + sample, 2.0f + sample, 3.0f + sample, 4.0f + sample, 5.0f + sample);
            // One tick short of the period must store nothing, which pins the store to the exact
            // tick.
            tick(c.ticksPerSample - 1);
            EXPECT_EQ(nSampleIndex.load(), sample);
            tick();
            ASSERT_EQ(nSampleIndex.load(), sample + 1);
            EXPECT_EQ(LoadCurve[sample], 1.0f + sample);
            EXPECT_EQ(DeforCurve[sample], 2.0f + sample);
            EXPECT_EQ(StrokeCurve[sample], 3.0f + sample);
            EXPECT_EQ(StressCurve[sample], 4.0f + sample);
            EXPECT_EQ(StrainCurve[sample], 5.0f + sample);
            // The time stamp advances by the curve period and starts at one period, not at zero:
            // with 400 the first samples lie at 0.4 s and 0.8 s.
            EXPECT_FLOAT_EQ(TimeCurve[sample], 0.001f * c.curvePeriod * (sample + 1));
            EXPECT_EQ(TimeCurve[sample], fCurveTime.load());
        }
    }
}

TEST_F(SampleTick, StoresNothingWithoutARunningTestOrDuringARangeSettle)
{
    useCard(NoAcquisition);
    setLive(1, 2, 3, 4, 5);
    tick(1000);
    EXPECT_EQ(nSampleIndex.load(), 0);
    EXPECT_EQ(fCurveTime.load(), 0.0f);

    bTestRunning = true;
    bStorePaused = true; // the force board is hidden, so nothing settles
    tick(1000);
    EXPECT_EQ(nSampleIndex.load(), 0);
    // The period counter stands still as well, so no part of the pause counts towards the next
    // sample.
    EXPECT_EQ(nStoreTicks.load(), 0);

    bStorePaused = false;
    bTestRunning = false;
    tick(1000);
    EXPECT_EQ(nSampleIndex.load(), 0);
    EXPECT_EQ(fCurveTime.load(), 0.0f);
}

TEST_F(SampleTick, CurveStartsOnlyOnceTheForceReachesTheDrawingThreshold)
{
    useCard(NoAcquisition);
    sys.bHaveDrawCurveLoad = true;
    sys.fDrawCurveLoad = 5.0f;
    bTestRunning = true;
    setLive(4.9f, 0, 0, 0, 0);
    tick(1000);
    EXPECT_EQ(nSampleIndex.load(), 0);
    EXPECT_EQ(fCurveTime.load(), 0.0f);
    // The threshold itself is enough to start. The time of 0.4 s after one period shows that the
    // wait below the threshold is not part of the curve.
    setLive(5.0f, 0, 0, 0, 0);
    tick(200);
    EXPECT_EQ(nSampleIndex.load(), 1);
    EXPECT_FLOAT_EQ(fCurveTime.load(), 0.4f);
}

TEST_F(SampleTick, FullBuffersStopTheStoreAndSaySoOnce)
{
    useCard(NoAcquisition);
    nCurvePeriod = 2; // a sample every tick
    // A marker in another buffer, which must survive the ticks that find the curve full.
    PrevLoadCurve[0] = 9.0f;
    nSampleIndex = CurveBufferSize - 1;
    bTestRunning = true;
    setLive(7, 0, 0, 0, 0);
    tick();
    EXPECT_EQ(nSampleIndex.load(), CurveBufferSize);
    EXPECT_EQ(LoadCurve[CurveBufferSize - 1], 7.0f);
    // Filling the last place is not yet reported. The request comes with the first sample that
    // finds no room.
    EXPECT_EQ(countRequests(takeRequests(), TickRequestKind::SampleStoreFull), 0);

    const float timeWhenFull = fCurveTime.load();
    // A sample is due in each of these 100 ticks, yet only one request may be posted and the curve
    // time must stand still.
    tick(100);
    EXPECT_EQ(nSampleIndex.load(), CurveBufferSize);
    EXPECT_EQ(fCurveTime.load(), timeWhenFull);
    EXPECT_EQ(PrevLoadCurve[0], 9.0f);
    EXPECT_EQ(countRequests(takeRequests(), TickRequestKind::SampleStoreFull), 1);

    // The next test stores again, and says so again when it fills up.
    nSampleIndex = 0;
    // Storing a sample again is what allows a second report, so this tick has to run before the
    // index is set back to full.
    tick();
    EXPECT_EQ(nSampleIndex.load(), 1);
    nSampleIndex = CurveBufferSize;
    tick(3);
    EXPECT_EQ(countRequests(takeRequests(), TickRequestKind::SampleStoreFull), 1);
}

TEST_F(SampleTick, TheOperatorIsToldOnceThatTheBuffersAreFull)
{
    AnsweringMessageService messages;
    TickRequestPump pump;
    InstallSampleTickHandlers(pump);
    useCard(NoAcquisition);
    nCurvePeriod = 2;
    nSampleIndex = CurveBufferSize;
    bTestRunning = true;
    // Fifty samples find no room, but the handler run by drain() may show only one message.
    tick(50);
    pump.drain();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("试验数据已满30000点,以后的数据不再记录!"));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("提示"));
}

TEST_F(SampleTick, StoresWhatTheSameTickAcquired)
{
    useCard(0);
    nCurvePeriod = 2;
    bTestRunning = true;
    nLoadAD = 200; // 10 kN on the demonstration card
    // 0.0005 x 200 x 100 = 10. The conversion has to run before the store within the tick, or the
    // first sample would hold the force from before it.
    tick();
    EXPECT_EQ(LoadCurve[0], 10.0f);
}

TEST_F(SampleTick, TestTimeCountsOnlyWhileATestRuns)
{
    useCard(NoAcquisition);
    tick(100);
    EXPECT_EQ(fTestTime.load(), 0.0f);
    bTestRunning = true;
    tick(500);
    // 500 ticks of 2 ms make 1 s; the tolerance allows for single-precision rounding.
    EXPECT_NEAR(fTestTime.load(), 1.0f, 1e-4);
    bTestRunning = false;
    const float stopped = fTestTime.load();
    tick(100);
    EXPECT_EQ(fTestTime.load(), stopped);
}

// No force board is shown here: the settle ends all the same.
TEST_F(SampleTick, RangeSettleReleasesTheDisplaysOnceTheSettleTimeHasPassed)
{
    struct Case
    {
        double settleTime;
        int ticks;
    };
    // The settle time is rounded up to whole ticks, unlike the curve period: 51 ms needs 26 ticks,
    // as 25 would last only 50 ms. A time of 0 still takes one tick.
    for (const Case c : {Case{50, 25}, Case{51, 26}, Case{0, 1}}) {
        SCOPED_TRACE(c.settleTime);
        fresh();
        useCard(NoAcquisition);
        sys.RangeSettleTime = c.settleTime;
        bRangeChanged = true;
        bStorePaused = true;
        tick(c.ticks - 1);
        EXPECT_TRUE(bStorePaused.load());
        EXPECT_TRUE(takeRequests().empty());
        tick();
        EXPECT_FALSE(bStorePaused.load());
        EXPECT_FALSE(bRangeChanged.load());
        EXPECT_EQ(nSettleTicks.load(), 0);
        // With bRangeChanged cleared, further ticks must not post the request a second time.
        tick(100);
        const auto requests = takeRequests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].kind, TickRequestKind::RangeSettled);
    }
}

TEST_F(SampleTick, RangeSettleIsNotLostWhenTheRequestQueueIsFull)
{
    useCard(NoAcquisition);
    bRangeChanged = true;
    bStorePaused = true;
    // post() returns false once the queue is full, so this loop fills it with unrelated requests.
    while (tickRequests().post(TickRequestKind::HandStop)) {
    }
    tick(30);
    EXPECT_TRUE(bStorePaused.load()) << "settled without telling the GUI";
    takeRequests();
    // The queue has room again. The settle stayed pending while its request was refused, so a
    // single tick now completes it.
    tick();
    EXPECT_FALSE(bStorePaused.load());
    EXPECT_EQ(countRequests(takeRequests(), TickRequestKind::RangeSettled), 1);
}

TEST_F(SampleTick, SettleAndStoreInTheSameTick)
{
    useCard(NoAcquisition);
    nCurvePeriod = 2;
    bTestRunning = true;
    bRangeChanged = true;
    bStorePaused = true;
    // The settle ends in the 25th tick, and the store comes after it in that same tick. A sample
    // is due every tick, so a count of 1 also shows that the 24 ticks before stored nothing.
    tick(25);
    EXPECT_EQ(nSampleIndex.load(), 1);
}

TEST_F(SampleTick, ControlStepRunsOncePerBoundedControlPeriod)
{
    struct Case
    {
        int32_t ctrlPeriod;
        int ticksPerStep;
    };
    // Periods from 2 to 999 ms are halved and rounded down, so 999 gives 499 ticks. The values
    // outside that range fall back to 5 ticks, which is 10 ms.
    const Case cases[] = {{50, 25}, {100, 50}, {999, 499}, {3, 1},    {2, 1},
                          {1, 5},   {0, 5},    {-7, 5},    {1000, 5}, {5000, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ctrlPeriod);
        fresh();
        useCard(NoAcquisition);
        sys.nCtrlPeriod = c.ctrlPeriod;
        sys.SamplePeriod = 0; // whatever the record says, the tick runs at 2 ms
        bJogUp = true;
        tick(c.ticksPerStep - 1);
        EXPECT_EQ(nCtrlTicks.load(), c.ticksPerStep - 1);
        tick();
        // The counter returning to zero is the sign that the control step was due.
        EXPECT_EQ(nCtrlTicks.load(), 0);
    }
}

TEST_F(SampleTick, ControlStepRunsOnlyOnMotorMachinesWhileSomethingMoves)
{
    useCard(NoAcquisition);
    tick(10);
    EXPECT_EQ(nCtrlTicks.load(), 0) << "idle";

    // Each flag is tried alone, since any one of them must be enough to keep the control step
    // counting.
    for (std::atomic<bool> *flag : {&bTestRunning, &bJogUp, &bJogDown, &bReturnRun}) {
        fresh();
        useCard(NoAcquisition);
        *flag = true;
        tick(10);
        EXPECT_EQ(nCtrlTicks.load(), 10);
    }

    for (int32_t machine : {2, 3}) {
        fresh();
        useCard(NoAcquisition);
        sys.MachineType = machine;
        bTestRunning = true;
        tick(10);
        EXPECT_EQ(nCtrlTicks.load(), 0) << "hydraulic machine " << machine;
    }
}

TEST_F(SampleTick, NetworkLineEveryCurvePeriodWhileTheSocketIsActive)
{
    useCard(NoAcquisition);
    sys.bSendNetData = true;
    netSocketActive = true;
    setLive(12.5f, 0, -3.25f, 0, 0);
    fCurveTime = 100;
    tick(199);
    EXPECT_TRUE(takeRequests().empty());
    tick();
    auto requests = takeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, TickRequestKind::NetLine);
    EXPECT_EQ(requests[0].values[0], 12.5f);
    EXPECT_EQ(requests[0].values[1], 0.0f);
    EXPECT_EQ(requests[0].values[2], -3.25f);
    EXPECT_EQ(requests[0].values[3], 100.0f);
    // 1000 ticks hold five periods of 200 ticks.
    tick(1000); // whether or not a test runs
    EXPECT_EQ(countRequests(takeRequests(), TickRequestKind::NetLine), 5);

    // Sending needs both the active socket and the setting, so each is switched off in turn.
    netSocketActive = false;
    tick(1000);
    EXPECT_TRUE(takeRequests().empty());
    netSocketActive = true;
    sys.bSendNetData = false;
    tick(1000);
    EXPECT_TRUE(takeRequests().empty());
}

TEST_F(SampleTick, NetworkLinesGiveWayToOtherRequestsWhenTheGuiLags)
{
    useCard(NoAcquisition);
    sys.bSendNetData = true;
    netSocketActive = true;
    nCurvePeriod = 2; // a line every tick
    tick(int(TickRequestQueue::capacity));
    // Lines are dropped once the queue is half full, which keeps the other half for requests that
    // must not be lost.
    EXPECT_EQ(tickRequests().size(), TickRequestQueue::capacity / 2);
    bRangeChanged = true;
    tick(25);
    EXPECT_FALSE(bRangeChanged.load());
    EXPECT_EQ(countRequests(takeRequests(), TickRequestKind::RangeSettled), 1);
}

TEST_F(SampleTick, MeasurementControllerIsReadEveryHundredMillisecondsWithoutPeaksStressOrStrain)
{
    for (int32_t cardType : {6, 7, 8}) {
        fresh();
        useCard(cardType);
        // The force of 100 lies far above the peak of 5 set below, so peak tracking would show at
        // once.
        setLive(100, 1, 2, 3, 4);
        fLoadPeak = 5;
        fStressPeak = 6;
        tick(49);
        EXPECT_EQ(nRLTicks.load(), 49);
        tick();
        EXPECT_EQ(nRLTicks.load(), 0);
        EXPECT_EQ(fStressValue.load(), 3.0f);
        EXPECT_EQ(fStrainValue.load(), 4.0f);
        EXPECT_EQ(fLoadPeak.load(), 5.0f);
        EXPECT_EQ(fStressPeak.load(), 6.0f);
    }
}

TEST_F(SampleTick, CuppingZeroInputHoldsTheDisplacementAtZero)
{
    useCard(4);
    sys.MachineType = 7;
    sys.AdjustToStroke = 0.03f;
    const uint16_t input = PciBase + Pci::Input;
    // The input takes the current total as the zero count, so the displacement becomes 500 - 500 =
    // 0.
    nStrokeTotal = 500;
    fDeforAtTake = 1.5f;
    fStrokeAtTake = 4.0f;
    card.setRead(input, Pci::ConversionDone | Pci::CuppingZero);
    tick();
    EXPECT_EQ(nStrokeZeroCount.load(), 500);
    EXPECT_EQ(fStrokeValue.load(), 0.0f);
    // The same zero as the displacement board's button: a displacement-derived deformation restarts.
    EXPECT_EQ(fDeforAtTake.load(), 0.0f);
    EXPECT_EQ(fStrokeAtTake.load(), 0.0f);
    EXPECT_TRUE(sys.CuppingAdjustPending);
    EXPECT_EQ(nPortBase10, Pci::ConversionDone | Pci::CuppingZero);

    // Released: the displacement counts again; the speed changes once it reaches 0.03 mm.
    card.setRead(input, Pci::ConversionDone);
    // One count is 0.0001 mm, so 99 counts add 0.0099 mm. Three steps reach 0.0297 mm, still below
    // 0.03, and the fourth passes it with 0.0396 mm. Increments of 100 or more would be discarded.
    for (float expected : {0.0099f, 0.0198f, 0.0297f}) {
        card.scriptReads(PciBase + Pci::StrokeLow, {99});
        tick();
        EXPECT_FLOAT_EQ(fStrokeValue.load(), expected);
        EXPECT_TRUE(sys.CuppingAdjustPending);
    }
    card.scriptReads(PciBase + Pci::StrokeLow, {99});
    tick();
    EXPECT_FALSE(sys.CuppingAdjustPending);

    // Another machine ignores the input.
    sys.MachineType = 0;
    card.setRead(input, Pci::ConversionDone | Pci::CuppingZero);
    tick();
    EXPECT_GT(fStrokeValue.load(), 0.0f);
}

TEST_F(SampleTick, DoesNothingBeforeTheRecordsExist)
{
    SysPara = nullptr;
    bTestRunning = true;
    // Called directly with a test marked as running, so a tick that went past the null check would
    // advance the test time.
    SampleTimerProc();
    EXPECT_EQ(fTestTime.load(), 0.0f);
    SysPara = &sys;
}

TEST_F(SampleTick, SampleTimerRunsTheTickOnItsOwnThreadUntilKilled)
{
    useCard(NoAcquisition);
    bTestRunning = true;
    ASSERT_TRUE(StartSampleTimer());
    // The time is advanced by the timer thread while this one waits; 0.02 s stands for ten ticks.
    EXPECT_TRUE(QTest::qWaitFor([] { return fTestTime.load() >= 0.02f; }, 5000));
    KillSampleTimer();
    EXPECT_FALSE(SampleTimer.isRunning());
    const float stopped = fTestTime.load();
    // Five tick periods: a tick still running after KillSampleTimer() returned would change the
    // time.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(fTestTime.load(), stopped);
}
