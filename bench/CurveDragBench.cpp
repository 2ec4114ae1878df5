// One move event of a mark dragged along a 30000-sample tension curve on the
// curve board, as the operator's mouse sends them: the linear search for the
// sample under the cursor, the point's calculators and show routines on the
// analysis board and an open row of the results database, the redraw of all
// marks and the repaint of the force-deformation chart. The cursor walks
// across the whole curve so that every search length occurs.
// Arguments: the point dragged, 0 Pm (strength and Agt) or 1 P1 (elastic
// slope, modulus and Pp found again).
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

#include <QLabel>

#include <memory>

namespace {

void CurveMarkDragStep(benchmark::State &state)
{
    BenchApp();
    EnsureRes();
    TempInstallFolder folder;
    InstalledRecords records;
    SYSPARA &sys = records.sys;
    sys.CurMaxLoad = 600;
    sys.LoadFullScale = sys.LoadRangeFullScale = 100;
    sys.DeforFullScale = sys.DeforRangeFullScale = 30;
    sys.MaxStroke = 500;
    sys.CurveMaxTime = 600;
    sys.CurvePeriod = 400;
    sys.CurrentTestType = 1;
    sys.NumericRounding = true;

    auto module = OpenNewTensionRow(folder.path("KovraTest.db"));
    auto curve = std::make_unique<TDispCurve>();
    curve->setGeometry(0, 0, 1280, 900);
    curve->show();
    curve->CurvePageControl->setCurrentIndex(2);
    QApplication::processEvents();
    auto board = std::make_unique<TAnalyzeData>();
    AnalysisResult->fSo = 78.54f;
    AnalysisResult->fLo = 50;
    AnalysisResult->fLe = 50;

    const TensionCurve recorded;
    recorded.load();
    board->AutoCalculateSpeedBtnClick();
    QApplication::processEvents();

    QLabel *label = state.range(0) == 0 ? curve->LoadDeforPmLabel : curve->LoadDeforP1Label;
    const int width = curve->LoadDeforChart->width();
    int x = 0;
    for (auto _ : state) {
        x = (x + 7) % width;
        curve->PointLabelMouseMove(label, Qt::LeftButton, QPoint(x, 20));
        curve->LoadDeforChart->repaint();
    }
    state.counters["Series3"] = curve->Series3->count();

    board.reset();
    curve.reset();
    module.reset();
    ReleaseAnalysisResult();
    ResetSampleTick();
}
BENCHMARK(CurveMarkDragStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
