#pragma once
// The crosshead moved by hand outside a test: jog up and down, the stop, and
// the return to the displacement at which the last jog or test started. Each
// move is one ControlCommand (state, mode, speed and direction together), so
// the tick never drives a new state with the previous speed or direction.

#include "kovratest/control/ControlCommand.h"

#include <cstdint>

// nReturnDir: 1 the drive runs down (motor direction 2), 2 up (motor direction 1).
constexpr int32_t ReturnDown = 1;
constexpr int32_t ReturnUp = 2;

// Direction of a return from `position` to `target` (both ReturnPosition); 0 when already there.
int32_t ReturnDirection(int32_t machineType, bool doubleSpace, float position, float target);

// fUnloadRate when it lies in the displacement page's range, else the typed speed.
double ReturnSpeed(double fUnloadRate, double fMinStrokeSpeed, double fMaxStrokeSpeed, double typedSpeed);

// A jog (up: state 4, direction 1; down: state 5, direction 2) at `speed`
// (mm/min): open loop, the stepper's start ramp to fTargetSpeed, the drive run;
// a servo gets its speed at once.
ControlCommand JogCommand(bool up, double speed, int32_t motorType, float fTargetSpeed);

// A return (state 3) at `speed` in `direction` (0: neither direction nor run).
ControlCommand ReturnCommand(double speed, int32_t direction, double fUnloadRate, float fTargetSpeed);
