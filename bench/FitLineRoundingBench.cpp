// The analysis fits lines over whole curves and rounds every result it shows.
#include "common/NumericHelpers.h"
#include "common/Rounding.h"

#include <benchmark/benchmark.h>

#include <vector>

// Measures a line fit at two curve lengths and two rounding helpers on single values. The inputs
// are computed, not random, so runs are repeatable.
static void FitLineOverACurve(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[i] = 0.01 * i;
        // The offset cycles from -0.003 to 0.003 every seven samples, so the points never lie
        // exactly on the line; x = 0 gives 0.297.
        y[i] = 2.5 * x[i] + 0.3 + ((i % 7) - 3) * 0.001;
    }
    double result[2];
    for (auto _ : state) {
        FitLine(x.data(), y.data(), n, result);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(FitLineOverACurve)->Arg(1000)->Arg(30000);

static void RoundResultsToTenths(benchmark::State &state)
{
    float x = 0.05f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RoundToTenth(x));
        x = x < 999.0f ? x + 1.37f : 0.05f;
    }
}
BENCHMARK(RoundResultsToTenths);

static void RoundAreaToSignificantDigits(benchmark::State &state)
{
    float area = 12.57f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RoundDecimalString(area, 4));
        // Grows by 1% a call and restarts after about 600 calls, which varies the digits to round.
        area = area < 5000.0f ? area * 1.01f : 12.57f;
    }
}
BENCHMARK(RoundAreaToSignificantDigits);
