#pragma once
// The searches for the characteristic points of a tension or compression
// curve: maximum force, force fractions, end of the straight part, upper and
// lower yield and the end of the yield stage. Each works on sample indices of
// one curve, never changes it and never reads outside it; a curve too short
// for a search finds nothing.

#include "kovratest/analysis/CurveData.h"

#include <cstdint>

// Index of the first largest force; 0 for an empty curve.
int32_t FindPm(CURVEDATA curve);

enum class Neighbour { Lower, Upper };
// Binary search over [0, k] (assumed rising) for the force x × F[k], the
// target rounded to single precision and compared exactly. Without an exact
// match the bracketing index on the requested side. 0 when k is no sample.
int32_t FindForceFraction(CURVEDATA curve, int32_t k, float x, Neighbour neighbour);

struct LineFit
{
    float a = 0; // intercept
    float b = 0; // slope
    bool ok = false;
};
// Least-squares line y = a + b·x with the four sums kept in single precision.
// Fewer than two points or equal abscissae: not ok, a = b = 0.
LineFit FitLeastSquares(const float *x, const float *y, int32_t m);

struct GrowingLine
{
    float a = 0;
    float b = 0;
    int32_t e = -1; // index at which the slope settled, -1 when it never did
};
// The force–time line of the rising part, fitted to a window that grows one
// sample at a time from the 40 % point until five windows in a row agree.
GrowingLine FitGrowingLine(CURVEDATA curve);
// Where the force stays below the line for more than 5 % of the samples:
// that position less 7 % (or 5 %) of the samples; -1 when it never does.
int32_t FindLineDeparture(CURVEDATA curve, float a, float b, int32_t e);
int32_t FindLinearEnd(CURVEDATA curve);

struct PointFound
{
    bool found = false;
    int32_t index = -1;
};

// Upper yield: the first drop of more than the threshold below 99 % of Fm,
// searched from YieldStartPercent % of Fm (or the end of the straight part).
// stored is the recorded curve, processed the preprocessed one. reHThreshold
// is in N; forces are in kN when curMaxLoad is above 5.
PointFound FindPeH(CURVEDATA stored, CURVEDATA processed, int32_t yieldStartPercent, double reHThreshold,
                   double curMaxLoad);
// The first index after h into which the force does not rise and after
// which it does not fall, when its force is below F[h].
PointFound FindFirstMinimumAfter(int32_t h, CURVEDATA curve);
// Lower yield after the upper yield h (-1: none).
PointFound FindPeL(int32_t h, CURVEDATA curve);
// End of the yield stage after h and l.
PointFound FindPe(int32_t h, int32_t l, CURVEDATA curve);

// The analysis object of one automatic analysis: its own copies of the
// stored and the preprocessed curve, the point indices found, and the proof
// and total-extension fractions.
class CharacterPointAnalysis
{
public:
    CharacterPointAnalysis(CURVEDATA stored, CURVEDATA processed, float rpRatio, float rtRatio);

    int32_t nPm = 0;
    int32_t nPeH = -1;
    int32_t nPeL = -1;
    int32_t nPe = 0;
    OwnedCurve RawCurve;
    OwnedCurve ProcessedCurve;
    float fRpRatio = 0;
    float fRtRatio = 0;
};
