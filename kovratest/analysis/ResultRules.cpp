/*
 * Turns force and deformation into stress and strain and holds the rules that result values share:
 * rounding, the plane the curve is drawn in, the deformation where the extensometer came off, and
 * reading a number from text. Some functions work only on what they are passed, while others read
 * the global AnalysisResult, SysPara, TestPara and sample buffers. The derive functions all end in
 * DeriveStressAndStrainOf, and both slope functions convert through CurveStressStrainScale.
 */
#include "kovratest/analysis/ResultRules.h"

#include "common/CodeTables.h"
#include "common/Rounding.h"
#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/tick/Acquisition.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"

#include <algorithm>
#include <optional>

double ForceFactor(const SYSPARA &sys)
{
    return ForceInKiloNewton(sys.CurMaxLoad) ? 1000.0 : 1.0;
}

// The stress of a force of 1 and the strain of a deformation of 1 serve as the factors for a whole
// curve; a factor that cannot be formed is 0.
StressStrainScale CurveStressStrainScale(const ANALYSISRESULT &r, const SYSPARA &sys)
{
    // The derive's own guards: a curve without an area has no stress to scale to.
    return {SpecimenStress(1, LoadShared(r.fSo), ForceInKiloNewton(sys.CurMaxLoad)).value_or(0),
            SpecimenStrain(1, LoadShared(r.fLo)).value_or(0)};
}

// Clears the chosen channels over the whole buffer first, so that samples from count onward hold 0
// and not values of an earlier, longer curve.
void DeriveStressAndStrain(int32_t count, bool stress, bool strain)
{
    if (stress)
        std::fill(StressCurve, StressCurve + CurveBufferSize, 0.0f);
    if (strain)
        std::fill(StrainCurve, StrainCurve + CurveBufferSize, 0.0f);
    DeriveSampleStressAndStrain(count, stress, strain);
}

// Writes only the first count samples and leaves the rest as they are. A null channel tells the
// derive to skip it.
void DeriveSampleStressAndStrain(int32_t count, bool stress, bool strain)
{
    DeriveStressAndStrainOf(
        {LoadCurve, DeforCurve, stress ? StressCurve : nullptr, strain ? StrainCurve : nullptr},
        std::clamp(count, 0, CurveBufferSize));
}

// The caller must keep count within the channels, as it is not bounded here. A given gaugeLength
// replaces the record's fLo, and a sample whose stress or strain cannot be formed becomes 0.
void DeriveStressAndStrainOf(const SampleChannels &c, int32_t count, std::optional<float> gaugeLength)
{
    if (!AnalysisResult || !SysPara)
        return;
    const double area = LoadShared(AnalysisResult->fSo);
    const double gauge = gaugeLength.value_or(LoadShared(AnalysisResult->fLo));
    const bool kiloNewton = ForceInKiloNewton(SysPara->CurMaxLoad);
    for (int32_t i = 0; i < count; ++i) {
        if (c.stress)
            c.stress[i] = float(SpecimenStress(c.force[i], area, kiloNewton).value_or(0));
        if (c.strain)
            c.strain[i] = float(SpecimenStrain(c.defor[i], gauge).value_or(0));
    }
}

double ChartElasticSlope(const ANALYSISRESULT &r, const SYSPARA &sys)
{
    return PlaneElasticSlope(r, sys, DrawsStressStrain(sys, r));
}

// The stored slope is force per mm, so it is multiplied by the stress factor and divided by the
// strain factor. With factors 0.01 and 2, a slope of 5000 becomes 25.
double PlaneElasticSlope(const ANALYSISRESULT &r, const SYSPARA &sys, bool stressStrain)
{
    if (!stressStrain)
        return r.fElasticSlope;
    const StressStrainScale scale = CurveStressStrainScale(r, sys);
    return scale.valid() ? r.fElasticSlope * scale.stress / scale.strain : 0.0;
}

bool MeasuresOverExtensometer(int32_t testType)
{
    return testType == TestType::Tension || testType == TestType::SteelStrand ||
           testType == TestType::SteelWireStrand || testType == TestType::SteelBars;
}

// The unit flag can be fixed at false because only the presence of a stress and a strain is
// tested, not their size.
bool DrawsStressStrain(const SYSPARA &sys, float so, float lo)
{
    // The bounds of the curve's own stress and strain: a row drawn so always
    // has both channels to scale to.
    return sys.StressStrainCurve && SpecimenStress(1, so, false) && SpecimenStrain(1, lo);
}

bool DrawsStressStrain(const SYSPARA &sys, const ANALYSISRESULT &r)
{
    return DrawsStressStrain(sys, LoadShared(r.fSo), LoadShared(r.fLo));
}

bool RowDrawsStressStrain()
{
    return SysPara && AnalysisResult && DrawsStressStrain(*SysPara, *AnalysisResult);
}

// Between 200 and 1000 doubling, rounding to ten and halving gives steps of 5: 503 becomes 1006,
// 1010 and then 505. Values up to 0.0001, negative ones included, pass through unchanged.
float RoundStrength(float v, bool rounding)
{
    if (!rounding || v <= 0.0001)
        return v;
    if (v <= 200)
        return RoundToUnitOrTen(v);
    if (v <= 1000)
        return RoundToTen(2 * v) * 0.5f;
    return RoundToTen(v);
}

namespace {

float HalfSteps(float x)
{
    return RoundToUnitOrTen(2 * x) * 0.5f;
}

} // namespace

float RoundElongation(float x, ElongationKind kind, bool rounding, bool oldStandard)
{
    if (!rounding)
        return x;
    if (!oldStandard)
        return HalfSteps(x);
    if (kind == ElongationKind::AtMaxForce)
        return RoundToTenth(x);
    // The maximum-force kind has already returned, so 25 applies to the remaining kinds other than
    // elongation after fracture. Up to the limit the step is a half, above it RoundToUnitOrTen
    // decides.
    const float limit = kind == ElongationKind::AfterFracture ? 10.0f : 25.0f;
    if (x > 0.0001 && x <= limit)
        x = HalfSteps(x);
    if (x > limit)
        x = RoundToUnitOrTen(x);
    return x;
}

// Works out the removal deformation again from the stored settings: a set deformation, the
// deformation of the first sample that reaches a set force, or the proof point. An empty result
// means no removal, also when the force was never reached.
ExtensometerRemoval StoredExtensometerRemoval(const TESTPARAMETER &t, const ANALYSISRESULT &r,
                                              const AnalysisCurve &curve)
{
    if (!t.bAutoTakeDefor)
        return {};
    switch (t.IndexOfAutoTakeDefor) {
    case 0:
        return {true, t.fTakeDeforValue};
    case 1:
        // As the supervision compares the force it reads.
        for (int32_t i = 0; i < curve.count; ++i)
            if (curve.load[i] >= t.fTakeLoadValue)
                return {true, curve.defor[i]};
        return {};
    default:
        if (r.nPp > 0 && r.nPp < curve.count)
            return {true, r.fDp};
        return {};
    }
}

// A removal recorded by the run takes precedence; the stored settings are consulted only when
// there is none.
ExtensometerRemoval CurrentExtensometerRemoval()
{
    if (const std::optional<float> run = RunExtensometerRemoval())
        return {true, *run};
    if (!TestPara || !AnalysisResult)
        return {};
    return StoredExtensometerRemoval(*TestPara, *AnalysisResult, SampleBufferCurve());
}

AnalysisCurve SampleBufferCurve()
{
    AnalysisCurve curve;
    curve.load = LoadCurve;
    curve.defor = DeforCurve;
    curve.time = TimeCurve;
    curve.stress = StressCurve;
    curve.strain = StrainCurve;
    curve.stroke = StrokeCurve;
    // While a test runs the view has length 0, so StrainAt returns 0 for it. The pointers still
    // refer to the shared buffers, not to a copy.
    curve.count = bTestRunning.load() ? 0 : std::clamp(nCurveCount.load(), 0, CurveBufferSize);
    return curve;
}

float StrainAt(const AnalysisCurve &curve, int32_t i)
{
    return curve.strain && IndexInCurve(i, curve.count) ? curve.strain[i] : 0.0f;
}

// Reads the number at the start of a text and ignores what follows: "12.5 mm" gives 12.5, ".5"
// gives 0.5 and "abc" gives 0.
double LeadingNumber(const QString &text)
{
    // Sign, digits, one point, digits, and an exponent only when digits follow it.
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == '+' || t[end] == '-'))
        ++end;
    qsizetype digits = 0;
    // isDigit also accepts digits of other scripts, so the code limit of 128 keeps only 0 to 9.
    while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128)
        ++end, ++digits;
    if (end < t.size() && t[end] == '.') {
        ++end;
        while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128)
            ++end, ++digits;
    }
    if (digits == 0)
        return 0;
    if (end < t.size() && (t[end] == 'e' || t[end] == 'E')) {
        // The exponent is scanned with its own index, and end moves only once a digit is found, so
        // "2e+x" still gives 2.
        qsizetype exp = end + 1;
        if (exp < t.size() && (t[exp] == '+' || t[exp] == '-'))
            ++exp;
        if (exp < t.size() && t[exp].isDigit() && t[exp].unicode() < 128) {
            while (exp < t.size() && t[exp].isDigit() && t[exp].unicode() < 128)
                ++exp;
            end = exp;
        }
    }
    // The conversion can still fail on a well-formed text, for example by overflow with "1e999";
    // the result is then 0, not infinity.
    bool ok = false;
    const double value = t.left(end).toDouble(&ok);
    return ok ? value : 0;
}
