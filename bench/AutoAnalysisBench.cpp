// One press of the automatic analysis on a 30000-sample tension curve, as the
// end of a test makes it: the curve board's series emptied and refilled, the
// point search, the tension calculators and the writers into the analysis
// board and an open row of the results database. Argument: the three
// preprocessing switches off (0) or on (1).
#include "BenchApp.h"
#include "TensionCurveSample.h"

#include "common/SettingsTestSupport.h"
#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/Chart.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

void AutoAnalysisPress(benchmark::State &state)
{
    BenchApp();
    EnsureRes();
    TempInstallFolder folder;
    InstalledRecords records;
    SYSPARA &sys = records.sys;
    sys.CurMaxLoad = 600;
    sys.LoadFullScale = sys.LoadRangeFullScale = 600;
    sys.DeforFullScale = sys.DeforRangeFullScale = 10;
    sys.MaxStroke = 500;
    sys.CurveMaxTime = 200;
    sys.CurvePeriod = 400;
    sys.CurrentTestType = 1;
    sys.NumericRounding = true;
    sys.bCurveCutSpine = sys.bCurveInter = sys.bCurveSlipMean = state.range(0) != 0;

    auto module = OpenNewTensionRow(folder.path("KovraTest.db"));
    auto curve = std::make_unique<TDispCurve>();
    curve->show();
    QApplication::processEvents();
    auto board = std::make_unique<TAnalyzeData>();
    AnalysisResult->fSo = 78.54f;
    AnalysisResult->fLo = 50;
    AnalysisResult->fLe = 50;

    const TensionCurve recorded;
    for (auto _ : state) {
        state.PauseTiming();
        // Each press starts from the recorded curve, as after a test.
        recorded.load();
        state.ResumeTiming();
        board->AutoCalculateSpeedBtnClick();
    }
    state.counters["Pm"] = AnalysisResult->nPm;
    state.counters["Series3"] = curve->Series3->count();

    board.reset();
    curve.reset();
    module.reset();
    ReleaseAnalysisResult();
    ResetSampleTick();
}
BENCHMARK(AutoAnalysisPress)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
