#pragma once
// The force passes of the curve preprocessing: removal of short spikes,
// removal of jump pairs and the exponentially weighted moving mean. Each
// returns a new curve and leaves its input alone; only the force channel
// changes. Curves of fewer than four samples pass through unchanged.

#include "kovratest/analysis/CurveData.h"

#include <cstdint>
#include <vector>

OwnedCurve SmoothForceSpikes(CURVEDATA curve);
OwnedCurve SmoothForceJumps(CURVEDATA curve);
OwnedCurve SlipMean(CURVEDATA curve);

// Σ window[k] × weights[k], k ascending, each product and partial sum in single precision.
float WeightedSum(const float *window, const float *weights, int32_t count);

// Half width h of the smoothing window (2h + 1 samples) for a curve of n
// samples: trunc(n × 0.02f) halved, the product taken in double so that a
// whole number comes out one lower (n = 1000 gives 9).
int32_t SlipMeanHalfWidth(int32_t n);

// The smoothing window of half width h: decay[k] = e^(−0.4k) in single
// precision (k = 0 .. h), divisor = 1 + 2 Σ decay[1 .. h] summed in ascending
// order, and the 2h + 1 weights decay[|k − h|] / divisor.
struct SlipMeanWindow
{
    std::vector<float> decay, weight;
    float divisor = 1;
};
SlipMeanWindow SlipMeanWeights(int32_t h);
