#pragma once
// The result calculators: each reads what it needs from the results record,
// a curve and the settings at the moment of the call and writes only its own
// result fields. The analysis board's methods of the same names and the data
// boards call them; what those read from a data board (the bend shape, the
// wood test item, the modulus box's text) is passed in. No calculator shows
// a message: a guard that fails leaves its result unchanged or sets it to 0.

#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/ResultRules.h"

#include <QString>

#include <cstdint>
#include <functional>

struct SYSPARA;
struct ANALYSISPARA;

// ---- Maximum force and the strength at maximum force

// fFm := the largest force of the curve, never below 0.
void FindMaxForce(ANALYSISRESULT &r, const AnalysisCurve &curve);
// nPm, fDm, fTm at the first sample that reaches fFm (fDm 0 when none does;
// nPm and fTm then keep their values).
void FindMaxForcePoint(ANALYSISRESULT &r, const AnalysisCurve &curve);
// fRm by the current test type. bendShape: item of the bend board's shape list
// (0 round bar, 1 plate, −1 none); woodItem: item of the wood board's test-item
// list. Rounded unless the machine type is 4 to 6 or the panel is wood.
void CalcMaxForceStrength(ANALYSISRESULT &r, const SYSPARA &sys, int32_t bendShape = -1,
                          int32_t woodItem = -1);

// ---- Yield points and yield strengths

void CalcUpperYieldStrength(ANALYSISRESULT &r, const SYSPARA &sys);
void CalcLowerYieldStrength(ANALYSISRESULT &r, const SYSPARA &sys);
// The rubber's upper yield: the first running maximum after which the force
// falls by ReHThreshold, searched from YieldStartPercent % of fFm.
void FindRubberYieldPoint(ANALYSISRESULT &r, const AnalysisCurve &curve, const SYSPARA &sys,
                          const ANALYSISPARA &para);

// ---- Elastic points and elastic slope

void FindElasticPoints(ANALYSISRESULT &r, const AnalysisCurve &curve, const ANALYSISPARA &para);
// fElasticSlope is the rise of force per mm of deformation by every method,
// whichever plane the curve board draws: the modulus, Ag and Ae read it so.
// modulusText: the text of the modulus box of the current test type's board
// (the fixed-modulus method only). A fixed modulus E gives the slope E × So / L,
// L the length the proof search measures the offset over (ModulusGaugeLength
// in the tension test and on the steel strand, wire and bar boards, Lo
// otherwise), so that a typed tension modulus comes back unchanged.
// Steel wire and bar have no modulus of their own: without one (no box, an
// empty one or 0) they take the two-point slope, and the result is true.
bool CalcElasticSlope(ANALYSISRESULT &r, const AnalysisCurve &curve, const SYSPARA &sys,
                      const ANALYSISPARA &para, const QString &modulusText = QString());
// The status bar text of that fallback.
extern const char *const TwoPointSlopeInsteadText;

// ---- Proof and total-extension points and strengths

void FindRpPoint(ANALYSISRESULT &r, const AnalysisCurve &curve, const SYSPARA &sys, const ANALYSISPARA &para);
void FindRp1Point(ANALYSISRESULT &r, const AnalysisCurve &curve, const SYSPARA &sys,
                  const ANALYSISPARA &para);
void FindRtPoint(ANALYSISRESULT &r, const AnalysisCurve &curve, const SYSPARA &sys, const ANALYSISPARA &para);
void CalcRpStrength(ANALYSISRESULT &r, const SYSPARA &sys);
void CalcRp1Strength(ANALYSISRESULT &r, const SYSPARA &sys);
void CalcRtStrength(ANALYSISRESULT &r, const SYSPARA &sys);

// ---- Elongations, reduction of area and A value

// Agt, Ag and the tension Ae are extensions at a point over a gauge length:
// in the tension test and on the steel strand, wire and bar boards the
// extensometer's Le (when valid) for a point it measured, that is with no
// removal or below the deformation where it came off; otherwise Lo.
void CalcAgt(ANALYSISRESULT &r, const SYSPARA &sys, const ExtensometerRemoval &removal);
void CalcAg(ANALYSISRESULT &r, const SYSPARA &sys, const ExtensometerRemoval &removal);
void CalcYieldPointExtension(ANALYSISRESULT &r, const SYSPARA &sys, const ExtensometerRemoval &removal);
void CalcElongationAfterFracture(ANALYSISRESULT &r, const SYSPARA &sys);
void CalcReductionOfArea(ANALYSISRESULT &r, const SYSPARA &sys);
void CalcAValue(ANALYSISRESULT &r, const AnalysisCurve &curve, const ANALYSISPARA &para);

// ---- Peel forces

// Largest, smallest and mean force over Pinit .. Pend (bounded by the curve)
// and the three peel strengths; the peel test only.
void CalcPeelForces(ANALYSISRESULT &r, const AnalysisCurve &curve, const SYSPARA &sys);
// The three peel strengths of the forces as they stand, over a width above
// 0.00001 (none otherwise: the strengths keep their values).
void CalcPeelStrengths(ANALYSISRESULT &r, const SYSPARA &sys);
// A peel point typed or dragged on the deformation axis: the first sample at
// or beyond `deformation`; -1 when no sample reaches it.
int32_t FindPeelPoint(const AnalysisCurve &curve, float deformation);

// ---- Live elastic slope and proof point

// The force–deformation (or stress–strain) line series drawn so far, point j
// read as (x(j), y(j)).
struct SeriesPoints
{
    int32_t count = 0;
    std::function<double(int32_t)> x;
    std::function<double(int32_t)> y;
};
// During a test: P1 and P2 from the peaks, the two-point slope and the proof
// point with 1.5 times the proof extension. True when Pp was found above 1.0
// (force unit or MPa); otherwise the proof fields are cleared. The series is
// stress over strain where `stressStrain`, else force over deformation.
bool CalcLiveElasticSlope(ANALYSISRESULT &r, const SeriesPoints &series, float loadPeak, float stressPeak,
                          const SYSPARA &sys, const ANALYSISPARA &para, bool stressStrain);

// ---- Break values, specified points and curve lookups

// The break values (force, deformation, displacement, time) from the third
// sample before the curve's end; a curve of fewer than three samples has no
// break point and leaves them unchanged.
void TakeBreakPoint(ANALYSISRESULT &r, const AnalysisCurve &curve);
// fRbreak = fFbreak / (width x thickness), in MPa; unchanged without both sizes.
void CalcBreakStress(ANALYSISRESULT &r, const SYSPARA &sys);
// fAbreak = fDbreak x 100 / fLo; 0 for a gauge length outside (0.00001, 100000).
void CalcBreakElongation(ANALYSISRESULT &r);

// The first sample, from index 0, whose force (deformation) reaches the given
// value: its deformation (force); 0 when no sample does, and for a value not
// above 0 (not entered). No interpolation.
float DeformationAtForce(const AnalysisCurve &curve, float force);
float ForceAtDeformation(const AnalysisCurve &curve, float deformation);
// fElongAtSpecStress := the deformation where the force reaches `force`.
void FindSpecifiedStressPoint(ANALYSISRESULT &r, const AnalysisCurve &curve, float force);
// fStressAtSpecElong := the force where the deformation reaches `deformation`.
void FindSpecifiedElongationPoint(ANALYSISRESULT &r, const AnalysisCurve &curve, float deformation);
