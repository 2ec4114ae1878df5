/*
 * Repairs the deformation channel on a copy of the curve, with the force as guide: doubtful
 * samples are replaced by values linear in force between two kept samples. A curve with almost no
 * deformation is returned as copied. Drops below the running maximum are filled first; that scan
 * also yields the largest deformation and the index of the peak force, which the stall pass needs
 * to normalise its step angles. Both passes write only behind the sample they are looking at, so
 * they never reread their own output ahead.
 */
#include "kovratest/analysis/DeformationRepair.h"

#include "platform/VectorState.h"

#include <cmath>
#include <numbers>

OwnedCurve RepairDeformation(CURVEDATA curve)
{
    ClearUpperVectorState(); // see VectorState.h: the loops below are plain SSE
    OwnedCurve W = CopyOfCurve(curve);
    if (HasDeformation(W.curve())) {
        const DropFill fill = FillDeformationDrops(W.curve());
        RepairDeformationStalls(W.curve(), fill.c, fill.Dmax);
    }
    return W;
}

// Counts the samples of about 0.01 or more in magnitude and asks for more than 1% of them: of 1000
// samples 10 are not enough, 11 are.
bool HasDeformation(CURVEDATA curve)
{
    const int32_t n = curve.nCount;
    if (n <= 0)
        return false;
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i)
        if (std::trunc(static_cast<double>(curve.pDefor[i]) * 100) != 0)
            ++count;
    return static_cast<float>(static_cast<double>(count) / n) > 0.01;
}

// A drop is filled only once the deformation exceeds the earlier maximum; merely reaching it again
// leaves the drop open, and one still open at the end stays as it is. For 0, 2, 1, 1, 3 the drop
// opens at index 2 and index 4 closes it, so indices 2 and 3 are rewritten.
DropFill FillDeformationDrops(CURVEDATA curve)
{
    DropFill fill;
    const int32_t n = curve.nCount;
    if (n <= 0)
        return fill;
    const float *F = curve.pLoad;
    const float *D = curve.pDefor;
    // 0 means no open drop; the scan starts at 1, so no drop can begin there.
    int32_t drop = 0;
    fill.Dmax = D[0];
    float maxF = F[0];
    for (int32_t i = 1; i < n; ++i) {
        if (D[i] < fill.Dmax) {
            if (drop == 0)
                drop = i;
        } else if (D[i] > fill.Dmax) {
            fill.Dmax = D[i];
            if (drop != 0) {
                InterpolateDeformation(curve, drop, i);
                drop = 0;
            }
        }
        // With equal peaks the last one wins.
        if (F[i] >= maxF) {
            maxF = F[i];
            fill.c = i;
        }
    }
    return fill;
}

// Rewrites a to b - 1 from the anchors a - 1 and b: force 10 to 20 with deformation 2 to 3 gives
// 2.4 at force 14.
void InterpolateDeformation(CURVEDATA curve, int32_t a, int32_t b)
{
    if (a < 1 || b >= curve.nCount)
        return;
    const float *F = curve.pLoad;
    float *D = curve.pDefor;
    const double f0 = F[a - 1], d0 = D[a - 1];
    const double df = F[b] - f0;
    for (int32_t k = a; k < b; ++k) {
        // Nearly equal anchor forces would blow up the slope, so the run takes the right anchor's
        // value.
        if (std::fabs(df) < 0.001)
            D[k] = D[b];
        else
            D[k] = static_cast<float>(d0 + (D[b] - d0) / df * (F[k] - f0));
    }
}

// Here a and b are both anchors and only the samples between them change. Returns false with
// nothing written when the force between them changes by 5% of F[c] or less, as with 40 to 44
// against 100.
bool InterpolateDeformationSpan(CURVEDATA curve, int32_t a, int32_t b, int32_t c)
{
    const int32_t n = curve.nCount;
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n)
        return false;
    const float *F = curve.pLoad;
    float *D = curve.pDefor;
    if (F[c] == 0)
        return false;
    const double df = static_cast<double>(F[b]) - F[a];
    if (std::fabs(df / F[c]) <= 0.05)
        return false;
    const double f0 = F[a], d0 = D[a], dd = static_cast<double>(D[b]) - d0;
    for (int32_t k = a + 1; k < b; ++k)
        D[k] = static_cast<float>(d0 + dd / df * (F[k] - f0));
    return true;
}

namespace {

constexpr double Degrees = 180 / std::numbers::pi;

// Angle of a force–deformation step, both normalised: 0 when the force does
// not move, 90 when only the deformation stands still.
float StepAngle(double dF, double dD, double Fc, double Dmax)
{
    if (std::fabs(dF / Fc) < 0.00001)
        return 0;
    // This holds whichever way the force moves, so a falling force gives 90 here too.
    if (std::fabs(dD / Dmax) < 0.00001)
        return 90;
    return static_cast<float>(std::atan2(dF / Fc, dD / Dmax) * Degrees);
}

} // namespace

// Sorts a step into flat (within 10° of 0), upright (within 10° of 90) or falling (within 60° of
// −90), with no arctangent unless it lies close to an edge. For y = 0.01 and x = 0.1, about 5.7°,
// the step is above −10 and not above 10, hence flat.
StepWindows StepAngleWindows(double dF, double dD, double Fc, double Dmax)
{
    const double y = dF / Fc, x = dD / Dmax;
    if (std::fabs(y) < 0.00001)
        return {true, false, false}; // 0°
    if (std::fabs(x) < 0.00001)
        return {false, true, false}; // 90°
    // Which side of the window edge β the angle lies on is the sign of
    // sin(α − β) = y cos β − x sin β, valid while α − β stays within ±180°,
    // which the quadrant checks below ensure. Within a hair of an edge
    // (1e-6 of the step's length, far beyond the rounding of either way)
    // the angle is taken as it is computed.
    const double margin = 1e-6 * (std::fabs(x) + std::fabs(y));
    bool undecided = false;
    struct Edge
    {
        double cos, sin;
    };
    // Static, so the sines and cosines are computed once and not for each sample.
    static const auto edge = [](double degrees) { return Edge{std::cos(degrees / Degrees), std::sin(degrees / Degrees)}; };
    static const Edge minus10 = edge(-10), plus10 = edge(10), plus80 = edge(80), plus100 = edge(100),
                      minus150 = edge(-150), minus30 = edge(-30);
    auto above = [&](const Edge &e) {
        const double v = y * e.cos - x * e.sin;
        undecided |= std::fabs(v) <= margin;
        return v > 0;
    };
    StepWindows w;
    if (x > 0)
        w.flat = above(minus10) && !above(plus10);
    if (y > 0)
        w.upright = above(plus80) && !above(plus100);
    else
        w.falling = above(minus150) && !above(minus30);
    if (!undecided)
        return w;
    const float a = StepAngle(dF, dD, Fc, Dmax);
    return {std::fabs(a) <= 10, std::fabs(a - 90) <= 10, std::fabs(a + 90) <= 60};
}

// A flat step opens a span at r, a steep one sets the mark o, and the next flat step closes the
// span, redrawing the deformation inside it if that grew by more than 5% of Dmax. A force hold at
// 40 to 80% of the peak is handled apart.
void RepairDeformationStalls(CURVEDATA curve, int32_t c, float Dmax)
{
    const int32_t n = curve.nCount;
    if (c < 0 || c >= n)
        return;
    const float *F = curve.pLoad;
    float *D = curve.pDefor;
    const float *T = curve.pTime;
    const double Fc = F[c];
    // Both normalise every angle and ratio; without them nothing can be judged.
    if (Fc == 0 || Dmax == 0)
        return;
    const double tolD = 0.05 * Dmax;
    // Fewer than 20 samples give 0, which leaves no previous sample for the first step.
    const int32_t i0 = static_cast<int32_t>(0.05 * n);
    if (i0 < 1)
        return;

    // In both, 0 stands for none.
    int32_t r = 0, o = 0;
    bool held = false, resumed = false;
    float Fpk = F[0];
    int32_t ipk = 0;
    float fp = F[i0 - 1], dp = D[i0 - 1], tp = T[i0 - 1];

    // Stops early because the angles over the next three samples read i + 3.
    for (int32_t i = i0; i < n - 3; ++i) {
        if (D[i] / Dmax < 0.001 || F[i] / Fc > 0.999999999998) {
            // The continue also skips the update at the loop's end, so the next step is measured
            // from the last sample that passed this test.
            r = 0;
            o = 0;
            continue;
        }
        // The angles in degrees: α1 the step from the previous sample, α3 the
        // step over the next three (both normalised), α2 and α4 the same steps
        // of force over time. Each is taken only where a branch asks for it.
        const StepWindows a1 =
            StepAngleWindows(static_cast<double>(F[i]) - fp, static_cast<double>(D[i]) - dp, Fc, Dmax);
        auto a2 = [&] {
            return static_cast<float>(
                std::atan2(static_cast<double>(F[i]) - fp, static_cast<double>(T[i]) - tp) * Degrees);
        };
        auto a3 = [&] {
            return StepAngle(static_cast<double>(F[i + 3]) - F[i], static_cast<double>(D[i + 3]) - D[i], Fc,
                             Dmax);
        };
        auto a4 = [&] {
            return static_cast<float>(
                std::atan2(static_cast<double>(F[i + 3]) - F[i], static_cast<double>(T[i + 3]) - T[i]) *
                Degrees);
        };
        if (a1.flat) {
            if (r == 0 && !held) {
                r = i - 1;
            } else if (o != 0) {
                const double share = F[i] / Fc;
                // A hold needs a force nearly constant in time, both in this step and over the
                // next three samples; 5° is a slope of about 0.087 in the curve's own units.
                if (share > 0.4 && share < 0.8 && std::fabs(a2()) < 5 && std::fabs(a4()) <= 5 && !resumed) {
                    if (ipk - 3 >= 0 && D[ipk - 3] - D[r] > tolD)
                        InterpolateDeformationSpan(curve, r, ipk - 3, c);
                    r = i - 1;
                    o = 0;
                    // Freezes Fpk and ipk, so that the end of the hold is judged against the peak
                    // before it.
                    held = true;
                } else {
                    // The span ends just before the flat step that closes it; the earlier mark
                    // only told that a steep stretch had occurred.
                    o = i - 1;
                    if (D[o] - D[r] > tolD) {
                        if (InterpolateDeformationSpan(curve, r, o, c))
                            r = i - 1;
                        else if (std::fabs((F[o] - F[r]) / Fc) > 0.2)
                            r = i - 5 > 0 ? i - 5 : 0;
                    }
                    o = 0;
                }
            }
        } else if (a1.upright && i < c && std::fabs(a3() - 90) <= 10) {
            if (r != 0 && o == 0) {
                if (held) {
                    // The hold ends once the force is more than 1% above the frozen peak, beyond
                    // 505 for a peak of 500. From then on resumed keeps later plateaus from being
                    // taken as holds.
                    if (Fpk != 0 && (F[i] - Fpk) / Fpk > 0.01) {
                        held = false;
                        resumed = true;
                        r = 0;
                    }
                } else {
                    o = i - 1;
                }
            }
        } else if (a1.falling && i > c && std::fabs(a3() + 90) <= 60) {
            if (r != 0 && o == 0)
                o = i - 1;
        }
        // Placed after the branches, so the step that ends a hold already raises the peak.
        if (F[i] >= Fpk && !held) {
            Fpk = F[i];
            ipk = i;
        }
        fp = F[i];
        dp = D[i];
        tp = T[i];
    }
}
