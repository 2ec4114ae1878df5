/*
 * Checks the float and int minimum and maximum helpers and the least-squares line fit, whose
 * result array receives the intercept first and the slope second.
 */
#include "common/NumericHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(MinMax, EqualValuesGiveTheSecondArgumentAndIntsPickTheRightSide)
{
    // Distinguish the two arguments of "equal" floats by the sign of zero.
    EXPECT_TRUE(std::signbit(MaxFloat(0.0f, -0.0f)));
    EXPECT_TRUE(std::signbit(MinFloat(0.0f, -0.0f)));
    EXPECT_FALSE(std::signbit(MaxFloat(-0.0f, 0.0f)));
    EXPECT_FLOAT_EQ(MaxFloat(1.5f, 2.5f), 2.5f);
    EXPECT_FLOAT_EQ(MinFloat(1.5f, 2.5f), 1.5f);
    EXPECT_EQ(MaxInt(-3, 7), 7);
    EXPECT_EQ(MinInt(-3, 7), -3);
}

TEST(FitLine, LeastSquaresInterceptAndSlope)
{
    // In the second set the means are 1.5 and 3.05, so the slope is 10.1 / 5 = 2.02 and the
    // intercept 3.05 - 2.02 * 1.5 = 0.02.
    struct Case {
        std::vector<double> x, y;
        double intercept, slope;
    } cases[] = {
        {{0, 1, 2}, {1, 3, 5}, 1.0, 2.0},
        {{0, 1, 2, 3}, {0.1, 2.0, 3.9, 6.2}, 0.02, 2.02},
    };
    for (const auto &c : cases) {
        double r[3] = {9, 9, 42};
        FitLine(c.x.data(), c.y.data(), static_cast<int32_t>(c.x.size()), r);
        EXPECT_NEAR(r[0], c.intercept, 1e-12);
        EXPECT_NEAR(r[1], c.slope, 1e-12);
        EXPECT_EQ(r[2], 42); // only two results are written
    }
}

TEST(FitLine, DegenerateSetsGiveNoSlopeInsteadOfNaN)
{
    // Equal x values leave no spread to divide by, so the intercept falls back to the mean of y,
    // here 2.
    double x[] = {2, 2, 2}, y[] = {1, 2, 3}, r[2] = {-1, -1};
    FitLine(x, y, 3, r);
    EXPECT_EQ(r[1], 0.0);
    EXPECT_DOUBLE_EQ(r[0], 2.0);
    FitLine(x, y, 0, r);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_EQ(r[1], 0.0);
}
