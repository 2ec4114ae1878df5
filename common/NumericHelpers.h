#pragma once
// Larger/smaller of two values and the least-squares line used by the analysis.
#include <cstdint>

float MaxFloat(float a, float b);
float MinFloat(float a, float b);
int32_t MaxInt(int32_t a, int32_t b);
int32_t MinInt(int32_t a, int32_t b);

// Least-squares line y = result[1] * x + result[0] through n points.
// With fewer than two points, or all abscissae equal, there is no slope:
// result[1] = 0 and result[0] is the mean ordinate (0 for n < 1).
void FitLine(const double *x, const double *y, int32_t n, double *result);
