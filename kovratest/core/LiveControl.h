#pragma once
// The live control state of the crosshead and its set point: the control
// state machine, the set-point ramps with pre-load and hold, and the target
// check. Runs on the sampling tick's thread once per control period; the GUI
// changes this state only through ControlCommand.h.

#include "common/TestParameter.h"

#include <cstdint>

// Control members of the main window, written and read by the tick only.
extern float fSetPoint;         // set point, in the unit of nCtrlMode
extern float fCtrlError;        // e = set point - reading
extern float fCtrlErrorPrev;    // e of the previous control period
extern float fCtrlErrorPrev2;   // e two control periods back
extern float fCtrlOutput;       // controller output u
extern float fCtrlOutputPrev;   // u of the previous control period
extern float fOpenLoopSpeed;    // last speed sent in open-loop mode
extern float fCtrlFeedback;     // reading of the running mode handed to ClampSetPoint
extern int32_t bPreloadStarted; // 0: the present phase is not set up yet
extern int32_t nHoldTicks;      // control periods counted during a hold time
extern int32_t nLoopsDone;      // repetitions of the present loop done

// e, e1, e2, u, u1 := 0.
void ClearControllerMemory();
// Every control member to its start value (the window is created zero-filled).
void ResetLiveControl();
