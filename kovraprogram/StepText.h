#pragma once
// Texts of the step grid's cells, built from the step records. Free of widgets:
// the editor's grid, its dialogs and the tests all use these.
//
// A step is one record on machine types 0 and 8, and three consecutive records
// (approach, final approach, hold) on the spring and torsion-spring machines;
// the functions take the records from the step's first one on.

#include "common/TestParameter.h"

#include <QString>
#include <cstdint>
#include <span>

// Two cells have an older and a newer wording: the one shown when a program is
// loaded and the one shown right after its dialog was confirmed.
enum class StepTextForm { Loaded, Edited };

// Machine type 8 edits programs exactly like type 0.
bool IsPlainProgramMachine(int32_t machineType);
// Records a grid row stands for: 1, or 3 on spring and torsion-spring machines.
int32_t RecordsPerStep(int32_t machineType);

// Numbers in the grid: "###0.###".
QString StepNumberText(double value);

// Column 1: the mode's name from the fixed list; empty outside 0 ... 7.
QString StepModeName(int32_t mode, int32_t machineType);
// Column 2: speed (without sign), direction or target.
QString StepParameterText(std::span<const TestStep> step, int32_t machineType, bool doubleSpace,
                          int32_t loadPlusDirect);
// Column 3: the jump condition; empty while AutoJump is off.
QString StepJumpText(std::span<const TestStep> step, int32_t machineType, StepTextForm form);
// Column 4 (machine types 0 and 8): the loop; empty while LoopFlag is off.
QString StepLoopText(const TestStep &step, StepTextForm form);
