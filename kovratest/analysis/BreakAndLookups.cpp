#include "common/SysPara.h"
#include "kovratest/analysis/ResultCalculators.h"

namespace {

// The other channel at the first sample whose searched channel reaches the
// value; 0 when none does.
float firstReach(const float *searched, const float *other, int32_t count, float value)
{
    if (!searched || !other)
        return 0;
    for (int32_t i = 0; i < count; ++i)
        if (searched[i] >= value)
            return other[i];
    return 0;
}

} // namespace

void TakeBreakPoint(ANALYSISRESULT &r, const AnalysisCurve &curve)
{
    if (curve.count < 3)
        return;
    const int32_t i = curve.count - 3;
    r.fFbreak = curve.load[i];
    r.fDbreak = curve.defor[i];
    r.fSbreak = curve.stroke ? curve.stroke[i] : 0.0f;
    r.fTbreak = curve.time[i];
}

void CalcBreakStress(ANALYSISRESULT &r, const SYSPARA &sys)
{
    if (r.fWidth > 0.00001 && r.fThickness > 0.00001)
        r.fRbreak = static_cast<float>(ForceFactor(sys) * r.fFbreak / (double(r.fWidth) * r.fThickness));
}

void CalcBreakElongation(ANALYSISRESULT &r)
{
    const float lo = LoadShared(r.fLo);
    r.fAbreak = GaugeLengthValid(lo) ? static_cast<float>(r.fDbreak * 100.0 / lo) : 0.0f;
}

// A target not entered (empty, 0) is no point to look for: the first sample
// at or above 0 would give a value from the start of the curve.
float DeformationAtForce(const AnalysisCurve &curve, float force)
{
    return force > 0 ? firstReach(curve.load, curve.defor, curve.count, force) : 0.0f;
}

float ForceAtDeformation(const AnalysisCurve &curve, float deformation)
{
    return deformation > 0 ? firstReach(curve.defor, curve.load, curve.count, deformation) : 0.0f;
}

void FindSpecifiedStressPoint(ANALYSISRESULT &r, const AnalysisCurve &curve, float force)
{
    r.fElongAtSpecStress = DeformationAtForce(curve, force);
}

void FindSpecifiedElongationPoint(ANALYSISRESULT &r, const AnalysisCurve &curve, float deformation)
{
    r.fStressAtSpecElong = ForceAtDeformation(curve, deformation);
}
