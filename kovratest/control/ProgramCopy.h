#pragma once
// A control program as the tick holds it: the header and the numbers of its
// records, without their texts, so that it can go to the tick whole with a
// control command and be written into TESTPARAMETER there without an
// allocation.

#include "common/TestParameter.h"

#include <cstdint>

struct ProgramStepRecord
{
    int32_t ControlMode = 0;
    double Speed = 0;
    double Target = 0;
    bool AutoJump = false;
    int32_t JumpOption = 0;
    double JumpValue = 0;
    bool LoopFlag = false;
    int32_t RunTimes = 0;
    int32_t ReturnStep = 0;
    float UpLimitvalue = 0;
    float DownLimitvalue = 0;
};

struct ProgramCopy
{
    int32_t Count = 0;
    int32_t LoadPlusDirect = 1;
    int32_t SpringTCMode = 1;
    int32_t SpringTestMode = 0;
    ProgramStepRecord Step[MaxTestSteps];
};

// The program of a read record (GUI side, before it is posted); Count is
// bounded by the 50 records.
ProgramCopy CopyOfProgram(const TESTPARAMETER &t);
// Writes the program into the record, leaving each step's Memo as it is.
void ApplyProgram(const ProgramCopy &program, TESTPARAMETER &t);
