// One press of the automatic analysis on a 30000-sample tension curve, as the
// end of a test makes it: the curve board's series emptied and refilled, the
// point search, the tension calculators and the writers into the analysis
// board and an open row of the results database. Argument: the three
// preprocessing switches off (0) or on (1).
#include "BenchApp.h"

#include "common/SettingsTestSupport.h"
#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/records/ResultsSchema.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/Chart.h"
#include "platform/RecordSet.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int32_t Samples = 30000;

// Straight rise, yield drop and plateau, hardening, necking; a little noise.
void FillTensionCurve(std::vector<float> &F, std::vector<float> &D, std::vector<float> &S,
                      std::vector<float> &T)
{
    uint32_t noise = 12345;
    for (int32_t i = 0; i < Samples; ++i) {
        const double x = static_cast<double>(i) / Samples;
        double f;
        if (x < 0.1)
            f = 400 * x;
        else if (x < 0.2)
            f = 36 + 2 * std::sin(60 * x);
        else if (x < 0.8)
            f = 38 + 22 * (1 - std::exp(-(x - 0.2) * 6));
        else
            f = 60 - 80 * (x - 0.8) * (x - 0.8) * 10;
        noise = noise * 1664525u + 1013904223u;
        F[i] = static_cast<float>(f + ((noise >> 16) % 100) * 0.0005);
        D[i] = static_cast<float>(x < 0.1 ? 0.5 * x / 0.1 : 0.5 + 30 * (x - 0.1));
        S[i] = static_cast<float>(25 * x);
        T[i] = static_cast<float>(0.02 * i);
    }
}

void AutoAnalysisPress(benchmark::State &state)
{
    BenchApp();
    EnsureRes();
    TempInstallFolder folder;
    SYSPARA sys;
    ANALYSISPARA para;
    REPORTPARA report;
    TESTPARAMETER test;
    SysPara = &sys;
    AnalysisPara = &para;
    ReportPara = &report;
    TestPara = &test;
    sys.CurMaxLoad = 600;
    sys.LoadFullScale = sys.LoadRangeFullScale = 600;
    sys.DeforFullScale = sys.DeforRangeFullScale = 10;
    sys.MaxStroke = 500;
    sys.CurveMaxTime = 200;
    sys.CurvePeriod = 400;
    sys.CurrentTestType = 1;
    sys.NumericRounding = true;
    sys.bCurveCutSpine = sys.bCurveInter = sys.bCurveSlipMean = state.range(0) != 0;
    para.YieldStartPercent = 45;
    para.MaxForcePercent = 15;
    para.ReHThreshold = 20;
    para.ModulusMethod = 1;
    para.ModulusPoint1 = 10;
    para.ModulusPoint2 = 60;
    para.Rp = 0.2;
    para.Rp1 = 0.1;
    para.Rt = 10;
    para.AInterval = 0.5;
    para.AEndPercent = 70;

    CreateResultsDatabase(folder.path("KovraTest.db"));
    auto module = std::make_unique<TMainDataModule>();
    module->ConnectMainADOConnection(folder.path("KovraTest.db"));
    module->testADOQuery->SetTableName(QStringLiteral("Tension"));
    module->testADOQuery->Open();
    module->testADOQuery->Append();
    auto curve = std::make_unique<TDispCurve>();
    curve->show();
    QApplication::processEvents();
    auto board = std::make_unique<TAnalyzeData>();
    AnalysisResult->fSo = 78.54f;
    AnalysisResult->fLo = 50;
    AnalysisResult->fLe = 50;

    std::vector<float> F(Samples), D(Samples), S(Samples), T(Samples);
    FillTensionCurve(F, D, S, T);
    for (auto _ : state) {
        state.PauseTiming();
        // Each press starts from the recorded curve, as after a test.
        std::memcpy(LoadCurve, F.data(), sizeof(float) * Samples);
        std::memcpy(DeforCurve, D.data(), sizeof(float) * Samples);
        std::memcpy(StrokeCurve, S.data(), sizeof(float) * Samples);
        std::memcpy(TimeCurve, T.data(), sizeof(float) * Samples);
        nCurveCount = Samples;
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
    SysPara = nullptr;
    AnalysisPara = nullptr;
    ReportPara = nullptr;
    TestPara = nullptr;
}
BENCHMARK(AutoAnalysisPress)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
