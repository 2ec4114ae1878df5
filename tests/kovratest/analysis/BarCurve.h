#pragma once
// The curve of a bar in the sample buffers, for the tests of what the
// analysis finds on it.

#include "kovratest/tick/SampleTick.h"

#include <cstdint>

// A tension bar of Ø12 (113.1 mm², Lo 50): 52.25 kN per mm up to 0.8 mm,
// hardening to 52.25 kN at 5.5 mm, then falling; 0.01 mm a sample. Fills the
// force, deformation, displacement and time buffers; returns the count.
inline int32_t RecordTwelveMillimetreBarCurve()
{
    const int32_t n = 600;
    for (int32_t i = 0; i < n; ++i) {
        const float d = 0.01f * float(i);
        DeforCurve[i] = d;
        LoadCurve[i] = i <= 80    ? 52.25f * d
                       : i <= 550 ? 41.8f + (d - 0.8f) * 10.45f / 4.7f
                                  : 52.25f - 20 * (d - 5.5f);
        StrokeCurve[i] = 2 * d;
        TimeCurve[i] = 0.1f * float(i);
    }
    return n;
}
