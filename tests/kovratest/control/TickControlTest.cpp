// The control step inside the real tick: commands posted by the GUI are taken
// within one control period, also when the machine stood idle.
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/LiveControl.h"
#include "kovratest/tick/TickMachine.h"

#include <gtest/gtest.h>

namespace {

class TickControl : public ::testing::Test, public TickMachine
{
protected:
    void SetUp() override
    {
        ResetControlCommands();
        ResetLiveControl();
        SetLiveControlDefaults(test);
        sys.CtrlMode = CtrlModeVoltage;
        sys.StrokeRateSoftwareAdjust = 1;
        fMaxStrokeSpeed = 500;
        card.clearWrites();
    }
    void TearDown() override
    {
        ResetControlCommands();
        ResetLiveControl();
        fMaxStrokeSpeed = 0;
    }

    bool driveEnabled() const { return !(card.lastWritten(Isa::OutputPort) & Isa::DriveDisable); }
};

TEST_F(TickControl, AJogPostedWhileIdleRunsFromTheNextControlPeriodAndItsStopAtOnce)
{
    tick(100);
    EXPECT_EQ(nCtrlTicks.load(), 0) << "idle: no control step";

    ControlCommand jog;
    jog.nCtrlMode = ControlModeOpenLoop;
    jog.nCtrlState = CtrlStateJogUp;
    jog.nTargetState = TargetRamping;
    jog.fSpeed = 100;
    jog.motorDirection = 1;
    jog.drive = DriveGate::Run;
    PostControlCommand(jog);
    tick(24);
    EXPECT_EQ(test.nCtrlState, CtrlStateIdle);
    EXPECT_EQ(card.lastWritten(Isa::DriveDa1Port), 0);
    tick(); // the 25th tick: 50 ms
    EXPECT_EQ(test.nCtrlState, CtrlStateJogUp);
    EXPECT_TRUE(driveEnabled());
    EXPECT_EQ(card.lastWritten(Isa::DriveDa1Port), 127 + 100 * 127 / 500) << "up at 100 mm/min";
    EXPECT_EQ(ControlView().nCtrlState, CtrlStateJogUp);

    PostControlCommand(HandStopCommand(0, 0));
    EXPECT_FALSE(driveEnabled()) << "stopped before the tick comes round";
    tick(25);
    EXPECT_EQ(test.nCtrlState, CtrlStateIdle);
    EXPECT_EQ(test.nCtrlMode, ControlModeNone);
    tick(100);
    EXPECT_EQ(nCtrlTicks.load(), 0) << "idle again";
    EXPECT_FALSE(driveEnabled());
}

} // namespace
