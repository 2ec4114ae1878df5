#include "kovratest/analysis/PointPlacement.h"

#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/ResultRules.h"
#include "kovratest/tick/SampleTick.h"

namespace {

using A = ANALYSISRESULT;

// In CurvePoint order. The peel points are read in force and deformation only.
// Rm, ReH, ReL, Rp and Rt are strengths their calculators compute from the
// point's force by the test type's formula (or not at all): the curve's
// stress is none of them, so a move leaves them to the calculator.
const PointFields Fields[CurvePointCount] = {
    {&A::nPm, &A::fFm, &A::fDm, &A::fTm, nullptr, &A::fEm},
    {&A::nPeH, &A::fFeH, &A::fDeH, &A::fTeH, nullptr, &A::fEeH},
    {&A::nPeL, &A::fFeL, &A::fDeL, &A::fTeL, nullptr, &A::fEeL},
    {&A::nPp, &A::fFp, &A::fDp, nullptr, nullptr, &A::fEp},
    {&A::nPt, &A::fFt, &A::fDt, nullptr, nullptr, &A::fEt},
    {&A::nPe, &A::fFe, &A::fDe, &A::fTe, &A::fRe, &A::fEe},
    {&A::nP1, &A::fF1, &A::fD1, nullptr, &A::fR1, &A::fE1},
    {&A::nP2, &A::fF2, &A::fD2, nullptr, &A::fR2, &A::fE2},
    {&A::nPinit, &A::fFinit, &A::fDinit, nullptr, nullptr, nullptr},
    {&A::nPend, &A::fFend, &A::fDend, nullptr, nullptr, nullptr},
    {&A::nPmax, &A::fFmax, &A::fDmax, nullptr, nullptr, nullptr},
    {&A::nPmin, &A::fFmin, &A::fDmin, nullptr, nullptr, nullptr},
};

} // namespace

const PointFields PxFields{&A::nPx, &A::fFx, &A::fDx, &A::fTx, &A::fRx, &A::fEx};
const PointFields Pp1Fields{&A::nPp1, &A::fFp1, &A::fDp1, nullptr, nullptr, &A::fEp1};

const PointFields &PointFieldsOf(CurvePoint point)
{
    return Fields[static_cast<size_t>(point)];
}

void SetPointAt(ANALYSISRESULT &r, const PointFields &point, int32_t i)
{
    const bool inside = i >= 0 && i < CurveBufferSize;
    const auto at = [&](const float *buffer) { return inside ? buffer[i] : 0.0f; };
    r.*point.index = i;
    r.*point.force = at(LoadCurve);
    r.*point.defor = at(DeforCurve);
    if (point.time)
        r.*point.time = at(TimeCurve);
    if (point.stress)
        r.*point.stress = at(StressCurve);
    if (point.strain)
        r.*point.strain = at(StrainCurve);
}

void TakeStrainAt(ANALYSISRESULT &r, const PointFields &point)
{
    if (!point.strain)
        return;
    const int32_t i = r.*point.index;
    const bool stands = i > 0 || r.*point.force != 0 || r.*point.defor != 0;
    r.*point.strain = stands ? StrainAt(SampleBufferCurve(), i) : 0.0f;
}
