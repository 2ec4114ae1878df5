// Elongations, reduction of area, A value and the peel forces.

#include "kovratest/analysis/ResultCalculators.h"

#include "common/CodeTables.h"
#include "common/NumericHelpers.h"
#include "common/SysPara.h"

#include <algorithm>

namespace {

float RoundedElongation(float x, ElongationKind kind, const SYSPARA &sys)
{
    return RoundElongation(x, kind, sys.NumericRounding, sys.bOldTensionStandard);
}

// The gauge length of an extension at a point of deformation `defor`: in the
// tension test and on the steel strand, wire and bar boards the extensometer's
// Le while it measured the point; from the removal on the deformation is the
// one at removal plus the crosshead travel, which is over Lo, as every other
// test type's.
float ExtensionGaugeLength(const ANALYSISRESULT &r, const SYSPARA &sys, const ExtensometerRemoval &removal,
                           float defor)
{
    const bool measured = !removal.automatic || defor < removal.threshold;
    if (MeasuresOverExtensometer(sys.CurrentTestType) && GaugeLengthValid(r.fLe) && measured)
        return r.fLe;
    return LoadShared(r.fLo);
}

} // namespace

void CalcAgt(ANALYSISRESULT &r, const SYSPARA &sys, const ExtensometerRemoval &removal)
{
    const float length = ExtensionGaugeLength(r, sys, removal, r.fDm);
    r.fAgt = GaugeLengthValid(length) ? static_cast<float>(100.0 * r.fDm / length) : 0.0f;
    r.fAgt = RoundedElongation(r.fAgt, ElongationKind::AtMaxForce, sys);
}

void CalcAg(ANALYSISRESULT &r, const SYSPARA &sys, const ExtensometerRemoval &removal)
{
    const float length = ExtensionGaugeLength(r, sys, removal, r.fDm);
    if (length > 0.00001 && r.fElasticSlope > 0.00001)
        r.fAg = static_cast<float>((r.fDm - static_cast<double>(r.fFm) / r.fElasticSlope) * 100 / length);
    r.fAg = RoundedElongation(r.fAg, ElongationKind::AtMaxForce, sys);
}

void CalcYieldPointExtension(ANALYSISRESULT &r, const SYSPARA &sys, const ExtensometerRemoval &removal)
{
    if (sys.CurrentTestType == TestType::Tension) {
        if (!(r.fElasticSlope > 0.00001))
            return;
        r.fPlasticDe = static_cast<float>(r.fDe - static_cast<double>(r.fFe) / r.fElasticSlope);
        const float length = ExtensionGaugeLength(r, sys, removal, r.fDe);
        if (length > 0.00001)
            r.fAe = static_cast<float>(100.0 * r.fPlasticDe / length);
    } else if (sys.CurrentTestType == TestType::RubberTension) {
        if (r.fLo > 0.00001)
            r.fAe = static_cast<float>(100.0 * r.fDeH / r.fLo);
    }
}

void CalcElongationAfterFracture(ANALYSISRESULT &r, const SYSPARA &sys)
{
    if (GaugeLengthValid(r.fLo))
        r.fA = static_cast<float>((static_cast<double>(r.fLu) - r.fLo) * 100 / r.fLo);
    r.fA = RoundedElongation(r.fA, ElongationKind::AfterFracture, sys);
}

void CalcReductionOfArea(ANALYSISRESULT &r, const SYSPARA &sys)
{
    // Su not yet entered (0) is no area after fracture: Z would read 100 %.
    // There is no Z until Su is there; the column then stays empty.
    if (r.fSu > 0 && r.fSo > 0.00001)
        r.fZ = static_cast<float>((static_cast<double>(r.fSo) - r.fSu) / r.fSo * 100);
    else
        r.fZ = 0;
    r.fZ = RoundedElongation(r.fZ, ElongationKind::ReductionOfArea, sys);
}

void CalcAValue(ANALYSISRESULT &r, const AnalysisCurve &curve, const ANALYSISPARA &para)
{
    double s1 = 0, s2 = 0;
    if (curve.count > 0) {
        double d0 = curve.defor[0], f0 = curve.load[0];
        const double end = para.AEndPercent * static_cast<double>(r.fFm) / 100;
        for (int32_t i = 0; i < curve.count; ++i) {
            const double s = curve.defor[i] - d0;
            if (s >= para.AInterval) {
                s1 += s * curve.load[i];
                s2 += s * f0;
                d0 = curve.defor[i];
                f0 = curve.load[i];
            }
            if (curve.load[i] > end)
                break;
        }
    }
    r.fAValue = static_cast<float>((s1 + s2) / 2);
}

void CalcPeelForces(ANALYSISRESULT &r, const AnalysisCurve &curve, const SYSPARA &sys)
{
    if (sys.CurrentTestType != TestType::Peel)
        return;
    // The stretch comes from a record or a typed point: only samples of the curve are read.
    const int32_t first = std::max(r.nPinit, 0);
    const int32_t last = std::min(r.nPend, curve.count - 1);
    const float *F = curve.load;
    r.fFmin = 100000000;
    r.fFmax = 0;
    double sum = 0;
    for (int32_t i = first; i <= last; ++i) {
        r.fFmax = MaxFloat(r.fFmax, F[i]);
        r.fFmin = MinFloat(r.fFmin, F[i]);
        sum += F[i];
    }
    if (last >= first) {
        r.fFmean = static_cast<float>(sum / (last - first + 1));
        for (int32_t i = first; i <= last; ++i) {
            if (F[i] >= r.fFmax) {
                r.fDmax = curve.defor[i];
                r.nPmax = i;
                break;
            }
        }
        for (int32_t i = first; i <= last; ++i) {
            if (F[i] <= r.fFmin) {
                r.fDmin = curve.defor[i];
                r.nPmin = i;
                break;
            }
        }
    } else {
        // An empty stretch has no extremes: no minimum of 100000000 to report.
        r.fFmean = r.fFmin = r.fFmax = 0;
    }
    CalcPeelStrengths(r, sys);
}

void CalcPeelStrengths(ANALYSISRESULT &r, const SYSPARA &sys)
{
    if (r.fWidth > 0.00001) {
        const double k = ForceFactor(sys);
        r.fPeelMaxStrength = static_cast<float>(k * r.fFmax / r.fWidth);
        r.fPeelMinStrength = static_cast<float>(k * r.fFmin / r.fWidth);
        r.fPeelMeanStrength = static_cast<float>(k * r.fFmean / r.fWidth);
    }
}

int32_t FindPeelPoint(const AnalysisCurve &curve, float deformation)
{
    for (int32_t i = 0; i < curve.count; ++i)
        if (curve.defor[i] >= deformation)
            return i;
    return -1;
}
