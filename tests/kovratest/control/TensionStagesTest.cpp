// The standard tension control on the tick: the stage commands, the pre-load
// end, and the automatic changes to the yield and separation stages.

#include "kovratest/control/TensionStages.h"
#include "ControlFixture.h"

namespace {

constexpr int32_t TensionPage = 3;

class TensionStages : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        t.fPreloadSpeed = 5;
        t.fStressRate = 10;
        t.fYieldHoldPoint = 200;
        t.fSplitSpeed = 20;
        t.fSplitDefor = 10;
        t.fSplitStroke = 5;
        sys.CurMaxLoad = 100;
        sys.LoadRangeFullScale = 50; // kN
    }

    // Stage 1 handed over as the start does, and taken by the tick.
    void startStageOne(double fSo)
    {
        PostControlCommand(TensionStageOneCommand(t, sys, fSo));
        ApplyPendingControlCommand(t, drive);
    }

    // Stage 2 running, as the tick leaves it.
    void inYieldStage()
    {
        t.nTensionStage = 2;
        t.nCtrlState = CtrlStateRunning;
        t.nCtrlMode = ControlModeOpenLoopLock;
        t.nTargetState = TargetHeld; // the stress had reached the hold point
        bPreloadStarted = 1;
    }
};

TEST_F(TensionStages, PreloadEndIsOnePercentOfTheRangeOnTheSpecimen)
{
    struct Case
    {
        double curMaxLoad, range, fSo, expected;
    } cases[] = {
        {100, 50, 50, 10}, // kN machine: 0.01 x 50000 N / 50 mm²
        {5, 5000, 25, 2},  // N machine: no factor 1000
        {100, 50, 0.1, 5}, // area 0.1 mm² counts as 100 mm²
        {100, 50, 0.1001, 0.01 * 50000 / 0.1001},
    };
    for (const Case &c : cases) {
        sys.CurMaxLoad = c.curMaxLoad;
        sys.LoadRangeFullScale = c.range;
        EXPECT_DOUBLE_EQ(TensionPreloadEnd(sys, c.fSo), c.expected) << c.curMaxLoad << " " << c.fSo;
    }
}

TEST_F(TensionStages, StageOnePreloadsThenRaisesTheStressAndTheTickEntersTheYieldStage)
{
    t.nTensionStage = 3; // left by the last test
    startStageOne(50);
    EXPECT_EQ(t.nTensionStage, 1);
    EXPECT_EQ(t.Count, 1);
    EXPECT_EQ(t.nCurStep, 1);
    EXPECT_FALSE(t.bAutoJump);
    EXPECT_EQ(t.nCtrlState, CtrlStatePreload);
    EXPECT_EQ(t.nNextCtrlMode, ControlModeStress);
    EXPECT_EQ(t.LoadPlusDirect, 1);
    EXPECT_DOUBLE_EQ(t.fCurPreloadSpeed, 5);
    EXPECT_DOUBLE_EQ(t.fPreloadEnd, 10);
    EXPECT_DOUBLE_EQ(t.fSpeed, 10);
    EXPECT_DOUBLE_EQ(t.fTarget, 200);

    // The pre-load runs in displacement control until the stress reaches its end.
    period(TensionPage);
    EXPECT_EQ(t.nCtrlMode, ControlModeStroke);
    r.fStressValue = 9.9f;
    period(TensionPage);
    EXPECT_EQ(t.nCtrlState, CtrlStatePreload);
    r.fStressValue = 10;
    period(TensionPage);
    period(TensionPage);
    EXPECT_EQ(t.nCtrlState, CtrlStateRunning);
    EXPECT_EQ(t.nCtrlMode, ControlModeStress);
    takeRequests();

    r.fStressValue = 199.9f;
    period(TensionPage);
    EXPECT_EQ(t.nTensionStage, 1);
    EXPECT_EQ(countRequests(takeRequests(), TensionStageEntered), 0);

    // Another page shown: the stage never changes.
    r.fStressValue = 250;
    for (int page : {0, 1, 2, 4, 5})
        period(page);
    EXPECT_EQ(t.nTensionStage, 1);
    EXPECT_EQ(countRequests(takeRequests(), TensionStageEntered), 0);

    // At the yield hold point itself: the lock, at once on the tick.
    r.fStressValue = 200;
    drive.take();
    period(TensionPage);
    EXPECT_EQ(t.nTensionStage, 2);
    EXPECT_EQ(t.nCtrlMode, ControlModeOpenLoopLock);
    const auto requests = takeRequests();
    ASSERT_EQ(countRequests(requests, TensionStageEntered), 1);
    for (const TickRequest &q : requests)
        if (q.kind == TensionStageEntered)
            EXPECT_EQ(q.arg, 2);
    // The locked drive gets nothing new.
    EXPECT_TRUE(drive.take().empty());
    period(TensionPage);
    EXPECT_EQ(countRequests(takeRequests(), TensionStageEntered), 0);
}

TEST_F(TensionStages, YieldStageEndsBySplitModeOnlyWhenAutomatic)
{
    struct Case
    {
        bool autoSplit;
        int32_t mode;
        float defor, deforAtTake;
        bool split;
    } cases[] = {
        {true, 0, 9.99f, 0, false}, {true, 0, 10, 0, true}, // the threshold itself
        {true, 0, 10, 8, true},                             // mode 0 ignores the removal
        {true, 1, 10, 5.5f, false},                         // grew 4.5 since the removal
        {true, 1, 10, 5, true},                             // grew 5
        {true, 1, 5, 0, true},                              // never removed: counts from zero
        {true, 2, 100, 0, false},                           // unknown mode: never
        {false, 0, 100, 0, false},                          // the operator's stage 3 only
        {false, 1, 100, 0, false},
    };
    for (const Case &c : cases) {
        t.bAutoSplit = c.autoSplit;
        t.nSplitMode = c.mode;
        EXPECT_EQ(TensionSplitReached(t, c.defor, c.deforAtTake), c.split)
            << c.autoSplit << " " << c.mode << " " << c.defor << " " << c.deforAtTake;
    }
}

TEST_F(TensionStages, TickEntersTheSeparationStageLoadingAtTheSplitSpeed)
{
    // Stage 3 loads the specimen: up on one space, down on two as the
    // displacement run (but up on the cupping machine). It sends its speed in
    // the period it starts, even where an earlier open-loop run sent the same.
    struct Case
    {
        int32_t machine;
        bool doubleSpace;
        int32_t direction;
    };
    const Case cases[] = {{0, false, 1}, {0, true, 2}, {4, true, 2}, {7, true, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.machine << " " << c.doubleSpace);
        sys.MachineType = c.machine;
        sys.DoubleSpace = c.doubleSpace;
        t.bAutoSplit = true;
        t.nSplitMode = 1;
        fDeforAtTake.store(3);
        inYieldStage();
        fOpenLoopSpeed = 20;
        r.fDeforValue = 7.9f;
        period(TensionPage);
        EXPECT_EQ(t.nTensionStage, 2);

        // Another page: nothing, however far the deformation has gone.
        r.fDeforValue = 50;
        period(0);
        EXPECT_EQ(t.nTensionStage, 2);
        takeRequests();
        drive.take();

        r.fDeforValue = 8;
        period(TensionPage);
        EXPECT_EQ(t.nTensionStage, 3);
        EXPECT_EQ(t.nCtrlMode, ControlModeOpenLoop);
        EXPECT_EQ(t.nCtrlState, CtrlStateRunning);
        EXPECT_DOUBLE_EQ(t.fSpeed, 20);
        EXPECT_EQ(t.Count, 1);
        EXPECT_EQ(t.nCurStep, 1);
        EXPECT_EQ(drive.take(),
                  (std::vector{RecordingDrive::direction(c.direction), RecordingDrive::speed(20)}));
        const auto requests = takeRequests();
        bool entered = false, symbol = false;
        for (const TickRequest &q : requests) {
            entered = entered || (q.kind == TensionStageEntered && q.arg == 3);
            symbol = symbol || (q.kind == ControlRunSymbol && q.arg == c.direction);
        }
        EXPECT_TRUE(entered);
        EXPECT_TRUE(symbol);

        // Stage 3 is the last: the tick moves no further.
        period(TensionPage);
        EXPECT_EQ(countRequests(takeRequests(), TensionStageEntered), 0);
        drive.take();
    }
    fDeforAtTake.store(0);
}

TEST_F(TensionStages, OperatorsStageThreeSkipsTheYieldStage)
{
    startStageOne(50);
    PostControlCommand(TensionStageThreeCommand(t, sys));
    drive.take();
    ApplyPendingControlCommand(t, drive);
    EXPECT_EQ(t.nTensionStage, 3);
    EXPECT_EQ(t.nCtrlMode, ControlModeOpenLoop);
    EXPECT_EQ(t.nCtrlState, CtrlStateRunning);
    EXPECT_EQ(bPreloadStarted, 0);
    EXPECT_EQ(drive.take(), std::vector<RecordingDrive::Call>{RecordingDrive::direction(1)});
}

} // namespace
