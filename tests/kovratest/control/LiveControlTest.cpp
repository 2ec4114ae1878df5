/*
 * Drives the set point logic one control period at a time: pre-load in displacement, mode change,
 * run entry, ramp to the target, hold and end of test. A test fills the parameters t, the readings
 * r and globals such as fSetPoint and bPreloadStarted, calls step(), then looks at the new state,
 * the posted requests and the recorded drive calls. State carries over from one step() to the
 * next, so the order of calls matters and queues are drained before a new count. The last tests
 * cover the bounds of the program's step records.
 */
#include "ControlFixture.h"

namespace {

class LiveControl : public ControlFixture
{
protected:
    // A run in state 2 whose entry the next period makes.
    void running(int32_t mode, double speed, double target)
    {
        t.nCtrlState = CtrlStateRunning;
        t.nCtrlMode = t.nNextCtrlMode = mode;
        t.fSpeed = speed;
        t.fTarget = target;
        t.nTargetState = TargetRamping;
        // 0 means that the run entry is still to be made; tests that set 1 afterwards continue a
        // run already entered.
        bPreloadStarted = 0;
    }

    // The page matters in two places: a hold time counts on the page of the running mode, and the
    // end marker of a program applies on page 4.
    void step(int32_t page = 0) { StepSetPoint(t, sys, r, page, drive); }

    // Symbol requests posted since the last call: 1 up, 2 down, 0 hidden.
    std::vector<int32_t> symbols()
    {
        std::vector<int32_t> args;
        // takeRequests() empties the queue, so requests of other kinds are gone afterwards and
        // have to be counted before this call.
        for (const TickRequest &q : takeRequests())
            if (q.kind == ControlRunSymbol)
                args.push_back(q.arg);
        return args;
    }
};

TEST_F(LiveControl, RunEntryRampsPerMinuteForDisplacementAndPerSecondOtherwise)
{
    struct Case
    {
        int32_t mode;
        double speed;
        int32_t ctrlPeriod;
        double rampStep;
    };
    // Displacement speed is per minute, so 10 over a 50 ms period gives 50 * 10 / 60000. The
    // others are per second: 0.5 * 50 / 1000 = 0.025 for force, and 0.01 * 100 / 1000 = 0.001 for
    // deformation.
    const Case cases[] = {
        {ControlModeStroke, 10, 50, 50 * 10 / 60000.0}, // 0.00833... mm per period
        {ControlModeLoad, 0.5, 50, 0.025},
        {ControlModeStress, 20, 50, 1.0},
        {ControlModeDefor, 0.01, 100, 0.001},
        {ControlModeStrain, 0.2, 50, 0.01},
        {ControlModeStroke, 60, 1000, 10 * 60 / 60000.0}, // a period out of range runs as 10 ms
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        sys.nCtrlPeriod = c.ctrlPeriod;
        running(c.mode, c.speed, 1000);
        step();
        EXPECT_NEAR(t.fRampStep, c.rampStep, 1e-15);
        // The entry sets the flag itself, so it is made once and the next period goes on ramping.
        EXPECT_EQ(bPreloadStarted, 1);
    }
}

TEST_F(LiveControl, ForceRunPreloadsInDisplacementThenRunsFromThePresentForce)
{
    t.nCtrlState = CtrlStatePreload;
    t.nCtrlMode = t.nNextCtrlMode = ControlModeLoad;
    t.LoadPlusDirect = 1;
    t.fCurPreloadSpeed = 6; // mm/min
    t.fPreloadEnd = -1.0;   // compared by size
    t.fSpeed = 0.5;         // kN/s
    t.fTarget = 10;
    t.nTargetState = TargetRamping; // as the run button leaves it
    fCtrlOutput = fCtrlError = 3;   // memory of an earlier run
    r.fStrokeValue = 3;

    // The mode is still force here, which tells the first period to set up the pre-load. It
    // switches to displacement, takes the position 3 as set point and clears the controller
    // memory, but does not ramp yet.
    step(); // first period: set up the pre-load from the present position
    EXPECT_EQ(t.nCtrlMode, ControlModeStroke);
    EXPECT_EQ(t.nCtrlState, CtrlStatePreload);
    EXPECT_EQ(bPreloadStarted, 1);
    EXPECT_FLOAT_EQ(fSetPoint, 3);
    EXPECT_DOUBLE_EQ(t.fRampStep, 50 * 6 / 60000.0);
    EXPECT_EQ(fCtrlOutput, 0);
    EXPECT_EQ(fCtrlError, 0);

    r.fLoadValue = 0.99f;
    step(); // pre-load running, not there yet
    // One ramp step of 50 * 6 / 60000 = 0.005 is added to 3. The force 0.99 is still below the
    // size of fPreloadEnd, so the phase goes on.
    EXPECT_FLOAT_EQ(fSetPoint, 3.005f);
    EXPECT_TRUE(bRunSymbol.load());
    EXPECT_EQ(t.nCtrlState, CtrlStatePreload);

    r.fLoadValue = 1.0f;
    step(); // |force| reached |fPreloadEnd|
    // The period that ends the pre-load still ramps once more, from 3.005 to 3.01.
    EXPECT_FLOAT_EQ(fSetPoint, 3.01f);
    EXPECT_EQ(t.nCtrlMode, ControlModeChangePending);
    EXPECT_EQ(t.nCtrlState, CtrlStateRunning);
    EXPECT_EQ(bPreloadStarted, 0);

    // This call has to come between the two steps: it turns the pending change into the mode held
    // in nNextCtrlMode, and the force run cannot be entered before that.
    ControlOutput(t, sys, r, drive); // the mode change
    EXPECT_EQ(t.nCtrlMode, ControlModeLoad);

    // Drops the symbol request of the pre-load, so that symbols() below sees just the one from the
    // run entry.
    takeRequests();
    step(); // the force run enters at the present force and ramps
    EXPECT_DOUBLE_EQ(t.fRampStep, 0.025);
    EXPECT_EQ(t.nApproachDir, 1);
    // The run enters at the present force 1.0, not at the old position 3.01, and adds one step of
    // 0.025 in the same period.
    EXPECT_FLOAT_EQ(fSetPoint, 1.025f);
    EXPECT_EQ(t.nTargetState, TargetRamping);
    EXPECT_EQ(symbols(), std::vector<int32_t>{1});
}

TEST_F(LiveControl, PreloadSetPointFollowsTheLoadingDirection)
{
    struct Case
    {
        bool doubleSpace;
        int32_t loadPlusDirect;
        float setPoint;
    };
    // Direction 1 adds the step of 0.5 to 5, direction 2 takes it off and 0 leaves the set point
    // alone. With two test spaces direction 2 is turned round and adds.
    const Case cases[] = {{false, 1, 5.5f}, {false, 2, 4.5f}, {false, 0, 5.0f}, {true, 2, 5.5f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.loadPlusDirect);
        sys.DoubleSpace = c.doubleSpace;
        t.nCtrlState = CtrlStatePreload;
        t.nCtrlMode = ControlModeStroke; // already set up
        t.nNextCtrlMode = ControlModeDefor;
        t.LoadPlusDirect = c.loadPlusDirect;
        t.fRampStep = 0.5;
        t.fPreloadEnd = 1;
        // Together with the displacement mode this skips the set-up period, which would replace
        // the set point and the ramp step given here.
        bPreloadStarted = 1;
        fSetPoint = 5;
        step();
        EXPECT_FLOAT_EQ(fSetPoint, c.setPoint);
    }
}

TEST_F(LiveControl, DisplacementRunSkipsThePreload)
{
    t.nCtrlState = CtrlStatePreload;
    t.nCtrlMode = t.nNextCtrlMode = ControlModeStroke;
    t.fSpeed = 12;
    r.fStrokeValue = 7;
    step();
    EXPECT_EQ(t.nCtrlMode, ControlModeChangePending);
    EXPECT_EQ(t.nCtrlState, CtrlStateRunning);
    EXPECT_EQ(bPreloadStarted, 0);
    // The set point is put at the present position and not yet ramped; the step is 50 * 12 / 60000
    // = 0.01.
    EXPECT_FLOAT_EQ(fSetPoint, 7);
    EXPECT_DOUBLE_EQ(t.fRampStep, 0.01);
}

TEST_F(LiveControl, PreloadWithADisplacementNextModeNeverEndsByItself)
{
    t.nCtrlState = CtrlStatePreload;
    t.nCtrlMode = ControlModeLoad;
    t.nNextCtrlMode = ControlModeStroke;
    t.fPreloadEnd = 0.02;
    // Each channel is far beyond the limit of 0.02, so the pre-load would end if any of them were
    // compared.
    r.fLoadValue = r.fStressValue = r.fDeforValue = r.fStrainValue = r.fStrokeValue = 1e6f;
    for (int i = 0; i < 100; ++i)
        step();
    EXPECT_EQ(t.nCtrlState, CtrlStatePreload);
    // The first period turned force into displacement. Both modes are now displacement, yet the
    // shortcut of a plain displacement run is not taken, because it belongs to the start of the
    // phase.
    EXPECT_EQ(t.nCtrlMode, ControlModeStroke);
}

TEST_F(LiveControl, TargetCountsAsReachedByTheReadingWithinATenthOfAPercent)
{
    struct Case
    {
        int32_t approachDir;
        float reading;
        int32_t targetState;
    };
    const Case cases[] = {
        {1, 9.9901f, TargetHeld},  {1, 9.9899f, TargetRamping}, {1, 12.0f, TargetHeld},
        {2, 9.9899f, TargetHeld},  {2, 9.9901f, TargetRamping}, {2, 10.0f, TargetRamping},
        {0, 10.0f, TargetRamping}, // no approach direction: nothing moves
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.approachDir << " " << c.reading);
        t.fTarget = 10;
        t.fRampStep = 0.005;
        t.nApproachDir = c.approachDir;
        t.nTargetState = TargetRamping;
        // The set point stays far from the target, so the state can change through the reading
        // alone. Coming from below, a tenth of a percent of 10 puts the limit at 9.99: 9.9901 is
        // held and 9.9899 still ramps.
        fSetPoint = 5;
        fCtrlFeedback = c.reading;
        ClampSetPoint(t);
        EXPECT_EQ(t.nTargetState, c.targetState);
    }
}

TEST_F(LiveControl, SetPointStopsExactlyAtTheTarget)
{
    struct Case
    {
        int32_t approachDir;
        float from;
        float to;
    };
    // A step that would pass the target is cut off at it: 9.997 + 0.005 = 10.002 becomes 10, and
    // 10.003 - 0.005 = 9.998 becomes 10. Steps that fall short are taken whole, and direction 0
    // does not move.
    const Case cases[] = {{1, 9.997f, 10.0f},
                          {1, 9.99f, 9.995f},
                          {2, 10.003f, 10.0f},
                          {2, 10.01f, 10.005f},
                          {0, 9.997f, 9.997f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        t.fTarget = 10;
        t.fRampStep = 0.005;
        t.nApproachDir = c.approachDir;
        fSetPoint = c.from;
        fCtrlFeedback = 0;
        ClampSetPoint(t);
        EXPECT_FLOAT_EQ(fSetPoint, c.to);
    }
    t.nApproachDir = 1;
    fSetPoint = 9.997f;
    ClampSetPoint(t);
    // EXPECT_FLOAT_EQ above allows a few units in the last place; this comparison allows none.
    EXPECT_EQ(fSetPoint, 10.0f) << "exactly the target";
}

TEST_F(LiveControl, ApproachDirectionAndSymbolAtRunEntry)
{
    struct Case
    {
        int32_t mode;
        bool doubleSpace;
        int32_t loadPlusDirect;
        float reading;
        int32_t approachDir;
        std::vector<int32_t> symbols;
    };
    // Target 5; the previous approach direction is 9 so that "kept" shows.
    const Case cases[] = {
        {ControlModeStroke, false, 1, 4, 1, {1}},
        {ControlModeStroke, false, 1, 5, 1, {1}}, // equal counts as below
        {ControlModeStroke, false, 1, 6, 2, {2}},
        {ControlModeStroke, true, 1, 4, 1, {2}}, // two test spaces: the other way
        {ControlModeStroke, true, 1, 6, 2, {1}},
        {ControlModeLoad, false, 1, 4, 1, {1}},
        {ControlModeLoad, false, 2, 4, 1, {2}},
        {ControlModeLoad, false, 2, 6, 2, {1}},
        {ControlModeStress, false, 0, 6, 2, {}}, // no loading direction: symbol left
        {ControlModeStress, true, 2, 4, 1, {2}},
        {ControlModeDefor, false, 1, 4, 1, {1}},
        {ControlModeDefor, false, 1, 5, 9, {}}, // equal keeps the direction and the symbol
        {ControlModeStrain, false, 2, 6, 2, {1}},
        {ControlModeStrain, true, 1, 5, 9, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.mode << " " << c.doubleSpace << " " << c.loadPlusDirect << " " << c.reading);
        sys.DoubleSpace = c.doubleSpace;
        running(c.mode, 1, 5);
        t.LoadPlusDirect = c.loadPlusDirect;
        t.nApproachDir = 9;
        r = ControlReadings{};
        // The channels share one value, so the case holds whichever of them the mode reads.
        r.fStrokeValue = r.fLoadValue = r.fStressValue = r.fDeforValue = r.fStrainValue = c.reading;
        bRunSymbol = false;
        step();
        EXPECT_EQ(t.nApproachDir, c.approachDir);
        EXPECT_EQ(symbols(), c.symbols);
        EXPECT_TRUE(bRunSymbol.load());
        // With direction 9 nothing ramps, so the set point stays at the reading taken on entry.
        EXPECT_FLOAT_EQ(fSetPoint, c.approachDir == 9 ? c.reading : fSetPoint);
    }
}

TEST_F(LiveControl, EntryStartsTheSetPointAtThePresentReading)
{
    running(ControlModeStress, 2, 300);
    r.fStressValue = 120;
    // A force unlike the stress makes the test fail if the entry reads the wrong channel.
    r.fLoadValue = 40;
    step();
    // Entered at 120 and ramped by one step in the same period.
    EXPECT_FLOAT_EQ(fSetPoint, 120.1f);
    EXPECT_FLOAT_EQ(fCtrlFeedback, 120);
}

TEST_F(LiveControl, ProgramStepEntryClearsTheMemoryAndTheLastRecordEndsTheTest)
{
    // Two records: step 1 and the end marker.
    t.Count = 2;
    // The end marker is the last record, index Count - 1. Here that is 1, so entering index 0
    // starts a normal run; with a Count of 1 below, index 0 is the marker itself.
    t.nCurStep = 0;
    running(ControlModeStroke, 10, 50);
    fCtrlOutputPrev = fCtrlErrorPrev = 4;
    step(4);
    EXPECT_EQ(fCtrlOutputPrev, 0);
    EXPECT_EQ(fCtrlErrorPrev, 0);
    EXPECT_EQ(t.nTargetState, TargetRamping);
    EXPECT_EQ(countRequests(takeRequests(), ControlTestEnd), 0);

    // A program of one step: entering it is its end, in the same period.
    t.Count = 1;
    t.nCurStep = 0;
    running(ControlModeStroke, 10, 50);
    step(4);
    EXPECT_EQ(t.nTargetState, TargetFinished);
    EXPECT_EQ(t.nCtrlState, CtrlStateIdle);
    EXPECT_EQ(t.nCtrlMode, ControlModeNone);
    EXPECT_EQ(countRequests(takeRequests(), ControlTestEnd), 1);
    // take() compares the whole list of drive calls, so a second stop or another command would
    // fail too.
    EXPECT_EQ(drive.take(), std::vector{RecordingDrive::stop()});

    // Off the program page the end-marker rule does not apply.
    t.Count = 1;
    t.nCurStep = 0;
    running(ControlModeStroke, 10, 50);
    step(0);
    EXPECT_EQ(t.nTargetState, TargetRamping);
}

TEST_F(LiveControl, HoldTimeEndsAfterItsControlPeriodsAtTheTarget)
{
    struct Case
    {
        int32_t mode;
        int32_t page;
        bool TESTPARAMETER::*enabled;
        double TESTPARAMETER::*seconds;
    };
    // Force and stress share one box, time and page, and so do deformation and strain. The member
    // pointers let one loop set the right pair for each mode.
    const Case cases[] = {
        {ControlModeStroke, 0, &TESTPARAMETER::bStrokeHoldTime, &TESTPARAMETER::fStrokeHoldTime},
        {ControlModeLoad, 1, &TESTPARAMETER::bLoadHoldTime, &TESTPARAMETER::fLoadHoldTime},
        {ControlModeStress, 1, &TESTPARAMETER::bLoadHoldTime, &TESTPARAMETER::fLoadHoldTime},
        {ControlModeDefor, 2, &TESTPARAMETER::bDeforHoldTime, &TESTPARAMETER::fDeforHoldTime},
        {ControlModeStrain, 2, &TESTPARAMETER::bDeforHoldTime, &TESTPARAMETER::fDeforHoldTime},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        running(c.mode, 1, 5);
        bPreloadStarted = 1;
        t.nTargetState = TargetHeld;
        t.*c.enabled = true;
        t.*c.seconds = 2;
        nHoldTicks = 0;
        // The symbol has to be showing at first, or there would be nothing to hide and no request
        // to count.
        bRunSymbol = true;
        // This makes 39 periods, 1.95 s at 50 ms each, one short of the hold time.
        for (int i = 1; i < 40; ++i)
            step(c.page);
        EXPECT_EQ(t.nTargetState, TargetHeld);
        EXPECT_EQ(nHoldTicks, 39);
        EXPECT_EQ(symbols(), std::vector<int32_t>{0}) << "hidden once";
        step(c.page); // the 40th period: 40 x 50 ms = 2 s
        EXPECT_EQ(t.nTargetState, TargetFinished);
        EXPECT_EQ(nHoldTicks, 0);
        // The last hold period only marks the target as finished; the end is asked for one period
        // later.
        EXPECT_EQ(countRequests(takeRequests(), ControlTestEnd), 0);
        step(c.page); // the next period ends the test
        EXPECT_EQ(countRequests(takeRequests(), ControlTestEnd), 1);
        // The next case may use the same box, so it is switched off here and switched on again
        // there.
        t.*c.enabled = false;
    }
}

TEST_F(LiveControl, HoldTimeCountsOnlyOnTheRunningModesPageWithItsBoxOn)
{
    running(ControlModeLoad, 1, 5);
    bPreloadStarted = 1;
    t.nTargetState = TargetHeld;
    // One period of 50 ms would already complete this hold and put nHoldTicks back to 0. The
    // target state is therefore checked as well as the counter.
    t.fLoadHoldTime = 0.05;
    t.bLoadHoldTime = true;
    step(0); // another page shown
    t.bLoadHoldTime = false;
    step(1); // box off
    t.bStrokeHoldTime = true;
    t.fStrokeHoldTime = 0.05;
    step(0); // another mode's box
    EXPECT_EQ(nHoldTicks, 0);
    EXPECT_EQ(t.nTargetState, TargetHeld) << "held until someone changes it";
}

TEST_F(LiveControl, StopStepEndsTheTestWhenEntered)
{
    running(ControlModeStop, 0, 0);
    // Lets the end of the test post its request to hide the symbol.
    bRunSymbol = true;
    step();
    const auto requests = takeRequests();
    EXPECT_EQ(countRequests(requests, ControlTestEnd), 1);
    EXPECT_EQ(countRequests(requests, ControlRunSymbol), 1);
    EXPECT_FALSE(bRunSymbol.load());
    EXPECT_EQ(t.nCtrlState, CtrlStateIdle);
    // The first period left the state idle, so the stop mode is not entered a second time.
    step();
    EXPECT_TRUE(takeRequests().empty()) << "asked once";
}

TEST_F(LiveControl, TestEndOnTheTickStopsTheDriveByDriveKind)
{
    for (int32_t motorType : {0, 1}) {
        SCOPED_TRACE(motorType);
        sys.MotorType = motorType;
        running(ControlModeLoad, 0.5, 10);
        bPreloadStarted = 1;
        t.nTargetState = TargetFinished;
        // Values other than 0 make it visible that the end of the test clears them.
        t.fCurPreloadSpeed = t.fPreloadEnd = 3;
        nHoldTicks = 7;
        step();
        // Motor type 1 passes through a stopping state, type 0 goes idle at once; the drive gets a
        // single stop in both.
        EXPECT_EQ(t.nCtrlState, motorType == 1 ? CtrlStateStopping : CtrlStateIdle);
        EXPECT_EQ(t.nCtrlMode, ControlModeNone);
        EXPECT_EQ(t.nApproachDir, 0);
        EXPECT_EQ(t.fSpeed, 0);
        EXPECT_EQ(t.fTarget, 0);
        EXPECT_EQ(t.fRampStep, 0);
        EXPECT_EQ(t.fCurPreloadSpeed, 0);
        EXPECT_EQ(t.fPreloadEnd, 0);
        EXPECT_EQ(nHoldTicks, 0);
        EXPECT_EQ(drive.take(), std::vector{RecordingDrive::stop()});
        EXPECT_EQ(countRequests(takeRequests(), ControlTestEnd), 1);
    }
}

TEST_F(LiveControl, IdleClearsThePhaseAndHandRunsAreLeftToTheOutput)
{
    bPreloadStarted = 1;
    step();
    EXPECT_EQ(bPreloadStarted, 0);
    // In these states the set point step keeps its hands off: the phase flag, the set point and
    // the state stay as they were, unlike in the idle period above, which clears the flag.
    for (int32_t state : {CtrlStateReturn, CtrlStateJogUp, CtrlStateJogDown, CtrlStateStopping}) {
        t.nCtrlState = state;
        t.nCtrlMode = ControlModeOpenLoop;
        bPreloadStarted = 1;
        fSetPoint = 3;
        step();
        EXPECT_EQ(bPreloadStarted, 1);
        EXPECT_EQ(fSetPoint, 3);
        EXPECT_EQ(t.nCtrlState, state);
    }
    EXPECT_TRUE(takeRequests().empty());
    EXPECT_TRUE(drive.calls.empty());
}

} // namespace

namespace {

TEST_F(LiveControl, StepIndicesStayInsideTheFiftyRecords)
{
    EXPECT_EQ(StepRecord(t, 0), &t.Step[0]);
    EXPECT_EQ(StepRecord(t, 49), &t.Step[49]);
    EXPECT_EQ(StepRecord(t, 50), nullptr);
    EXPECT_EQ(StepRecord(t, -1), nullptr);

    struct Case
    {
        int32_t returnStep;
        int32_t index;
    };
    // Return steps count from 1 and indices from 0, so 50 gives 49. Anything outside 1 to 50 gives
    // -1, which StepRecord() answers with a null pointer.
    const Case cases[] = {{1, 0}, {2, 1}, {50, 49}, {0, -1}, {-3, -1}, {51, -1}, {1000000, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(LoopReturnIndex(c.returnStep), c.index) << c.returnStep;
}

TEST_F(LiveControl, ACommandCannotPointTheProgramOutsideItsRecords)
{
    struct Case
    {
        int32_t curStep, returnStep;
        int32_t boundedStep;
        bool loop;
    };
    // A current step out of range is moved to the nearest record, -1 to 0 and 50 to 49. A return
    // step out of range is not moved but switches the loop off. Here the return step is already an
    // index, so 49 is valid and 50 is not.
    const Case cases[] = {{3, 1, 3, true},   {0, 49, 0, true},  {-1, 0, 0, true},   {50, 0, 49, true},
                          {2, -1, 2, false}, {2, 50, 2, false}, {2, 4000, 2, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.curStep << " " << c.returnStep);
        ControlCommand step;
        step.nCurStep = c.curStep;
        step.bLoopFlag = true;
        step.nReturnStep = c.returnStep;
        ApplyControlCommand(step, t, drive);
        EXPECT_EQ(t.nCurStep, c.boundedStep);
        EXPECT_EQ(t.bLoopFlag, c.loop);
        ASSERT_NE(StepRecord(t, t.nCurStep), nullptr);
        // The return step is looked at only while the loop is on, so its value does not matter
        // once the loop was refused.
        if (t.bLoopFlag)
            EXPECT_NE(StepRecord(t, t.nReturnStep), nullptr);
    }
}

} // namespace
