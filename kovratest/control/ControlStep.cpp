/*
 * Binds the control functions to the live globals so that the tick can call them without
 * arguments. In a normal period StepSetPoint runs first and applies a posted command, then
 * ControlOutput drives the motor and publishes the state. StepperOpenLoopProfile does all of that
 * in one call.
 */
#include "kovratest/control/ControlStep.h"

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ControlOutput.h"
#include "kovratest/control/ExternalButtons.h"
#include "kovratest/control/LiveControl.h"
#include "kovratest/control/ProgramRun.h"
#include "kovratest/tick/LiveValues.h"

namespace {

bool ready()
{
    return SysPara && TestPara;
}

} // namespace

void PollExternalButtons()
{
    if (ready())
        PollExternalButtons(*SysPara, CurrentCtrlState());
}

void StepSetPoint()
{
    if (!ready())
        return;
    // Applied before the readings and the set-point step, so that a new command already counts in
    // this period.
    ApplyPendingControlCommand(*TestPara, CardDrive());
    const ControlReadings r = LiveReadings();
    if (bNextProgramStepAsked) {
        // Cleared before the step is entered, so one request moves the program on once.
        bNextProgramStepAsked = false;
        NextProgramStep(*TestPara, *SysPara, r, fLoadPeak.load(), CardDrive());
    }
    StepSetPoint(*TestPara, *SysPara, r, activeModePage.load(), CardDrive());
}

void ControlOutput()
{
    if (!ready())
        return;
    ControlOutput(*TestPara, *SysPara, LiveReadings(), CardDrive());
    PublishControlState(*TestPara);
}

void StepperOpenLoopProfile()
{
    if (!ready())
        return;
    ApplyPendingControlCommand(*TestPara, CardDrive());
    StepperOpenLoopProfile(*TestPara, *SysPara, ReturnPosition(*SysPara, LiveReadings()), CardDrive());
    PublishControlState(*TestPara);
}

void TakeIdleControlCommand()
{
    // Publishes only when a command was applied; otherwise the state has not changed here.
    if (ready() && ApplyPendingControlCommand(*TestPara, CardDrive()))
        PublishControlState(*TestPara);
}

int32_t CurrentCtrlState()
{
    if (!TestPara)
        return 0;
    // A waiting command keeps the control step coming until it is applied.
    const int32_t pending = PendingCtrlState();
    // With command state 3 waiting and the live state 0, the result is 3.
    return pending > 0 ? pending : TestPara->nCtrlState;
}

void SetRunningSpeed(double speed)
{
    if (TestPara)
        TestPara->fSpeed = speed;
}
