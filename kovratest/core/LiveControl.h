#pragma once
// The live control state of the crosshead and its set point: the control
// state machine, the set-point ramps with pre-load and hold, and the target
// check. Runs on the sampling tick's thread once per control period; the GUI
// changes this state only through ControlCommand.h.

#include "common/SysPara.h"
#include "common/TestParameter.h"

#include <cstdint>

class Drive;

// Control members of the main window, written and read by the tick only (the
// GUI reads them through ControlView).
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

// The readings one control period works with, taken once at its start.
struct ControlReadings
{
    float fStrokeValue = 0;
    float fLoadValue = 0;
    float fStressValue = 0;
    float fDeforValue = 0;
    float fStrainValue = 0;

    // The reading a closed-loop mode (1 ... 5) controls; 0 for other modes.
    float of(int32_t ctrlMode) const;
};
// The present readings of the acquisition.
ControlReadings LiveReadings();

// Set-point advance per control period of a rate per minute (displacement,
// mm/min) and per second (force, stress, deformation, strain).
double PerMinuteRampStep(int32_t ctrlPeriod, double speed);
double PerSecondRampStep(int32_t ctrlPeriod, double speed);

// The set-point step of one control period: pre-load, step or run entry,
// ramp and clamp, hold time, end of the run. activePage is the page of the
// panel's ModePageControl (3 tension, 4 program). A run that is over has its
// drive stopped through `drive` and the test end asked of the panel.
void StepSetPoint(TESTPARAMETER &t, const SYSPARA &sp, const ControlReadings &r, int32_t activePage,
                  Drive &drive);
// Advances fSetPoint by fRampStep towards fTarget, stops it there, and marks
// the target reached when the reading fCtrlFeedback has come within 0.1 %.
void ClampSetPoint(TESTPARAMETER &t);

// Direction symbol of the displacement board: shown up or down (bRunSymbol
// set), or hidden (bRunSymbol cleared). Asked of the GUI thread.
void ShowRunSymbol(bool up);
void HideRunSymbol();

// The control-state and drive part of the test end, done at once on the
// tick; the panel's test end (records, curve file) is asked of the GUI.
void EndTestFromTick(TESTPARAMETER &t, const SYSPARA &sp, Drive &drive);
// The control-state and drive part of the hand stop, done at once on the
// tick when a return has arrived; the panel's part is asked of the GUI.
void HandStopFromTick(TESTPARAMETER &t, const SYSPARA &sp, Drive &drive);
