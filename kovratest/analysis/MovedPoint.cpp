// What follows a point the operator moved: the values taken at it, by the
// calculators its test type's automatic analysis runs, whichever way the
// point was moved.

#include "kovratest/analysis/AnalysisSession.h"

#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/control/ProgramRun.h"

#include <algorithm>
#include <vector>

namespace {

using S = AnalysisStep;
using Writer = void (AnalysisSession::*)();

// The calculators that read a point, in the order the analysis runs them,
// and the point's writers.
struct MoveFollow
{
    std::vector<AnalysisStep> calculators;
    std::vector<Writer> writers;
    // The yield point extension, where the type's own steps take it at this point.
    bool extension = false;
};

const MoveFollow &followOf(CurvePoint point)
{
    using A = AnalysisSession;
    static const MoveFollow elastic{{S::CalcElasticSlope, S::CalcAg, S::CalcYieldPointExtension},
                                    {&A::ShowElasticPoints, &A::ShowModulusResults}};
    static const MoveFollow peel{{S::CalcPeelForces}, {&A::ShowPeelResults}};
    // In CurvePoint order.
    static const MoveFollow follows[CurvePointCount] = {
        {{S::CalcMaxForceStrength, S::CalcAgt, S::CalcAg}, {&A::ShowMaxForceResults}},
        {{S::CalcUpperYieldStrength}, {&A::ShowUpperYieldResults}, true},
        {{S::CalcLowerYieldStrength}, {&A::ShowLowerYieldResults}},
        {{S::CalcRpStrength}, {&A::ShowRpResults}},
        {{S::CalcRtStrength}, {&A::ShowRtResults}},
        {{S::CalcYieldPointExtension}, {&A::ShowYieldPointExtension}},
        elastic,
        elastic,
        peel,
        peel,
        {},
        {},
    };
    return follows[static_cast<size_t>(point)];
}

bool isElastic(CurvePoint point)
{
    return point == CurvePoint::P1 || point == CurvePoint::P2;
}

bool readsSlope(AnalysisStep step)
{
    return step == S::CalcAg || step == S::CalcYieldPointExtension;
}

// Rubber tension takes its yield point extension at PeH by a step of its own
// analysis; tension's belongs to Pe, which its analysis only lists.
bool stepsTakeExtension(int32_t testType)
{
    const AutoAnalysisPlan *plan = AutoAnalysisPlanFor(testType);
    return plan &&
           std::find(plan->steps.begin(), plan->steps.end(), S::CalcYieldPointExtension) != plan->steps.end();
}

} // namespace

bool AnalysisSession::typeComputes(AnalysisStep step) const
{
    return PlanComputes(AutoAnalysisPlanFor(SysPara->CurrentTestType), step, nVehicleWireMethod.load());
}

void AnalysisSession::CalcMovedPoint(CurvePoint point)
{
    if (!AnalysisResult || !SysPara || !AnalysisPara)
        return;
    const MoveFollow &follow = followOf(point);
    // A stored slope may be another plane's or another line's: what reads
    // it reads the one of the row's curve. An elastic point computes it first.
    bool slopeComputed = isElastic(point);
    for (AnalysisStep step : follow.calculators) {
        // Pe's extension is a result only at a Pe the operator placed.
        if (step == S::CalcYieldPointExtension && isElastic(point) && !MarkShown(AnalysisResult->bPeShown))
            continue;
        if (!typeComputes(step))
            continue;
        if (!slopeComputed && readsSlope(step) && typeComputes(S::CalcElasticSlope)) {
            runStep(S::CalcElasticSlope);
            slopeComputed = true;
        }
        runStep(step);
    }
    if (follow.extension && stepsTakeExtension(SysPara->CurrentTestType))
        runStep(S::CalcYieldPointExtension);
}

void AnalysisSession::WriteMovedPoint(CurvePoint point)
{
    if (!AnalysisResult || !SysPara || !AnalysisPara)
        return;
    const MoveFollow &follow = followOf(point);
    for (Writer writer : follow.writers)
        (this->*writer)();
    if (follow.extension && stepsTakeExtension(SysPara->CurrentTestType))
        ShowYieldPointExtension();
    if (!isElastic(point))
        return;
    const ANALYSISRESULT &r = *AnalysisResult;
    if (MarkShown(r.bPpShown)) {
        for (AnalysisStep step : {S::FindRpPoint, S::CalcRpStrength, S::FindRp1Point, S::CalcRp1Strength})
            if (typeComputes(step))
                runStep(step);
        ShowRpResults();
        // Pp's mark goes where Pp was found again, or off the chart.
        emit pointsMarked();
        emit proofPointSearchedAgain();
    }
    if (MarkShown(r.bPmShown) && typeComputes(S::CalcAg))
        ShowMaxForceResults();
    if (MarkShown(r.bPeShown) && typeComputes(S::CalcYieldPointExtension))
        ShowYieldPointExtension();
}
