// The previous test brought back (导入上次试验数据) as a test that waits with
// its own results, and the previous-test copy it comes from: one test's six
// channels and what its run measured, which a test the operator drops
// leaves as they were.

#include "kovratest/testtypes/DataBoardFrame.h"

#include "common/CodeTables.h"
#include "common/CurveFile.h"
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/analysis/AutoAnalysisPlan.h"
#include "kovratest/analysis/SpringEvaluation.h"
#include "kovratest/testtypes/CurveImport.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/MessageBox.h"
#include "platform/RecordSet.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The copy as the wait found it.
struct HeldCopy
{
    std::array<std::vector<float>, CurveChannels> channels;
    int32_t count = 0;
    RunMeasurements measured;
};

HeldCopy &held()
{
    static HeldCopy copy;
    return copy;
}

} // namespace

void WaitingTest::HoldPreviousTest()
{
    HeldCopy &h = held();
    h.count = std::clamp(nPrevCurveCount.load(), 0, CurveBufferSize);
    const auto copy = PreviousCurveBuffers();
    for (size_t c = 0; c < copy.size(); ++c)
        h.channels[c].assign(copy[c], copy[c] + h.count);
    h.measured = PrevRunMeasurements;
}

void WaitingTest::Drop()
{
    if (bDataUnsaved) {
        const HeldCopy &h = held();
        const auto copy = PreviousCurveBuffers();
        for (size_t c = 0; c < copy.size(); ++c)
            std::copy(h.channels[c].begin(), h.channels[c].end(), copy[c]);
        nPrevCurveCount.store(h.count);
        PrevRunMeasurements = h.measured;
    }
    End();
}

bool TDataBoardFrame::deriveCurveOnRow(int32_t count)
{
    const RecordSet *q = Query();
    if (!q || !q->HasCurrentRow())
        return false;
    // Every way to a row gives So and Lo from its inputs, 0 where they give
    // none: a stress or strain of 0 then, as a test on the row records.
    DeriveStressAndStrain(count);
    return true;
}

QByteArray TDataBoardFrame::rowCurveOnSizes(int32_t count) const
{
    const RecordSet *q = Query();
    if (!q || !q->HasCurrentRow())
        return {};
    std::array<std::vector<float>, CurveChannels> c;
    for (std::vector<float> &channel : c)
        channel.resize(CurveFileMaxPoints);
    auto &[load, defor, stroke, stress, strain, time] = c;
    const CurveScan scan = ScanCurveFile(q->FieldByName(QStringLiteral("curve")).AsBytes(),
                                         {load.data(), defor.data(), stroke.data(), stress.data(),
                                          strain.data(), time.data(), CurveFileMaxPoints});
    if (!scan.countRead)
        return {};
    // Buffers that still hold the row's curve give it as they derived it.
    if (scan.rows == count &&
        CurveFileBytes({load.data(), defor.data(), stroke.data(), nullptr, nullptr, time.data()}, count) ==
            CurveFileBytes({LoadCurve, DeforCurve, StrokeCurve, nullptr, nullptr, TimeCurve}, count))
        return CurveFileBytes({LoadCurve, DeforCurve, StrokeCurve, StressCurve, StrainCurve, TimeCurve},
                              count);
    DeriveStressAndStrainOf({load.data(), defor.data(), stress.data(), strain.data()}, scan.rows);
    return CurveFileBytes(
        {load.data(), defor.data(), stroke.data(), stress.data(), strain.data(), time.data()}, scan.rows);
}

void TDataBoardFrame::emptyTestEndColumns()
{
    if (!WaitingTest::OnShownRow())
        return;
    RecordSet *q = Query();
    std::vector<QString> columns = SpringEvaluationResultColumnNames(testType_);
    // The times of the test before are not this curve's.
    for (const char *column : {"杯突值", "试验开始时间", "试验结束时间"})
        columns.push_back(QString::fromUtf8(column));
    std::erase_if(columns, [q](const QString &column) {
        return q->FieldIndex(column) < 0 || q->FieldByName(column).AsString().isEmpty();
    });
    if (!columns.empty())
        WriteRow([&] {
            for (const QString &column : columns)
                q->FieldByName(column).Clear();
        });
}

void TDataBoardFrame::analyseNewCurve(bool renewPreviousTest, const RunMeasurements &measured)
{
    // Waiting first: the analysis's writes join the pending row, and the
    // copy a drop puts back is the one before this curve.
    WaitingTest::Begin();
    // Nothing of the results shown before (another test's, or none) stays
    // beside this curve, in the record or in the row.
    if (AnalysisResult) {
        Analysis()->ClearResults();
        PutBackMeasured(*AnalysisResult, measured);
    }
    emptyTestEndColumns();
    Analysis()->AutoAnalyze(renewPreviousTest);
}

void TDataBoardFrame::ExportToolBtnClick()
{
    if (refusedWhileTesting(QStringLiteral("导入上次试验数据")))
        return;
    if (!Confirmed(QStringLiteral("确信要导入上一次试验的数据吗？"), QStringLiteral("警告"), MsgIcon::Warning))
        return;
    const int32_t count = std::clamp(nPrevCurveCount.load(), 0, CurveBufferSize);
    // No curve to bring back: what memory holds stays, and nothing waits.
    if (count < 2)
        return;
    if (constants_.restoreHidesPointLabels)
        HidePointLabels();
    ClearCurveSeries();
    RestorePreviousCurve(count);
    // On a row shown, stress and strain as a test there records them;
    // without one the copy's stay until a carry takes them on its row.
    deriveCurveOnRow(count);
    ShowWholeCurve(count);
    PlotCurve(count);
    // The copy stays as it was: a second restore brings back the same test,
    // with what its run measured.
    analyseNewCurve(false, PrevRunMeasurements);
    // The scratch file holds the curve as the next save stores it: the
    // measured one, whatever the analysis wrote into the arrays.
    WriteCurveFile(CurveFilePath(), MeasuredCurveFileBytes(count));
}
