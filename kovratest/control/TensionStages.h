#pragma once
// The standard tension control on the tick: its automatic stage changes.

// Called by the set-point step on the tension page.
void CheckTensionStages();
