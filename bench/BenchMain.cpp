// The benchmark program's entry: runs the chosen benchmarks, then ends the
// application object while the libraries it uses are still there.
#include "BenchApp.h"

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BenchAppObject().reset();
    return 0;
}
