#include "kovratest/testrun/HandMoves.h"

#include "kovratest/control/ControlState.h"

int32_t ReturnDirection(int32_t machineType, bool doubleSpace, float position, float target)
{
    if (position == target)
        return 0;
    const bool above = position > target;
    // With two test spaces the lower space works the other way round, except
    // on the cupping machine and on the spring machine, whose return runs on
    // the crosshead's own count (rising as it goes up) whatever the spring kind.
    const bool reversed = doubleSpace && machineType != 7 && machineType != SpringMachineType;
    const bool down = above != reversed;
    return down ? ReturnDown : ReturnUp;
}

double ReturnSpeed(double fUnloadRate, double fMinStrokeSpeed, double fMaxStrokeSpeed, double typedSpeed)
{
    return fMinStrokeSpeed <= fUnloadRate && fUnloadRate <= fMaxStrokeSpeed ? fUnloadRate : typedSpeed;
}

ControlCommand JogCommand(bool up, double speed, int32_t motorType, float fTargetSpeed)
{
    ControlCommand c;
    c.nSineIndex = 0;
    c.nCtrlMode = ControlModeOpenLoop;
    c.nCtrlState = up ? CtrlStateJogUp : CtrlStateJogDown;
    c.nTargetState = 0;
    c.fSpeed = speed;
    c.motorDirection = up ? 1 : 2;
    if (motorType == 0)
        c.motorSpeed = float(speed);
    c.fInitSpeed = 0.0f;
    c.sineRamp = BuildSineTable(0.0f, fTargetSpeed);
    c.drive = DriveGate::Run;
    return c;
}

ControlCommand ReturnCommand(double speed, int32_t direction, double fUnloadRate, float fTargetSpeed)
{
    ControlCommand c;
    c.nSineIndex = 0;
    c.fInitSpeed = 0.0f;
    c.sineRamp = BuildSineTable(0.0f, fTargetSpeed);
    c.nCtrlMode = ControlModeOpenLoop;
    c.nCtrlState = CtrlStateReturn;
    c.nTargetState = 0;
    c.fSpeed = speed;
    if (direction != 0) {
        c.motorDirection = direction == ReturnDown ? 2 : 1;
        if (fUnloadRate > 0)
            c.drive = DriveGate::Run;
    }
    return c;
}
