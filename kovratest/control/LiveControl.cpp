#include "kovratest/control/LiveControl.h"

#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ControlOutput.h"
#include "kovratest/control/ProgramRun.h"
#include "kovratest/control/TensionStages.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "kovratest/tick/TickRequests.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t TensionPage = 3;
constexpr int32_t ProgramPage = 4;
constexpr int32_t WoodProgramPage = 5;
constexpr int32_t WoodMachineType = 4;

// The wood machine's built-in programs run from its own program page.
bool stepsAdvanceOn(int32_t activePage, const SYSPARA &sp)
{
    return activePage == ProgramPage || (activePage == WoodProgramPage && sp.MachineType == WoodMachineType);
}

bool isClosedLoop(int32_t mode)
{
    return mode >= ControlModeStroke && mode <= ControlModeStrain;
}

// The run symbol's direction: the set point rising shows "up" unless the
// machine has two test spaces (there the crosshead moves the other way) or,
// for force-like modes, the load direction is compression.
void showApproachSymbol(int32_t approachDir, const SYSPARA &sp, int32_t mode, int32_t loadPlusDirect)
{
    const bool rising = approachDir == 1;
    if (sp.DoubleSpace || mode == ControlModeStroke)
        ShowRunSymbol(rising != sp.DoubleSpace);
    else if (loadPlusDirect == 1)
        ShowRunSymbol(rising);
    else if (loadPlusDirect == 2)
        ShowRunSymbol(!rising);
}

// Entry of a step or run in state 2: set point and ramp from the present
// reading, the approach direction and the symbol.
void enterRun(TESTPARAMETER &t, const SYSPARA &sp, const ControlReadings &r, int32_t period)
{
    const int32_t mode = t.nCtrlMode;
    const float reading = r.of(mode);
    fSetPoint = reading;
    fCtrlFeedback = reading;
    t.fRampStep =
        mode == ControlModeStroke ? PerMinuteRampStep(period, t.fSpeed) : PerSecondRampStep(period, t.fSpeed);
    // Deformation and strain keep the previous direction when the reading is the target.
    const bool keepOnEqual = mode == ControlModeDefor || mode == ControlModeStrain;
    if (!(keepOnEqual && double(reading) == t.fTarget)) {
        t.nApproachDir = double(reading) <= t.fTarget ? 1 : 2;
        showApproachSymbol(t.nApproachDir, sp, mode, t.LoadPlusDirect);
    }
    bRunSymbol.store(true);
}

// Hold at the target: counts control periods while the running mode's page
// is shown with its hold time on; the run is over when the time has passed.
void countHold(TESTPARAMETER &t, int32_t period, int32_t activePage)
{
    const int32_t mode = t.nCtrlMode;
    bool on = false;
    double seconds = 0;
    if (mode == ControlModeStroke) {
        on = t.bStrokeHoldTime && activePage == 0;
        seconds = t.fStrokeHoldTime;
    } else if (mode == ControlModeLoad || mode == ControlModeStress) {
        on = t.bLoadHoldTime && activePage == 1;
        seconds = t.fLoadHoldTime;
    } else if (mode == ControlModeDefor || mode == ControlModeStrain) {
        on = t.bDeforHoldTime && activePage == 2;
        seconds = t.fDeforHoldTime;
    }
    if (!on)
        return;
    ++nHoldTicks;
    if (double(period) * nHoldTicks >= seconds * 1000) {
        t.nTargetState = TargetFinished;
        nHoldTicks = 0;
    }
}

void preload(TESTPARAMETER &t, const SYSPARA &sp, const ControlReadings &r, int32_t period)
{
    if (!bPreloadStarted) {
        const int32_t mode = t.nCtrlMode;
        if (mode == ControlModeStroke) {
            // A displacement run needs no pre-load: straight to the run.
            fSetPoint = r.fStrokeValue;
            t.fRampStep = PerMinuteRampStep(period, t.fSpeed);
            t.nCtrlMode = ControlModeChangePending;
            t.nCtrlState = CtrlStateRunning;
        } else if (isClosedLoop(mode)) {
            // The pre-load runs in displacement control from the present position.
            fSetPoint = r.fStrokeValue;
            ClearControllerMemory();
            t.fRampStep = PerMinuteRampStep(period, t.fCurPreloadSpeed);
            t.nCtrlMode = ControlModeStroke;
            bPreloadStarted = 1;
        }
        return;
    }
    // Not clamped: the pre-load goes on until the force-like reading is there.
    if (sp.DoubleSpace || t.LoadPlusDirect == 1)
        fSetPoint = float(fSetPoint + (long double)t.fRampStep);
    else if (t.LoadPlusDirect == 2)
        fSetPoint = float(fSetPoint - (long double)t.fRampStep);
    bRunSymbol.store(true);
    const int32_t next = t.nNextCtrlMode;
    if (next >= ControlModeLoad && next <= ControlModeStrain &&
        std::fabs(double(r.of(next))) >= std::fabs(t.fPreloadEnd)) {
        t.nCtrlMode = ControlModeChangePending;
        t.nCtrlState = CtrlStateRunning;
        bPreloadStarted = 0;
    }
}

void running(TESTPARAMETER &t, const SYSPARA &sp, const ControlReadings &r, int32_t period,
             int32_t activePage, Drive &drive)
{
    if (activePage == TensionPage)
        CheckTensionStages(t, sp, r, fDeforAtTake.load(), drive);
    else if (stepsAdvanceOn(activePage, sp) && t.bAutoJump)
        AdvanceProgramStep(t, sp, r, fLoadPeak.load(), drive);

    if (!bPreloadStarted) {
        // The end marker and the cleared controller memory belong to the
        // program page alone, although the wood machine also advances steps on
        // page 5 (stepsAdvanceOn): the last record of its Brinell method is the
        // hold, which must run before the end is taken. Widening this to page 5
        // would end the Brinell test before its hold.
        if (activePage == ProgramPage) {
            ClearControllerMemory();
            // The last record of a program is its end marker: it is never run.
            t.nTargetState = t.nCurStep >= t.Count - 1 ? TargetFinished : TargetRamping;
        }
        if (isClosedLoop(t.nCtrlMode)) {
            enterRun(t, sp, r, period);
        } else if (t.nCtrlMode == ControlModeStop) {
            EndTestFromTick(t, sp, drive);
            return;
        }
        bPreloadStarted = 1;
    }

    switch (t.nTargetState) {
    case TargetRamping:
        if (isClosedLoop(t.nCtrlMode)) {
            fCtrlFeedback = r.of(t.nCtrlMode);
            ClampSetPoint(t);
        } else if (t.nCtrlMode == ControlModeStop) {
            EndTestFromTick(t, sp, drive);
        }
        break;
    case TargetHeld:
        HideRunSymbol();
        countHold(t, period, activePage);
        break;
    default:
        if (t.nTargetState >= TargetFinished) {
            HideRunSymbol();
            EndTestFromTick(t, sp, drive);
        }
        break;
    }
}

} // namespace

void StepSetPoint(TESTPARAMETER &t, const SYSPARA &sp, const ControlReadings &r, int32_t activePage,
                  Drive &drive)
{
    const int32_t period = BoundedCtrlPeriod(sp.nCtrlPeriod);
    switch (t.nCtrlState) {
    case CtrlStateIdle:
        bPreloadStarted = 0;
        break;
    case CtrlStatePreload:
        preload(t, sp, r, period);
        break;
    case CtrlStateRunning:
        running(t, sp, r, period, activePage, drive);
        break;
    default: // return, jog and stopping are driven by the output and the stepper profile
        break;
    }
}

void ClampSetPoint(TESTPARAMETER &t)
{
    const long double next = (long double)fSetPoint;
    const long double reached = t.fTarget * 0.999L;
    if (t.nApproachDir == 1) {
        fSetPoint = next + t.fRampStep > t.fTarget ? float(t.fTarget) : float(next + t.fRampStep);
        if (reached <= fCtrlFeedback)
            t.nTargetState = TargetHeld;
    } else if (t.nApproachDir == 2) {
        fSetPoint = next - t.fRampStep < t.fTarget ? float(t.fTarget) : float(next - t.fRampStep);
        if (reached >= fCtrlFeedback)
            t.nTargetState = TargetHeld;
    }
}
