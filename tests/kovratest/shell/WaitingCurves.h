#pragma once
// The curves of the waiting-test tests: a stored curve made up for a row,
// and the curve in memory as a save would store it.

#include "common/CurveFile.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/SampleTick.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

// A curve of n points whose force rises by `scale`.
inline QByteArray RisingCurveOf(int32_t n, float scale)
{
    std::vector<float> load(static_cast<size_t>(n)), defor(load.size()), time(load.size());
    for (int32_t i = 0; i < n; ++i) {
        load[size_t(i)] = scale * float(i);
        defor[size_t(i)] = 0.01f * float(i);
        time[size_t(i)] = 0.1f * float(i);
    }
    return CurveFileBytes({load.data(), defor.data(), defor.data(), load.data(), defor.data(), time.data()},
                          n);
}

// The curve arrays, nCurveCount points.
inline QByteArray CurveInMemory()
{
    return CurveFileBytes({LoadCurve, DeforCurve, StrokeCurve, StressCurve, StrainCurve, TimeCurve},
                          nCurveCount.load());
}

// The samples a test of 300 points rising to 40 leaves at its end.
inline void RecordSamplesRisingTo40()
{
    for (int32_t i = 0; i < 300; ++i) {
        LoadCurve[i] = 40.0f * float(i) / 299.0f;
        DeforCurve[i] = 0.01f * float(i);
        StrokeCurve[i] = 0.02f * float(i);
        TimeCurve[i] = 0.05f * float(i);
        StressCurve[i] = LoadCurve[i] * 10.0f;
        StrainCurve[i] = 0.1f * float(i);
    }
    nSampleIndex.store(300, std::memory_order_release);
}

// The points of a stored curve.
inline int32_t StoredPointCount(const QByteArray &curve)
{
    std::vector<float> a(CurveBufferSize), b(CurveBufferSize), c(CurveBufferSize), d(CurveBufferSize),
        e(CurveBufferSize), f(CurveBufferSize);
    return ReadCurveFileBytes(curve,
                              {a.data(), b.data(), c.data(), d.data(), e.data(), f.data(), CurveBufferSize});
}

// What a test whose save was refused, or an import, leaves: 60 points
// waiting on the shown row; the curve as its save stores it.
inline QByteArray LeaveWaitingTest()
{
    for (int32_t i = 0; i < 60; ++i) {
        TimeCurve[i] = 0.2f * float(i);
        LoadCurve[i] = 7.0f + float(i);
        DeforCurve[i] = StrokeCurve[i] = StressCurve[i] = StrainCurve[i] = 0.5f * float(i);
    }
    nCurveCount = 60;
    WaitingTest::Begin();
    return CurveInMemory();
}
