/*
 * Holds the state that the live control carries from one period to the next, and the small helpers
 * its other layers build on. LiveReadings copies the acquisition's values, ControlReadings::of
 * picks the one a mode controls, and CardDrive passes motor orders to the card. The step helpers
 * keep program indexes inside the records, and the ramp helpers turn a rate into an advance per
 * period.
 */
#include "kovratest/control/ControlState.h"

#include "common/SysPara.h"
#include "kovratest/machine/CardIo.h"
#include "kovratest/tick/LiveValues.h"

float fSetPoint, fCtrlError, fCtrlErrorPrev, fCtrlErrorPrev2, fCtrlOutput, fCtrlOutputPrev, fOpenLoopSpeed,
    fCtrlFeedback;
int32_t bPreloadStarted, nHoldTicks, nLoopsDone;
float fStepLoadPeak = -1;
bool bNextProgramStepAsked;
bool bOpenLoopSpeedStale;
std::atomic<float> fCuppingValue;

namespace {

class CardDriveOperations : public Drive
{
public:
    // The leading :: reaches the card's free function; without it the method would call itself.
    void SetMotorDirection(int direction) override { ::SetMotorDirection(direction); }
    void SetMotorSpeed(float speed) override { ::SetMotorSpeed(speed); }
    void MotorRun() override { ::MotorRun(); }
    void MotorStop() override { ::MotorStop(); }
};

} // namespace

Drive &CardDrive()
{
    static CardDriveOperations drive;
    return drive;
}

void ClearControllerMemory()
{
    // The set point, the feedback and the remembered open-loop speed are left as they are.
    fCtrlError = fCtrlErrorPrev = fCtrlErrorPrev2 = fCtrlOutput = fCtrlOutputPrev = 0;
}

void ForgetOpenLoopSpeed()
{
    bOpenLoopSpeedStale = true;
}

void ResetLiveControl()
{
    // With the flag down and the remembered speed at 0, the first open-loop period sends a speed
    // only if its output is not 0.
    bOpenLoopSpeedStale = false;
    ClearControllerMemory();
    fSetPoint = fOpenLoopSpeed = fCtrlFeedback = 0;
    bPreloadStarted = nHoldTicks = nLoopsDone = 0;
    fStepLoadPeak = -1;
    bNextProgramStepAsked = false;
    fCuppingValue = 0;
}

float ControlReadings::of(int32_t ctrlMode) const
{
    switch (ctrlMode) {
    case ControlModeStroke:
        return fStrokeValue;
    case ControlModeLoad:
        return fLoadValue;
    case ControlModeStress:
        return fStressValue;
    case ControlModeDefor:
        return fDeforValue;
    case ControlModeStrain:
        return fStrainValue;
    default:
        return 0;
    }
}

ControlReadings LiveReadings()
{
    ControlReadings r;
    r.fStrokeValue = fStrokeValue.load();
    r.fLoadValue = fLoadValue.load();
    r.fStressValue = fStressValue.load();
    r.fDeforValue = fDeforValue.load();
    r.fStrainValue = fStrainValue.load();
    r.fStrokeCount = fStrokeCount.load();
    return r;
}

float ReturnPosition(const SYSPARA &sp, const ControlReadings &r)
{
    // The count is taken only for card types 1 to 5 without SlippageStroke; any other combination
    // uses the displacement shown.
    const bool heightFromCount =
        sp.MachineType == SpringMachineType && sp.CardType >= 1 && sp.CardType <= 5 && !sp.SlippageStroke;
    return heightFromCount ? r.fStrokeCount : r.fStrokeValue;
}

void ShowRunSymbol(bool up)
{
    tickRequests().post(ControlRunSymbol, up ? 1 : 2);
}

void HideRunSymbol()
{
    // Only a change is worth a request: the hold hides it every control period.
    if (bRunSymbol.exchange(false))
        tickRequests().post(ControlRunSymbol, 0);
}

const TestStep *StepRecord(const TESTPARAMETER &t, int32_t index)
{
    return index >= 0 && index < MaxTestSteps ? &t.Step[index] : nullptr;
}

int32_t LoopReturnIndex(int32_t returnStep)
{
    // Turns 1 into 0 and 50 into 49; 0 and 51 both give -1.
    return returnStep >= 1 && returnStep <= MaxTestSteps ? returnStep - 1 : -1;
}

void BoundStepFields(TESTPARAMETER &t)
{
    t.nCurStep = std::clamp(t.nCurStep, 0, MaxTestSteps - 1);
    // nReturnStep is 0-based here, so the -1 from LoopReturnIndex finds no record and ends the
    // loop.
    if (t.bLoopFlag && !StepRecord(t, t.nReturnStep))
        t.bLoopFlag = false;
}

double PerMinuteRampStep(int32_t ctrlPeriod, double speed)
{
    // The period is in milliseconds: 100 ms at 60 mm/min advances the set point by 0.1 mm.
    return double(ctrlPeriod * (long double)speed / 60000);
}

double PerSecondRampStep(int32_t ctrlPeriod, double speed)
{
    // 100 ms at a rate of 50 per second gives 5.
    return double(ctrlPeriod * (long double)speed * 0.001L);
}
