#pragma once
// The control work the tick runs on its own thread: the external-button poll
// in every tick and, once per control period, the set-point step followed by
// the drive output (or the stepper's open-loop speed profile); and the two
// pieces of live control state the tick itself reads and writes.
//
// Each control period starts by applying the control command the GUI posted
// (ControlCommand.h) and ends by publishing the live state for the GUI.

#include "kovratest/core/TickRequests.h"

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
// of a return.
void StepperOpenLoopProfile();

// The control state in force (TESTPARAMETER nCtrlState: 0 idle, 1 pre-load,
// 2 running, 3 return, 4 and 5 jog, 6 stopping); while a posted command
// waits, the state it brings, so that the tick comes round to apply it.
int32_t CurrentCtrlState();
// Changes the speed of the run in progress (TESTPARAMETER fSpeed), as the
// cupping machine does past its speed-change displacement.
void SetRunningSpeed(double speed);

// Requests of the control step to the forms, beside the tick's own kinds.
// The drive and the control state have been dealt with on the tick already;
// the handlers do the forms' part.
//   TickRequestKind::HandStop (the tick's own kind): a return has arrived and
//     is stopped; arg is the control state before the stop (3). The panel
//     does the rest of TTestCtrl::HandStopImageClick (pictures, status bar,
//     interface lock, WM_CTRL_HAND since the stop ended a return).
constexpr TickRequestKind ControlTestEnd = TickRequestKind(16); // TTestCtrl::AutoStopImageClick
constexpr TickRequestKind ControlRunSymbol =
    TickRequestKind(17); // RunUpDownSymbolImage: arg 1 RunUpImage, 2 RunDownImage, 0 hidden
constexpr TickRequestKind ControlRunTip = TickRequestKind(18); // RunTipLabel: arg ExternalTip code

// Called by the set-point step by name; the control-program execution and the
// standard tension control fill them in.
// The jump condition of the running program step (program page, bAutoJump set).
void AdvanceProgramStep();
// The automatic stage changes of the standard tension control (tension page).
void CheckTensionStages();
