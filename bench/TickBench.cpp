// The 2 ms tick: what one tick costs over the simulated card, and how late the
// timer thread wakes for its deadlines.
#include "platform/MmTimer.h"
#include "tests/kovratest/tick/TickMachine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// A running test on machine type 0, with the network line on and the fast
// curve period.
struct RunningTest : TickMachine
{
    explicit RunningTest(int32_t cardType)
    {
        useCard(cardType);
        sys.bSendNetData = true;
        sys.UseLargeDefor = cardType == 4;
        sys.LargeDeforOnePerPulse = sys.LargeDeforTwoPerPulse = 0.01;
        card.setRead(adDataPort(), 0x40);
        so = 50;
        lo = 50;
        nCurvePeriod = 50;
        netSocketActive = true;
        bTestRunning = true;
    }
};

// One tick of a running test: acquisition, peaks, control cadence, network
// line and sample store every 25th tick (the fast curve period).
void SampleTimerProcCost(benchmark::State &state)
{
    RunningTest machine(int32_t(state.range(0)));
    int64_t ticks = 0;
    for (auto _ : state) {
        SampleTimerProc();
        if ((++ticks & 1023) == 0) {
            // Keep the simulated card's write log and the request ring from growing.
            machine.card.clearWrites();
            takeRequests();
            if (nSampleIndex.load() >= CurveBufferSize)
                nSampleIndex = 0;
        }
    }
    state.SetLabel(state.range(0) == 0   ? "demonstration"
                   : state.range(0) == 1 ? "ISA card"
                                         : "PCI card, encoders");
}
BENCHMARK(SampleTimerProcCost)->Arg(0)->Arg(1)->Arg(4)->Repetitions(10)->ReportAggregatesOnly(true);

// MmTimer at 2 ms for 10 s: how late each call began after its deadline.
// withTick runs the tick over the simulated ISA card inside each call.
void MmTimerJitter(benchmark::State &state)
{
    const bool withTick = state.range(0) != 0;
    std::vector<int64_t> lateness;
    bool realTime = false;
    uint64_t skipped = 0;
    for (auto _ : state) {
        RunningTest machine(1);
        lateness.clear();
        lateness.reserve(6000);
        MmTimer timer;
        timer.start(SamplePeriodMs, [&] {
            if (lateness.size() < lateness.capacity())
                lateness.push_back(timer.lateness());
            if (withTick)
                SampleTimerProc();
        });
        std::this_thread::sleep_for(std::chrono::seconds(10));
        timer.stop();
        realTime = timer.isRealTime();
        skipped = timer.skippedTicks();
    }
    std::sort(lateness.begin(), lateness.end());
    const auto at = [&](double q) {
        return lateness.empty() ? 0.0 : lateness[size_t(q * (lateness.size() - 1))] / 1000.0;
    };
    state.counters["ticks"] = double(lateness.size());
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = lateness.empty() ? 0.0 : lateness.back() / 1000.0;
    state.counters["realtime"] = realTime ? 1 : 0;
    state.counters["skipped"] = double(skipped);
    std::printf("MmTimer 2 ms for 10 s%s: %zu calls, lateness median %.1f us, 99th percentile %.1f us, "
                "largest %.1f us, %s priority\n",
                withTick ? " with the tick" : "", lateness.size(), at(0.5), at(0.99),
                lateness.empty() ? 0.0 : lateness.back() / 1000.0, realTime ? "real-time" : "normal");
}
BENCHMARK(MmTimerJitter)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
