#include "kovratest/boards/CurveAxes.h"
#include "kovratest/boards/CurveScrollBar.h"

#include "common/SysPara.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(CurveTickLabels, FormatsByMagnitudeFromMaximumToMinimum)
{
    const auto hundred = TickLabelTexts(100, 0);
    EXPECT_EQ(hundred[0], "100.0");
    EXPECT_EQ(hundred[1], "90.00");
    EXPECT_EQ(hundred[2], "80.00");
    EXPECT_EQ(hundred[9], "10.00");
    EXPECT_EQ(hundred[10], "0.000");

    const auto twoThousand = TickLabelTexts(2000, 0);
    EXPECT_EQ(twoThousand[0], " 2000");
    EXPECT_EQ(twoThousand[1], " 1800");
    EXPECT_EQ(twoThousand[5], " 1000");
    EXPECT_EQ(twoThousand[6], "800.0");
    EXPECT_EQ(twoThousand[9], "200.0");
    EXPECT_EQ(twoThousand[10], "0.000");

    // A window that does not start at 0, and negative values by their magnitude.
    const auto shifted = TickLabelTexts(12, 2);
    EXPECT_EQ(shifted[0], "12.00");
    EXPECT_EQ(shifted[10], "2.000");
    EXPECT_EQ(CurveValueText(-5), "-5.000");
    EXPECT_EQ(CurveValueText(-50), "-50.00");
    EXPECT_EQ(CurveValueText(999.9), "999.9");
    EXPECT_EQ(CurveValueText(1000), " 1000");
}

TEST(CurveNiceAxisStep, TableValuesAndTheMendedRoundUp)
{
    struct Case
    {
        float x;
        int32_t expected;
    };
    for (const Case &c :
         {Case{0, 1}, Case{0.9f, 1}, Case{7, 8}, Case{45, 50}, Case{700, 700}, Case{1500, 1600},
          // 1.2 steps to 1.5; the axis ends at 2, not below the data at 1.
          Case{1.2f, 2}, Case{2.5f, 3}, Case{0.3f, 1}, Case{3, 3}, Case{550, 600},
          // No step for a negative or not-a-number value: an axis of 1.
          Case{-3, 1}, Case{std::numeric_limits<float>::quiet_NaN(), 1}})
        EXPECT_EQ(NiceAxisStep(c.x), c.expected) << c.x;
    EXPECT_EQ(NiceAxisStep(3e12f), INT32_MAX);
}

TEST(CurveNiceAxisStep, NeverBelowItsArgument)
{
    // Every table boundary and its float neighbours, and a sweep over the range.
    std::vector<float> xs;
    for (double b : {0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0,
                     500.0, 1000.0}) {
        const float f = float(b);
        xs.push_back(f);
        xs.push_back(std::nextafter(f, 0.0f));
        xs.push_back(std::nextafter(f, 1e9f));
    }
    for (double x = 0.0001; x < 1e7; x *= 1.0137)
        xs.push_back(float(x));
    for (float x : xs) {
        const int32_t m = NiceAxisStep(x);
        EXPECT_GE(double(m), double(x)) << x;
        EXPECT_GE(m, 1);
    }
}

TEST(CurveZoomSteps, TableIsFullScaleTimesTheFactorsAsFloats)
{
    float steps[ZoomStepCount];
    BuildZoomSteps(steps, 600);
    const float expected[] = {600, 300, 120, 60, 30, 12, 6, 3, 1.2f};
    for (int k = 0; k < ZoomStepCount; ++k)
        EXPECT_EQ(steps[k], expected[k]) << k;
    EXPECT_EQ(FindZoomStep(steps, 120), 2);
    EXPECT_EQ(FindZoomStep(steps, 12), 5);
    EXPECT_EQ(FindZoomStep(steps, 6), -1); // a tick step, not a span
    EXPECT_EQ(FindZoomStep(steps, 119.99f), -1);

    const char *hints[] = {"100％", "200％", "500％", "1000％", "2000％", "5000％"};
    const int pages[] = {1000, 500, 200, 100, 50, 20};
    const int changes[] = {1000, 50, 20, 10, 5, 2};
    for (int k = 0; k <= NarrowestZoomStep; ++k) {
        EXPECT_STREQ(ZoomStepScrollOf(k).hint, hints[k]);
        EXPECT_EQ(ZoomStepScrollOf(k).pageSize, pages[k]);
        EXPECT_EQ(ZoomStepScrollOf(k).change, changes[k]);
        EXPECT_EQ(ZoomStepScrollOf(k).highest(), 1000 - pages[k]);
    }
}

TEST(CurveStressStrainScale, FromAreaAndGaugeLength)
{
    SYSPARA sys;
    sys.LoadFullScale = 100;
    sys.DeforFullScale = 10;
    sys.CurMaxLoad = 100; // kN
    EXPECT_DOUBLE_EQ(StressFullScaleOf(sys, 20), 5000);
    EXPECT_DOUBLE_EQ(StressFullScaleOf(sys, 0.05f), 1000); // 0.1 or less: x 0.01
    sys.CurMaxLoad = 5;                                    // N
    EXPECT_DOUBLE_EQ(StressFullScaleOf(sys, 20), 5);
    EXPECT_DOUBLE_EQ(StressFullScaleOf(sys, 0), 1);
    EXPECT_DOUBLE_EQ(StrainFullScaleOf(sys, 50), 20);
    EXPECT_DOUBLE_EQ(StrainFullScaleOf(sys, 1), 1000);
}

TEST(CurveScrollBarTest, KeepsTheWholeRangeWhileQtExcludesThePage)
{
    CurveScrollBar bar(Qt::Horizontal);
    int changes = 0;
    bar.OnChange = [&] { ++changes; };
    bar.SetParams(500, 50, 50);
    EXPECT_EQ(bar.maximum(), 500);
    EXPECT_EQ(bar.pageStep(), 500);
    bar.SetPosition(700); // kept, shown cut to the highest position
    EXPECT_EQ(bar.Position(), 700);
    EXPECT_EQ(bar.value(), 500);
    EXPECT_EQ(changes, 1);
    bar.SetPosition(700); // no move, no change
    bar.SetPosition(5000);
    EXPECT_EQ(bar.Position(), 1000);
    EXPECT_EQ(changes, 2);
    bar.SetParams(20, 2, 2); // a new page does not move the position
    EXPECT_EQ(bar.Position(), 1000);
    EXPECT_EQ(changes, 2);
    // A move of the thumb is a move of the position.
    bar.setValue(300);
    EXPECT_EQ(bar.Position(), 300);
    EXPECT_EQ(changes, 3);
    // A click beside the thumb moves by the large change.
    bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bar.Position(), 302);
}
