#pragma once
// Rules every result calculator shares: the force-unit factor of strengths,
// the rounding steps of strengths and elongations, the guards of the gauge
// lengths, the curve the calculators read and the modulus box's number.

#include <QString>

#include <cstdint>
#include <optional>

struct SYSPARA;
struct ANALYSISRESULT;
struct TESTPARAMETER;
struct AnalysisCurve;

// 1000 when forces are in kN (sensor capacity strictly above 5), else 1:
// a strength k × F / S then comes out in MPa.
double ForceFactor(const SYSPARA &sys);

// Strength rounding under 数值修约 (unchanged when `rounding` is off):
// above 0.0001 up to 200 whole numbers, up to 1000 multiples of 5, above
// 1000 multiples of 10 (10000 and more unchanged); 0.0001 or less unchanged.
float RoundStrength(float v, bool rounding);

enum class ElongationKind { AtMaxForce, AfterFracture, ReductionOfArea };
// Elongation rounding: steps of 0.5 under the current standard; under the
// old one Agt and Ag to tenths, A (Z) in steps of 0.5 up to 10 (25) and
// whole numbers above. Unchanged when `rounding` is off.
float RoundElongation(float x, ElongationKind kind, bool rounding, bool oldStandard);

// The stress and strain per force unit and per mm of the curve in memory:
// over the record's So and Lo, as its stress and strain are derived. A
// factor is 0 where the curve has no such channel (no area, no gauge length).
struct StressStrainScale
{
    double stress = 0; // MPa per force unit
    double strain = 0; // % per mm
    bool valid() const { return stress > 0 && strain > 0; }
};
StressStrainScale CurveStressStrainScale(const ANALYSISRESULT &r, const SYSPARA &sys);
// Stress and strain of the first `count` samples from their force and
// deformation on the So and Lo of the results record, as a test records
// them; a channel is 0 throughout without its value (no area, no gauge
// length). Only the channels asked for change.
void DeriveStressAndStrain(int32_t count, bool stress = true, bool strain = true);
// The same for samples 0 .. count - 1 alone: the rest of the buffers, a
// running test's samples included, stays as it is.
void DeriveSampleStressAndStrain(int32_t count, bool stress = true, bool strain = true);
// The same for `count` samples of any curve: its stress and strain from its
// force and deformation; a null channel is left alone. The strain is over
// `gaugeLength` where given, else over the record's Lo.
struct SampleChannels
{
    const float *force = nullptr;
    const float *defor = nullptr;
    float *stress = nullptr;
    float *strain = nullptr;
};
void DeriveStressAndStrainOf(const SampleChannels &channels, int32_t count,
                             std::optional<float> gaugeLength = std::nullopt);
// The elastic slope (force per mm) in the plane the row is drawn in
// (DrawsStressStrain): on stress over strain in MPa per % of strain.
double ChartElasticSlope(const ANALYSISRESULT &r, const SYSPARA &sys);
// The same slope in a plane named by the caller: stress over strain, or
// force per mm.
double PlaneElasticSlope(const ANALYSISRESULT &r, const SYSPARA &sys, bool stressStrain);

// Whether a row's force-deformation chart is drawn as stress over strain: the
// stress-strain chart chosen, and the row has an area (So above 0.1 mm²) and a
// gauge length (Lo above 1 mm) to give the curve a stress and a strain. Every
// other row is drawn as force over deformation. The proof and total-extension
// searches work in the same plane, so that a row drawn force over deformation
// gets the results the force-deformation chart gives.
bool DrawsStressStrain(const SYSPARA &sys, float so, float lo);
bool DrawsStressStrain(const SYSPARA &sys, const ANALYSISRESULT &r);
// The rule for the results record in memory (false without one).
bool RowDrawsStressStrain();

// A gauge length that the proof and total-extension searches accept.
inline bool GaugeLengthValid(float length)
{
    return length > 0.00001 && length < 100000;
}

// The length a tension modulus is taken over: the extensometer's gauge length
// Le when it is valid (the extension of the elastic part is the
// extensometer's), else the original gauge length Lo.
inline float ModulusGaugeLength(float le, float lo)
{
    return GaugeLengthValid(le) ? le : lo;
}

// Whether a test type takes its modulus slope and its extensions at maximum
// force over the extensometer's Le: tension and the steel strand, wire and
// bar tests, whose proof and total-extension points are over Le as well.
// Every other test type works over Lo.
bool MeasuresOverExtensometer(int32_t testType);

// Where the extensometer came off a curve: when `automatic`, it measured
// the points below the deformation `threshold` (mm); from there on the
// deformation is the crosshead's, over Lo. Otherwise it measured every point.
struct ExtensometerRemoval
{
    bool automatic = false;
    double threshold = 0;
};
// The removal a stored curve had, as far as the settings tell (是否自动切换引伸计
// and its rule): by 变形达到 that deformation; by 力值达到 the deformation of
// the first sample reaching that force; after Rp the proof point's
// deformation. A removal that did not happen (the force never reached, no
// proof point) and a take by hand leave the extensometer on.
ExtensometerRemoval StoredExtensometerRemoval(const TESTPARAMETER &t, const ANALYSISRESULT &r,
                                              const AnalysisCurve &curve);
// The removal of the curve in the buffers: the one its run recorded while the
// run's curve is there, else the stored one on the results record in memory
// (off while there are no settings).
ExtensometerRemoval CurrentExtensometerRemoval();

// What the calculators read of a curve: the channels of its samples.
struct AnalysisCurve
{
    const float *load = nullptr;
    const float *defor = nullptr;
    const float *time = nullptr;
    const float *stress = nullptr;
    const float *strain = nullptr;
    int32_t count = 0;
    const float *stroke = nullptr; // displacement (mm); only the break point reads it
};
// The sample buffers with nCurveCount samples (bounded by the buffers); none
// while a test runs: the tick is writing them, and a redo keeps the count of
// the row's stored curve until the run ends.
AnalysisCurve SampleBufferCurve();
// The strain of sample i: 0 outside the curve or where it has no strain.
float StrainAt(const AnalysisCurve &curve, int32_t i);

// The number a modulus box's text begins with ("206.5GPa" gives 206.5); 0
// when the text is empty or does not begin with a number.
double LeadingNumber(const QString &text);
