/*
 * Carries newly stored samples from the shared curve buffers onto the board's four series, then
 * tests each chart's newest point against the upper ends of its axes. The caller's drawn count is
 * the cursor between calls: it marks where the next batch starts and is moved on to the index read
 * in this call. An outgrown axis is widened through the board's own button handlers, so labels and
 * scroll bars go through the same path as a manual zoom.
 */
#include "kovratest/boards/CurveTimer.h"

#include "common/SysPara.h"
#include "kovratest/boards/CurveAxes.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/Chart.h"

#include <QColor>

void CurveTimerStep(TDispCurve &board, int32_t &nCurveDrawn)
{
    if (bStorePaused.load() || !board.isVisible() || !bTestRunning.load())
        return;
    // Every sample below the published index is complete (the tick writes a
    // sample before it moves the index on).
    const int32_t stored = nSampleIndex.load(std::memory_order_acquire);
    // Asked once, before any point is added: it may rescale the third chart, and the whole batch
    // must use one plane.
    const bool stressStrain = board.LoadDeforPlane();
    const QColor aqua(0, 255, 255);
    for (int32_t i = std::max(nCurveDrawn, 0); i < stored && i < CurveBufferSize; ++i) {
        board.Series1->addXY(TimeCurve[i], LoadCurve[i], {}, aqua);
        board.Series2->addXY(TimeCurve[i], DeforCurve[i], {}, aqua);
        if (stressStrain)
            board.Series3->addXY(StrainCurve[i], StressCurve[i], {}, aqua);
        else
            board.Series3->addXY(DeforCurve[i], LoadCurve[i], {}, aqua);
        board.Series4->addXY(StrokeCurve[i], LoadCurve[i], {}, aqua);
    }
    // Takes the index itself, not the loop's end, so the count also follows an index that has gone
    // back to a lower value.
    nCurveDrawn = stored;

    if (board.Series1->count() < 2)
        return;
    const int32_t mode = SysPara->AxisAutoFitMode;
    if (mode != 0 && mode != 1)
        return;
    using Press = void (TDispCurve::*)();
    const struct
    {
        CurveChart chart;
        Press widenX, widenY;
    } charts[] = {
        {LoadTimeCurve, &TDispCurve::LoadTimeXAxisZoomInSpeedBtnClick,
         &TDispCurve::LoadTimeYAxisZoomInSpeedBtnClick},
        {DeforTimeCurve, &TDispCurve::DeforTimeXAxisZoomInSpeedBtnClick,
         &TDispCurve::DeforTimeYAxisZoomInSpeedBtnClick},
        {LoadDeforCurve, &TDispCurve::LoadDeforXAxisZoomInSpeedBtnClick,
         &TDispCurve::LoadDeforYAxisZoomInSpeedBtnClick},
        {LoadStrokeCurve, &TDispCurve::LoadStrokeXAxisZoomInSpeedBtnClick,
         &TDispCurve::LoadStrokeYAxisZoomInSpeedBtnClick},
    };
    for (const auto &c : charts) {
        Chart *chart = board.ChartOf(c.chart);
        const ChartSeries *curve = chart->series(0);
        if (curve->count() == 0)
            continue;
        // Only the newest point is tested, and each axis is widened at most once per event.
        const int last = curve->count() - 1;
        if (CurveOutgrown(curve->xValue(last), chart->bottomAxis().maximum(), mode))
            (board.*c.widenX)();
        if (CurveOutgrown(curve->yValue(last), chart->leftAxis().maximum(), mode))
            (board.*c.widenY)();
    }
}
