#pragma once
// The stress-strain chart as a row's show draws it, checked: the curve from
// the buffers' strain and stress, and the marks of the shown points at their
// strain.

#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/Chart.h"

#include <gtest/gtest.h>

namespace stress_strain_marks {

// A point's mark on the force-deformation chart: its index, strain and the
// height its mark takes.
struct ChartPoint
{
    const char *name;
    ShownFlag ANALYSISRESULT::*shown;
    int32_t ANALYSISRESULT::*index;
    float ANALYSISRESULT::*strain, ANALYSISRESULT::*height;
};
inline const ChartPoint ChartPoints[] = {
    {"Pm", &ANALYSISRESULT::bPmShown, &ANALYSISRESULT::nPm, &ANALYSISRESULT::fEm, &ANALYSISRESULT::fRm},
    {"PeH", &ANALYSISRESULT::bPeHShown, &ANALYSISRESULT::nPeH, &ANALYSISRESULT::fEeH, &ANALYSISRESULT::fReH},
    {"PeL", &ANALYSISRESULT::bPeLShown, &ANALYSISRESULT::nPeL, &ANALYSISRESULT::fEeL, &ANALYSISRESULT::fReL},
    {"Pp", &ANALYSISRESULT::bPpShown, &ANALYSISRESULT::nPp, &ANALYSISRESULT::fEp, &ANALYSISRESULT::fRp},
    {"Pt", &ANALYSISRESULT::bPtShown, &ANALYSISRESULT::nPt, &ANALYSISRESULT::fEt, &ANALYSISRESULT::fRt},
    {"P1", &ANALYSISRESULT::bP1Shown, &ANALYSISRESULT::nP1, &ANALYSISRESULT::fE1, &ANALYSISRESULT::fR1},
    {"P2", &ANALYSISRESULT::bP2Shown, &ANALYSISRESULT::nP2, &ANALYSISRESULT::fE2, &ANALYSISRESULT::fR2},
};

// Half the rounding step of a strength (whole numbers up to 200, fives up
// to 1000, tens above).
inline double HalfRoundingStep(double strength)
{
    return strength > 1000 ? 5 : strength > 200 ? 2.5 : 0.5;
}

// The stress-strain chart as the row's show draws it: the curve from the
// buffers' strain and stress, and every shown mark at its point's strain,
// its height the curve's stress within the strength's rounding where the
// strength is force over area. Returns the number of marks checked.
inline int ExpectMarksOnTheStressStrainCurve(const TDispCurve &curve, const ANALYSISRESULT &r, bool heights,
                                             bool curveRedrawn = true)
{
    const int32_t n = nCurveCount.load();
    // The analysis redraws all samples but the last, the show all of them.
    if (curveRedrawn) {
        EXPECT_GE(curve.Series3->count(), n - 1);
        EXPECT_LE(curve.Series3->count(), n);
    }
    for (int32_t k = 0; curveRedrawn && k < curve.Series3->count(); ++k) {
        if (curve.Series3->xValue(k) != double(StrainCurve[k]) ||
            curve.Series3->yValue(k) != double(StressCurve[k])) {
            ADD_FAILURE() << "the curve's sample " << k << " is off the stress-strain curve";
            break;
        }
    }
    int checked = 0;
    for (const ChartPoint &p : ChartPoints) {
        if (!MarkShown(r.*p.shown))
            continue;
        // A Pt not reached (no force) has no mark.
        if (p.index == &ANALYSISRESULT::nPt && !(double(r.fFt) > 0.0001))
            continue;
        SCOPED_TRACE(p.name);
        const int32_t i = r.*p.index;
        EXPECT_TRUE(IndexInCurve(i, n));
        if (!IndexInCurve(i, n))
            continue;
        EXPECT_EQ(r.*p.strain, StrainCurve[i]);
        if (heights) {
            EXPECT_NEAR(r.*p.height, StressCurve[i], HalfRoundingStep(StressCurve[i]));
        }
        bool marked = false;
        for (int k = 0; k < curve.Series6->count(); ++k)
            marked = marked || (curve.Series6->xValue(k) == double(StrainCurve[i]) &&
                                curve.Series6->yValue(k) == double(r.*p.height));
        EXPECT_TRUE(marked);
        ++checked;
    }
    return checked;
}

} // namespace stress_strain_marks
