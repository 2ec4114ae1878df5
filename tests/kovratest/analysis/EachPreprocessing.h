#pragma once
// The curve preprocessing cases of the analysis tests: each stage alone, then
// all three.

#include "common/SysPara.h"
#include "kovratest/analysis/AutoAnalysisPlan.h"

struct PreprocessingCase
{
    const char *name;
    PreprocessSwitches on;
};

inline const PreprocessingCase EachPreprocessing[] = {
    {"spikes", {true, false, false}},
    {"deformation", {false, true, false}},
    {"smoothing", {false, false, true}},
    {"all", {true, true, true}},
};

// The three switches of the settings as the case sets them.
inline void SwitchPreprocessing(SYSPARA &sys, const PreprocessingCase &c)
{
    sys.bCurveCutSpine = c.on.cutSpine;
    sys.bCurveInter = c.on.inter;
    sys.bCurveSlipMean = c.on.slipMean;
}
