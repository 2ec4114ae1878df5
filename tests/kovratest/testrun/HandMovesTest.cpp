// Hand moves: the return's direction table, the unload-rate rule and the
// commands of a jog and a return for both drive types.

#include "kovratest/testrun/HandMoves.h"

#include "common/TestParameter.h"

#include <gtest/gtest.h>

namespace {

TEST(HandMoves, ReturnDirectionByMachineAndTestSpace)
{
    struct Case
    {
        int machine;
        bool doubleSpace;
        int aboveTarget; // direction when the position is above the target
    };
    // The spring machine's position is the crosshead's own count, which rises
    // going up on one space and on two.
    const Case cases[] = {
        {0, false, ReturnDown}, {5, false, ReturnDown}, {7, false, ReturnDown}, {0, true, ReturnUp},
        {4, true, ReturnUp},    {6, true, ReturnUp},    {7, true, ReturnDown},  {5, true, ReturnDown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.machine << " " << c.doubleSpace);
        EXPECT_EQ(ReturnDirection(c.machine, c.doubleSpace, 10, 5), c.aboveTarget);
        EXPECT_EQ(ReturnDirection(c.machine, c.doubleSpace, 5, 10), 3 - c.aboveTarget);
        EXPECT_EQ(ReturnDirection(c.machine, c.doubleSpace, 5, 5), 0);
    }
}

TEST(HandMoves, UnloadRateInsideThePageRangeWins)
{
    EXPECT_EQ(ReturnSpeed(50, 0.0005, 500, 7), 50);
    EXPECT_EQ(ReturnSpeed(500, 0.0005, 500, 7), 500);
    EXPECT_EQ(ReturnSpeed(501, 0.0005, 500, 7), 7);
    EXPECT_EQ(ReturnSpeed(0, 0.0005, 500, 7), 7);
}

TEST(HandMoves, JogAndReturnCommands)
{
    const ControlCommand servo = JogCommand(true, 20, 0, 20);
    EXPECT_EQ(*servo.nCtrlState, CtrlStateJogUp);
    EXPECT_EQ(*servo.nCtrlMode, ControlModeOpenLoop);
    EXPECT_EQ(*servo.fSpeed, 20);
    EXPECT_EQ(*servo.motorDirection, 1);
    EXPECT_EQ(*servo.motorSpeed, 20.0f);
    EXPECT_EQ(*servo.drive, DriveGate::Run);

    const ControlCommand stepper = JogCommand(false, 20, 1, 20);
    EXPECT_EQ(*stepper.nCtrlState, CtrlStateJogDown);
    EXPECT_EQ(*stepper.motorDirection, 2);
    EXPECT_FALSE(stepper.motorSpeed); // the tick ramps a stepper up
    ASSERT_TRUE(stepper.sineRamp);

    ControlCommand back = ReturnCommand(30, ReturnDown, 30, 20);
    EXPECT_EQ(*back.nCtrlState, CtrlStateReturn);
    EXPECT_EQ(*back.motorDirection, 2);
    EXPECT_EQ(*back.drive, DriveGate::Run);
    // At the target: armed, but neither direction nor run.
    back = ReturnCommand(30, 0, 30, 20);
    EXPECT_EQ(*back.nCtrlState, CtrlStateReturn);
    EXPECT_FALSE(back.motorDirection);
    EXPECT_FALSE(back.drive);
    // An unload rate of 0 arms the return without moving.
    back = ReturnCommand(7, ReturnUp, 0, 20);
    EXPECT_EQ(*back.motorDirection, 1);
    EXPECT_FALSE(back.drive);
}

} // namespace
