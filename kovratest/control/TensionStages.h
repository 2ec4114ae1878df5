#pragma once
// The standard tension control in three stages: a pre-load and a constant
// stress rate, the yield stage with the drive's speed held (open-loop lock),
// and a constant crosshead separation speed until the break.
//
// A stage's control fields go to the tick whole in one command, built here
// for both ways a stage starts: the operator's press posts it, and the tick
// applies it at once when the stress reaches the yield hold point or the
// deformation reaches the split threshold, so the stage never waits for the
// GUI. The tick then asks the panel for its part (buttons, tabs, hint).

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ControlState.h"

#include <cstdint>

// The tick entered a stage by itself: arg 2 (yield) or 3 (separation).
constexpr TickRequestKind TensionStageEntered = TickRequestKind(27);

// Stress (MPa) that 1 % of the force range puts on the specimen: the end of
// the pre-load. The range is in kN on machines showing kN (CurMaxLoad > 5);
// an area of 0.1 mm² or less counts as 100 mm².
double TensionPreloadEnd(const SYSPARA &sp, double fSo);

// Stage 1: pre-load at fPreloadSpeed, then stress control at fStressRate
// rising to fYieldHoldPoint.
ControlCommand TensionStageOneCommand(const TESTPARAMETER &t, const SYSPARA &sp, double fSo);
// Stage 2: the control output stays as it is (open-loop lock).
ControlCommand TensionStageTwoCommand();
// Stage 3: open loop at fSplitSpeed in the direction that loads the specimen:
// up on one space; down on two, as the displacement run, but on the cupping machine.
ControlCommand TensionStageThreeCommand(const TESTPARAMETER &t, const SYSPARA &sp);
// Its motor direction (1 up, 2 down).
int32_t TensionStageThreeDirection(const SYSPARA &sp);

// Whether the yield stage ends by itself now: only with bAutoSplit, by the
// deformation (nSplitMode 0) or by its growth since the extensometer's
// removal (nSplitMode 1); any other mode never.
bool TensionSplitReached(const TESTPARAMETER &t, float fDeforValue, float fDeforAtTake);

// The tick's stage changes, every control period while running on the
// tension page. `fDeforAtTake` is the deformation held at the removal.
void CheckTensionStages(TESTPARAMETER &t, const SYSPARA &sp, const ControlReadings &r, float fDeforAtTake,
                        Drive &drive);
