// The test end's share of a full curve: the previous-test copy and tmp.crv
// of 30000 points, and the curve file's bytes alone.
#include "BenchCurve.h"
#include "common/CurveFile.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/tick/SampleTick.h"

#include <benchmark/benchmark.h>

namespace {

void CurveFileBytesOfAFullCurve(benchmark::State &state)
{
    FillBenchCurve();
    const CurveColumns columns{LoadCurve, DeforCurve, StrokeCurve, StressCurve, StrainCurve, TimeCurve};
    for (auto _ : state)
        benchmark::DoNotOptimize(CurveFileBytes(columns, CurveBufferSize));
}
BENCHMARK(CurveFileBytesOfAFullCurve)->Unit(benchmark::kMillisecond);

void EndCopyAndWriteOfAFullCurve(benchmark::State &state)
{
    FillBenchCurve();
    const BenchInstallFolder install;
    for (auto _ : state)
        benchmark::DoNotOptimize(StoreFinishedCurve(CurveBufferSize));
}
BENCHMARK(EndCopyAndWriteOfAFullCurve)->Unit(benchmark::kMillisecond);

} // namespace
