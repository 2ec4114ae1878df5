#pragma once
// One painted axis of the curve board: its window fields (members of the
// board, reached through pointers), its scroll bar and its chart axis, and
// the window operations on them: the scroll rule, one step wider or
// narrower, a step for a band, full scale and the start step of a test.
//
// A window is always one of the zoom steps: the span is copied from the
// step table, the step is found again by exact comparison, and the window's
// minimum comes from the scroll position.

#include "kovratest/boards/CurveAxes.h"

#include <cstdint>
#include <functional>

class ChartAxis;
class CurveScrollBar;

class CurveAxis
{
public:
    struct Fields
    {
        float (*steps)[ZoomStepCount];
        float *maximum;
        float *minimum;
        float *span;
        float *tickStep;
        float *prevMaximum;
        float *prevMinimum;
        int32_t *pageSize; // Y axes: the page size last given to the bar; null on X
    };

    CurveAxis(const Fields &fields, CurveScrollBar *bar, ChartAxis *chartAxis);

    bool isY() const { return f_.pageSize != nullptr; }
    int Step() const { return FindZoomStep(*f_.steps, *f_.span); }
    float Span() const { return *f_.span; }
    float Minimum() const { return *f_.minimum; }
    float Maximum() const { return *f_.maximum; }

    // Writes the axis' tick labels (maximum, minimum).
    std::function<void(float, float)> setLabels;
    // After a scroll change has applied the window (repaint and label placing).
    std::function<void()> afterScroll;
    // Takes the keyboard focus from the bar (to the page control).
    std::function<void()> releaseFocus;

    // The scroll bar's change handler: places the window of the present step
    // by the bar's position and applies it.
    void ScrollChange();
    // One step towards full scale (nothing at full scale) / towards 2 %.
    void Widen();
    void Narrow();
    // The widest step strictly narrower than the band a..b, placed on the
    // band's centre; a band of 2 % or less, or wider than full scale, changes nothing.
    void ZoomToSpan(float a, float b);
    // The window 0..maximum at the table's full-scale span (restore, reset).
    void FullWindow(float maximum);
    // A new full scale: the step table built from it and the window at it.
    void Rescale(double fullScale);
    // Set-up from a full scale: step table, window, bar at full scale.
    void Setup(double fullScale);
    // The start step of a test (2 % of full scale) with the window's lower end kept.
    void StartZoom();
    // The window from 0 at the step the fit of a test leaves for a last value
    // (FittedZoomStep); the full scale stays.
    void FitFromZero(double value, int32_t mode);
    // The window to the chart axis and the tick labels.
    void Apply();

private:
    // The Y bar's thumb keeps its lower edge when the page size changes.
    void keepYPosition(int newPageSize);

    Fields f_;
    CurveScrollBar *bar_;
    ChartAxis *chartAxis_;
    bool inScroll_ = false;
};
