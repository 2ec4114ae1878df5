#include "kovratest/analysis/PointSearch.h"
#include "kovratest/analysis/CurvePreprocess.h"
#include "kovratest/analysis/DeformationRepair.h"

#include "CurveSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Forces in N, 100 samples: a straight rise of 10 N per sample to 400 N at
// sample 40, a drop of `drop` N, a yield plateau with a first (transient)
// minimum and a lower one at 45, strain hardening from 48 to Fm = 600 N at 90,
// then the fall to fracture.
SampleCurve YieldCurve(float drop = 30)
{
    SampleCurve c(100);
    for (int i = 0; i <= 40; ++i)
        c.F[i] = 10.0f * i;
    const float plateau[] = {400 - drop, 375, 372, 378, 365, 372, 380, 385, 395, 410, 425};
    for (int i = 41; i <= 51; ++i)
        c.F[i] = plateau[i - 41];
    for (int i = 52; i <= 90; ++i)
        c.F[i] = 425.0f + (i - 51) * 175.0f / 39.0f;
    for (int i = 91; i < 100; ++i)
        c.F[i] = 600.0f - (i - 90) * 50.0f;
    for (int i = 0; i < 100; ++i)
        c.D[i] = 0.05f * i;
    return c;
}

constexpr int32_t YieldStart = 45;
constexpr double Threshold = 20; // N
constexpr double NewtonSensor = 5;

} // namespace

TEST(PointSearchTest, FindPmTakesTheFirstMaximum)
{
    SampleCurve c({1, 5, 3, 5, 2}, {});
    EXPECT_EQ(FindPm(c.view()), 1);
    SampleCurve empty;
    EXPECT_EQ(FindPm(empty.view()), 0);
}

TEST(PointSearchTest, FindForceFractionExactOrNeighbour)
{
    SampleCurve c({0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, {});
    struct Case
    {
        float x;
        Neighbour side;
        int32_t index;
    } cases[] = {
        {0.5f, Neighbour::Lower, 5},  {0.5f, Neighbour::Upper, 5},  // exact at the first look
        {0.2f, Neighbour::Upper, 2},  {0.2f, Neighbour::Lower, 2},  // exact after narrowing
        {0.35f, Neighbour::Lower, 3}, {0.35f, Neighbour::Upper, 4}, // no match: narrowed to 3..4
        {0.4f, Neighbour::Lower, 3},  {0.4f, Neighbour::Upper, 4},  // 40 at 4 is never looked at
        {1.0f, Neighbour::Lower, 9},  {1.0f, Neighbour::Upper, 10},
    };
    for (const Case &k : cases)
        EXPECT_EQ(FindForceFraction(c.view(), 10, k.x, k.side), k.index) << k.x;
    EXPECT_EQ(FindForceFraction(c.view(), 11, 0.4f, Neighbour::Lower), 0) << "k outside the curve";
}

TEST(PointSearchTest, FindForceFractionComparesTheSinglePrecisionTarget)
{
    // 0.1f × 3 rounded to single is 0.3f's neighbour 0.30000001f: an exact
    // match only when the product is taken in single precision.
    SampleCurve c({0, 0.30000001f, 3}, {});
    EXPECT_EQ(FindForceFraction(c.view(), 2, 0.1f, Neighbour::Lower), 1);
}

TEST(PointSearchTest, FitLeastSquares)
{
    const float x[] = {0, 1, 2, 3};
    const float y[] = {2, 5, 8, 11};
    const LineFit line = FitLeastSquares(x, y, 4);
    EXPECT_TRUE(line.ok);
    EXPECT_FLOAT_EQ(line.a, 2);
    EXPECT_FLOAT_EQ(line.b, 3);
    EXPECT_FALSE(FitLeastSquares(x, y, 1).ok);
    const float same[] = {1, 1, 1};
    const LineFit vertical = FitLeastSquares(same, y, 3);
    EXPECT_FALSE(vertical.ok);
    EXPECT_EQ(vertical.b, 0);
}

TEST(PointSearchTest, GrowingLineSettlesOnTheStraightPart)
{
    SampleCurve c = YieldCurve();
    const GrowingLine line = FitGrowingLine(c.view());
    // i40 = 24 (240 N), i20 = 12; five steady windows after the first: e = 30.
    EXPECT_EQ(line.e, 30);
    EXPECT_NEAR(line.b, 100, 1e-3); // 10 N per 0.1 s
    EXPECT_NEAR(line.a, 0, 1e-3);
    // Below the line from 41 on; the sixth sample below it is 46: 46 − 7.
    EXPECT_EQ(FindLinearEnd(c.view()), 39);
}

TEST(PointSearchTest, GrowingLineOverALongRampStaysExact)
{
    // 30000 samples: the carried sums must equal a refit of the same window.
    SampleCurve c(30000);
    for (int i = 0; i < 30000; ++i)
        c.F[i] = 0.5f * i + ((i % 7) - 3) * 0.01f;
    const GrowingLine line = FitGrowingLine(c.view());
    ASSERT_GT(line.e, 0);
    const int32_t pm = FindPm(c.view());
    const int32_t i40 = FindForceFraction(c.view(), pm, 0.4f, Neighbour::Upper);
    const int32_t i20 = FindForceFraction(c.view(), pm, 0.2f, Neighbour::Lower);
    const int32_t s = std::max(i40 - 30, i20);
    const LineFit refit = FitLeastSquares(c.T.data() + s, c.F.data() + s, line.e - i40 + 1);
    EXPECT_EQ(refit.a, line.a);
    EXPECT_EQ(refit.b, line.b);
}

TEST(PointSearchTest, YieldDropGivesPeHPeLAndPe)
{
    SampleCurve c = YieldCurve();
    const PointFound h = FindPeH(c.view(), c.view(), YieldStart, Threshold, NewtonSensor);
    ASSERT_TRUE(h.found);
    EXPECT_EQ(h.index, 40);
    // First minimum 41 (370 N) is transient; the lower yield is the later 365 N.
    const PointFound first = FindFirstMinimumAfter(h.index, c.view());
    EXPECT_TRUE(first.found);
    EXPECT_EQ(first.index, 41);
    const PointFound l = FindPeL(h.index, c.view());
    EXPECT_TRUE(l.found);
    EXPECT_EQ(l.index, 45);
    // Hardening passes 1.06 × 400 N at 51; last minimum 45: 45 + 0.2 × 6.
    const PointFound e = FindPe(h.index, l.index, c.view());
    EXPECT_TRUE(e.found);
    EXPECT_EQ(e.index, 46);
}

TEST(PointSearchTest, DropThresholdIsStrictAndScaledForKiloNewton)
{
    struct Case
    {
        float drop;
        double curMaxLoad;
        bool found;
    } cases[] = {
        {30, 5, true},
        {20, 5, false}, // exactly the threshold does not count
        {21, 5, true},
        {21, 600, true}, // kN: 20 × 0.001 = 0.02 kN; 21 kN certainly exceeds it
    };
    for (const Case &k : cases) {
        SampleCurve c = YieldCurve(k.drop);
        // Keep the plateau from adding a second run of its own after a small drop.
        for (int i = 42; i <= 47; ++i)
            c.F[i] = std::max(c.F[i], c.F[i - 1] + 0.5f);
        const PointFound h = FindPeH(c.view(), c.view(), YieldStart, Threshold, k.curMaxLoad);
        EXPECT_EQ(h.found, k.found) << k.drop << " " << k.curMaxLoad;
    }
    // In kN the threshold is 0.02: a curve scaled to kN with a 0.019 drop has no PeH.
    SampleCurve kn = YieldCurve(19);
    for (int i = 42; i <= 47; ++i)
        kn.F[i] = std::max(kn.F[i], kn.F[i - 1] + 0.5f);
    for (float &f : kn.F)
        f *= 0.001f;
    EXPECT_FALSE(FindPeH(kn.view(), kn.view(), YieldStart, Threshold, 600).found);
}

TEST(PointSearchTest, ContinuousYieldingHasNoYieldPoints)
{
    SampleCurve c(100);
    for (int i = 0; i < 100; ++i)
        c.F[i] = i <= 40 ? 10.0f * i : 400.0f + 200.0f * (1.0f - std::exp(-(i - 40) / 15.0f));
    EXPECT_FALSE(FindPeH(c.view(), c.view(), YieldStart, Threshold, NewtonSensor).found);
    EXPECT_FALSE(FindPeL(-1, c.view()).found);
    const PointFound e = FindPe(-1, -1, c.view());
    EXPECT_FALSE(e.found);
}

TEST(PointSearchTest, DropAtNinetyNinePercentOfFmStopsTheSearch)
{
    // A drop from 597 N (≥ 0.99 × 600) and a later valid one from 580 N: no PeH.
    SampleCurve c(100);
    for (int i = 0; i <= 60; ++i)
        c.F[i] = 9.95f * i;
    const float rest[] = {560, 570, 575, 580, 585, 550, 560, 570, 580, 590, 595, 598, 600};
    for (int i = 61; i <= 73; ++i)
        c.F[i] = rest[i - 61];
    for (int i = 74; i < 100; ++i)
        c.F[i] = 600.0f - (i - 73) * 10.0f;
    ASSERT_EQ(FindPm(c.view()), 73);
    EXPECT_FALSE(FindPeH(c.view(), c.view(), YieldStart, Threshold, NewtonSensor).found);
    // With the rise ending at 570 N the first drop is 10 N and too small to
    // count: the later drop from 585 N is PeH.
    for (int i = 0; i <= 60; ++i)
        c.F[i] = 9.5f * i;
    EXPECT_EQ(FindPeH(c.view(), c.view(), YieldStart, Threshold, NewtonSensor).index, 65);
}

TEST(PointSearchTest, PeRejectedAtNinetyFivePercentOfFm)
{
    // PeH 400 N at 40, minimum at 41, hardening passes 1.06 × 400 at 51 (425 N
    // = Fm): Pe at 41 + 0.2 × 10 = 43, whose 410 N is not below 0.95 × 425.
    SampleCurve c(100);
    for (int i = 0; i <= 40; ++i)
        c.F[i] = 10.0f * i;
    const float rest[] = {380, 405, 410, 412, 414, 416, 418, 419, 420, 421, 425};
    for (int i = 41; i <= 51; ++i)
        c.F[i] = rest[i - 41];
    for (int i = 52; i < 100; ++i)
        c.F[i] = 420;
    const PointFound e = FindPe(40, 41, c.view());
    EXPECT_FALSE(e.found);
    EXPECT_EQ(e.index, -1);
    c.F[42] = 403; // rising on, and 43 now below 403.75
    c.F[43] = 403.5f;
    const PointFound accepted = FindPe(40, 41, c.view());
    EXPECT_TRUE(accepted.found);
    EXPECT_EQ(accepted.index, 43);
}

TEST(PointSearchTest, PeLIsPeHWhenNothingFollows)
{
    // After PeH the force only rises: no first minimum, no later minimum.
    SampleCurve c({0, 10, 20, 30, 40, 50, 60, 70}, {});
    const PointFound l = FindPeL(3, c.view());
    EXPECT_TRUE(l.found);
    EXPECT_EQ(l.index, 3);
    EXPECT_FALSE(FindFirstMinimumAfter(3, c.view()).found);
}

TEST(PointSearchTest, FirstMinimumScanStopsAtTheCurveEnd)
{
    // Falling to the end: the last sample (no step after it) is the minimum.
    SampleCurve falling({0, 10, 9, 8, 7}, {});
    const PointFound last = FindFirstMinimumAfter(1, falling.view());
    EXPECT_TRUE(last.found);
    EXPECT_EQ(last.index, 4);
    // Rising into the last sample: no minimum, and nothing read past the end.
    SampleCurve rising({0, 10, 11, 12}, {});
    EXPECT_FALSE(FindFirstMinimumAfter(1, rising.view()).found);
    EXPECT_EQ(FindPeL(1, rising.view()).index, 1);
}

TEST(PointSearchTest, PeAtTheFirstSampleReadsNothingBeforeIt)
{
    SampleCurve c({5, 3, 4, 2, 9, 9, 9, 9, 9, 9}, {});
    FindPe(0, 0, c.view()); // h = 0: the sample before PeH does not exist
    SUCCEED();
}

TEST(PointSearchTest, CurvesOfZeroToThreeSamplesPassEverything)
{
    for (int n = 0; n <= 3; ++n) {
        SampleCurve c(n);
        for (int i = 0; i < n; ++i) {
            c.F[i] = static_cast<float>(3 - i);
            c.D[i] = 0.5f * i;
        }
        const std::vector<float> force = c.F, defor = c.D;
        for (auto stage : {SmoothForceSpikes, SmoothForceJumps, SlipMean, RepairDeformation}) {
            const OwnedCurve out = stage(c.view());
            EXPECT_EQ(Channel(out, &OwnedCurve::load), force) << n;
            EXPECT_EQ(Channel(out, &OwnedCurve::defor), defor) << n;
        }
        FindPm(c.view());
        FindForceFraction(c.view(), n - 1, 0.4f, Neighbour::Upper);
        FindLinearEnd(c.view());
        EXPECT_FALSE(FindPeH(c.view(), c.view(), YieldStart, Threshold, NewtonSensor).found);
        for (int h = -1; h < n; ++h) {
            FindFirstMinimumAfter(h, c.view());
            FindPeL(h, c.view());
            FindPe(h, h, c.view());
        }
        FillDeformationDrops(c.view());
        RepairDeformationStalls(c.view(), n - 1, 1.0f);
        const CharacterPointAnalysis analysis(c.view(), c.view(), 0.002f, 0.1f);
        EXPECT_EQ(analysis.RawCurve.count(), n);
    }
}

TEST(PointSearchTest, AnalysisObjectOwnsCopiesOfBothCurves)
{
    SampleCurve stored({1, 2, 3}, {0.1f, 0.2f, 0.3f});
    SampleCurve processed({1, 2.5f, 3}, {0.1f, 0.2f, 0.3f});
    const CharacterPointAnalysis analysis(stored.view(), processed.view(), 0.002f, 0.1f);
    stored.F[1] = 99;
    EXPECT_EQ(analysis.RawCurve.load()[1], 2);
    EXPECT_EQ(analysis.ProcessedCurve.load()[1], 2.5f);
    EXPECT_EQ(analysis.RawCurve.curve().nTag, 0);
    EXPECT_EQ(analysis.nPeH, -1);
}
