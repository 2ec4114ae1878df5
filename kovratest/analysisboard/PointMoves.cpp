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
using Method = void (TAnalyzeData::*)();

enum class Extra { None, OffsetLine, ProofAgain };

// One row of the move table: the test types it acts on (empty: all), its
// flag, its calculators, its show-and-store operations and the step after them.
struct MoveRule
{
    std::vector<int32_t> types;
    FlagField shown;
    std::vector<Method> calculators;
    std::vector<Method> writers;
    Extra extra;
};

using A = ANALYSISRESULT;
using T = TAnalyzeData;

// In BoardPoint order.
const MoveRule MoveRules[BoardPointCount] = {
    {{}, &A::bPmShown, {&T::CalcMaxForceStrength, &T::CalcAgt}, {&T::ShowMaxForceResults}, Extra::None},
    {{1, 11}, &A::bPeHShown, {&T::CalcUpperYieldStrength}, {&T::ShowUpperYieldResults}, Extra::None},
    {{}, &A::bPeLShown, {&T::CalcLowerYieldStrength}, {&T::ShowLowerYieldResults}, Extra::None},
    {{}, &A::bPpShown, {&T::CalcRpStrength}, {&T::ShowRpResults}, Extra::OffsetLine},
    {{}, &A::bPtShown, {&T::CalcRtStrength}, {&T::ShowRtResults}, Extra::None},
    {{1}, &A::bPeShown, {&T::CalcYieldPointExtension}, {&T::ShowYieldPointExtension}, Extra::None},
    {{},
     &A::bP1Shown,
     {&T::CalcElasticSlope},
     {&T::ShowElasticPoints, &T::ShowModulusResults},
     Extra::ProofAgain},
    {{},
     &A::bP2Shown,
     {&T::CalcElasticSlope},
     {&T::ShowElasticPoints, &T::ShowModulusResults},
     Extra::ProofAgain},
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
    SetPointAt(r, CurvePointOf(point), i);
    for (Method m : rule.calculators)
        (this->*m)();
    r.*rule.shown = true;
    if (DispCurve)
        DispCurve->ShowAnalysisPoints();
    for (Method m : rule.writers)
        (this->*m)();
    switch (rule.extra) {
    case Extra::None:
        break;
    case Extra::OffsetLine:
        drawMovedOffsetLine();
        break;
    case Extra::ProofAgain:
        // Pp follows the new elastic line; its offset line is not redrawn.
        Analysis()->ProofPointAgain();
        break;
    }
}

void TAnalyzeData::drawMovedOffsetLine()
{
    if (!DispCurve)
        return;
    TDispCurve &c = *DispCurve;
    const ANALYSISRESULT &r = *AnalysisResult;
    const bool ss = SysPara->StressStrainCurve;
    const double x = ss ? r.fEp : r.fDp;
    const double y = ss ? r.fRp : r.fFp;
    // Compared as the stored float, so that a slope of exactly 0.1 draws nothing.
    const float threshold = ss ? 0.00001f : 0.1f;
    if (!(r.fElasticSlope > threshold))
        return;
    const double s = r.fElasticSlope;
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
    c.DeletePpPoint();
    c.DeletePtPoint();
    c.DeletePePoint();
    c.DeleteP1Point();
    c.DeleteP2Point();
}
