// The test end's share of a full curve: the previous-test copy and tmp.crv
// of 30000 points, and the curve file's bytes alone.
#include "common/CurveFile.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/tick/SampleTick.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

void fillCurve()
{
    for (int i = 0; i < CurveBufferSize; ++i) {
        LoadCurve[i] = i * 0.0371f;
        DeforCurve[i] = i * 0.00013f;
        StrokeCurve[i] = i * 0.0021f;
        TimeCurve[i] = i * 0.02f;
        StressCurve[i] = i * 0.0743f;
        StrainCurve[i] = i * 0.00026f;
    }
}

void CurveFileBytesOfAFullCurve(benchmark::State &state)
{
    fillCurve();
    const CurveColumns columns{LoadCurve, DeforCurve, StrokeCurve, StressCurve, StrainCurve, TimeCurve};
    for (auto _ : state)
        benchmark::DoNotOptimize(CurveFileBytes(columns, CurveBufferSize));
}
BENCHMARK(CurveFileBytesOfAFullCurve)->Unit(benchmark::kMillisecond);

void EndCopyAndWriteOfAFullCurve(benchmark::State &state)
{
    fillCurve();
    QTemporaryDir dir;
    const QByteArray registry = (dir.path() + "/registry.ini").toUtf8();
    QFile file(QString::fromUtf8(registry));
    file.open(QIODevice::WriteOnly);
    file.write("[Software\\KovraTest]\r\nDir=" + dir.path().toUtf8() + "\r\n");
    file.close();
    setenv("KOVRATEST_REGISTRY", registry.constData(), 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(StoreFinishedCurve(CurveBufferSize));
    unsetenv("KOVRATEST_REGISTRY");
}
BENCHMARK(EndCopyAndWriteOfAFullCurve)->Unit(benchmark::kMillisecond);

} // namespace
