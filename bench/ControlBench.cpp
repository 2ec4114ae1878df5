// The control step inside the 2 ms tick: what one control period costs in a
// closed-loop run, and what taking a command with a new stepper table costs.
#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ControlOutput.h"
#include "kovratest/control/LiveControl.h"
#include "kovratest/machine/CardIo.h"
#include "kovratest/tick/TickRequests.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A force run on a voltage servo behind a simulated ISA card.
struct ForceRun
{
    ForceRun()
    {
        saved = {SysPara, TestPara};
        SysPara = &sys;
        TestPara = test.get();
        SetLiveControlDefaults(*test);
        sys.CardType = 1;
        sys.CtrlMode = CtrlModeVoltage;
        sys.StrokeRateSoftwareAdjust = 1;
        sys.nCtrlPeriod = 50;
        sys.LoadPID = {1, 0.1, 0, 1, 50};
        fMaxStrokeSpeed = 500;
        test->nCtrlState = CtrlStateRunning;
        test->nCtrlMode = test->nNextCtrlMode = ControlModeLoad;
        test->LoadPlusDirect = 1;
        test->fSpeed = 0.5;
        test->fTarget = 1e9; // never reached
        test->nTargetState = TargetRamping;
    }
    ~ForceRun()
    {
        SysPara = saved.first;
        TestPara = saved.second;
        fMaxStrokeSpeed = 0;
        ResetLiveControl();
        ResetControlCommands();
        TickRequest drop;
        while (tickRequests().take(drop)) {
        }
    }

    SYSPARA sys;
    std::unique_ptr<TESTPARAMETER> test = std::make_unique<TESTPARAMETER>();
    ScopedSimulatedCard card{1};
    std::pair<SYSPARA *, TESTPARAMETER *> saved;
};

void ClosedLoopControlPeriod(benchmark::State &state)
{
    ForceRun run;
    ControlReadings r;
    int64_t periods = 0;
    for (auto _ : state) {
        r.fLoadValue = float(periods % 100) * 0.01f;
        ApplyPendingControlCommand(*run.test, CardDrive());
        StepSetPoint(*run.test, run.sys, r, 1, CardDrive());
        ControlOutput(*run.test, run.sys, r, CardDrive());
        PublishControlState(*run.test);
        if (++periods % 4096 == 0)
            run.card.card.clearWrites();
    }
    state.SetItemsProcessed(periods);
}
BENCHMARK(ClosedLoopControlPeriod);

// The GUI posts a speed change with its new start ramp; the tick takes it.
void TakeCommandWithSineTable(benchmark::State &state)
{
    ForceRun run;
    ControlCommand change;
    change.fSpeed = 20;
    change.fTargetSpeed = 20;
    change.sineRamp = BuildSineTable(0, 20, 0.01f, 2); // the largest table
    for (auto _ : state) {
        state.PauseTiming();
        PostControlCommand(change);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ApplyPendingControlCommand(*run.test, CardDrive()));
    }
}
BENCHMARK(TakeCommandWithSineTable);

} // namespace
