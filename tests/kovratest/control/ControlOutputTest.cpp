/*
 * Checks the output half of a control period, which turns set point and readings into commands for
 * the drive. In closed loop the error goes through an incremental PID, whose result gives the
 * speed by its size and the direction by its sign. In open loop the record's speed is passed on,
 * with the return travel and the stepper's start, stop and return profiles besides. The errors,
 * the last output and the last open-loop speed live in globals that carry over between calls, so a
 * test has to clear or set them before it expects a particular value.
 */
#include "ControlFixture.h"

namespace {

using D = RecordingDrive;

class ControlOutputTest : public ControlFixture
{
protected:
    // Leaves out StepSetPoint, which period() runs first, so a set point written by a test reaches
    // the controller unchanged.
    void output() { ControlOutput(t, sys, r, drive); }
};

TEST_F(ControlOutputTest, IncrementalPidTerms)
{
    struct Case
    {
        const char *what;
        int32_t mode;
        PIDPARA pid;
        float e, e1, e2, u1;
        float u;
    };
    // The result is u1 + P * (e - e1) + I * e + D * (e - 2 * e1 + e2), with the gains listed as P,
    // I, D, IOff, IFull. The force row with a history gives 10 + 1 * (3 - 2) = 11, the integral
    // being off because 3 exceeds 2. In the displacement and stress rows the integral acts
    // although IOff is 0.
    const Case cases[] = {
        // Force loop, IOff 2: beyond it the integral is off, within it it acts.
        {"force, error beyond IOff", ControlModeLoad, {1, 0.5, 0, 2, 50}, 3, 0, 0, 0, 3},
        {"force, error within IOff", ControlModeLoad, {1, 0.5, 0, 2, 50}, 1.5f, 0, 0, 0, 2.25f},
        {"force, from the last output", ControlModeLoad, {1, 0.5, 0, 2, 50}, 3, 2, 0, 10, 11},
        // Default IOff 0: the integral acts only at an error of exactly 0.
        {"force, IOff 0", ControlModeLoad, {1, 0.5, 0, 0, 50}, 1, 0, 0, 0, 1},
        {"force, IOff 0, no error", ControlModeLoad, {1, 0.5, 0, 0, 50}, 0, 1, 0, 4, 3},
        {"stress ignores IOff", ControlModeStress, {1, 0.5, 0, 0, 50}, 3, 0, 0, 0, 4.5f},
        {"displacement", ControlModeStroke, {2, 0.25, 0, 0, 50}, 1, 0.5f, 0, 0, 1.25f},
        {"deformation, derivative", ControlModeDefor, {0, 0, 10, 0, 50}, 1, 0.5f, 0.25f, 0, 2.5f},
        {"strain, all three", ControlModeStrain, {2, 1, 4, 0, 50}, -1, 1, 2, 5, -4}, // 5 - 4 - 1 - 4
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(IncrementalPid(c.pid, c.mode, c.e, c.e1, c.e2, c.u1), c.u);
    }
}

TEST_F(ControlOutputTest, EachModeControlsItsOwnReadingWithItsOwnGains)
{
    struct Case
    {
        int32_t mode;
        float error; // set point 10 minus the mode's reading
        float gain;  // P of the mode's set
    };
    // Stress shares the force gains and strain the deformation gains. IFull is 1000 so that the
    // largest output, 5 * 4 = 20, is not held back.
    sys.StrokePID = {2, 0, 0, 0, 1000};
    sys.LoadPID = {3, 0, 0, 0, 1000};
    sys.DeforPID = {4, 0, 0, 0, 1000};
    r.fStrokeValue = 9;
    r.fLoadValue = 8;
    r.fStressValue = 7;
    r.fDeforValue = 6;
    r.fStrainValue = 5;
    const Case cases[] = {{ControlModeStroke, 1, 2},
                          {ControlModeLoad, 2, 3},
                          {ControlModeStress, 3, 3},
                          {ControlModeDefor, 4, 4},
                          {ControlModeStrain, 5, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // The PID adds to its last output, so a memory left from the previous mode would shift the
        // result. From zero, u is just P * e, for stress 3 * 3 = 9.
        ClearControllerMemory();
        t.nCtrlMode = c.mode;
        t.LoadPlusDirect = 1;
        fSetPoint = 10;
        output();
        EXPECT_FLOAT_EQ(fCtrlError, c.error);
        EXPECT_FLOAT_EQ(fCtrlOutput, c.error * c.gain);
        EXPECT_EQ(drive.take(), (std::vector{D::direction(1), D::speed(c.error * c.gain)}));
        // The memory moves on: e1 and u1 are this period's values.
        EXPECT_FLOAT_EQ(fCtrlErrorPrev, c.error);
        EXPECT_FLOAT_EQ(fCtrlOutputPrev, c.error * c.gain);
    }
}

TEST_F(ControlOutputTest, ClosedLoopDirectionBySignSpacesAndLoadingDirection)
{
    struct Case
    {
        int32_t mode;
        float u;
        bool doubleSpace;
        int32_t loadPlusDirect;
        int32_t direction;
        int32_t machine = 0;
        int32_t springTCMode = 0;
    };
    // In displacement the sign decides, with 0 treated as positive; two spaces swap the directions
    // and loadPlusDirect is ignored. In the other modes loadPlusDirect 1 maps a positive u to
    // direction 1 and 2 maps it to 2, while the spaces do not matter. There u = 0, or a
    // loadPlusDirect of 3, gives 0, meaning no direction.
    const Case cases[] = {
        {ControlModeStroke, 1, false, 1, 1},  {ControlModeStroke, 0, false, 1, 1},
        {ControlModeStroke, -1, false, 1, 2}, {ControlModeStroke, 1, true, 1, 2},
        {ControlModeStroke, 0, true, 1, 2},   {ControlModeStroke, -1, true, 0, 1},
        {ControlModeLoad, 1, false, 1, 1},    {ControlModeLoad, -1, false, 1, 2},
        {ControlModeLoad, 1, false, 2, 2},    {ControlModeStress, -1, false, 2, 1},
        {ControlModeDefor, 1, false, 3, 0},   {ControlModeDefor, 0, false, 1, 0},
        {ControlModeStrain, -1, true, 1, 1},  {ControlModeStrain, 1, true, 2, 2},
        {ControlModeLoad, 0, true, 1, 0},
        // The spring machine's displacement is the height: a compression
        // spring's (2) rises going up, a tension spring's (1) falls; one
        // space or two alike. Another kind keeps the rule of the spaces.
        {ControlModeStroke, 1, false, 1, 1, 5, 2},
        {ControlModeStroke, 0, true, 1, 1, 5, 2},
        {ControlModeStroke, -1, true, 1, 2, 5, 2},
        {ControlModeStroke, 1, false, 1, 2, 5, 1},
        {ControlModeStroke, 1, true, 1, 2, 5, 1},
        {ControlModeStroke, -1, false, 1, 1, 5, 1},
        {ControlModeStroke, 1, true, 1, 2, 5, 0},
        {ControlModeStroke, 1, true, 1, 2, 6, 2},
        {ControlModeLoad, 1, false, 1, 1, 5, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.mode << " u " << c.u << " " << c.doubleSpace << " " << c.loadPlusDirect
                     << " machine " << c.machine << " kind " << c.springTCMode);
        sys.DoubleSpace = c.doubleSpace;
        sys.MachineType = c.machine;
        EXPECT_EQ(ClosedLoopDirection(sys, c.springTCMode, c.mode, c.u, c.loadPlusDirect), c.direction);
    }
}

// The spring machine's displacement loop holds the height it is set to: a
// compression spring's and a tension spring's, a target 5 mm above and below
// the height, one test space and two.
TEST_F(ControlOutputTest, ASpringsDisplacementLoopReachesItsHeight)
{
    sys.MachineType = SpringMachineType;
    sys.InitialStroke = 60;
    // The gain turns 1 mm of error into 20 mm/min, so 5 mm asks for exactly the full 100 mm/min,
    // and a remaining error shrinks with a time constant of 1/20 min = 3 s. The 60 s of the loop
    // are ample for reaching 0.05 mm.
    sys.StrokePID = {20, 0, 0, 0, 100};
    for (bool doubleSpace : {false, true})
        for (int32_t kind : {1, 2})
            for (float offset : {5.0f, -5.0f}) {
                SCOPED_TRACE(::testing::Message() << (doubleSpace ? "two spaces" : "one space") << " kind "
                                                  << kind << " target " << offset);
                sys.DoubleSpace = doubleSpace;
                Crosshead x;
                x.position = 20;
                t.SpringTCMode = kind;
                // From position 20 a tension spring (1) reads 60 - 20 = 40 and a compression
                // spring (2) 60 + 20 = 80, so the same upward move lowers one reading and raises
                // the other.
                r = x.read(sys, kind);
                const float target = r.fStrokeValue + offset;
                ResetLiveControl();
                ApplyControlCommand(runFromRest(ControlModeStroke, 100, target), t, drive);
                for (int n = 0; n < 1200; ++n) { // 60 s
                    // The output is obeyed before the crosshead moves, and the reading is taken
                    // last, for the next period. The 0.05 s below match the nCtrlPeriod of 50 ms.
                    // A wrong direction would drive the crosshead away from its target.
                    period();
                    x.obey(drive.take());
                    x.move(0.05);
                    r = x.read(sys, kind);
                }
                EXPECT_NEAR(r.fStrokeValue, target, 0.05);
            }
}

TEST_F(ControlOutputTest, ClosedLoopSpeedIsHeldToTheLoopsFullSpeed)
{
    // Deformation loop, IFull 50, u = -80: the sign turns the drive, the size is held.
    sys.DeforPID = {1, 0, 0, 0, 50};
    t.nCtrlMode = ControlModeDefor;
    t.LoadPlusDirect = 1;
    // Set point and reading are both 0, so no term adds anything and u stays at this last output.
    fCtrlOutputPrev = -80;
    output();
    EXPECT_EQ(drive.take(), (std::vector{D::direction(2), D::speed(50)}));

    // Displacement loop, u exactly 0 without two spaces: direction 1 and speed 0.
    ClearControllerMemory();
    t.nCtrlMode = ControlModeStroke;
    fSetPoint = r.fStrokeValue = 3;
    output();
    EXPECT_EQ(drive.take(), (std::vector{D::direction(1), D::speed(0)}));

    // Force loop, u exactly 0: no direction, speed 0, every period.
    t.nCtrlMode = ControlModeLoad;
    fSetPoint = r.fLoadValue = 2;
    output();
    output();
    EXPECT_EQ(drive.take(), (std::vector{D::speed(0), D::speed(0)}));
}

TEST_F(ControlOutputTest, OpenLoopSendsTheRunSpeedOnceAndTheTopSpeedEveryPeriod)
{
    t.nCtrlMode = ControlModeOpenLoop;
    t.nCtrlState = CtrlStateRunning;
    // A speed is sent when it differs from fOpenLoopSpeed, the last one remembered. The held 500
    // is not stored there, so it goes out again in the second period.
    t.fSpeed = 600; // above the top preset of 500
    output();
    output();
    EXPECT_EQ(drive.take(), (std::vector{D::speed(MaxSpeed), D::speed(MaxSpeed)}));
    EXPECT_EQ(fOpenLoopSpeed, 0) << "the held speed is not remembered";

    t.fSpeed = 20;
    output();
    output();
    EXPECT_EQ(drive.take(), std::vector{D::speed(20)});
    EXPECT_EQ(fOpenLoopSpeed, 20);

    // Jogs run at fSpeed as well; no direction is ever sent in open loop.
    for (int32_t state : {CtrlStateJogUp, CtrlStateJogDown}) {
        t.nCtrlState = state;
        t.fSpeed = 30 + state;
        output();
        EXPECT_EQ(drive.take(), std::vector{D::speed(30 + state)});
    }

    // Idle, pre-load and stopping keep the output: nothing new is sent.
    for (int32_t state : {CtrlStateIdle, CtrlStatePreload, CtrlStateStopping}) {
        t.nCtrlState = state;
        // 99 has not been sent before, so a state that used fSpeed would show up as a call.
        // fCtrlOutput still holds the last jog's 30 + 5 = 35.
        t.fSpeed = 99;
        output();
    }
    EXPECT_TRUE(drive.calls.empty());
    EXPECT_FLOAT_EQ(fCtrlOutput, 35);
}

TEST_F(ControlOutputTest, OpenLoopLeavesTheErrorMemoryAlone)
{
    t.nCtrlMode = ControlModeOpenLoop;
    t.nCtrlState = CtrlStateRunning;
    t.fSpeed = 10;
    fCtrlError = 1;
    fCtrlErrorPrev = 2;
    output();
    EXPECT_EQ(fCtrlError, 1);
    // The memory still shifts in open loop: the old error of 1 moves to e1 and the old e1 of 2 to
    // e2, while the error itself is not computed anew. The speed sent, 10, becomes the last
    // output.
    EXPECT_EQ(fCtrlErrorPrev, 1);
    EXPECT_EQ(fCtrlErrorPrev2, 2);
    EXPECT_EQ(fCtrlOutputPrev, 10);
}

TEST_F(ControlOutputTest, ReturnRunsFastThenCreepsAndStopsAtItsTarget)
{
    // Without two spaces, direction 1, target 0 from 10 mm.
    t.nCtrlMode = ControlModeOpenLoop;
    t.nCtrlState = CtrlStateReturn;
    t.fSpeed = 100;
    nReturnDir = 1;
    fReturnTarget = 0;
    bReturnRun = true;
    struct Step
    {
        float stroke;
        std::vector<D::Call> calls;
    };
    // Falling towards 0, the drive keeps fSpeed while more than 0.5 mm remain and creeps at 2 from
    // there on. An empty list means that the speed equals the last one sent.
    const Step steps[] = {
        {10, {D::speed(100)}},
        {0.6f, {}},            // still fast, the same speed is not sent again
        {0.5f, {D::speed(2)}}, // creep from 0.5 mm before the target
        {0.1f, {}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.stroke);
        r.fStrokeValue = s.stroke;
        output();
        EXPECT_EQ(drive.take(), s.calls);
        EXPECT_EQ(t.nCtrlState, CtrlStateReturn);
    }
    EXPECT_TRUE(takeRequests().empty());

    r.fStrokeValue = 0;
    output(); // arrived: the stop's drive part at once, the panel's part asked for
    EXPECT_EQ(drive.take(), std::vector{D::stop()});
    EXPECT_EQ(t.nCtrlState, CtrlStateIdle);
    EXPECT_EQ(t.nCtrlMode, ControlModeNone);
    EXPECT_EQ(t.nTargetState, TargetFinished);
    EXPECT_FALSE(bReturnRun.load());
    EXPECT_EQ(nReturnDir.load(), 0);
    const auto requests = takeRequests();
    // The arrival must ask for exactly one stop. Its argument is the state before the stop, which
    // the record no longer shows since it already says idle.
    ASSERT_EQ(countRequests(requests, TickRequestKind::HandStop), 1);
    for (const TickRequest &q : requests)
        if (q.kind == TickRequestKind::HandStop)
            EXPECT_EQ(q.arg, CtrlStateReturn) << "the panel learns it stopped a return";

    output(); // mode 10 now: nothing more
    EXPECT_TRUE(drive.calls.empty());
    EXPECT_TRUE(takeRequests().empty());
}

TEST_F(ControlOutputTest, ReturnOnAStepperStepsDownThroughTheLevelTable)
{
    sys.MotorType = 1;
    t.nCtrlMode = ControlModeOpenLoop;
    t.nCtrlState = CtrlStateReturn;
    t.fTargetSpeed = 200;
    t.fSpeed = 100;
    nReturnDir = 2;
    fReturnTarget = 5;
    r.fStrokeValue = 5;
    // The stroke is already at the target, so one call does it all. Where a servo is stopped, the
    // stepper gets a level table built from fTargetSpeed, 200 down to 50, and index 0, from which
    // StepperOpenLoopProfile can step down.
    output();
    EXPECT_EQ(t.nCtrlState, CtrlStateStopping);
    EXPECT_EQ(t.nSineIndex, 0);
    EXPECT_EQ(t.fInitSpeed, 0);
    EXPECT_EQ(std::vector<float>(t.fLevelTable, t.fLevelTable + 4), (std::vector<float>{200, 150, 100, 50}));
    EXPECT_EQ(drive.take(), std::vector{D::speed(2)}) << "the drive keeps running for now";
}

TEST_F(ControlOutputTest, ReturnSpeedAndEndByMachine)
{
    struct Case
    {
        const char *what;
        bool doubleSpace;
        int32_t machine;
        int32_t dir;
        float stroke;
        ReturnStep step;
    };
    const float R = 10; // return target
    // A step lists moving, fast, creep and arrived. Travel is fast until 0.5 mm before the end and
    // creeps from there, 10.5 included when falling to 10. On the cupping machine direction 1 does
    // not end at R but relative to the negated cupping value: it creeps at -4 - 2.5 = -6.5 and has
    // arrived at -4 - 3 = -7. An empty step means no return movement.
    const Case cases[] = {
        {"single space, down", false, 3, 1, 10.6f, {true, true, 2, false}},
        {"single space, down, near", false, 3, 1, 10.5f, {true, false, 2, false}},
        {"single space, down, there", false, 3, 1, 10, {true, false, 2, true}},
        {"single space, up", false, 0, 2, 9.4f, {true, true, 2, false}},
        {"single space, up, there", false, 0, 2, 10, {true, false, 2, true}},
        {"two spaces, dir 1 rises", true, 0, 1, 9.4f, {true, true, 2, false}},
        {"two spaces, dir 1 there", true, 8, 1, 10.1f, {true, false, 2, true}},
        {"two spaces, dir 2 falls", true, 4, 2, 10.4f, {true, false, 2, false}},
        // The spring machine runs on the crosshead's count, two spaces as one.
        {"spring, two spaces, dir 1 falls", true, 5, 1, 10.6f, {true, true, 2, false}},
        {"spring, two spaces, dir 1 there", true, 5, 1, 9.9f, {true, false, 2, true}},
        {"spring, two spaces, dir 2 rises", true, 5, 2, 9, {true, true, 2, false}},
        {"spring, two spaces, dir 2 there", true, 5, 2, 10, {true, false, 2, true}},
        {"cupping, dir 2 rises, creep 5", true, 7, 2, 9.6f, {true, false, 5, false}},
        {"cupping, dir 1 fast", true, 7, 1, -5, {true, true, 5, false}},
        {"cupping, dir 1 creeps 2.5 beyond", true, 7, 1, -6.5f, {true, false, 5, false}},
        {"cupping, dir 1 ends 3 beyond", true, 7, 1, -7, {true, false, 5, true}},
        {"hydraulic with two spaces", true, 2, 1, 0, {}},
        // The torsion-spring machine with two spaces as types 0, 1, 4 and 8.
        {"torsion spring, two spaces, dir 2 falls", true, 6, 2, 100, {true, true, 2, false}},
        {"torsion spring, two spaces, dir 2 there", true, 6, 2, 10, {true, false, 2, true}},
        {"torsion spring, two spaces, dir 1 creeps", true, 6, 1, 9.6f, {true, false, 2, false}},
        {"no direction", false, 0, 0, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sys.DoubleSpace = c.doubleSpace;
        sys.MachineType = c.machine;
        const ReturnStep s = ReturnProgress(sys, c.dir, c.stroke, R, 4.0f /* cupping value */);
        EXPECT_EQ(s.moving, c.step.moving);
        EXPECT_EQ(s.fast, c.step.fast);
        EXPECT_EQ(s.arrived, c.step.arrived);
        if (s.moving) {
            EXPECT_EQ(s.creep, c.step.creep);
        }
    }
}

TEST_F(ControlOutputTest, LockKeepsTheDrivesLastCommand)
{
    t.nCtrlMode = ControlModeStroke;
    fSetPoint = 5;
    output();
    drive.take();
    t.nCtrlMode = ControlModeOpenLoopLock;
    // Ten times the earlier set point, so a lock that still ran the controller would send a
    // different speed and be noticed.
    fSetPoint = 50;
    for (int i = 0; i < 5; ++i)
        output();
    EXPECT_TRUE(drive.calls.empty());
}

TEST_F(ControlOutputTest, ModeChangeTakesTheNextModeWithAClearedMemory)
{
    t.nCtrlMode = ControlModeChangePending;
    t.nNextCtrlMode = ControlModeLoad;
    bPreloadStarted = 1;
    // All five are set to 7 so that one left out of the clearing stands out. A remaining output
    // would enter the force loop as its u1, although it was worked out for another quantity.
    fCtrlError = fCtrlErrorPrev = fCtrlErrorPrev2 = fCtrlOutput = fCtrlOutputPrev = 7;
    output();
    EXPECT_EQ(t.nCtrlMode, ControlModeLoad);
    EXPECT_EQ(bPreloadStarted, 0);
    for (float v : {fCtrlError, fCtrlErrorPrev, fCtrlErrorPrev2, fCtrlOutput, fCtrlOutputPrev})
        EXPECT_EQ(v, 0);
    EXPECT_TRUE(drive.calls.empty());
}

TEST_F(ControlOutputTest, StopModeEndsTheTestAndOtherModesClearTheMemory)
{
    t.nCtrlMode = ControlModeStop;
    bRunSymbol = true;
    fCtrlOutput = fCtrlOutputPrev = 3;
    output();
    EXPECT_FALSE(bRunSymbol.load());
    EXPECT_EQ(drive.take(), std::vector{D::stop()});
    EXPECT_EQ(countRequests(takeRequests(), ControlTestEnd), 1);
    EXPECT_EQ(fCtrlOutputPrev, 0);
    EXPECT_EQ(t.nCtrlMode, ControlModeNone);

    // None of these values selects a way of controlling: the memory goes to 0 and the drive is
    // sent nothing.
    for (int32_t mode : {8, ControlModeNone, 42, -1}) {
        t.nCtrlMode = mode;
        fCtrlError = fCtrlOutput = fCtrlOutputPrev = 3;
        output();
        EXPECT_EQ(fCtrlError, 0);
        EXPECT_EQ(fCtrlOutputPrev, 0);
    }
    EXPECT_TRUE(drive.calls.empty());
}

TEST_F(ControlOutputTest, StepperStopStepsThroughFourLevelsThenStops)
{
    t.nCtrlState = CtrlStateStopping;
    t.fTargetSpeed = 100;
    // nSineIndex also counts through the level table, so it has to start at 0: calls one to four
    // send entries 0 to 3, and the fifth finds the table used up and stops the drive.
    t.nSineIndex = 0;
    const LevelRamp levels = BuildLevelTable(100);
    std::copy(std::begin(levels.fLevelTable), std::end(levels.fLevelTable), t.fLevelTable);
    for (int i = 0; i < 5; ++i)
        StepperOpenLoopProfile(t, sys, 0, drive);
    EXPECT_EQ(drive.take(),
              (std::vector{D::speed(100), D::speed(75), D::speed(50), D::speed(25), D::stop()}));
    EXPECT_EQ(t.nCtrlState, CtrlStateIdle);

    // A slow stepper stops at once.
    t.nCtrlState = CtrlStateStopping;
    t.fTargetSpeed = 50;
    t.nSineIndex = 0;
    StepperOpenLoopProfile(t, sys, 0, drive);
    EXPECT_EQ(drive.take(), std::vector{D::stop()});
    EXPECT_EQ(t.nCtrlState, CtrlStateIdle);
}

TEST_F(ControlOutputTest, StepperStartRampsThroughTheSineTableUpToAFifthOfItsPeriod)
{
    t.nCtrlState = CtrlStateJogUp;
    t.fVoSpeed = 10;
    t.fTargetSpeed = 100;
    const SineRamp ramp = BuildSineTable(0, 100, 0.5f, 50); // 40 steps
    std::copy(std::begin(ramp.fSineTable), std::end(ramp.fSineTable), t.fSineTable);
    t.nSineSteps = ramp.nSineSteps;
    t.nSineIndex = 0;
    // 40 / 5 = 8 is the last index sent, which makes nine calls; the remaining three of the twelve
    // periods send nothing. Entry 8 is 100 * sin(72 degrees), about 95.1.
    for (int i = 0; i < 12; ++i)
        StepperOpenLoopProfile(t, sys, 0, drive);
    const auto calls = drive.take();
    ASSERT_EQ(calls.size(), 9u) << "entries 0 ... 40 / 5";
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i], D::speed(ramp.fSineTable[i]));

    // Up to fVoSpeed the stepper starts without the ramp, every period.
    t.fTargetSpeed = 10;
    // 10 is not above the fVoSpeed of 10, so the table is passed over. Unlike in ControlOutput,
    // the speed is not held back for equalling the last one sent.
    StepperOpenLoopProfile(t, sys, 0, drive);
    StepperOpenLoopProfile(t, sys, 0, drive);
    EXPECT_EQ(drive.take(), (std::vector{D::speed(10), D::speed(10)}));
}

TEST_F(ControlOutputTest, StepperReturnEndsAtItsTargetOrATenthBeforeItWithTwoSpaces)
{
    struct Case
    {
        bool doubleSpace;
        int32_t dir;
        float stroke;
        bool stops;
        int32_t machine = 0;
    };
    // With two spaces direction 1 rises and ends from 10 - 0.1 = 9.9, and direction 2 falls and
    // ends from 10.1. The strokes lie 0.01 to either side, so float rounding of the limit cannot
    // decide a case.
    const Case cases[] = {
        {false, 1, 10.01f, false},
        {false, 1, 10, true},
        {false, 2, 9.99f, false},
        {false, 2, 10, true},
        {true, 1, 9.89f, false},
        {true, 1, 9.91f, true},
        {true, 2, 10.11f, false},
        {true, 2, 10.09f, true},
        // The spring machine's count ends as one space does, with two spaces too.
        {true, 1, 10.01f, false, 5},
        {true, 1, 10, true, 5},
        {true, 2, 9.99f, false, 5},
        {true, 2, 10, true, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.doubleSpace << " " << c.dir << " " << c.stroke << " " << c.machine);
        sys.DoubleSpace = c.doubleSpace;
        sys.MachineType = c.machine;
        t.nCtrlState = CtrlStateReturn;
        // 5 is below the fVoSpeed of 10, so no start ramp comes in, and an arrival goes to idle
        // within the same call instead of through the levels.
        t.fTargetSpeed = 5;
        t.fVoSpeed = 10;
        nReturnDir = c.dir;
        fReturnTarget = 10;
        StepperOpenLoopProfile(t, sys, c.stroke, drive);
        EXPECT_EQ(countRequests(takeRequests(), TickRequestKind::HandStop), c.stops ? 1 : 0);
        EXPECT_EQ(t.nCtrlState, c.stops ? CtrlStateIdle : CtrlStateReturn);
        drive.take();
    }
}

} // namespace
