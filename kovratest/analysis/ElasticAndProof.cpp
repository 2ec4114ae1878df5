// Elastic points, the elastic slope, and the proof and total-extension points.

#include "kovratest/analysis/ResultCalculators.h"

#include "common/CodeTables.h"
#include "common/NumericHelpers.h"
#include "common/SysPara.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void FindElasticPoints(ANALYSISRESULT &r, const AnalysisCurve &curve, const ANALYSISPARA &para)
{
    const double t1 = para.ModulusPoint1 * static_cast<double>(r.fFm) / 100;
    const double t2 = para.ModulusPoint2 * static_cast<double>(r.fFm) / 100;
    r.fF1 = r.fD1 = r.fF2 = r.fD2 = 0;
    // Index 0 is never an elastic point.
    auto firstReaching = [&](double t) {
        for (int32_t i = 1; i < curve.count; ++i)
            if (curve.load[i] >= t)
                return i;
        return -1;
    };
    const int32_t i1 = firstReaching(t1);
    if (i1 < 0)
        return;
    r.nP1 = i1;
    r.fE1 = curve.strain[i1];
    r.fR1 = curve.stress[i1];
    const float f1 = curve.load[i1], d1 = curve.defor[i1];
    float f2 = 0, d2 = 0;
    const int32_t i2 = firstReaching(t2);
    if (i2 >= 0) {
        r.nP2 = i2;
        r.fE2 = curve.strain[i2];
        r.fR2 = curve.stress[i2];
        f2 = curve.load[i2];
        d2 = curve.defor[i2];
    }
    if (std::fabs(static_cast<double>(d2) - d1) > 0.001) {
        r.fF1 = f1;
        r.fD1 = d1;
        r.fF2 = f2;
        r.fD2 = d2;
    }
}

namespace {

constexpr int32_t MaxFitSamples = 1000;

// Least-squares slope of force over deformation between P1 and P2, and the
// elastic line from the line's crossing with an axis up to the full scale,
// drawn on the row's plane: on stress and strain the fitted line scaled as
// the curve's stress and strain are.
void FitElasticSlope(ANALYSISRESULT &r, const AnalysisCurve &curve, const SYSPARA &sys)
{
    // The indices come from the record; the fit reads only samples of this curve.
    const int32_t from = std::min(r.nP1, r.nP2);
    if (!IndexInCurve(from, curve.count))
        return;
    const int64_t span = std::llabs(static_cast<int64_t>(r.nP2) - r.nP1);
    const int32_t m = static_cast<int32_t>(std::min<int64_t>({span, MaxFitSamples, curve.count - from}));
    if (m < 2)
        return; // no slope; the line is left as it was
    double x[MaxFitSamples], y[MaxFitSamples];
    for (int32_t k = 0; k < m; ++k) {
        x[k] = curve.defor[from + k];
        y[k] = curve.load[from + k];
    }
    double coef[2];
    FitLine(x, y, m, coef);
    double a = coef[1], b = coef[0];
    r.fElasticSlope = a > 0.00001 ? static_cast<float>(a) : 0.0f;

    // A row without an area or a gauge length is drawn force over deformation
    // whatever the chart chosen: its line ends are those of that plane.
    const bool ss = DrawsStressStrain(sys, r);
    if (ss) {
        const StressStrainScale scale = CurveStressStrainScale(r, sys);
        a *= scale.stress / scale.strain;
        b *= scale.stress;
    }
    float &x1 = ss ? r.fElasticLineE1 : r.fElasticLineD1;
    float &y1 = ss ? r.fElasticLineR1 : r.fElasticLineF1;
    float &x2 = ss ? r.fElasticLineE2 : r.fElasticLineD2;
    float &y2 = ss ? r.fElasticLineR2 : r.fElasticLineF2;
    if (b > 0) {
        x1 = 0;
        y1 = static_cast<float>(b);
    } else if (b == 0) {
        x1 = y1 = 0;
    } else if (a != 0) {
        x1 = static_cast<float>(std::fabs(-b / a));
        y1 = 0;
    }
    const double top = ss ? sys.StressFullScale : sys.LoadFullScale;
    y2 = static_cast<float>(top);
    if (a != 0)
        x2 = static_cast<float>(std::fabs((top - b) / a));
}

bool HasModulusBox(int32_t testType)
{
    switch (testType) {
    case TestType::Tension:
    case TestType::Compression:
    case TestType::Bend:
    case TestType::SteelStrand:
    case TestType::SteelWireStrand:
    case TestType::SteelBars:
        return true;
    default:
        return false;
    }
}

bool HasNoModulusOfItsOwn(int32_t testType)
{
    return testType == TestType::SteelWireStrand || testType == TestType::SteelBars;
}

// The rise of force per mm of deformation between P1 and P2.
void TwoPointSlope(ANALYSISRESULT &r)
{
    const double dx = std::fabs(static_cast<double>(r.fD2) - r.fD1);
    const double dy = std::fabs(static_cast<double>(r.fF2) - r.fF1);
    r.fElasticSlope = dx > 0.001 ? static_cast<float>(dy / dx) : 0.0f;
}

} // namespace

const char *const TwoPointSlopeInsteadText = "未输入弹性模量，按两点法计算弹性段";

bool CalcElasticSlope(ANALYSISRESULT &r, const AnalysisCurve &curve, const SYSPARA &sys,
                      const ANALYSISPARA &para, const QString &modulusText)
{
    r.fElasticSlope = 0;
    switch (para.ModulusMethod) {
    case 0:
        FitElasticSlope(r, curve, sys);
        break;
    case 1:
        TwoPointSlope(r);
        break;
    case 2: {
        const double modulus = LeadingNumber(modulusText);
        // Wire and bar records hold no modulus: without one the slope would be
        // 0, and Rp never found, for every specimen.
        if (HasNoModulusOfItsOwn(sys.CurrentTestType) && !(modulus > 0)) {
            TwoPointSlope(r);
            return true;
        }
        // Over the length the extensometer measured the elastic part on, as
        // the proof and total-extension searches that cut this line are.
        const float lo = LoadShared(r.fLo);
        const float length =
            MeasuresOverExtensometer(sys.CurrentTestType) ? ModulusGaugeLength(r.fLe, lo) : lo;
        if (length > 0.00001 && HasModulusBox(sys.CurrentTestType))
            r.fElasticSlope = static_cast<float>(modulus * r.fSo / length);
        break;
    }
    default:
        break;
    }
    return false;
}

namespace {

// The fields of one proof point (Pp or Pp1).
struct ProofRow
{
    int32_t ANALYSISRESULT::*index;
    float ANALYSISRESULT::*force;
    float ANALYSISRESULT::*defor;
    float ANALYSISRESULT::*strain;
    float ANALYSISRESULT::*stress;
};

constexpr ProofRow PpRow{&ANALYSISRESULT::nPp, &ANALYSISRESULT::fFp, &ANALYSISRESULT::fDp,
                         &ANALYSISRESULT::fEp, &ANALYSISRESULT::fRp};
constexpr ProofRow Pp1Row{&ANALYSISRESULT::nPp1, &ANALYSISRESULT::fFp1, &ANALYSISRESULT::fDp1,
                          &ANALYSISRESULT::fEp1, &ANALYSISRESULT::fRp1};

// The offset-line search. Without a slope or a valid gauge length the line
// would collapse onto P1 and take an early sample: the point is not found.
// Where there is a P1 the line reaches the curve past P1 only: before it, a
// toe below the line would be taken.
void FindProofPoint(ANALYSISRESULT &r, const AnalysisCurve &curve, const SYSPARA &sys, double percent,
                    const ProofRow &row)
{
    // In the plane the row is drawn in: a row without an area or a gauge
    // length finds its point on force over deformation, as without the chart.
    const bool ss = DrawsStressStrain(sys, r);
    r.*row.index = 0;
    r.*row.force = r.*row.defor = r.*row.strain = r.*row.stress = 0;
    // The slope is force per mm; on stress and strain it rises as the curve's
    // own stress and strain do.
    const double slope = ChartElasticSlope(r, sys);
    if (!GaugeLengthValid(r.fLe) || !(r.fElasticSlope > 0.00001) || !(slope > 0))
        return;
    // Force over deformation with the offset in mm, or stress over strain
    // with the offset in % of Lo.
    const double e = ss ? percent * r.fLe / r.fLo : r.fLe * percent / 100;
    const float *xs = ss ? curve.strain : curve.defor;
    const float *ys = ss ? curve.stress : curve.load;
    // The line passes through P1 as stored, whether or not the curve's sample
    // there still holds it (a preprocessed curve against the measured one).
    const double x1 = ss ? r.fE1 : r.fD1;
    const double y1 = ss ? r.fR1 : r.fF1;
    const bool hasP1 = IndexInCurve(r.nP1, curve.count) && r.fF1 > 0;
    for (int32_t i = hasP1 ? r.nP1 + 1 : 1; i < curve.count; ++i) {
        if ((xs[i] - x1 - e) * slope + y1 >= ys[i]) {
            r.*row.index = i;
            r.*row.force = curve.load[i];
            r.*row.defor = curve.defor[i];
            r.*row.strain = StrainAt(curve, i);
            if (ss)
                r.*row.stress = curve.stress[i];
            return;
        }
    }
}

} // namespace

void FindRpPoint(ANALYSISRESULT &r, const AnalysisCurve &curve, const SYSPARA &sys, const ANALYSISPARA &para)
{
    FindProofPoint(r, curve, sys, para.Rp, PpRow);
}

void FindRp1Point(ANALYSISRESULT &r, const AnalysisCurve &curve, const SYSPARA &sys, const ANALYSISPARA &para)
{
    FindProofPoint(r, curve, sys, para.Rp1, Pp1Row);
}

void FindRtPoint(ANALYSISRESULT &r, const AnalysisCurve &curve, const SYSPARA &sys, const ANALYSISPARA &para)
{
    const bool ss = DrawsStressStrain(sys, r);
    // A target not reached leaves no force, strain or strength on either
    // chart: the strength is computed from the force afterwards.
    r.fFt = r.fEt = r.fRt = 0;
    // An invalid gauge length would make every sample from index 1 on qualify.
    if (!GaugeLengthValid(r.fLe))
        return;
    const double target = ss ? para.Rt * r.fLe / r.fLo : r.fLe * para.Rt / 100;
    const float *channel = ss ? curve.strain : curve.defor;
    for (int32_t i = 1; i < curve.count; ++i) {
        if (channel[i] >= target) {
            r.nPt = i;
            r.fFt = curve.load[i];
            r.fDt = curve.defor[i];
            r.fEt = StrainAt(curve, i);
            if (ss)
                r.fRt = curve.stress[i];
            return;
        }
    }
}

void CalcRpStrength(ANALYSISRESULT &r, const SYSPARA &sys)
{
    r.fRp = r.fSo > 0.00001 ? static_cast<float>(ForceFactor(sys) * r.fFp / r.fSo) : 0.0f;
    r.fRp = RoundStrength(r.fRp, sys.NumericRounding);
}

void CalcRp1Strength(ANALYSISRESULT &r, const SYSPARA &sys)
{
    r.fRp1 = r.fSo > 0.00001 ? static_cast<float>(ForceFactor(sys) * r.fFp1 / r.fSo) : 0.0f;
    r.fRp1 = RoundStrength(r.fRp1, sys.NumericRounding);
}

void CalcRtStrength(ANALYSISRESULT &r, const SYSPARA &sys)
{
    if (r.fSo > 0.00001 && r.fFt > 0.001)
        r.fRt = static_cast<float>(ForceFactor(sys) * r.fFt / r.fSo);
    else
        r.fRt = 0;
    r.fRt = RoundStrength(r.fRt, sys.NumericRounding);
}
