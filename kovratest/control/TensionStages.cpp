/*
 * Builds one control command for each tension stage and changes stages by itself on the tick.
 * nTensionStage links the two: a stage's command writes it, and CheckTensionStages reads it to
 * choose the condition that ends that stage. Stage 1 gives way on stress, stage 2 on deformation,
 * and stage 3 has no automatic successor here.
 */
#include "kovratest/control/TensionStages.h"

#include "kovratest/tick/LiveValues.h"

namespace {

// Every stage starts outside the program machinery: one record, no jump.
void leaveProgram(ControlCommand &c)
{
    c.bAutoJump = false;
    c.nCurStep = 1;
    c.Count = 1;
}

} // namespace

double TensionPreloadEnd(const SYSPARA &sp, double fSo)
{
    const double range = sp.CurMaxLoad > 5 ? sp.LoadRangeFullScale * 1000.0 : sp.LoadRangeFullScale;
    const double force = 0.01 * range;
    // Example: a 100 kN range gives 1000 N, so 50 mm² ends the pre-load at 20 MPa. The area test
    // also keeps a zero area out of the division.
    return fSo > 0.1 ? force / fSo : force / 100;
}

ControlCommand TensionStageOneCommand(const TESTPARAMETER &t, const SYSPARA &sp, double fSo)
{
    ControlCommand c;
    leaveProgram(c);
    c.nTensionStage = 1;
    c.fCurPreloadSpeed = t.fPreloadSpeed;
    c.fPreloadEnd = TensionPreloadEnd(sp, fSo);
    c.fSpeed = t.fStressRate;
    // CheckTensionStages compares the measured stress with this target to leave stage 1.
    c.fTarget = t.fYieldHoldPoint;
    c.nCtrlState = CtrlStatePreload;
    c.nCtrlMode = ControlModeStress;
    c.nTargetState = TargetRamping;
    c.nNextCtrlMode = ControlModeStress;
    c.bPreloadStarted = 0;
    c.LoadPlusDirect = 1; // tension: the set point rises
    return c;
}

ControlCommand TensionStageTwoCommand()
{
    ControlCommand c;
    c.nCtrlMode = ControlModeOpenLoopLock;
    c.nTensionStage = 2;
    return c;
}

int32_t TensionStageThreeDirection(const SYSPARA &sp)
{
    return sp.DoubleSpace && sp.MachineType != 7 ? 2 : 1;
}

ControlCommand TensionStageThreeCommand(const TESTPARAMETER &t, const SYSPARA &sp)
{
    ControlCommand c;
    c.nTensionStage = 3;
    leaveProgram(c);
    c.motorDirection = TensionStageThreeDirection(sp);
    c.fSpeed = t.fSplitSpeed;
    c.nCtrlMode = ControlModeOpenLoop;
    c.nCtrlState = CtrlStateRunning;
    c.bPreloadStarted = 0;
    c.nTargetState = TargetRamping;
    return c;
}

bool TensionSplitReached(const TESTPARAMETER &t, float fDeforValue, float fDeforAtTake)
{
    if (!t.bAutoSplit)
        return false;
    switch (t.nSplitMode) {
    case 0:
        return fDeforValue >= t.fSplitDefor;
    case 1:
        // Example: with 2.0 held at the removal and a split stroke of 1.5, the stage ends at 3.5.
        return double(fDeforValue) - double(fDeforAtTake) >= t.fSplitStroke;
    default:
        return false;
    }
}

void CheckTensionStages(TESTPARAMETER &t, const SYSPARA &sp, const ControlReadings &r, float fDeforAtTake,
                        Drive &drive)
{
    // Stage 1 covers the pre-load too, so reaching the target there also enters stage 2. The
    // else-if allows one stage change per call.
    if (t.nTensionStage == 1) {
        if (r.fStressValue >= t.fTarget) {
            ApplyControlCommand(TensionStageTwoCommand(), t, drive);
            tickRequests().post(TensionStageEntered, 2);
        }
    } else if (t.nTensionStage == 2 && TensionSplitReached(t, r.fDeforValue, fDeforAtTake)) {
        ApplyControlCommand(TensionStageThreeCommand(t, sp), t, drive);
        ShowRunSymbol(TensionStageThreeDirection(sp) == 1);
        bRunSymbol.store(true);
        tickRequests().post(TensionStageEntered, 3);
    }
}
