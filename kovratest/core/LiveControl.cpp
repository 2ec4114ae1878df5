/*
 * Defines the live control variables shared by the control step and their two resets.
 */
#include "kovratest/core/LiveControl.h"

float fSetPoint, fCtrlError, fCtrlErrorPrev, fCtrlErrorPrev2, fCtrlOutput, fCtrlOutputPrev, fOpenLoopSpeed,
    fCtrlFeedback;
int32_t bPreloadStarted, nHoldTicks, nLoopsDone;

void ClearControllerMemory()
{
    // The set point and counters stay untouched; ResetLiveControl clears those too.
    fCtrlError = fCtrlErrorPrev = fCtrlErrorPrev2 = fCtrlOutput = fCtrlOutputPrev = 0;
}

void ResetLiveControl()
{
    ClearControllerMemory();
    fSetPoint = fOpenLoopSpeed = fCtrlFeedback = 0;
    bPreloadStarted = nHoldTicks = nLoopsDone = 0;
}
