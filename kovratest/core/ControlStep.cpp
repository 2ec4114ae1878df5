#include "kovratest/core/ControlStep.h"

void PollExternalButtons() {}

void StepSetPoint() {}

void ControlOutput() {}

void StepperOpenLoopProfile() {}
