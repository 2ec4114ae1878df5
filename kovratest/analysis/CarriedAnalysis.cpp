// A test analysed while no row was shown, carried into the row made for it:
// its results as the automatic analysis of its curve on that row gives them,
// without preprocessing the curve again or renewing the previous-test copy
// (the curve in the buffers is the one that analysis left). The points of the
// test's own search stand where it found them, since no input of a row
// places them; the points the operator placed by hand stay where he left
// them, their stress and strain read again off the curve as carried; every
// other point is found again on the row's inputs.

#include "kovratest/analysis/AnalysisSession.h"

#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/PointPlacement.h"
#include "kovratest/control/ProgramRun.h"
#include "kovratest/tick/SampleTick.h"

#include <algorithm>
#include <vector>

namespace {

using A = ANALYSISRESULT;

// Where a point stands: its index, the values taken there, and its flag.
struct Place
{
    int32_t A::*index;
    std::vector<float A::*> values;
    ShownFlag A::*shown;
};

// In CurvePoint order.
const Place &placeOf(CurvePoint point)
{
    static const Place places[CurvePointCount] = {
        {&A::nPm, {&A::fFm, &A::fDm, &A::fTm}, &A::bPmShown},
        {&A::nPeH, {&A::fFeH, &A::fDeH, &A::fTeH}, &A::bPeHShown},
        {&A::nPeL, {&A::fFeL, &A::fDeL, &A::fTeL}, &A::bPeLShown},
        {&A::nPp, {&A::fFp, &A::fDp, &A::fEp}, &A::bPpShown},
        {&A::nPt, {&A::fFt, &A::fDt, &A::fEt}, &A::bPtShown},
        {&A::nPe, {&A::fFe, &A::fDe, &A::fTe}, &A::bPeShown},
        {&A::nP1, {&A::fF1, &A::fD1, &A::fE1, &A::fR1}, &A::bP1Shown},
        {&A::nP2, {&A::fF2, &A::fD2, &A::fE2, &A::fR2}, &A::bP2Shown},
        {&A::nPinit, {&A::fPeelStart, &A::fFinit, &A::fDinit}, &A::bPinitShown},
        {&A::nPend, {&A::fPeelEnd, &A::fFend, &A::fDend}, &A::bPendShown},
        // Found over the stretch; deleted, they stay deleted with their strengths.
        {&A::nPmax, {&A::fFmax, &A::fDmax, &A::fPeelMaxStrength}, &A::bPmaxShown},
        {&A::nPmin, {&A::fFmin, &A::fDmin, &A::fPeelMinStrength}, &A::bPminShown},
    };
    return places[static_cast<size_t>(point)];
}

// A point's place as it stood, to be put back.
struct HeldPlace
{
    CurvePoint point;
    int32_t index;
    std::vector<float> values;
    ShownFlag shown;
};

HeldPlace hold(const A &r, CurvePoint point)
{
    const Place &place = placeOf(point);
    HeldPlace held{point, r.*place.index, {}, r.*place.shown};
    for (float A::*value : place.values)
        held.values.push_back(r.*value);
    return held;
}

void putBack(A &r, const HeldPlace &held, bool withFlag)
{
    const Place &place = placeOf(held.point);
    r.*place.index = held.index;
    for (size_t i = 0; i < place.values.size(); ++i)
        r.*place.values[i] = held.values[i];
    if (withFlag)
        r.*place.shown = held.shown;
}

// The points the search block of a plan finds.
std::vector<CurvePoint> pointsOfSearch(PointSearch search)
{
    switch (search) {
    case PointSearch::Pm:
        return {CurvePoint::Pm};
    case PointSearch::PmYield:
        return {CurvePoint::Pm, CurvePoint::PeH, CurvePoint::PeL};
    case PointSearch::PmYieldPe:
        return {CurvePoint::Pm, CurvePoint::PeH, CurvePoint::PeL, CurvePoint::Pe};
    case PointSearch::None:
    case PointSearch::Peel:
        break;
    }
    return {};
}

// The strain at a point's index, and the stress it read off the curve, read
// there again; its force, deformation and time stay as the row holds them,
// typed or found: no size gives them. A stress it never read stays unread (0,
// as its search left it), but for the elastic points', which their search
// always reads. The field table names no strength a calculator owns, so none
// is touched here.
void readStressAndStrainAgain(A &r, const PointFields &point, bool read)
{
    const int32_t i = r.*point.index;
    if (i < 0 || i >= std::clamp(nCurveCount.load(), 0, CurveBufferSize))
        return;
    TakeStrainAt(r, point);
    if (point.stress && (read || r.*point.stress != 0))
        r.*point.stress = StressCurve[i];
}

// The steps of a plan that place a point on the force, or compute from the
// force or a typed length alone: on new inputs they would find or give the
// same, or take what the operator typed since.
bool placesOrKeeps(AnalysisStep step)
{
    using S = AnalysisStep;
    constexpr S kept[] = {S::FindMaxForce,
                          S::FindMaxForcePoint,
                          S::FindElasticPoints,
                          S::FindRubberYieldPoint,
                          S::TakeBreakPoint,
                          S::ElongationAfterFractureByMaxDefor,
                          S::ElongationAfterFracture,
                          S::CalcAValue,
                          S::ShowAValue,
                          S::CalcPeelForces,
                          S::ShowPeelResults,
                          S::ShowAnalysisPoints};
    return std::find(std::begin(kept), std::end(kept), step) != std::end(kept);
}

} // namespace

void AnalysisSession::FollowInputs(bool lengthChanged)
{
    if (!AnalysisResult || !SysPara || !AnalysisPara)
        return;
    ANALYSISRESULT &r = *AnalysisResult;
    for (int i = 0; i < CurvePointCount; ++i) {
        const auto point = static_cast<CurvePoint>(i);
        readStressAndStrainAgain(r, PointFieldsOf(point),
                                 (point == CurvePoint::P1 || point == CurvePoint::P2) &&
                                     r.*PointFieldsOf(point).index > 0);
    }
    if (MarkShown(r.bPxShown))
        readStressAndStrainAgain(r, PxFields, true);
    readStressAndStrainAgain(r, Pp1Fields, false);

    const AutoAnalysisPlan *plan = AutoAnalysisPlanFor(SysPara->CurrentTestType);
    if (!plan)
        return;
    const int32_t method = nVehicleWireMethod.load();
    const bool steps = plan->extra != AnalysisExtra::VehicleWire || (method >= 1 && method <= 5);
    for (AnalysisStep step : steps ? plan->steps : std::vector<AnalysisStep>()) {
        if (placesOrKeeps(step))
            continue;
        // A proof or total-extension point not shown is not searched again,
        // nor one no length moved: it keeps its force, typed or found.
        if ((step == AnalysisStep::FindRpPoint || step == AnalysisStep::FindRp1Point) &&
            (!lengthChanged || !MarkShown(r.bPpShown)))
            continue;
        if (step == AnalysisStep::FindRtPoint && (!lengthChanged || !MarkShown(r.bPtShown)))
            continue;
        runStep(step);
    }
    if (steps)
        showPoints(PointsShownBy(*plan), PointShow::Follow);
    emit pointsMarked();
}

void AnalysisSession::ListStoredPoints()
{
    if (!AnalysisResult || !SysPara)
        return;
    if (const AutoAnalysisPlan *plan = AutoAnalysisPlanFor(SysPara->CurrentTestType))
        showPoints(PointsShownBy(*plan), PointShow::Listing);
}

void AnalysisSession::AnalyseCarried()
{
    if (!AnalysisResult || !SysPara || !AnalysisPara)
        return;
    const int32_t type = SysPara->CurrentTestType;
    const AutoAnalysisPlan *plan = AutoAnalysisPlanFor(type);
    if (!plan)
        return;
    ANALYSISRESULT &r = *AnalysisResult;
    std::vector<HeldPlace> found, placed;
    for (CurvePoint point : pointsOfSearch(plan->search))
        found.push_back(hold(r, point));
    for (int i = 0; i < CurvePointCount; ++i)
        if (OperatorPlaced(static_cast<CurvePoint>(i)))
            placed.push_back(hold(r, static_cast<CurvePoint>(i)));
    const auto keepPlaced = [&] {
        for (const HeldPlace &held : placed)
            putBack(r, held, true);
    };

    // The row's results start empty, as those of any new row; nothing of a
    // row shown before the test stays in them. What the wood hardness run
    // measured is this test's own.
    const RunMeasurements measured = MeasuredByRun(r);
    ClearResults();
    PutBackMeasured(r, measured);
    // Their strain is that of the row's length.
    for (const HeldPlace &held : found) {
        putBack(r, held, false);
        TakeStrainAt(r, PointFieldsOf(held.point));
    }
    // A point the operator placed stays at its index, read off the curve as
    // carried: its stress and strain are those of the row's area and length.
    for (HeldPlace &held : placed) {
        putBack(r, held, true);
        if (MarkShown(held.shown) && PointFieldsOf(held.point).strain) {
            SetPointAt(r, held.point, held.index);
            held = hold(r, held.point);
        }
    }
    if (plan->search == PointSearch::Peel) {
        takePeelPoints();
        keepPlaced();
    }
    if (plan->extra != AnalysisExtra::VehicleWire)
        for (AnalysisStep step : plan->steps) {
            runStep(step);
            keepPlaced();
        }
    showPoints(plan->shown, PointShow::Analysis);
    // The steps take no extension at Pe: a placed Pe takes its own at its
    // place on this row, as its move did.
    if (OperatorPlaced(CurvePoint::Pe) && MarkShown(r.bPeShown)) {
        CalcMovedPoint(CurvePoint::Pe);
        WriteMovedPoint(CurvePoint::Pe);
    }
    runExtra(plan->extra, type);
    emit pointsMarked();
}
