// A move between two finished spring rows of 30000 points each: the row's
// controls (the 258 of the spring board, the rated-value handlers among
// them), the method switch, and the posted show (curve parsed from the BLOB,
// the four charts, the results record), on a results file in a temporary folder.
#include "BenchApp.h"
#include "BenchCurve.h"
#include "common/CurveFile.h"
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/records/ResultsSchema.h"
#include "kovratest/testtypes/SpringTestDataForm.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/MessageBox.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct SpringBench
{
    SpringBench()
    {
        BenchApp();
        CreateResultsDatabase(install.filePath("KovraTest.db"));
        module.ConnectMainADOConnection(install.filePath("KovraTest.db"));
        SysPara = &sys;
        AnalysisResult = &result;
        AnalysisPara = &analysisPara;
        sys.CurMaxLoad = 100;
        sys.CurrentTestType = 101;
        curve = std::make_unique<TDispCurve>();
        analysis = std::make_unique<TAnalyzeData>();
        AnalyzeData = analysis.get();
        board = std::make_unique<TSpringTestData>();
        board->show();
        QCoreApplication::processEvents();
        // Two finished rows of methods 1 and 3, each with a full curve and rated values.
        FillBenchCurve();
        const char *methods[] = {"设力值求对应点的变形", "设变形求对应点的力值"};
        for (const char *method : methods) {
            if (method != methods[0]) {
                board->QuickNewToolButtonClick();
                QCoreApplication::processEvents();
            }
            RecordSet &q = *module.testADOQuery;
            q.Edit();
            q.FieldByName(QStringLiteral("试验方法")).SetAsString(QString::fromUtf8(method));
            q.FieldByName(QStringLiteral("自由高度")).SetAsString(QStringLiteral("60"));
            for (int n = 1; n <= 10; ++n) {
                q.FieldByName(QStringLiteral("额定力值%1").arg(n)).SetAsString(QString::number(n * 10));
                q.FieldByName(QStringLiteral("额定变形%1").arg(n)).SetAsString(QString::number(n * 0.3));
                q.FieldByName(QStringLiteral("判定结果%1").arg(n)).SetAsString(QStringLiteral("合格"));
            }
            WaitingTest::Begin();
            nCurveCount = CurveBufferSize;
            board->SaveToolButtonClick();
        }
        // Both rows in one set, as the open dialog leaves them.
        RecordSet &q = *module.testADOQuery;
        q.Close();
        q.SetSQL(QStringLiteral("select * from \"Spring\" order by \"Num\""));
        q.Open();
        board->nRecordCount = q.RecordCount();
        QCoreApplication::processEvents();
    }
    ~SpringBench()
    {
        board.reset();
        AnalyzeData = nullptr;
        analysis.reset();
        curve.reset();
        SysPara = nullptr;
        AnalysisResult = nullptr;
        AnalysisPara = nullptr;
        ResetControlCommands();
    }

    BenchInstallFolder install;
    AnsweringMessageService messages;
    TMainDataModule module;
    SYSPARA sys{};
    ANALYSISRESULT result{};
    ANALYSISPARA analysisPara{};
    std::unique_ptr<TDispCurve> curve;
    std::unique_ptr<TAnalyzeData> analysis;
    std::unique_ptr<TSpringTestData> board;
};

void MoveBetweenTwoSpringRows(benchmark::State &state)
{
    SpringBench bench;
    bool next = true;
    for (auto _ : state) {
        if (next)
            bench.board->FindNextSpeedBtnClick();
        else
            bench.board->FindPriorSpeedBtnClick();
        next = !next;
        QCoreApplication::processEvents(); // the posted status and show
        benchmark::DoNotOptimize(nCurveCount.load());
    }
    if (nCurveCount.load() != CurveBufferSize)
        state.SkipWithError("the stored curve did not come back whole");
}
BENCHMARK(MoveBetweenTwoSpringRows)->Unit(benchmark::kMillisecond);

} // namespace
