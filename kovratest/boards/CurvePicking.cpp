/*
 * Finds the curve sample nearest a cursor, limits how many samples may be read, and formats
 * read-out numbers.
 */
#include "kovratest/boards/CurvePicking.h"

#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"

#include <algorithm>
#include <cmath>

int32_t SampleUnderCursor(const float *x, int32_t count, double v)
{
    if (!x || count <= 0)
        return -1;
    // For x = 0, 1, 2 a cursor at 1.4 gives sample 1. A single sample has no pair and goes to the
    // nearest search.
    for (int32_t i = 0; i + 1 < count; ++i)
        if (double(x[i]) <= v && v < double(x[i + 1]))
            return i;
    int32_t nearest = 0;
    double best = std::fabs(double(x[0]) - v);
    for (int32_t i = 1; i < count; ++i) {
        const double d = std::fabs(double(x[i]) - v);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

int32_t ReadableCurveSamples()
{
    // The acquire load makes samples stored before a matching release of the index visible here.
    if (bTestRunning.load())
        return std::clamp(nSampleIndex.load(std::memory_order_acquire), 0, CurveBufferSize);
    return std::clamp(nCurveCount.load(), 0, CurveBufferSize);
}

QString ReadoutNumber(double value)
{
    const double m = std::fabs(value);
    const char *format = m < 10 ? "%5.3f" : m < 100 ? "%5.2f" : m < 1000 ? "%5.1f" : "%5.0f";
    return QString::asprintf(format, value);
}
