// A waiting test without a row carried into the row quick new or new made for
// it: it becomes the test that row would have had. Its row's inputs are read,
// its curve's stress and strain follow them, and its results are those the
// automatic analysis of its curve on that row gives, with the points the
// operator placed by hand during the wait kept as he left them.

#include "kovratest/testtypes/DataBoardFrame.h"

#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/RecordSet.h"

#include <algorithm>
#include <exception>

void WaitingTest::MarkOperatorPoint(CurvePoint point)
{
    if (bDataUnsaved)
        Analysis()->MarkOperatorPoint(point);
}

void TDataBoardFrame::completeCarriedTest()
{
    // Analysed without a row, the test took the inputs memory held then.
    try {
        ReadCarriedInputs();
    } catch (const std::exception &) {
        // The inputs read before the first bad one stay.
    }
    ShowSpecimenText();
    // The force, deformation, displacement and time stay as the test left them.
    const int32_t count = std::clamp(nCurveCount.load(), 0, CurveBufferSize);
    if (deriveCurveOnRow(count)) {
        // The force-deformation chart's scale follows this row's So and Lo.
        if (DispCurve)
            DispCurve->SetupLoadDeforAxes();
        PlotCurve(count);
    }
    Analysis()->AnalyseCarried();
}

void TDataBoardFrame::ReadCarriedInputs()
{
    ANALYSISRESULT &r = *AnalysisResult;
    const float curveLu = r.fLu;
    ReadNewRowInputs();
    RecordSet *q = Query();
    if (q->FieldIndex(QStringLiteral("断后面积")) >= 0)
        r.fSu = RowInput("断后面积");
    if (q->FieldIndex(QStringLiteral("断后标距")) >= 0) {
        // An empty length (or one that is no number) is none typed.
        const float none = SysPara && SysPara->MaxDeforToLu ? curveLu : 0.0f; // 把最大变形量作为断后伸长
        r.fLu = RowInput("断后标距", none);
    }
}
