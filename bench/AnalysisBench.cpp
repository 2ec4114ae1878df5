// The analysis of a full 30000-sample tension curve: the three preprocessing
// stages, the point search and the tension calculators in the order the
// automatic analysis runs them.
#include "TensionCurveSample.h"
#include "common/SysPara.h"
#include "kovratest/analysis/CurvePreprocess.h"
#include "kovratest/analysis/DeformationRepair.h"
#include "kovratest/analysis/PointSearch.h"
#include "kovratest/analysis/ResultCalculators.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Times the full chain from a stored curve to the calculated strengths, then, in a second
// benchmark, the preprocessing stages singly. Each pass derives a fresh curve P from the same
// stored samples, searches it for characteristic points and turns it into stress and strain, and
// the calculators then work in turn on one shared result r. Curve, settings and buffers are set up
// ahead of the loop, so their cost is not timed.
void TensionAnalysis(benchmark::State &state)
{
    TensionCurve stored;
    SYSPARA sys;
    sys.CurMaxLoad = 600;
    sys.CurrentTestType = 1;
    sys.NumericRounding = true;
    sys.LoadFullScale = 600;
    ANALYSISPARA para;
    para.YieldStartPercent = 45;
    para.MaxForcePercent = 15;
    para.ReHThreshold = 20;
    para.ModulusMethod = 0;
    para.ModulusPoint1 = 10;
    para.ModulusPoint2 = 60;
    para.Rp = 0.2;
    para.Rp1 = 0.1;
    para.Rt = 10;
    std::vector<float> stress(TensionCurveSamples), strain(TensionCurveSamples);
    ANALYSISRESULT r;
    r.fSo = 78.54f;
    r.fLo = 50;
    r.fLe = 50;
    const ExtensometerRemoval removal; // the extensometer stays on
    for (auto _ : state) {
        // The unnamed result of the spike pass lives until this statement ends, long enough for
        // the jump pass to read it. A, B and P are named because later steps read them through
        // curve().
        const OwnedCurve A = SmoothForceJumps(SmoothForceSpikes(stored.view()).curve());
        const OwnedCurve B = RepairDeformation(A.curve());
        const OwnedCurve P = SlipMean(B.curve());

        CharacterPointAnalysis analysis(stored.view(), P.curve(), 0.002f, 0.1f);
        analysis.nPm = FindPm(P.curve());
        const PointFound h =
            FindPeH(stored.view(), P.curve(), para.YieldStartPercent, para.ReHThreshold, sys.CurMaxLoad);
        // A point that was not found goes into the next search as -1, whatever its index holds.
        const PointFound l = FindPeL(h.found ? h.index : -1, P.curve());
        const PointFound e = FindPe(h.found ? h.index : -1, l.found ? l.index : -1, P.curve());
        analysis.nPeH = h.index;
        analysis.nPeL = l.index;
        analysis.nPe = e.index;

        // With fSo 78.54 a force of 7.854 gives stress 100, and with fLo 50 a deformation of 1
        // gives strain 2, a percentage.
        for (int32_t i = 0; i < TensionCurveSamples; ++i) {
            stress[i] = 1000 * P.load()[i] / r.fSo;
            strain[i] = 100 * P.defor()[i] / r.fLo;
        }
        // Refers to the arrays of P, stress and strain, so it is rebuilt in each pass along with
        // P.
        const AnalysisCurve curve{P.load(),      P.defor(),     P.time(),
                                  stress.data(), strain.data(), TensionCurveSamples};
        r.nPm = analysis.nPm;
        r.fFm = P.load()[analysis.nPm];
        r.nPeH = h.index;
        r.fFeH = h.found ? P.load()[h.index] : 0;
        r.fFeL = l.found ? P.load()[l.index] : 0;
        CalcMaxForceStrength(r, sys);
        FindMaxForcePoint(r, curve);
        CalcAgt(r, sys, removal);
        CalcUpperYieldStrength(r, sys);
        CalcLowerYieldStrength(r, sys);
        FindElasticPoints(r, curve, para);
        CalcElasticSlope(r, curve, sys, para);
        CalcAg(r, sys, removal);
        FindRpPoint(r, curve, sys, para);
        CalcRpStrength(r, sys);
        FindRp1Point(r, curve, sys, para);
        CalcRp1Strength(r, sys);
        FindRtPoint(r, curve, sys, para);
        CalcRtStrength(r, sys);
        benchmark::DoNotOptimize(r);
    }
    state.counters["PeH"] = static_cast<double>(r.nPeH);
    state.counters["Rm"] = r.fRm;
}
BENCHMARK(TensionAnalysis)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The stages on their own, to see where the time goes.
void PreprocessingStage(benchmark::State &state)
{
    TensionCurve stored;
    for (auto _ : state) {
        // Every stage here starts from the stored curve, not from the output of the stage before
        // it, so the three times need not add up to their share of the full analysis.
        switch (state.range(0)) {
        case 0:
            benchmark::DoNotOptimize(SmoothForceJumps(SmoothForceSpikes(stored.view()).curve()));
            break;
        case 1:
            benchmark::DoNotOptimize(RepairDeformation(stored.view()));
            break;
        default:
            benchmark::DoNotOptimize(SlipMean(stored.view()));
            break;
        }
    }
}
BENCHMARK(PreprocessingStage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
