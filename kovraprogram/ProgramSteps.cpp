/*
 * Maps grid rows to slices of the program's fixed record table and edits those slices in place. A
 * row takes RecordsPerStep records, so row n starts at record n times that number. The functions
 * keep no step count: the caller passes it in and must adjust its own after a row is opened or
 * closed.
 */
#include "kovraprogram/ProgramSteps.h"

#include "kovraprogram/StepText.h"

#include <algorithm>

int32_t MaxProgramSteps(int32_t machineType)
{
    return IsSpringProgramMachine(machineType) ? MaxSpringSteps : MaxTestSteps;
}

QString StepLimitMessage(int32_t machineType)
{
    return QStringLiteral("程序只能设置%1步!").arg(MaxProgramSteps(machineType));
}

std::span<TestStep> StepRecords(TESTPARAMETER &para, int32_t machineType, int32_t step)
{
    const int32_t per = RecordsPerStep(machineType);
    // Only the table's end is checked here, not the step limit. With three records per step, row
    // 15 uses records 45 to 47 and is returned, while row 16 would need record 50 and gives an
    // empty span.
    if (step < 0 || (step + 1) * per > MaxTestSteps)
        return {};
    return std::span<TestStep>(para.Step + step * per, per);
}

void SetDefaultStep(std::span<TestStep> step, int32_t machineType)
{
    for (TestStep &record : step)
        record = TestStep{};
    if (!IsSpringProgramMachine(machineType)) {
        if (!step.empty())
            step[0].Speed = 5;
        return;
    }
    // A span too short for a spring step stays cleared, without speeds.
    if (step.size() < static_cast<size_t>(SpringRecordsPerStep))
        return;
    step[0].Speed = machineType == TorsionSpringMachineType ? 1.0 : 5.0;
    step[1].Speed = SpringFinalApproachSpeed(machineType);
    step[2].Speed = SpringHoldSpeed(machineType);
    for (TestStep &record : step.first(SpringRecordsPerStep))
        record.AutoJump = true;
}

// Fields not named here, such as the upper and lower limit, keep their contents.
void ClearForHoldOrStop(TestStep &record)
{
    record.Speed = 0;
    record.Target = 0;
    record.AutoJump = false;
    record.JumpOption = JumpOptionNone;
    record.JumpValue = 0;
    record.LoopFlag = false;
    record.RunTimes = 0;
    record.ReturnStep = 0;
}

bool OpenStepRow(TESTPARAMETER &para, int32_t machineType, int32_t steps, int32_t pos)
{
    const int32_t per = RecordsPerStep(machineType);
    if (steps < 0 || pos < 0 || pos > steps || steps >= MaxProgramSteps(machineType) ||
        (steps + 1) * per > MaxTestSteps)
        return false;
    TestStep *first = para.Step + pos * per;
    // The ranges overlap, so copying runs from the back. With 4 steps of 3 records and pos 1,
    // records 3 to 11 move to 6 to 14. Records 3 to 5 are not reset, so the caller has to fill the
    // new row.
    std::move_backward(first, para.Step + steps * per, para.Step + (steps + 1) * per);
    return true;
}

bool CloseStepRow(TESTPARAMETER &para, int32_t machineType, int32_t steps, int32_t pos)
{
    const int32_t per = RecordsPerStep(machineType);
    if (pos < 0 || pos >= steps || steps * per > MaxTestSteps)
        return false;
    // With 4 steps of 3 records and pos 1, records 6 to 11 move to 3 to 8. The old last row is not
    // cleared; it merely falls outside the reduced count.
    std::move(para.Step + (pos + 1) * per, para.Step + steps * per, para.Step + pos * per);
    return true;
}

void SetSpringJump(std::span<TestStep> step, int32_t machineType, int32_t springTestMode,
                   int32_t springTCMode, int32_t loadPlusDirect, double rated, double holdTime, float upLimit,
                   float downLimit)
{
    if (step.size() < static_cast<size_t>(SpringRecordsPerStep) || !IsSpringProgramMachine(machineType))
        return;
    TestStep &approach = step[0];
    TestStep &final = step[1];
    TestStep &hold = step[2];
    approach.AutoJump = true;

    // -1 survives only for a torsion mode other than 0 and 1. The approach and final jumps and the
    // limits then stay as they were, and only the hold record gets a new jump.
    int32_t option = -1;
    double threshold = 0;
    double ratedValue = rated;
    if (machineType == SpringMachineType) {
        switch (springTestMode) {
        case 2: // preset height: a tension spring is stretched towards it from below
            option = JumpOptionStroke;
            // For a rated height of 30, the approach ends at 29.8 with springTCMode 1 and at 30.2
            // otherwise.
            threshold = springTCMode == 1 ? rated - 0.2 : rated + 0.2;
            break;
        case 3:
            option = JumpOptionDefor;
            threshold = rated - 0.2;
            break;
        default:
            option = JumpOptionLoad;
            // Also reached with no mode selected (-1); a rated load of 10 gives 9.95.
            threshold = rated * 0.995;
            break;
        }
    } else if (springTestMode == 0) {
        option = JumpOptionLoad; // torque
        threshold = rated * 0.995;
    } else if (springTestMode == 1) {
        option = JumpOptionStroke; // angle, negative when turned right-hand
        // An angle of 90 gives 89.5 and 90 when loadPlusDirect is 1, otherwise -89.5 and -90.
        threshold = loadPlusDirect == 1 ? rated - 0.5 : 0.5 - rated;
        ratedValue = loadPlusDirect == 1 ? rated : -rated;
    }
    if (option >= 0) {
        approach.JumpOption = option;
        approach.JumpValue = threshold;
        approach.UpLimitvalue = upLimit;
        approach.DownLimitvalue = downLimit;
        final.JumpOption = option;
        final.JumpValue = ratedValue;
    }
    hold.JumpOption = JumpOptionHoldTime;
    hold.JumpValue = holdTime;
}
