// Maximum force, the strength at maximum force and the yield strengths.

#include "kovratest/analysis/ResultCalculators.h"

#include "common/CodeTables.h"
#include "common/NumericHelpers.h"
#include "common/SysPara.h"

// Takes the largest force from a curve and the sample it first occurs at, turns it into a strength
// by the formula of the test type, and does the same for the yield forces. All steps share the
// ANALYSISRESULT: FindMaxForce has to run first, because the point search, the strength and the
// rubber yield search read its fFm. FindRubberYieldPoint leaves the force in fFeH that
// CalcUpperYieldStrength then divides by the area. Strengths are scaled by ForceFactor and, with
// exceptions at maximum force, passed through RoundStrength.
void FindMaxForce(ANALYSISRESULT &r, const AnalysisCurve &curve)
{
    r.fFm = 0;
    for (int32_t i = 0; i < curve.count; ++i)
        r.fFm = MaxFloat(r.fFm, curve.load[i]);
}

void FindMaxForcePoint(ANALYSISRESULT &r, const AnalysisCurve &curve)
{
    r.fDm = r.fEm = 0;
    for (int32_t i = 0; i < curve.count; ++i) {
        // On a plateau of equal maxima the first sample wins, so the deformation is the one at
        // which the maximum was first reached.
        if (curve.load[i] >= r.fFm) {
            r.fDm = curve.defor[i];
            r.fEm = StrainAt(curve, i);
            r.fTm = curve.time[i];
            r.nPm = i;
            return;
        }
    }
}

namespace {

constexpr double Pi = 3.1415926;
constexpr double BrinellFactor = 15.7;

bool StrengthOnArea(int32_t testType)
{
    switch (testType) {
    case TestType::Tension:
    case TestType::Compression:
    case TestType::WheelCompression:
    case TestType::SteelStrand:
    case TestType::SteelWireStrand:
    case TestType::VehicleWire:
    case TestType::RubberTension:
    case TestType::AdhesiveShear:
    case TestType::MetalScaffolding:
    case TestType::SteelBars:
    case TestType::Slippage:
    case TestType::MetalsCupping:
    case TestType::PressboardPresspaper:
        return true;
    default:
        return false;
    }
}

// The wood-panel strength by test item; false where the item has no formula
// or a dimension fails its guard (fRm then stays).
bool WoodStrength(const ANALYSISRESULT &r, double k, int32_t item, double &rm)
{
    const double Fm = r.fFm, L = r.fDim2, b = r.fWidth, t = r.fThickness;
    const double s = r.fSupportSpan, c = r.fCoefficient;
    // Items 0, 1 and 3 guard their dimensions with 0.01 when forces are in kN.
    const double wide = k > 1 ? 0.01 : 0.00001;
    const double g = 0.00001;
    // A true result makes the caller overwrite fRm, even with 0; false makes it keep the old
    // value.
    switch (item) {
    case 0:
        if (L > wide && b > wide)
            return rm = k * Fm / (L * b), true;
        return false;
    case 1:
    case 3:
        // Bending of a rectangular section: with k = 1, Fm = 1000, s = 200, b = 50 and t = 10 this
        // gives 300000 / 5000 = 60.
        if (t > wide && b > wide)
            return rm = 1.5 * k * Fm * s / (b * t * t), true;
        return false;
    case 2:
    case 4:
        return rm = 0, true;
    case 5:
    case 6:
        // Unlike the items with a failed dimension guard, a missing area here yields 0 and
        // replaces the earlier strength.
        rm = r.fSo > g ? k * Fm / r.fSo : 0;
        return true;
    case 7:
        if (L > g && b > g)
            return rm = k * c * Fm / (L * b), true;
        return false;
    case 8:
        if (L > g && b > g)
            return rm = k * Fm / (L * b), true;
        return false;
    case 9:
    case 10:
        if (t > g && b > g)
            return rm = k * Fm / (t * b), true;
        return false;
    case 11: // Brinell hardness: no force-unit factor
        if (r.fBrinellDepth > g)
            return rm = r.fBrinellForce / (BrinellFactor * r.fBrinellDepth), true;
        return false;
    case 12:
        return rm = k * r.fHardnessForce * c, true;
    default:
        return false;
    }
}

} // namespace

void CalcMaxForceStrength(ANALYSISRESULT &r, const SYSPARA &sys, int32_t bendShape, int32_t woodItem)
{
    const double k = ForceFactor(sys);
    const double Fm = r.fFm;
    const int32_t type = sys.CurrentTestType;
    double rm = 0;
    // Separates a strength of 0 that must be stored from a case without a formula or dimension,
    // where fRm stays.
    bool computed = false;
    // A strength on the area: none without one.
    if (StrengthOnArea(type)) {
        // Set before the area is tested, so that a missing area stores 0 instead of leaving an old
        // strength.
        computed = true;
        if (r.fSo > 0.00001)
            rm = k * Fm / r.fSo;
    } else if (type == TestType::Bend) {
        const double L = r.fSpan;
        if (bendShape == 0) {
            const double d = r.fDim1;
            // Round section: with k = 1, Fm = 1000, L = 100 and d = 10 this gives 800000 / 3141.6,
            // about 254.6.
            if (d > 0.00001)
                rm = 8 * k * Fm * L / (Pi * d * d * d), computed = true;
        } else if (bendShape == 1) {
            const double b = r.fWidth, h = r.fDim2;
            if (b * h * h > 0.00001)
                rm = 1.5 * k * Fm * L / (b * h * h), computed = true;
        }
    } else if (type == TestType::Shear) {
        computed = true;
        // The force is spread over twice the area: 1000 over an area of 50 gives 10, not 20.
        if (r.fSo > 0.00001)
            rm = k * Fm / (2.0 * r.fSo);
    } else if (type == TestType::Tear) {
        if (r.fThickness > 0.001)
            rm = k * Fm / r.fThickness, computed = true;
    } else if (type == TestType::Wood) {
        computed = WoodStrength(r, k, woodItem, rm);
    }
    if (computed)
        r.fRm = static_cast<float>(rm);
    // Wood-panel strengths are never rounded; the rounding setting stays as
    // the operator left it for the tests that follow.
    const bool noRounding = type == 100 || (sys.MachineType >= 4 && sys.MachineType <= 6);
    if (!noRounding)
        r.fRm = RoundStrength(r.fRm, sys.NumericRounding);
}

namespace {

float YieldStrength(const ANALYSISRESULT &r, const SYSPARA &sys, float force)
{
    float strength = 0;
    if (r.fSo > 0.00001)
        strength = static_cast<float>(ForceFactor(sys) * force / r.fSo);
    return RoundStrength(strength, sys.NumericRounding);
}

} // namespace

void CalcUpperYieldStrength(ANALYSISRESULT &r, const SYSPARA &sys)
{
    r.fReH = YieldStrength(r, sys, r.fFeH);
}

void CalcLowerYieldStrength(ANALYSISRESULT &r, const SYSPARA &sys)
{
    r.fReL = YieldStrength(r, sys, r.fFeL);
}

// Follows the running maximum M from the first sample that reaches the start force, and takes M as
// the upper yield force once the force has fallen below it by the threshold.
void FindRubberYieldPoint(ANALYSISRESULT &r, const AnalysisCurve &curve, const SYSPARA &sys,
                          const ANALYSISPARA &para)
{
    const int32_t n = curve.count;
    const float *F = curve.load;
    r.fFeH = r.fEeH = 0;
    const double start = para.YieldStartPercent * static_cast<double>(r.fFm) / 100;
    int32_t i = 1;
    // Stops where fewer than five samples would follow; the search then ends with fFeH and fEeH at
    // 0.
    while (i + 5 < n && !(F[i] >= start))
        ++i;
    if (!(i + 5 < n))
        return;
    // The threshold is scaled by 0.001 when forces are in kN, so 5 becomes 0.005.
    const double drop = ForceInKiloNewton(sys.CurMaxLoad) ? para.ReHThreshold * 0.001 : para.ReHThreshold;
    const double keepBelow = para.MaxForcePercent * static_cast<double>(r.fFm) / 100;
    float M = 0;
    for (int32_t j = i + 1; j + 5 < n; ++j) {
        M = MaxFloat(M, F[j]);
        bool ends = false;
        if (M - F[j] >= drop) {
            r.fFeH = M;
            for (int32_t q = 0; q < n; ++q) {
                // The scan covers the curve from index 0, so the earliest sample equal to M gives
                // the point.
                if (F[q] == M) {
                    r.nPeH = q;
                    r.fTeH = curve.time[q];
                    r.fDeH = curve.defor[q];
                    r.fEeH = StrainAt(curve, q);
                    break;
                }
            }
            ends = true;
        }
        if (r.fFm > 0.001) {
            // A peak this close to the maximum force is not accepted as yield, and the search ends
            // without trying later ones. With fFm = 1000 and MaxForcePercent = 95, a peak of 960
            // is cleared and one of 900 is kept.
            if (r.fFeH >= keepBelow) {
                r.nPeH = 0;
                r.fTeH = r.fDeH = r.fFeH = r.fEeH = r.fReH = 0;
                return;
            }
        } else {
            r.fFeH = 0;
            return;
        }
        if (ends)
            return;
    }
}
