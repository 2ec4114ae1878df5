// The boards print every reading through these on each display tick, and the
// settings writer turns a few hundred floats into text per pass.
#include "platform/NumberFormat.h"

#include <benchmark/benchmark.h>

static void BM_FloatToStr(benchmark::State &state)
{
    float value = 0.1f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FloatToStr(double(value)));
        value += 0.37f;
    }
}
BENCHMARK(BM_FloatToStr);

static void BM_FormatFloatGrouped(benchmark::State &state)
{
    const QString picture = QStringLiteral("#,##0.00;-#,##0.00;0");
    double value = -12345.678;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatFloat(picture, value));
        value += 17.3;
    }
}
BENCHMARK(BM_FormatFloatGrouped);
