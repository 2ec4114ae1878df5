// The control program on the tick: jump conditions, step entry, loops and the
// end marker, N scaling, spring rated points; and the program start's command.

#include "kovratest/control/ProgramRun.h"
#include "ControlFixture.h"

#include <cmath>

namespace {

class ProgramRun : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        ResetSpringPoints();
        activeModePage.store(4);
        nVehicleWireMethod.store(-1);
        nWoodTestItem.store(-1);
    }
    void TearDown() override
    {
        activeModePage.store(0);
        ResetSpringPoints();
        ControlFixture::TearDown();
    }

    // Record i of the running program.
    TestStep &step(int i) { return t.Step[i]; }

    // A program of `count` records, all open loop at 5 mm/min without a jump,
    // the first one entered and running.
    void program(int count)
    {
        t.Count = count;
        for (int i = 0; i < count; ++i)
            step(i) = TestStep{ControlModeOpenLoop, 5, 0, false, 0, 0, false, 0, 1, 0, 0, {}};
    }
    void running(int at)
    {
        t.nCurStep = at;
        t.nCtrlState = CtrlStateRunning;
        t.nTargetState = TargetRamping;
        t.nCtrlMode = step(at).ControlMode;
        t.bAutoJump = step(at).AutoJump;
        t.nJumpOption = step(at).JumpOption;
        t.fJumpValue = step(at).JumpValue;
        t.bLoopFlag = step(at).LoopFlag;
        t.nRunTimes = step(at).RunTimes;
        t.nReturnStep = step(at).ReturnStep - 1;
    }
    void next(float peak = 0) { NextProgramStep(t, sys, r, peak, drive); }
    void advance(float peak = 0) { AdvanceProgramStep(t, sys, r, peak, drive); }
};

TEST_F(ProgramRun, EnteringTheEndMarkerEndsTheTest)
{
    program(3); // two steps and the end marker
    running(0);
    next();
    EXPECT_EQ(t.nCurStep, 1);
    EXPECT_EQ(t.nCtrlState, CtrlStateRunning);
    next(); // the second step's jump enters the end marker
    EXPECT_EQ(t.nCurStep, 2);
    takeRequests();
    period(4);
    EXPECT_EQ(countRequests(takeRequests(), ControlTestEnd), 1);

    // A jump asked for on the end marker itself marks the end and does nothing else.
    running(2);
    drive.take();
    next();
    EXPECT_EQ(t.nCurStep, 2);
    EXPECT_EQ(t.nCtrlMode, ControlModeStop);
    EXPECT_EQ(t.nTargetState, TargetFinished);
    EXPECT_TRUE(takeRequests().empty());
    EXPECT_TRUE(drive.take().empty());
}

TEST_F(ProgramRun, HoldTimeCountsFromTheTargetOnTheElectronicMachineAndFromTheStepOnSprings)
{
    program(3);
    step(0).AutoJump = true;
    step(0).JumpOption = JumpOptionHoldTime;
    step(0).JumpValue = 5; // s, at 50 ms a control period: 100 periods
    running(0);
    for (int i = 0; i < 10; ++i)
        advance(); // target not reached: no count
    EXPECT_EQ(nHoldTicks, 0);
    t.nTargetState = TargetHeld;
    for (int i = 1; i < 100; ++i)
        advance();
    EXPECT_EQ(t.nCurStep, 0);
    t.nTargetState = TargetRamping; // once begun the count goes on
    advance();
    EXPECT_EQ(t.nCurStep, 1);
    EXPECT_EQ(nHoldTicks, 0);

    sys.MachineType = SpringMachineType;
    program(6);
    step(0).AutoJump = true;
    step(0).JumpOption = JumpOptionHoldTime;
    step(0).JumpValue = 5;
    running(0);
    for (int i = 1; i < 100; ++i)
        advance();
    EXPECT_EQ(t.nCurStep, 0);
    advance();
    EXPECT_EQ(t.nCurStep, 1);

    for (int32_t machine : {1, 2, 3, 7}) {
        sys.MachineType = machine;
        running(0);
        for (int i = 0; i < 200; ++i)
            advance();
        EXPECT_EQ(t.nCurStep, 0) << machine;
    }
}

TEST_F(ProgramRun, ALoopRunsItsGroupRunTimesAndCountsInItsLabel)
{
    program(5);
    step(2).LoopFlag = true; // step 3 returns to step 2, three passes in all
    step(2).RunTimes = 3;
    step(2).ReturnStep = 2;
    running(0);
    std::vector<int> entered;
    std::vector<std::string> loopTexts;
    for (int i = 0; i < 8 && t.nCurStep < 3; ++i) {
        next();
        entered.push_back(t.nCurStep);
        for (const TickRequest &q : takeRequests())
            if (q.kind == ProgramLoopState)
                loopTexts.push_back(std::to_string(int(q.values[2]) + 1) + "/" +
                                    std::to_string(int(q.values[0])) + " to " +
                                    std::to_string(int(q.values[1])));
    }
    EXPECT_EQ(entered, (std::vector<int>{1, 2, 1, 2, 1, 2, 3}));
    EXPECT_EQ(loopTexts, (std::vector<std::string>{"1/3 to 2", "2/3 to 2", "3/3 to 2"}));
    EXPECT_EQ(nLoopsDone, 0);
}

TEST_F(ProgramRun, ForceStepsAndForceJumpsAreScaledOnAMachineShowingNewtons)
{
    program(3);
    step(1) = TestStep{ControlModeLoad, 0.5, 10, true, JumpOptionLoad, 8, false, 0, 1, 0, 0, {}};
    for (const auto &[curMaxLoad, factor] : {std::pair{5.0, 1000.0}, std::pair{100.0, 1.0}}) {
        sys.CurMaxLoad = curMaxLoad;
        running(0);
        r.fLoadValue = 1;
        next();
        EXPECT_DOUBLE_EQ(t.fSpeed, 0.5 * factor);
        EXPECT_DOUBLE_EQ(t.fTarget, 10 * factor);
        EXPECT_DOUBLE_EQ(t.fJumpValue, 8 * factor);
        EXPECT_EQ(t.nApproachDir, 1);
        EXPECT_FLOAT_EQ(fSetPoint, 1);
        EXPECT_DOUBLE_EQ(t.fRampStep, 50 * t.fSpeed * 0.001);
    }
}

TEST_F(ProgramRun, JumpConditions)
{
    struct Case
    {
        int machine;
        bool doubleSpace;
        int approach;
        int option;
        double jv;
        float stroke, load, defor, peak;
        bool jumps;
    };
    const Case cases[] = {
        {0, false, 0, JumpOptionLoadDrop, 0.5, 0, 9.4f, 0, 10, true},
        {0, false, 0, JumpOptionLoadDrop, 0.7, 0, 9.4f, 0, 10, false},
        {0, false, 2, JumpOptionStroke, 3, 3, 0, 0, 0, true}, // compression: falls to JV
        {0, false, 2, JumpOptionStroke, 3, 3.1f, 0, 0, 0, false},
        {0, false, 1, JumpOptionStroke, 3, 3, 0, 0, 0, true},
        {0, false, 0, JumpOptionStroke, 3, 3, 0, 0, 0, false}, // no direction: no jump
        {0, true, 2, JumpOptionStroke, 3, 3, 0, 0, 0, true},   // two spaces: always rising
        {2, true, 1, JumpOptionStroke, 3, 9, 0, 0, 0, false},  // hydraulic with two spaces: never
        {1, false, 1, JumpOptionLoad, 5, 0, 9, 0, 0, false},   // force jumps only on 0, 4, 5, 6, 8
        {6, false, 2, JumpOptionLoad, 5, 0, 4, 0, 0, true},
        {4, false, 2, JumpOptionStroke, 2, 0, 0, 2, 0, false}, // wood, item not 12
        {0, false, 2, JumpOptionDefor, 2, 0, 0, 1.9f, 0, true},
    };
    program(3);
    for (const Case &c : cases) {
        sys.MachineType = c.machine;
        sys.DoubleSpace = c.doubleSpace;
        step(0).AutoJump = true;
        step(0).JumpOption = c.option;
        step(0).JumpValue = c.jv;
        running(0);
        t.nApproachDir = c.approach;
        r.fStrokeValue = c.stroke;
        r.fLoadValue = c.load;
        r.fDeforValue = c.defor;
        advance(c.peak);
        EXPECT_EQ(t.nCurStep == 1, c.jumps)
            << "machine " << c.machine << " option " << c.option << " jv " << c.jv;
    }
    sys.MachineType = 4;
    sys.DoubleSpace = false;
    nWoodTestItem.store(12); // "木材硬度": the deformation reaches JV
    step(0).JumpOption = JumpOptionStroke;
    step(0).JumpValue = 2;
    running(0);
    t.nApproachDir = 2;
    r.fDeforValue = 2;
    advance();
    EXPECT_EQ(t.nCurStep, 1);
}

TEST_F(ProgramRun, OpenLoopStepsSetTheirDirectionByLoadDirection)
{
    program(3);
    step(1).JumpOption = JumpOptionStroke;
    struct Case
    {
        bool doubleSpace;
        int loadDirection;
        double speed;
        int direction, approach;
    };
    for (const Case &c : {Case{false, 2, 20, 2, 2}, Case{false, 1, 20, 1, 1}, Case{false, 1, -20, 2, 1},
                          Case{true, 2, 20, 2, 1}, Case{true, 1, -20, 1, 1}}) {
        sys.DoubleSpace = c.doubleSpace;
        sys.LoadDirection = c.loadDirection;
        step(1).Speed = c.speed;
        running(0);
        t.nApproachDir = 0;
        drive.take();
        next();
        EXPECT_EQ(drive.take(), (std::vector{RecordingDrive::direction(c.direction)}));
        EXPECT_EQ(t.nApproachDir, c.approach);
    }
}

TEST_F(ProgramRun, SpringGroupsStoreTheirReadingAndTenGroupsAtMost)
{
    sys.MachineType = SpringMachineType;
    sys.CurMaxLoad = 100; // kN: the force is kept in N
    t.SpringTestMode = 2;
    program(36); // twelve groups
    r.fLoadValue = 1.5f;
    running(0);
    for (int i = 0; i < 35; ++i)
        next();
    EXPECT_FLOAT_EQ(fSpringForce[0], 1500);
    EXPECT_FLOAT_EQ(fSpringForce[9], 1500);
    EXPECT_EQ(nSpringPoint, 11);
    EXPECT_EQ(nSpringPointsRecorded.load(), 0x3FFu); // each of the ten marked recorded

    ResetSpringPoints();
    EXPECT_EQ(nSpringPointsRecorded.load(), 0u);
    sys.MachineType = TorsionSpringMachineType;
    t.SpringTestMode = 0;
    r.fStrokeValue = 30;
    running(0);
    next();
    next();
    EXPECT_FLOAT_EQ(fSpringHeight[0], 0);
    EXPECT_EQ(nSpringPointsRecorded.load(), 0u);
    next(); // the third record closes the first rated point
    EXPECT_FLOAT_EQ(fSpringHeight[0], 30);
    EXPECT_EQ(nSpringPointsRecorded.load(), 1u);
    EXPECT_EQ(t.nCurStep, 3);
    EXPECT_EQ(nSpringPoint, 1);
}

TEST_F(ProgramRun, RatedPointsAndLimitsByMachineAndTestMode)
{
    ProgramCopy p;
    p.Count = 6;
    for (int n = 0; n < 2; ++n) {
        p.Step[3 * n].UpLimitvalue = 10.0f + n;
        p.Step[3 * n].DownLimitvalue = 1.0f + n;
        p.Step[3 * n + 1].JumpValue = 0.1 + n;
    }
    struct Case
    {
        int machine, mode;
        float *rated, *up, *down;
    };
    const Case cases[] = {
        {5, 0, fRatedForce, fHeightUpLimit, fHeightDownLimit},
        {5, 1, fRatedForce, fDeforUpLimit, fDeforDownLimit},
        {5, 2, fRatedHeight, fForceUpLimit, fForceDownLimit},
        {5, 3, fRatedDefor, fForceUpLimit, fForceDownLimit},
        {5, 7, fRatedForce, fHeightUpLimit, fHeightDownLimit},
        {6, 1, fRatedHeight, fForceUpLimit, fForceDownLimit},
        {6, 0, fRatedForce, fHeightUpLimit, fHeightDownLimit},
        {6, 2, fRatedForce, fHeightUpLimit, fHeightDownLimit},
    };
    for (const Case &c : cases) {
        ResetSpringPoints();
        p.SpringTestMode = c.mode;
        StoreSpringRatedPoints(p, c.machine);
        EXPECT_EQ(c.rated[1], float(1.1)) << c.machine << "/" << c.mode;
        EXPECT_EQ(c.up[1], 11.0f);
        EXPECT_EQ(c.down[0], 1.0f);
        ResetSpringPoints();
        StoreSpringStartLimits(p, c.machine);
        EXPECT_EQ(c.up[0], 10.0f);
        EXPECT_EQ(c.rated[0], 0.0f);
    }
}

TEST_F(ProgramRun, TheStartEntersStepOneWithItsDirectionAndSetPoint)
{
    ProgramCopy p;
    p.Count = 3;
    p.Step[0] = ProgramStepRecord{ControlModeLoad, 0.5, 10, true, JumpOptionLoadDrop, 2, true, 3, 2, 0, 0};
    sys.CurMaxLoad = 5; // N
    r.fLoadValue = 100;
    int32_t symbol = -1;
    ControlCommand c = ProgramStartCommand(p, sys, r, 4, symbol);
    EXPECT_EQ(*c.fSpeed, 500);
    EXPECT_EQ(*c.fTarget, 10000);
    EXPECT_EQ(*c.fJumpValue, 2000);
    EXPECT_EQ(*c.nReturnStep, 1);
    EXPECT_EQ(*c.nRunTimes, 3);
    EXPECT_EQ(*c.nApproachDir, 1);
    EXPECT_EQ(*c.fSetPoint, 100);
    EXPECT_EQ(symbol, 1);
    EXPECT_EQ(*c.nCtrlState, CtrlStateRunning);
    EXPECT_EQ(c.drive, DriveGate::Run);
    EXPECT_FALSE(c.motorDirection);

    // Without automatic jump the jump option of the last run stays.
    p.Step[0] = ProgramStepRecord{ControlModeOpenLoop, 20, 0, false, JumpOptionLoad, 9, false, 0, 1, 0, 0};
    p.LoadPlusDirect = 2;
    sys.LoadDirection = 2;
    c = ProgramStartCommand(p, sys, r, JumpOptionStroke, symbol);
    EXPECT_FALSE(c.nJumpOption);
    EXPECT_FALSE(c.fJumpValue);
    EXPECT_EQ(*c.motorDirection, 2);
    EXPECT_EQ(symbol, 2);
    EXPECT_EQ(*c.nApproachDir, 2);

    sys.DoubleSpace = true;
    sys.LoadDirection = 1;
    c = ProgramStartCommand(p, sys, r, JumpOptionStroke, symbol);
    EXPECT_EQ(*c.motorDirection, 2);
    EXPECT_EQ(*c.nApproachDir, 1);

    p.Step[0] = ProgramStepRecord{ControlModeStroke, 6, 4, false, 0, 0, false, 0, 1, 0, 0};
    r.fStrokeValue = 4;
    c = ProgramStartCommand(p, sys, r, 0, symbol);
    EXPECT_EQ(*c.nApproachDir, 1);
    EXPECT_DOUBLE_EQ(*c.fRampStep, 50 * 6 / 60000.0);
}

TEST_F(ProgramRun, TheOperatorsNextStepIsTakenAtTheNextControlPeriod)
{
    program(4);
    t.Count = 4;
    running(0);
    ControlCommand next;
    next.nextProgramStep = true;
    PostControlCommand(next);
    EXPECT_EQ(t.nCurStep, 0);
    StepSetPoint(); // the tick's control step
    EXPECT_EQ(t.nCurStep, 1);
    StepSetPoint();
    EXPECT_EQ(t.nCurStep, 1);
}

// A press of the next-step button that the tick has not acted on belongs to
// the test it was made in: the test end drops it, and so does the next start.
TEST_F(ProgramRun, AWaitingNextStepIsDroppedByTheTestEndAndTheProgramStart)
{
    program(3);
    ControlCommand next;
    next.nextProgramStep = true;

    running(0);
    PostControlCommand(next);
    PostControlCommand(TestEndCommand(0));
    StepSetPoint();
    EXPECT_EQ(t.nCtrlState, CtrlStateIdle) << "the end is not undone by a step";
    EXPECT_EQ(t.nCurStep, 0);

    // A request the tick took while no program ran.
    bNextProgramStepAsked = true;
    int32_t symbol = 0;
    PostControlCommand(ProgramStartCommand(CopyOfProgram(t), sys, r, 0, symbol));
    StepSetPoint();
    EXPECT_EQ(t.nCtrlState, CtrlStateRunning);
    EXPECT_EQ(t.nCurStep, 0);
    EXPECT_FALSE(bNextProgramStepAsked);
}

TEST_F(ProgramRun, AVehicleWireLoopAsksForItsForces)
{
    sys.CurrentTestType = 9;
    nVehicleWireMethod.store(0);
    program(4);
    step(1).LoopFlag = true;
    step(1).RunTimes = 10;
    step(1).ReturnStep = 1;
    running(1);
    r.fLoadValue = -12.5f;
    fLoadPeak.store(30);
    takeRequests();
    next(30);
    std::vector<TickRequest> asked = takeRequests();
    ASSERT_EQ(countRequests(asked, ProgramVehicleWireForce), 1);
    for (const TickRequest &q : asked)
        if (q.kind == ProgramVehicleWireForce) {
            EXPECT_EQ(q.arg, InsertForce1);
            EXPECT_FLOAT_EQ(q.values[0], 12.5f);
        }
    EXPECT_EQ(fLoadPeak.load(), 0);
    EXPECT_EQ(t.nCurStep, 0);
}

} // namespace
