#pragma once
// What the curve board's pick, drag and read-out compute, without widgets:
// the samples readable now, the sample under the cursor and the read-out's
// numbers.

#include <QString>

#include <cstdint>

// The sample under a cursor at v along the X buffer x of a curve of count
// samples: the first i with x[i] <= v < x[i + 1]. Where no such pair exists
// (v before the first sample, at or past the last, or over falling stretches
// only) the sample nearest to v in X, the first of equals. -1 for no samples.
int32_t SampleUnderCursor(const float *x, int32_t count, double v);

// The samples a pick or drag may read: while a test stores, only those below
// the published store index; otherwise the curve's count.
int32_t ReadableCurveSamples();

// A read-out number by its magnitude: below 10 "%5.3f", below 100 "%5.2f",
// below 1000 "%5.1f", else "%5.0f".
QString ReadoutNumber(double value);
