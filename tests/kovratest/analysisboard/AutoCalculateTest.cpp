#include "../boards/StressStrainMarks.h"
#include "AnalysisBoardFixture.h"
#include "ScopedValue.h"

#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/analysis/AutoAnalysisPlan.h"
#include "kovratest/analysis/CurvePreprocess.h"
#include "kovratest/analysis/DeformationRepair.h"
#include "kovratest/analysis/PointSearch.h"
#include "kovratest/analysis/ResultRules.h"
#include "kovratest/analysis/ResultWriters.h"
#include "kovratest/boards/CurveTimer.h"
#include "kovratest/control/ProgramRun.h"
#include "kovratest/testrun/RunState.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/Chart.h"

#include <QCheckBox>
#include <QLabel>
#include <QScopeGuard>
#include <QToolButton>

#include <cmath>

namespace {

struct AutoCalcSampleCurve
{
    std::vector<float> F, D;
};

// Elastic rise to 50 kN, a drop to a 45 kN yield plateau, hardening to the
// maximum of 80 kN at sample 349, necking to the break: 400 samples.
AutoCalcSampleCurve AutoCalcTensionCurve()
{
    AutoCalcSampleCurve c;
    for (int i = 0; i < 400; ++i) {
        float f;
        if (i < 100)
            f = 0.5f * float(i);
        else if (i < 110)
            f = 50.0f - 0.5f * float(i - 100);
        else if (i < 160)
            f = 45.0f + ((i % 2) ? 0.01f : -0.01f);
        else if (i < 350)
            f = 45.0f + 35.0f * float(i - 160) / 189.0f;
        else
            f = 80.0f - 0.4f * float(i - 349);
        c.F.push_back(f);
        c.D.push_back(i < 100 ? 0.005f * float(i) : 0.5f + 0.02f * float(i - 100));
    }
    return c;
}

// A rising force with spikes and a deformation that stands still for a while:
// every preprocessing stage changes something.
AutoCalcSampleCurve AutoCalcNoisyCurve()
{
    AutoCalcSampleCurve c;
    for (int i = 0; i < 300; ++i) {
        float f = 0.2f * float(i) + ((i % 7 == 3) ? 6.0f : 0.0f) + 0.3f * std::sin(float(i));
        c.F.push_back(f);
        c.D.push_back(i >= 120 && i < 150 ? 0.6f : 0.005f * float(i));
    }
    return c;
}

std::vector<float> Buffer(const float *buffer, int n)
{
    return std::vector<float>(buffer, buffer + n);
}

class AutoCalculate : public AnalysisBoardFixture
{
protected:
    void press() { board->AutoCalculateSpeedBtn->click(); }
};

} // namespace

TEST_F(AutoCalculate, TensionFillsTheBoardAndTheOpenRowAndKeepsUntickedPointsUnwritten)
{
    sys.CurrentTestType = 1;
    openTable("Tension");
    setColumn("上屈服力", QStringLiteral("untouched"));
    board->Row(BoardPoint::PeH).CheckBox->setChecked(false);
    const AutoCalcSampleCurve c = AutoCalcTensionCurve();
    loadCurve(c.F, c.D);

    press();

    const ANALYSISRESULT &r = *AnalysisResult;
    EXPECT_EQ(r.nPm, 349);
    EXPECT_FLOAT_EQ(r.fFm, 80.0f);
    EXPECT_FLOAT_EQ(r.fDm, c.D[349]);
    EXPECT_FLOAT_EQ(r.fTm, 34.9f);
    EXPECT_TRUE(r.bPmShown);
    EXPECT_EQ(column("最大力").toStdString(), "80.00");
    EXPECT_EQ(board->Row(BoardPoint::Pm).LoadLabel->text().toStdString(), "80.00");
    EXPECT_EQ(board->Row(BoardPoint::Pm).StaticText->text().toStdString(), "349");
    EXPECT_FALSE(column("抗拉强度").isEmpty());

    // The yield drop is found and computed, but its box is unticked: no flag, nothing written.
    EXPECT_GE(r.nPeH, 95);
    EXPECT_LE(r.nPeH, 110);
    EXPECT_FLOAT_EQ(r.fFeH, c.F[r.nPeH]);
    EXPECT_FALSE(r.bPeHShown);
    EXPECT_EQ(column("上屈服力").toStdString(), "untouched");
    EXPECT_TRUE(board->Row(BoardPoint::PeH).LoadLabel->text().isEmpty());
    // The lower yield lies on the plateau, shown and stored.
    EXPECT_GT(r.nPeL, r.nPeH);
    EXPECT_LT(r.nPeL, 160);
    EXPECT_TRUE(r.bPeLShown);
    EXPECT_EQ(column("下屈服力").toStdString(), board->Row(BoardPoint::PeL).LoadLabel->text().toStdString());
    EXPECT_FALSE(column("下屈服力").isEmpty());
    // Elastic points and slope from the two-point method, and the proof point on that line.
    EXPECT_TRUE(r.bP1Shown && r.bP2Shown);
    EXPECT_GT(r.fElasticSlope, 0);
    EXPECT_TRUE(r.bPpShown);
    EXPECT_GT(r.fFp, 0);
    EXPECT_FALSE(column("规定非比例延伸力").isEmpty());
    // Pe is found and listed on its row, its up-down stepping from there; no
    // mark or column follows from it.
    EXPECT_FALSE(r.bPeShown);
    ASSERT_GT(r.nPe, r.nPeL);
    EXPECT_EQ(board->Row(BoardPoint::Pe).StaticText->text(), QString::number(r.nPe));
    EXPECT_EQ(board->Row(BoardPoint::Pe).LoadLabel->text().toStdString(),
              QString::number(double(r.fFe), 'f', 2).toStdString());
    EXPECT_TRUE(column("屈服点延伸率").isEmpty());
    // The row stays in edit, never posted.
    EXPECT_EQ(module->testADOQuery->GetState(), RecordSet::State::Insert);

    // The board: the curve redrawn without its last sample, the marks of the shown points.
    EXPECT_EQ(curve->Series1->count(), 399);
    EXPECT_EQ(curve->Series3->count(), 399);
    EXPECT_DOUBLE_EQ(curve->Series3->xValue(398), double(c.D[398]));
    EXPECT_DOUBLE_EQ(curve->Series4->xValue(10), double(2 * c.D[10]));
    EXPECT_TRUE(!curve->LoadDeforPmLabel->isHidden());
    EXPECT_FALSE(!curve->LoadDeforPeHLabel->isHidden());
    EXPECT_TRUE(!curve->LoadTimePeLLabel->isHidden());
    EXPECT_TRUE(messages.shown.empty());
}

// The stress-strain chart chosen, 自动分析 on every board that shows marks:
// the analysis redraws the curve in stress and strain, as the row's show
// does, and each mark stands at its point's strain (its height the curve's
// stress on the boards whose strength is force over area). So after the
// carry into a row of other sizes and after a size change's follow, and on a
// row analysed with the chart not chosen, shown once it is. With smoothing
// on, the stress and strain are those of the smoothed force.
TEST_F(AutoCalculate, OnTheStressStrainChartTheCurveAndEveryMarkStandAtTheStrain)
{
    struct Board
    {
        int32_t type;
        bool heights; // the strength is force over area
    } const boards[] = {{1, true},  {2, true},   {3, false},  {4, false},  {5, false},  {7, true},
                        {8, true},  {9, false},  {10, false}, {11, false}, {12, false}, {13, false},
                        {14, true}, {15, false}, {18, false}, {100, false}};
    enum class Way { Analysis, ChosenAfter, Smoothed, Carry, Follow };
    const char *const wayNames[] = {"自动分析", "chosen after", "smoothed", "carry", "follow"};
    const AutoCalcSampleCurve c = AutoCalcTensionCurve();
    nVehicleWireMethod = 1;
    para.ModulusPoint1 = 10;
    para.ModulusPoint2 = 40;
    for (const Board &b : boards) {
        for (const Way way : {Way::Analysis, Way::ChosenAfter, Way::Smoothed, Way::Carry, Way::Follow}) {
            if (way == Way::Smoothed && b.type != 1)
                continue;
            SCOPED_TRACE(testing::Message() << "type " << b.type << " " << wayNames[int(way)]);
            sys.CurrentTestType = b.type;
            sys.bCurveSlipMean = way == Way::Smoothed;
            sys.StressStrainCurve = way != Way::ChosenAfter;
            sys.NumericRounding = true;
            ANALYSISRESULT &r = *AnalysisResult;
            ClearResults(r);
            r.fSo = 20;
            r.fLo = r.fLe = 50;
            loadCurve(c.F, c.D);
            DeriveStressAndStrain(nCurveCount.load());
            press();
            switch (way) {
            case Way::Analysis:
                break;
            case Way::ChosenAfter:
                sys.StressStrainCurve = true;
                curve->ShowAnalysisPoints();
                break;
            case Way::Smoothed:
                for (int32_t k : {5, 100, 349})
                    EXPECT_FLOAT_EQ(StressCurve[k], LoadCurve[k] * 1000 / 20);
                EXPECT_NE(LoadCurve[100], c.F[100]);
                break;
            case Way::Carry:
            case Way::Follow:
                // The row's sizes: 50 mm^2 and Lo 40 mm.
                r.fSo = 50;
                r.fLo = 40;
                DeriveStressAndStrain(nCurveCount.load());
                if (way == Way::Carry)
                    Analysis()->AnalyseCarried();
                else
                    Analysis()->FollowInputs(true);
                break;
            }
            const bool redrawn = way == Way::Analysis || way == Way::Smoothed;
            EXPECT_GT(stress_strain_marks::ExpectMarksOnTheStressStrainCurve(*curve, r, b.heights, redrawn),
                      0);
            EXPECT_GT(r.fEm, 0);
            WaitingTest::End();
        }
    }
    sys.bCurveSlipMean = false;
    nVehicleWireMethod = -1;
}

TEST_F(AutoCalculate, CompressionShowsNoUpperYieldAndTakesThePointsFromTheBuffers)
{
    sys.CurrentTestType = 2;
    openTable("Compress");
    const AutoCalcSampleCurve c = AutoCalcTensionCurve();
    loadCurve(c.F, c.D);
    press();
    const ANALYSISRESULT &r = *AnalysisResult;
    EXPECT_EQ(r.nPm, 349);
    EXPECT_TRUE(r.bPmShown);
    EXPECT_EQ(column("最大压缩力").toStdString(), "80.00");
    // PeH is searched but not part of the compression's shown points.
    EXPECT_GT(r.nPeH, 0);
    EXPECT_FALSE(r.bPeHShown);
    EXPECT_TRUE(r.bPeLShown);
    EXPECT_FALSE(column("压缩屈服力").isEmpty());
    EXPECT_EQ(r.nPe, 0); // no end of yield for compression
    EXPECT_FALSE(r.bPeShown);
}

TEST_F(AutoCalculate, PeelTakesItsEdgesFromTheRowAndAPastEndOnTheLastSample)
{
    sys.CurrentTestType = 6;
    openTable("Peel");
    setColumn("宽度", QStringLiteral("15"));
    setColumn("剥离开始点", QStringLiteral("2"));
    setColumn("剥离结束点", QStringLiteral("50"));
    std::vector<float> force, defor;
    for (int i = 0; i < 200; ++i) {
        force.push_back(i < 20 ? 0.5f * float(i) : 10.0f + ((i % 10) < 5 ? 1.0f : -1.0f));
        defor.push_back(0.1f * float(i));
    }
    loadCurve(force, defor);
    press();
    const ANALYSISRESULT &r = *AnalysisResult;
    EXPECT_TRUE(r.bPinitShown && r.bPendShown && r.bPmaxShown && r.bPminShown);
    EXPECT_FLOAT_EQ(r.fPeelStart, 2.0f);
    EXPECT_EQ(r.nPinit, 20); // the first deformation of at least 2 mm
    EXPECT_FLOAT_EQ(r.fDinit, defor[20]);
    EXPECT_FLOAT_EQ(r.fFinit, force[20]);
    // 50 mm lies beyond the last deformation (19.9 mm): the last sample.
    EXPECT_FLOAT_EQ(r.fPeelEnd, 50.0f);
    EXPECT_EQ(r.nPend, 199);
    EXPECT_FLOAT_EQ(r.fDend, defor[199]);
    EXPECT_FLOAT_EQ(r.fFmax, 11.0f);
    EXPECT_FLOAT_EQ(r.fFmin, 9.0f);
    EXPECT_FALSE(column("平均力").isEmpty());
    EXPECT_FALSE(r.bPmShown);
    EXPECT_TRUE(!curve->LoadDeforPinitLabel->isHidden());
    EXPECT_EQ(curve->Series10->count(), 2); // the mean force line
}

TEST_F(AutoCalculate, EachSwitchRunsOnlyItsStageAndThePreviousCopyHoldsEverySample)
{
    sys.CurrentTestType = 17; // no block: only the curve work
    const AutoCalcSampleCurve c = AutoCalcNoisyCurve();
    const int n = int(c.F.size());
    struct Case
    {
        bool cutSpine, inter, slipMean;
    };
    const Case cases[] = {
        {false, false, false}, {true, false, false}, {false, true, false}, {false, false, true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.cutSpine << k.inter << k.slipMean);
        loadCurve(c.F, c.D);
        std::vector<float> F = c.F, D = c.D, S = Buffer(StrokeCurve, n), T = Buffer(TimeCurve, n);
        const CURVEDATA original{n, F.data(), D.data(), S.data(), T.data(), 0};
        OwnedCurve expected = CopyOfCurve(original);
        if (k.cutSpine)
            expected = SmoothForceJumps(SmoothForceSpikes(original).curve());
        if (k.inter)
            expected = RepairDeformation(original);
        if (k.slipMean)
            expected = SlipMean(original);
        // Stress and strain of this test, beside the previous test's in the copy.
        for (int i = 0; i < n; ++i) {
            StressCurve[i] = 3.0f * c.F[size_t(i)];
            StrainCurve[i] = 0.5f * float(i);
            PrevStressCurve[i] = PrevStrainCurve[i] = -1.0f;
        }
        const std::vector<float> stress = Buffer(StressCurve, n), strain = Buffer(StrainCurve, n);
        nPrevCurveCount = 0;
        sys.bCurveCutSpine = k.cutSpine;
        sys.bCurveInter = k.inter;
        sys.bCurveSlipMean = k.slipMean;

        press();

        // All but the last sample written back; the last one as recorded.
        std::vector<float> want(expected.load(), expected.load() + n - 1);
        want.push_back(c.F[n - 1]);
        EXPECT_EQ(Buffer(LoadCurve, n), want);
        want.assign(expected.defor(), expected.defor() + n - 1);
        want.push_back(c.D[n - 1]);
        EXPECT_EQ(Buffer(DeforCurve, n), want);
        // The previous-test copy is the curve as it was, last sample included.
        EXPECT_EQ(Buffer(PrevLoadCurve, n), c.F);
        EXPECT_EQ(Buffer(PrevDeforCurve, n), c.D);
        EXPECT_EQ(Buffer(PrevStrokeCurve, n), S);
        EXPECT_EQ(Buffer(PrevTimeCurve, n), T);
        EXPECT_EQ(Buffer(PrevStressCurve, n), stress);
        EXPECT_EQ(Buffer(PrevStrainCurve, n), strain);
        EXPECT_EQ(nPrevCurveCount.load(), n);
        EXPECT_EQ(curve->Series2->count(), n - 1);
    }
}

TEST_F(AutoCalculate, ASecondPressWorksOnTheWrittenBackCurve)
{
    sys.CurrentTestType = 1;
    sys.bCurveSlipMean = true;
    openTable("Tension");
    const AutoCalcSampleCurve c = AutoCalcNoisyCurve();
    const int n = int(c.F.size());
    loadCurve(c.F, c.D);
    press();
    const std::vector<float> first = Buffer(LoadCurve, n);

    press();
    EXPECT_EQ(Buffer(PrevLoadCurve, n), first);
    std::vector<float> F = first, D = Buffer(DeforCurve, n), S = Buffer(StrokeCurve, n),
                       T = Buffer(TimeCurve, n);
    const OwnedCurve again = SlipMean(CURVEDATA{n, F.data(), D.data(), S.data(), T.data(), 0});
    EXPECT_EQ(Buffer(LoadCurve, n - 1), std::vector<float>(again.load(), again.load() + n - 1));
    EXPECT_EQ(LoadCurve[n - 1], c.F[n - 1]);
    EXPECT_TRUE(AnalysisResult->bPmShown);
    EXPECT_EQ(AnalysisResult->nPm,
              FindPm(CURVEDATA{n, again.load(), again.defor(), again.stroke(), again.time(), 0}));
}

// A press while the test runs leaves the stress and strain its samples
// recorded; a press after it derives the finished curve's samples and
// nothing beyond them.
TEST_F(AutoCalculate, APressDuringATestKeepsTheRecordedStressAndStrain)
{
    sys.CurrentTestType = 1;
    sys.bCurveSlipMean = true;
    openTable("Tension");
    AnalysisResult->fSo = 20;
    AnalysisResult->fLo = 50;
    const AutoCalcSampleCurve c = AutoCalcNoisyCurve();
    const int n = int(c.F.size());
    loadCurve(c.F, c.D);
    for (int i = 0; i < n; ++i) {
        StressCurve[i] = 3.0f + float(i);
        StrainCurve[i] = 0.5f * float(i);
    }
    const std::vector<float> stress = Buffer(StressCurve, n), strain = Buffer(StrainCurve, n);
    // Recorded so far: n samples; no finished curve yet.
    nCurveCount = 0;
    nSampleIndex = n;
    bTestRunning = true;
    const auto ended = qScopeGuard([] { bTestRunning = false; });
    press();
    EXPECT_EQ(Buffer(StressCurve, n), stress);
    EXPECT_EQ(Buffer(StrainCurve, n), strain);

    // The finished curve is the first 100 samples: they are derived, what
    // lies beyond them stays.
    bTestRunning = false;
    nCurveCount = 100;
    press();
    EXPECT_FLOAT_EQ(StressCurve[50], LoadCurve[50] * 1000 / 20);
    EXPECT_FLOAT_EQ(StrainCurve[50], DeforCurve[50] * 100 / 50);
    EXPECT_EQ(Buffer(StressCurve, n)[150], stress[150]);
    EXPECT_EQ(Buffer(StrainCurve, n)[150], strain[150]);
    sys.bCurveSlipMean = false;
}

// A press while the test runs leaves the live curve as drawn: every sample
// on the four charts, the windows, and the curve timer's count, so that its
// next step adds only the samples recorded since. After the test the press
// draws the analysed curve anew.
TEST_F(AutoCalculate, APressDuringATestKeepsTheLiveCurveDrawn)
{
    sys.CurrentTestType = 1;
    openTable("Tension");
    const AutoCalcSampleCurve c = AutoCalcTensionCurve();
    loadCurve(c.F, c.D);
    nCurveCount = 0;
    nSampleIndex = 200;
    const ScopedValue drawnCount(nCurveDrawn);
    nCurveDrawn = 0;
    curve->DecideLiveChart();
    bTestRunning = true;
    auto ended = qScopeGuard([] { bTestRunning = false; });
    CurveTimerStep(*curve, nCurveDrawn);
    ASSERT_EQ(curve->Series1->count(), 200);
    const auto windows = [this] {
        std::vector<std::pair<float, float>> w;
        for (int axis = 0; axis < 8; ++axis)
            w.emplace_back(curve->Axis(CurveAxisId(axis)).Minimum(),
                           curve->Axis(CurveAxisId(axis)).Maximum());
        return w;
    };
    const auto before = windows();
    press();
    EXPECT_EQ(windows(), before);
    EXPECT_EQ(nCurveDrawn, 200);
    for (const ChartSeries *s : {curve->Series1, curve->Series2, curve->Series3, curve->Series4})
        EXPECT_EQ(s->count(), 200);
    nSampleIndex = 260;
    CurveTimerStep(*curve, nCurveDrawn);
    ASSERT_EQ(curve->Series1->count(), 260);
    for (const int i : {0, 199, 200, 259}) {
        EXPECT_EQ(curve->Series1->xValue(i), double(TimeCurve[i])) << i;
        EXPECT_EQ(curve->Series3->xValue(i), double(DeforCurve[i])) << i;
    }

    ended.dismiss();
    bTestRunning = false;
    nCurveCount = 260;
    press();
    EXPECT_EQ(curve->Series1->count(), 259); // all but the last sample
}

TEST_F(AutoCalculate, VehicleWireRunsOnlyForItsStrengthMethodsAndShowsPmWhateverItsBox)
{
    sys.CurrentTestType = 9;
    board->Row(BoardPoint::Pm).CheckBox->setChecked(false);
    const AutoCalcSampleCurve c = AutoCalcTensionCurve();
    struct Case
    {
        int32_t method;
        bool runs;
    };
    for (const Case k : {Case{0, false}, Case{-1, false}, Case{1, true}, Case{5, true}}) {
        SCOPED_TRACE(k.method);
        loadCurve(c.F, c.D);
        ClearResults(*AnalysisResult);
        nVehicleWireMethod = k.method;
        press();
        EXPECT_EQ(AnalysisResult->bPmShown, k.runs);
        EXPECT_FLOAT_EQ(AnalysisResult->fFm, k.runs ? 80.0f : 0.0f);
    }
    nVehicleWireMethod = -1;
}

TEST_F(AutoCalculate, ExtraStepsOfScaffoldingSlippageSpringsAndCompressionRebound)
{
    const AutoCalcSampleCurve c = AutoCalcTensionCurve();
    ANALYSISRESULT &r = *AnalysisResult;

    sys.CurrentTestType = 13;
    loadCurve(c.F, c.D);
    r.fL1 = 25;
    r.fL3 = 40;
    r.fDelta2 = c.D[60];
    press();
    EXPECT_FLOAT_EQ(r.fDelta1, c.D[50]);
    EXPECT_FLOAT_EQ(r.fDelta3, c.D[80]);
    EXPECT_FLOAT_EQ(r.fL2, c.F[60]);

    sys.CurrentTestType = 15;
    loadCurve(c.F, c.D);
    r.fRatedForce[0] = 10;
    r.fRatedForce[1] = 20;
    r.fRatedForce[2] = 30;
    r.fActualDefor[2] = -1;
    press();
    EXPECT_FLOAT_EQ(r.fActualDefor[0], c.D[20]);
    EXPECT_FLOAT_EQ(r.fActualDefor[1], c.D[40]);
    EXPECT_FLOAT_EQ(r.fActualDefor[2], -1.0f); // only the first two

    // Springs: off the spring machine by SpringTestMode; on it nothing. The
    // spring's forces are in N, the curve's in kN.
    sys.CurrentTestType = 101;
    r.fRatedForce[0] = 10000;
    r.fRatedDefor[0] = c.D[60];
    struct Case
    {
        int32_t machine, mode;
        float defor0, force0;
    };
    const float newtons60 = c.F[60] * 1000;
    for (const Case k : {Case{0, 1, c.D[20], 0}, Case{0, 7, c.D[20], 0}, Case{0, 3, 0, newtons60},
                         Case{0, 2, 0, 0}, Case{5, 1, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << k.machine << " " << k.mode);
        loadCurve(c.F, c.D);
        sys.MachineType = k.machine;
        test.SpringTestMode = k.mode;
        r.fActualDefor[0] = 0;
        r.fActualForce[0] = 0;
        press();
        EXPECT_FLOAT_EQ(r.fActualDefor[0], k.defor0);
        EXPECT_FLOAT_EQ(r.fActualForce[0], k.force0);
    }
    sys.MachineType = 0;

    // Compression rebound: P1 and P2 into the row, a missing one written empty and reset.
    sys.CurrentTestType = 16;
    openTable("HuiTan");
    float p1 = 12.345f, p2 = 0.0001f;
    board->reboundValues = [&p1, &p2] { return TAnalyzeData::ReboundValues{&p1, &p2, 0.25f}; };
    setColumn("P2", QStringLiteral("old"));
    loadCurve(c.F, c.D);
    press();
    EXPECT_EQ(column("P1").toStdString(), "12.35");
    EXPECT_EQ(column("P2").toStdString(), "");
    EXPECT_FLOAT_EQ(p2, 0.0f);
    EXPECT_FLOAT_EQ(p1, 12.345f);
    // Its force-deformation curve is drawn from the board's reference deformation.
    EXPECT_FLOAT_EQ(float(curve->Series3->xValue(0)), 0.25f);
    EXPECT_FLOAT_EQ(float(curve->Series3->xValue(98)), std::fabs(c.D[98] - 0.25f));
    EXPECT_FLOAT_EQ(float(curve->Series2->yValue(0)), 0.0f);

    // A ratio nobody set leaves what the operator typed.
    board->reboundValues = [&p1] { return TAnalyzeData::ReboundValues{&p1, nullptr, 0.0f}; };
    setColumn("P2", QStringLiteral("7.5"));
    loadCurve(c.F, c.D);
    press();
    EXPECT_EQ(column("P1").toStdString(), "12.35");
    EXPECT_EQ(column("P2").toStdString(), "7.5");
}

TEST_F(AutoCalculate, ShortCurvesStayInsideTheBuffers)
{
    sys.CurrentTestType = 1;
    sys.bCurveCutSpine = sys.bCurveInter = sys.bCurveSlipMean = true;
    openTable("Tension");
    for (int n : {0, 1, 2, 3}) {
        SCOPED_TRACE(n);
        loadCurve(std::vector<float>(n, 1.0f), std::vector<float>(n, 0.1f));
        // The button takes no curve that no save could store; the test end
        // and the imports analyse whatever they leave.
        nPrevCurveCount = 7;
        press();
        EXPECT_EQ(nPrevCurveCount.load(), n < 2 ? 7 : n);
        Analysis()->AutoAnalyze();
        EXPECT_EQ(nPrevCurveCount.load(), n);
        EXPECT_EQ(curve->Series1->count(), std::max(0, n - 1));
    }
    for (int type : {6, 5, 11, 100}) {
        SCOPED_TRACE(type);
        sys.CurrentTestType = type;
        loadCurve({}, {});
        Analysis()->AutoAnalyze();
    }
}

TEST_F(AutoCalculate, ThePlanOfEachTypeIsTheTablesRow)
{
    const AutoAnalysisPlan *tension = AutoAnalysisPlanFor(1);
    ASSERT_NE(tension, nullptr);
    EXPECT_EQ(tension->search, PointSearch::PmYieldPe);
    EXPECT_EQ(tension->steps.size(), 15u);
    EXPECT_EQ(tension->steps.front(), AnalysisStep::CalcMaxForceStrength);
    EXPECT_EQ(tension->steps.back(), AnalysisStep::ElongationAfterFractureByMaxDefor);
    EXPECT_EQ(tension->shown, ShowPm | ShowPeH | ShowPeL | ShowPp | ShowPt | ShowP1P2 | ListPe);
    // The steel strand computes the elongation after fracture whatever MaxDeforToLu says.
    EXPECT_EQ(AutoAnalysisPlanFor(7)->steps.back(), AnalysisStep::ElongationAfterFracture);
    EXPECT_EQ(AutoAnalysisPlanFor(14)->steps, AutoAnalysisPlanFor(8)->steps);
    EXPECT_EQ(AutoAnalysisPlanFor(18)->steps, std::vector<AnalysisStep>{AnalysisStep::CalcMaxForceStrength});
    EXPECT_EQ(AutoAnalysisPlanFor(16)->extra, AnalysisExtra::CompressionRebound);
    for (int32_t none : {0, 19, 99, 103, -1})
        EXPECT_EQ(AutoAnalysisPlanFor(none), nullptr) << none;
}

TEST_F(AutoCalculate, TheResultsRecordGoesIntoTheOpenRowOnce)
{
    AnalysisResult->fFm = 42.5f;
    StoreAnalysisIntoRecord(nullptr, *AnalysisResult); // no set: nothing
    RecordSet &set = openTable("Tension");
    set.Post();
    StoreAnalysisIntoRecord(&set, *AnalysisResult);
    EXPECT_EQ(set.GetState(), RecordSet::State::Edit);
    EXPECT_EQ(set.FieldByName(QStringLiteral("analysis")).AsBytes(), AnalysisResultBytes(*AnalysisResult));
    set.Close();
    StoreAnalysisIntoRecord(&set, *AnalysisResult);
    EXPECT_TRUE(messages.shown.empty());
}
