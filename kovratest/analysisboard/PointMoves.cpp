// Moving a characteristic point with its up-down, the Pp offset line after
// such a move, deleting all points, and the live proof point of the display
// timer.

#include "kovratest/analysisboard/AnalyzeDataForm.h"

#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/PointPlacement.h"
#include "kovratest/analysis/ResultCalculators.h"
#include "kovratest/analysisboard/UpDownControl.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/Chart.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSet.h"

#include <QFrame>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using FlagField = ShownFlag ANALYSISRESULT::*;

// One row of the move table: the test types it acts on (empty: all), its
// flag and whether the offset line is drawn after its writers. What a move
// computes and writes is the analysis session's.
struct MoveRule
{
    std::vector<int32_t> types;
    FlagField shown;
    bool offsetLine;
};

using A = ANALYSISRESULT;

// In BoardPoint order.
const MoveRule MoveRules[BoardPointCount] = {
    {{}, &A::bPmShown, false}, {{1, 11}, &A::bPeHShown, false}, {{}, &A::bPeLShown, false},
    {{}, &A::bPpShown, true},  {{}, &A::bPtShown, false},       {{1}, &A::bPeShown, false},
    {{}, &A::bP1Shown, false}, {{}, &A::bP2Shown, false},
};

const QColor Aqua(0, 255, 255);

} // namespace

void TAnalyzeData::UpDownClick(BoardPoint point)
{
    UpDownControl *upDown = Row(point).UpDown;
    // The arrow went below 0 to -1.
    if (upDown->Position() < 0)
        upDown->SetPosition(0);
    const MoveRule &rule = MoveRules[static_cast<int>(point)];
    if (!SysPara || !AnalysisResult)
        return;
    const int32_t type = SysPara->CurrentTestType;
    if (!rule.types.empty() && std::find(rule.types.begin(), rule.types.end(), type) == rule.types.end())
        return; // the up-down stepped; the point stays as it was
    if (!WaitingTest::BeginChange())
        return;
    WaitingTest::MarkOperatorPoint(CurvePointOf(point));

    // Every move stays on the curve.
    const int32_t last = std::max(0, std::min(nCurveCount.load(), CurveBufferSize) - 1);
    const int32_t i = std::clamp(upDown->Position(), 0, last);
    upDown->SetPosition(i);

    ANALYSISRESULT &r = *AnalysisResult;
    const CurvePoint moved = CurvePointOf(point);
    SetPointAt(r, moved, i);
    Analysis()->CalcMovedPoint(moved);
    r.*rule.shown = true;
    if (DispCurve)
        DispCurve->ShowAnalysisPoints();
    // Pp following a new elastic line takes a line shown with it.
    Analysis()->WriteMovedPoint(moved);
    if (rule.offsetLine)
        drawMovedOffsetLine();
}

void TAnalyzeData::drawMovedOffsetLine()
{
    if (!DispCurve)
        return;
    TDispCurve &c = *DispCurve;
    const ANALYSISRESULT &r = *AnalysisResult;
    const bool ss = c.DrawsStressStrain();
    const double x = ss ? r.fEp : r.fDp;
    const double y = ss ? r.fRp : r.fFp;
    // The slope of the chart's plane; on force and deformation compared as
    // the stored float, so that a slope of exactly 0.1 draws nothing.
    const double s = PlaneElasticSlope(r, *SysPara, ss);
    if (!(ss ? s > 0.00001 : r.fElasticSlope > 0.1f))
        return;
    const double foot = x - y / s;
    c.Series8->clear();
    c.Series8->addXY(x, y, {}, Aqua);
    c.Series8->addXY(foot, 0, {}, Aqua);
    if (double(c.fLoadDeforXSpan) > 0.001)
        c.fELineOffset = static_cast<float>(foot * c.LoadDeforChart->width() / c.fLoadDeforXSpan);
    c.ELineLabel->setVisible(true);
    c.ELinePanel->move(int(std::lround(c.LoadDeforCurvePanel->x() + double(c.fELineOffset))),
                       c.ELinePanel->y());
    c.ELineLabel->move(int(std::lround(c.ELineLabel->width() + double(c.fELineOffset) - 20)),
                       c.ELineLabel->y());
    // The distance between the feet of the lines through Pp and through P1;
    // on force and deformation a share of Le, so none without a gauge length.
    QString caption;
    if (ss) {
        const double v = foot - (double(r.fE1) - double(r.fR1) / s);
        caption = FormatFloat(QStringLiteral("##0.0##"), v) + QStringLiteral("%Le");
    } else if (r.fLe > 0.00001) {
        const double v = (foot - (double(r.fD1) - double(r.fF1) / s)) / double(r.fLe) * 100;
        caption = FormatFloat(QStringLiteral("##0.0##"), v) + QStringLiteral("%Le");
    }
    c.ELineLabel->setText(caption);
    c.ELineLabel->adjustSize();
}

void TAnalyzeData::followOffsetLine()
{
    if (!DispCurve || !AnalysisResult || DispCurve->Series8->count() == 0)
        return;
    DispCurve->Series8->clear();
    DispCurve->ELineLabel->hide();
    if (double(AnalysisResult->fFp) > 0.0001)
        drawMovedOffsetLine();
}

void TAnalyzeData::DeletePointSpeedBtnClick()
{
    const RecordSet *set = MainDataModule ? MainDataModule->testADOQuery : nullptr;
    if (!set || !set->Active() || !DispCurve || !WaitingTest::BeginChange())
        return;
    for (int point = 0; point < BoardPointCount; ++point)
        WaitingTest::MarkOperatorPoint(CurvePointOf(static_cast<BoardPoint>(point)));
    TDispCurve &c = *DispCurve;
    c.DeletePmPoint();
    c.DeletePeHPoint();
    c.DeletePeLPoint();
    // Rp0.1 goes with the elastic points.
    c.DeletePpPoint();
    c.DeletePtPoint();
    c.DeletePePoint();
    c.DeleteP1Point();
    c.DeleteP2Point();
}
