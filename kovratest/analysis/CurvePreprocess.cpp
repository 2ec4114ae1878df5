#include "kovratest/analysis/CurvePreprocess.h"

#include "kovratest/analysis/PointSearch.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Force steps Δ[i] = F[i + 1] − F[i], n − 1 of them.
std::vector<float> ForceSteps(const CURVEDATA &curve)
{
    std::vector<float> d;
    d.reserve(static_cast<size_t>(curve.nCount - 1));
    for (int32_t i = 0; i + 1 < curve.nCount; ++i)
        d.push_back(curve.pLoad[i + 1] - curve.pLoad[i]);
    return d;
}

// What both force passes start from: the largest force, the step threshold
// 5 × Fm / n (single precision) and the force steps.
struct ForcePass
{
    float Fm;
    float thr;
    std::vector<float> d;
};

ForcePass BeginForcePass(const CURVEDATA &curve)
{
    const float Fm = curve.pLoad[FindPm(curve)];
    return {Fm, static_cast<float>(5.0 * Fm / curve.nCount), ForceSteps(curve)};
}

// The input with its force rebuilt from the (edited) steps.
OwnedCurve RebuiltFromSteps(const CURVEDATA &curve, const std::vector<float> &d)
{
    OwnedCurve out = CopyOfCurve(curve);
    float *force = out.load();
    for (int32_t k = 1; k < curve.nCount; ++k)
        force[k] = force[k - 1] + d[k - 1];
    return out;
}

} // namespace

OwnedCurve SmoothForceSpikes(CURVEDATA curve)
{
    const int32_t n = curve.nCount;
    if (n < 4)
        return CopyOfCurve(curve);
    const float *F = curve.pLoad;
    auto [Fm, thr, d] = BeginForcePass(curve);
    const int32_t w = static_cast<int32_t>(0.02 * n);

    int32_t i = w + 1;
    while (i < n - 3) {
        int32_t end = i + 1;
        float acc = 0;
        const int32_t L = std::min(i + w, n - 2);
        // One spike check in the direction s; a straight line replaces the
        // spike from i to where the change since i mirrors the change before i.
        auto spikeCheck = [&](int s) {
            float sum = d[i];
            int32_t k = i + 1;
            while (s * d[k] > 0 && k < L) {
                sum += d[k];
                ++k;
            }
            if (k < L) {
                acc = sum;
                int32_t m = k;
                while (std::fabs(static_cast<double>(acc) - (F[i] - F[2 * i - m])) > 0.1 * thr * (m - i) &&
                       m < L) {
                    acc += d[m];
                    ++m;
                }
                if (m < L)
                    end = m;
            }
            const int32_t len = end - i;
            if (len > 1 && std::fabs(sum) > 0.05 * Fm && std::fabs(2.0 * sum / len) > thr) {
                for (int32_t j = i; j < end; ++j)
                    d[j] = acc / static_cast<float>(len);
            } else {
                end = i + 1;
            }
        };
        if (d[i] < 0 && std::fabs(d[i] - d[i - 1]) > thr)
            spikeCheck(-1);
        if (d[i] > 0 && std::fabs(d[i] - d[i - 1]) > thr)
            spikeCheck(+1);
        i = end;
    }
    return RebuiltFromSteps(curve, d);
}

OwnedCurve SmoothForceJumps(CURVEDATA curve)
{
    const int32_t n = curve.nCount;
    if (n < 4)
        return CopyOfCurve(curve);
    auto [Fm, t, d] = BeginForcePass(curve);
    const float wf = static_cast<float>(0.005 * n);

    int32_t i = 1;
    while (i < n - 3) {
        if (std::fabs(d[i] - d[i - 1]) > t) {
            const int s = d[i] > 0 ? 1 : (d[i] < 0 ? -1 : 0);
            float acc = d[i];
            int32_t end = -1;
            const int32_t reach = std::min(static_cast<int32_t>((i + 2) + wf), n - 1);
            for (int32_t j = i + 2; j < reach; ++j) {
                acc += d[j - 1];
                if (s * d[j - 1] < 0 && std::fabs(d[j - 1] + d[i - 1]) > t &&
                    std::fabs(d[j - 1] + d[j]) > t) {
                    end = j;
                    break;
                }
            }
            if (end >= 0) {
                for (int32_t k = i; k < end; ++k)
                    d[k] = acc / static_cast<float>(end - i);
                i = end;
            }
        }
        ++i;
    }
    return RebuiltFromSteps(curve, d);
}

float WeightedSum(const float *window, const float *weights, int32_t count)
{
    float sum = 0;
    for (int32_t k = 0; k < count; ++k) {
        const float product = window[k] * weights[k];
        sum = sum + product;
    }
    return sum;
}

int32_t SlipMeanHalfWidth(int32_t n)
{
    return static_cast<int32_t>(static_cast<double>(n) * static_cast<double>(0.02f)) / 2;
}

OwnedCurve SlipMean(CURVEDATA curve)
{
    OwnedCurve result = CopyOfCurve(curve);
    const int32_t n = curve.nCount;
    const int32_t h = SlipMeanHalfWidth(n);
    if (h < 1 || n < 2 * h + 1)
        return result;
    const int32_t width = 2 * h + 1;

    std::vector<float> decay(static_cast<size_t>(h + 1));
    float tails = 0;
    decay[0] = 1;
    for (int32_t k = 1; k <= h; ++k) {
        decay[k] = static_cast<float>(std::exp(-0.4 * k));
        tails = tails + decay[k];
    }
    const float sum = 1 + 2 * tails;
    std::vector<float> weight(static_cast<size_t>(width));
    for (int32_t k = 0; k <= h; ++k) {
        weight[h + k] = decay[k] / sum;
        weight[h - k] = decay[k] / sum;
    }

    float *R = result.load();
    const float *w = weight.data();
    // In place: the first h samples of each window are already smoothed, so
    // R[i] needs R[i - 1] at window position h - 1. Each window is summed in
    // ascending order exactly as WeightedSum does; to keep the adder busy the
    // part of window i + 1 that does not depend on R[i] (positions 0 .. h - 2)
    // is summed alongside the rest of window i.
    float head = 0;
    for (int32_t k = 0; k < h - 1; ++k) {
        const float product = R[k] * w[k];
        head = head + product;
    }
    for (int32_t i = h; i <= n - h - 1; ++i) {
        float sum = head;
        float next = 0;
        const float *tail = R + i - 1;         // window i from position h - 1: R[i - 1] .. R[i + h]
        const float *nextHead = R + i + 1 - h; // window i + 1 from position 0
        int32_t k = 0;
        for (; k < h - 1; ++k) {
            const float a = tail[k] * w[h - 1 + k];
            const float b = nextHead[k] * w[k];
            sum = sum + a;
            next = next + b;
        }
        for (; k < h + 2; ++k) {
            const float a = tail[k] * w[h - 1 + k];
            sum = sum + a;
        }
        R[i] = sum;
        head = next;
    }

    // The last h samples: the window runs past the curve; its missing samples
    // count as 0 and the weights left are renormalised to what exists.
    std::vector<float> window(static_cast<size_t>(width));
    std::vector<float> tailWeight(static_cast<size_t>(width));
    float removed = 0;
    for (int32_t i = n - h; i < n; ++i) {
        const int32_t q = i - (n - h);
        removed = removed + decay[h - q];
        const float c = sum - removed;
        for (int32_t k = 0; k < width; ++k) {
            const int32_t at = i - h + k;
            window[k] = at < n ? R[at] : 0.0f;
            tailWeight[k] = k < width - (q + 1) ? weight[k] * sum / c : 0.0f;
        }
        R[i] = WeightedSum(window.data(), tailWeight.data(), width);
    }
    return result;
}
