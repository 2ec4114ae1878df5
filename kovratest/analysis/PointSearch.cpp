/*
 * Finds characteristic points by scanning sampled force, and for the straight part force over
 * time. The searches build on one another: FindLinearEnd fits a line with FitGrowingLine and
 * passes it to FindLineDeparture, and FindPeH uses that end as its fallback start. The index
 * FindPeH yields is meant as h for FindPeL and FindPe, and FindPe hands l back when it finds no
 * end of its own. The functions share no state; they pass only indices and line coefficients.
 */
#include "kovratest/analysis/PointSearch.h"

#include <algorithm>
#include <cmath>
#include <vector>

int32_t FindPm(CURVEDATA curve)
{
    // The first sample of the largest force; the largest so far is kept in
    // hand rather than read back through its index at every step.
    if (curve.nCount <= 0)
        return 0;
    int32_t best = 0;
    // Starting from the first sample instead of 0 lets a curve of negative forces still yield its
    // largest one.
    float largest = curve.pLoad[0];
    for (int32_t i = 1; i < curve.nCount; ++i)
        if (curve.pLoad[i] > largest) {
            largest = curve.pLoad[i];
            best = i;
        }
    return best;
}

// Each step with hi - lo above 1 puts mid strictly between the two, so lo never passes hi and F is
// read only within 0 to k. The width shrinks every time, so the loop ends even if no force ever
// equals the target.
int32_t FindForceFraction(CURVEDATA curve, int32_t k, float x, Neighbour neighbour)
{
    if (k < 0 || k >= curve.nCount)
        return 0;
    const float *F = curve.pLoad;
    const float target = x * F[k];
    int32_t lo = 0, hi = k;
    int32_t mid = lo + (hi - lo) / 2;
    while (F[mid] != target) {
        if (hi - lo <= 1)
            return neighbour == Neighbour::Lower ? lo : hi;
        if (F[mid] > target)
            hi = mid - 1;
        else
            lo = mid + 1;
        mid = lo + (hi - lo) / 2;
    }
    return mid;
}

namespace {

// The four running sums of the fit, each partial sum held in single precision.
struct FitSums
{
    float sx = 0, sy = 0, sxy = 0, sxx = 0;
    int32_t m = 0;

    // Each sum is widened to double for one addition and rounded back to float at once. The result
    // therefore depends on the order in which points are added.
    void add(float x, float y)
    {
        sx = static_cast<float>(static_cast<double>(sx) + x);
        sy = static_cast<float>(static_cast<double>(sy) + y);
        sxy = static_cast<float>(static_cast<double>(sxy) + static_cast<double>(x) * y);
        sxx = static_cast<float>(static_cast<double>(sxx) + static_cast<double>(x) * x);
        ++m;
    }

    // Solves the normal equations from the sums. For the points (0, 1) and (1, 3) the sums are sx
    // 1, sy 4, sxy 3 and sxx 1, the denominator is 2 × 1 - 1 = 1, and so a = 4 - 3 = 1 and b = 6 -
    // 4 = 2.
    LineFit line() const
    {
        LineFit fit;
        if (m < 2)
            return fit;
        const double denominator = static_cast<double>(m) * sxx - static_cast<double>(sx) * sx;
        if (denominator == 0)
            return fit;
        fit.a =
            static_cast<float>((static_cast<double>(sxx) * sy - static_cast<double>(sx) * sxy) / denominator);
        fit.b =
            static_cast<float>((static_cast<double>(m) * sxy - static_cast<double>(sx) * sy) / denominator);
        fit.ok = true;
        return fit;
    }
};

} // namespace

LineFit FitLeastSquares(const float *x, const float *y, int32_t m)
{
    FitSums sums;
    for (int32_t k = 0; k < m; ++k)
        sums.add(x[k], y[k]);
    return sums.line();
}

GrowingLine FitGrowingLine(CURVEDATA curve)
{
    GrowingLine line;
    const int32_t n = curve.nCount;
    const int32_t pm = FindPm(curve);
    const int32_t i40 = FindForceFraction(curve, pm, 0.4f, Neighbour::Upper);
    const int32_t i20 = FindForceFraction(curve, pm, 0.2f, Neighbour::Lower);
    // The window starts at most 30 samples before the 40 % point and never before the 20 % point.
    // With i40 = 100 and i20 = 60 it starts at 70, and the first fit covers samples 70 and 71.
    const int32_t s = std::max(i40 - 30, i20);
    int32_t stable = 0;
    // The window is T[s .. s + m - 1] with m = e - i40 + 1: it grows by one
    // sample per step, so the sums carry forward in the order a refit would add them.
    FitSums sums;
    for (int32_t e = i40 + 1; e < pm; ++e) {
        const int32_t m = e - i40 + 1;
        if (s + m - 1 >= n)
            break;
        while (sums.m < m)
            sums.add(curve.pTime[s + sums.m], curve.pLoad[s + sums.m]);
        const LineFit fit = sums.line();
        if (!fit.ok)
            continue;
        // The change of slope is an absolute amount, not a share of the slope. The first fit is
        // compared with the initial 0, so a slope below 0.1 already counts as agreeing.
        if (std::fabs(static_cast<double>(fit.b) - line.b) >= 0.1)
            stable = 0;
        else
            ++stable;
        line.a = fit.a;
        line.b = fit.b;
        if (stable > 4 && line.b != 0) {
            line.e = e;
            return line;
        }
    }
    // A line that never settled is returned with the last usable a and b but e = -1, which makes
    // FindLineDeparture scan from the first sample.
    return line;
}

int32_t FindLineDeparture(CURVEDATA curve, float a, float b, int32_t e)
{
    const int32_t n = curve.nCount;
    int32_t run = 0;
    for (int32_t i = e == -1 ? 0 : std::max(e + 1, 0); i < n; ++i) {
        const float line = static_cast<float>(static_cast<double>(b) * curve.pTime[i] + a);
        if (curve.pLoad[i] >= line)
            run = 0;
        else
            ++run;
        // With n = 1000 the 51st sample in a row below the line ends the search. If that is i =
        // 400, the run began at 350 and the result is 330. If it is i = 60, the 7 % step would
        // give -10, so the 5 % step is used and gives 10.
        if (run > 0.05 * n) {
            const int32_t r = static_cast<int32_t>(i - 0.07 * n);
            return r > 0 ? r : static_cast<int32_t>(i - 0.05 * n);
        }
    }
    return -1;
}

int32_t FindLinearEnd(CURVEDATA curve)
{
    const GrowingLine line = FitGrowingLine(curve);
    return FindLineDeparture(curve, line.a, line.b, line.e);
}

PointFound FindPeH(CURVEDATA stored, CURVEDATA processed, int32_t yieldStartPercent, double reHThreshold,
                   double curMaxLoad)
{
    PointFound result;
    const int32_t pm = FindPm(stored);
    const int32_t e = FindLinearEnd(stored);
    const int32_t nA = stored.nCount;
    const int32_t nB = processed.nCount;
    // pm is an index into the stored curve but is used below to read the processed one, so it must
    // exist there too.
    if (e == -1 || pm >= nB)
        return result;
    const float *FB = processed.pLoad;
    std::vector<double> dB;
    dB.reserve(static_cast<size_t>(nB));
    for (int32_t i = 0; i + 1 < nB; ++i)
        dB.push_back(static_cast<double>(FB[i + 1]) - FB[i]);
    dB.push_back(0.0); // ends every run of falls

    int32_t s = e;
    const double start = yieldStartPercent * static_cast<double>(FB[pm]) * 0.01;
    // Only every second sample is tested. If none reaches the start force, s stays at the end of
    // the straight part.
    for (int32_t j = 1; j < nB && j + 5 <= nA; j += 2) {
        if (FB[j] >= start) {
            s = j;
            break;
        }
    }
    // The threshold is brought to the unit of the forces: 50 N becomes 0.05 on a curve in kN.
    const float thr = static_cast<float>(curMaxLoad > 5 ? reHThreshold * 0.001 : reHThreshold);
    const int32_t end = std::min(pm, nB);
    while (s < end) {
        if (dB[s] < 0) {
            double sum = 0;
            // Adds up the unbroken fall that begins at s. A single rising or level step ends it,
            // so a slow drop counts in full only while it is uninterrupted.
            for (int32_t k = s; k < nB && dB[k] < 0; ++k)
                sum += dB[k];
            if (std::fabs(sum) > thr) {
                // The first fall that is deep enough decides the search. If it starts at 99 % of
                // the maximum or higher, the result is no upper yield, and later falls are not
                // tried.
                if (FB[s] < 0.99 * FB[pm])
                    result = {true, s};
                return result;
            }
        }
        ++s;
    }
    return result;
}

namespace {

// Force step into the next sample; 0 after the last.
float ForceStep(const CURVEDATA &curve, int32_t i)
{
    return i + 1 < curve.nCount ? curve.pLoad[i + 1] - curve.pLoad[i] : 0.0f;
}

} // namespace

PointFound FindFirstMinimumAfter(int32_t h, CURVEDATA curve)
{
    const int32_t n = curve.nCount;
    if (h < 0 || h + 1 >= n)
        return {};
    int32_t i = h + 1;
    // Moves on while the force rises into i or falls out of it. For forces 10, 8, 7, 9 and h = 0
    // it passes index 1 and stops at 2, where 7 is below 10.
    while (ForceStep(curve, i - 1) > 0 || ForceStep(curve, i) < 0) {
        if (i + 1 >= n)
            return {}; // the curve ends before the force settles
        ++i;
    }
    if (curve.pLoad[i] < curve.pLoad[h])
        return {true, i};
    return {};
}

PointFound FindPeL(int32_t h, CURVEDATA curve)
{
    if (h < 0 || h >= curve.nCount)
        return {};
    const PointFound first = FindFirstMinimumAfter(h, curve);
    const int32_t m = first.found ? first.index : h;
    const int32_t pm = FindPm(curve);
    const float *F = curve.pLoad;
    // The minimum starts from F[h], not from the force at m, so a later minimum below F[h] is
    // taken even if it is higher than the first one.
    float minF = F[h];
    for (int32_t k = m + 2; k < pm; ++k)
        minF = std::min(minF, F[k]);
    for (int32_t k = m + 2; k < pm; ++k)
        if (F[k] == minF && ForceStep(curve, k - 1) < 0 && ForceStep(curve, k) >= 0)
            return {true, k};
    // Without a later minimum the first one stands, or h itself when there was none; found is true
    // in both cases.
    return {true, m};
}

PointFound FindPe(int32_t h, int32_t l, CURVEDATA curve)
{
    const int32_t n = curve.nCount;
    if (h < 0 || h >= n)
        return {false, l};
    const float *F = curve.pLoad;
    const int32_t pm = FindPm(curve);
    // The scan covers at most 30 % of the samples after h. Stopping before n - 1 also keeps the
    // read of F[i + 1] inside the curve.
    const int32_t limit = std::min(static_cast<int32_t>(h + 0.3 * n), n - 1);
    auto localMinimum = [F](int32_t i) { return F[i] < F[i - 1] && F[i] <= F[i + 1]; };
    // The sample before PeH is read, so the scan starts at 1 at the earliest.
    int32_t i = std::max(h, 1);
    while (i < limit) {
        if (!localMinimum(i)) {
            ++i;
            continue;
        }
        int32_t next = -1;
        for (int32_t j = i + 1; j < limit; ++j) {
            if (F[j] > 1.06 * F[h]) {
                // The point lies a fifth of the way from the last minimum to the sample where the
                // force exceeds 1.06 × F[h]: a minimum at 200 and a crossing at 300 give 220. It
                // counts only if its force is below 95 % of the maximum.
                const int32_t result = static_cast<int32_t>(i + 0.2 * (j - i));
                if (0.95 * F[pm] > F[result])
                    return {true, result};
                return {false, -1};
            }
            if (localMinimum(j)) {
                next = j;
                break;
            }
        }
        if (next < 0)
            break; // no later minimum and no strain hardening within reach
        i = next;
    }
    return {false, l};
}

CharacterPointAnalysis::CharacterPointAnalysis(CURVEDATA stored, CURVEDATA processed, float rpRatio,
                                               float rtRatio)
    : RawCurve(CopyOfCurve(stored)), ProcessedCurve(CopyOfCurve(processed)), fRpRatio(rpRatio),
      fRtRatio(rtRatio)
{
}
