/*
 * Owns a test's samples as vectors, lends them to the analysis as raw pointers, and copies a
 * result's channel back into a vector for whole-channel comparison.
 */
#pragma once
// Small hand-made curves for the analysis tests: four channels the test fills
// and a CURVEDATA over them.

#include "kovratest/analysis/CurveData.h"

#include <cstdint>
#include <functional>
#include <vector>

struct SampleCurve
{
    // view() reports only F's length, so the other three must stay at least that long.
    std::vector<float> F, D, S, T;

    explicit SampleCurve(int32_t n = 0) : F(n), D(n), S(n), T(n)
    {
        for (int32_t i = 0; i < n; ++i)
            T[i] = 0.1f * static_cast<float>(i);
    }
    SampleCurve(std::vector<float> force, std::vector<float> defor) : F(std::move(force)), D(std::move(defor))
    {
        // The parameter force is already moved from here, so lengths come from F.
        S.assign(F.size(), 0.0f);
        T.resize(F.size());
        for (size_t i = 0; i < F.size(); ++i)
            T[i] = 0.1f * static_cast<float>(i);
        // A shorter defor, even {}, is padded with zeros; a longer one is cut.
        D.resize(F.size());
    }

    int32_t size() const { return static_cast<int32_t>(F.size()); }
    // Writes through the view change these vectors; resizing one can leave its pointer dangling.
    CURVEDATA view() { return CURVEDATA{size(), F.data(), D.data(), S.data(), T.data(), 0}; }
};

inline std::vector<float> Channel(const OwnedCurve &c, float *(OwnedCurve::*channel)() const)
{
    // Calls the getter passed in; the copy below outlives a temporary c.
    const float *p = (c.*channel)();
    return std::vector<float>(p, p + c.count());
}
