#include "kovratest/boards/DispCurveForm.h"

#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/ResultCalculators.h"
#include "kovratest/analysis/ResultRules.h"
#include "kovratest/boards/CurveScrollBar.h"
#include "kovratest/boards/CurveTimer.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/Chart.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The board on a 100 kN sensor, 10 mm extensometer, 500 mm stroke and a
// 200 s time axis, shown on the offscreen screen.
class CurveBoardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedSys = SysPara;
        savedAnalysis = AnalysisPara;
        savedResult = AnalysisResult;
        SysPara = &sys;
        AnalysisPara = &analysis;
        AnalysisResult = &result;
        sys.CurMaxLoad = 100;
        sys.LoadFullScale = 100;
        sys.LoadRangeFullScale = 100;
        sys.DeforFullScale = 10;
        sys.DeforRangeFullScale = 10;
        sys.MaxStroke = 500;
        sys.CurveMaxTime = 200;
        sys.CurvePeriod = 400;
        sys.CurveFastPeriod = 50;
        sys.MachineType = 0;
        sys.CurrentTestType = 1;
        result.fSo = 20;
        result.fLo = 50;
        result.fLe = 50;
        bTestRunning = false;
        bStorePaused = false;
    }

    void TearDown() override
    {
        board.reset();
        SysPara = savedSys;
        AnalysisPara = savedAnalysis;
        AnalysisResult = savedResult;
        bTestRunning = false;
        nSampleIndex = 0;
    }

    TDispCurve &show()
    {
        board = std::make_unique<TDispCurve>();
        board->show();
        QApplication::processEvents();
        return *board;
    }

    // Pm flagged at 20 s, 50 kN, 2 mm.
    void maxForcePoint()
    {
        result.bPmShown = true;
        result.fTm = 20;
        result.fFm = 50;
        result.fDm = 2;
    }

    // P1 and P2 flagged, with the linear fit's elastic line from the origin
    // to (0.5 mm, 50 kN).
    void elasticPoints()
    {
        result.bP1Shown = result.bP2Shown = true;
        result.fD1 = 0.1f;
        result.fF1 = 10;
        result.fD2 = 0.3f;
        result.fF2 = 30;
        result.fElasticLineD1 = 0;
        result.fElasticLineF1 = 0;
        result.fElasticLineD2 = 0.5f;
        result.fElasticLineF2 = 50;
        analysis.ModulusMethod = 0;
    }

    QString labelText(const QString &name) const
    {
        auto *label = board->findChild<QLabel *>(name);
        return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
    }

    CurveScrollBar *bar(const QString &name) const { return board->findChild<CurveScrollBar *>(name); }

    SYSPARA sys;
    ANALYSISPARA analysis;
    ANALYSISRESULT result;
    SYSPARA *savedSys = nullptr;
    ANALYSISPARA *savedAnalysis = nullptr;
    ANALYSISRESULT *savedResult = nullptr;
    std::unique_ptr<TDispCurve> board;
};

const char *const BarNames[] = {"LoadTimeXAxisScrollBar",   "LoadTimeYAxisScrollBar",
                                "DeforTimeXAxisScrollBar",  "DeforTimeYAxisScrollBar",
                                "LoadDeforXAxisScrollBar",  "LoadDeforYAxisScrollBar",
                                "LoadStrokeXAxisScrollBar", "LoadStrokeYAxisScrollBar"};

} // namespace

TEST_F(CurveBoardTest, FormShowSetsEveryAxisToFullScale)
{
    TDispCurve &b = show();
    EXPECT_EQ(DispCurve, &b);
    EXPECT_EQ(fTimeAxisSpan, 200.0f);
    for (const char *name : BarNames) {
        EXPECT_EQ(bar(name)->Hint(), "100％") << name;
        EXPECT_EQ(bar(name)->Position(), 0) << name;
    }
    EXPECT_EQ(b.fLoadTimeXMax, 200.0f);
    EXPECT_EQ(b.fLoadTimeYMax, 100.0f);
    EXPECT_EQ(b.fDeforTimeYMax, 10.0f);
    EXPECT_EQ(b.fLoadDeforXMax, 10.0f);
    EXPECT_EQ(b.fLoadStrokeXMax, 500.0f);
    EXPECT_EQ(b.fLoadStrokeXSpan, 500.0f);
    EXPECT_EQ(b.fLoadTimeYZoomSteps[5], 2.0f);
    EXPECT_EQ(b.nLoadTimeYPageSize, 1000);
    // The chart axes hold the windows.
    EXPECT_EQ(b.LoadTimeChart->bottomAxis().maximum(), 200.0);
    EXPECT_EQ(b.LoadStrokeChart->bottomAxis().maximum(), 500.0);
    EXPECT_EQ(b.LoadTimeChart->leftAxis().minimum(), 0.0);
    // Labels: the maximum at the right end of X, at the top of Y.
    EXPECT_EQ(labelText("LoadTimeXAxisLabel11"), "200.0");
    EXPECT_EQ(labelText("LoadTimeXAxisLabel1"), "0.000");
    EXPECT_EQ(labelText("LoadTimeYAxisLabel1"), "100.0");
    EXPECT_EQ(labelText("LoadTimeYAxisLabel2"), "90.00");
    EXPECT_EQ(labelText("LoadStrokeXAxisLabel6"), "250.0");
    EXPECT_EQ(labelText("LoadTimeYAxisUnitLabel"), "力(kN)");
    EXPECT_EQ(b.CurvePageControl->tabText(LoadDeforCurve), "力-变形");
    EXPECT_EQ(b.CurvePageControl->count(), 4);
    EXPECT_EQ(b.nPointerMode, 0);
}

TEST_F(CurveBoardTest, FormShowForceUnitsStressStrainAndMachinePages)
{
    sys.CurMaxLoad = 5;
    TDispCurve &b = show();
    for (const char *name : {"LoadTimeYAxisUnitLabel", "LoadDeforYAxisUnitLabel", "LoadStrokeYAxisUnitLabel"})
        EXPECT_EQ(labelText(name), "力(N)") << name;

    sys.CurMaxLoad = 100;
    sys.StressStrainCurve = true;
    b.FormShow();
    // So 20 mm² and Lo 50 mm: 100 kN x 1000 / 20, 10 mm x 100 / 50.
    EXPECT_DOUBLE_EQ(sys.StressFullScale, 5000);
    EXPECT_DOUBLE_EQ(sys.StrainFullScale, 20);
    EXPECT_EQ(b.CurvePageControl->tabText(LoadDeforCurve), "应力-应变");
    EXPECT_EQ(labelText("LoadDeforYAxisUnitLabel"), "应力(MPa)");
    EXPECT_EQ(labelText("LoadDeforXAxisUnitLabel"), "应变(%)");
    EXPECT_EQ(b.fLoadDeforYMax, 5000.0f);
    EXPECT_EQ(b.fLoadDeforXMax, 20.0f);
    EXPECT_EQ(labelText("LoadDeforYAxisLabel1"), " 5000");

    sys.MachineType = 3;
    b.FormShow();
    EXPECT_FALSE(b.CurvePageControl->isTabVisible(LoadStrokeCurve));
    EXPECT_TRUE(b.CurvePageControl->isTabVisible(LoadDeforCurve));
}

TEST_F(CurveBoardTest, TorsionMachineShowsTwoPages)
{
    sys.MachineType = 6;
    TDispCurve &b = show();
    EXPECT_TRUE(b.CurvePageControl->isTabVisible(LoadTimeCurve));
    EXPECT_FALSE(b.CurvePageControl->isTabVisible(DeforTimeCurve));
    EXPECT_FALSE(b.CurvePageControl->isTabVisible(LoadDeforCurve));
    EXPECT_TRUE(b.CurvePageControl->isTabVisible(LoadStrokeCurve));
    EXPECT_EQ(b.CurvePageControl->tabText(LoadStrokeCurve), "扭距-角度");
    EXPECT_EQ(b.CurvePageControl->tabText(LoadTimeCurve), "扭距-时间");
    EXPECT_EQ(labelText("LoadStrokeXAxisUnitLabel"), "角度(°)");
}

TEST_F(CurveBoardTest, ZoomLadderEnds)
{
    TDispCurve &b = show();
    // Widening at full scale changes nothing.
    b.LoadTimeXAxisZoomInSpeedBtnClick();
    b.LoadTimeYAxisZoomInSpeedBtnClick();
    EXPECT_EQ(b.fLoadTimeXSpan, 200.0f);
    EXPECT_EQ(b.fLoadTimeYMax, 100.0f);

    // Narrowing from full scale shows 0 to half the full scale on X and on Y.
    b.LoadTimeXAxisZoomOutSpeedBtnClick();
    b.LoadTimeYAxisZoomOutSpeedBtnClick();
    EXPECT_EQ(b.fLoadTimeXMin, 0.0f);
    EXPECT_EQ(b.fLoadTimeXMax, 100.0f);
    EXPECT_EQ(b.fLoadTimeYMin, 0.0f);
    EXPECT_EQ(b.fLoadTimeYMax, 50.0f);
    EXPECT_EQ(b.fLoadTimeXTickStep, 10.0f);
    EXPECT_EQ(bar("LoadTimeYAxisScrollBar")->Position(), 500);
    EXPECT_EQ(b.nLoadTimeYPageSize, 500);
    EXPECT_EQ(bar("LoadTimeXAxisScrollBar")->Hint(), "200％");
    EXPECT_EQ(b.LoadTimeChart->bottomAxis().maximum(), 100.0);
    EXPECT_EQ(labelText("LoadTimeXAxisLabel11"), "100.0");

    // Down to 2 %, where narrowing stops.
    for (int i = 0; i < 6; ++i)
        b.LoadTimeXAxisZoomOutSpeedBtnClick();
    EXPECT_EQ(b.fLoadTimeXSpan, 4.0f);
    EXPECT_EQ(bar("LoadTimeXAxisScrollBar")->Hint(), "5000％");

    // Widening X from step 1 sets the hint back to "100％".
    b.DeforTimeXAxisZoomOutSpeedBtnClick();
    bar("DeforTimeXAxisScrollBar")->SetPosition(300);
    b.DeforTimeXAxisZoomInSpeedBtnClick();
    EXPECT_EQ(bar("DeforTimeXAxisScrollBar")->Hint(), "100％");
    EXPECT_EQ(bar("DeforTimeXAxisScrollBar")->Position(), 0);
    EXPECT_EQ(b.fDeforTimeXMin, 0.0f);
    EXPECT_EQ(b.fDeforTimeXMax, 200.0f);
}

TEST_F(CurveBoardTest, ScrollRules)
{
    TDispCurve &b = show();
    // X at step 1 scrolled to 700: set back to 500, the upper half.
    b.LoadStrokeXAxisZoomOutSpeedBtnClick();
    bar("LoadStrokeXAxisScrollBar")->SetPosition(700);
    EXPECT_EQ(bar("LoadStrokeXAxisScrollBar")->Position(), 500);
    EXPECT_EQ(b.fLoadStrokeXMin, 250.0f);
    EXPECT_EQ(b.fLoadStrokeXMax, 500.0f);
    EXPECT_EQ(b.LoadStrokeChart->bottomAxis().minimum(), 250.0);
    // The window before the move is kept.
    EXPECT_EQ(b.fLoadStrokeXPrevMin, 0.0f);

    // Y at step 1: position 0 the upper half, 500 the lower, 230 five tick steps up.
    b.LoadStrokeYAxisZoomOutSpeedBtnClick();
    CurveScrollBar *y = bar("LoadStrokeYAxisScrollBar");
    y->SetPosition(0);
    EXPECT_EQ(b.fLoadStrokeYMin, 50.0f);
    EXPECT_EQ(b.fLoadStrokeYMax, 100.0f);
    y->SetPosition(500);
    EXPECT_EQ(b.fLoadStrokeYMin, 0.0f);
    y->SetPosition(230);
    EXPECT_EQ(b.fLoadStrokeYMin, 25.0f);
    EXPECT_EQ(b.fLoadStrokeYMax, 75.0f);

    // X at step 3, position 150: 0.15 of full scale.
    for (int i = 0; i < 3; ++i)
        b.DeforTimeXAxisZoomOutSpeedBtnClick();
    bar("DeforTimeXAxisScrollBar")->SetPosition(150);
    EXPECT_FLOAT_EQ(b.fDeforTimeXMin, 30.0f);
    EXPECT_FLOAT_EQ(b.fDeforTimeXMax, 50.0f);

    // At full scale a scroll leaves the window alone.
    bar("LoadTimeXAxisScrollBar")->SetPosition(400);
    EXPECT_EQ(b.fLoadTimeXMin, 0.0f);
    EXPECT_EQ(b.fLoadTimeXMax, 200.0f);
}

TEST_F(CurveBoardTest, WideningYFromTheNarrowestStepAtTheTop)
{
    TDispCurve &b = show();
    for (int i = 0; i < 5; ++i)
        b.LoadTimeYAxisZoomOutSpeedBtnClick();
    CurveScrollBar *y = bar("LoadTimeYAxisScrollBar");
    y->SetPosition(0);
    EXPECT_EQ(b.fLoadTimeYMin, 98.0f);
    b.LoadTimeYAxisZoomInSpeedBtnClick();
    // 5 % wide at the top end, applied although the position stays 0.
    EXPECT_EQ(y->Position(), 0);
    EXPECT_FLOAT_EQ(b.fLoadTimeYMin, 95.0f);
    EXPECT_FLOAT_EQ(b.fLoadTimeYMax, 100.0f);
    EXPECT_FLOAT_EQ(float(b.LoadTimeChart->leftAxis().minimum()), 95.0f);
    EXPECT_EQ(y->Hint(), "2000％");
}

TEST_F(CurveBoardTest, ZoomAxisToSpan)
{
    TDispCurve &b = show();
    // Exactly half the full scale: step 2 (a fifth), centred and cut to whole tick steps.
    b.ZoomAxisToSpan(LoadStrokeXAxis, 100, 350);
    EXPECT_EQ(b.fLoadStrokeXSpan, 100.0f);
    EXPECT_EQ(b.fLoadStrokeXMin, 170.0f); // centre 225 - 50, cut to tick steps of 10
    EXPECT_EQ(b.fLoadStrokeXMax, 270.0f);
    EXPECT_EQ(bar("LoadStrokeXAxisScrollBar")->Hint(), "500％");

    // 2 % or less, or wider than full scale: that axis stays.
    b.ZoomAxisToSpan(LoadStrokeYAxis, 10, 12);
    b.ZoomAxisToSpan(LoadStrokeYAxis, -1, 100);
    EXPECT_EQ(b.fLoadStrokeYSpan, 100.0f);
    EXPECT_EQ(b.fLoadStrokeYMax, 100.0f);

    // 8 % gives 5 %, 60 % gives 50 %.
    b.ZoomAxisToSpan(LoadTimeYAxis, 40, 48);
    EXPECT_EQ(b.fLoadTimeYSpan, 5.0f);
    EXPECT_FLOAT_EQ(b.fLoadTimeYMin, 41.5f);
    EXPECT_EQ(b.nLoadTimeYPageSize, 50);
    b.ZoomAxisToSpan(DeforTimeYAxis, 1, 7);
    EXPECT_EQ(b.fDeforTimeYSpan, 5.0f);
    EXPECT_FLOAT_EQ(b.fDeforTimeYMin, 1.5f);

    // A band around the origin at full view: the window starts at 0 and is
    // applied although the X position stays 0.
    b.ZoomAxisToSpan(LoadDeforXAxis, -0.35f, 0.35f);
    EXPECT_EQ(bar("LoadDeforXAxisScrollBar")->Position(), 0);
    EXPECT_EQ(b.fLoadDeforXMin, 0.0f);
    EXPECT_EQ(b.fLoadDeforXMax, 0.5f);
    EXPECT_EQ(b.LoadDeforChart->bottomAxis().maximum(), 0.5);
}

TEST_F(CurveBoardTest, StartZoomResetAndRestore)
{
    TDispCurve &b = show();
    b.StartCurveZoom();
    for (const char *name : BarNames)
        EXPECT_EQ(bar(name)->Hint(), "5000％") << name;
    EXPECT_EQ(b.fLoadTimeXMin, 0.0f);
    EXPECT_EQ(b.fLoadTimeXMax, 4.0f);
    EXPECT_EQ(b.fLoadTimeYMin, 0.0f);
    EXPECT_EQ(b.fLoadTimeYMax, 2.0f);
    EXPECT_FLOAT_EQ(b.fDeforTimeYMax, 0.2f);
    EXPECT_EQ(b.fLoadStrokeXMax, 10.0f);
    EXPECT_EQ(bar("LoadTimeYAxisScrollBar")->Position(), 980);
    EXPECT_EQ(b.nLoadDeforYPageSize, 20);

    // Force range 3: the force windows follow the range, the bars read full scale.
    sys.LoadRangeFullScale = 20;
    b.ResetCurveAxes();
    EXPECT_EQ(b.fLoadTimeYMax, 20.0f);
    EXPECT_EQ(b.fLoadDeforYMax, 20.0f);
    EXPECT_EQ(b.fLoadStrokeYMax, 20.0f);
    EXPECT_EQ(b.fLoadTimeYSpan, 100.0f); // the table's full scale
    EXPECT_EQ(b.fLoadTimeXMax, 200.0f);
    EXPECT_EQ(b.LoadTimeChart->leftAxis().maximum(), 20.0);
    EXPECT_EQ(labelText("LoadTimeYAxisLabel1"), "20.00");
    for (const char *name : BarNames)
        EXPECT_EQ(bar(name)->Hint(), "100％") << name;
    EXPECT_EQ(bar("LoadTimeYAxisScrollBar")->Position(), 0);
    EXPECT_EQ(b.nLoadTimeYPageSize, 1000);

    // Restore with the stress-strain chart chosen but So = 0: the row has no
    // stress, its chart is force over deformation at the force and
    // deformation full scales.
    sys.StressStrainCurve = true;
    result.fSo = 0;
    result.fLo = 0;
    b.IntialSpeedBtnClick();
    EXPECT_EQ(b.fLoadDeforYMax, 100.0f);
    EXPECT_EQ(b.fLoadDeforXMax, 10.0f);
    EXPECT_EQ(b.fLoadTimeYMax, 100.0f);
    EXPECT_EQ(b.fLoadDeforYMin, 0.0f);
}

// One rule decides the force-deformation chart: stress over strain only with
// the chart chosen and a row with an area (So above 0.1) and a gauge length
// (Lo above 1); every other row is force over deformation with its captions,
// scales, curve and marks. A running test keeps the chart decided at its
// start.
TEST_F(CurveBoardTest, TheChartIsStressStrainOnlyForARowWithAreaAndGaugeLength)
{
    constexpr int32_t n = 50;
    for (int32_t i = 0; i < n; ++i) {
        TimeCurve[i] = 0.1f * float(i);
        LoadCurve[i] = 0.5f * float(i);
        DeforCurve[i] = 0.02f * float(i);
        StrokeCurve[i] = 0.03f * float(i);
        StressCurve[i] = 6.0f * float(i);
        StrainCurve[i] = 0.04f * float(i);
    }
    maxForcePoint();
    result.fEm = 1.6f;
    result.fRm = 240;
    TDispCurve &b = show();
    for (const bool chosen : {false, true}) {
        for (const float so : {0.0f, 78.54f}) {
            for (const float lo : {0.0f, 50.0f}) {
                SCOPED_TRACE(testing::Message() << "chosen " << chosen << " So " << so << " Lo " << lo);
                sys.StressStrainCurve = chosen;
                result.fSo = so;
                result.fLo = lo;
                const bool ss = chosen && so > 0 && lo > 0;
                EXPECT_EQ(DrawsStressStrain(sys, so, lo), ss);
                EXPECT_EQ(b.DrawsStressStrain(), ss);
                b.FormShow();
                b.IntialSpeedBtnClick();
                EXPECT_EQ(b.CurvePageControl->tabText(LoadDeforCurve), ss ? "应力-应变" : "力-变形");
                EXPECT_EQ(labelText("LoadDeforYAxisUnitLabel"), ss ? "应力(MPa)" : "力(kN)");
                EXPECT_EQ(labelText("LoadDeforXAxisUnitLabel"), ss ? "应变(%)" : "变形(mm)");
                // 100 kN x 1000 / 78.54 mm², 10 mm x 100 / 50 mm; else 100 kN and 10 mm.
                EXPECT_FLOAT_EQ(b.fLoadDeforYMax, ss ? float(100000 / 78.54f) : 100.0f);
                EXPECT_FLOAT_EQ(b.fLoadDeforXMax, ss ? 20.0f : 10.0f);
                EXPECT_FLOAT_EQ(b.fLoadDeforYZoomSteps[0], b.fLoadDeforYMax);

                b.PlotLoadDeforSeries(n);
                ASSERT_EQ(b.Series3->count(), n);
                EXPECT_EQ(b.Series3->xValue(7), double(ss ? StrainCurve[7] : DeforCurve[7]));
                EXPECT_EQ(b.Series3->yValue(7), double(ss ? StressCurve[7] : LoadCurve[7]));
                b.ShowAnalysisPoints();
                ASSERT_EQ(b.Series6->count(), 1);
                EXPECT_EQ(b.Series6->xValue(0), ss ? double(1.6f) : 2.0);
                EXPECT_EQ(b.Series6->yValue(0), ss ? 240.0 : 50.0);

                // The live draw: decided at the start, kept though the row's
                // sizes change under the running test.
                b.DecideLiveChart();
                bTestRunning = true;
                result.fSo = 78.54f - so;
                result.fLo = 50 - lo;
                sys.AxisAutoFitMode = 2;
                b.Series3->clear();
                nSampleIndex = n;
                int32_t drawn = 0;
                CurveTimerStep(b, drawn);
                ASSERT_EQ(b.Series3->count(), n);
                EXPECT_EQ(b.Series3->xValue(9), double(ss ? StrainCurve[9] : DeforCurve[9]));
                EXPECT_EQ(b.Series3->yValue(9), double(ss ? StressCurve[9] : LoadCurve[9]));
                bTestRunning = false;
                nSampleIndex = 0;
            }
        }
    }
}

// A draw of the curve in the other kind than the chart is set up for sets the
// chart up for the kind it draws first: tab and axis captions, full scales,
// zoom steps and both windows. A start sets the chart up on the row's present
// sizes, of the same kind as before or not.
TEST_F(CurveBoardTest, TheChartIsSetUpForTheKindItDraws)
{
    constexpr int32_t n = 50;
    for (int32_t i = 0; i < n; ++i) {
        LoadCurve[i] = 0.5f * float(i);
        DeforCurve[i] = 0.02f * float(i);
        StressCurve[i] = 6.0f * float(i);
        StrainCurve[i] = 0.04f * float(i);
    }
    TDispCurve &b = show();
    sys.StressStrainCurve = true;
    const auto expectDrawn = [&](bool ss, float yMax) {
        EXPECT_EQ(b.CurvePageControl->tabText(LoadDeforCurve), ss ? "应力-应变" : "力-变形");
        EXPECT_EQ(labelText("LoadDeforYAxisUnitLabel"), ss ? "应力(MPa)" : "力(kN)");
        EXPECT_EQ(labelText("LoadDeforXAxisUnitLabel"), ss ? "应变(%)" : "变形(mm)");
        EXPECT_FLOAT_EQ(b.fLoadDeforYMax, yMax);
        EXPECT_FLOAT_EQ(b.fLoadDeforXMax, ss ? 20.0f : 10.0f);
        EXPECT_FLOAT_EQ(b.fLoadDeforYZoomSteps[0], yMax);
        EXPECT_FLOAT_EQ(b.fLoadDeforYSpan, yMax);
        EXPECT_EQ(b.fLoadDeforYMin, 0.0f);
        ASSERT_EQ(b.Series3->count(), n);
        EXPECT_EQ(b.Series3->xValue(7), double(ss ? StrainCurve[7] : DeforCurve[7]));
        EXPECT_EQ(b.Series3->yValue(7), double(ss ? StressCurve[7] : LoadCurve[7]));
    };
    // Set up without an area; 78.54 mm² typed: 100 kN x 1000 / 78.54 mm².
    result.fSo = 0;
    b.IntialSpeedBtnClick();
    b.LoadDeforYAxisZoomOutSpeedBtnClick();
    result.fSo = 78.54f;
    b.PlotLoadDeforSeries(n);
    expectDrawn(true, 100000 / 78.54f);
    b.LoadDeforYAxisZoomOutSpeedBtnClick();
    result.fSo = 0;
    b.PlotLoadDeforSeries(n);
    expectDrawn(false, 100.0f);

    // A start after the area changed on an untested row, the kind unchanged.
    result.fSo = 78.54f;
    b.IntialSpeedBtnClick();
    result.fSo = 50;
    b.DecideLiveChart();
    EXPECT_FLOAT_EQ(b.fLoadDeforYMax, 2000.0f);
    EXPECT_FLOAT_EQ(b.fLoadDeforYZoomSteps[0], 2000.0f);
}

TEST_F(CurveBoardTest, TipTimerZoomToolAndCropButton)
{
    TDispCurve &b = show();
    b.CurvePageControl->setCurrentIndex(LoadTimeCurve);
    b.CurveTipTimerTimer();
    EXPECT_TRUE(b.ZoomSpeedBtn->isEnabled());
    b.StartCurveZoom();
    b.CurveTipTimerTimer();
    EXPECT_FALSE(b.ZoomSpeedBtn->isEnabled());
    // Also on the deformation chart, whose 2 % is not exact in binary.
    b.CurvePageControl->setCurrentIndex(DeforTimeCurve);
    b.CurveTipTimerTimer();
    EXPECT_FALSE(b.ZoomSpeedBtn->isEnabled());
    b.DeforTimeYAxisZoomInSpeedBtnClick();
    b.CurveTipTimerTimer();
    EXPECT_TRUE(b.ZoomSpeedBtn->isEnabled());

    bTestRunning = true;
    b.CurveTipTimerTimer();
    EXPECT_FALSE(b.ClearSpeedBtn->isEnabled());
    bTestRunning = false;
    b.CurveTipTimerTimer();
    EXPECT_TRUE(b.ClearSpeedBtn->isEnabled());
}

TEST_F(CurveBoardTest, ToolButtonsAndCurvePeriod)
{
    TDispCurve &b = show();
    b.ZoomSpeedBtn->click();
    EXPECT_EQ(b.nPointerMode, 1);
    b.MoveSpeedBtn->click();
    EXPECT_EQ(b.nPointerMode, 3);
    EXPECT_FALSE(b.ZoomSpeedBtn->isChecked());
    EXPECT_FALSE(b.findChild<QWidget *>("LoadDeforXAxisLinePanel")->isHidden());
    b.NoSelectSpeedBtn->click();
    EXPECT_EQ(b.nPointerMode, 0);
    EXPECT_TRUE(b.findChild<QWidget *>("LoadDeforXAxisLinePanel")->isHidden());

    b.ShiftCurvePeriodSpeedBtn->click();
    EXPECT_EQ(nCurvePeriod.load(), 50);
    b.ShiftCurvePeriodSpeedBtn->click();
    EXPECT_EQ(nCurvePeriod.load(), 400);

    // Reduce widens both axes of the chart on the active page.
    b.LoadDeforXAxisZoomOutSpeedBtnClick();
    b.LoadDeforYAxisZoomOutSpeedBtnClick();
    b.CurvePageControl->setCurrentIndex(LoadDeforCurve);
    b.ReduceSpeedBtn->click();
    EXPECT_EQ(b.fLoadDeforXSpan, 10.0f);
    EXPECT_EQ(b.fLoadDeforYSpan, 100.0f);
}

TEST_F(CurveBoardTest, TitleStripDoesNotMoveTheBoardWhileLocked)
{
    TDispCurve &b = show();
    const QPoint onStrip = b.mapToGlobal(QPoint(100, 5));
    const QPoint below = b.mapToGlobal(QPoint(100, 60));
    EXPECT_EQ(b.WMNCHitTest(onStrip), 2);
    EXPECT_EQ(b.WMNCHitTest(below), 1);
    b.boardsLocked = [] { return true; };
    EXPECT_EQ(b.WMNCHitTest(onStrip), 0);
}

// ---- marks

TEST_F(CurveBoardTest, MarksFollowTheShownFlags)
{
    TDispCurve &b = show();
    result.fFm = 80;
    result.fTm = 0; // on the time axis at 0
    result.fDm = 5;
    result.bPmShown = true;
    result.fFp = 40;
    result.fDp = 2;
    result.bPpShown = false;
    b.ShowAnalysisPoints();
    ASSERT_EQ(b.Series5->count(), 1);
    EXPECT_EQ(b.Series5->xValue(0), 0.0);
    EXPECT_EQ(b.Series5->pointColour(0), QColor(0, 255, 255));
    EXPECT_FALSE(b.LoadTimePmLabel->isHidden());
    EXPECT_EQ(b.LoadTimePmLabel->x(), -10);
    EXPECT_EQ(b.LoadTimePmLabel->y(), b.Series5->yToPixel(80) + 5);
    EXPECT_EQ(b.LoadDeforPmLabel->x(), b.Series6->xToPixel(5) - 5);
    EXPECT_TRUE(b.LoadDeforPpLabel->isHidden());
    EXPECT_EQ(b.LoadTimePmLabel->text(), "Pm");

    // Captions by test type; a type without a rule keeps the last one.
    sys.CurrentTestType = 2;
    b.ShowAnalysisPoints();
    EXPECT_EQ(b.LoadDeforPmLabel->text(), "Pbc");
    sys.CurrentTestType = 6;
    b.ShowAnalysisPoints();
    EXPECT_EQ(b.LoadDeforPmLabel->text(), "Pbc");

    // Unflagging hides the label at the next redraw.
    result.bPmShown = false;
    b.ShowAnalysisPoints();
    EXPECT_EQ(b.Series6->count(), 0);
    EXPECT_TRUE(b.LoadDeforPmLabel->isHidden());
}

// Pp and Pt: compression names them Ppc and Ptc; every other type the plain
// names, also right after compression was shown.
TEST_F(CurveBoardTest, ProofAndTotalCaptionsOfEveryTypeAfterCompression)
{
    TDispCurve &b = show();
    result.bPpShown = result.bPtShown = true;
    result.fFp = 40;
    result.fDp = 2;
    result.fFt = 45;
    result.fDt = 3;
    for (int32_t type : {8, 1, 3, 4, 7, 11, 14, 100}) {
        SCOPED_TRACE(type);
        sys.CurrentTestType = 2;
        b.ShowAnalysisPoints();
        ASSERT_EQ(b.LoadDeforPpLabel->text(), "Ppc");
        ASSERT_EQ(b.LoadDeforPtLabel->text(), "Ptc");
        sys.CurrentTestType = type;
        b.ShowAnalysisPoints();
        EXPECT_EQ(b.LoadDeforPpLabel->text(), "Pp");
        EXPECT_EQ(b.LoadDeforPtLabel->text(), "Pt");
        EXPECT_FALSE(b.LoadDeforPpLabel->isHidden());
    }
}

TEST_F(CurveBoardTest, OnlyAStoredFlagByteOfOneDrawsAMark)
{
    TDispCurve &b = show();
    result.fFm = 80;
    result.fTm = 10;
    result.fDm = 5;
    result.fD1 = 0.1f;
    result.fF1 = 10;
    result.fD2 = 0.3f;
    result.fF2 = 30;
    analysis.ModulusMethod = 1;
    QByteArray stored = AnalysisResultBytes(result);
    auto load = [&](uint8_t flag) {
        for (int offset : {864, 871, 872}) // Pm, P1, P2
            stored[offset] = static_cast<char>(flag);
        ASSERT_TRUE(SetAnalysisResultBytes(result, stored));
        b.Series7->clear();
        b.ShowAnalysisPoints();
    };
    for (const uint8_t flag : {2, 0xFF}) {
        SCOPED_TRACE(int(flag));
        load(flag);
        EXPECT_EQ(b.Series5->count(), 0);
        EXPECT_EQ(b.Series6->count(), 0);
        EXPECT_TRUE(b.LoadTimePmLabel->isHidden());
        EXPECT_TRUE(b.LoadDeforP1Label->isHidden());
        EXPECT_EQ(b.Series7->count(), 0); // no elastic line either
        // Hiding and showing again brings back no label of such a point.
        b.HidePointSpeedBtn->click();
        b.HidePointSpeedBtn->click();
        EXPECT_TRUE(b.LoadDeforPmLabel->isHidden());
        EXPECT_EQ(b.Series7->count(), 0);
        // The record keeps what was stored.
        EXPECT_EQ(AnalysisResultBytes(result), stored);
    }
    load(1);
    EXPECT_EQ(b.Series5->count(), 1);
    EXPECT_EQ(b.Series6->count(), 3);
    EXPECT_FALSE(b.LoadTimePmLabel->isHidden());
    EXPECT_EQ(b.Series7->count(), 2);
}

// A bend row has no area: with the stress–strain chart chosen it is drawn
// force over deformation, and the linear fit's line through P1 and P2 with it.
TEST_F(CurveBoardTest, LinearFitLineOfARowDrawnForceOverDeformationUnderTheStressStrainOption)
{
    TDispCurve &b = show();
    sys.CurrentTestType = 3;
    sys.StressStrainCurve = true;
    sys.StressFullScale = 1000;
    result.fSo = 0;
    result.fLo = 100;
    elasticPoints();
    result.fElasticLineD2 = result.fElasticLineF2 = 0;
    // 100 kN/mm from the origin; P1 (0.1 mm, 10 kN) and P2 (0.3 mm, 30 kN).
    std::vector<float> force(50), defor(50), zeros(50);
    for (size_t i = 0; i < force.size(); ++i) {
        defor[i] = 0.01f * float(i);
        force[i] = 100 * defor[i];
    }
    result.nP1 = 10;
    result.nP2 = 30;
    CalcElasticSlope(result, {force.data(), defor.data(), zeros.data(), zeros.data(), zeros.data(), 50}, sys,
                     analysis);
    b.ShowAnalysisPoints();
    ASSERT_EQ(b.Series7->count(), 2);
    EXPECT_NEAR(b.Series7->xValue(0), 0, 1e-4);
    EXPECT_NEAR(b.Series7->yValue(0), 0, 1e-2);
    EXPECT_NEAR(b.Series7->xValue(1), 1, 1e-4); // up to the 100 kN full scale
    EXPECT_EQ(b.Series7->yValue(1), 100);
}

// 隐藏分析点 and 改变曲线采样频率 share a group: pressing one releases the
// other and ends what the released one stood for, so the period in force and
// the marks always match the buttons.
TEST_F(CurveBoardTest, HideAndPeriodButtonsReleaseEachOther)
{
    const int32_t savedPeriod = nCurvePeriod.load();
    TDispCurve &b = show();
    maxForcePoint();
    struct Case
    {
        const char *order;
        QToolButton *TDispCurve::*first;
        QToolButton *TDispCurve::*second;
        bool hidden;
        int32_t period;
    };
    const Case cases[] = {
        {"period, then hide", &TDispCurve::ShiftCurvePeriodSpeedBtn, &TDispCurve::HidePointSpeedBtn, true,
         400},
        {"hide, then period", &TDispCurve::HidePointSpeedBtn, &TDispCurve::ShiftCurvePeriodSpeedBtn, false,
         50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.order);
        b.ShowAnalysisPoints();
        (b.*c.first)->click();
        (b.*c.second)->click();
        EXPECT_FALSE((b.*c.first)->isChecked());
        EXPECT_TRUE((b.*c.second)->isChecked());
        EXPECT_EQ(nCurvePeriod.load(), c.period);
        EXPECT_EQ(b.ShiftCurvePeriodSpeedBtn->isChecked(), c.period == 50);
        EXPECT_EQ(b.HidePointSpeedBtn->isChecked(), c.hidden);
        EXPECT_EQ(b.bMarksHidden, c.hidden);
        EXPECT_EQ(b.Series6->pointerVisible(), !c.hidden);
        EXPECT_EQ(b.LoadDeforPmLabel->isHidden(), c.hidden);
        EXPECT_EQ(b.LoadTimePmLabel->isHidden(), c.hidden);
        (b.*c.second)->click();
        EXPECT_EQ(nCurvePeriod.load(), 400);
        EXPECT_TRUE(b.Series6->pointerVisible());
        EXPECT_FALSE(b.LoadDeforPmLabel->isHidden());
    }
    nCurvePeriod = savedPeriod;
}

// While 隐藏分析点 is down a redraw shows no mark: neither labels nor dots nor
// lines, also after a show of the board; the release brings them all back.
TEST_F(CurveBoardTest, RedrawUnderHiddenMarksShowsNone)
{
    TDispCurve &b = show();
    maxForcePoint();
    elasticPoints();
    b.ShowAnalysisPoints();
    b.HidePointSpeedBtn->click();
    for (bool afterShow : {false, true}) {
        SCOPED_TRACE(afterShow ? "after a show" : "redraw");
        if (afterShow)
            b.FormShow();
        b.ShowAnalysisPoints();
        EXPECT_TRUE(b.LoadTimePmLabel->isHidden());
        EXPECT_TRUE(b.LoadDeforPmLabel->isHidden());
        EXPECT_TRUE(b.LoadDeforP1Label->isHidden());
        EXPECT_FALSE(b.Series5->pointerVisible());
        EXPECT_FALSE(b.Series6->pointerVisible());
        EXPECT_EQ(b.Series7->count(), 0);
        // The points are in place for the release.
        EXPECT_EQ(b.Series6->count(), 3);
    }
    b.HidePointSpeedBtn->click();
    EXPECT_FALSE(b.LoadDeforPmLabel->isHidden());
    EXPECT_FALSE(b.LoadTimePmLabel->isHidden());
    EXPECT_TRUE(b.Series5->pointerVisible());
    EXPECT_TRUE(b.Series6->pointerVisible());
    EXPECT_EQ(b.Series7->count(), 2);
    EXPECT_EQ(b.LoadDeforPmLabel->x(), b.Series6->xToPixel(2) - 5);
}

TEST_F(CurveBoardTest, StressStrainLabelGuardsAndPlacement)
{
    sys.StressStrainCurve = true;
    TDispCurve &b = show();
    // Deformation 0 but strain 4 %: ShowAnalysisPoints guards by deformation.
    result.bP1Shown = true;
    result.fD1 = 0;
    result.fF1 = 20;
    result.fE1 = 4;
    result.fR1 = 1000;
    b.ShowAnalysisPoints();
    EXPECT_EQ(b.LoadDeforP1Label->x(), -10);
    EXPECT_EQ(b.LoadDeforP1Label->y(), b.Series6->yToPixel(1000) + 5);
    ASSERT_EQ(b.Series6->count(), 1);
    EXPECT_EQ(b.Series6->xValue(0), 4.0);
    // PlaceMarkLabels places it by the strain.
    b.PlaceLoadDeforMarkLabels();
    EXPECT_EQ(b.LoadDeforP1Label->x(), b.Series6->xToPixel(4) - 5);

    // PlaceMarkLabels keeps a coordinate whose value is 0; the tip timer puts
    // it outside for the points that say so.
    result.fE1 = 0;
    b.PlaceLoadDeforMarkLabels();
    EXPECT_EQ(b.LoadDeforP1Label->x(), b.Series6->xToPixel(4) - 5);
    b.CurveTipTimerTimer();
    EXPECT_EQ(b.LoadDeforP1Label->x(), -10);
}

TEST_F(CurveBoardTest, TipTimerKeepsForceTimeYieldLabelsAtZero)
{
    TDispCurve &b = show();
    result.bPeHShown = true;
    result.fTeH = 0;
    result.fFeH = 50;
    result.fDeH = 0;
    b.LoadTimePeHLabel->move(33, 44);
    b.CurveTipTimerTimer();
    // Force-time: a time of 0 leaves Left; force-deformation: -10.
    EXPECT_EQ(b.LoadTimePeHLabel->x(), 33);
    EXPECT_EQ(b.LoadTimePeHLabel->y(), b.Series5->yToPixel(50) + 5);
    EXPECT_EQ(b.LoadDeforPeHLabel->x(), -10);
}

TEST_F(CurveBoardTest, ElasticAndOffsetLines)
{
    TDispCurve &b = show();
    elasticPoints();
    b.ShowAnalysisPoints();
    ASSERT_EQ(b.Series7->count(), 2);
    EXPECT_EQ(b.Series7->xValue(1), double(0.5f));

    // Two-point method with F1 = 0: the previous line stays.
    analysis.ModulusMethod = 1;
    result.fF1 = 0;
    b.ShowAnalysisPoints();
    EXPECT_EQ(b.Series7->xValue(1), double(0.5f));
    result.fF1 = 10;
    b.ShowAnalysisPoints();
    EXPECT_EQ(b.Series7->xValue(1), double(0.3f));

    // The offset line needs a slope above 0.1, even with the hover flag set.
    result.bPpShown = true;
    result.fDp = 0.6f;
    result.fFp = 50;
    result.fLe = 50;
    b.bELineShown = true;
    result.fElasticSlope = 0.05f;
    b.ShowAnalysisPoints();
    EXPECT_EQ(b.Series8->count(), 0);
    result.fElasticSlope = 100;
    b.ShowAnalysisPoints();
    ASSERT_EQ(b.Series8->count(), 2);
    EXPECT_NEAR(b.Series8->xValue(0), 0.1, 1e-6); // the foot (0.6 - 50 / 100), kept sorted
    // (0.6 - 0.5) - (0.1 - 0.1) = 0.1 mm of 50 mm: 0.2 %.
    EXPECT_EQ(b.ELineLabel->text(), "0.2%Le");
    EXPECT_NEAR(b.fELineOffset, 0.1 * b.LoadDeforChart->width() / 10, 1e-3);

    // Hiding twice restores the labels and pointers but not the offset line.
    b.HidePointSpeedBtn->click();
    EXPECT_FALSE(b.Series6->pointerVisible());
    EXPECT_TRUE(b.LoadDeforP1Label->isHidden());
    EXPECT_EQ(b.Series7->count(), 0);
    EXPECT_EQ(b.HidePointSpeedBtn->toolTip(), "显示分析点");
    b.HidePointSpeedBtn->click();
    EXPECT_TRUE(b.Series6->pointerVisible());
    EXPECT_FALSE(b.LoadDeforP1Label->isHidden());
    EXPECT_EQ(b.Series7->count(), 2);
    EXPECT_EQ(b.Series8->count(), 0);
    EXPECT_EQ(b.HidePointSpeedBtn->toolTip(), "隐藏分析点");
}

TEST_F(CurveBoardTest, PeelPointsOnlyOnThePeelTest)
{
    TDispCurve &b = show();
    result.bPinitShown = result.bPendShown = true;
    result.fDinit = 1;
    result.fFinit = 5;
    result.fDend = 8;
    result.fFend = 6;
    result.fFmean = 5.5f;
    sys.CurrentTestType = 9;
    b.ShowAnalysisPoints();
    EXPECT_EQ(b.Series6->count(), 0);
    EXPECT_TRUE(b.LoadDeforPinitLabel->isHidden());
    sys.CurrentTestType = 6;
    b.ShowAnalysisPoints();
    EXPECT_EQ(b.Series6->count(), 2);
    EXPECT_FALSE(b.LoadDeforPendLabel->isHidden());
    ASSERT_EQ(b.Series10->count(), 2);
    EXPECT_EQ(b.Series10->xValue(1), 10.0); // to DeforFullScale
    EXPECT_EQ(b.Series10->yValue(1), double(5.5f));
}

TEST_F(CurveBoardTest, PickedPointMenuByTestTypeAndPage)
{
    TDispCurve &b = show();
    auto visible = [&b] {
        QStringList names;
        for (QAction *a : b.AnalyzeCurvePopupMenu->actions())
            if (a->isVisible() && !a->isSeparator())
                names << a->objectName();
        return names;
    };
    sys.CurrentTestType = 2;
    b.CurvePageControl->setCurrentIndex(LoadDeforCurve);
    b.AnalyzeCurvePopupMenuPopup();
    EXPECT_EQ(visible(), QStringList({"PmSubMenu", "PeLSubMenu", "PpSubMenu", "PtSubMenu", "P1SubMenu",
                                      "P2SubMenu", "N3"}));
    EXPECT_EQ(b.PmSubMenu->text(), "Pbc(最大压缩力点)");
    EXPECT_EQ(b.PtSubMenu->text(), "Ptc(规定总压缩力点)");

    // A type without captions keeps those the last popup left.
    sys.CurrentTestType = 9;
    b.AnalyzeCurvePopupMenuPopup();
    EXPECT_EQ(visible(), QStringList({"PinitSubMenu", "PendSubMenu", "N3"}));
    EXPECT_EQ(b.PmSubMenu->text(), "Pbc(最大压缩力点)");

    sys.CurrentTestType = 100;
    b.CurvePageControl->setCurrentIndex(LoadTimeCurve);
    b.AnalyzeCurvePopupMenuPopup();
    EXPECT_EQ(visible(), QStringList({"PmSubMenu", "N3"}));
    EXPECT_EQ(b.PmSubMenu->text(), "Pmax(最大力点)");

    // Pages 1 and 3 change nothing; wheel compression hides every point anywhere.
    sys.CurrentTestType = 1;
    b.CurvePageControl->setCurrentIndex(DeforTimeCurve);
    b.AnalyzeCurvePopupMenuPopup();
    EXPECT_EQ(visible(), QStringList({"PmSubMenu", "N3"}));
    sys.CurrentTestType = 5;
    b.AnalyzeCurvePopupMenuPopup();
    EXPECT_EQ(visible(), QStringList({"N3"}));

    // The old tension standard renames the first three at the board's show.
    sys.bOldTensionStandard = true;
    b.FormShow();
    EXPECT_EQ(b.PmSubMenu->text(), "Pb(最大力点)");
    EXPECT_EQ(b.PeLSubMenu->text(), "PsL(下屈服力点)");
}

// ---- curve timer

TEST_F(CurveBoardTest, CurveTimerDrawsEverySampleOnceWhileTheTickStores)
{
    TDispCurve &b = show();
    sys.AxisAutoFitMode = 2; // no axis growth here
    nSampleIndex = 0;
    bTestRunning = true;
    constexpr int N = 3000;
    std::atomic<bool> done{false};
    std::thread tick([&] {
        for (int i = 0; i < N; ++i) {
            TimeCurve[i] = float(i);
            LoadCurve[i] = float(i) * 0.5f;
            DeforCurve[i] = float(i) * 0.01f;
            StrokeCurve[i] = float(i) * 0.1f;
            nSampleIndex.store(i + 1, std::memory_order_release);
            if (i % 7 == 0)
                std::this_thread::yield();
        }
        done = true;
    });
    int32_t nCurveDrawn = 0;
    while (!done)
        CurveTimerStep(b, nCurveDrawn);
    tick.join();
    CurveTimerStep(b, nCurveDrawn);
    EXPECT_EQ(nCurveDrawn, N);
    ASSERT_EQ(b.Series1->count(), N);
    ASSERT_EQ(b.Series4->count(), N);
    for (int i = 0; i < N; ++i) {
        ASSERT_EQ(b.Series1->xValue(i), double(i)) << i;
        ASSERT_EQ(b.Series3->yValue(i), double(float(i) * 0.5f)) << i;
    }
    EXPECT_EQ(b.Series2->pointColour(7), QColor(0, 255, 255));

    // Nothing while paused, hidden or idle.
    nSampleIndex = N + 5;
    bStorePaused = true;
    CurveTimerStep(b, nCurveDrawn);
    bStorePaused = false;
    bTestRunning = false;
    CurveTimerStep(b, nCurveDrawn);
    EXPECT_EQ(b.Series1->count(), N);
}

TEST_F(CurveBoardTest, CurveTimerWidensAnOutgrownAxisByOneStep)
{
    TDispCurve &b = show();
    bTestRunning = true;
    b.LoadTimeXAxisZoomOutSpeedBtnClick(); // time window 0..100 s
    for (int i = 0; i < 5; ++i)
        b.LoadTimeYAxisZoomOutSpeedBtnClick(); // force window 0..2 kN at the bottom
    int32_t drawn = 0;
    auto lastAt = [&](float t) {
        nSampleIndex = 0;
        drawn = 0;
        b.Series1->clear();
        b.Series1->addXY(0, 0);
        b.Series1->addXY(t, 0.1);
        CurveTimerStep(b, drawn);
    };
    // Mode 1: 91 s of a 100 s window widens it, 89 s and exactly 90 s do not.
    sys.AxisAutoFitMode = 1;
    lastAt(89);
    lastAt(90);
    EXPECT_EQ(b.fLoadTimeXMax, 100.0f);
    lastAt(91);
    EXPECT_EQ(b.fLoadTimeXMax, 200.0f);
    EXPECT_EQ(b.fLoadTimeYSpan, 2.0f); // the force axis was not outgrown
    // Mode 0 takes the whole window, one step per event.
    b.LoadTimeXAxisZoomOutSpeedBtnClick();
    sys.AxisAutoFitMode = 0;
    lastAt(99.9f);
    EXPECT_EQ(b.fLoadTimeXMax, 100.0f);
    lastAt(100);
    EXPECT_EQ(b.fLoadTimeXMax, 200.0f);
    // Other modes never widen.
    b.LoadTimeXAxisZoomOutSpeedBtnClick();
    sys.AxisAutoFitMode = 2;
    lastAt(150);
    EXPECT_EQ(b.fLoadTimeXMax, 100.0f);
}

TEST_F(CurveBoardTest, GridLinesSetTheSamePixelsAsOnePixelLines)
{
    // The nine rows and nine columns of the grid, at tenths of the chart's
    // height and width from the plot's top left, end to end across the plot:
    // the pixels a one-pixel pen sets between the same ends.
    TDispCurve &b = show();
    const QColor grid(10, 200, 30);
    b.DrawLoadTimeChartGrid(grid);
    Chart *chart = b.ChartOf(LoadTimeCurve);
    b.Series1->clear();
    QImage shown(chart->size(), QImage::Format_RGB32);
    chart->render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
    const QRect plot = chart->plotRect();
    ASSERT_GT(plot.width(), 100);
    QImage lines = shown.copy();
    {
        QPainter p(&lines);
        p.fillRect(plot, shown.pixelColor(plot.topLeft()));
        p.setPen(QPen(grid, 1, Qt::SolidLine));
        for (int i = 1; i <= 9; ++i) {
            const int y = plot.top() + i * chart->height() / 10;
            p.drawLine(plot.left(), y, plot.right(), y);
            const int x = plot.left() + i * chart->width() / 10;
            p.drawLine(x, plot.top(), x, plot.bottom());
        }
    }
    int differing = 0, gridPixels = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            differing += shown.pixel(x, y) != lines.pixel(x, y);
            gridPixels += shown.pixelColor(x, y) == grid;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GE(gridPixels, 9 * plot.width() + 9 * plot.height() - 81);
}
