#pragma once
// Step bookkeeping of the editor on the records of a program: new steps, room
// for an inserted step, removal, the cleared stop step and the three jump
// records of a spring step. Free of widgets.

#include "common/TestParameter.h"

#include <QString>
#include <cstdint>
#include <span>

// Most grid rows a program can hold on the machine type: 50 records, or 10
// spring steps of three records each.
int32_t MaxProgramSteps(int32_t machineType);
// The warning shown when a step would go beyond that.
QString StepLimitMessage(int32_t machineType);

// The records of the step at grid row `step` (0-based); empty when the row's
// records lie outside the table.
std::span<TestStep> StepRecords(TESTPARAMETER &para, int32_t machineType, int32_t step);

// A new step as the editor adds it: one record on machine types 0 and 8, the
// approach, final approach and hold records on spring machines.
void SetDefaultStep(std::span<TestStep> step, int32_t machineType);

// A step that became "开环锁定" or "停止" (on spring machines: the approach
// record of a stop step) keeps no speed, target, jump or loop.
void ClearForHoldOrStop(TestStep &record);

// Makes room at row `pos` (0-based) of a program of `steps` rows: rows pos ...
// steps-1 move one row back, each with all its records. False, and nothing
// moved, when the program is full or pos is outside 0 ... steps.
bool OpenStepRow(TESTPARAMETER &para, int32_t machineType, int32_t steps, int32_t pos);
// Removes row `pos`: the rows behind it move one row forward. False, and
// nothing moved, when pos is outside 0 ... steps-1.
bool CloseStepRow(TESTPARAMETER &para, int32_t machineType, int32_t steps, int32_t pos);

// Stores the jump records of a spring or torsion-spring step from the rated
// value, the hold time and the limits: the approach record stops just short of
// the rated value, the final approach at it, the hold record after the hold
// time. springTestMode is the selected test mode (-1 none).
void SetSpringJump(std::span<TestStep> step, int32_t machineType, int32_t springTestMode,
                   int32_t springTCMode, int32_t loadPlusDirect, double rated, double holdTime, float upLimit,
                   float downLimit);
