/*
 * Follows control commands from the GUI side to the tick, along with the speed tables they carry.
 * A command is a set of optional fields: posting merges it into the one still waiting, and the
 * view lays the waiting fields over the published state. The tick later takes the merged command
 * whole, writes its fields to the record t and passes direction, speed and run or stop to the
 * drive. Many checks therefore come in pairs, before and after ApplyPendingControlCommand. The
 * waiting command is shared state, which the fixture empties around each test.
 */
#include "ControlFixture.h"

#include <cmath>

namespace {

using D = RecordingDrive;

class ControlCommandTest : public ControlFixture
{
protected:
    // The control step of the tick: apply what the GUI posted, run, publish.
    void tickPeriod()
    {
        // Applying comes first so that the step already works with the posted fields, and
        // publishing last so that the view shows what the step made of them.
        ApplyPendingControlCommand(t, drive);
        period();
        PublishControlState(t);
    }
};

TEST_F(ControlCommandTest, SineTableHoldsAQuarterPeriodOfSteps)
{
    struct Case
    {
        float acSpeed;
        int32_t ctrlPeriod;
        int32_t steps;
    };
    // The step count is 1000 / (acSpeed * ctrlPeriod), the control periods in one full sine
    // period, cut to a whole number: 1000 / (0.5 * 50) = 40, and 1000 / (0.11 * 50) = 181.8 gives
    // 181.
    const Case cases[] = {
        {0.5f, 50, 40},
        {0.1f, 50, 199}, // 0.100000001... as a float: 199.999997 truncates
        {0.11f, 50, 181},
        {1.0f, 10, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.acSpeed);
        const SineRamp ramp = BuildSineTable(20, 100, c.acSpeed, c.ctrlPeriod);
        EXPECT_EQ(ramp.nSineSteps, c.steps);
        // A quarter of the sine is stored, from the initial speed to the crest. Integer division
        // makes 199 steps end at entry 49, slightly before the crest, while 40 steps end on it at
        // entry 10.
        const int32_t q = c.steps / 4;
        EXPECT_EQ(ramp.fSineBase, 20);
        EXPECT_EQ(ramp.fSineAmplitude, 80);
        EXPECT_EQ(ramp.fSineTable[0], 20) << "starts at the initial speed";
        for (int32_t i = 0; i <= q; ++i)
            EXPECT_FLOAT_EQ(ramp.fSineTable[i], float(std::sin(6.28318530717958L * i / c.steps) * 80 + 20));
        EXPECT_EQ(ramp.fSineTable[q + 1], 0) << q + 1 << " entries, no more";
    }
    // 40 steps: 11 entries ending exactly at the target speed.
    EXPECT_FLOAT_EQ(BuildSineTable(20, 100, 0.5f, 50).fSineTable[10], 100);
}

TEST_F(ControlCommandTest, FallingSineTableRunsFromTheInitialDownToTheTargetSpeed)
{
    const SineRamp ramp = BuildSineTable(100, 20, 0.5f, 50);
    // The base is the lower of the two speeds and the amplitude their distance, as for a rising
    // ramp. The shape differs: it starts at 20 + 80 = 100 and has fallen to the base at entry 10.
    EXPECT_EQ(ramp.fSineBase, 20);
    EXPECT_EQ(ramp.fSineAmplitude, 80);
    EXPECT_FLOAT_EQ(ramp.fSineTable[0], 100);
    EXPECT_NEAR(ramp.fSineTable[10], 20, 1e-4);
    for (int i = 1; i <= 10; ++i)
        EXPECT_LT(ramp.fSineTable[i], ramp.fSineTable[i - 1]);
}

TEST_F(ControlCommandTest, SineTableStaysInsideItsThousandEntries)
{
    // 2 ms and 0.01 Hz would be 50000 steps, 12501 entries: the ramp runs
    // faster instead, still from the initial to the target speed.
    struct Case
    {
        float acSpeed;
        int32_t ctrlPeriod;
    };
    const Case cases[] = {{0.01f, 2}, {0.0f, 50}, {1e-30f, 50}, {NAN, 50}, {0.1f, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.acSpeed);
        const SineRamp ramp = BuildSineTable(0, 100, c.acSpeed, c.ctrlPeriod);
        EXPECT_LE(ramp.nSineSteps / 4 + 1, SineTableSize);
        // A case may also come back without steps, so the profile is checked where there is one.
        // 3999 is the largest count that fits: 3999 / 4 + 1 = 1000 entries, whereas 4000 would
        // need 1001. The last entry lies just before the crest, hence the tolerance.
        if (ramp.nSineSteps > 0) {
            EXPECT_EQ(ramp.nSineSteps, 3999);
            EXPECT_NEAR(ramp.fSineTable[SineTableSize - 1], 100, 0.01);
        }
    }
    // A period below one control period: one entry, the speed the ramp starts from.
    const SineRamp instant = BuildSineTable(10, 100, 100.0f, 50);
    EXPECT_EQ(instant.nSineSteps, 0);
    EXPECT_EQ(instant.fSineTable[0], 10);
    EXPECT_EQ(instant.fSineTable[1], 0);
    // A negative frequency builds no ramp at all, as before.
    EXPECT_LT(BuildSineTable(0, 100, -0.5f, 50).nSineSteps, 0);
    EXPECT_EQ(BuildSineTable(0, 100, -0.5f, 50).fSineTable[0], 0);
}

TEST_F(ControlCommandTest, LevelTableQuartersTheSpeed)
{
    const LevelRamp levels = BuildLevelTable(100);
    EXPECT_EQ(std::vector<float>(std::begin(levels.fLevelTable), std::end(levels.fLevelTable)),
              (std::vector<float>{100, 75, 50, 25}));
}

TEST_F(ControlCommandTest, ViewShowsTheRecordAsCreatedUntilTheTickPublishes)
{
    const ControlSnapshot v = ControlView();
    EXPECT_EQ(v.nCtrlState, CtrlStateIdle);
    EXPECT_EQ(v.nCtrlMode, ControlModeNone);
    EXPECT_EQ(v.nNextCtrlMode, ControlModeNone);
    EXPECT_EQ(v.nTargetState, TargetFinished);
    EXPECT_EQ(v.Count, 1);
    EXPECT_EQ(v.nCurStep, 1);
    EXPECT_EQ(v.fTarget, 1.0);
    EXPECT_EQ(v.fSpeed, 0.005);
    EXPECT_EQ(v.fPreloadEnd, 0.02);
}

TEST_F(ControlCommandTest, TheTickAppliesAWholeCommandAtTheStartOfItsPeriod)
{
    // A force run from rest, as the run button hands it over.
    ControlCommand run = runFromRest(ControlModeLoad, 0.5, 10);
    // The pre-load has its own speed, 6 mm/min, apart from the run's 0.5: with 50 ms periods the
    // ramp step is 50 * 6 / 60000 = 0.005 mm.
    run.fCurPreloadSpeed = 6;
    run.fPreloadEnd = 1;
    PostControlCommand(run);

    // Until the tick takes it the record is untouched and the view shows it.
    EXPECT_EQ(t.nCtrlState, CtrlStateIdle);
    EXPECT_EQ(CurrentCtrlState(), CtrlStatePreload) << "so that the tick comes round";
    const ControlSnapshot before = ControlView();
    EXPECT_EQ(before.nCtrlMode, ControlModeLoad);
    EXPECT_EQ(before.fTarget, 10);

    // The first pre-load period takes this reading as its set point; 2.005, a step already added,
    // would fail the last check.
    r.fStrokeValue = 2;
    tickPeriod();
    EXPECT_FALSE(ControlCommandPending());
    // Applied whole before the step: the pre-load began with this run's values.
    EXPECT_EQ(t.nCtrlState, CtrlStatePreload);
    // The pre-load runs under displacement control although the run asked for force; the force
    // mode waits in nNextCtrlMode.
    EXPECT_EQ(t.nCtrlMode, ControlModeStroke);
    EXPECT_EQ(t.nNextCtrlMode, ControlModeLoad);
    EXPECT_DOUBLE_EQ(t.fRampStep, 50 * 6 / 60000.0);
    EXPECT_EQ(t.fTarget, 10);
    EXPECT_EQ(t.fSpeed, 0.5);
    const ControlSnapshot after = ControlView();
    EXPECT_EQ(after.nCtrlMode, ControlModeStroke) << "what the tick made of it";
    EXPECT_FLOAT_EQ(after.fSetPoint, 2);
}

TEST_F(ControlCommandTest, CommandsPostedBetweenTwoPeriodsAreAppliedInOrder)
{
    ControlCommand jog;
    jog.nCtrlMode = ControlModeOpenLoop;
    jog.nCtrlState = CtrlStateJogUp;
    jog.nTargetState = TargetRamping;
    jog.fSpeed = 20;
    jog.motorDirection = 1;
    jog.motorSpeed = 20;
    jog.drive = DriveGate::Run;
    PostControlCommand(jog);

    // Sets two fields and leaves the rest empty. An empty field does not overwrite an earlier one
    // in the merge, so the jog's state, direction and run survive.
    ControlCommand faster;
    faster.fSpeed = 40;
    faster.fInitSpeed = 20;
    PostControlCommand(faster);
    EXPECT_EQ(ControlView().fSpeed, 40);
    EXPECT_EQ(ControlView().nCtrlState, CtrlStateJogUp);

    ApplyPendingControlCommand(t, drive);
    EXPECT_EQ(t.nCtrlState, CtrlStateJogUp);
    EXPECT_EQ(t.fSpeed, 40);
    EXPECT_EQ(t.fInitSpeed, 20);
    // One merged command reaches the drive, not two. Its speed is the jog's motorSpeed of 20,
    // since the second command changed fSpeed but no motorSpeed.
    EXPECT_EQ(drive.take(), (std::vector{D::direction(1), D::speed(20), D::run()}))
        << "fields first, then direction, speed and run";
    EXPECT_FALSE(ApplyPendingControlCommand(t, drive)) << "taken once";

    // A stop after a jog not yet taken: the jog never starts the drive.
    PostControlCommand(jog);
    // The stop replaces the waiting run gate but brings no direction or speed, so the jog's are
    // still sent ahead of it.
    PostControlCommand(HandStopCommand(0, 0));
    ApplyPendingControlCommand(t, drive);
    EXPECT_EQ(t.nCtrlState, CtrlStateIdle);
    EXPECT_EQ(t.nCtrlMode, ControlModeNone);
    EXPECT_EQ(drive.take(), (std::vector{D::direction(1), D::speed(20), D::stop()}));
}

TEST_F(ControlCommandTest, MergeIsLaterOverEarlier)
{
    ControlCommand a;
    a.nCtrlMode = 2;
    a.fSpeed = 1;
    a.nSineIndex = 7;
    a.clearControllerMemory = true;
    a.drive = DriveGate::Stop;
    ControlCommand b;
    b.fSpeed = 2;
    b.fTarget = 3;
    // The waiting index 7 is a place in whatever table came before; kept beside a new table it
    // would start that ramp in the middle.
    b.sineRamp = BuildSineTable(0, 10, 0.5f, 50);
    b.drive = DriveGate::Run;
    a.merge(b);
    EXPECT_EQ(a.nCtrlMode, 2);
    EXPECT_EQ(a.fSpeed, 2);
    EXPECT_EQ(a.fTarget, 3);
    EXPECT_TRUE(a.clearControllerMemory);
    EXPECT_EQ(a.drive, DriveGate::Run);
    EXPECT_FALSE(a.nSineIndex.has_value()) << "a later table restarts the profile";

    t.nSineIndex = 5;
    ApplyControlCommand(a, t, drive);
    EXPECT_EQ(t.nSineIndex, 0);
    EXPECT_EQ(t.nSineSteps, 40);
    EXPECT_FLOAT_EQ(t.fSineTable[10], 10);
}

// A board's spring method and kind reach the record with the next command
// taken; a program posted after them brings its own modes, one posted before
// them yields to the board's.
TEST_F(ControlCommandTest, SpringModesFromABoardAndFromAProgram)
{
    ControlCommand board;
    board.SpringTestMode = 3;
    board.SpringTCMode = 2;
    PostControlCommand(board);
    EXPECT_EQ(ControlView().SpringTestMode, 3);
    EXPECT_EQ(ControlView().SpringTCMode, 2);
    ControlCommand program;
    program.program = ProgramCopy{};
    program.program->SpringTestMode = 1;
    program.program->SpringTCMode = 1;
    PostControlCommand(program);
    EXPECT_EQ(ControlView().SpringTestMode, 1);
    ApplyPendingControlCommand(t, drive);
    EXPECT_EQ(t.SpringTestMode, 1);
    EXPECT_EQ(t.SpringTCMode, 1);

    PostControlCommand(program);
    ControlCommand none;
    // One of the two modes is set after the program, so -1 replaces the program's value while
    // SpringTCMode keeps the program's 1.
    none.SpringTestMode = -1;
    PostControlCommand(none);
    ApplyPendingControlCommand(t, drive);
    EXPECT_EQ(t.SpringTestMode, -1);
    EXPECT_EQ(t.SpringTCMode, 1);
}

// The panel's defaults still waiting when a program is chosen or started: the
// program's record count and direction are what the tick writes, and a command
// that sets its own count with a program keeps it.
TEST_F(ControlCommandTest, AProgramWinsOverTheFieldsAnEarlierCommandSetForIt)
{
    ControlCommand defaults;
    defaults.Count = 1;
    defaults.LoadPlusDirect = 1;
    defaults.nCurStep = 1;
    defaults.fTarget = 1.0;
    PostControlCommand(defaults);
    // Merging a program has to drop the Count and LoadPlusDirect already waiting, because a field
    // still set in the command beats the program's when it is applied, as the second half shows.
    ControlCommand chosen;
    chosen.program = ProgramCopy{};
    chosen.program->Count = 3;
    chosen.program->LoadPlusDirect = 2;
    PostControlCommand(chosen);
    EXPECT_EQ(ControlView().Count, 3);
    EXPECT_EQ(ControlView().LoadPlusDirect, 2);
    ApplyPendingControlCommand(t, drive);
    EXPECT_EQ(t.Count, 3);
    EXPECT_EQ(t.LoadPlusDirect, 2);
    EXPECT_EQ(t.fTarget, 1.0) << "fields that are not the program's stay";

    PostControlCommand(defaults);
    ControlCommand own = chosen;
    own.Count = 1;
    PostControlCommand(own);
    ApplyPendingControlCommand(t, drive);
    // Count was set together with the program and wins over its 3; LoadPlusDirect came from the
    // earlier defaults alone and yields to the program's 2.
    EXPECT_EQ(t.Count, 1);
    EXPECT_EQ(t.LoadPlusDirect, 2);
}

TEST_F(ControlCommandTest, TablesAreSwappedInByTheTickNotWrittenUnderIt)
{
    // The tick runs the start ramp from the table it has.
    sys.MotorType = 1;
    const SineRamp slow = BuildSineTable(0, 100, 0.5f, 50);
    ControlCommand start;
    start.nCtrlState = CtrlStateJogUp;
    start.fTargetSpeed = 100;
    start.sineRamp = slow;
    PostControlCommand(start);
    ApplyPendingControlCommand(t, drive);
    StepperOpenLoopProfile(t, sys, 0, drive);
    StepperOpenLoopProfile(t, sys, 0, drive);

    // The GUI builds a new one aside: the tick's table is untouched until it takes it.
    ControlCommand change;
    change.fInitSpeed = 100;
    change.fTargetSpeed = 200;
    change.sineRamp = BuildSineTable(100, 200, 0.5f, 50);
    PostControlCommand(change);
    EXPECT_EQ(t.fSineTable[2], slow.fSineTable[2]);
    EXPECT_EQ(t.nSineIndex, 2);
    // Table and index change together. An index left at 2 would skip the new ramp's first entries,
    // which start at 100, the speed the old ramp was heading for.
    ApplyPendingControlCommand(t, drive);
    EXPECT_EQ(t.nSineIndex, 0);
    EXPECT_EQ(t.fSineTable[0], 100);
    EXPECT_FLOAT_EQ(t.fSineTable[10], 200);
}

TEST_F(ControlCommandTest, AStopStopsTheCardAtOnceWhenPosted)
{
    ScopedSimulatedCard card(1);
    PostControlCommand(HandStopCommand(0, 0));
    // ApplyPendingControlCommand has not run, so the bit can come from posting alone. The mask
    // keeps the other output bits out of the check.
    EXPECT_EQ(card.card.lastWritten(Isa::OutputPort) & Isa::DriveDisable, Isa::DriveDisable);
    EXPECT_TRUE(ControlCommandPending()) << "the control state follows in the tick";
}

TEST_F(ControlCommandTest, StopCommandsByDriveKind)
{
    // The first argument is the motor type, 0 for servo and 1 for stepper. The second is the speed
    // from which a stepper's level table is built: 80 * 3/4 = 60 at entry 1.
    const ControlCommand servo = HandStopCommand(0, 80);
    EXPECT_EQ(servo.nCtrlState, CtrlStateIdle);
    EXPECT_EQ(servo.drive, DriveGate::Stop);
    EXPECT_FALSE(servo.levelRamp.has_value());

    const ControlCommand stepper = HandStopCommand(1, 80);
    EXPECT_EQ(stepper.nCtrlState, CtrlStateStopping);
    EXPECT_FALSE(stepper.drive.has_value()) << "the stepper runs down through the table";
    ASSERT_TRUE(stepper.levelRamp.has_value());
    EXPECT_EQ(stepper.levelRamp->fLevelTable[1], 60);
    EXPECT_EQ(stepper.fInitSpeed, 0);

    // These zeros have to be set explicitly, since an empty field would leave the previous run's
    // speed, target or ramp step in the record after the stop.
    for (const ControlCommand &c : {servo, stepper, TestEndCommand(0), TestEndCommand(1)}) {
        EXPECT_EQ(c.nCtrlMode, ControlModeNone);
        EXPECT_EQ(c.nTargetState, TargetFinished);
        EXPECT_EQ(c.nApproachDir, 0);
        EXPECT_EQ(c.fSpeed, 0.0);
        EXPECT_EQ(c.fTarget, 0.0);
        EXPECT_EQ(c.fRampStep, 0.0);
        EXPECT_EQ(c.fCurPreloadSpeed, 0.0);
        EXPECT_EQ(c.fPreloadEnd, 0.0);
    }
    EXPECT_EQ(TestEndCommand(1).nCtrlState, CtrlStateStopping);
    EXPECT_EQ(TestEndCommand(1).drive, DriveGate::Stop) << "the test end stops either drive at once";
    EXPECT_EQ(TestEndCommand(0).nHoldTicks, 0);
}

TEST_F(ControlCommandTest, WaitingCommandKeepsTheControlStepComing)
{
    EXPECT_EQ(CurrentCtrlState(), CtrlStateIdle);
    ControlCommand target;
    target.fTarget = 5;
    PostControlCommand(target);
    EXPECT_EQ(CurrentCtrlState(), CtrlStateIdle) << "no state of its own: no control step";

    // The record jogs while the waiting stop says idle. Reporting idle here would end the control
    // steps before one of them had applied the stop.
    t.nCtrlState = CtrlStateJogDown;
    PostControlCommand(HandStopCommand(0, 0));
    EXPECT_EQ(CurrentCtrlState(), CtrlStateJogDown) << "the stop of a jog still to be applied";
}

} // namespace
