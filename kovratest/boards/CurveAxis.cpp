/*
 * Keeps a zoom window, a scroll bar and a chart axis in agreement. The zoom step is not stored but
 * found from the span, so the span must be an exact table entry and the table must be built first,
 * by Setup or Rescale. A zoom operation writes span and tick step, then the bar's parameters and
 * position, and ScrollChange derives the window from these and hands it to Apply. Moving the bar
 * can itself run the change handler, so the fields are written before the bar is touched.
 */
#include "kovratest/boards/CurveAxis.h"

#include "kovratest/boards/CurveScrollBar.h"
#include "platform/Chart.h"

#include <algorithm>
#include <cmath>

CurveAxis::CurveAxis(const Fields &fields, CurveScrollBar *bar, ChartAxis *chartAxis)
    : f_(fields), bar_(bar), chartAxis_(chartAxis)
{
}

void CurveAxis::Apply()
{
    // The chart takes the window as one pair, so it never holds a minimum
    // above its maximum whichever end moves first.
    chartAxis_->setMinMax(*f_.minimum, *f_.maximum);
    if (setLabels)
        setLabels(*f_.maximum, *f_.minimum);
}

void CurveAxis::ScrollChange()
{
    // A correction of the position below is itself a move of the bar; that
    // nested change would only repeat this one.
    if (inScroll_)
        return;
    inScroll_ = true;
    *f_.prevMinimum = *f_.minimum;
    *f_.prevMaximum = *f_.maximum;
    if (bar_->hasFocus() && releaseFocus)
        releaseFocus();
    // At full scale, or with a span not in the table, the window stays as it is and is only
    // applied again.
    const int k = Step();
    if (k > WidestZoomStep) {
        const ZoomStepScroll scroll = ZoomStepScrollOf(k);
        if (bar_->Position() > scroll.highest())
            bar_->SetPosition(scroll.highest());
        if (bar_->Position() < 0)
            bar_->SetPosition(0);
        bar_->SetHint(QString::fromUtf8(scroll.hint));
        const int position = bar_->Position();
        const int large = std::max(bar_->LargeChange(), 1);
        // With full scale 200 at step 2, the span is 40, the tick step 4, the page 200 and the
        // change 20. Position 500 puts X at 100..140. Y counts (1000 - 200 - 500) / 20 = 15 ticks,
        // giving 60..100. The integer division snaps Y to whole ticks, while X moves freely.
        if (isY()) {
            // Whole tick steps, counted from the top of the bar.
            const int steps = (CurveScrollBar::Maximum - bar_->PageSize() - position) / large;
            *f_.minimum = float(steps * (long double)*f_.tickStep);
        } else {
            *f_.minimum = float(position * (long double)*f_.tickStep / large);
        }
        *f_.maximum = float((long double)*f_.minimum + *f_.span);
    }
    Apply();
    inScroll_ = false;
    if (afterScroll)
        afterScroll();
}

// The lower edge is position plus page size: 300 with page 500 becomes 600 with page 200, and the
// window's minimum stays. The bar must already have its new parameters, because the move can run
// ScrollChange, which reads them.
void CurveAxis::keepYPosition(int newPageSize)
{
    const int position =
        std::clamp(bar_->Position() + *f_.pageSize - newPageSize, 0, CurveScrollBar::Maximum);
    *f_.pageSize = newPageSize;
    bar_->SetPosition(position);
}

void CurveAxis::Widen()
{
    const float(&steps)[ZoomStepCount] = *f_.steps;
    const int k = Step();
    // ScrollChange calculates no window at full scale, so the step from 1 to 0 sets both ends
    // here. From 2 upwards, span and tick step are enough.
    if (k == 1) {
        *f_.span = steps[0];
        *f_.minimum = 0;
        *f_.maximum = steps[0];
        *f_.tickStep = steps[3];
    } else if (k >= 2) {
        *f_.span = steps[k - 1];
        *f_.tickStep = steps[k + 2];
    }
    if (k >= 1) {
        const ZoomStepScroll scroll = ZoomStepScrollOf(k - 1);
        bar_->SetParams(scroll.pageSize, scroll.change, scroll.change);
        if (k == 1)
            bar_->SetHint(QString::fromUtf8(scroll.hint));
        if (isY())
            keepYPosition(scroll.pageSize);
        else if (k == 1)
            bar_->SetPosition(0);
    }
    ScrollChange();
}

void CurveAxis::Narrow()
{
    const float(&steps)[ZoomStepCount] = *f_.steps;
    const int k = Step();
    if (k >= WidestZoomStep && k < NarrowestZoomStep) {
        *f_.span = steps[k + 1];
        *f_.tickStep = steps[k + 4];
        const ZoomStepScroll scroll = ZoomStepScrollOf(k + 1);
        bar_->SetParams(scroll.pageSize, scroll.change, scroll.change);
        if (isY())
            keepYPosition(scroll.pageSize);
    }
    ScrollChange();
}

void CurveAxis::ZoomToSpan(float a, float b)
{
    const float(&steps)[ZoomStepCount] = *f_.steps;
    const float d = std::fabs(b - a);
    const float c = a + d / 2;
    int k = -1;
    for (int step = 1; step <= NarrowestZoomStep; ++step) {
        if (steps[step] < d && d <= steps[step - 1]) {
            k = step;
            break;
        }
    }
    if (k < 0)
        return;
    *f_.span = steps[k];
    *f_.tickStep = steps[k + 3];
    const ZoomStepScroll scroll = ZoomStepScrollOf(k);
    // Y keeps its old page size until the position is set; the ScrollChange at the end places the
    // window with the new one.
    bar_->SetParams(isY() ? bar_->PageSize() : scroll.pageSize, scroll.change, scroll.change);
    if (*f_.tickStep > 0.0001f) {
        // Band 30..60 of full scale 100 takes step 2, with span 20 and tick step 2. Its centre 45
        // gives (45 - 10) / 2, cut to 17, so X goes to 340 and Y to 800 - 340 = 460. Both windows
        // start at 34.
        const long n = long(((long double)c - (long double)*f_.span / 2) / *f_.tickStep);
        if (isY())
            bar_->SetPosition(int(std::clamp<long>(scroll.highest() - n * scroll.change, -1, 1001)));
        else
            bar_->SetPosition(int(std::clamp<long>(n * scroll.change, -1, 1001)));
    }
    if (isY()) {
        bar_->SetParams(scroll.pageSize, scroll.change, scroll.change);
        *f_.pageSize = scroll.pageSize;
    }
    ScrollChange();
}

// The span comes from the table, not from maximum, so that Step finds full scale. Apply is called
// directly because a bar that does not move runs no handler.
void CurveAxis::FullWindow(float maximum)
{
    *f_.maximum = maximum;
    *f_.minimum = 0;
    *f_.span = (*f_.steps)[0];
    *f_.tickStep = float(*f_.span * 0.1L);
    bar_->SetParams(1000, 1000, 1000);
    if (isY())
        keepYPosition(1000);
    else
        bar_->SetPosition(0);
    bar_->SetHint(QString::fromUtf8(ZoomStepScrollOf(0).hint));
    Apply();
}

void CurveAxis::Rescale(double fullScale)
{
    BuildZoomSteps(*f_.steps, fullScale);
    FullWindow(float(fullScale));
}

void CurveAxis::Setup(double fullScale)
{
    *f_.maximum = float(fullScale);
    *f_.minimum = 0;
    *f_.span = *f_.maximum - *f_.minimum;
    // Factor 1 makes entry 0 equal to the span just set, so Step finds it.
    BuildZoomSteps(*f_.steps, fullScale);
    if (setLabels)
        setLabels(float(fullScale), 0);
    bar_->SetParams(1000, 1000, 1000);
    // Set directly, since at set-up there is no earlier page size for keepYPosition to work from.
    bar_->SetPosition(0);
    if (isY())
        *f_.pageSize = 1000;
    bar_->SetHint(QString::fromUtf8(ZoomStepScrollOf(0).hint));
    chartAxis_->setMinMax(0, float(fullScale));
}

void CurveAxis::FitFromZero(double value, int32_t mode)
{
    const float(&steps)[ZoomStepCount] = *f_.steps;
    const int k = FittedZoomStep(steps, value, mode);
    if (k == WidestZoomStep) {
        FullWindow(steps[0]);
        return;
    }
    *f_.span = steps[k];
    *f_.tickStep = steps[k + 3];
    const ZoomStepScroll scroll = ZoomStepScrollOf(k);
    bar_->SetParams(scroll.pageSize, scroll.change, scroll.change);
    if (isY())
        keepYPosition(scroll.pageSize);
    // Y counts from the bottom of the bar, so its highest position is the one that gives a minimum
    // of 0.
    bar_->SetPosition(isY() ? scroll.highest() : 0);
    ScrollChange();
}

void CurveAxis::StartZoom()
{
    *f_.span = (*f_.steps)[NarrowestZoomStep];
    *f_.tickStep = float(*f_.span * 0.1L);
    const ZoomStepScroll scroll = ZoomStepScrollOf(NarrowestZoomStep);
    bar_->SetParams(scroll.pageSize, scroll.change, scroll.change);
    if (isY()) {
        // The bar's own change handler places the window when the thumb moves.
        keepYPosition(scroll.pageSize);
    } else {
        ScrollChange();
    }
}
