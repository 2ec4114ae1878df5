/*
 * Processes a measured curve, writes it back over the shared sample buffers, recovers the measured
 * values from them, and holds the table that drives the automatic analysis of each test type.
 * PreprocessedCurve yields the processed curve, which WriteBackProcessed lays over the global
 * buffers. From then on MeasuredColumns tells, by comparing those buffers with the measured copy,
 * which of the two holds the measurement; both the previous-test copy and the file bytes are taken
 * through it. The plan functions at the end only read a constant table and touch no buffer.
 */
#include "kovratest/analysis/AutoAnalysisPlan.h"

#include "kovratest/analysis/CurvePreprocess.h"
#include "kovratest/analysis/DeformationRepair.h"
#include "kovratest/analysis/ResultRules.h"
#include "kovratest/tick/SampleTick.h"

#include <algorithm>
#include <cstring>
#include <utility>

PreprocessedCurve::PreprocessedCurve(CURVEDATA stored, const PreprocessSwitches &switches) : view_(stored)
{
    // Each stage takes the previous one's result; a stage left out passes it on.
    if (switches.cutSpine) {
        // The intermediate curve lives only to the end of this block, so view_ must be taken from
        // owned_ and not from it.
        OwnedCurve spikes = SmoothForceSpikes(view_);
        owned_ = SmoothForceJumps(spikes.curve());
        view_ = owned_.curve();
    }
    if (switches.inter) {
        // The stage reads view_, which may point into owned_, and finishes before the assignment
        // replaces those arrays. After that the old view_ is stale, so it has to be taken again at
        // once.
        owned_ = RepairDeformation(view_);
        view_ = owned_.curve();
    }
    if (switches.slipMean) {
        owned_ = SlipMean(view_);
        view_ = owned_.curve();
    }
}

RunMeasurements PrevRunMeasurements;

namespace {

// An analysis wrote its processed curve into the buffers holding the measured one.
bool buffersProcessed(int32_t count)
{
    // A measured copy of another length belongs to some other curve. The buffers then count as
    // unprocessed and are used as they stand.
    if (count <= 0 || MeasuredCurveCount() != count)
        return false;
    const auto measured = MeasuredCurveBuffers();
    const float *const buffers[] = {LoadCurve, DeforCurve, StrokeCurve, TimeCurve};
    const size_t bytes = size_t(count) * sizeof(float);
    // The comparison is exact, byte for byte. A stage that ran but altered no sample therefore
    // leaves the curve counted as measured, which gives the same values either way. Stress and
    // strain have no measured copy and are derived instead.
    for (size_t c = 0; c < MeasuredChannels; ++c)
        if (std::memcmp(buffers[c], measured[c], bytes) != 0)
            return true;
    return false;
}

} // namespace

// The columns start out pointing at the live buffers, and an unprocessed curve is handed out that
// way without copying. gaugeLength has an effect only in the derived case below.
MeasuredColumns::MeasuredColumns(int32_t count, std::optional<float> gaugeLength)
    : columns_{LoadCurve, DeforCurve, StrokeCurve, StressCurve, StrainCurve, TimeCurve}
{
    count = std::clamp(count, 0, CurveBufferSize);
    if (!buffersProcessed(count))
        return;
    const auto [load, defor, stroke, time] = MeasuredCurveBuffers();
    stress_.resize(size_t(count));
    strain_.resize(size_t(count));
    DeriveStressAndStrainOf({load, defor, stress_.data(), strain_.data()}, count, gaugeLength);
    // These pointers reach into the object's own vectors, so they are valid only while it lives
    // and the vectors are not resized; this is why the class cannot be copied.
    columns_ = {load, defor, stroke, stress_.data(), strain_.data(), time};
}

QByteArray MeasuredCurveFileBytes(int32_t count, std::optional<float> gaugeLength)
{
    // The temporary lasts until the whole expression is evaluated, so its columns are still valid
    // while the bytes are built.
    return CurveFileBytes(MeasuredColumns(count, gaugeLength).columns(), count);
}

void CopyToPreviousTest(int32_t count)
{
    // All six channels: a copy whose stress and strain were another test's
    // would bring them back beside this curve's force. A second analysis
    // copies the measured curve, as the first does.
    count = std::clamp(count, 0, CurveBufferSize);
    const MeasuredColumns measured(count);
    const CurveColumns &c = measured.columns();
    // Time comes fourth here, before stress and strain, unlike in CurveColumns, where it is last.
    // The order must match that of PreviousCurveBuffers, since the loop pairs them by index.
    const float *const from[CurveChannels] = {c.load, c.defor, c.stroke, c.time, c.stress, c.strain};
    const auto previous = PreviousCurveBuffers();
    for (size_t i = 0; i < CurveChannels; ++i)
        std::memmove(previous[i], from[i], size_t(count) * sizeof(float));
    // Without a record the measurements are reset, so those of an earlier test don't stay beside
    // this curve.
    PrevRunMeasurements = AnalysisResult ? MeasuredByRun(*AnalysisResult) : RunMeasurements{};
}

void WriteBackProcessed(const CURVEDATA &processed, int32_t count)
{
    // With count 1000 and a processed curve of 1000 samples, n is 999: samples 0 to 998 are
    // overwritten and 999 keeps its recorded value. A count of 1 gives 0 and writes nothing.
    const int32_t n = std::min({count - 1, processed.nCount, CurveBufferSize});
    if (n <= 0)
        return;
    const size_t bytes = size_t(n) * sizeof(float);
    // P may be the buffers themselves (every stage off).
    std::memmove(LoadCurve, processed.pLoad, bytes);
    std::memmove(DeforCurve, processed.pDefor, bytes);
    std::memmove(StrokeCurve, processed.pStroke, bytes);
    std::memmove(TimeCurve, processed.pTime, bytes);
}

namespace {

using S = AnalysisStep;

// Codes 8 and 14 run the same block. In every block the extensions at
// maximum force follow the proof point, where a stored curve's extensometer
// may have come off.
const std::vector<AnalysisStep> WireStrandSteps = {
    S::CalcMaxForceStrength,
    S::FindMaxForcePoint,
    S::FindElasticPoints,
    S::CalcElasticSlope,
    S::FindRpPoint,
    S::CalcAgt,
    S::CalcRpStrength,
    S::FindRtPoint,
    S::CalcRtStrength,
    S::ElongationAfterFractureByMaxDefor,
};
// FindMaxForce leads here because the plans using this list have no point search. Plans whose
// search already finds Pm leave that step out.
const std::vector<AnalysisStep> MaxForceSteps = {S::FindMaxForce, S::CalcMaxForceStrength,
                                                 S::FindMaxForcePoint};

// Step order matters: the elastic points come before the slope, the slope before the proof point,
// and the proof point before its strength. The two step lists above are copied in, so they must
// stay defined before this table. Type 11 writes the break results twice, once after the stress
// and once after the elongation.
const std::vector<AutoAnalysisPlan> Plans = {
    {1,
     PointSearch::PmYieldPe,
     {S::CalcMaxForceStrength, S::FindMaxForcePoint, S::CalcUpperYieldStrength, S::CalcLowerYieldStrength,
      S::FindElasticPoints, S::CalcElasticSlope, S::FindRpPoint, S::CalcAgt, S::CalcAg, S::CalcRpStrength,
      S::FindRp1Point, S::CalcRp1Strength, S::FindRtPoint, S::CalcRtStrength,
      S::ElongationAfterFractureByMaxDefor},
     ShowPm | ShowPeH | ShowPeL | ShowPp | ShowPt | ShowP1P2 | ListPe,
     AnalysisExtra::None},
    {2,
     PointSearch::PmYield,
     {S::CalcMaxForceStrength, S::FindMaxForcePoint, S::CalcUpperYieldStrength, S::CalcLowerYieldStrength,
      S::FindElasticPoints, S::CalcElasticSlope, S::FindRpPoint, S::CalcRpStrength, S::FindRtPoint,
      S::CalcRtStrength},
     ShowPm | ShowPeL | ShowPp | ShowPt | ShowP1P2,
     AnalysisExtra::None},
    {3,
     PointSearch::Pm,
     {S::CalcMaxForceStrength, S::FindMaxForcePoint, S::FindElasticPoints, S::CalcElasticSlope},
     ShowPm | ShowP1P2,
     AnalysisExtra::None},
    {4, PointSearch::Pm, {S::CalcMaxForceStrength, S::FindMaxForcePoint}, ShowPm, AnalysisExtra::None},
    {5,
     PointSearch::None,
     {S::FindMaxForce, S::CalcMaxForceStrength, S::FindMaxForcePoint, S::CalcAValue, S::ShowAValue},
     ShowPm,
     AnalysisExtra::None},
    {6,
     PointSearch::Peel,
     {S::CalcPeelForces, S::ShowPeelResults, S::ShowAnalysisPoints},
     0,
     AnalysisExtra::None},
    {7,
     PointSearch::None,
     {S::FindMaxForce, S::CalcMaxForceStrength, S::FindMaxForcePoint, S::FindElasticPoints,
      S::CalcElasticSlope, S::FindRpPoint, S::CalcAgt, S::CalcAg, S::CalcRpStrength, S::FindRtPoint,
      S::CalcRtStrength, S::ElongationAfterFracture},
     ShowPm | ShowPp | ShowPt | ShowP1P2,
     AnalysisExtra::None},
    {8, PointSearch::Pm, WireStrandSteps, ShowPm | ShowPp | ShowPt | ShowP1P2, AnalysisExtra::None},
    {9, PointSearch::None, MaxForceSteps, 0, AnalysisExtra::VehicleWire},
    {10, PointSearch::None, MaxForceSteps, ShowPm, AnalysisExtra::None},
    {11,
     PointSearch::None,
     {S::FindMaxForce, S::CalcMaxForceStrength, S::FindMaxForcePoint, S::FindRubberYieldPoint,
      S::CalcUpperYieldStrength, S::CalcYieldPointExtension, S::ShowYieldPointExtension, S::TakeBreakPoint,
      S::CalcBreakStress, S::ShowBreakResults, S::CalcBreakElongation, S::ShowBreakResults,
      S::FindSpecifiedStressPoint, S::ShowElongationAtSpecifiedStress, S::FindSpecifiedElongationPoint,
      S::ShowStressAtSpecifiedElongation},
     ShowPm | ShowPeH,
     AnalysisExtra::None},
    {12, PointSearch::None, MaxForceSteps, ShowPm, AnalysisExtra::None},
    {13, PointSearch::None, MaxForceSteps, ShowPm, AnalysisExtra::Scaffolding},
    {14, PointSearch::Pm, WireStrandSteps, ShowPm | ShowPp | ShowPt | ShowP1P2, AnalysisExtra::None},
    {15, PointSearch::None, {S::FindMaxForce, S::FindMaxForcePoint}, ShowPm, AnalysisExtra::Slippage},
    {16, PointSearch::None, {}, 0, AnalysisExtra::CompressionRebound},
    {17, PointSearch::None, {}, 0, AnalysisExtra::None},
    {18, PointSearch::Pm, {S::CalcMaxForceStrength}, ShowPm, AnalysisExtra::None},
    {100,
     PointSearch::None,
     {S::FindMaxForce, S::CalcMaxForceStrength, S::FindMaxForcePoint, S::FindElasticPoints,
      S::CalcElasticSlope},
     ShowPm | ShowP1P2,
     AnalysisExtra::None},
    {101, PointSearch::None, {}, 0, AnalysisExtra::Springs},
    {102, PointSearch::None, {}, 0, AnalysisExtra::None},
};

} // namespace

// Types 17 and 102 get a plan with nothing to do, while an unlisted type such as 19 gets null;
// callers must check for null. The pointer stays valid because the table never changes.
const AutoAnalysisPlan *AutoAnalysisPlanFor(int32_t testType)
{
    const auto it = std::find_if(Plans.begin(), Plans.end(),
                                 [testType](const AutoAnalysisPlan &p) { return p.testType == testType; });
    return it == Plans.end() ? nullptr : &*it;
}

uint8_t PointsShownBy(const AutoAnalysisPlan &plan)
{
    // Type 9 has an empty mask, yet this gives ShowPm, since its extra shows that point itself.
    return plan.shown | (plan.extra == AnalysisExtra::VehicleWire ? ShowPm : 0);
}

bool PlanComputes(const AutoAnalysisPlan *plan, AnalysisStep step, int32_t vehicleWireMethod)
{
    if (!plan)
        return false;
    // No plan listing Pe has this step among its steps, so a search of the list alone would answer
    // false for type 1.
    if (step == AnalysisStep::CalcYieldPointExtension && (plan->shown & ListPe))
        return true;
    // With method 0 or 6, for instance, the vehicle wire runs none of its calculators, so even a
    // step in its list counts as not computed.
    if (plan->extra == AnalysisExtra::VehicleWire && (vehicleWireMethod < 1 || vehicleWireMethod > 5))
        return false;
    return std::find(plan->steps.begin(), plan->steps.end(), step) != plan->steps.end();
}
