#pragma once
// The live control state of the crosshead and its set point: the control
// state machine, the set-point ramps with pre-load and hold, and the target
// check. Runs on the sampling tick's thread once per control period; the GUI
// changes this state only through ControlCommand.h.

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/control/ControlState.h"

#include <cstdint>

// The set-point step of one control period: pre-load, step or run entry,
// ramp and clamp, hold time, end of the run. activePage is the page of the
// panel's ModePageControl (3 tension, 4 program). A run that is over has its
// drive stopped through `drive` and the test end asked of the panel.
void StepSetPoint(TESTPARAMETER &t, const SYSPARA &sp, const ControlReadings &r, int32_t activePage,
                  Drive &drive);
// Advances fSetPoint by fRampStep towards fTarget, stops it there, and marks
// the target reached when the reading fCtrlFeedback has come within 0.1 %.
void ClampSetPoint(TESTPARAMETER &t);
