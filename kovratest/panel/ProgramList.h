#pragma once
// The rows of the program page's list: four texts a row (title, mode, jump,
// loop), one row a record on the electronic machine (type 0) and one a group
// of three records on the spring and torsion-spring machines (5, 6); none on
// other machine types. Also the loop texts the step advance writes.

#include "common/TestParameter.h"

#include <QString>

#include <cstdint>
#include <vector>

struct ProgramRowText
{
    QString title, mode, jump, loop;
};

// What the texts depend on besides the program.
struct ProgramListMachine
{
    int32_t machineType = 0;
    bool doubleSpace = false;
    int32_t loadDirection = 1; // SYSPARA LoadDirection, as the program set it
    double curMaxLoad = 0;     // above 5 the machine shows kN, else N
};

std::vector<ProgramRowText> ProgramListRows(const TESTPARAMETER &program, const ProgramListMachine &machine);

// The finished step's loop text when it repeats: "循环执行 N 次,  返回到<步骤R>".
QString LoopRepeatText(int32_t runTimes, int32_t returnStep);
// The loop text of a step just entered: "循环结束" when the repetitions equal
// the loop's count, else " 返回到<步骤R>, 循环计数k/N".
QString LoopStateText(int32_t runTimes, int32_t returnStep, int32_t loopsDone);
