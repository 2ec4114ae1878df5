#pragma once
// The control work the tick runs on its own thread: the external-button poll
// in every tick and, once per control period, the set-point step followed by
// the drive output. These are placeholders that do nothing yet; the control
// core fills them in.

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
