// The control step inside the real tick: commands posted by the GUI are taken
// within one control period, also when the machine stood idle.
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/LiveControl.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/testrun/HandMoves.h"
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

// A stepper's stop leaves it running down through the four-level table:
// whatever the page and the closed-loop box, the tick must bring it to a drive
// stop and back to idle, after a jog and at the end of a return alike.
TEST_F(TickControl, AStoppingStepperRunsDownToADriveStopOnEveryPage)
{
    enum class Move { Jog, Return };
    struct Case
    {
        const char *name;
        Move move;
        int32_t page;
        bool closedLoop;
    };
    const Case cases[] = {
        {"jog, displacement page, closed loop", Move::Jog, StrokePageIndex, true},
        {"jog, program page", Move::Jog, AutoCtrlPageIndex, false},
        {"return, displacement page, closed loop", Move::Return, StrokePageIndex, true},
        {"return, force page", Move::Return, LoadPageIndex, false},
        {"return, displacement page, open loop", Move::Return, StrokePageIndex, false},
    };
    // Pulse outputs: the speed goes to the two counters, run and stop open and
    // shut the pulse gate.
    auto driveWrites = [this] {
        std::vector<SimulatedPortIo::Write> drive;
        for (const auto &w : card.takeWrites())
            if (w.first == Isa::Counter0Port || w.first == Isa::Counter1Port || w.first == Isa::DeforGainPort)
                drive.push_back(w);
        return drive;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResetControlCommands();
        ResetLiveControl();
        SetLiveControlDefaults(test);
        sys.MotorType = 1;
        sys.CtrlMode = CtrlModePulse;
        test.fTargetSpeed = 100; // the page's speed: the stop steps down from it
        activeModePage.store(c.page);
        ctrlModeChecked.store(c.closedLoop);
        card.clearWrites();

        if (c.move == Move::Jog) {
            bJogUp.store(true);
            PostControlCommand(JogCommand(true, 100, 1, 100));
            tick(3 * 25);
            ASSERT_EQ(test.nCtrlState, CtrlStateJogUp);
            bJogUp.store(false);
            PostControlCommand(HandStopCommand(1, ControlView().fTargetSpeed));
        } else {
            // Already past the target: the return arrives at its first control period.
            fReturnTarget.store(1000);
            nReturnDir.store(ReturnDown);
            bReturnRun.store(true);
            PostControlCommand(ReturnCommand(100, ReturnDown, 100, 100));
        }
        tick(6 * 25);
        EXPECT_EQ(test.nCtrlState, CtrlStateIdle);
        EXPECT_FALSE(bReturnRun.load());
        const auto writes = driveWrites();
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.back().first, Isa::DeforGainPort) << "the drive's last act";
        EXPECT_EQ(writes.back().second & 0x60, 0) << "the pulse gate shut";
        tick(100);
        EXPECT_EQ(nCtrlTicks.load(), 0) << "idle: no control step";
        EXPECT_TRUE(driveWrites().empty());
        takeRequests();
    }
}

} // namespace
