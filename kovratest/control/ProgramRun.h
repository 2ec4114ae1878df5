#pragma once
// The control program on the tick: the jump condition of the running step.

// Called by the set-point step on the program page while bAutoJump is set.
void AdvanceProgramStep();
