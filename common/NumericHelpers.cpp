#include "common/NumericHelpers.h"

float MaxFloat(float a, float b) { return a > b ? a : b; }
float MinFloat(float a, float b) { return a >= b ? b : a; }
int32_t MaxInt(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t MinInt(int32_t a, int32_t b) { return a < b ? a : b; }

void FitLine(const double *x, const double *y, int32_t n, double *result)
{
    if (n < 1) {
        result[0] = 0.0;
        result[1] = 0.0;
        return;
    }
    double mx = 0.0, my = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        mx += x[i] / n;
        my += y[i] / n;
    }
    double sxx = 0.0, sxy = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        sxx += (x[i] - mx) * (x[i] - mx);
        sxy += (y[i] - my) * (x[i] - mx);
    }
    // A vertical or single-point set has no slope; the analysis reads a slope
    // not above 0.00001 as "none", so report 0 rather than dividing by zero.
    result[1] = sxx > 0.0 ? sxy / sxx : 0.0;
    result[0] = my - result[1] * mx;
}
