#pragma once
// The control work the tick runs on its own thread: the external-button poll
// in every tick and, once per control period, the set-point step followed by
// the drive output; and the two pieces of live control state the tick itself
// reads and writes. These are placeholders that do the least; the control
// core fills them in.

#include <cstdint>

// Polls the machine's external up, down and stop buttons.
void PollExternalButtons();
// Set point of one control period; also advances the control program.
void StepSetPoint();
// Drive output of one control period, by control mode.
void ControlOutput();
// One control period of the stepper motor's open-loop speed profile (used in
// place of the two above for a stepper on the displacement page without the
// closed loop): the quarter-sine start ramp, the four-level stop and the end
// of a return, which posts TickRequestKind::HandStop.
void StepperOpenLoopProfile();

// The control state in force (TESTPARAMETER nCtrlState: 0 idle, 1 pre-load,
// 2 running, 3 return, 4 and 5 jog, 6 stopping).
int32_t CurrentCtrlState();
// Changes the speed of the run in progress (TESTPARAMETER fSpeed), as the
// cupping machine does past its speed-change displacement.
void SetRunningSpeed(double speed);
