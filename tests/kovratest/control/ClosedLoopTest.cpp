// The control step the tick runs, against a simulated machine: a voltage-mode
// servo behind a simulated ISA card moves the crosshead at the speed of the
// DA byte the control writes, and the specimen's force follows its stiffness.

#include "ControlFixture.h"

#include <cmath>

namespace {

class ClosedLoop : public ControlFixture
{
protected:
    static constexpr double Period = 0.05;    // s, nCtrlPeriod 50
    static constexpr float TopSpeed = 12.7f;  // mm/min: one DA step is 0.1 mm/min
    static constexpr double Contact = 0.2;    // mm where the specimen starts to carry
    static constexpr double Stiffness = 20.0; // kN/mm

    void SetUp() override
    {
        ControlFixture::SetUp();
        fMaxStrokeSpeed = TopSpeed;
        PortOut(Isa::DriveDa1Port, 128); // the drive output at rest, as at start-up
        PortOut(Isa::DriveDa2Port, 128);
        MotorStop();
        card.card.clearWrites();
        sense();
    }

    // The machine over one control period: speed from the DA byte while the
    // drive is enabled (0x302 bit 3 clear); 127 + e runs up, 127 - e down.
    void move()
    {
        if (card.card.lastWritten(Isa::OutputPort) & Isa::DriveDisable)
            return;
        const double speed = (int(card.card.lastWritten(Isa::DriveDa1Port)) - 127) * TopSpeed / 127.0;
        position += speed * Period / 60;
    }

    void sense()
    {
        fStrokeValue = float(position);
        fLoadValue = float(std::max(0.0, position - Contact) * Stiffness);
    }

    // The tick's control step (StepSetPoint, ControlOutput), then the machine moves.
    void controlPeriod()
    {
        StepSetPoint();
        ControlOutput();
        move();
        sense();
    }

    // Periods until the target is held (at most `limit`).
    int runUntilHeld(int limit)
    {
        for (int n = 1; n <= limit; ++n) {
            controlPeriod();
            if (TestPara->nTargetState == TargetHeld)
                return n;
        }
        return -1;
    }

    ScopedSimulatedCard card{1};
    double position = 0;
};

TEST_F(ClosedLoop, DisplacementControlReachesAndHoldsItsTarget)
{
    sys.StrokePID = {200, 0, 0, 0, 12};
    PostControlCommand(runFromRest(ControlModeStroke, 6 /* mm/min: 0.005 mm per period */, 1));

    // 200 periods of ramp, then the crosshead closes the lag.
    const int periods = runUntilHeld(400);
    ASSERT_GT(periods, 200);
    EXPECT_LT(periods, 230);
    EXPECT_GE(position, 0.999);
    EXPECT_EQ(fSetPoint, 1.0f);

    for (int i = 0; i < 200; ++i)
        controlPeriod();
    EXPECT_NEAR(position, 1.0, 0.001) << "held";
    EXPECT_EQ(TestPara->nTargetState, TargetHeld);
    EXPECT_EQ(TestPara->nCtrlState, CtrlStateRunning);
    EXPECT_TRUE(takeRequests().size() >= 1) << "the run symbol";

    // Every speed went to the drive's DA pair, the same byte to both ports.
    int daWrites = 0;
    uint8_t lastDa1 = 0;
    for (const auto &[port, value] : card.card.writes()) {
        if (port == Isa::DriveDa1Port) {
            ++daWrites;
            lastDa1 = value;
        } else if (port == Isa::DriveDa2Port) {
            EXPECT_EQ(value, lastDa1);
        }
    }
    EXPECT_GE(daWrites, 400);
}

TEST_F(ClosedLoop, ForceControlPreloadsAndReachesItsTargetForce)
{
    sys.StrokePID = {200, 0, 0, 0, 12};
    sys.LoadPID = {50, 0, 0, 0, 12};
    activeModePage = 1;
    ControlCommand run = runFromRest(ControlModeLoad, 1 /* kN/s */, 10);
    run.LoadPlusDirect = 1;
    run.fCurPreloadSpeed = 6; // mm/min
    run.fPreloadEnd = 0.5;    // kN
    PostControlCommand(run);

    // Pre-load in displacement control until the specimen carries 0.5 kN.
    int n = 0;
    while (TestPara->nCtrlMode != ControlModeLoad && n < 2000) {
        controlPeriod();
        ++n;
    }
    ASSERT_EQ(TestPara->nCtrlMode, ControlModeLoad);
    EXPECT_GE(fLoadValue.load(), 0.5f);
    EXPECT_LT(fLoadValue.load(), 0.7f);

    // Then 1 kN/s to 10 kN: about 190 periods of ramp.
    const int periods = runUntilHeld(400);
    ASSERT_GT(periods, 180);
    EXPECT_LT(periods, 220);
    EXPECT_GE(fLoadValue.load(), 9.99f);
    for (int i = 0; i < 100; ++i)
        controlPeriod();
    EXPECT_NEAR(fLoadValue.load(), 10.0, 0.01);
}

TEST_F(ClosedLoop, HoldLastsItsTimeThenTheTestEndsWithTheDriveStopped)
{
    sys.StrokePID = {200, 0, 0, 0, 12};
    activeModePage = 0;
    ControlCommand run = runFromRest(ControlModeStroke, 6, 0.5);
    run.fStrokeHoldTime = 1.5;
    run.bStrokeHoldTime = true;
    PostControlCommand(run);
    bTestRunning = true;

    ASSERT_GT(runUntilHeld(400), 0);
    takeRequests();
    // 1.5 s at 50 ms: the 30th period at the target finishes the run.
    for (int i = 1; i < 30; ++i)
        controlPeriod();
    EXPECT_EQ(TestPara->nTargetState, TargetHeld);
    controlPeriod();
    EXPECT_EQ(TestPara->nTargetState, TargetFinished);
    EXPECT_EQ(countRequests(takeRequests(), ControlTestEnd), 0);
    EXPECT_FALSE(card.card.lastWritten(Isa::OutputPort) & Isa::DriveDisable);

    controlPeriod(); // the next period ends the test
    EXPECT_EQ(countRequests(takeRequests(), ControlTestEnd), 1);
    EXPECT_TRUE(card.card.lastWritten(Isa::OutputPort) & Isa::DriveDisable) << "drive stopped at once";
    EXPECT_EQ(TestPara->nCtrlState, CtrlStateIdle);
    EXPECT_EQ(ControlView().nCtrlMode, ControlModeNone) << "published for the GUI";
    const double stopped = position;
    for (int i = 0; i < 20; ++i)
        controlPeriod();
    EXPECT_EQ(position, stopped);
    EXPECT_TRUE(takeRequests().empty()) << "the end is asked for once";
}

} // namespace
