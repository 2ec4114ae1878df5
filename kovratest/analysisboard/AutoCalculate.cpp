// The automatic analysis of the analysis board: preprocessing, the curve
// board redrawn from the written-back buffers, the point search, the
// calculators and writers of the current test type (AutoAnalysisPlan) and
// the marks.

#include "kovratest/analysisboard/AnalyzeDataForm.h"

#include "common/CodeTables.h"
#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/PointSearch.h"
#include "kovratest/analysis/ResultCalculators.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/control/ProgramRun.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/Chart.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSet.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

RecordSet *openRecordSet()
{
    RecordSet *set = MainDataModule ? MainDataModule->testADOQuery : nullptr;
    return set && set->Active() ? set : nullptr;
}

// The text of a column of the open record; empty without a record set or
// such a column (what the bound control then shows).
QString recordText(const QString &column)
{
    RecordSet *set = openRecordSet();
    if (!set || set->FieldIndex(column) < 0)
        return {};
    try {
        return set->FieldByName(column).AsString();
    } catch (const RecordSetError &) {
        return {}; // no current row
    }
}

// Force, deformation and time of sample i of a curve; 0 outside it.
struct Sample
{
    float f = 0, d = 0, t = 0;
};
Sample sampleAt(const CURVEDATA &c, int32_t i)
{
    if (!IndexInCurve(i, c.nCount))
        return {};
    return {c.pLoad[i], c.pDefor[i], c.pTime[i]};
}

CURVEDATA sampleBuffers()
{
    return CURVEDATA{
        std::clamp(nCurveCount.load(), 0, CurveBufferSize), LoadCurve, DeforCurve, StrokeCurve, TimeCurve, 0};
}

} // namespace

int32_t TAnalyzeData::currentBendShape() const
{
    if (bendShape)
        return bendShape();
    static const char *const shapes[] = {"圆材", "板材", "管材", "其他"};
    const QString text = recordText(QStringLiteral("形状"));
    for (int32_t i = 0; i < 4; ++i)
        if (text == QString::fromUtf8(shapes[i]))
            return i;
    return -1;
}

QString TAnalyzeData::currentModulusText() const
{
    return modulusText ? modulusText() : recordText(QStringLiteral("弹性模量"));
}

void TAnalyzeData::AutoCalculateSpeedBtnClick()
{
    // Widgets, series and the record set: the GUI thread only (a test end
    // asked for by the tick arrives through its request queue).
    Q_ASSERT(QThread::currentThread() == thread());
    if (!AnalysisResult || !SysPara || !AnalysisPara)
        return;
    const SYSPARA &sp = *SysPara;
    const int32_t count = std::clamp(nCurveCount.load(), 0, CurveBufferSize);
    const int32_t type = sp.CurrentTestType;

    // 1. P from the stored curve S (the buffers themselves).
    const CURVEDATA stored = sampleBuffers();
    const PreprocessedCurve processed(stored, {sp.bCurveCutSpine, sp.bCurveInter, sp.bCurveSlipMean});

    // 2. to 4. The board emptied, the previous-test copy (all samples), P
    // written back and redrawn (all but the last sample).
    resetCurveBoard();
    CopyToPreviousTest(count);
    WriteBackProcessed(processed.curve(), count);
    redrawCurve(count, type);
    nPrevCurveCount.store(count);

    // 5. The block of the current test type.
    if (const AutoAnalysisPlan *plan = AutoAnalysisPlanFor(type)) {
        runSearch(plan->search, type, processed.curve());
        if (plan->extra != AnalysisExtra::VehicleWire)
            for (AnalysisStep step : plan->steps)
                runStep(step);
        showAndStore(plan->shown);
        runExtra(plan->extra, type);
    }

    // 6.
    if (DispCurve)
        DispCurve->ShowAnalysisPoints();
}

void TAnalyzeData::resetCurveBoard()
{
    if (!DispCurve)
        return;
    TDispCurve &c = *DispCurve;
    for (QLabel *label :
         {c.LoadTimePmLabel, c.LoadTimePeHLabel, c.LoadTimePeLLabel, c.LoadTimePxLabel, c.LoadDeforPmLabel,
          c.LoadDeforPeHLabel, c.LoadDeforPeLLabel, c.LoadDeforPpLabel, c.LoadDeforPtLabel,
          c.LoadDeforPeLabel, c.LoadDeforP1Label, c.LoadDeforP2Label, c.LoadDeforPinitLabel,
          c.LoadDeforPendLabel, c.LoadDeforPmaxLabel, c.LoadDeforPminLabel, c.LoadDeforPxLabel})
        label->hide();
    for (ChartSeries *s : {c.Series5, c.Series6, c.Series7, c.Series8, c.Series9, c.Series10, c.Series1,
                           c.Series2, c.Series3, c.Series4})
        s->clear();
}

void TAnalyzeData::redrawCurve(int32_t count, int32_t testType)
{
    if (!DispCurve)
        return;
    const int32_t n = std::max(0, count - 1);
    if (n == 0)
        return;
    std::vector<double> time(n), force(n), defor(n), stroke(n);
    for (int32_t i = 0; i < n; ++i) {
        time[i] = TimeCurve[i];
        force[i] = LoadCurve[i];
        defor[i] = DeforCurve[i];
        stroke[i] = StrokeCurve[i];
    }
    TDispCurve &c = *DispCurve;
    c.Series1->addXYs(time.data(), force.data(), n);
    c.Series2->addXYs(time.data(), defor.data(), n);
    if (testType == TestType::HuiTan) {
        // The compression rebound draws its deformation from the board's reference.
        const float reference = reboundValues ? reboundValues().referenceDefor : 0.0f;
        for (int32_t i = 0; i < n; ++i)
            defor[i] = std::fabs(DeforCurve[i] - reference);
    }
    c.Series3->addXYs(defor.data(), force.data(), n);
    c.Series4->addXYs(stroke.data(), force.data(), n);
}

void TAnalyzeData::runSearch(PointSearch search, int32_t testType, const CURVEDATA &processed)
{
    ANALYSISRESULT &r = *AnalysisResult;
    if (search == PointSearch::Peel) {
        r.bPmaxShown = r.bPminShown = r.bPinitShown = r.bPendShown = true;
        takePeelPoint(QStringLiteral("剥离开始点"), r.fPeelStart, r.fFinit, r.fDinit, r.nPinit);
        takePeelPoint(QStringLiteral("剥离结束点"), r.fPeelEnd, r.fFend, r.fDend, r.nPend);
        return;
    }
    if (search == PointSearch::None)
        return;
    const SYSPARA &sp = *SysPara;
    const CURVEDATA stored = sampleBuffers();
    CharacterPointAnalysis analysis(stored, processed, static_cast<float>(AnalysisPara->Rp * 0.01),
                                    static_cast<float>(AnalysisPara->Rt * 0.01));
    // Tension reads its points from P; the others from the buffers, which hold
    // P but for the last sample.
    const CURVEDATA &source = testType == TestType::Tension ? processed : stored;

    analysis.nPm = FindPm(processed);
    const Sample pm = sampleAt(source, analysis.nPm);
    r.nPm = analysis.nPm;
    r.fFm = pm.f, r.fDm = pm.d, r.fTm = pm.t;
    if (search == PointSearch::Pm)
        return;

    const PointFound h = FindPeH(stored, processed, AnalysisPara->YieldStartPercent,
                                 AnalysisPara->ReHThreshold, sp.CurMaxLoad);
    analysis.nPeH = h.found ? h.index : -1;
    const Sample peh = h.found ? sampleAt(source, h.index) : Sample{};
    r.nPeH = h.found ? h.index : 0;
    r.fFeH = peh.f, r.fDeH = peh.d, r.fTeH = peh.t;

    const PointFound l = FindPeL(analysis.nPeH, processed);
    analysis.nPeL = l.found ? l.index : -1;
    const Sample pel = l.found ? sampleAt(source, l.index) : Sample{};
    r.nPeL = l.found ? l.index : 0;
    r.fFeL = pel.f, r.fDeL = pel.d, r.fTeL = pel.t;
    if (search != PointSearch::PmYieldPe)
        return;

    const PointFound e = FindPe(analysis.nPeH, analysis.nPeL, processed);
    analysis.nPe = e.found ? e.index : 0;
    const Sample pe = e.found ? sampleAt(source, e.index) : Sample{};
    r.nPe = analysis.nPe;
    r.fFe = pe.f, r.fDe = pe.d, r.fTe = pe.t;
}

void TAnalyzeData::takePeelPoint(const QString &column, float &edge, float &force, float &defor,
                                 int32_t &index)
{
    bool ok = false;
    const double typed = recordText(column).trimmed().toDouble(&ok);
    edge = ok ? static_cast<float>(typed) : 0.0f;
    const CURVEDATA c = sampleBuffers();
    if (c.nCount == 0) {
        force = defor = 0;
        index = 0;
        return;
    }
    int32_t i = c.nCount - 1;
    if (c.pDefor[c.nCount - 1] > edge) {
        i = 0;
        while (i < c.nCount - 1 && c.pDefor[i] < edge)
            ++i;
    }
    force = c.pLoad[i];
    defor = c.pDefor[i];
    index = i;
}

void TAnalyzeData::runStep(AnalysisStep step)
{
    ANALYSISRESULT &r = *AnalysisResult;
    switch (step) {
    case AnalysisStep::FindMaxForce:
        FindMaxForce();
        break;
    case AnalysisStep::CalcMaxForceStrength:
        CalcMaxForceStrength();
        break;
    case AnalysisStep::FindMaxForcePoint:
        FindMaxForcePoint();
        break;
    case AnalysisStep::CalcAgt:
        CalcAgt();
        break;
    case AnalysisStep::CalcUpperYieldStrength:
        CalcUpperYieldStrength();
        break;
    case AnalysisStep::CalcLowerYieldStrength:
        CalcLowerYieldStrength();
        break;
    case AnalysisStep::FindElasticPoints:
        FindElasticPoints();
        break;
    case AnalysisStep::CalcElasticSlope:
        CalcElasticSlope();
        break;
    case AnalysisStep::CalcAg:
        CalcAg();
        break;
    case AnalysisStep::FindRpPoint:
        FindRpPoint();
        break;
    case AnalysisStep::CalcRpStrength:
        CalcRpStrength();
        break;
    case AnalysisStep::FindRp1Point:
        FindRp1Point();
        break;
    case AnalysisStep::CalcRp1Strength:
        CalcRp1Strength();
        break;
    case AnalysisStep::FindRtPoint:
        FindRtPoint();
        break;
    case AnalysisStep::CalcRtStrength:
        CalcRtStrength();
        break;
    case AnalysisStep::ElongationAfterFractureByMaxDefor:
        if (!SysPara->MaxDeforToLu)
            break;
        [[fallthrough]];
    case AnalysisStep::ElongationAfterFracture:
        CalcElongationAfterFracture();
        ShowElongationAfterFracture();
        break;
    case AnalysisStep::CalcAValue:
        CalcAValue();
        break;
    case AnalysisStep::ShowAValue:
        ShowAValue();
        break;
    case AnalysisStep::CalcPeelForces:
        CalcPeelForces();
        break;
    case AnalysisStep::ShowPeelResults:
        ShowPeelResults();
        break;
    case AnalysisStep::ShowAnalysisPoints:
        if (DispCurve)
            DispCurve->ShowAnalysisPoints();
        break;
    case AnalysisStep::FindRubberYieldPoint:
        FindRubberYieldPoint();
        break;
    case AnalysisStep::CalcYieldPointExtension:
        CalcYieldPointExtension();
        break;
    case AnalysisStep::ShowYieldPointExtension:
        ShowYieldPointExtension();
        break;
    case AnalysisStep::TakeBreakPoint:
        TakeBreakPoint();
        break;
    case AnalysisStep::CalcBreakStress:
        CalcBreakStress();
        break;
    case AnalysisStep::ShowBreakResults:
        ShowBreakResults();
        break;
    case AnalysisStep::CalcBreakElongation:
        CalcBreakElongation();
        break;
    case AnalysisStep::FindSpecifiedStressPoint:
        FindSpecifiedStressPoint(r.fSpecStress);
        break;
    case AnalysisStep::ShowElongationAtSpecifiedStress:
        ShowElongationAtSpecifiedStress();
        break;
    case AnalysisStep::FindSpecifiedElongationPoint:
        FindSpecifiedElongationPoint(r.fSpecElong);
        break;
    case AnalysisStep::ShowStressAtSpecifiedElongation:
        ShowStressAtSpecifiedElongation();
        break;
    }
}

void TAnalyzeData::showAndStore(uint8_t shown)
{
    ANALYSISRESULT &r = *AnalysisResult;
    auto ticked = [this](BoardPoint p) { return Row(p).CheckBox->isChecked(); };
    if ((shown & ShowPm) && ticked(BoardPoint::Pm)) {
        r.bPmShown = true;
        ShowMaxForceResults();
    }
    if ((shown & ShowPeH) && ticked(BoardPoint::PeH)) {
        r.bPeHShown = true;
        ShowUpperYieldResults();
    }
    if ((shown & ShowPeL) && ticked(BoardPoint::PeL)) {
        r.bPeLShown = true;
        ShowLowerYieldResults();
    }
    if ((shown & ShowPp) && ticked(BoardPoint::Pp)) {
        r.bPpShown = true;
        ShowRpResults();
    }
    if ((shown & ShowPt) && ticked(BoardPoint::Pt)) {
        r.bPtShown = true;
        ShowRtResults();
    }
    if ((shown & ShowP1P2) && ticked(BoardPoint::P1) && ticked(BoardPoint::P2)) {
        r.bP1Shown = r.bP2Shown = true;
        ShowElasticPoints();
        ShowModulusResults();
    }
}

void TAnalyzeData::runExtra(AnalysisExtra extra, int32_t testType)
{
    ANALYSISRESULT &r = *AnalysisResult;
    switch (extra) {
    case AnalysisExtra::None:
        break;
    case AnalysisExtra::VehicleWire: {
        const int32_t method = nVehicleWireMethod.load();
        if (method < 1 || method > 5)
            break;
        for (AnalysisStep step : AutoAnalysisPlanFor(testType)->steps)
            runStep(step);
        r.bPmShown = true;
        ShowMaxForceResults();
        break;
    }
    case AnalysisExtra::Scaffolding:
        r.fDelta1 = DeformationAtForce(r.fL1);
        r.fDelta3 = DeformationAtForce(r.fL3);
        r.fL2 = ForceAtDeformation(r.fDelta2);
        ShowScaffoldingResults();
        break;
    case AnalysisExtra::Slippage:
        for (int i = 0; i < 2; ++i)
            r.fActualDefor[i] = DeformationAtForce(r.fRatedForce[i]);
        ShowSlippageResults();
        break;
    case AnalysisExtra::CompressionRebound: {
        RecordSet *set = openRecordSet();
        if (!set)
            break;
        const ReboundValues values = reboundValues ? reboundValues() : ReboundValues{};
        try {
            set->Edit();
            const std::pair<const char *, float *> columns[] = {{"P1", values.P1}, {"P2", values.P2}};
            for (const auto &[column, value] : columns) {
                if (!value)
                    continue;
                const float v = *value;
                if (v > 0.0001) {
                    set->FieldByName(QString::fromLatin1(column))
                        .SetAsString(FormatFloat(QStringLiteral("##0.0#"), v));
                } else {
                    set->FieldByName(QString::fromLatin1(column)).SetAsString(QString());
                    *value = 0;
                }
            }
        } catch (const RecordSetError &e) {
            MessageBox(e.message(), QCoreApplication::applicationName(), MsgButtons::Ok, MsgIcon::Error);
        }
        break;
    }
    case AnalysisExtra::Springs: {
        if (SysPara->MachineType == 5)
            break; // evaluated at the end of the test
        const int32_t mode = TestPara ? TestPara->SpringTestMode : 0;
        if (mode == 1 || mode > 3) {
            for (int i = 0; i < 10; ++i)
                r.fActualDefor[i] = DeformationAtForce(r.fRatedForce[i]);
            ShowSpringActualDeformations();
        } else if (mode == 3) {
            for (int i = 0; i < 10; ++i)
                r.fActualForce[i] = ForceAtDeformation(r.fRatedDefor[i]);
            ShowSpringActualForces();
        }
        break;
    }
    }
}
