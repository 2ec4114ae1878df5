// The curve board during the automatic analysis: emptied, then redrawn from
// the written-back buffers. While a test runs, the live curve stays as drawn.

#include "kovratest/analysisboard/AnalyzeDataForm.h"

#include "common/CodeTables.h"
#include "common/SysPara.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/Chart.h"

#include <QLabel>

#include <algorithm>
#include <cmath>
#include <vector>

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
    c.ClearOffsetLine();
    for (ChartSeries *s : {c.Series5, c.Series6, c.Series7, c.Series9, c.Series10})
        s->clear();
    // The curve timer goes on adding to what it drew.
    if (bTestRunning.load())
        return;
    for (ChartSeries *s : {c.Series1, c.Series2, c.Series3, c.Series4})
        s->clear();
}

void TAnalyzeData::redrawCurve(int32_t count, int32_t testType)
{
    if (!DispCurve || bTestRunning.load())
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
    c.Series4->addXYs(stroke.data(), force.data(), n);
    // The chart as the row's show draws it.
    if (c.LoadDeforPlane()) {
        std::vector<double> strain(StrainCurve, StrainCurve + n), stress(StressCurve, StressCurve + n);
        c.Series3->addXYs(strain.data(), stress.data(), n);
        return;
    }
    if (testType == TestType::HuiTan) {
        // The compression rebound draws its deformation from the board's reference.
        const float reference = reboundValues ? reboundValues().referenceDefor : 0.0f;
        for (int32_t i = 0; i < n; ++i)
            defor[i] = std::fabs(DeforCurve[i] - reference);
    }
    c.Series3->addXYs(defor.data(), force.data(), n);
}
