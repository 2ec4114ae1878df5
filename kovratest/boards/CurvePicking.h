#pragma once
// What the curve board's pick, drag, read-out and crop compute, without
// widgets: the sample under the cursor, the read-out's numbers, and the gauge
// lengths of a shortened curve.

#include <QString>

#include <cstdint>
#include <optional>

// The sample under a cursor at v along the X buffer x of a curve of count
// samples: the first i with x[i] <= v < x[i + 1]. Where no such pair exists
// (v before the first sample, at or past the last, or over falling stretches
// only) the sample nearest to v in X, the first of equals. -1 for no samples.
int32_t SampleUnderCursor(const float *x, int32_t count, double v);

// A read-out number by its magnitude: below 10 "%5.3f", below 100 "%5.2f",
// below 1000 "%5.1f", else "%5.0f".
QString ReadoutNumber(double value);

// The gauge lengths after a crop: the deformation at the first sample whose
// force reaches the pre-load replaces the one the present Lo holds (so Lo
// grows by it once, however often the curve is cut); with MaxDeforToLu Lu is
// the largest deformation less it, plus Lo when Lo lies in (0.001, 1000000).
struct CropGauge
{
    float preLoadDefor = 0;
    float fLo = 0;
    std::optional<float> fLu;
};
CropGauge CropGaugeLengths(const float *force, const float *defor, int32_t count, double proLoadToLu,
                           bool maxDeforToLu, float lo, float preLoadDeforInLo);
