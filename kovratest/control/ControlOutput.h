#pragma once
// The drive output of one control period, by control mode: the incremental
// PID of the closed-loop modes, the open-loop speed with the return of the
// crosshead and its end, the lock, the stop and the mode change at the end of
// a pre-load. Runs on the sampling tick's thread right after StepSetPoint.

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/control/ControlState.h"

#include <cstdint>

// One control period of output (see the file comment). A return that has
// arrived is stopped through HandStopFromTick; a stop mode ends the test
// through EndTestFromTick.
void ControlOutput(TESTPARAMETER &t, const SYSPARA &sp, const ControlReadings &r, Drive &drive);

// The PID set of a closed-loop mode: StrokePID for 1, LoadPID for 2 and 3,
// DeforPID for 4 and 5; nullptr for other modes.
const PIDPARA *LoopPid(const SYSPARA &sp, int32_t ctrlMode);
// u = u1 + P (e - e1) + I e + D (e - 2 e1 + e2), with the integral gain held
// as a float, and switched off in the force loop (mode 2) while |e| > IOff.
float IncrementalPid(const PIDPARA &pid, int32_t ctrlMode, float e, float e1, float e2, float u1);
// Drive direction for a closed-loop output u (1 up, 2 down, 0 none sent);
// springTCMode is the spring kind the height is computed with.
int32_t ClosedLoopDirection(const SYSPARA &sp, int32_t springTCMode, int32_t ctrlMode, float u,
                            int32_t loadPlusDirect);

// Motor direction of the displacement page's open-loop run (1 up, 2 down, 0
// none set): on two spaces down, but up on the cupping machine; on one space by
// LoadDirection, but down on the spring machine, which loads downwards.
int32_t StrokeRunDirection(const SYSPARA &sp);

// Speed of a return for the present position (ReturnPosition) and whether it has arrived.
struct ReturnStep
{
    bool moving = false; // false: the output keeps its value and the return never ends here
    bool fast = false;   // true: the run's speed; false: the creep speed
    float creep = 0;     // mm/min
    bool arrived = false;
};
ReturnStep ReturnProgress(const SYSPARA &sp, int32_t returnDir, float stroke, float returnTarget,
                          float cuppingValue);

// One control period of the stepper's open-loop speed profile, used by the
// tick in place of StepSetPoint and ControlOutput for a stepper on the
// displacement page without the closed loop: the four-level stop (state 6),
// the start ramp through fSineTable (or fTargetSpeed at once up to fVoSpeed),
// and the end of a return at `position` (ReturnPosition).
void StepperOpenLoopProfile(TESTPARAMETER &t, const SYSPARA &sp, float position, Drive &drive);
