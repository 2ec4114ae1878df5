#pragma once
// What every part of the live control shares, at the bottom of its layers:
// the control members of the main window, the readings of one control
// period, the drive the control moves, the run symbol and the requests the
// control posts to the forms. Above it: the command record and its hand-over
// (ControlCommand.h), the drive output (ControlOutput.h), the set-point state
// machine (LiveControl.h) and the tick's control step (ControlStep.h).

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/tick/TickRequests.h"

#include <atomic>
#include <cstdint>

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
// Highest |force| since the entry of a program step whose force-drop jump
// follows an unloading step; below 0 the drop counts from the test's peak.
extern float fStepLoadPeak;

// The operator asked for the next program step; the tick's control step
// enters it and clears the flag.
extern bool bNextProgramStepAsked;

// The drive no longer runs as fOpenLoopSpeed says: something else sent it a
// speed or a direction, or ran it. A serial or voltage drive takes its
// direction only with a speed, so the open loop sends its speed again.
extern bool bOpenLoopSpeedStale;

// e, e1, e2, u, u1 := 0.
void ClearControllerMemory();
// The next open-loop period sends its speed whatever fOpenLoopSpeed holds.
void ForgetOpenLoopSpeed();
// Every control member to its start value (the window is created zero-filled).
void ResetLiveControl();

// Cupping value of the last cupping test (mm); its return ends 3 mm beyond it.
extern std::atomic<float> fCuppingValue;

// The readings one control period works with, taken once at its start.
struct ControlReadings
{
    float fStrokeValue = 0;
    float fLoadValue = 0;
    float fStressValue = 0;
    float fDeforValue = 0;
    float fStrainValue = 0;
    float fStrokeCount = 0; // the crosshead's own displacement (fStrokeCount of LiveValues.h)

    // The reading a closed-loop mode (1 ... 5) controls; 0 for other modes.
    float of(int32_t ctrlMode) const;
};
// The present readings of the acquisition.
ControlReadings LiveReadings();

// Where a return (复位, 卸载返回) starts from, ends and decides its direction:
// the displacement shown, except on the spring machine whose count feeds the
// height, where the crosshead's own count is taken, so that a change of spring
// kind moves neither the return's target nor its end.
float ReturnPosition(const SYSPARA &sp, const ControlReadings &r);

// The four drive operations the control uses. CardDrive() sends them to the
// card (CardIo.h); tests may record them instead.
class Drive
{
public:
    virtual ~Drive() = default;
    virtual void SetMotorDirection(int direction) = 0; // 1 up, 2 down
    virtual void SetMotorSpeed(float speed) = 0;       // mm/min, sign ignored
    virtual void MotorRun() = 0;
    virtual void MotorStop() = 0;
};
Drive &CardDrive();

// Direction symbol of the displacement board: shown up or down (bRunSymbol
// set), or hidden (bRunSymbol cleared). Asked of the GUI thread.
void ShowRunSymbol(bool up);
void HideRunSymbol();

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

// Program steps by a live index. A loop's return step comes from the file
// unchecked, so every index into Step goes through these: a record outside the
// 50 is none, and a loop returning outside them is no loop.
const TestStep *StepRecord(const TESTPARAMETER &t, int32_t index);
// 0-based step a loop returns to, from a record's 1-based ReturnStep; -1 when
// it names no record (the step then passes once).
int32_t LoopReturnIndex(int32_t returnStep);
// Keeps the live step fields inside the records: nCurStep within them, and the
// loop flag only with a return step that names one.
void BoundStepFields(TESTPARAMETER &t);

// Set-point advance per control period of a rate per minute (displacement,
// mm/min) and per second (force, stress, deformation, strain).
double PerMinuteRampStep(int32_t ctrlPeriod, double speed);
double PerSecondRampStep(int32_t ctrlPeriod, double speed);
