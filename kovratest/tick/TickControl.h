#pragma once
// What the tick runs of the live control, declared here and defined by the
// control layer above (kovratest/control/ControlStep.cpp), so that the tick
// includes nothing of the layers that build on it.

#include <cstdint>

// Polls the machine's external up, down and stop buttons.
void PollExternalButtons();
// Set point of one control period; also advances the control program.
void StepSetPoint();
// Drive output of one control period, by control mode.
void ControlOutput();
// One control period of the stepper motor's open-loop speed profile (used in
// place of the two above for a stepper on the displacement page without the
// closed loop, and for a stepper that is stopping on any page): the
// quarter-sine start ramp, the four-level stop and the end of a return.
void StepperOpenLoopProfile();

// Takes a command posted while nothing moves, without a control step, so that
// it is in force at once.
void TakeIdleControlCommand();

// The control state in force (TESTPARAMETER nCtrlState: 0 idle, 1 pre-load,
// 2 running, 3 return, 4 and 5 jog, 6 stopping); while a posted command
// waits, the state it brings, so that the tick comes round to apply it.
int32_t CurrentCtrlState();
// Changes the speed of the run in progress (TESTPARAMETER fSpeed), as the
// cupping machine does past its speed-change displacement.
void SetRunningSpeed(double speed);
