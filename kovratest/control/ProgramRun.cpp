#include "kovratest/control/ProgramRun.h"

void AdvanceProgramStep() {}
