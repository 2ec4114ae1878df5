/*
 * Converts a control program between the full record and the tick's text-free copy; one pair of
 * templates serves both directions, so a field added there travels both ways.
 */
#include "kovratest/control/ProgramCopy.h"

#include <algorithm>

namespace {

// The numbers of a step record, between the record with its text and the
// tick's copy, in either direction.
template <typename From, typename To> void copyStepNumbers(const From &s, To &d)
{
    d.ControlMode = s.ControlMode;
    d.Speed = s.Speed;
    d.Target = s.Target;
    d.AutoJump = s.AutoJump;
    d.JumpOption = s.JumpOption;
    d.JumpValue = s.JumpValue;
    d.LoopFlag = s.LoopFlag;
    d.RunTimes = s.RunTimes;
    d.ReturnStep = s.ReturnStep;
    d.UpLimitvalue = s.UpLimitvalue;
    d.DownLimitvalue = s.DownLimitvalue;
}

template <typename From, typename To> void copyProgram(const From &s, To &d)
{
    // A count of 60 becomes 50 and -3 becomes 0, so later indexing by Count stays inside Step.
    d.Count = std::clamp(s.Count, 0, MaxTestSteps);
    d.LoadPlusDirect = s.LoadPlusDirect;
    d.SpringTCMode = s.SpringTCMode;
    d.SpringTestMode = s.SpringTestMode;
    // Records beyond Count are copied too, so none of a longer earlier program remain in the
    // target.
    for (int32_t i = 0; i < MaxTestSteps; ++i)
        copyStepNumbers(s.Step[i], d.Step[i]);
}

} // namespace

ProgramCopy CopyOfProgram(const TESTPARAMETER &t)
{
    ProgramCopy p;
    copyProgram(t, p);
    return p;
}

void ApplyProgram(const ProgramCopy &program, TESTPARAMETER &t)
{
    copyProgram(program, t);
}
