// The control program on the tick: jump conditions, step entry, loops and the
// end marker, N scaling, spring rated points; and the program start's command.

#include "kovratest/control/ProgramRun.h"
#include "ControlFixture.h"
#include "common/ControlProgramFile.h"
#include "kovraprogram/ProgramSteps.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <string>

namespace {

// A crosshead on a specimen, moved by what the control sends (Crosshead):
// travel in the direction `loading` loads the specimen. The displacement reads
// stroke0 + strokeSign × travel, the force stiffness × (travel − contact) once
// the travel passes `contact`, and nothing after the force reached breaksAt.
struct Frame
{
    int loading = 1;
    float strokeSign = 1;
    double stroke0 = 0;
    double contact = 0;    // mm
    double stiffness = 10; // kN/mm
    double breaksAt = 1e9; // kN
    double travel = 0;
    Crosshead drive;
    bool broken = false;

    void obey(const std::vector<RecordingDrive::Call> &calls) { drive.obey(calls); }
    void move(double seconds)
    {
        const double before = drive.position;
        drive.move(seconds);
        travel += (loading == 1 ? 1 : -1) * (drive.position - before);
    }
    ControlReadings read()
    {
        const double force = stiffness * std::max(0.0, travel - contact);
        broken = broken || force >= breaksAt;
        ControlReadings r;
        r.fStrokeValue = float(stroke0 + strokeSign * travel);
        r.fLoadValue = broken ? 0.0f : float(force);
        return r;
    }
};

// Travel of the crosshead in one control period of 50 ms at 5 mm/min.
constexpr double TravelAt5 = 5 * 0.05 / 60;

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

    // Step `i` of a program on machine type 0 as the editor writes it: a
    // new step, then its mode, speed and jump from the step dialogs.
    void editStep(int i, int32_t mode, double speed, int32_t jumpOption = JumpOptionNone,
                  double jumpValue = 0)
    {
        TestStep &s = StepRecords(t, 0, i)[0];
        SetDefaultStep(StepRecords(t, 0, i), 0);
        s.ControlMode = mode;
        if (mode == ControlModeStop)
            ClearForHoldOrStop(s);
        else
            s.Speed = speed;
        s.AutoJump = jumpOption != JumpOptionNone;
        s.JumpOption = jumpOption;
        s.JumpValue = jumpValue;
        t.Count = std::max(t.Count, i + 1);
    }

    // The program of t written as the editor saves it and read back as the
    // program page reads it.
    void saveAndReload()
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("program.prg");
        ASSERT_TRUE(WriteControlProgramFile(t, path));
        t.Count = 0;
        ASSERT_TRUE(ReadControlProgramFile(t, path, KovraTestMissingSpringTCMode));
    }

    struct StepEnd
    {
        int period;
        ControlReadings r;
        float speed = 0; // the drive's speed after the period, in which the next step began
    };
    // Starts the program of t as the program page does and runs it against
    // the frame one control period after the other until the test ends (at
    // most `limit` periods). Returns the period and the readings in which each
    // step ended; startSpeed is the drive's speed after the first period.
    std::vector<StepEnd> runAgainst(Frame &frame, int limit)
    {
        std::vector<StepEnd> ends;
        fLoadPeak.store(0);
        r = frame.read();
        int32_t symbol = 0;
        PostControlCommand(ProgramStartCommand(CopyOfProgram(t), sys, r, JumpOptionNone, symbol));
        for (int n = 0; n < limit; ++n) {
            ApplyPendingControlCommand(t, drive);
            r = frame.read();
            fLoadPeak.store(std::max(fLoadPeak.load(), r.fLoadValue));
            const int32_t before = t.nCurStep;
            StepSetPoint(t, sys, r, 4, drive);
            if (t.nCurStep != before)
                ends.push_back({n, r});
            ControlOutput(t, sys, r, drive);
            frame.obey(drive.take());
            if (n == 0)
                startSpeed = frame.drive.speed;
            if (!ends.empty() && ends.back().period == n)
                ends.back().speed = frame.drive.speed;
            if (t.nCtrlState == CtrlStateIdle)
                break;
            frame.move(0.05);
        }
        takeRequests();
        return ends;
    }
    float startSpeed = 0;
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

TEST_F(ProgramRun, HoldTimeCountsFromTheTargetInClosedLoopAndFromTheStepInOpenLoopAndOnSprings)
{
    program(3);
    step(0).ControlMode = ControlModeStroke;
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

    // An open-loop step has no target: its hold counts from its entry.
    step(0).ControlMode = ControlModeOpenLoop;
    step(1) = step(0);
    for (int32_t machine : {0, 4, 8}) {
        sys.MachineType = machine;
        running(0);
        next(); // enters step 2, the open-loop hold
        for (int i = 1; i < 100; ++i)
            advance();
        EXPECT_EQ(t.nCurStep, 1) << machine;
        EXPECT_EQ(t.nTargetState, TargetRamping);
        advance();
        EXPECT_EQ(t.nCurStep, 2) << machine;
    }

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
        int mode = ControlModeOpenLoop; // of the running step
        int loadDirection = 1;
        int springKind = 1; // SpringTCMode: 1 tension spring, 2 compression spring
    };
    const Case cases[] = {
        {0, false, 0, JumpOptionLoadDrop, 0.5, 0, 9.4f, 0, 10, true},
        {0, false, 0, JumpOptionLoadDrop, 0.7, 0, 9.4f, 0, 10, false},
        {0, false, 2, JumpOptionStroke, 3, 3, 0, 0, 0, true}, // compression: falls to JV
        {0, false, 2, JumpOptionStroke, 3, 3.1f, 0, 0, 0, false},
        {0, false, 1, JumpOptionStroke, 3, 3, 0, 0, 0, true},
        {0, false, 0, JumpOptionStroke, 3, 3, 0, 0, 0, false}, // no direction: no jump
        {0, true, 2, JumpOptionStroke, 3, 3, 0, 0, 0, true},
        {0, true, 1, JumpOptionStroke, 3, 3, 0, 0, 0, true},  // two spaces: rises to JV
        {2, true, 1, JumpOptionStroke, 3, 9, 0, 0, 0, false}, // hydraulic with two spaces: never
        {1, false, 1, JumpOptionLoad, 5, 0, 9, 0, 0, false},  // force jumps only on 0, 4, 5, 6, 8
        {6, false, 2, JumpOptionLoad, 5, 0, 4, 0, 0, true},
        {4, false, 2, JumpOptionStroke, 2, 0, 0, 2, 0, false}, // wood, item not 12
        {0, false, 2, JumpOptionDefor, 2, 0, 0, 1.9f, 0, true},
        // Two spaces: a step driving its reading down falls to JV (a return
        // in displacement control, an open-loop unloading).
        {0, true, 2, JumpOptionStroke, 0.5, 4.996f, 0, 0, 0, false, ControlModeStroke},
        {0, true, 2, JumpOptionStroke, 0.5, 0.5f, 0, 0, 0, true, ControlModeStroke},
        {8, true, 2, JumpOptionLoad, 0.5, 0, 4.996f, 0, 0, false},
        {8, true, 2, JumpOptionLoad, 0.5, 0, 0.5f, 0, 0, true},
        {0, true, 1, JumpOptionLoad, 5, 0, 5, 0, 0, true},
        // The spring machines compare their force upwards as before.
        {5, true, 2, JumpOptionLoad, 5, 0, 4, 0, 0, false},
        {5, true, 1, JumpOptionLoad, 5, 0, 5, 0, 0, true},
        {5, false, 1, JumpOptionLoad, 5, 0, 5, 0, 0, true},
        // One space in compression: pressing drives the displacement down
        // while the force rises, so a step on the one jumps on the other the
        // other way round; tension and deformation as before.
        {0, false, 2, JumpOptionLoad, 5, 0, 0.002f, 0, 0, false, ControlModeStroke, 2},
        {0, false, 2, JumpOptionLoad, 5, 0, 5, 0, 0, true, ControlModeStroke, 2},
        {8, false, 2, JumpOptionLoad, 5, 0, 5, 0, 0, true, ControlModeStroke, 2},
        {0, false, 1, JumpOptionLoad, 5, 0, 0.002f, 0, 0, false, ControlModeStroke, 1},
        {0, false, 1, JumpOptionLoad, 5, 0, 5, 0, 0, true, ControlModeStroke, 1},
        {0, false, 1, JumpOptionStroke, -2, -0.001f, 0, 0, 0, false, ControlModeLoad, 2},
        {0, false, 1, JumpOptionStroke, -2, -2, 0, 0, 0, true, ControlModeLoad, 2},
        {0, false, 1, JumpOptionStroke, 2, 0.001f, 0, 0, 0, false, ControlModeLoad, 1},
        {0, false, 1, JumpOptionStroke, 2, 2, 0, 0, 0, true, ControlModeLoad, 1},
        {0, false, 2, JumpOptionDefor, 1, 0, 0, 0.5f, 0, true, ControlModeStroke, 2},
        // The spring machine's height: a compression spring falls to JV, a
        // tension spring rises to it, with one space as with two.
        {5, false, 1, JumpOptionStroke, 40.2, 60, 0, 0, 0, false, ControlModeOpenLoop, 1, 2},
        {5, false, 1, JumpOptionStroke, 40.2, 40.19f, 0, 0, 0, true, ControlModeOpenLoop, 1, 2},
        {5, false, 1, JumpOptionStroke, 39.8, 30, 0, 0, 0, false, ControlModeOpenLoop, 1, 1},
        {5, false, 1, JumpOptionStroke, 39.8, 39.81f, 0, 0, 0, true, ControlModeOpenLoop, 1, 1},
        {5, true, 1, JumpOptionStroke, 40.2, 40.19f, 0, 0, 0, true, ControlModeOpenLoop, 1, 2},
    };
    program(3);
    for (const Case &c : cases) {
        sys.MachineType = c.machine;
        sys.DoubleSpace = c.doubleSpace;
        sys.LoadDirection = c.loadDirection;
        t.SpringTCMode = c.springKind;
        step(0).ControlMode = c.mode;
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
            << "machine " << c.machine << " option " << c.option << " jv " << c.jv << " mode " << c.mode
            << " load direction " << c.loadDirection;
    }
    sys.MachineType = 4;
    sys.DoubleSpace = false;
    nWoodTestItem.store(12); // "木材硬度": the deformation reaches JV
    step(0).ControlMode = ControlModeOpenLoop;
    step(0).JumpOption = JumpOptionStroke;
    step(0).JumpValue = 2;
    running(0);
    t.nApproachDir = 2;
    r.fDeforValue = 2;
    advance();
    EXPECT_EQ(t.nCurStep, 1);
}

// The program start and the step entry alike, on machine types 0, 4 and 8; a
// step run backwards (an unloading or a return) falls to its jump value.
TEST_F(ProgramRun, OpenLoopStepsSetTheirDirectionByLoadDirectionAndTheirSpeed)
{
    struct Case
    {
        bool doubleSpace;
        int loadDirection;
        double speed;
        int option;
        int direction, approach;
    };
    const Case cases[] = {
        {false, 2, 20, JumpOptionStroke, 2, 2},
        {false, 1, 20, JumpOptionStroke, 1, 1},
        {false, 1, -20, JumpOptionStroke, 2, 2},
        {true, 2, 20, JumpOptionStroke, 2, 1},
        {true, 1, -20, JumpOptionStroke, 1, 2},
        {false, 1, 5, JumpOptionLoad, 1, 1},
        {false, 1, -5, JumpOptionLoad, 2, 2},
        {false, 2, -5, JumpOptionStroke, 1, 1},
        {false, 2, 5, JumpOptionLoad, 2, 1},
        {false, 2, -5, JumpOptionLoad, 1, 2},
        {false, 2, -5, JumpOptionStrain, 1, 2},
        {false, 1, -5, JumpOptionHoldTime, 2, 1}, // hold time and force drop: as forwards
        {false, 2, -5, JumpOptionLoadDrop, 1, 1},
        {true, 1, -5, JumpOptionLoad, 1, 2},
        {true, 2, 5, JumpOptionLoad, 2, 1},
    };
    program(3);
    auto check = [&](int machine, const Case &c, bool entryToo) {
        sys.MachineType = machine;
        sys.DoubleSpace = c.doubleSpace;
        sys.LoadDirection = c.loadDirection;
        for (int i : {0, 1})
            step(i) = TestStep{ControlModeOpenLoop, c.speed, 0, true, c.option, 1, false, 0, 1, 0, 0, {}};
        const std::string what = "machine " + std::to_string(machine) + (c.doubleSpace ? " two spaces" : "") +
                                 " load direction " + std::to_string(c.loadDirection) + " speed " +
                                 std::to_string(c.speed) + " option " + std::to_string(c.option);
        int32_t symbol = 0;
        const ControlCommand start = ProgramStartCommand(CopyOfProgram(t), sys, r, JumpOptionNone, symbol);
        EXPECT_EQ(start.motorDirection.value_or(0), c.direction) << what;
        EXPECT_EQ(symbol, c.direction) << what;
        EXPECT_EQ(start.nApproachDir.value_or(0), c.approach) << what;
        if (!entryToo)
            return;
        running(0);
        t.nApproachDir = 0;
        drive.take();
        next();
        EXPECT_EQ(drive.take(), (std::vector{RecordingDrive::direction(c.direction)})) << what;
        EXPECT_EQ(t.nApproachDir, c.approach) << what;
    };
    for (int32_t machine : {0, 4, 8})
        for (const Case &c : cases)
            check(machine, c, true);
    // The spring machine loads downwards on one space as on two, whatever the
    // loading direction: 5 (worded 向下) drives down, -5 up; approach 1 (at the
    // start: its records set none).
    for (bool doubleSpace : {false, true})
        for (int loadDirection : {1, 2}) {
            check(SpringMachineType, {doubleSpace, loadDirection, 5, JumpOptionStroke, 2, 1}, false);
            check(SpringMachineType, {doubleSpace, loadDirection, -5, JumpOptionStroke, 1, 1}, false);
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

// Load, unload, 停止: the unloading step runs until its reading is back down
// at its jump value, on one space in tension and compression and on two spaces.
TEST_F(ProgramRun, AnUnloadingStepEndsAtItsUnloadValue)
{
    struct Case
    {
        const char *what;
        bool doubleSpace;
        int loadDirection;
        int option;
        double loadTo, unloadTo;
        Frame frame;
    };
    const Case cases[] = {
        {"tension, force", false, 1, JumpOptionLoad, 5, 0.5, Frame{1, 1}},
        {"tension, displacement", false, 1, JumpOptionStroke, 0.4, 0.1, Frame{1, 1}},
        {"compression, force", false, 2, JumpOptionLoad, 5, 0.5, Frame{2, -1}},
        {"compression, displacement", false, 2, JumpOptionStroke, -0.4, -0.1, Frame{2, -1}},
        {"two spaces, force", true, 1, JumpOptionLoad, 5, 0.5, Frame{2, 1}},
        {"two spaces, displacement", true, 1, JumpOptionStroke, 0.4, 0.1, Frame{2, 1}},
    };
    for (const Case &c : cases) {
        sys.DoubleSpace = c.doubleSpace;
        sys.LoadDirection = t.LoadPlusDirect = c.loadDirection;
        t.Count = 0;
        editStep(0, ControlModeOpenLoop, 5, c.option, c.loadTo);
        editStep(1, ControlModeOpenLoop, -5, c.option, c.unloadTo);
        editStep(2, ControlModeStop, 0);
        saveAndReload();
        Frame frame = c.frame;
        const std::vector<StepEnd> ends = runAgainst(frame, 1000);
        ASSERT_EQ(ends.size(), 2u) << c.what; // the loading, the unloading; the stop ends the test
        const bool byForce = c.option == JumpOptionLoad;
        // Within one control period's travel (and the float reading's rounding).
        const double tolerance = 1.001 * (byForce ? frame.stiffness * TravelAt5 : TravelAt5);
        auto reading = [&](const StepEnd &e) { return byForce ? e.r.fLoadValue : e.r.fStrokeValue; };
        EXPECT_NEAR(reading(ends[0]), c.loadTo, tolerance) << c.what;
        EXPECT_NEAR(reading(ends[1]), c.unloadTo, tolerance) << c.what;
        EXPECT_NEAR(frame.travel, std::fabs(c.unloadTo) / (byForce ? frame.stiffness : 1), tolerance)
            << c.what;
        EXPECT_EQ(t.nCtrlState, CtrlStateIdle) << c.what;
    }
}

// After an unloading or return step the force-drop jump counts from the peak
// of its own step; after a loading step from the test's peak, so that a
// specimen broken during the loading ends the test at once.
TEST_F(ProgramRun, AForceDropAfterAnUnloadingStepCountsFromThePeakOfItsOwnStep)
{
    // Load to 5 kN, unload to 1 kN, load on until a drop of 2 kN: the
    // specimen breaks at 6 kN.
    sys.LoadDirection = t.LoadPlusDirect = 1;
    editStep(0, ControlModeOpenLoop, 5, JumpOptionLoad, 5);
    editStep(1, ControlModeOpenLoop, -5, JumpOptionLoad, 1);
    editStep(2, ControlModeOpenLoop, 5, JumpOptionLoadDrop, 2);
    editStep(3, ControlModeStop, 0);
    saveAndReload();
    Frame frame{1, 1};
    frame.breaksAt = 6;
    std::vector<StepEnd> ends = runAgainst(frame, 1000);
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_NEAR(ends[1].r.fLoadValue, 1, frame.stiffness * TravelAt5);
    EXPECT_EQ(ends[2].r.fLoadValue, 0); // at the break
    EXPECT_GT(fLoadPeak.load(), 5.9f);
    EXPECT_EQ(t.nCtrlState, CtrlStateIdle);

    // Broken at 3 kN while loaded to a displacement: the drop step ends in
    // its first period.
    t.Count = 0;
    editStep(0, ControlModeOpenLoop, 5, JumpOptionStroke, 0.5);
    editStep(1, ControlModeOpenLoop, 5, JumpOptionLoadDrop, 2);
    editStep(2, ControlModeStop, 0);
    frame.travel = 0; // a new specimen on the same machine (its drive keeps the speed it was sent)
    frame.broken = false;
    frame.breaksAt = 3;
    ends = runAgainst(frame, 1000);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1].period, ends[0].period + 1);

    // The step before, by how it drove the force.
    struct Case
    {
        int loadDirection, mode;
        double speed;
        int approach;
        bool fromOwnPeak;
    };
    const Case cases[] = {
        {1, ControlModeStroke, 5, 2, true},    // back to a lower displacement
        {1, ControlModeLoad, 5, 2, true},      // to a lower force
        {2, ControlModeStroke, 5, 1, true},    // compression: the displacement back up
        {2, ControlModeOpenLoop, -5, 0, true}, // compression, run backwards
        {1, ControlModeStroke, 5, 1, false},   // loading
        {2, ControlModeStroke, 5, 2, false},   // pressing
        {1, ControlModeOpenLoop, 5, 0, false}, // loading in open loop
    };
    program(4);
    step(2) = TestStep{ControlModeOpenLoop, 5, 0, true, JumpOptionLoadDrop, 2, false, 0, 1, 0, 0, {}};
    for (const Case &c : cases) {
        sys.LoadDirection = c.loadDirection;
        step(1).ControlMode = c.mode;
        step(1).Speed = c.speed;
        running(1);
        t.fSpeed = c.speed;
        t.nApproachDir = c.approach;
        r.fLoadValue = 1;
        next();
        ASSERT_EQ(t.nCurStep, 2);
        advance(5); // the test's peak lies 4 above
        EXPECT_EQ(t.nCurStep, c.fromOwnPeak ? 2 : 3) << c.loadDirection << "/" << c.mode << "/" << c.approach;
        if (!c.fromOwnPeak)
            continue;
        r.fLoadValue = 4;
        advance(5);
        r.fLoadValue = 2.1f;
        advance(5);
        EXPECT_EQ(t.nCurStep, 2);
        r.fLoadValue = 2;
        advance(5);
        EXPECT_EQ(t.nCurStep, 3);
    }
}

// The editor's compression-spring program with rated heights, run from above
// the rated height: the approach ends 0.2 mm short of it, the final approach
// at it, and the point records the force there.
TEST_F(ProgramRun, ACompressionSpringRecordsTheForceAtItsRatedHeight)
{
    // The editor's own spring step (speed 5, worded 向下) with a rated height
    // of 40 mm, on one test space and on two. The crosshead's count falls going
    // down (motor direction 2): a compression spring's height (InitialStroke +
    // count) falls to its rated height, an extension spring's (InitialStroke -
    // count) rises to it. 0.1 kN/mm, 0.8 kN at the start: 1 kN at 40 mm.
    struct Case
    {
        const char *what;
        int32_t kind;     // SpringTCMode
        float strokeSign; // of the height against the travel down
        double start;     // height at the start, mm
        float approach;   // the first record's threshold
    };
    const Case cases[] = {
        {"压簧", 2, -1, 42, 40.2f},
        {"拉簧", 1, 1, 38, 39.8f},
    };
    sys.MachineType = SpringMachineType;
    for (bool doubleSpace : {false, true})
        for (const Case &c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << (doubleSpace ? " two spaces" : " one space"));
            sys.DoubleSpace = doubleSpace;
            ResetSpringPoints();
            ResetLiveControl();
            t.LoadPlusDirect = sys.LoadDirection = 1; // a spring program's
            t.SpringTCMode = c.kind;
            t.SpringTestMode = 2; // "设高度求对应点的力值"
            SetDefaultStep(StepRecords(t, SpringMachineType, 0), SpringMachineType);
            SetSpringJump(StepRecords(t, SpringMachineType, 0), SpringMachineType, 2, c.kind, 1, 40, 1, 0, 0);
            SetDefaultStep(StepRecords(t, SpringMachineType, 1), SpringMachineType);
            step(3).ControlMode = ControlModeStop;
            ClearForHoldOrStop(step(3));
            t.Count = 6;
            ASSERT_NO_FATAL_FAILURE(saveAndReload());

            Frame spring{2, c.strokeSign, c.start, -8, 0.1};
            const std::vector<StepEnd> ends = runAgainst(spring, 2000);
            ASSERT_EQ(ends.size(), 3u);
            const float sign = -c.strokeSign; // +1 where the height falls to its records
            EXPECT_LE(sign * ends[0].r.fStrokeValue, sign * c.approach);
            EXPECT_GT(sign * ends[0].r.fStrokeValue, sign * c.approach - TravelAt5);
            EXPECT_LE(sign * ends[1].r.fStrokeValue, sign * 40.0f);
            EXPECT_GT(sign * ends[1].r.fStrokeValue, sign * 40.0f - TravelAt5);
            EXPECT_EQ(ends[2].period - ends[1].period, 20); // the hold of 1 s
            EXPECT_NEAR(fSpringForce[0], 1000, 1);          // N, at 40 mm
            EXPECT_EQ(nSpringPointsRecorded.load(), 1u);
            EXPECT_EQ(t.nCtrlState, CtrlStateIdle);
        }
}

// An open-loop step drives at its own speed from its first control period,
// whatever a closed-loop step or an earlier run sent the drive since the last
// open-loop speed: a program ending in a displacement loop, then one whose
// first and third steps run open loop at the speed of the first program's.
TEST_F(ProgramRun, AnOpenLoopStepDrivesAtItsOwnSpeedAfterAClosedLoop)
{
    sys.LoadDirection = t.LoadPlusDirect = 1;
    const auto closedLoopStep = [&](int i) {
        editStep(i, ControlModeStroke, 100, JumpOptionLoad, 3);
        StepRecords(t, 0, i)[0].Target = 10;
    };
    editStep(0, ControlModeOpenLoop, 5, JumpOptionStroke, 0.1);
    closedLoopStep(1);
    editStep(2, ControlModeStop, 0);
    ASSERT_NO_FATAL_FAILURE(saveAndReload());
    Frame frame{1, 1, 0, 0.5, 10};
    std::vector<StepEnd> ends = runAgainst(frame, 2000);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(startSpeed, 5);
    ASSERT_NE(frame.drive.speed, 5) << "the loop's last output";

    editStep(2, ControlModeOpenLoop, 5, JumpOptionStroke, 2);
    editStep(3, ControlModeStop, 0);
    ASSERT_NO_FATAL_FAILURE(saveAndReload());
    frame.travel = 0; // a new specimen on the same machine (its drive keeps the speed it was sent)
    ends = runAgainst(frame, 4000);
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_EQ(startSpeed, 5);
    EXPECT_EQ(ends[1].speed, 5) << "the third step's first period";
    EXPECT_GE(ends[2].r.fStrokeValue, 2.0f);
    EXPECT_LT(ends[2].r.fStrokeValue, 2.0f + TravelAt5 * 1.01);
}

} // namespace
