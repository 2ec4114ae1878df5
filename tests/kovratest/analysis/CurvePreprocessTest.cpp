#include "kovratest/analysis/CurvePreprocess.h"
#include "kovratest/analysis/DeformationRepair.h"

#include "CurveSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace {

SampleCurve Ramp(int n)
{
    SampleCurve c(n);
    for (int i = 0; i < n; ++i) {
        c.F[i] = static_cast<float>(i);
        c.D[i] = 0.1f * i;
        c.S[i] = 0.2f * i;
    }
    return c;
}

} // namespace

TEST(CurvePreprocessTest, SpikeAboveFivePercentRemovedSmallerKept)
{
    // 200 samples of a 1 N/sample ramp: Fm 199, threshold 5 × 199 / 200.
    struct Case
    {
        float spike;
        float after;
    } cases[] = {{20, 100}, {8, 108}}; // 20 > 5 % of Fm: the straight line; 8: kept
    for (const Case &k : cases) {
        SampleCurve c = Ramp(200);
        c.F[100] += k.spike;
        const OwnedCurve out = SmoothForceSpikes(c.view());
        EXPECT_EQ(out.load()[100], k.after) << k.spike;
        for (int i = 0; i < 200; ++i) {
            if (i != 100) {
                EXPECT_EQ(out.load()[i], static_cast<float>(i)) << i;
            }
        }
        EXPECT_EQ(Channel(out, &OwnedCurve::defor), c.D);
        EXPECT_EQ(Channel(out, &OwnedCurve::stroke), c.S);
        EXPECT_EQ(c.F[100], 100 + k.spike) << "input unchanged";
    }
}

TEST(CurvePreprocessTest, SpikesNeedFiftySamples)
{
    SampleCurve c = Ramp(49);
    c.F[25] += 20;
    EXPECT_EQ(Channel(SmoothForceSpikes(c.view()), &OwnedCurve::load), c.F);
}

TEST(CurvePreprocessTest, JumpPairFlattened)
{
    // 400 samples: a look-ahead of 0.5 % = 2 samples. Out by 30 N at 201, back at 203.
    SampleCurve c = Ramp(400);
    c.F[201] += 30;
    c.F[202] += 30;
    const OwnedCurve out = SmoothForceJumps(c.view());
    for (int i = 0; i < 400; ++i)
        EXPECT_EQ(out.load()[i], static_cast<float>(i)) << i;
    // Under 200 samples the look-ahead is empty.
    SampleCurve shortCurve = Ramp(199);
    shortCurve.F[101] += 30;
    shortCurve.F[102] += 30;
    EXPECT_EQ(Channel(SmoothForceJumps(shortCurve.view()), &OwnedCurve::load), shortCurve.F);
}

TEST(CurvePreprocessTest, SlipMeanWindowForAThousandSamples)
{
    // 1000 × 0.02f is just below 20 in double: 19, halved 9 (not 10 as a
    // single-precision product would give).
    EXPECT_EQ(SlipMeanHalfWidth(1000), 9);
    EXPECT_EQ(SlipMeanHalfWidth(100), 0);
    EXPECT_EQ(SlipMeanHalfWidth(101), 1);
    EXPECT_EQ(SlipMeanHalfWidth(30000), 299);
}

TEST(CurvePreprocessTest, SlipMeanImpulseResponse)
{
    SampleCurve c(1000);
    c.F[500] = 1;
    const OwnedCurve out = SlipMean(c.view());
    double sum = 1;
    for (int k = 1; k <= 9; ++k)
        sum += 2 * std::exp(-0.4 * k);
    // Nothing before the window reaches the impulse.
    for (int i = 0; i < 491; ++i)
        ASSERT_EQ(out.load()[i], 0) << i;
    // 491 sees it at the window's far end; 492 also sees 491's smoothed value
    // one sample back (in place), and the impulse at offset +8.
    const double r491 = std::exp(-3.6) / sum;
    EXPECT_NEAR(out.load()[491], r491, 1e-8);
    EXPECT_NEAR(out.load()[492], std::exp(-0.4) / sum * r491 + std::exp(-3.2) / sum, 1e-8);
    EXPECT_GT(out.load()[500], out.load()[499]);
    EXPECT_GT(out.load()[500], out.load()[501]);
}

TEST(CurvePreprocessTest, SlipMeanKeepsTheHeadAndRenormalisesTheTail)
{
    SampleCurve c(1000);
    for (int i = 0; i < 1000; ++i)
        c.F[i] = 5 + ((i < 9) ? 0.25f * i : 0.0f);
    const OwnedCurve out = SlipMean(c.view());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(out.load()[i], c.F[i]) << "head " << i;
    // A constant stays constant to the last sample: the shortened windows'
    // weights add up to 1 again.
    for (int i = 980; i < 1000; ++i)
        EXPECT_NEAR(out.load()[i], 5.0f, 2e-5) << i;
    SampleCurve shortCurve = Ramp(100);
    shortCurve.F[50] = 80;
    EXPECT_EQ(Channel(SlipMean(shortCurve.view()), &OwnedCurve::load), shortCurve.F);
}

namespace {

// The moving mean as defined: every window summed on its own with
// WeightedSum, in place; the last h samples by a window shortened to the
// samples that exist, its weights renormalised.
std::vector<float> SlipMeanByDefinition(std::vector<float> R)
{
    const int32_t n = static_cast<int32_t>(R.size());
    const int32_t h = SlipMeanHalfWidth(n);
    if (h < 1 || n < 2 * h + 1)
        return R;
    const int32_t width = 2 * h + 1;
    const SlipMeanWindow window = SlipMeanWeights(h);
    for (int32_t i = h; i <= n - h - 1; ++i)
        R[i] = WeightedSum(R.data() + i - h, window.weight.data(), width);
    float removed = 0;
    std::vector<float> samples(width), weights(width);
    for (int32_t i = n - h; i < n; ++i) {
        const int32_t q = i - (n - h);
        removed = removed + window.decay[h - q];
        for (int32_t k = 0; k < width; ++k) {
            samples[k] = i - h + k < n ? R[i - h + k] : 0.0f;
            weights[k] =
                k < width - (q + 1) ? window.weight[k] * window.divisor / (window.divisor - removed) : 0.0f;
        }
        R[i] = WeightedSum(samples.data(), weights.data(), width);
    }
    return R;
}

// Deterministic noise in [-1, 1).
struct SlipMeanNoise
{
    uint32_t state = 12345;
    float operator()()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

// A tension curve of 30000 samples: elastic rise, yield plateau, hardening,
// necking and the break, with noise.
float TensionForce(SlipMeanNoise &noise, int32_t i)
{
    const float x = i / 30000.0f;
    float f = x < 0.1f ? 4000 * x : (x < 0.2f ? 400 + 5 * noise() : 400 + 300 * std::sqrt(x - 0.2f));
    if (x > 0.9f)
        f *= 1 - 5 * (x - 0.9f);
    if (x > 0.98f)
        f = 0.5f * noise();
    return f + 0.05f * noise();
}

} // namespace

TEST(CurvePreprocessTest, SlipMeanBitIdenticalToTheDefinition)
{
    SlipMeanNoise noise;
    struct Case
    {
        const char *name;
        int32_t n;
        std::function<float(int32_t)> force;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"tension", 30000, [&](int32_t i) { return TensionForce(noise, i); }},
        // A long zero start: sums of zeros, then of products on subnormal weights.
        {"zero start", 12345, [&](int32_t i) { return i < 3000 ? 0.0f : (i - 3000) * 0.01f + noise(); }},
        {"around zero", 5000, [&](int32_t i) { return 100 * std::sin(i * 0.01f) + noise(); }},
        {"huge range", 8000,
         [&](int32_t i) { return (i / 500) % 2 ? 1e30f * noise() : 1e-30f * noise(); }},
        {"subnormal samples", 3000, [&](int32_t i) { return 1e-40f * (i % 7) - 3e-41f; }},
        // Powers of two just above and below: where the float spacing halves.
        {"power of two", 6000, [&](int32_t i) { return i % 3 ? 1024.0f : 1024.0f - 6.1035156e-05f * (i % 5); }},
        {"one sample", 1000, [&](int32_t i) { return i == 500 ? 1.0f : 0.0f; }},
        {"narrow window", 101, [&](int32_t i) { return noise() * i; }},
        {"NaN", 4000, [&](int32_t i) { return i == 2500 ? nan : 50 + noise(); }},
        {"infinite", 4000, [&](int32_t i) { return i == 1500 ? -inf : 50 + noise(); }},
    };
    for (const Case &c : cases) {
        SampleCurve curve(c.n);
        for (int32_t i = 0; i < c.n; ++i)
            curve.F[i] = c.force(i);
        const std::vector<float> expected = SlipMeanByDefinition(curve.F);
        const std::vector<float> got = Channel(SlipMean(curve.view()), &OwnedCurve::load);
        ASSERT_EQ(got.size(), expected.size()) << c.name;
        int32_t differing = 0, firstDiffering = -1;
        for (int32_t i = 0; i < c.n - SlipMeanHalfWidth(c.n); ++i) {
            const bool same = (std::isnan(got[i]) && std::isnan(expected[i])) ||
                              std::memcmp(&got[i], &expected[i], sizeof(float)) == 0;
            if (!same && differing++ == 0)
                firstDiffering = i;
        }
        EXPECT_EQ(differing, 0) << c.name << ", first at " << firstDiffering;
    }
}

#if defined(__x86_64__) || defined(__i386__)
TEST(CurvePreprocessTest, SlipMeanOfALongCurveOperatesOnNoSubnormalAndKeepsEveryBit)
{
    // From about 21600 samples on (h 215) the window's far weights
    // e^(-0.4k) / sum lie below the normal single range; each operation on
    // such a number takes a slow path on many processors.
    constexpr unsigned flushToZero = 0x8000, denormalsAreZero = 0x0040, flags = 0x003f, denormalFlag = 0x0002;
    struct Modes
    {
        const unsigned saved = _mm_getcsr();
        ~Modes() { _mm_setcsr(saved); }
    } modes;
    const unsigned plain = modes.saved & ~(flushToZero | denormalsAreZero | flags);
    _mm_setcsr(plain);

    SlipMeanNoise noise;
    struct Case
    {
        const char *name;
        int32_t n;
        std::function<float(int32_t)> force;
        bool flushedThroughout; // else some windows are summed in the plain arithmetic
    };
    const Case cases[] = {
        {"tension", 30000, [&](int32_t i) { return TensionForce(noise, i); }, true},
        {"around zero", 21600, [&](int32_t i) { return 100 * std::sin(i * 0.01f) + noise(); }, true},
        // Before the rise, windows of nothing but products on the far weights.
        {"zero start", 30000, [&](int32_t i) { return i < 3000 ? 0.0f : (i - 3000) * 0.01f + noise(); },
         false},
        {"huge range", 30000, [&](int32_t i) { return (i / 500) % 2 ? 1e30f * noise() : 1e-30f * noise(); },
         false},
        // An imported text can hold subnormal samples.
        {"subnormal samples", 30000,
         [&](int32_t i) { return i < 10000 ? 1e-40f * (i % 7) - 3e-41f : 50 + noise(); }, false},
    };
    for (const Case &c : cases) {
        SampleCurve curve(c.n);
        for (int32_t i = 0; i < c.n; ++i)
            curve.F[i] = c.force(i);
        const std::vector<float> expected = SlipMeanByDefinition(curve.F);
        _mm_setcsr(plain);
        const std::vector<float> got = Channel(SlipMean(curve.view()), &OwnedCurve::load);
        const unsigned after = _mm_getcsr();
        if (c.flushedThroughout) {
            EXPECT_EQ(after & denormalFlag, 0u) << c.name << ": an operation on a subnormal number";
        }
        EXPECT_EQ(after & ~flags, plain & ~flags) << c.name << ": the modes are put back";
        ASSERT_EQ(got.size(), expected.size()) << c.name;
        int32_t differing = 0, firstDiffering = -1;
        for (int32_t i = 0; i < c.n; ++i) {
            if (std::memcmp(&got[i], &expected[i], sizeof(float)) != 0 && differing++ == 0)
                firstDiffering = i;
        }
        EXPECT_EQ(differing, 0) << c.name << ", first at " << firstDiffering;
    }
}
#endif

TEST(CurvePreprocessTest, WeightedSumRoundsEveryStepToSingle)
{
    // 1 + 2^-24 is lost in single precision step by step, kept by a wider sum.
    const float window[] = {1.0f, 5.9604645e-08f, 5.9604645e-08f};
    const float weights[] = {1, 1, 1};
    EXPECT_EQ(WeightedSum(window, weights, 3), 1.0f);
    EXPECT_NE(static_cast<float>(1.0 + 5.9604645e-08 + 5.9604645e-08), 1.0f);
}

TEST(DeformationRepairTest, FallBackRefilledNeverRecoveredKept)
{
    SampleCurve c = Ramp(100);
    for (int i = 50; i <= 54; ++i)
        c.D[i] = 4.0f; // falls back below 4.9 mm and recovers at 55
    for (int i = 90; i < 100; ++i)
        c.D[i] = 3.0f; // never recovers
    const OwnedCurve out = RepairDeformation(c.view());
    for (int i = 50; i <= 54; ++i)
        EXPECT_NEAR(out.defor()[i], 0.1 * i, 1e-5) << i;
    for (int i = 90; i < 100; ++i)
        EXPECT_EQ(out.defor()[i], 3.0f) << i;
    EXPECT_EQ(Channel(out, &OwnedCurve::load), c.F);
    EXPECT_EQ(c.D[50], 4.0f) << "input unchanged";
}

TEST(DeformationRepairTest, EqualAnchorForcesTakeTheLaterDeformation)
{
    SampleCurve c = Ramp(100);
    for (int i = 40; i <= 60; ++i)
        c.F[i] = 40.0f + (i - 40) * 0.00001f; // force stands still
    for (int i = 45; i <= 49; ++i)
        c.D[i] = 3.0f;
    FillDeformationDrops(c.view());
    for (int i = 45; i <= 49; ++i)
        EXPECT_EQ(c.D[i], c.D[50]) << i;
}

TEST(DeformationRepairTest, LittleDeformationPassesUnchanged)
{
    SampleCurve c = Ramp(200);
    for (int i = 0; i < 200; ++i)
        c.D[i] = i < 2 ? 0.5f : 0.005f; // 2 of 200 samples at 0.01 or more: 1 %
    EXPECT_FALSE(HasDeformation(c.view()));
    EXPECT_EQ(Channel(RepairDeformation(c.view()), &OwnedCurve::defor), c.D);
    c.D[2] = 0.5f; // 3 of 200
    EXPECT_TRUE(HasDeformation(c.view()));
}

TEST(DeformationRepairTest, SpanNeedsMoreThanFivePercentOfTheLargestForce)
{
    struct Case
    {
        float endForce;
        bool changed;
    } cases[] = {{55, false}, {55.5f, true}}; // F[c] = 100: 5 N exactly is not enough
    for (const Case &k : cases) {
        SampleCurve c(20);
        for (int i = 0; i < 20; ++i) {
            c.F[i] = 50 + (k.endForce - 50) * i / 10.0f;
            c.D[i] = 2;
        }
        c.F[19] = 100;
        c.D[10] = 3;
        const bool changed = InterpolateDeformationSpan(c.view(), 0, 10, 19);
        EXPECT_EQ(changed, k.changed);
        EXPECT_NEAR(c.D[5], k.changed ? 2.5 : 2.0, 1e-6);
    }
}

TEST(CurvePreprocessTest, SlipMeanMiddleIsTheWeightedSumOfEachWindowBitForBit)
{
    // Reference: every window of the middle summed by WeightedSum, in place.
    for (int n : {101, 150, 250, 3000}) {
        SampleCurve c(n);
        uint32_t noise = 7;
        for (int i = 0; i < n; ++i) {
            noise = noise * 1664525u + 1013904223u;
            c.F[i] = 0.37f * i + static_cast<float>(noise >> 8) * 1e-7f;
        }
        const int h = SlipMeanHalfWidth(n);
        float tails = 0;
        for (int k = 1; k <= h; ++k)
            tails = tails + static_cast<float>(std::exp(-0.4 * k));
        const float sum = 1 + 2 * tails;
        std::vector<float> w(2 * h + 1);
        for (int k = 0; k <= h; ++k)
            w[h + k] = w[h - k] = static_cast<float>(std::exp(-0.4 * k)) / sum;
        std::vector<float> R = c.F;
        for (int i = h; i <= n - h - 1; ++i)
            R[i] = WeightedSum(R.data() + i - h, w.data(), 2 * h + 1);
        const OwnedCurve out = SlipMean(c.view());
        for (int i = 0; i <= n - h - 1; ++i)
            ASSERT_EQ(out.load()[i], R[i]) << "n " << n << " at " << i;
    }
}

TEST(DeformationRepairTest, StepAngleWindowsAgreeWithTheAngleInDegrees)
{
    // Steps all round the circle, densest at the window edges (±10°, 80°,
    // 100°, −30°, −150°) down to a millionth of a degree either side, and
    // the two normalised steps too small to count: each window as the angle
    // in degrees, rounded to a float, decides it.
    const double Fc = 350.0, Dmax = 12.5;
    const double degree = std::acos(-1.0) / 180;
    std::vector<double> angles;
    for (double a = -179.75; a < 180; a += 0.5)
        angles.push_back(a);
    for (double edge : {-150.0, -30.0, -10.0, 10.0, 80.0, 100.0})
        for (double off : {0.0, 1e-9, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 0.01})
            for (double sign : {-1.0, 1.0})
                angles.push_back(edge + sign * off);
    int checked = 0;
    for (double length : {1e-3, 0.7, 40.0})
        for (double a : angles) {
            const double dF = length * std::sin(a * degree) * Fc;
            const double dD = length * std::cos(a * degree) * Dmax;
            double y = dF / Fc, x = dD / Dmax;
            float alpha = static_cast<float>(std::atan2(y, x) * 180 / std::acos(-1.0));
            if (std::fabs(y) < 0.00001)
                alpha = 0;
            else if (std::fabs(x) < 0.00001)
                alpha = 90;
            const StepWindows w = StepAngleWindows(dF, dD, Fc, Dmax);
            ASSERT_EQ(w.flat, std::fabs(alpha) <= 10) << a << " " << length;
            ASSERT_EQ(w.upright, std::fabs(alpha - 90) <= 10) << a << " " << length;
            ASSERT_EQ(w.falling, std::fabs(alpha + 90) <= 60) << a << " " << length;
            ++checked;
        }
    EXPECT_EQ(checked, 3 * int(angles.size()));
    // Tiny steps: no force change is 0°, no deformation change 90°.
    EXPECT_TRUE(StepAngleWindows(0.001, -3.0, Fc, Dmax).flat);
    EXPECT_TRUE(StepAngleWindows(-20.0, 0.0001, Fc, Dmax).upright);
}
