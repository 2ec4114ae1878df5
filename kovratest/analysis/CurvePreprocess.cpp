#include "kovratest/analysis/CurvePreprocess.h"

#include "kovratest/analysis/PointSearch.h"
#include "platform/VectorState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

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

// target[m] = target[m] + fl(r × weights[m]), m = 0 .. count − 1: each lane
// one product and one sum in single precision, as in the scalar loop.
void AddScaled(float *target, float r, const float *weights, int32_t count)
{
    using Lanes = float __attribute__((vector_size(16)));
    constexpr int32_t lanes = sizeof(Lanes) / sizeof(float);
    int32_t m = 0;
    for (; m + 2 * lanes <= count; m += 2 * lanes) {
        Lanes t0, t1, w0, w1;
        std::memcpy(&t0, target + m, sizeof t0);
        std::memcpy(&t1, target + m + lanes, sizeof t1);
        std::memcpy(&w0, weights + m, sizeof w0);
        std::memcpy(&w1, weights + m + lanes, sizeof w1);
        const Lanes p0 = w0 * r, p1 = w1 * r;
        t0 = t0 + p0;
        t1 = t1 + p1;
        std::memcpy(target + m, &t0, sizeof t0);
        std::memcpy(target + m + lanes, &t1, sizeof t1);
    }
    for (; m < count; ++m) {
        const float product = weights[m] * r;
        target[m] = target[m] + product;
    }
}

} // namespace

OwnedCurve SmoothForceSpikes(CURVEDATA curve)
{
    ClearUpperVectorState(); // see VectorState.h: the loops below are plain SSE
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
    ClearUpperVectorState(); // see VectorState.h: the loops below are plain SSE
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

SlipMeanWindow SlipMeanWeights(int32_t h)
{
    SlipMeanWindow window;
    window.decay.resize(static_cast<size_t>(h + 1));
    float tails = 0;
    window.decay[0] = 1;
    for (int32_t k = 1; k <= h; ++k) {
        window.decay[k] = static_cast<float>(std::exp(-0.4 * k));
        tails = tails + window.decay[k];
    }
    window.divisor = 1 + 2 * tails;
    window.weight.resize(static_cast<size_t>(2 * h + 1));
    for (int32_t k = 0; k <= h; ++k) {
        window.weight[h + k] = window.decay[k] / window.divisor;
        window.weight[h - k] = window.decay[k] / window.divisor;
    }
    return window;
}

namespace {

// While one lives, results below the normal single-precision range come out
// as 0 and such operands are read as 0 (the processor's flush-to-zero and
// denormals-are-zero modes): on many processors every operation on such a
// number takes a slow microcode path, hundreds of times the normal cost. The
// previous modes come back at the end; the status flags raised meanwhile stay
// raised, as they would without the modes.
class FlushTinyFloats
{
public:
#if defined(__x86_64__) || defined(__i386__)
    FlushTinyFloats() : saved_(_mm_getcsr())
    {
        resume();
    }
    ~FlushTinyFloats()
    {
        setModes(saved_);
    }
    // The previous modes for a while, and the flush again.
    void pause() const
    {
        setModes(saved_);
    }
    void resume() const
    {
        setModes(saved_ | flushToZero | denormalsAreZero);
    }

private:
    static constexpr unsigned flushToZero = 0x8000, denormalsAreZero = 0x0040, statusFlags = 0x003f;
    static void setModes(unsigned modes)
    {
        _mm_setcsr((modes & ~statusFlags) | (_mm_getcsr() & statusFlags));
    }
    unsigned saved_;
#else
    void pause() const {}
    void resume() const {}
#endif
};

bool IsSubnormal(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits); // no float operation: it would be one on a subnormal
    return (bits & 0x7f800000u) == 0 && (bits & 0x007fffffu) != 0;
}

// The smoothing's far weights e^(-0.4k) / sum fall below the normal range
// from k = 215 on (curves of about 21600 samples and more), and the products
// of small forces with the weights just above it fall there too: without the
// flush most of the smoothing's time went to them. What the flush drops is
// below 2^-80 of the sums it would join; the windows where that may not hold
// (below) are summed again without it. A force with a subnormal sample of
// its own (an imported text can hold one) keeps the plain arithmetic: the
// flush would read that sample as 0.
bool FlushesTinyFloats(const CURVEDATA &curve, int32_t h)
{
    const double smallestWeight = std::exp(-0.4 * h) / (1 + 2 / std::expm1(0.4));
    if (!(smallestWeight < std::numeric_limits<float>::min()))
        return false;
    return std::none_of(curve.pLoad, curve.pLoad + curve.nCount, IsSubnormal);
}

// SlipMean's arithmetic, with flush the modes it runs in (none: the plain
// arithmetic); kept out of line so that none of it moves across the mode
// change around it.
[[gnu::noinline]] OwnedCurve MovingMean(const CURVEDATA &curve, const FlushTinyFloats *flush);

} // namespace

OwnedCurve SlipMean(CURVEDATA curve)
{
    if (FlushesTinyFloats(curve, SlipMeanHalfWidth(curve.nCount))) {
        const FlushTinyFloats flush;
        return MovingMean(curve, &flush);
    }
    return MovingMean(curve, nullptr);
}

namespace {

bool AllZero(const float *x, int32_t count)
{
    uint32_t bits = 0;
    for (int32_t k = 0; k < count; ++k) {
        uint32_t b;
        std::memcpy(&b, x + k, sizeof b);
        bits |= b & 0x7fffffffu;
    }
    return bits == 0;
}

OwnedCurve MovingMean(const CURVEDATA &curve, const FlushTinyFloats *flush)
{
    ClearUpperVectorState(); // see VectorState.h: the loops below are plain SSE
    OwnedCurve result = CopyOfCurve(curve);
    const int32_t n = curve.nCount;
    const int32_t h = SlipMeanHalfWidth(n);
    if (h < 1 || n < 2 * h + 1)
        return result;
    const int32_t width = 2 * h + 1;

    const SlipMeanWindow window = SlipMeanWeights(h);
    const std::vector<float> &decay = window.decay, &weight = window.weight;

    float *R = result.load();
    const float *w = weight.data();
    // In place: the first h samples of each window are already smoothed, so
    // R[i] needs R[i - 1] at window position h - 1. Every window is summed in
    // ascending position order exactly as WeightedSum does, each product and
    // each partial sum rounded to single precision; only the order in which
    // the windows' additions are interleaved differs.
    //
    // Head (positions 0 .. h - 1): when R[j] is final it is the next term of
    // the h windows j + 1 .. j + h, at positions h - 1 .. 0. Those h partial
    // sums are independent, so they advance side by side (vector lanes).
    // Tail (positions h .. 2h): unsmoothed samples R[i .. i + h] on falling
    // weights. A term x with |x| < |s| * 2^-25 leaves a nonzero partial sum s
    // unchanged (it is below half the float spacing on either side of s), and
    // |x| = fl(|R| * w) <= fl(maxAbs * w); once that bound holds at one
    // position it holds at all later ones, the weights only falling and s no
    // longer changing. The rest of the tail is then left out: provably
    // additions of nothing. Not taken when a sample is NaN or infinite.
    std::vector<float> revHead(static_cast<size_t>(h)); // weight of window j + 1 + m for R[j]
    for (int32_t m = 0; m < h; ++m)
        revHead[m] = w[h - 1 - m];
    float maxAbs = 0;
    bool finite = true;
    for (int32_t k = 0; k < n; ++k) {
        finite = finite && std::isfinite(R[k]);
        maxAbs = std::max(maxAbs, std::fabs(R[k]));
    }
    std::vector<double> bound(static_cast<size_t>(width), std::numeric_limits<double>::infinity());
    if (finite) {
        for (int32_t p = h; p < width; ++p)
            bound[p] = static_cast<double>(maxAbs * w[p]);
    }
    // With the flush, a window's sum may be made of nothing but the tiny
    // contributions it drops (a curve that starts with a run of zeros, the
    // windows just before the rise): a sum far below the curve's largest
    // sample is taken again in the plain arithmetic, with the weights as they
    // are without the flush, unless the window holds only zeros.
    std::optional<SlipMeanWindow> plain;
    auto plainWindow = [&]() -> const SlipMeanWindow & {
        if (!plain)
            plain = SlipMeanWeights(h);
        return *plain;
    };
    const double tiny = static_cast<double>(maxAbs) * 0x1p-40;
    auto needsPlainSum = [&](float sum, const float *samples) {
        return flush && !(std::fabs(static_cast<double>(sum)) >= tiny) && !AllZero(samples, width);
    };
    const int32_t first = h, last = n - h - 1; // the windows summed here
    std::vector<float> partial(static_cast<size_t>(n + h), 0.0f); // partial[i]: head of window i so far
    float *S = partial.data();
    const float *rw = revHead.data();
    for (int32_t j = 0; j < last; ++j) {
        AddScaled(S + j + 1, R[j], rw, h);
        const int32_t i = j + 1;
        if (i < first)
            continue;
        float sum = S[i];
        const float *tail = R + i - h; // window i
        for (int32_t p = h; p < width; ++p) {
            if (static_cast<double>(std::fabs(sum)) * 0x1p-25 > bound[p])
                break;
            const float product = tail[p] * w[p];
            sum = sum + product;
        }
        if (needsPlainSum(sum, tail)) {
            flush->pause();
            sum = WeightedSum(tail, plainWindow().weight.data(), width);
            flush->resume();
        }
        R[i] = sum;
    }
    // The last h samples: the window runs past the curve; its missing samples
    // count as 0 and the weights left are renormalised to what exists.
    std::vector<float> samples(static_cast<size_t>(width));
    std::vector<float> tailWeight(static_cast<size_t>(width));
    auto tailSum = [&](const SlipMeanWindow &weights, float removed, int32_t q) {
        const float c = weights.divisor - removed;
        for (int32_t k = 0; k < width; ++k)
            tailWeight[k] = k < width - (q + 1) ? weights.weight[k] * weights.divisor / c : 0.0f;
        return WeightedSum(samples.data(), tailWeight.data(), width);
    };
    float removed = 0;
    for (int32_t i = n - h; i < n; ++i) {
        const int32_t q = i - (n - h);
        removed = removed + decay[h - q];
        for (int32_t k = 0; k < width; ++k) {
            const int32_t at = i - h + k;
            samples[k] = at < n ? R[at] : 0.0f;
        }
        R[i] = tailSum(window, removed, q);
        if (needsPlainSum(R[i], samples.data())) {
            flush->pause();
            float plainRemoved = 0;
            for (int32_t p = 0; p <= q; ++p)
                plainRemoved = plainRemoved + plainWindow().decay[h - p];
            R[i] = tailSum(plainWindow(), plainRemoved, q);
            flush->resume();
        }
    }
    return result;
}

} // namespace
