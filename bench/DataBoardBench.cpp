// The tension board's save of a finished 30000-point test into its row, and
// the show of such a row (curve parsed from the BLOB, arrays, the four
// charts, the results record), on a results file in a temporary folder; the
// text export of such a row.
#include "BenchApp.h"
#include "BenchCurve.h"
#include "common/CurveFile.h"
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/records/ResultsSchema.h"
#include "kovratest/testtypes/TensionTestDataForm.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/MessageBox.h"
#include "platform/RecordSet.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

struct BoardBench
{
    BoardBench()
    {
        BenchApp();
        CreateResultsDatabase(install.filePath("KovraTest.db"));
        module.ConnectMainADOConnection(install.filePath("KovraTest.db"));
        SysPara = &sys;
        AnalysisResult = &result;
        sys.CurGaugeLength = 50;
        sys.CurMaxLoad = 100;
        curve = std::make_unique<TDispCurve>();
        board = std::make_unique<TTensionTestData>();
        board->show();
        QCoreApplication::processEvents();
        FillBenchCurve();
    }
    ~BoardBench()
    {
        board.reset();
        curve.reset();
        SysPara = nullptr;
        AnalysisResult = nullptr;
    }

    BenchInstallFolder install;
    AnsweringMessageService messages;
    TMainDataModule module;
    SYSPARA sys{};
    ANALYSISRESULT result{};
    std::unique_ptr<TDispCurve> curve;
    std::unique_ptr<TTensionTestData> board;
};

void SaveOfAFullTest(benchmark::State &state)
{
    BoardBench bench;
    for (auto _ : state) {
        WaitingTest::Begin();
        nCurveCount = CurveBufferSize;
        bench.board->SaveToolButtonClick();
    }
    QCoreApplication::processEvents();
}
BENCHMARK(SaveOfAFullTest)->Unit(benchmark::kMillisecond);

// The same save onto a row being edited (a value typed) that stores a full
// curve already, as a waiting test's save on a stored row.
void SaveOfAFullTestOnAnEditedRow(benchmark::State &state)
{
    BoardBench bench;
    RecordSet &q = *bench.module.testADOQuery;
    for (auto _ : state) {
        if (!q.HasCurrentRow()) {
            state.SkipWithError("the board has no row");
            break;
        }
        q.Edit();
        q.FieldByName(QStringLiteral("试验人")).SetAsString(QStringLiteral("张三"));
        WaitingTest::Begin();
        nCurveCount = CurveBufferSize;
        bench.board->SaveToolButtonClick();
    }
    QCoreApplication::processEvents();
}
BENCHMARK(SaveOfAFullTestOnAnEditedRow)->Unit(benchmark::kMillisecond);

void ShowOfAFullRecord(benchmark::State &state)
{
    BoardBench bench;
    WaitingTest::Begin();
    nCurveCount = CurveBufferSize;
    bench.board->SaveToolButtonClick();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        bench.board->ShowRecord();
        benchmark::DoNotOptimize(nCurveCount.load());
    }
    if (nCurveCount.load() != CurveBufferSize)
        state.SkipWithError("the stored curve did not come back whole");
}
BENCHMARK(ShowOfAFullRecord)->Unit(benchmark::kMillisecond);

// The text export of the shown row with a full curve (the file rewritten each time).
void ExportOfAFullTest(benchmark::State &state)
{
    BoardBench bench;
    nCurveCount = CurveBufferSize;
    const QString path = bench.install.filePath(QStringLiteral("export.txt"));
    const auto saved = TDataBoardFrame::RunSaveDialog;
    TDataBoardFrame::RunSaveDialog = [&path](QFileDialog &) { return path; };
    for (auto _ : state) {
        QFile::remove(path);
        bench.board->SaveAsToolButtonClick();
    }
    TDataBoardFrame::RunSaveDialog = saved;
    if (!bench.messages.shown.empty() || QFileInfo(path).size() < 30000 * 40)
        state.SkipWithError("the export did not write the whole file");
}
BENCHMARK(ExportOfAFullTest)->Unit(benchmark::kMillisecond);

} // namespace
