/*
 * Empty control-step functions: they move nothing, and the state reads idle.
 */
#include "kovratest/core/ControlStep.h"

void PollExternalButtons() {}

void StepSetPoint() {}

void ControlOutput() {}

void StepperOpenLoopProfile() {}

int32_t CurrentCtrlState()
{
    return 0;
}

void SetRunningSpeed(double) {}
